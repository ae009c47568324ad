#pragma once
// Twelve files under "mem:/" (sizes from empty to several times the 512 KiB
// pattern they repeat), packed by the archive writer into an archive under
// "mem:/" and read back through the archive reader. Everything lives in the
// memory file system and is deleted again by the fixture.
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <string>
#include <utility>

class ArchiveStorageReader;

struct ArchiveStorageBaseFixture
{
    ArchiveStorageBaseFixture();
    ~ArchiveStorageBaseFixture();

    void GenerateTestData();
    // One stream block for all files, or one per file.
    void CreateStreamArchive(CompressionType type, bool blockPerFile, bool headerAtStart);
    void CreateChunkArchive(CompressionType type, uint32_t chunkSize, bool blockPerFile, bool headerAtStart);
    void TestArchive();
    // Every node read back in random pieces against its source file.
    void TestStorageData(ArchiveStorageReader* reader);

    dynamic_array<std::pair<const char*, uint32_t>> m_TestFiles;
    dynamic_array<uint8_t> m_TestData;
    std::string m_FolderPath;
    std::string m_ArchivePath;

private:
    void CreateArchive(bool streamed, CompressionType type, uint32_t chunkSize, bool blockPerFile, bool headerAtStart);
};

struct ArchiveStorageFixture : ArchiveStorageBaseFixture
{
    // Header flags, size and records of a stream archive with one block per file.
    void TestHeader(bool headerAtStart);
};
