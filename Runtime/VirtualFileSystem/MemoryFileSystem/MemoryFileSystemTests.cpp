// The memory file system's own operations, called directly with entries
// relative to its root: folders and files, deletes with and without
// recursion, and a 2 MiB file written and read back in random pieces. The
// tests build on each other and run in registration order, Setup to Cleanup.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include <cstring>

SUITE(MemoryFileSystemTests)
{
    const uint64_t kTestDataSize = 2097152;
    // Expected content of the big file, filled in Setup and compared against in Read. Like
    // s_FileSystem, it is usable only between Setup and Cleanup.
    dynamic_array<uint8_t> s_TestData(kMemDynamicArray);
    MemoryFileSystem* s_FileSystem = nullptr;

    FileEntryData Entry(const char* path)
    {
        FileEntryData data;
        CopyPathIntoEntryBuffer(data.path, path);
        return data;
    }

    // Gives 0 to 65535 bytes. Zero is a valid piece, so the loops that call this must go on to the
    // next number when nothing was asked for.
    uint64_t NextPieceSize(Rand& random)
    {
        return random.Get() & 0xFFFF;
    }

    TEST(Setup)
    {
        s_TestData.resize_uninitialized(kTestDataSize);
        for (uint64_t k = 0; k < kTestDataSize; k += 4)
        {
            // k is a multiple of 4, and the mask makes the pattern start again every 131072 bytes:
            // offset 131072 holds 0 and offset 131076 holds 4, as offsets 0 and 4 do.
            const uint32_t word = uint32_t(k & 0x1FFFC);
            std::memcpy(&s_TestData[k], &word, 4);
        }
        s_FileSystem = NORVO_NEW(MemoryFileSystem, kMemFile)(kMemoryFileSystemMountPoint);
    }

    TEST(CreateAsDir)
    {
        FileEntryData data = Entry("test1");
        FileEntryData data2 = Entry("test1/test2");
        CHECK(s_FileSystem->CreateAsDir(data));
        CHECK(s_FileSystem->Exists(data));
        CHECK(s_FileSystem->CreateAsDir(data2));
        CHECK(s_FileSystem->Exists(data2));
    }

    TEST(CreateAsFile)
    {
        FileEntryData data = Entry("test.dat");
        FileEntryData data2 = Entry("test1");
        FileEntryData data3 = Entry("test1/test2/test.dat");
        CHECK(s_FileSystem->CreateAsFile(data));
        CHECK(s_FileSystem->Exists(data));
        CHECK(!s_FileSystem->CreateAsFile(data2));
        CHECK(s_FileSystem->Exists(data2));
        // This nested file is what the recursive delete of test1/test2 later has to remove along
        // with its folder.
        CHECK(s_FileSystem->CreateAsFile(data3));
        CHECK(s_FileSystem->Exists(data3));
    }

    TEST(IsDir)
    {
        FileEntryData data = Entry("test.dat");
        FileEntryData data2 = Entry("test1");
        FileEntryData data3 = Entry("test1/test2");
        CHECK(!s_FileSystem->IsDir(data));
        CHECK(s_FileSystem->IsDir(data2));
        CHECK(s_FileSystem->IsDir(data3));
    }

    TEST(Delete)
    {
        FileEntryData data = Entry("test.dat");
        FileEntryData data2 = Entry("test1");
        FileEntryData data3 = Entry("test1/test2");
        CHECK(s_FileSystem->Delete(data, false));
        CHECK(!s_FileSystem->Exists(data));
        // test1 still holds test2, so without recursion the delete is refused and test1 stays.
        CHECK(!s_FileSystem->Delete(data2, false));
        CHECK(s_FileSystem->Exists(data2));
        CHECK(s_FileSystem->Delete(data3, true));
        CHECK(!s_FileSystem->Exists(data3));
    }

    TEST(Write)
    {
        FileEntryData data = Entry("test.dat");
        Rand random(0);
        // The Delete test removed test.dat, so opening it for writing has to create the file.
        CHECK(s_FileSystem->Open(data, kWritePermission, kNormalBehavior));
        uint64_t pos = 0;
        while (pos < kTestDataSize)
        {
            uint64_t writeSize = NextPieceSize(random);
            if (writeSize > kTestDataSize - pos)
                writeSize = kTestDataSize - pos;
            // Larger than any piece, so a Write that never sets the count fails the check below.
            uint64_t actual = ~0ull;
            CHECK(s_FileSystem->Write(data, pos, writeSize, &s_TestData[pos], &actual));
            CHECK_EQUAL(writeSize, actual);
            // A short write ends the loop, since one that stored nothing would repeat without
            // progress. A piece of 0 bytes matches its count and passes on.
            if (actual != writeSize)
                break;
            pos += actual;
        }
        CHECK(s_FileSystem->Close(data));
        CHECK_EQUAL(kTestDataSize, s_FileSystem->Size(data));
    }

    TEST(Read)
    {
        FileEntryData data = Entry("test.dat");
        // The seed used in Write gives the same run of sizes, but here the last piece is not cut
        // to fit.
        Rand random(0);
        CHECK(s_FileSystem->Open(data, kReadPermission, kNormalBehavior));
        dynamic_array<uint8_t> readData(kTestDataSize, kMemTempAlloc);
        uint64_t pos = 0;
        while (pos < kTestDataSize)
        {
            const uint64_t readSize = NextPieceSize(random);
            uint64_t actual = 0;
            // Pieces may reach past the end of the file (and of the array):
            // only the bytes up to the end arrive.
            CHECK(s_FileSystem->Read(data, pos, readSize, &readData[pos], &actual));
            // No bytes for a non-empty request means no progress, so stop and let the check on pos
            // report it.
            if (actual == 0 && readSize != 0)
                break;
            pos += actual;
        }
        CHECK(s_FileSystem->Close(data));
        CHECK_EQUAL(kTestDataSize, pos);
        CHECK_EQUAL(0, std::memcmp(readData.data(), s_TestData.data(), size_t(kTestDataSize)));
    }

    TEST(Cleanup)
    {
        NORVO_DELETE(s_FileSystem, kMemFile);
        // The array has static storage, so its 2 MiB would otherwise be held until the program
        // ends.
        s_TestData.clear_and_free();
    }
}
