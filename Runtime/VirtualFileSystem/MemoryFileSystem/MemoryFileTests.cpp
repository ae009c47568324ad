// The open memory file (positions, permissions, seeks) and entries over a
// caller's buffer: read and written in place through a FileAccessor, and
// freed exactly once whether or not they are ever opened.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/SingleBlockMemoryFileData.h"
#include <cstring>

namespace
{
    // Nothing else allocates under it while these tests run.
    const MemLabelId kEntryLabel = kMemIO2;

    // Tests compare this number before and after an entry's life, so the buffers they hand over
    // must use the same label.
    size_t LiveAllocations()
    {
        return GetMemoryManager().GetAllocCount(kEntryLabel);
    }

    // A 10-byte file "0123456789" opened with the given permission.
    struct TenByteFile
    {
        // The data starts empty and grows when written. Writing goes through data because a file
        // opened for reading refuses writes. Release then drops the creator's reference, and the
        // one held by file keeps the bytes alive.
        explicit TenByteFile(FilePermission permission)
            : data(NORVO_NEW(SingleBlockMemoryFileData, kMemTempAlloc)(kMemTempAlloc, nullptr, 0, false)),
              file(kMemTempAlloc, data, permission)
        {
            data->Write(0, 10, "0123456789");
            data->Release();
        }
        SingleBlockMemoryFileData* data;
        MemoryFile file;
    };
}

