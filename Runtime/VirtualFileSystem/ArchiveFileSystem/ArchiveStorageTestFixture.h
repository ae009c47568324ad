#pragma once
// Twelve files under "mem:/" (sizes from empty to 2.7 MB, their bytes found
// nowhere else in the archive), packed by the archive writer into an archive under
// "mem:/" and read back through the archive reader. Everything lives in the
// memory file system and is deleted again by the fixture.
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include <functional>
#include <string>
#include <utility>

class ArchiveStorageReader;

struct ArchiveStorageBaseFixture
{
    ArchiveStorageBaseFixture();
    ~ArchiveStorageBaseFixture();

    enum { kTestRecordSize = 16 };
    // The bytes of file fileIndex (from 1) at position on.
    static void FillTestData(uint32_t fileIndex, uint64_t position, uint8_t* bytes, size_t count);
    void GenerateTestData();
    // One stream block for all files, or one per file.
    void CreateStreamArchive(CompressionType type, bool blockPerFile, bool headerAtStart);
    void CreateChunkArchive(CompressionType type, uint32_t chunkSize, bool blockPerFile, bool headerAtStart);
    void TestArchive();
    // Every node read back in random pieces against its source file.
    void TestStorageData(ArchiveStorageReader* reader);
    // Reads count bytes of a node from position on.
    typedef std::function<bool(const ArchiveStorageHeader::Node& node, uint64_t position, uint64_t count, void* buffer,
                               uint64_t* bytesRead)>
        NodeRead;
    // The first piece read through read that differs from its source file,
    // named by file and position; empty when every node matches.
    std::string FirstMismatch(const ArchiveStorageReader& reader, const NodeRead& read);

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
