/*
 * Runs FileCacherRead against real temporary files, partly directly and partly through
 * CachedReader, and checks both the bytes delivered and the messages logged. Buffers are mostly
 * prefilled with non-zero bytes, so zeros found afterwards must have been written by the read.
 * Failure tests construct the reader first and then damage the file or use up the descriptors,
 * because the length is measured at construction. Expected messages are registered before the read
 * that triggers them. Since an object reports only its first failed read, tests that need a
 * message per case construct a new FileCacherRead for each.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/SerializationCaching/CacheTestSupport.h"
#include "Runtime/Serialize/SerializationCaching/CachedReader.h"
#include "Runtime/Serialize/SerializationCaching/FileCacherRead.h"
#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/NoDescriptorLeft.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace cachetest;

namespace
{
    const unsigned long kBlockSize = 7168;

    // A file of pattern bytes in a fresh folder, and a running read manager.
    struct FileFixture
    {
        // Ownership is settled before the manager is started, so the destructor shuts down only a
        // manager that this fixture started itself.
        FileFixture() : ownsManager(GetAsyncReadManager() == nullptr)
        {
            if (ownsManager)
                InitializeAsyncReadManager();
        }
        ~FileFixture()
        {
            if (ownsManager)
                CleanupAsyncReadManager();
        }

        std::string MakeFile(const char* name, unsigned long length)
        {
            const std::string path = folder / name;
            std::vector<char> bytes(length);
            for (unsigned long i = 0; i < length; ++i)
                bytes[i] = char(PatternByte(i));
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file before the path is handed to a reader.
            std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(length));
            return path;
        }

        // Every descriptor taken until the read's failed open is logged (on
        // the reader's thread), when they are given back, so the file opens
        // again before the failure is said.
        static bool GiveBackTheDescriptors(LogType, const char* format, va_list args)
        {
            // Reading an argument advances the list, so a copy is consumed and the caller's list
            // stays usable.
            va_list copy;
            va_copy(copy, args);
            const char* text = va_arg(copy, const char*);
            va_end(copy);
            if (s_NoneLeft.has_value() && std::string(format) == "%s\n\n" && text != nullptr &&
                std::string(text).rfind("Could not open file ", 0) == 0)
                s_NoneLeft.reset();
            return true;
        }
        // Static because the handler is registered as a plain function and has no fixture object
        // to reach.
        static inline std::optional<NoDescriptorLeft> s_NoneLeft;

        bool MatchesPattern(const std::vector<std::uint8_t>& bytes, unsigned long position)
        {
            // An empty vector matches trivially, which is what the zero-length case relies on.
            for (size_t i = 0; i < bytes.size(); ++i)
            {
                if (bytes[i] != PatternByte(position + i))
                    return false;
            }
            return true;
        }

        logtest::TemporaryFolder folder;
        bool ownsManager;
    };
}

SUITE(FileCacherReadTests)
{
    TEST_FIXTURE(FileFixture, ReadPastTheObjectRange_ReportsOnce_AndReadsZeros)
    {
        const std::string path = MakeFile("level0", 3 * kBlockSize + 100);
        FileCacherRead file(path, kBlockSize, 2);
        CHECK_EQUAL(3 * kBlockSize + 100, file.GetFileLength());
        CachedReader reader;
        // The object covers bytes 100 to 150, so four bytes read at 148 would need two beyond it.
        // The file itself is far longer, so the zeros come from the object's range and not from
        // the end of the file.
        reader.InitRead(file, 100, 50);
        reader.SetPosition(148);

        LogModeRecorder modes;
        ExpectLogMessageTriggeredByTest(LogType_Error, CorruptedMessage(file.GetPathName()).c_str());
        std::uint32_t value = 0xFFFFFFFF;
        reader.Read(value);
        CHECK_EQUAL(0u, value);
        std::vector<std::uint8_t> more(16, 0xFF);
        reader.Read(more.data(), more.size());
        CHECK(AllZero(more));
        // Two reads went out of range, yet only one message may have been recorded.
        CHECK_EQUAL(1u, LogModeRecorder::Modes().size());
        if (!LogModeRecorder::Modes().empty())
            CHECK_EQUAL(0x8011, LogModeRecorder::Modes()[0]);
        reader.End();
    }

    TEST_FIXTURE(FileFixture, Reads_AnyRangeOfTheFile_ThroughBlocksAndDirectReads)
    {
        const unsigned long length = 5 * kBlockSize + 321;
        const std::string path = MakeFile("sharedassets0.assets", length);
        FileCacherRead file(path, kBlockSize, 2);
        struct Case
        {
            unsigned long position, size;
        };
        // The cases cover a read across one block boundary, whole blocks, the file's last bytes
        // and an empty read. The third starts 5 bytes before block 1 and runs 21519 bytes to
        // 28682, so it takes the tail of block 0, blocks 1 to 3 whole and 10 bytes of block 4.
        const Case cases[] = {
            {0, 4}, {kBlockSize - 2, 4}, {kBlockSize - 5, 3 * kBlockSize + 15}, {2 * kBlockSize, 2 * kBlockSize},
            {length - 10, 10}, {10, length - 10}, {3 * kBlockSize + 1, 1}, {0, 0},
        };
        // The same file object serves all cases, so each one starts with whatever blocks the
        // previous one left in the slots.
        for (const Case& c : cases)
        {
            CachedReader reader;
            reader.InitRead(file, 0, length);
            reader.SetPosition(c.position);
            std::vector<std::uint8_t> bytes(c.size, 0xEE);
            reader.Read(bytes.data(), bytes.size());
            CHECK(MatchesPattern(bytes, c.position));
            // End returns the position after the last byte read, which shows that the reader
            // advanced by exactly the requested size.
            CHECK_EQUAL(c.position + c.size, reader.End());
            CHECK(!reader.HasOutOfBoundsError());
        }
    }

    TEST_FIXTURE(FileFixture, BlockAtTheEndOfTheFile_IsEmpty)
    {
        // The length is an exact multiple of the block size: block 1 is full and the last, while
        // block 2 would start at 14336, the length itself, and so gets size 0.
        const std::string path = MakeFile("level1", 2 * kBlockSize);
        FileCacherRead file(path, kBlockSize, 2);
        unsigned char* begin = nullptr;
        unsigned char* end = nullptr;
        file.LockCacheBlock(1, &begin, &end);
        CHECK_EQUAL(long(kBlockSize), long(end - begin));
        file.UnlockCacheBlock(1);
        file.LockCacheBlock(2, &begin, &end);
        CHECK(begin == end);
        file.UnlockCacheBlock(2);
    }

    TEST_FIXTURE(FileFixture, FileThatShrankAfterOpening_ReadsZerosWithOneReport)
    {
        const std::string path = MakeFile("level2", 4 * kBlockSize);
        FileCacherRead file(path, kBlockSize, 2);
        CachedReader reader;
        reader.InitRead(file, 0, 4 * kBlockSize);
        // Both slots now hold whole blocks of the file, none of them block 0.
        reader.SetPosition(2 * kBlockSize);
        std::uint32_t value = 0;
        reader.Read(value);
        // Shows that real data arrived before the truncation, so the zeros checked later are not
        // simply what the file held.
        CHECK(value != 0);
        // The object still believes in four blocks, so the reads below are issued and fail instead
        // of being treated as past the end.
        CHECK_EQUAL(0, truncate(path.c_str(), 0));

        // A block read that comes back empty must not hand out the slot's old
        // bytes, and neither may a short direct read leave the caller's.
        ExpectLogMessageTriggeredByTest(LogType_Error, CorruptedMessage(file.GetPathName()).c_str());
        reader.SetPosition(8);
        value = 0xFFFFFFFF;
        reader.Read(value);
        CHECK_EQUAL(0u, value);
        // This second failure logs nothing, because the object has already reported one; the
        // single expectation above covers both reads.
        std::vector<std::uint8_t> whole(2 * kBlockSize, 0xEE);
        reader.SetPosition(2 * kBlockSize);
        reader.Read(whole.data(), whole.size());
        CHECK(AllZero(whole));
        reader.End();
    }

    // A file that no longer opens is named with the system's cause, not
    // called corrupted; the bytes still read as zeros.
    TEST_FIXTURE(FileFixture, FileThatNoLongerOpens_IsNamedWithTheCause)
    {
        // One block: no read-ahead, so one failed open.
        const std::string path = MakeFile("level4", kBlockSize);
        FileCacherRead file(path, kBlockSize, 2);
        // Removed after construction, so the length is known but the read's own open finds no
        // file.
        CHECK_EQUAL(0, unlink(path.c_str()));
        CachedReader reader;
        // Two messages are due: one for the failed open, and one from HandleFailedRead naming the
        // cause.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Could not open file ");
        ExpectLogMessageTriggeredByTest(LogType_Error, ("The file '" + file.GetPathName() + "' is missing").c_str());
        reader.InitRead(file, 0, kBlockSize);
        std::uint32_t value = 0xFFFFFFFF;
        reader.Read(value);
        CHECK_EQUAL(0u, value);
        reader.End();
    }

    // The opener found no descriptor left (EMFILE, ENFILE); by the first read
    // one is free again, so the file would open now: it is still named with
    // the cause its open met, never called corrupted.
    TEST_FIXTURE(FileFixture, FileTheOpenerFoundNoDescriptorFor_IsNamedWithThatCause)
    {
        const std::string path = MakeFile("sharedassets0.assets", kBlockSize);
        struct Case
        {
            int error;
            const char* cause;
        };
        const Case cases[] = {{EMFILE, "Too many open files"}, {ENFILE, "Too many open files in system"}};
        for (const Case& c : cases)
        {
            // The file at this path exists and could be opened, so looking at the disk would show
            // no problem. The expected text can only come from the error stored in the source,
            // which HandleFailedRead asks first.
            auto stored = std::make_shared<const StoredFile>(StoredFile::kUnreadable, path, -1, c.error);
            FileCacherRead file(path, kBlockSize, 2, stored);
            CachedReader reader;
            ExpectLogMessageTriggeredByTest(LogType_Error,
                                            ("The file '" + file.GetPathName() + "' cannot be read: " + c.cause).c_str());
            reader.InitRead(file, 0, kBlockSize);
            std::uint32_t value = 0xFFFFFFFF;
            reader.Read(value);
            CHECK_EQUAL(0u, value);
            reader.End();
        }
    }

    // The read's own open found no descriptor left; a descriptor is free
    // again before the failure is said, so a second look would open the
    // file: it is named with the cause the read's open met, in block and
    // direct reads alike, never called corrupted.
    TEST_FIXTURE(FileFixture, FileTheReadsOwnOpenFoundNoDescriptorFor_IsNamedWithThatCause)
    {
        const std::string path = MakeFile("norvo default resources", 2 * kBlockSize);
        AddCleanLogEntryHandler(&FileFixture::GiveBackTheDescriptors);
        // The first pass reads through a cache block and the second through DirectRead, each with
        // a new object so that each reports its failure.
        for (int direct = 0; direct < 2; ++direct)
        {
            FileCacherRead file(path, kBlockSize, 2);
            // Closes what an earlier read left open, so the read opens anew.
            AsyncReadForceCloseFile(file.GetPathName());
            ExpectLogMessageTriggeredByTest(LogType_Error, "Could not open file ");
            ExpectLogMessageTriggeredByTest(
                LogType_Error, ("The file '" + file.GetPathName() + "' cannot be read: Too many open files").c_str());
            // Taken only now, because creating the file and constructing the reader need
            // descriptors of their own.
            s_NoneLeft.emplace();
            std::vector<std::uint8_t> bytes(direct ? 2 * kBlockSize : 16, 0xFF);
            if (direct)
                file.DirectRead(bytes.data(), 0, bytes.size());
            else
            {
                CachedReader reader;
                reader.InitRead(file, 0, kBlockSize);
                reader.Read(bytes.data(), bytes.size());
                reader.End();
            }
            // An empty optional proves that the handler saw the failed open and released the
            // descriptors. The reset after it matters only if that check fails, so that later
            // steps can open files again.
            CHECK(!s_NoneLeft.has_value());
            s_NoneLeft.reset();
            CHECK(AllZero(bytes));
        }
        RemoveCleanLogEntryHandler(&FileFixture::GiveBackTheDescriptors);
    }

    TEST_FIXTURE(FileFixture, DirectRead_PastTheEndOfTheFile_SaysSo)
    {
        const std::string path = MakeFile("level3", 100);
        FileCacherRead file(path, kBlockSize, 2);
        std::vector<std::uint8_t> bytes(200, 0xEE);
        // Asking for 200 bytes of a 100-byte file logs the range message first, then the short
        // read is reported as corrupted. The whole buffer ends up zero, including the part the
        // file could have filled.
        ExpectLogMessageTriggeredByTest(LogType_Error, "m_FileSize - position < size");
        ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
        file.DirectRead(bytes.data(), 0, 200);
        CHECK(AllZero(bytes));
    }

    TEST_FIXTURE(FileFixture, ResourceImage_HoldsTheWholeFile_AndReadersFetchInsideIt)
    {
        const std::string imagePath = MakeFile("sharedassets0.assets.resS", 1000);
        const std::string path = MakeFile("sharedassets0.assets", 64);
        ResourceImageGroup group;
        group.resourceImages[kStreamingResourceImage] = NORVO_NEW(ResourceImage, kMemResource)(imagePath, path);
        ResourceImage& image = *group.resourceImages[kStreamingResourceImage];
        CHECK_EQUAL(1000u, image.GetSize());
        bool pastTheEnd = true;
        // The address handed out has to be 16-byte aligned even though the offset asked for, 3, is
        // not.
        CHECK_EQUAL(0u, reinterpret_cast<std::uintptr_t>(image.Fetch(3, 5, pastTheEnd)) % 16);

        FileCacherRead file(path, kBlockSize, 2);
        CachedReader reader;
        reader.InitRead(file, 0, 64);
        reader.InitResourceImages(group);
        // Bytes 990 to 999 are the last ten of the image, so this range just fits; index 5 is
        // image byte 995.
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(reader.FetchResourceImageData(kStreamingResourceImage, 990, 10));
        CHECK(bytes != nullptr);
        if (bytes != nullptr)
            CHECK_EQUAL(PatternByte(995), bytes[5]);

        // Offsets and sizes come from the data: nothing past the image.
        ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
        // One byte further would end at 1001, past the 1000 held. In the next call offset plus
        // size wraps round to 1, so a bounds check that simply added them would accept it.
        CHECK(reader.FetchResourceImageData(kStreamingResourceImage, 991, 10) == nullptr);
        CHECK(reader.FetchResourceImageData(kStreamingResourceImage, ~0ul, 2) == nullptr);
        reader.End();
        group.Cleanup();
        // Cleanup must also clear the group's pointer, so nothing can reach the image through it
        // afterwards.
        CHECK(group.resourceImages[kStreamingResourceImage] == nullptr);
    }
}