SUITE(MemoryFileTests)
{
    TEST(Seek_LandsInsideTheFileOrFailsKeepingThePosition)
    {
        struct Case
        {
            int64_t offset;
            FileOrigin origin;
            bool succeeds;
            uint64_t position;   // afterwards, from a start at 4
        };
        // The file has 10 bytes and starts at 4. From the end the target is 10 - offset, so 3
        // gives 7, and -1 gives 11, which fails. From the current position it is 4 + offset, so -5
        // gives -1. Position 10, just after the last byte, is allowed.
        const Case cases[] = {
            {3, kEnd, true, 7},          // a positive offset counts back from the end
            {0, kEnd, true, 10},
            {-1, kEnd, false, 4},        // past the end
            {11, kEnd, false, 4},        // before the start
            {2, kCurrent, true, 6},
            {-4, kCurrent, true, 0},
            {-5, kCurrent, false, 4},
            {10, kBeginning, true, 10},
            {11, kBeginning, false, 4},
            {-1, kBeginning, false, 4},
        };
        for (const Case& c : cases)
        {
            // A fresh file per case keeps one seek from affecting the next. No successful target
            // is 4, so a kept position cannot pass for a completed seek.
            TenByteFile ten(kReadPermission);
            CHECK(ten.file.Seek(4, kBeginning));
            CHECK_EQUAL(c.succeeds, ten.file.Seek(c.offset, c.origin));
            CHECK_EQUAL(c.position, ten.file.Position());
        }
    }

    TEST(Permissions_DecideWhatReadsWritesAndSetLengthMayDo)
    {
        struct Case
        {
            FilePermission permission;
            bool reads;
            bool writes;
        };
        // Append grants writing without reading, and it accepts a write at offset 0 too.
        const Case cases[] = {{kReadPermission, true, false},
                              {kWritePermission, false, true},
                              {kReadWritePermission, true, true},
                              {kAppendPermission, false, true}};
        for (const Case& c : cases)
        {
            TenByteFile ten(c.permission);
            char byte = 0;
            uint64_t count = 0;
            CHECK_EQUAL(c.reads, ten.file.Read(0, 1, &byte, &count));
            CHECK_EQUAL(c.writes, ten.file.Write(0, 1, "x", &count));
            CHECK_EQUAL(c.writes, ten.file.SetLength(5));
        }
    }

    TEST(Read_AtOrPastTheEnd_IsTrueWithNothing_AndKeepsThePosition)
    {
        TenByteFile ten(kReadPermission);
        char bytes[16];
        uint64_t count = 99;
        // Two bytes remain from 8, so 2 of the 16 asked for arrive, and the position moves to 8 +
        // 2 = 10.
        CHECK(ten.file.Read(8, 16, bytes, &count));
        CHECK_EQUAL(2u, count);
        CHECK_EQUAL(10u, ten.file.Position());
        CHECK(ten.file.Seek(3, kBeginning));
        count = 99;
        // True with a count of 0 marks the end of the file. The position stays at 3 rather than
        // going to the given offset.
        CHECK(ten.file.Read(10, 4, bytes, &count));
        CHECK_EQUAL(0u, count);
        CHECK_EQUAL(3u, ten.file.Position());
        // The position read advances.
        CHECK(ten.file.Read(4, bytes, &count));
        CHECK_EQUAL(std::string("3456"), std::string(bytes, 4));
        CHECK(ten.file.Close());
        CHECK(!ten.file.Read(0, 1, bytes, &count));
        CHECK(ten.file.Close());
    }

    TEST(CreateFileSystemEntry_ReadsAndWritesTheCallersBufferInPlace)
    {
        char buffer[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
        // The last argument, false, leaves the buffer with the caller, who must keep it alive as
        // long as the entry is used.
        FileSystemEntry entry = MemoryFile::CreateFileSystemEntry(kEntryLabel, kReadWritePermission, buffer, sizeof(buffer), false);
        CHECK_EQUAL(8u, entry.Size());
        FileAccessor accessor;
        CHECK(accessor.Open(entry, kReadWritePermission));
        char read[4] = {};
        uint64_t count = 0;
        CHECK(accessor.Read(2, 3, read, &count));
        CHECK_EQUAL(std::string("cde"), std::string(read, 3));
        // Offsets 6 and 7 take W and X, while Y and Z are dropped. The call still returns true, so
        // the count is what reveals a short write.
        CHECK(accessor.Write(6, 4, "WXYZ", &count));
        CHECK_EQUAL(2u, count);   // a borrowed buffer does not grow
        CHECK_EQUAL('X', buffer[7]);
        CHECK(accessor.Close());
    }

    TEST(CreateFileSystemEntry_NeverOpened_FreesEverythingWithItsLastCopy)
    {
        const size_t before = LiveAllocations();
        {
            // Allocated under kEntryLabel so that the count covers the buffer too; the true below
            // passes its ownership to the entry.
            void* owned = NORVO_MALLOC(kEntryLabel, 64);
            FileSystemEntry entry = MemoryFile::CreateFileSystemEntry(kEntryLabel, kReadPermission, owned, 64, true);
            FileSystemEntry copy = entry;
            CHECK(LiveAllocations() > before);
            CHECK(copy.Exists());
        }
        // Both copies are gone by now. Equal counts mean the file, its data and the buffer were
        // freed without any Close.
        CHECK_EQUAL(before, LiveAllocations());
    }

    TEST(CreateFileSystemEntry_ClosedOnce_FreesTheFile_AndCannotBeOpenedAgain)
    {
        const size_t before = LiveAllocations();
        {
            void* owned = NORVO_MALLOC(kEntryLabel, 64);
            std::memset(owned, 7, 64);
            FileSystemEntry entry = MemoryFile::CreateFileSystemEntry(kEntryLabel, kReadPermission, owned, 64, true);
            FileSystemEntry copy = entry;
            const size_t open = LiveAllocations();
            {
                FileAccessor first;
                FileAccessor second;
                CHECK(first.Open(entry, kReadPermission));
                CHECK(second.Open(copy, kReadPermission));
                // entry and copy refer to the same file, so closing it through one accessor ends
                // it for the other as well.
                CHECK(first.Close());
                // The data, its buffer and the file are gone.
                CHECK(LiveAllocations() < open);
                uint8_t byte = 0;
                uint64_t count = 0;
                CHECK(!second.Read(1, &byte, &count));
                CHECK(!second.Close());
                CHECK(!first.Close());
            }
            FileAccessor again;
            // The surviving entries must not reach the freed file: opening fails, and the copy
            // reports that it does not exist and has size 0.
            CHECK(!again.Open(entry, kReadPermission));
            CHECK(!copy.Exists());
            CHECK_EQUAL(0u, copy.Size());
        }
        CHECK_EQUAL(before, LiveAllocations());
    }

    TEST(AdapterNotOwningItsFile_LeavesTheFileOpenForItsOwner)
    {
        TenByteFile ten(kReadPermission);
        // The false leaves ownership of the file with ten, which is declared first and so outlives
        // the adapter.
        IFileAdapter adapter(&ten.file, kMemTempAlloc, false);
        {
            FileSystemEntry entry("", adapter);
            FileAccessor accessor;
            CHECK(accessor.Open(entry, kReadPermission));
            CHECK(accessor.Seek(2, kBeginning));
            char bytes[3] = {};
            uint64_t count = 0;
            CHECK(accessor.Read(3, bytes, &count));
            CHECK_EQUAL(std::string("234"), std::string(bytes, 3));
            CHECK_EQUAL(5u, accessor.Position());
            CHECK_EQUAL(10u, accessor.Size());
            CHECK(accessor.Close());
            FileAccessor again;
            CHECK(again.Open(entry, kReadPermission));
        }
        CHECK(ten.file.IsOpen());
        // Reading through the accessor moved the file's own position to 2 + 3 = 5, and neither
        // closing nor opening again reset it.
        CHECK_EQUAL(5u, ten.file.Position());
    }
}
