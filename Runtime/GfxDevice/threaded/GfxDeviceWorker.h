#pragma once
// The render-thread side of a client device: owns the real device and
// replays the command stream the client writes. With a render thread it
// runs on "NorvoGfxDeviceWorker"; without one it only serves the client's
// waits and synchronous calls on the caller's thread.
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>

class GfxDevice;
class ThreadedDisplayList;

// The render thread's wait callback while a profiled frame runs: it closes
// the command-processing sample before a sleep and opens the next after.
void GfxDeviceWorkerWaitCallback(bool waiting);
struct ClientDeviceTimerQuery;
class Semaphore;

// How the worker makes and ends the real device; start-up passes the
// selection's creator, tests pass their own.
struct RealGfxDeviceFactory
{
    GfxDevice* (*create)(GfxDeviceRenderer renderer, bool flag) = nullptr;
    // Null destroys it as the engine's real device (DestroyRealGfxDevice).
    void (*destroy)(GfxDevice* device) = nullptr;
};

class GfxDeviceWorker
{
public:
    enum EventType
    {
        kEventPresent = 0,
        kEventStarted = 1,
        kEventCPUFence = 2,
        kEventLockstep = 3,
        kEventReply = 4,
        kEventCount = 5
    };

    // The thread name as the engine knows it; the OS keeps 15 characters.
    static const char* const kThreadName;
    // A run of draw commands hands the ring's space back every so many bytes
    // (and before it waits for more).
    enum : unsigned
    {
        kReleaseBytes = 16 * 1024
    };

    GfxDeviceWorker(int maxCallDepth, ThreadedStreamBuffer* stream);
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Creates the real device and, when threaded, the render thread, which
    // takes the device over. Null when the device cannot be made.
    GfxDevice* Startup(GfxDeviceRenderer renderer, bool threaded, bool flag, const RealGfxDeviceFactory& factory);

    virtual void RunCommandExt(int lastCommand, int command, ThreadedStreamBuffer& stream);
    virtual int GetDeviceWorkerProcessor() const { return -1; }
    virtual ThreadPriority GetDeviceWorkerPriority() const { return kNormalPriority; }
    // The render thread's loop: a command (or a run of draw commands) per
    // step until told to quit (or halted by a command it cannot read).
    virtual void Run();

    // Reads and runs the next command of stream, and the draw commands
    // (states, matrices, draws) that follow a draw command directly.
    void RunCommand(ThreadedStreamBuffer& stream);
    // Bulk data after a command: by address, inline, or streamed into the
    // scratch array. Null only for a stream that cannot be read.
    const void* ReadBufferData(ThreadedStreamBuffer& stream, size_t size, bool byAddress);
    // Frees the scratch array after a large upload.
    void ReadBufferDataComplete();
    // Replays list on the calling thread until it has run to its end; the
    // caller has patched it.
    void CallImmediate(ThreadedDisplayList* list);

    void Signal() { SignalEvent(kEventReply); }
    void WaitForSignal() { WaitForEvent(kEventReply); }
    void SignalEvent(EventType event);
    // Returns at once once the worker has halted.
    void WaitForEvent(EventType event);

    void WaitOnCPUFence(uint32_t fence);
    uint32_t GetCPUFenceCount() const { return m_CPUFenceCount.load(); }
    bool DidPresentFrame(uint32_t frame) const { return m_LastPresentedFrame.load() == frame; }
    // How often a present signalled the present event.
    uint32_t GetPresentSignalCount() const { return m_PresentSignals.load(); }
    void GetLastFrameStats(GfxDeviceStats& out);

    // Completes the oldest running measurement when its result is there
    // (waiting inside the real query when asked); false when it is not.
    bool PollNextTimerQuery(bool wait);
    // Completes every measurement whose result is ready, oldest first.
    void PollTimerQueries();

    // A command the worker could not read stops it for good: it reads
    // nothing more, every wait returns and the client refuses commands.
    bool IsHalted() const { return m_Halted.load(); }
    // A halted worker's thread ends on its own: this waits until it has, so
    // a player that quits on the halt does not free what that thread's last
    // steps still touch.
    void WaitForHaltedThreadToEnd();
    bool IsRenderThreadRunning() const { return m_Thread != nullptr; }
    bool OwnsRealDevice() const { return m_OwnsDevice.load(); }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }

