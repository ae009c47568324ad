// The archive writer and reader end to end over the memory file system.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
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
    // A piece of a file at a time; GenerateTestData fills it.
    m_TestData.resize_uninitialized(524288);
    // The sizes cover the edges: empty, a single byte, lengths that are no multiple of the 16-byte
    // record, and one far larger than the buffer. test8 takes six pieces, five of 524288 bytes and
    // a last one of 88560. A file's place in this table, counted from 1, is the number stamped
    // into its records.
    const std::pair<const char*, uint32_t> files[] = {
        {"test1", 0},      {"test10", 144567}, {"test11", 26567}, {"test12", 1},       {"test2", 23},    {"test3", 431},
        {"test4", 5743},   {"test5", 324572},  {"test6", 63000},  {"test7", 81000},    {"test8", 2710000}, {"test9", 20000},
    };
    for (const auto& file : files)
        m_TestFiles.push_back(file);
    GetFileSystem().MountMemoryFileSystem();
    // Needs the file table, the sized buffer and the mounted "mem:/" first. The write loop takes
    // its piece length from the buffer, so an empty buffer would give pieces of 0 bytes and the
    // loop would never advance.
    GenerateTestData();
}

ArchiveStorageBaseFixture::~ArchiveStorageBaseFixture()
{
    // The paths are fixed, so both must go before the next fixture builds its own files there. The
    // memory file system itself stays mounted.
    GetFileSystem().Delete(m_FolderPath.c_str(), true);
    GetFileSystem().Delete(m_ArchivePath.c_str(), true);
}

// Each byte depends on the file number and its absolute position alone, so a file may be filled in
// pieces of any length and alignment. For file 2 at position 65548, the record is 65548 / 16 =
// 4096 and the byte within it is 12, where the number starts. The number is 0x02001000, stored low
// byte first as 00 10 00 02.
void ArchiveStorageBaseFixture::FillTestData(uint32_t fileIndex, uint64_t position, uint8_t* bytes, size_t count)
{
    // 16-byte records: a fixed text LZ4 can match, then the record's own
    // number. No record repeats anywhere in the archive, so a reader that
    // served another chunk, or another file's bytes, reads different data.
    static const char kFiller[kTestRecordSize - 4] = {'N', 'o', 'r', 'v', 'o', 'A', 'r', 'c', 'h', 'i', 'v', 'e'};
    for (size_t i = 0; i < count; ++i)
    {
        const uint64_t at = position + i;
        const uint32_t within = uint32_t(at % kTestRecordSize);
        // The file number takes the top 8 bits and the record number the low 24; a larger record
        // number would spill into the file number.
        const uint32_t record = (fileIndex << 24) | uint32_t(at / kTestRecordSize);
        bytes[i] = within < sizeof(kFiller) ? uint8_t(kFiller[within])
                                             : uint8_t(record >> (8 * (within - sizeof(kFiller))));
    }
}

void ArchiveStorageBaseFixture::GenerateTestData()
{
    GetFileSystem().CreatePath(m_FolderPath.c_str());
    for (uint32_t f = 0; f < m_TestFiles.size(); ++f)
    {
        const auto& file = m_TestFiles[f];
        // The record number keeps 24 bits for the position.
        CHECK(file.second / kTestRecordSize < (1u << 24));
        FileSystemEntry entry((m_FolderPath + file.first).c_str());
        FileAccessor accessor;
        CHECK(accessor.Open(entry, kWritePermission, kNormalBehavior));
        // An empty file skips this loop and is just opened and closed.
        for (uint64_t position = 0; position < file.second;)
        {
            const uint64_t piece = std::min<uint64_t>(file.second - position, m_TestData.size());
            FillTestData(f + 1, position, m_TestData.data(), size_t(piece));
            uint64_t written = 0;
            CHECK(accessor.Write(piece, m_TestData.data(), &written));
            CHECK_EQUAL(piece, written);
            position += piece;
        }
        CHECK(accessor.Close());
    }
}

