// The archive writer and reader end to end over the memory file system.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageTestFixture.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/FileAccessorArchiveStream.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <algorithm>
#include <cstring>

ArchiveStorageBaseFixture::ArchiveStorageBaseFixture()
    : m_TestFiles(kMemDynamicArray), m_TestData(kMemDynamicArray), m_FolderPath("mem:/ArchiveFileSystemStorageData/"),
      m_ArchivePath("mem:/ArchiveFileSystemStorageData.norvo3d")
{
    // Little-endian words holding their offset & 0x7FFC: a 32 KiB period.
    m_TestData.resize_uninitialized(524288);
    for (uint32_t k = 0; k < m_TestData.size(); k += 4)
    {
        const uint32_t word = k & 0x7FFC;
        std::memcpy(&m_TestData[k], &word, 4);
    }
    const std::pair<const char*, uint32_t> files[] = {
        {"test1", 0},      {"test10", 144567}, {"test11", 26567}, {"test12", 1},       {"test2", 23},    {"test3", 431},
        {"test4", 5743},   {"test5", 324572},  {"test6", 63000},  {"test7", 81000},    {"test8", 2710000}, {"test9", 20000},
    };
    for (const auto& file : files)
        m_TestFiles.push_back(file);
    GetFileSystem().MountMemoryFileSystem();
    GenerateTestData();
}

ArchiveStorageBaseFixture::~ArchiveStorageBaseFixture()
{
    GetFileSystem().Delete(m_FolderPath.c_str(), true);
    GetFileSystem().Delete(m_ArchivePath.c_str(), true);
}

void ArchiveStorageBaseFixture::GenerateTestData()
{
    GetFileSystem().CreatePath(m_FolderPath.c_str());
    for (const auto& file : m_TestFiles)
    {
        FileSystemEntry entry((m_FolderPath + file.first).c_str());
        FileAccessor accessor;
        CHECK(accessor.Open(entry, kWritePermission, kNormalBehavior));
        for (uint64_t left = file.second; left > 0;)
        {
            const uint64_t piece = std::min<uint64_t>(left, m_TestData.size());
            uint64_t written = 0;
            CHECK(accessor.Write(piece, m_TestData.data(), &written));
            CHECK_EQUAL(piece, written);
            left -= piece;
        }
        CHECK(accessor.Close());
    }
}

void ArchiveStorageBaseFixture::CreateArchive(bool streamed, CompressionType type, uint32_t chunkSize, bool blockPerFile,
                                              bool headerAtStart)
{
    ArchiveStorageCreator* creator = NORVO_NEW(ArchiveStorageCreator, kMemFile)();
    CHECK(creator->Initialize(m_ArchivePath.c_str(), headerAtStart, false));
    auto begin = [&] {
        return streamed ? creator->BeginStreamBlock(type, 5) : creator->BeginBlock(type, 3, chunkSize);
    };
    if (!blockPerFile)
        CHECK(begin());
    for (const auto& file : m_TestFiles)
    {
        if (blockPerFile)
            CHECK(begin());
        CHECK(creator->AppendDataFromFile(AppendPathName(m_FolderPath, file.first).c_str(), file.first, 0));
    }
    CHECK(creator->Finalize(nullptr));
    NORVO_DELETE(creator, kMemFile);
}

void ArchiveStorageBaseFixture::CreateStreamArchive(CompressionType type, bool blockPerFile, bool headerAtStart)
{
    CreateArchive(true, type, 0, blockPerFile, headerAtStart);
}

void ArchiveStorageBaseFixture::CreateChunkArchive(CompressionType type, uint32_t chunkSize, bool blockPerFile, bool headerAtStart)
{
    CreateArchive(false, type, chunkSize, blockPerFile, headerAtStart);
}

void ArchiveStorageBaseFixture::TestArchive()
{
    ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
    CHECK_EQUAL(0, int(reader->Initialize(m_ArchivePath.c_str())));
    TestStorageData(reader);
    reader->Release();
}

void ArchiveStorageBaseFixture::TestStorageData(ArchiveStorageReader* reader)
{
    const dynamic_array<ArchiveStorageHeader::Node> nodes = reader->GetDirectoryInfo().nodes;
    CHECK_EQUAL(m_TestFiles.size(), nodes.size());
    Rand random(0);
    for (const ArchiveStorageHeader::Node& node : nodes)
    {
        FileAccessor source;
        CHECK(source.Open(AppendPathName(m_FolderPath, node.path.c_str()).c_str(), kReadPermission, kNormalBehavior));
        dynamic_array<uint8_t> expected(kMemTempAlloc), actual(kMemTempAlloc);
        expected.reserve(1024);
        actual.reserve(1024);
        CHECK_EQUAL(node.size, source.Size());
        uint64_t position = 0;
        while (position < node.size)
        {
            const uint64_t count = std::min<uint64_t>((random.Get() & 0x3FF) + 1, node.size - position);
            expected.resize_uninitialized(size_t(count));
            actual.resize_uninitialized(size_t(count));
            uint64_t fromFile = 0, fromArchive = 0;
            CHECK(source.Read(count, expected.data(), &fromFile));
            CHECK(reader->Read(node.offset + position, count, actual.data(), &fromArchive));
            CHECK_EQUAL(fromFile, fromArchive);
            if (fromFile == 0 || fromFile != fromArchive)
                break;
            CHECK_EQUAL(0, std::memcmp(expected.data(), actual.data(), size_t(fromFile)));
            position += fromFile;
        }
        CHECK_EQUAL(node.size, position);
        CHECK(source.Close());
    }
}

void ArchiveStorageFixture::TestHeader(bool headerAtStart)
{
    CreateStreamArchive(kCompressionNone, true, headerAtStart);
    uint64_t fileSize = 0;
    {
        FileAccessor accessor;
        CHECK(accessor.Open(m_ArchivePath.c_str(), kReadPermission, kNormalBehavior));
        fileSize = accessor.Size();
        FileAccessorArchiveStream stream(accessor);
        CHECK(ArchiveStorageHeader::IsArchiveFile(stream));
        accessor.Close();
    }
    ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
    CHECK_EQUAL(0, int(reader->Initialize(m_ArchivePath.c_str())));
    const uint32_t flags = reader->GetHeader().flags;
    CHECK_EQUAL(!headerAtStart, (flags & ArchiveStorageHeader::kArchiveBlocksInfoAtEnd) != 0);
    CHECK((flags & ArchiveStorageHeader::kArchiveDirectoryAfterBlocks) != 0);
    CHECK_EQUAL(0u, flags >> 9);
    CHECK_EQUAL(fileSize, reader->GetHeader().size);
    CHECK(reader->GetBlocksInfo().storageBlocks.size() > 0);
    CHECK_EQUAL(12u, reader->GetDirectoryInfo().nodes.size());
    reader->Release();
}

SUITE(ArchiveStorageTests)
{
    TEST_FIXTURE(ArchiveStorageFixture, Initialize_Archive_ReturnsTrue)
    {
        TestHeader(true);
    }

    TEST_FIXTURE(ArchiveStorageFixture, Initialize_ArchiveWithHeaderAtTheEnd_ReturnsTrue)
    {
        TestHeader(false);
    }

    TEST_FIXTURE(ArchiveStorageFixture, Read_DataFromUncompressedArchive_MatchesTestData)
    {
        CreateStreamArchive(kCompressionNone, false, true);
        TestArchive();
    }

    TEST_FIXTURE(ArchiveStorageFixture, Read_DataFromLz4CompressedArchive_MatchesTestData)
    {
        CreateChunkArchive(kCompressionLz4, 65536, true, false);
        TestArchive();
    }
}