private:
    static void* RunGfxDeviceWorker(void* worker);
    void Halt(int command);
    // kCommandRunWithTheNext: run, and the command after it too, which is
    // the last command from then on. kCommandIdUnreadable: no id came.
    enum CommandResult
    {
        kCommandRun,
        kCommandRunWithTheNext,
        kCommandUnhandled,
        kCommandUnreadable,
        kCommandIdUnreadable
    };
    void PushDisplayList(ThreadedDisplayList* list);
    CommandResult PopDisplayList();
    template<bool kHeld>
    CommandResult RunDrawCommand(int command, ThreadedStreamBuffer::ReadCursor& stream, GfxDevice& device);
    // The run of draw commands from command on; command is the one it stopped at.
    [[gnu::noinline]] CommandResult RunDrawCommands(int32_t& command, ThreadedStreamBuffer& stream);
    // RunCommand for a command whose id has been read.
    void RunCommandFrom(int32_t command, ThreadedStreamBuffer& stream);
    static void ReleaseInBatches(ThreadedStreamBuffer& stream, int& sinceRelease);
    // The plain commands, then each family's own step; kCommandUnhandled
    // when none reads the command.
    CommandResult RunTableCommand(int command, ThreadedStreamBuffer& stream);
    CommandResult RunStateCommand(int command, ThreadedStreamBuffer& stream);
    CommandResult RunBufferCommand(int command, ThreadedStreamBuffer& stream);
    CommandResult RunTexture2DCommand(int command, ThreadedStreamBuffer& stream);
    CommandResult RunFrameCommand(int command, ThreadedStreamBuffer& stream);
    CommandResult RunProfilingCommand(int command, ThreadedStreamBuffer& stream);
    CommandResult RunControlCommand(int command, ThreadedStreamBuffer& stream);
    // The longer hand-read commands of the table.
    CommandResult RunSetShaders(ThreadedStreamBuffer& stream);
    CommandResult RunEndBufferWrite(ThreadedStreamBuffer& stream);
    CommandResult RunDynamicChunkRelease(ThreadedStreamBuffer& stream);
    CommandResult RunPresentFrame(ThreadedStreamBuffer& stream);
    CommandResult RunTimerQueryRecord(int command, ThreadedStreamBuffer& stream);
    CommandResult RunCallDisplayList(ThreadedStreamBuffer& stream);
    // Resource commands read by hand (GfxDeviceWorkerResources.cpp).
    CommandResult RunPropertySheet(int command, ThreadedStreamBuffer& stream);
    CommandResult RunDynamicBatching(int command, ThreadedStreamBuffer& stream);
    CommandResult RunSkinning(int command, ThreadedStreamBuffer& stream);
    CommandResult RunTextureUpload(int command, ThreadedStreamBuffer& stream);
    CommandResult RunName(int command, ThreadedStreamBuffer& stream);
    CommandResult RunCompute(int command, ThreadedStreamBuffer& stream);
    CommandResult RunComputeConstantBuffers(ThreadedStreamBuffer& stream);
    CommandResult RunComputeResources(ThreadedStreamBuffer& stream);
    void ReadStreamed(ThreadedStreamBuffer& stream, size_t size);

    dynamic_array<uint8_t> m_Scratch;
    // The real buffer's chunk for each client chunk committed this frame.
    std::map<uint32_t, DynamicVBOChunkHandle> m_DynamicChunks;
    // Measurements started and not yet completed, oldest first.
    std::deque<ClientDeviceTimerQuery*> m_PendingQueries;
    Semaphore* m_Events[kEventCount];
    Mutex m_StatsMutex;
    GfxDeviceStats m_LastFrameStats;
    GfxDevice* m_RealDevice = nullptr;
    RealGfxDeviceFactory m_Factory;
    Thread* m_Thread = nullptr;
    ThreadedStreamBuffer* m_CurrentStream;
    ThreadedStreamBuffer* m_LiveStream;
    // Per nesting level: the list being replayed and its read-only view.
    dynamic_array<ThreadedStreamBuffer*> m_ReplayStreams;
    dynamic_array<ThreadedDisplayList*> m_ListStack;
    int m_MaxCallDepth;
    // Written by the render thread at every command: kept off the line of
    // the flags the client reads at every command.
    alignas(64) int m_CallDepth = 0;
    int m_LastCommand = 0;
    // The channels of the last draw and the last world matrix read from any
    // stream: a draw that leaves the channels out uses these, a world matrix
    // sent as its changes changes this one (the client sends both whole
    // again after every change of stream).
    ChannelAssigns m_DrawChannels;
    Matrix4x4f m_WorldMatrix = Matrix4x4f::identity;
    // Space goes back every kReleaseBatch commands of the table.
    enum { kReleaseBatch = 256 };
    int m_CommandsSinceRelease = 0;
    // A dynamic batch's profiler sample is open.
    bool m_DynamicBatchOpen = false;
    alignas(64) std::atomic<uint32_t> m_CPUFenceCount{0};
    std::atomic<uint32_t> m_LastPresentedFrame{0};
    std::atomic<uint32_t> m_PresentSignals{0};
    std::atomic<bool> m_OwnsDevice{true};
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_Halted{false};
};