void ArchiveStorageBaseFixture::CreateArchive(bool streamed, CompressionType type, uint32_t chunkSize, bool blockPerFile,
                                              bool headerAtStart)
{
    ArchiveStorageCreator* creator = NORVO_NEW(ArchiveStorageCreator, kMemFile)();
    CHECK(creator->Initialize(m_ArchivePath.c_str(), headerAtStart, false));
    // One call opens one block, so calling it before the loop puts all files into a single block,
    // and calling it inside the loop gives each file its own. chunkSize is used for chunk blocks
    // alone, which is why CreateStreamArchive can pass 0.
    auto begin = [&] {
        return streamed ? creator->BeginStreamBlock(type, 5) : creator->BeginBlock(type, 3, chunkSize);
    };
    if (!blockPerFile)
        CHECK(begin());
    for (const auto& file : m_TestFiles)
    {
        if (blockPerFile)
            CHECK(begin());
        // The bare file name becomes the node's path. FirstMismatch appends that path to
        // m_FolderPath to find the source file again, so the two must stay in step.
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
    // Node positions start at 0 for each file, while the reader is addressed by offsets across the
    // whole archive's data, hence the added node.offset. The lambda holds the plain reader pointer
    // and must not be used after the reader is released.
    const NodeRead read = [reader](const ArchiveStorageHeader::Node& node, uint64_t position, uint64_t count, void* buffer,
                                   uint64_t* bytesRead) { return reader->Read(node.offset + position, count, buffer, bytesRead); };
    // Comparing the text instead of a flag puts the file and position of the first difference into
    // the failure message.
    CHECK_EQUAL("", FirstMismatch(*reader, read));
}

// Reports through its return value and makes no checks itself, so a test can also demand that a
// mismatch is found.
std::string ArchiveStorageBaseFixture::FirstMismatch(const ArchiveStorageReader& reader, const NodeRead& read)
{
    const dynamic_array<ArchiveStorageHeader::Node> nodes = reader.GetDirectoryInfo().nodes;
    // The loop below walks the nodes, not m_TestFiles, so a file missing from the archive would
    // otherwise go unnoticed.
    if (nodes.size() != m_TestFiles.size())
        return Format("%u nodes for %u files", unsigned(nodes.size()), unsigned(m_TestFiles.size()));
    // The fixed seed gives the same sequence of piece lengths on each run, so a failure can be
    // repeated.
    Rand random(0);
    for (const ArchiveStorageHeader::Node& node : nodes)
    {
        FileAccessor source;
        if (!source.Open(AppendPathName(m_FolderPath, node.path.c_str()).c_str(), kReadPermission, kNormalBehavior))
            return std::string(node.path.c_str()) + ": the source file does not open";
        dynamic_array<uint8_t> expected(kMemTempAlloc), actual(kMemTempAlloc);
        // 1024 is the longest piece the loop can ask for, so the resizes below stay within the
        // reserved space.
        expected.reserve(1024);
        actual.reserve(1024);
        std::string mismatch;
        // A wrong size already fills mismatch, and the read loop is then skipped. For an empty
        // node this comparison is the whole test.
        if (node.size != source.Size())
            mismatch = Format("%s: node of %llu bytes, file of %llu", node.path.c_str(), (unsigned long long)node.size,
                              (unsigned long long)source.Size());
        uint64_t position = 0;
        while (mismatch.empty() && position < node.size)
        {
            // The mask gives 0 to 1023 and the added 1 makes it 1 to 1024, so a piece is never
            // empty. The rest of the node caps it: a draw of 700 at the start of the 23-byte test2
            // becomes 23.
            const uint64_t count = std::min<uint64_t>((random.Get() & 0x3FF) + 1, node.size - position);
            expected.resize_uninitialized(size_t(count));
            actual.resize_uninitialized(size_t(count));
            uint64_t fromFile = 0, fromArchive = 0;
            // The source is read sequentially from its own file position, while the archive read
            // is told where to start. They stay aligned because position advances by exactly what
            // the source delivered.
            const bool fileRead = source.Read(count, expected.data(), &fromFile);
            const bool archiveRead = read(node, position, count, actual.data(), &fromArchive);
            // Equal short reads are accepted and the loop goes on from where they ended. Zero
            // bytes count as a mismatch, since position would otherwise stand still and the loop
            // would not end.
            if (!fileRead || !archiveRead || fromFile == 0 || fromFile != fromArchive ||
                std::memcmp(expected.data(), actual.data(), size_t(fromFile)) != 0)
                mismatch = Format("%s: %llu bytes at %llu differ", node.path.c_str(), (unsigned long long)count,
                                  (unsigned long long)position);
            position += fromFile;
        }
        source.Close();
        if (!mismatch.empty())
            return mismatch;
    }
    return std::string();
}

void ArchiveStorageFixture::TestHeader(bool headerAtStart)
{
    CreateStreamArchive(kCompressionNone, true, headerAtStart);
    uint64_t fileSize = 0;
    {
        // This scope takes the size and probes the signature on the raw file, and closes it before
        // the reader opens the same path.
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
    // The flag is the inverse of the argument: with headerAtStart true, the blocks info must not
    // be marked as being at the end.
    CHECK_EQUAL(!headerAtStart, (flags & ArchiveStorageHeader::kArchiveBlocksInfoAtEnd) != 0);
    CHECK((flags & ArchiveStorageHeader::kArchiveDirectoryAfterBlocks) != 0);
    // No flag from bit 9 upwards may be set, so the whole value stays below 512.
    CHECK_EQUAL(0u, flags >> 9);
    CHECK_EQUAL(fileSize, reader->GetHeader().size);
    CHECK(reader->GetBlocksInfo().storageBlocks.size() > 0);
    // The empty test1 counts too: it has no data but still needs its node.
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
        // With one block shared by all files, later nodes start in the middle of it, which
        // exercises the offsets.
        CreateStreamArchive(kCompressionNone, false, true);
        TestArchive();
    }

    TEST_FIXTURE(ArchiveStorageFixture, Read_DataFromLz4CompressedArchive_MatchesTestData)
    {
        // With 64 KiB chunks the 63000 bytes of test6 fit into one, while test8 spans 42, so
        // random pieces also cross chunk borders.
        CreateChunkArchive(kCompressionLz4, 65536, true, false);
        TestArchive();
    }

    // The data tells the chunks apart: a reader that serves the next 64 KiB
    // chunk of the same file where it can is caught.
    TEST_FIXTURE(ArchiveStorageFixture, Read_ThroughAReaderServingTheNextChunk_DiffersFromTheFiles)
    {
        CreateChunkArchive(kCompressionLz4, 65536, true, false);
        ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
        // REQUIRE ends the test here on failure, because the reads below need an initialized
        // reader.
        REQUIRE CHECK_EQUAL(0, int(reader->Initialize(m_ArchivePath.c_str())));
        const uint64_t kChunk = 65536;
        const NodeRead nextChunk = [reader, kChunk](const ArchiveStorageHeader::Node& node, uint64_t position, uint64_t count,
                                                    void* buffer, uint64_t* bytesRead) {
            // Shifts a read by one chunk while the shifted piece still ends inside the node, and
            // otherwise reads the true position. In test10, with 144567 bytes, a 100-byte read at
            // 0 is served from 65536, but one at 100000 stays put. Files of up to 65536 bytes are
            // never shifted.
            const uint64_t from = position + kChunk + count <= node.size ? position + kChunk : position;
            return reader->Read(node.offset + from, count, buffer, bytesRead);
        };
        const std::string mismatch = FirstMismatch(*reader, nextChunk);
        // The empty test1 has nothing to read, so test10 is the first file that can differ. Its
        // record 0 is answered with record 4096, whose number differs in its second byte.
        CHECK_EQUAL(0u, mismatch.find("test10: "));
        reader->Release();
    }
}
