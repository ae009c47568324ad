/*
 * Runs the render thread's side of a command stream: it reads command ids and their records out of
 * a ThreadedStreamBuffer and turns them into calls on the real GfxDevice. Run repeats RunCommand,
 * which reads one id, lets RunDrawCommands take draw commands back to back and gives the first
 * other command to RunTableCommand and its families. A display list puts a read-only replay stream
 * in place of the current one until its closing command pops it. The client's threads meet the
 * worker through semaphores, atomic counters and the quit and halt flags. A record must be read in
 * exactly the order it was written, because the next id is found only by where the last read
 * ended; an unknown id or unreadable record therefore halts the worker for good.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/GfxDeviceWorkerAutoreleasePoolProxy.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceStreamReads.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorkerMarkers.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedTimerQuery.h"
#include <algorithm>
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <atomic>
#include <cstring>
#include <type_traits>

const char* const GfxDeviceWorker::kThreadName = "NorvoGfxDeviceWorker";

using namespace gfxstream;

namespace gfxworkermarkers
{
    // Opened and closed by hand in BeginProcessingSample and EndProcessingSample, because a sleep
    // of the stream has to interrupt it; a scoped sample could not be ended from the wait
    // callback.
    ProfilerInformation gProcessCommands("Gfx.ProcessCommands", kGroupRender);
    ProfilerInformation gPresentFrame("Gfx.PresentFrame", kGroupRender);
    ProfilerInformation gSetRenderTarget("Gfx.SetRenderTarget", kGroupRender);
    ProfilerInformation gDrawDynamic("Gfx.DrawDynamic", kGroupRender);
    ProfilerInformation gDrawDynamicBatch("Gfx.DrawDynamicBatch", kGroupRender);
    ProfilerInformation gUploadGPUProgram("Gfx.UploadGPUProgram", kGroupOverhead);
    ProfilerInformation gUploadTexture("Gfx.UploadTexture", kGroupOverhead);
    ProfilerInformation gBeginQueries("GPUProfiler.BeginQueries", kGroupOverhead);
    ProfilerInformation gEndQueries("GPUProfiler.EndQueries", kGroupOverhead);
}

namespace
{
    // One plain command: its record (if any) read, its call run; false when
    // the record cannot be read.
    template<GfxCommand id>
    [[gnu::always_inline]] inline bool RunPlainCommand(GfxDevice& device, ThreadedStreamBuffer& stream)
    {
        using Command = GfxStreamedCommand<id>;
        typename Command::Record record{};
        // An empty struct still has a size of one byte, so reading it would take a byte of the
        // next command out of the stream.
        if constexpr (!std::is_empty_v<typename Command::Record>)
        {
            if (!ReadInto(stream, record))
                return false;
        }
        Command::Run(device, record);
        return true;
    }

    // Whether the render thread has a "Gfx.ProcessCommands" sample open: the
    // stream's wait callback ends it before a sleep and opens the next.
    thread_local bool tProcessingSampleOpen = false;

    // Does nothing when no sample is open, so the wait callback, the profile control command and
    // the thread's end can call it without knowing the state.
    void EndProcessingSample()
    {
        if (tProcessingSampleOpen)
            profiler_end();
        tProcessingSampleOpen = false;
    }

    void BeginProcessingSample()
    {
        // Two begins in a row leave one sample open, not two nested ones; a single end then always
        // balances the profiler's stack.
        EndProcessingSample();
        profiler_begin_object(&gfxworkermarkers::gProcessCommands, nullptr);
        tProcessingSampleOpen = true;
    }
}

// Set on the live stream by the profiler's begin-frame command and taken off by its end-frame
// command, so waits outside a profiled frame neither open nor close a sample.
void GfxDeviceWorkerWaitCallback(bool waiting)
{
    if (waiting)
        EndProcessingSample();
    else
        BeginProcessingSample();
}

// Allocates one replay stream and one list slot for each nesting level up front, so that a push
// has only to fill them. A depth of zero or less becomes 1, which leaves room for at least one
// list. The live stream stays the caller's: the destructor deletes the replay streams but not this
// one.
GfxDeviceWorker::GfxDeviceWorker(int maxCallDepth, ThreadedStreamBuffer* stream)
    : m_Scratch(kMemDynamicArray), m_CurrentStream(stream), m_LiveStream(stream), m_ReplayStreams(kMemGfxThread),
      m_ListStack(kMemGfxThread), m_MaxCallDepth(maxCallDepth > 0 ? maxCallDepth : 1)
{
    for (int level = 0; level < m_MaxCallDepth; ++level)
    {
        m_ReplayStreams.push_back(NORVO_NEW_ALIGNED(ThreadedStreamBuffer, kMemGfxThread, 64)());
        m_ListStack.push_back(nullptr);
    }
    for (Semaphore*& event : m_Events)
        event = NORVO_NEW(Semaphore, kMemGfxThread)();
    // Signalled before a thread exists, so the first wait for this event returns at once.
    SignalEvent(kEventStarted);
    m_LastFrameStats.ResetFrame();
}

// Order matters here: the thread is joined first because it uses the device, the events and the
// replay streams. The join returns only after the loop in Run has ended, so a quit command must
// have been sent, or the worker have halted, before a threaded worker is destroyed.
GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit();
        NORVO_DELETE(m_Thread, kMemGfxThread);
        m_Thread = nullptr;
    }
    if (m_RealDevice != nullptr)
    {
        // The device is destroyed on the calling thread, so that thread has to count as its owner
        // first.
        SetRealGfxDeviceThreadOwnership();
        // A device is destroyed by the same factory that made it if the factory offers a way;
        // otherwise the general function does it.
        if (m_Factory.destroy != nullptr)
            m_Factory.destroy(m_RealDevice);
        else
            DestroyRealGfxDevice();
        m_RealDevice = nullptr;
    }
    for (Semaphore*& event : m_Events)
    {
        NORVO_DELETE(event, kMemGfxThread);
        event = nullptr;
    }
    for (int level = 0; level < m_MaxCallDepth; ++level)
    {
        // After a halt in the middle of a replay, lists are still on the stack and no closing
        // command will drop their references. PopDisplayList clears its slot, so a list that did
        // finish is not released twice.
        if (m_ListStack[level] != nullptr)
            m_ListStack[level]->Release();
        NORVO_DELETE(m_ReplayStreams[level], kMemGfxThread);
    }
}

// Takes over one reference to the list, which PopDisplayList drops. The caller must have checked
// that m_CallDepth is below m_MaxCallDepth, as it indexes both arrays. The first list goes to
// level 0 and leaves the depth at 1, so the running list is found at m_CallDepth - 1.
void GfxDeviceWorker::PushDisplayList(ThreadedDisplayList* list)
{
    m_ListStack[m_CallDepth] = list;
    m_ReplayStreams[m_CallDepth]->CreateReadOnly(list->GetBytes(), unsigned(list->GetSize()));
    m_CurrentStream = m_ReplayStreams[m_CallDepth];
    ++m_CallDepth;
}

GfxDeviceWorker::CommandResult GfxDeviceWorker::PopDisplayList()
{
    // A closing command with no list open means the stream is out of step; the caller halts on
    // this result.
    if (m_CallDepth == 0)
        return kCommandUnreadable;
    --m_CallDepth;
    ThreadedDisplayList* list = m_ListStack[m_CallDepth];
    m_ListStack[m_CallDepth] = nullptr;
    // The depth is already lowered: coming from 2 it is now 1 and level 0's stream goes on after
    // its call; coming from 1 it is 0 and the live stream goes on.
    m_CurrentStream = m_CallDepth > 0 ? m_ReplayStreams[m_CallDepth - 1] : m_LiveStream;
    // Released last, since this may be the final reference and the current stream must no longer
    // be the list's.
    list->Release();
    return kCommandRun;
}

// Runs a list to its end on the calling thread before it returns, where the stream's own call
// command only pushes the list and leaves its commands to later steps.
void GfxDeviceWorker::CallImmediate(ThreadedDisplayList* list)
{
    if (m_CallDepth >= m_MaxCallDepth)
    {
        ErrorString(Format("Display lists nest deeper than %d levels; the call is dropped", m_MaxCallDepth).c_str());
        return;
    }
    // The closing command drops one reference, so one is added for it and the caller keeps its
    // own.
    list->AddRef();
    const int depth = m_CallDepth;
    PushDisplayList(list);
    // The current stream is fetched anew each time because nested lists push and pop it. Entered
    // at depth 1, the list runs at 2, a list it calls at 3, and the loop ends when the outer
    // closing command brings the depth back to 1. A halt ends it early and leaves the list on the
    // stack for the destructor.
    while (m_CallDepth > depth && !m_Halted.load())
        RunCommand(*m_CurrentStream);
}

// Returns null when the factory has no create function or creates nothing; no thread is started
// then. The factory is kept for the destructor, which uses its destroy function.
GfxDevice* GfxDeviceWorker::Startup(GfxDeviceRenderer renderer, bool threaded, bool flag, const RealGfxDeviceFactory& factory)
{
    m_Factory = factory;
    GfxDevice* device = factory.create != nullptr ? factory.create(renderer, flag) : nullptr;
    if (device == nullptr)
        return nullptr;
    // Set before the thread starts, because its entry function uses m_RealDevice straight away.
    m_RealDevice = device;
    SetRealGfxDevice(device);
    if (threaded)
    {
        m_Thread = NORVO_NEW(Thread, kMemGfxThread)();
        m_Thread->SetName(kThreadName);
        // Given up here before the new thread runs, as that thread acquires the ownership as one
        // of its first steps.
        device->ReleaseThreadOwnership();
        m_Thread->Run(&GfxDeviceWorker::RunGfxDeviceWorker, this, 0, GetDeviceWorkerProcessor());
        m_Thread->SetPriority(GetDeviceWorkerPriority());
    }
    return device;
}

// Waits only when the worker has halted. A worker still running would keep its thread until a quit
// command, so for that one the call returns at once.
void GfxDeviceWorker::WaitForHaltedThreadToEnd()
{
    if (m_Halted.load() && m_Thread != nullptr)
        m_Thread->WaitForExit(false);
}

void* GfxDeviceWorker::RunGfxDeviceWorker(void* data)
{
    GfxDeviceWorker* worker = static_cast<GfxDeviceWorker*>(data);
    profiler_initialize_thread("", "Render Thread");
    SetRealGfxDeviceThreadOwnership();
    worker->m_RealDevice->AcquireThreadOwnership();
    // The cast is unchecked: a device that runs threaded has to be a GfxThreadableDevice. The call
    // comes after the ownership is acquired, so the device may already be used in it.
    static_cast<GfxThreadableDevice*>(worker->m_RealDevice)->OnDeviceCreated(true);
    worker->Run();
    // The last profile control command may have left a sample open; it has to be closed while the
    // profiler still has its data for this thread.
    EndProcessingSample();
    // The thread that destroys the device takes the context over; a halted
    // worker touches the device no more.
    if (!worker->m_Halted.load())
        worker->m_RealDevice->ReleaseThreadOwnership();
    profiler_cleanup_thread();
    return nullptr;
}

void GfxDeviceWorker::Run()
{
    // The current stream is looked up again for each step, since the step before may have entered
    // or left a display list. Quit and halt are seen only between steps, so a command in progress
    // is finished first.
    while (!m_Quit.load() && !m_Halted.load())
        GfxDeviceWorkerAutoreleasePoolProxy(this, &GfxDeviceWorker::RunCommand, *m_CurrentStream);
}

void GfxDeviceWorker::SignalEvent(EventType event)
{
    m_Events[event]->Signal();
}

// On a halted worker no more work will be signalled, so the call returns at once. A return thus
// does not prove that the awaited work was done, only that waiting any longer is of no use.
void GfxDeviceWorker::WaitForEvent(EventType event)
{
    if (m_Halted.load())
        return;
    m_Events[event]->WaitForSignal();
}

// Returns once the worker has passed the given fence, or has halted. It loops because a signal may
// come from an earlier fence. With fence 2 and a count of 0xFFFFFFFF the difference is 3, so it
// waits; with a count of 3 it is -1, so it returns. This holds while fence and count are less than
// 2^31 apart.
void GfxDeviceWorker::WaitOnCPUFence(uint32_t fence)
{
    // Modulo 2^32: right also after the counters wrapped.
    while (int32_t(fence - m_CPUFenceCount.load()) > 0 && !m_Halted.load())
        WaitForEvent(kEventCPUFence);
}

// The lock is the one the kGfxCmd_SynchronizeStats command holds while it writes, so a caller gets
// the numbers of one whole frame, not a mix of two. Before the first such command they are the
// reset values.
void GfxDeviceWorker::GetLastFrameStats(GfxDeviceStats& out)
{
    Mutex::AutoLock lock(m_StatsMutex);
    out.CopyAllDrawStats(m_LastFrameStats);
}

// Looks at the oldest measurement only. False means that none is waiting or that the oldest has no
// time yet; in the second case it stays at the front, so results are handed out in the order they
// were measured.
bool GfxDeviceWorker::PollNextTimerQuery(bool wait)
{
    if (m_PendingQueries.empty())
        return false;
    ClientDeviceTimerQuery* record = m_PendingQueries.front();
    const uint64_t elapsed = record->realQuery->GetElapsed(wait ? 3 : 0);
    if (elapsed == GfxTimerQuery::kInvalidTime)
        return false;
    m_PendingQueries.pop_front();
    // The time is stored before pending is cleared, so a thread that sees pending at 0 finds the
    // new time and not the old one.
    record->elapsed.store(elapsed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    record->pending.store(0);
    return true;
}

// Stops at the first measurement without a time, even if later ones have theirs: of three with the
// first and third ready, only the first is taken now.
void GfxDeviceWorker::PollTimerQueries()
{
    while (PollNextTimerQuery(false))
    {
    }
}

// Last stop for an id that no switch knew. The length of its record is unknown too, so the start
// of the next command cannot be found and the worker has to halt.
void GfxDeviceWorker::RunCommandExt(int lastCommand, int command, ThreadedStreamBuffer&)
{
    ErrorString(Format("Gfx command not handled: %d (Last command: %d)", command, lastCommand).c_str());
    Halt(command);
}

void GfxDeviceWorker::Halt(int command)
{
    // Recorded on each call, while the release and the wake-ups below belong to the first halt
    // alone. The value is 0 when the id itself could not be read.
    m_LastCommand = command;
    if (m_Halted.exchange(true))
        return;
    // The live stream is used even if the halt came inside a display list, because that is the
    // stream a writer can be waiting on; replay streams are read-only.
    m_LiveStream->ReadReleaseData();
    // A writer short of room wakes whatever room it asked for.
    m_LiveStream->SendReadSignal();
    // Wakes whoever waits now; later waits see the flag and return at once.
    for (Semaphore* event : m_Events)
        event->Signal();
}

// Gathers data that comes in slices into one contiguous buffer. The buffer starts uninitialised
// because the read fills it whole, and it holds one transfer at a time: a second call invalidates
// the pointer from the first.
void GfxDeviceWorker::ReadStreamed(ThreadedStreamBuffer& stream, size_t size)
{
    m_Scratch.resize_uninitialized(size);
    stream.ReadStreamingData(m_Scratch.data(), unsigned(size), 4, 4096);
}

// Finds a command's bulk data in one of three ways: at an address sent in the stream, gathered
// into m_Scratch when too large for one block, or in place as a block. Null means unreadable. The
// pointer may lead into the stream or the scratch buffer, so the device has to be done with it
// before the next release or ReadBufferDataComplete.
const void* GfxDeviceWorker::ReadBufferData(ThreadedStreamBuffer& stream, size_t size, bool byAddress)
{
    if (byAddress)
    {
        const void* address = nullptr;
        if (!ReadInto(stream, address))
            return nullptr;
        // The address has been copied out, so the stream's space can go back before the data
        // behind it is used. That memory belongs to the client and must last until the device has
        // taken it.
        stream.ReadReleaseData();
        return address;
    }
    // Only the live stream is read in slices. A display list already has its bytes in memory in
    // full, so even large data in it is read as one block below.
    if (size > stream.GetMaxNonStreamSize() && m_CallDepth == 0)
    {
        ReadStreamed(stream, size);
        return m_Scratch.data();
    }
    // Hands back what was read so far, which gives the writer room for the block. This needs the
    // command's own record to be a copy; a pointer into the stream would be left dangling here.
    stream.ReadReleaseData();
    // Callers take null for a failure, so empty data needs some pointer that is not null; with a
    // size of 0 nothing is read through it.
    if (size == 0)
        return stream.GetBuffer();
    if (size > ThreadedStreamBuffer::kMaxBlockSize)
        return nullptr;
    return stream.ReadBlock(unsigned(size));
}

// Called after the device has taken the data. It frees the memory instead of keeping it, so one
// very large upload does not leave its buffer behind.
void GfxDeviceWorker::ReadBufferDataComplete()
{
    m_Scratch.clear_and_free();
}

// The commands of every draw: kept in a small switch of their own, so that
// they skip the large table's frame and jumps, and inlined into the loop that
// runs them back to back, so that no command pays a call's frame of its own.
// kHeld: the loop has checked that the cursor holds kDrawCommandSpan bytes,
// so the id and the records (a draw's one range and one stream, a matrix's
// changes) need no check each.
template<bool kHeld>
[[gnu::always_inline]] inline GfxDeviceWorker::CommandResult
GfxDeviceWorker::RunDrawCommand(int command, ThreadedStreamBuffer::ReadCursor& stream, GfxDevice& device)
{
    // A case added here must leave the stream, the device, the quit and the halt alone, because
    // RunDrawCommands does not look at them again between commands. If its record is longer than
    // those counted in kDrawCommandSpan, that constant has to grow with it, or held reads would
    // run past the checked bytes.
    switch (command)
    {
        case kGfxCmd_SetBlendState:
        {
            // The stream carries the address of the state and not its contents, here and for the
            // depth, stencil and raster states, so the state object must outlive the command.
            const DeviceBlendState* state = nullptr;
            if (!ReadHeld<kHeld>(stream, state))
                return kCommandUnreadable;
            device.SetBlendState(state);
            return kCommandRun;
        }
        case kGfxCmd_SetDepthState:
        {
            const DeviceDepthState* state = nullptr;
            if (!ReadHeld<kHeld>(stream, state))
                return kCommandUnreadable;
            device.SetDepthState(state);
            return kCommandRun;
        }
        case kGfxCmd_SetStencilState:
        {
            gfxcmd::StencilState args;
            if (!ReadHeld<kHeld>(stream, args))
                return kCommandUnreadable;
            device.SetStencilState(args.state, args.stencilRef);
            return kCommandRun;
        }
        case kGfxCmd_SetRasterState:
        {
            const DeviceRasterState* state = nullptr;
            if (!ReadHeld<kHeld>(stream, state))
                return kCommandUnreadable;
            device.SetRasterState(state);
            return kCommandRun;
        }
        case kGfxCmd_SetWorldMatrix:
        {
            // Kept in a member because a later kGfxCmd_SetWorldMatrixChanges sends only the
            // elements that differ from this matrix.
            if (!ReadHeld<kHeld>(stream, m_WorldMatrix))
                return kCommandUnreadable;
            device.SetWorldMatrix(m_WorldMatrix);
            return kCommandRun;
        }
        case kGfxCmd_SetWorldMatrixChanges:
        {
            uint32_t changed = 0;
            // One bit stands for each of the 16 matrix elements, so a higher bit would index past
            // the end of the matrix.
            if (!ReadHeld<kHeld>(stream, changed) || changed > 0xFFFFu)
                return kCommandUnreadable;
            if constexpr (kHeld)
            {
                // The held span has room for all 16: the values end where
                // the last one read ends, with no count taken first.
                const float* values = stream.HeldAt<float>();
                // Takes the lowest set bit, stores one value at its element and clears the bit.
                // For 0x1008 the first value goes to element 3, the second to element 12, and the
                // loop ends. The test for zero also guards __builtin_ctz, which has no defined
                // result for 0.
                for (; changed != 0; changed &= changed - 1)
                    m_WorldMatrix.m_Data[__builtin_ctz(changed)] = *values++;
                // Only as many floats were written as there were bits set, so the cursor moves
                // just past the last one used and not past all 16.
                stream.SkipHeldTo(values);
            }
            else
            {
                // Nothing is checked yet on this path, so the set bits are counted first to know
                // how many floats must be readable.
                const float* values = ReadArray<float>(stream, GfxChangedElementCount(changed));
                if (values == nullptr)
                    return kCommandUnreadable;
                for (; changed != 0; changed &= changed - 1)
                    m_WorldMatrix.m_Data[__builtin_ctz(changed)] = *values++;
            }
            device.SetWorldMatrix(m_WorldMatrix);
            return kCommandRun;
        }
        case kGfxCmd_SetViewMatrix:
        case kGfxCmd_SetProjectionMatrix:
        {
            const Matrix4x4f* matrix = ReadHeldInPlace<kHeld, Matrix4x4f>(stream);
            if (matrix == nullptr)
                return kCommandUnreadable;
            if (command == kGfxCmd_SetViewMatrix)
                device.SetViewMatrix(*matrix);
            else
                device.SetProjectionMatrix(*matrix);
            return kCommandRun;
        }
        case kGfxCmd_DrawBuffers:
        case kGfxCmd_DrawBuffersSameChannels:
        {
            // The record stays in the stream and is used through this pointer until DrawBuffers
            // has returned, so its bytes must not be released before that.
            const gfxcmd::DrawBuffers* a = ReadHeldInPlace<kHeld, gfxcmd::DrawBuffers>(stream);
            if (a == nullptr)
                return kCommandUnreadable;
            // The short form sends no channels and draws with those of the last full
            // kGfxCmd_DrawBuffers, so a full one has to come before it.
            if (command == kGfxCmd_DrawBuffers && !ReadHeld<kHeld>(stream, m_DrawChannels))
                return kCommandUnreadable;
            const int32_t streamCount = a->streamCount, rangeCount = a->rangeCount;
            // The held span has room for one range and one stream; after a
            // longer array nothing more is held.
            const DrawBuffersRange* ranges = nullptr;
            const VertexStreamSource* streams = nullptr;
            // Both branches read the ranges first and then the streams, as they lie in the stream.
            // The short branch is for the common sizes of one and one; other counts, if not
            // negative, are checked as they are read.
            if (kHeld && rangeCount == 1 && streamCount == 1)
            {
                ranges = ReadHeldInPlace<true, DrawBuffersRange>(stream);
                streams = ReadHeldInPlace<true, VertexStreamSource>(stream);
            }
            else if (streamCount < 0 || rangeCount < 0 ||
                     (ranges = ReadArray<DrawBuffersRange>(stream, rangeCount)) == nullptr ||
                     (streams = ReadArray<VertexStreamSource>(stream, streamCount)) == nullptr)
                return kCommandUnreadable;
            device.DrawBuffers(a->indexBuffer, streams, streamCount, ranges, rangeCount, a->declaration,
                               m_DrawChannels);
            return kCommandRun;
        }
        default:
            // Nothing but the id has been read at this point, so the table can take the same
            // command with the stream at the start of its record.
            return kCommandUnhandled;
    }
}

namespace
{
    // The most a draw command takes read held: its id, then the longest of
    // the draw (its channels, one range, one stream), a matrix's changes, a
    // whole matrix and a state.
    constexpr unsigned kDrawCommandSpan = HeldSpan<int32_t>() +
                                          std::max({HeldSpan<gfxcmd::DrawBuffers>() + HeldSpan<ChannelAssigns>() +
                                                        HeldSpan<DrawBuffersRange>() + HeldSpan<VertexStreamSource>(),
                                                    HeldSpan<uint32_t>() + HeldSpan<float>(16), HeldSpan<Matrix4x4f>(),
                                                    HeldSpan<gfxcmd::StencilState>(), HeldSpan<const void*>()});
    // Stops the build when a record changes size, so that the span a held read relies on cannot
    // change unnoticed.
    static_assert(kDrawCommandSpan == 112, "a draw command read held spans 112 bytes");
}

// One call can run many commands: it goes on through draw commands until another kind comes, runs
// that one through the table and returns. Two draws followed by a frame's present are one call.
void GfxDeviceWorker::RunCommand(ThreadedStreamBuffer& stream)
{
    // The id first: the counts are read only once a command has come.
    int32_t command = 0;
    if (!ReadInto(stream, command))
    {
        Halt(0);
        return;
    }
    RunCommandFrom(command, stream);
}

// Comes in with an id already read and leaves in the same parameter the id that ended the loop, so
// the result speaks of that command. The result is never kCommandRun, since the loop goes on for
// as long as it gets that.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunDrawCommands(int32_t& command, ThreadedStreamBuffer& stream)
{
    // Draw commands run back to back in this one step: they never change
    // the stream, the device, the quit or the halt, so the loop need not
    // look again, and the read position stays in registers meanwhile (a
    // function of its own, so that the registers go to this loop). The
    // cursor hands the space back every kReleaseBytes; where it holds a
    // whole draw command, one check covers the command's every read.
    GfxDevice& device = *m_RealDevice;
    ThreadedStreamBuffer::ReadCursor cursor(stream, kReleaseBytes);
    // A draw's records are read in place until the device has drawn: the
    // cursor's releases go up to the start of the command being read only.
    // A held command releases nothing while it runs.
    cursor.HoldFromHere();
    int32_t next = command;
    // The first command runs with a check for each read, because nothing is known yet about how
    // many bytes the cursor holds.
    CommandResult result = RunDrawCommand<false>(next, cursor, device);
    while (result == kCommandRun)
    {
        // Stored, not kept in a register: the id is not needed across the
        // next command's call.
        m_LastCommand = next;
        if (cursor.Holds(kDrawCommandSpan))
        {
            // The result is not looked at: the check above covers the id as well as the longest
            // record.
            ReadHeld<true>(cursor, next);
            result = RunDrawCommand<true>(next, cursor, device);
        }
        else
        {
            // The command before is done, so the hold moves up to the next one and the finished
            // records may be handed back.
            cursor.HoldFromHere();
            if (!ReadInto(cursor, next))
            {
                result = kCommandIdUnreadable;
                break;
            }
            result = RunDrawCommand<false>(next, cursor, device);
        }
    }
    // Gives the read position back to the stream. Without it a table command would read its record
    // from where the cursor started, not from where it stopped.
    cursor.Commit();
    command = next;
    return result;
}

void GfxDeviceWorker::RunCommandFrom(int32_t command, ThreadedStreamBuffer& stream)
{
    // From here on, command may name a later command than the one passed in.
    CommandResult result = RunDrawCommands(command, stream);
    if (result == kCommandIdUnreadable)
    {
        Halt(0);
        return;
    }
    // The draw commands' switch read nothing for this id, so the table starts at the right place.
    if (result == kCommandUnhandled)
        result = RunTableCommand(command, stream);
    switch (result)
    {
        case kCommandRun:
            break;
        // The nested RunCommand has already kept the release count and the last command for the
        // step; adding to them here would put an older id over a newer one.
        case kCommandRunWithTheNext: return;
        case kCommandUnhandled:
            RunCommandExt(m_LastCommand, command, stream);
            return;
        case kCommandUnreadable:
            // m_LastCommand is set only after a command has run, so the message names both the
            // failing command and the one before it.
            ErrorString(Format("Gfx command %d has arguments that cannot be read (Last command: %d)", command, m_LastCommand).c_str());
            Halt(command);
            return;
        case kCommandIdUnreadable: return;
    }
    // Counts only commands run through the table; the draw commands' cursor hands its space back
    // by bytes.
    ReleaseInBatches(stream, m_CommandsSinceRelease);
    m_LastCommand = command;
}

// Call it only when a command has finished, because released bytes may be overwritten by the
// writer. The counter belongs to the caller and starts again at 0 with each release.
void GfxDeviceWorker::ReleaseInBatches(ThreadedStreamBuffer& stream, int& sinceRelease)
{
    // Space goes back in batches. The few commands held back stay far below
    // the ring's size, and the client publishes at least every slice, so a
    // writer short of room never waits on bytes the worker holds.
    if (++sinceRelease >= kReleaseBatch)
    {
        stream.ReadReleaseData();
        sinceRelease = 0;
    }
}

// Makes one case for each name in GFX_STREAMED_COMMANDS, whose further columns go unused into the
// variadic part. It relies on locals named device and stream where it is expanded.
#define NORVO_GFX_RUN_PLAIN(name, ...) \
    case kGfxCmd_##name: \
        return RunPlainCommand<kGfxCmd_##name>(device, stream) ? kCommandRun : kCommandUnreadable;

GfxDeviceWorker::CommandResult GfxDeviceWorker::RunTableCommand(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    // Taken before the switch so that it runs inside a profiler sample of its own; the cases made
    // by the macro open none.
    if (command == kGfxCmd_EndTimerQueries)
    {
        PROFILER_AUTO(gfxworkermarkers::gEndQueries);
        return RunPlainCommand<kGfxCmd_EndTimerQueries>(device, stream) ? kCommandRun : kCommandUnreadable;
    }
    switch (command)
    {
        GFX_STREAMED_COMMANDS(NORVO_GFX_RUN_PLAIN)
        case kGfxCmd_SetShaderPropertiesCopied:
        case kGfxCmd_SetShaderPropertiesShared:
            return RunPropertySheet(command, stream);
        case kGfxCmd_BeginDynamicBatching:
        case kGfxCmd_DynamicBatchMesh:
        case kGfxCmd_EndDynamicBatching:
            return RunDynamicBatching(command, stream);
        case kGfxCmd_UpdateSkinPoseBuffer:
        case kGfxCmd_SkinOnGPU:
            return RunSkinning(command, stream);
        case kGfxCmd_UploadTextureCube:
        case kGfxCmd_UploadTexture3D:
        case kGfxCmd_UploadSparseTextureTile:
            return RunTextureUpload(command, stream);
        case kGfxCmd_SetTextureName:
        case kGfxCmd_SetRenderSurfaceName:
        case kGfxCmd_SetBufferName:
        case kGfxCmd_SetGpuProgramName:
            return RunName(command, stream);
        case kGfxCmd_SetComputeBufferData:
        case kGfxCmd_DestroyComputeProgram:
        case kGfxCmd_DestroyComputeConstantBuffers:
        case kGfxCmd_SetComputeUniform:
        case kGfxCmd_UpdateComputeConstantBuffers:
        case kGfxCmd_UpdateComputeResources:
            return RunCompute(command, stream);
        default: break;
    }
    // Asks each family in turn until one knows the id. A family must return kCommandUnhandled
    // before it reads anything, or the next one would start in the middle of the record.
    for (CommandResult (GfxDeviceWorker::*family)(int, ThreadedStreamBuffer&) :
         {&GfxDeviceWorker::RunStateCommand, &GfxDeviceWorker::RunBufferCommand, &GfxDeviceWorker::RunTexture2DCommand,
          &GfxDeviceWorker::RunFrameCommand, &GfxDeviceWorker::RunProfilingCommand,
          &GfxDeviceWorker::RunControlCommand})
    {
        const CommandResult result = (this->*family)(command, stream);
        if (result != kCommandUnhandled)
            return result;
    }
    return kCommandUnhandled;
}

// States, shaders and render targets.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunStateCommand(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (command)
    {
        case kGfxCmd_SetTextures:
        {
            gfxcmd::TextureList args;
            if (!ReadInto(stream, args))
                return kCommandUnreadable;
            const GfxTextureParam* textures = ReadArray<GfxTextureParam>(stream, args.count);
            if (textures == nullptr)
                return kCommandUnreadable;
            device.SetTextures(args.shaderType, args.count, textures);
            return kCommandRun;
        }
        case kGfxCmd_CreateGpuProgram:
        {
            PROFILER_AUTO(gfxworkermarkers::gUploadGPUProgram);
            gfxcmd::CreateGpuProgram a;
            if (!ReadInto(stream, a))
                return kCommandUnreadable;
            GpuProgram* program = device.CreateGpuProgram(a.type, *a.source, *a.output);
            *a.result = program;
            // The result is stored before the signal, so a client woken by it finds the program in
            // place. The source, output and result are addresses, not copies, and have to last
            // until then.
            std::atomic_thread_fence(std::memory_order_seq_cst);
            Signal();
            return kCommandRun;
        }
        case kGfxCmd_SetShadersMainThread:
            return RunSetShaders(stream);
        case kGfxCmd_SetRenderTargets:
        {
            PROFILER_AUTO(gfxworkermarkers::gSetRenderTarget);
            // Worked on as a copy, so a missing surface stays missing in a display list's bytes
            // and is looked up anew at each replay.
            GfxRenderTargetSetup setup;
            if (!ReadInto(stream, setup))
                return kCommandUnreadable;
            // A missing surface stands for the back buffer.
            const int count = setup.colorCount < GfxRenderTargetSetup::kMaxColorSurfaces
                                  ? setup.colorCount
                                  : int(GfxRenderTargetSetup::kMaxColorSurfaces);
            // Stays within the array whatever count the record gives; a negative count replaces
            // nothing.
            for (int i = 0; i < count; ++i)
            {
                if (!setup.color[i].IsValid())
                    setup.color[i] = device.GetBackBufferColorSurface();
            }
            if (!setup.depth.IsValid())
                setup.depth = device.GetBackBufferDepthSurface();
            device.SetRenderTargets(setup);
            return kCommandRun;
        }
        case kGfxCmd_ImmediateBegin:
        {
            gfxcmd::ImmediateBegin a;
            if (!ReadInto(stream, a))
                return kCommandUnreadable;
            // The channels are in the stream only when this bit is set. Reading them without it
            // would take the bytes of the next command.
            if ((a.hasChannels & 1) != 0)
            {
                ChannelAssigns channels;
                if (!ReadInto(stream, channels))
                    return kCommandUnreadable;
                device.ImmediateBegin(a.type, &channels);
            }
            else
            {
                device.ImmediateBegin(a.type, nullptr);
            }
            return kCommandRun;
        }
        default: return kCommandUnhandled;
    }
}

// Buffers and the dynamic vertex buffer's chunks.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunBufferCommand(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (command)
    {
        case kGfxCmd_UpdateBuffer:
        {
            gfxcmd::UpdateBuffer a;
            if (!ReadInto(stream, a))
                return kCommandUnreadable;
            const void* data = nullptr;
            // No data is a valid request: the device then gets a null pointer together with the
            // size, and nothing further is read from the stream.
            if (a.hasData != 0)
            {
                data = ReadBufferData(stream, a.size, (a.uploadFlags & 1) != 0);
                if (data == nullptr)
                    return kCommandUnreadable;
            }
            device.UpdateBuffer(a.buffer, a.mode, a.label, a.size, data, a.uploadFlags);
            ReadBufferDataComplete();
            return kCommandRun;
        }
        case kGfxCmd_EndBufferWrite:
            return RunEndBufferWrite(stream);
        case kGfxCmd_SwapDynamicVBOBuffers:
        {
            uint32_t frame = 0;
            if (!ReadInto(stream, frame))
                return kCommandUnreadable;
            device.SwapDynamicVBOBuffers(frame);
            // Chunk IDs from before the swap are forgotten, so a draw that still names one finds
            // nothing and is skipped.
            m_DynamicChunks.clear();
            return kCommandRun;
        }
        case kGfxCmd_DynamicVBOReleaseChunk:
            return RunDynamicChunkRelease(stream);
        case kGfxCmd_DynamicVBODrawChunk:
        {
            PROFILER_AUTO(gfxworkermarkers::gDrawDynamic);
            gfxcmd::DynamicChunkDraw a;
            if (!ReadInto(stream, a))
                return kCommandUnreadable;
            auto chunk = m_DynamicChunks.find(a.handle.chunkID);
            // Only chunks committed this frame: any other would draw stale memory.
            if (chunk != m_DynamicChunks.end())
                device.GetDynamicVBO().DrawChunk(chunk->second, a.channels, a.channelMask, a.declaration,
                                                 (a.hasParams & 1) != 0 ? &a.params : nullptr);
            return kCommandRun;
        }
        default: return kCommandUnhandled;
    }
}

// Two-dimensional texture uploads.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunTexture2DCommand(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (command)
    {
        case kGfxCmd_UploadTexture2D:
        {
            PROFILER_AUTO(gfxworkermarkers::gUploadTexture);
            gfxcmd::UploadTexture2D a;
            // A negative size is refused before the cast to size_t, which would turn -1 into an
            // enormous length.
            if (!ReadInto(stream, a) || a.srcSize < 0)
                return kCommandUnreadable;
            const void* data = ReadBufferData(stream, size_t(a.srcSize), (a.uploadFlags & 1) != 0);
            if (data == nullptr)
                return kCommandUnreadable;
            device.UploadTexture2D(a.texture, a.dimension, static_cast<const uint8_t*>(data), a.srcSize, a.width, a.height, a.format,
                                   a.mipCount, a.uploadFlags, a.usageMode, a.colorSpace);
            ReadBufferDataComplete();
            return kCommandRun;
        }
        case kGfxCmd_UploadTextureSubData2D:
        {
            PROFILER_AUTO(gfxworkermarkers::gUploadTexture);
            gfxcmd::UploadTextureSubData2D a;
            if (!ReadInto(stream, a) || a.srcSize < 0)
                return kCommandUnreadable;
            // This data always travels in the stream; no flag can replace it with an address as in
            // the full upload.
            const void* data = ReadBufferData(stream, size_t(a.srcSize), false);
            if (data == nullptr)
                return kCommandUnreadable;
            device.UploadTextureSubData2D(a.texture, static_cast<const uint8_t*>(data), a.srcSize, a.mipLevel, a.x, a.y, a.width,
                                          a.height, a.format, a.colorSpace);
            ReadBufferDataComplete();
            return kCommandRun;
        }
        default: return kCommandUnhandled;
    }
}

// Frames, fences and statistics.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunFrameCommand(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (command)
    {
        case kGfxCmd_PresentFrame:
            return RunPresentFrame(stream);
        case kGfxCmd_FinishRendering:
            device.FinishRendering();
            Signal();
            return kCommandRun;
        case kGfxCmd_InsertCPUFence:
            stream.ReadReleaseData();
            // The count goes up before the signal. The other way round, a waiter could wake, still
            // see the old count and go back to sleep with no signal left to come.
            m_CPUFenceCount.fetch_add(1);
            SignalEvent(kEventCPUFence);
            return kCommandRun;
        case kGfxCmd_BeginFrameStats:
            device.GetFrameStats().BeginFrameStats();
            // Starts the sum of the time spent waiting for commands at zero, so that the end of
            // the frame subtracts this frame's waits alone.
            m_LiveStream->ResetReadWaitTime();
            return kCommandRun;
        case kGfxCmd_EndFrameStats:
            device.GetFrameStats().EndRenderFrameStats();
            // Takes out the time the thread slept for lack of commands, which leaves the time it
            // worked.
            device.GetFrameStats().SubtractRenderFrameTime(float(m_LiveStream->GetReadWaitTime()));
            return kCommandRun;
        case kGfxCmd_SynchronizeStats:
        {
            Mutex::AutoLock lock(m_StatsMutex);
            device.GetFrameStats().AccumulateUsedTextureUsage();
            m_LastFrameStats = device.GetFrameStats();
            return kCommandRun;
        }
        default: return kCommandUnhandled;
    }
}

// The profiler's render-thread records and the timer queries.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunProfilingCommand(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (command)
    {
        case kGfxCmd_ProfileControl:
        {
            gfxcmd::ProfileControl a;
            if (!ReadInto(stream, a))
                return kCommandUnreadable;
            stream.ReadReleaseData();
            // The profiler's render-thread commands travel in the control
            // field. Inside a profiled frame the render thread's samples
            // cover its command processing, never its sleeps.
            EndProcessingSample();
            // Hides the parameter of the same name: below this line command means the profiler's
            // command, not the stream's.
            const ProfilerRenderThreadCommand command = ProfilerRenderThreadCommand(int(a.control));
            if (command == kProfilerRenderBeginFrame)
            {
                profiler_begin_frame_separate_thread(ProfilerMode(a.param));
                // Set after the profiled frame has begun and removed before it ends, so the
                // callback cannot open or close a sample outside a frame.
                m_LiveStream->SetReadWaitCallback(&GfxDeviceWorkerWaitCallback);
            }
            else if (command == kProfilerRenderEndFrame)
            {
                m_LiveStream->SetReadWaitCallback(nullptr);
                profiler_end_frame_separate_thread(int(a.param));
            }
            else if (command == kProfilerRenderSetActive)
            {
                profiler_set_active_separate_thread(a.param != 0);
            }
            BeginProcessingSample();
            return kCommandRun;
        }
        case kGfxCmd_BeginTimerQueries:
        {
            PROFILER_AUTO(gfxworkermarkers::gBeginQueries);
            device.BeginTimerQueries();
            // Collects the times that earlier measurements have ready by now, without waiting for
            // any.
            PollTimerQueries();
            return kCommandRun;
        }
        case kGfxCmd_CreateTimerQuery:
        case kGfxCmd_DeleteTimerQuery:
        case kGfxCmd_MeasureTimerQuery:
            return RunTimerQueryRecord(command, stream);
        case kGfxCmd_GetTimerQueryElapsed:
        {
            gfxcmd::TimerQueryElapsed a;
            if (!ReadInto(stream, a) || a.record == nullptr)
                return kCommandUnreadable;
            // Older measurements complete first, in the order they started.
            while (a.record->pending.load() != 0 && !m_PendingQueries.empty())
                PollNextTimerQuery((a.flags & 1) != 0);
            // Signals only if the client said it waits; a signal nobody waits for would let a
            // later wait through too early.
            if ((a.flags & ThreadedTimerQuery::kWaitForRenderThread) != 0)
                Signal();
            return kCommandRun;
        }
        default: return kCommandUnhandled;
    }
}

// Display lists, the thread's ownership of the device, its quit and calls run on it.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunControlCommand(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (command)
    {
        case kGfxCmd_CallDisplayList:
            return RunCallDisplayList(stream);
        case kGfxCmd_EndDisplayList:
            return PopDisplayList();
        case kGfxCmd_QuitRenderThread:
            // Set before the signal, so the quit is already visible when the client wakes. The
            // loop in Run sees it once this step returns.
            m_Quit.store(true);
            Signal();
            return kCommandRun;
        case kGfxCmd_GiveOwnershipToRenderThread:
            // The device is taken over before the flag is set and the client woken, so both are
            // true by the time anyone acts on them.
            SetRealGfxDeviceThreadOwnership();
            device.AcquireThreadOwnership();
            m_OwnsDevice.store(true);
            Signal();
            return kCommandRun;
        case kGfxCmd_TakeOwnershipFromRenderThread:
            // Released before the signal, because the woken client may acquire the device at once.
            device.ReleaseThreadOwnership();
            m_OwnsDevice.store(false);
            Signal();
            // The caller holding the device replays display lists on its own
            // thread through the replay state and the counts this loop keeps,
            // so this thread looks at none of them until the caller's next
            // command (the device handed back) is published after all that.
            RunCommand(stream);
            return kCommandRunWithTheNext;
        case kGfxCmd_CallOnRenderThread:
        {
            gfxcmd::CallOnRenderThread a;
            if (!ReadInto(stream, a) || a.call == nullptr)
                return kCommandUnreadable;
            // Runs on this thread; the context has to stay alive at least until the signal that
            // follows.
            a.call(a.context);
            Signal();
            return kCommandRun;
        }
        default:
            return kCommandUnhandled;
    }
}

#undef NORVO_GFX_RUN_PLAIN

GfxDeviceWorker::CommandResult GfxDeviceWorker::RunSetShaders(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    gfxcmd::SetShaders a;
    if (!ReadInto(stream, a))
        return kCommandUnreadable;
    const uint8_t* buffers[kShaderTypeCount] = {};
    // A size and its bytes follow for each stage that has a program, in stage order. With programs
    // at stages 0 and 2 only, the stream holds two such pairs, and stage 1 keeps its null buffer.
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (a.programs[stage] == nullptr)
            continue;
        uint32_t size = 0;
        if (!ReadInto(stream, size))
            return kCommandUnreadable;
        buffers[stage] = ReadArray<uint8_t>(stream, int32_t(size));
        // A size above INT32_MAX turns negative in the cast for ReadArray, so it counts as
        // unreadable whatever pointer came back.
        if (buffers[stage] == nullptr || size > uint32_t(INT32_MAX))
            return kCommandUnreadable;
    }
    static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(
        a.programs, const_cast<const GpuProgramParameters**>(a.params), buffers);
    return kCommandRun;
}

GfxDeviceWorker::CommandResult GfxDeviceWorker::RunEndBufferWrite(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    gfxcmd::BufferWrite a;
    if (!ReadInto(stream, a))
        return kCommandUnreadable;
    // Read before the range is checked, so that a refused write still leaves the stream at the
    // next command.
    const void* data = ReadBufferData(stream, a.size, false);
    if (data == nullptr)
        return kCommandUnreadable;
    const uint64_t bufferSize = a.buffer != nullptr ? a.buffer->GetBufferSize() : 0;
    // The offset is compared first so that the subtraction cannot wrap, and no sum is formed that
    // could overflow. In a buffer of 256 bytes, offset 200 with size 100 is refused, because only
    // 56 bytes are left. A null buffer counts as having no bytes.
    if (a.offset > bufferSize || a.size > bufferSize - a.offset)
    {
        ErrorString("Illegal offset/size in BeginBufferWrite()");
    }
    else if (void* destination = device.BeginBufferWrite(a.buffer, a.offset, a.size))
    {
        std::memcpy(destination, data, a.size);
        device.EndBufferWrite(a.buffer, a.size);
    }
    ReadBufferDataComplete();
    return kCommandRun;
}

// Copies a chunk the client has filled into one from the real dynamic buffer, and records it under
// the client's chunk ID for the draws that follow until the next swap.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunDynamicChunkRelease(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    gfxcmd::DynamicChunk a;
    if (!ReadInto(stream, a))
        return kCommandUnreadable;
    // Multiplied in 64 bits: a stride of 65536 times 65536 vertices is 2^32, which would come out
    // as 0 in 32 bits and pass the limit below.
    const uint64_t vertexBytes = uint64_t(a.stride) * a.vertexCount;
    const uint64_t indexBytes = uint64_t(a.indexCount) * sizeof(uint16_t);
    if (vertexBytes > ThreadedStreamBuffer::kMaxBlockSize || indexBytes > ThreadedStreamBuffer::kMaxBlockSize)
        return kCommandUnreadable;
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle real = vbo.AllocateHandle();
    // A chunk the real buffer cannot give still has its bytes read.
    const bool ok = vbo.GetChunk(a.stride, a.vertexCount, a.indexCount, a.topology, &real) && real.vbPtr != nullptr &&
                    (a.indexCount == 0 || real.ibPtr != nullptr);
    stream.ReadStreamingData(ok ? real.vbPtr : nullptr, unsigned(vertexBytes), 4, 4096);
    if (a.indexCount != 0)
        stream.ReadStreamingData(ok ? real.ibPtr : nullptr, unsigned(indexBytes), 4, 4096);
    if (!ok)
    {
        // Forgets an older chunk with the same ID too, so a later draw is skipped and does not
        // show the wrong vertices.
        m_DynamicChunks.erase(a.handle.chunkID);
        return kCommandRun;
    }
    // The chunk is filled and released to the buffer before it is recorded, so the draw command
    // can find finished chunks only.
    vbo.ReleaseChunk(real, a.vertexCount, a.indexCount);
    m_DynamicChunks[a.handle.chunkID] = real;
    return kCommandRun;
}

GfxDeviceWorker::CommandResult GfxDeviceWorker::RunPresentFrame(ThreadedStreamBuffer& stream)
{
    PROFILER_AUTO(gfxworkermarkers::gPresentFrame);
    GfxDevice& device = *m_RealDevice;
    gfxcmd::PresentFrame a;
    if (!ReadInto(stream, a))
        return kCommandUnreadable;
    if ((a.hasChannels & 1) != 0)
    {
        ChannelAssigns channels;
        if (!ReadInto(stream, channels))
            return kCommandUnreadable;
        device.PresentFrame(&channels);
    }
    else
    {
        device.PresentFrame();
    }
    if ((a.signal & 1) != 0)
    {
        // Counted before the signal, so a woken waiter already sees its own present in the count.
        m_PresentSignals.fetch_add(1);
        SignalEvent(kEventPresent);
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Stored after the present call has returned, so a thread that reads this number knows that
    // the frame was handed over.
    m_LastPresentedFrame.store(a.frame);
    return kCommandRun;
}

GfxDeviceWorker::CommandResult GfxDeviceWorker::RunTimerQueryRecord(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    ClientDeviceTimerQuery* record = nullptr;
    if (!ReadInto(stream, record) || record == nullptr)
        return kCommandUnreadable;
    if (command == kGfxCmd_CreateTimerQuery)
    {
        // The real query is made here and not by the client, because the device belongs to this
        // thread; until this command has run the record has none.
        record->realQuery = device.CreateTimerQuery();
    }
    else if (command == kGfxCmd_DeleteTimerQuery)
    {
        // Out of the queue first: it must never be polled once freed.
        m_PendingQueries.erase(std::remove(m_PendingQueries.begin(), m_PendingQueries.end(), record), m_PendingQueries.end());
        if (record->realQuery != nullptr)
            device.DeleteTimerQuery(record->realQuery);
        // Freed on this thread because commands ahead of this one in the stream may still use the
        // record. Those have all run by now.
        NORVO_DELETE(record, kMemGfxThread);
    }
    else if (record->realQuery != nullptr)
    {
        // Marked pending before it is measured and queued, so that a request for its time does not
        // take the previous result. The queue keeps the order of measuring, which
        // PollNextTimerQuery relies on.
        record->pending.store(1);
        record->realQuery->Measure();
        m_PendingQueries.push_back(record);
    }
    return kCommandRun;
}

// Enters a list but does not run it: on return the replay stream is the current one, and the next
// steps take their commands from there. A call from the live stream brings a reference with it,
// which the closing command drops.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunCallDisplayList(ThreadedStreamBuffer& stream)
{
    ThreadedDisplayList* list = nullptr;
    if (!ReadInto(stream, list) || list == nullptr)
        return kCommandUnreadable;
    if (m_CallDepth >= m_MaxCallDepth)
    {
        // Its values are read all the same, so the stream stays in step.
        ErrorString(Format("Display lists nest deeper than %d levels; the call is dropped", m_MaxCallDepth).c_str());
        ThreadedDisplayList::SkipPatch(stream, *list);
        if (m_CallDepth == 0)
            list->Release();
        return kCommandRun;
    }
    // A call inside a list is replayed each time its list is: it
    // takes a reference of its own for the closing command to drop.
    if (m_CallDepth > 0)
        list->AddRef();
    // The values to patch in follow the list's address in the calling stream, so they are read
    // before the push makes another stream the current one.
    list->Patch(stream);
    PushDisplayList(list);
    return kCommandRun;
}
