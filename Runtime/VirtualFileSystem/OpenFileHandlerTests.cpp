// The I/O the handlers share through OpenFileHandler: an entry's reads,
// writes and seeks go to its open file and fail without one; the archive and
// memory handlers sample reads and writes under their markers.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/HandlerChain.h"
#include "Runtime/VirtualFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/TestMemoryHandler.h"
#include <string>

namespace
{
    // RecordBegin and RecordEnd are free functions that are told of no recorder, so the samples
    // land in this one text; two recorders alive together would share it.
    std::string gSamples;

    // A sample reads as its marker's name and then "end;". Since the two halves are written
    // separately, the expected texts also show that each sample was closed before the next one
    // began.
    void RecordBegin(ProfilerInformation* information, const Object*) { gSamples += std::string(information->name) + ";"; }
    void RecordEnd() { gSamples += "end;"; }

    // Records the markers sampled while it is alive.
    struct SampleRecorder
    {
        // The members are built before this body runs, so the hooks are in place by now and the
        // text starts empty whatever an earlier recorder left.
        SampleRecorder() { gSamples.clear(); }

        // What was sampled since the last call.
        std::string Take()
        {
            std::string taken = gSamples;
            gSamples.clear();
            return taken;
        }

        // Declared before recording, which holds its address: members are destroyed in reverse
        // order, so the table outlives the hook that points to it.
        const ProfilerHooks hooks = {RecordBegin, RecordEnd, nullptr, nullptr, nullptr, nullptr, nullptr};
        ScopedHook<const ProfilerHooks*> recording{gProfilerHooks, &hooks};
    };
}

SUITE(OpenFileHandlerTests)
{
    TEST(MemoryFileSystem_SamplesReadsAndWrites_AndServesTheOpenFile)
    {
        MemoryFileSystem memory("mem:");
        FileSystemEntry entry("mem:/file", memory);
        FileEntryData& data = entry.Data();
        CHECK(memory.Open(data, kReadWritePermission, kNormalBehavior));

        // Starts after Open, so the expected texts cover the calls below and nothing of the
        // opening.
        SampleRecorder recorder;
        uint64_t count = 0;
        CHECK(memory.Write(data, 5, "abcde", &count));
        // The write without a position went to 0 and moved the entry to 5. The next write names
        // position 5 itself and makes the file "abcdef".
        CHECK_EQUAL(5u, memory.Position(data));
        CHECK(memory.Write(data, 5, 1, "f", &count));
        CHECK_EQUAL("Loading.MemoryFileSystemWrite;end;Loading.MemoryFileSystemWrite;end;", recorder.Take());
        // Seek and SetLength have no marker. Going back to 1 is what makes the next three bytes
        // "bcd"; length 6 is the one the file already has, so 'f' survives.
        CHECK(memory.Seek(data, 1, kBeginning));
        CHECK(memory.SetLength(data, 6));
        CHECK_EQUAL("", recorder.Take());
        char bytes[4] = {};
        CHECK(memory.Read(data, 3, bytes, &count));
        CHECK_EQUAL("bcd", std::string(bytes, 3));
        CHECK(memory.Read(data, 5, 1, bytes, &count));
        CHECK_EQUAL('f', bytes[0]);
        CHECK_EQUAL("Loading.MemoryFileSystemRead;end;Loading.MemoryFileSystemRead;end;", recorder.Take());
        CHECK(memory.Close(data));

        // Closed, the entry has no file: everything fails, still sampled.
        CHECK(!memory.Read(data, 1, bytes, &count));
        CHECK(!memory.Write(data, 1, "x", &count));
        CHECK(!memory.Seek(data, 0, kBeginning));
        CHECK_EQUAL(0u, memory.Position(data));
        CHECK(!memory.SetLength(data, 0));
        // Close leads the text because the last Take came before it. The refused Seek, Position
        // and SetLength leave no trace, while the refused read and write are sampled like
        // successful ones.
        CHECK_EQUAL("Loading.MemoryFileSystemClose;end;Loading.MemoryFileSystemRead;end;Loading.MemoryFileSystemWrite;end;",
                    recorder.Take());
    }

    TEST(IFileAdapter_TakesNoSample)
    {
        MemoryFile file(kMemTempAlloc, nullptr, kReadWritePermission);
        IFileAdapter adapter(&file, kMemTempAlloc, false);
        FileSystemEntry entry("", adapter);
        FileAccessor accessor;
        CHECK(accessor.Open(entry, kReadWritePermission));
        SampleRecorder recorder;
        uint64_t count = 0;
        CHECK(accessor.Write(2, "xy", &count));
        // The write left the position behind its two bytes; without going back, the read would
        // find nothing to give.
        CHECK(accessor.Seek(0, kBeginning));
        char bytes[2] = {};
        CHECK(accessor.Read(2, bytes, &count));
        CHECK_EQUAL("xy", std::string(bytes, 2));
        // A write and a read both went through, so an empty text means they took no sample, not
        // that nothing happened.
        CHECK_EQUAL("", recorder.Take());
        CHECK(accessor.Close());
    }

    // An entry opened through the chain is bound to its opener; the chain
    // itself never treats the opener's data as a file of its own.
    TEST(HandlerChain_ServesNoIO_EvenForAnEntryOpenedThroughIt)
    {
        TestMemoryHandler memory("");
        // Needed before the open: with kReadPermission the handler refuses a missing file instead
        // of creating it.
        memory.SetContents("file", "bytes");
        HandlerChain chain;
        chain.First(&memory);
        FileSystemEntry entry("file", chain);
        FileAccessor reader;
        CHECK(reader.Open(entry, kReadPermission));
        FileEntryData& opened = reader.Entry();
        // TestMemoryHandler::Open binds the entry to itself, even when the call came through the
        // chain. Its handlerData is that handler's own OpenFile and not an IFile, so the chain
        // must not use it as one.
        CHECK(opened.ioHandler == &memory);
        CHECK(opened.handlerData != nullptr);

        char bytes[5] = {};
        uint64_t count = 0;
        CHECK(!chain.Read(opened, 5, bytes, &count));
        CHECK(!chain.Read(opened, 0, 5, bytes, &count));
        CHECK(!chain.Write(opened, 1, "x", &count));
        CHECK(!chain.Write(opened, 0, 1, "x", &count));
        CHECK(!chain.Seek(opened, 1, kBeginning));
        CHECK_EQUAL(0u, chain.Position(opened));
        CHECK(!chain.SetLength(opened, 1));
        // The chain's Close succeeds but leaves handlerData alone; the file still belongs to the
        // handler that opened it, and the accessor closes it below.
        CHECK(chain.Close(opened));
        CHECK(opened.handlerData != nullptr);
        // All five bytes arrive, so none of the calls on the chain moved the position, wrote or
        // shortened the file.
        CHECK(reader.Read(5, bytes, &count));
        CHECK_EQUAL("bytes", std::string(bytes, 5));
        CHECK(reader.Close());
    }
}
