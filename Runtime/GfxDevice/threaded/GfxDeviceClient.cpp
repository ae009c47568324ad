/*
 * Lets the main thread make graphics calls that a render thread carries out later. While
 * m_Serialize is set, a call is written as a command with its arguments into m_CommandQueue;
 * otherwise it goes straight to m_RealDevice. Calls that need an answer wait for the render
 * thread, or the caller takes the device over between AcquireThreadOwnership and
 * ReleaseThreadOwnership. Between BeginRecording and EndRecording the queue is a recording that
 * becomes a display list. The client keeps its own copies of states, matrices, targets and buffer
 * sizes, to answer queries and drop repeats by itself.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/GfxDevice/threaded/FrameDebuggerRecording.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/threaded/ThreadedTimerQuery.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include <atomic>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
    // The main thread's waits for the render thread, each under its own sample.
    ProfilerInformation gWaitForPresent("Gfx.WaitForPresent", kGroupRender);
    ProfilerInformation gFinishRendering("Gfx.FinishRendering", kGroupRender);
    ProfilerInformation gCaptureScreenshot("Gfx.CaptureScreenshot", kGroupRender);
    ProfilerInformation gReadbackImage("Gfx.ReadbackImage", kGroupRender);

    // A headset that paces frames itself: the main thread does not wait for
    // the last present.
    bool VRPacesFrames()
    {
        const IVRDevice* vr = GetIVRDevice();
        return vr != nullptr && vr->GetDisableVSync();
    }

    // Copies now into copy and returns bit i set where m_Data[i] of now and
    // last differ, bit for bit. The caller's matrix is read a float at a
    // time: a caller that has just written one element (a position, say)
    // would hold a wider load until its store had reached the cache.
    uint32_t CopyAndCompare(const Matrix4x4f& now, const Matrix4x4f& last, Matrix4x4f& copy)
    {
#if defined(__SSE2__)
        // Gives four bits, one per element of the column, set where the bits are equal. The
        // integer compare matters: 0.0 and -0.0 count as different, and a NaN equals itself when
        // its bits are the same.
        auto same = [&](int column) {
            const float* values = now.m_Data + 4 * column;
            const __m128i a = _mm_unpacklo_epi64(
                _mm_unpacklo_epi32(_mm_castps_si128(_mm_load_ss(values)), _mm_castps_si128(_mm_load_ss(values + 1))),
                _mm_unpacklo_epi32(_mm_castps_si128(_mm_load_ss(values + 2)), _mm_castps_si128(_mm_load_ss(values + 3))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(copy.m_Data + 4 * column), a);
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last.m_Data + 4 * column));
            return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, b))));
        };
        // Each column's equal bits go to their place and the whole is inverted. If only m_Data[13]
        // differs, column 3 gives 1101 in binary, the sum is 0xDFFF, and the result is 0x2000,
        // which is bit 13.
        return ~(same(0) | same(1) << 4 | same(2) << 8 | same(3) << 12) & 0xFFFFu;
#else
        uint32_t changed = 0;
        for (int i = 0; i < 16; ++i)
        {
            // Compared as integers, so this path gives the same bits as the one above for signed
            // zeros and NaNs.
            uint32_t element, before;
            std::memcpy(&element, now.m_Data + i, 4);
            std::memcpy(&before, last.m_Data + i, 4);
            std::memcpy(copy.m_Data + i, &element, 4);
            changed |= uint32_t(element != before) << i;
        }
        return changed;
#endif
    }

    // Draws publish once this much waits: a publication takes the position's
    // line from the render thread and costs a full fence, too much for every
    // draw, and the render thread still starts within a few hundred calls
    // (a frame's presents, waits and uploads publish at once).
    const size_t kEagerSubmitBytes = 16384;

    // The default halt handler: it logs a fatal error and ends the process, so the call that
    // noticed the halt does not return.
    void ExitOnHalt()
    {
        DebugStringToFile("The render thread stopped on a command stream it cannot read; the player quits.", 0, __FILE__,
                          __LINE__, kLogModeError | kLogModeFatal);
        exit(1);
    }

    // Atomic because the handler can be exchanged on one thread while another reports a halt. It
    // is never null: SetGfxDeviceHaltHandler puts the default in place of a null.
    std::atomic<GfxDeviceHaltHandler> gHaltHandler{&ExitOnHalt};
}

GfxDeviceHaltHandler SetGfxDeviceHaltHandler(GfxDeviceHaltHandler handler)
{
    // Returns the handler that was installed before, so a caller can put it back later. Passing
    // null restores the default one.
    return gHaltHandler.exchange(handler != nullptr ? handler : &ExitOnHalt);
}

// The client starts out serializing exactly when it is threaded. No real device exists yet:
// StartRealDevice must succeed before calls that run directly can be made.
GfxDeviceClient::GfxDeviceClient(bool threaded, unsigned flags)
    : m_ParameterBuffer(kMemGfxThread), m_CreationFlags(flags), m_Threaded(threaded), m_Serialize(threaded)
{
    m_WorldMatrix = m_ViewMatrix = m_ProjectionMatrix = Matrix4x4f::identity;
    m_DeviceProjectionMatrix = m_WorldViewMatrix = Matrix4x4f::identity;
    m_CommandQueue = NORVO_NEW_ALIGNED(ThreadedStreamBuffer, kMemGfxThread, 64)();
    if (threaded)
        m_CommandQueue->Create(ThreadedStreamBuffer::kModeThreaded, kRingSize);
    // m_LiveQueue keeps pointing at this queue for the client's lifetime, while m_CommandQueue is
    // switched to the recording's stream and back.
    m_LiveQueue = m_CommandQueue;
    m_RecordingContext = NORVO_NEW(DisplayListContext, kMemGfxThread)();
    // Flag 8 asks for a client without a real device, hence without a worker.
    if ((flags & 0x8) == 0)
        m_DeviceWorker = NORVO_NEW(GfxDeviceWorker, kMemGfxThread)(4, m_CommandQueue);
}

// Stops the render thread before anything it reads is freed. The worker goes before the queue it
// was given, and the queue is deleted through m_LiveQueue because m_CommandQueue may still point
// at a recording's stream.
GfxDeviceClient::~GfxDeviceClient()
{
    CleanupSharedBuffers();
    if (m_Threaded && m_RealDevice != nullptr && m_DeviceWorker != nullptr && m_DeviceWorker->IsRenderThreadRunning())
    {
        // Nested acquires are collapsed to one first. With a count of 3, a single
        // ReleaseThreadOwnership would only bring it to 2 and keep the device here, and the quit
        // command needs a render thread that owns it again.
        if (m_ThreadOwnershipCount > 0)
        {
            // Hand the device back so the render thread quits owning it.
            m_ThreadOwnershipCount = 1;
            ReleaseThreadOwnership();
        }
        if (BeginCommand(kGfxCmd_QuitRenderThread))
        {
            // Submitted at once, since the wait below would otherwise be for a command the render
            // thread has not been shown.
            SubmitCommands();
            WaitForSignal();
        }
    }
    // Writes begun and never ended still own their staging memory.
    for (auto& staged : m_StagedWrites)
        NORVO_FREE(kMemGfxThread, staged.second.data);
    m_StagedWrites.clear();
    if (m_DeviceWorker != nullptr)
        NORVO_DELETE(m_DeviceWorker, kMemGfxThread);
    m_DeviceWorker = nullptr;
    m_RealDevice = nullptr;
    NORVO_DELETE(m_LiveQueue, kMemGfxThread);
    m_CommandQueue = nullptr;
    NORVO_DELETE(m_RecordingContext, kMemGfxThread);
}

// Creates the real device through the worker, then borrows it to copy what the client must know
// without asking later. Returns false when there is no worker or no device could be made, and the
// caller then has to delete the client.
bool GfxDeviceClient::StartRealDevice(GfxDeviceRenderer renderer, bool startThread, bool flag, const RealGfxDeviceFactory& factory)
{
    if (m_DeviceWorker == nullptr)
        return false;
    GfxDevice* real = m_DeviceWorker->Startup(renderer, m_Threaded && startThread, flag, factory);
    if (real == nullptr)
        return false;
    m_RealDevice = real;
    if (m_Threaded && !m_DeviceWorker->IsRenderThreadRunning())
    {
        // Threaded without a thread: nothing would read the ring.
        m_Threaded = m_Serialize = false;
    }
    // The render thread starts on the device at once: its fields are read
    // once this thread has taken the device over.
    AcquireThreadOwnership();
    m_Renderer = real->GetRenderer();
    m_MaxBufferedFrames = real->GetMaxBufferedFrames();
    m_BackBufferColor = real->GetBackBufferColorSurface().object;
    m_BackBufferDepth = real->GetBackBufferDepthSurface().object;
    // Shaders read the client's built-ins: they start as the device's and
    // change as its own calls change them. The OpenGL devices never flip the
    // projection and ignore the request; the client then ignores it too.
    GfxDevice::CopyContextDataFrom(real);
    m_InvalidateResetsTransforms = real->InvalidateResetsTransforms();
    m_InvertProjectionMatrix = real->GetInvertProjectionMatrix();
    // Finds out whether the device honours the request by flipping it and reading it back. If it
    // starts at false and then reads true, it does; if it still reads false, it ignores the
    // request. The next lines put the old value back.
    real->SetInvertProjectionMatrix(!m_InvertProjectionMatrix);
    m_DeviceInvertsProjection = real->GetInvertProjectionMatrix() != m_InvertProjectionMatrix;
    real->SetInvertProjectionMatrix(m_InvertProjectionMatrix);
    static_cast<GfxThreadableDevice*>(real)->OnDeviceCreated(false);
    // Has to happen before the ownership goes back, because it calls the real device directly.
    MakeFastStates();
    ReleaseThreadOwnership();
    return true;
}

// Runs while the client owns the real device: plain direct calls.
void GfxDeviceClient::MakeFastStates()
{
    // One state per cull mode with everything else at its default, indexed by the mode itself as
    // CreateRasterState looks it up.
    for (int cull = 0; cull < kFastRasterStates; ++cull)
    {
        GfxRasterState state;
        state.cullMode = CullMode(cull);
        m_FastRasterStates[cull] = m_RealDevice->CreateRasterState(state);
    }
    for (int write = 0; write < 2; ++write)
    {
        for (int function = 0; function < kDepthFunctions; ++function)
        {
            GfxDepthState state;
            state.depthWrite = write != 0;
            state.depthFunc = uint8_t(function);
            // The first kDepthFunctions entries have depth writes off and the second half has them
            // on. Function 3 with writes on sits at kDepthFunctions + 3, and CreateDepthState
            // computes the same index.
            m_FastDepthStates[write * kDepthFunctions + function] = m_RealDevice->CreateDepthState(state);
        }
    }
    for (int mask = 0; mask < kFastBlendStates; ++mask)
    {
        GfxBlendState state;
        state.renderTargetWriteMask = uint32_t(mask);
        m_FastBlendStates[mask] = m_RealDevice->CreateBlendState(state);
    }
}

// Answers from the table made at start when only the write mask differs from the default, then
// from the states made earlier, and only then waits for the real device. A null result is not
// remembered, so the next request tries again.
const DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    // A default state given the caller's mask: if the two are equal, nothing but the mask was
    // changed, and the mask alone picks the table entry.
    GfxBlendState defaultShape;
    defaultShape.renderTargetWriteMask = state.renderTargetWriteMask;
    if (state.renderTargetWriteMask < uint32_t(kFastBlendStates) && state == defaultShape &&
        m_FastBlendStates[state.renderTargetWriteMask] != nullptr)
        return m_FastBlendStates[state.renderTargetWriteMask];
    auto known = m_BlendStates.find(state);
    if (known != m_BlendStates.end())
        return known->second;
    const DeviceBlendState* made = nullptr;
    // The lambda writes to a local by reference. That works across threads only because
    // CallRealDevice returns after the call has run.
    CallRealDevice("CreateBlendState", RenderThreadWaits::kCreation, [&](GfxDevice& real) { made = real.CreateBlendState(state); });
    if (made != nullptr)
        m_BlendStates[state] = made;
    return made;
}

const DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    // Same idea as for blend states: a default state with the caller's write flag and function. If
    // it equals the request, those two fields are all that matters.
    GfxDepthState plain;
    plain.depthWrite = state.depthWrite;
    plain.depthFunc = state.depthFunc;
    if (state == plain && state.depthFunc < kDepthFunctions)
    {
        const DeviceDepthState* fast = m_FastDepthStates[(state.depthWrite ? kDepthFunctions : 0) + state.depthFunc];
        if (fast != nullptr)
            return fast;
    }
    // Outside the table: made each time, as the real device answers.
    const DeviceDepthState* made = nullptr;
    CallRealDevice("CreateDepthState", RenderThreadWaits::kCreation, [&](GfxDevice& real) { made = real.CreateDepthState(state); });
    return made;
}

// There is no table for stencil states. The first request for a description waits for the real
// device and later ones are answered from m_StencilStates.
const DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    auto known = m_StencilStates.find(state);
    if (known != m_StencilStates.end())
        return known->second;
    const DeviceStencilState* made = nullptr;
    CallRealDevice("CreateStencilState", RenderThreadWaits::kCreation, [&](GfxDevice& real) { made = real.CreateStencilState(state); });
    if (made != nullptr)
        m_StencilStates[state] = made;
    return made;
}

const DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    // -0.0 compares equal to 0: it is the bias-free state too.
    const int cull = int(state.cullMode);
    // A state without bias comes from the table by cull mode alone. It is not counted and has no
    // description, so ReleaseRasterState leaves it in place however often it is called.
    if (state.depthBias == 0 && state.slopeScaledDepthBias == 0.0f && cull >= 0 && cull < kFastRasterStates &&
        m_FastRasterStates[cull] != nullptr)
        return m_FastRasterStates[cull];
    auto known = m_RasterStates.find(state);
    if (known != m_RasterStates.end())
    {
        // Saturated: a state made again every frame and never let go stays.
        if (known->second.holds != UINT32_MAX)
            ++known->second.holds;
        return known->second.real;
    }
    const DeviceRasterState* made = nullptr;
    CallRealDevice("CreateRasterState", RenderThreadWaits::kCreation, [&](GfxDevice& real) { made = real.CreateRasterState(state); });
    if (made != nullptr)
    {
        // The two maps are filled together: one leads from description to state, the other from
        // the state's address back to its description, which is all ReleaseRasterState is given.
        m_RasterStates[state] = HeldRasterState{made, 1};
        m_RasterStateDescriptions[made] = state;
    }
    return made;
}

// Undoes one CreateRasterState. A state requested twice has two holds, so the first release leaves
// it alive and the second removes it from both maps and frees it. An address without a
// description, such as a table state, is ignored.
void GfxDeviceClient::ReleaseRasterState(const DeviceRasterState* state)
{
    auto described = m_RasterStateDescriptions.find(state);
    if (described == m_RasterStateDescriptions.end())
        return;
    auto held = m_RasterStates.find(described->second);
    // A count that has reached its maximum no longer tells how many holds there are, so it is
    // never lowered and the state stays.
    if (held->second.holds == UINT32_MAX || --held->second.holds > 0)
        return;
    m_RasterStates.erase(held);
    m_RasterStateDescriptions.erase(described);
    // A state made later at the same address is not a repeat of this one.
    if (m_Streamed.raster == uintptr_t(state))
        m_Streamed.raster = kUnknownState;
    ReleaseOnRealDevice(state);
}

void GfxDeviceClient::ReleaseOnRealDevice(const DeviceRasterState* state)
{
    if (m_RealDevice == nullptr)
        return;
    // The list being recorded may use this state, and EndRecording calls that list once at its
    // end. The release waits until after that call.
    if (m_RecordDepth > 0)
        m_RasterReleasesAfterRecording.push_back(state);
    else
        StreamOrRun<kGfxCmd_ReleaseRasterState>(state);
}

// ---- the command queue

bool GfxDeviceClient::PassCommandChecks()
{
    // Comes before a command is written. A false answer means the render thread has halted and
    // would never read it, so the command must not be written.
    if (m_DeviceWorker != nullptr && m_DeviceWorker->IsHalted())
    {
        ReportHaltOnce();
        return false;
    }
    // Long stretches of commands are published in slices, so the render thread can work on them
    // while this thread writes on.
    if (WrittenSinceSubmit() > kSubmitSlice)
        SubmitLiveQueue();
    return true;
}

// Publishes what was written to the current queue. m_SubmittedAt is a position in the live ring,
// so it moves only when that is the current queue: a recording's position would make
// WrittenSinceSubmit meaningless.
void GfxDeviceClient::SubmitCommands()
{
    m_CommandQueue->WriteSubmitData();
    if (m_CommandQueue == m_LiveQueue)
        m_SubmittedAt = m_LiveQueue->GetWrittenPosition();
}

void GfxDeviceClient::SubmitLiveQueue()
{
    // The live ring even while a list records: its bytes are the ones
    // waiting, and a recording is read only once it ends.
    m_LiveQueue->WriteSubmitData();
    m_SubmittedAt = m_LiveQueue->GetWrittenPosition();
}

void GfxDeviceClient::SubmitSoon()
{
    // Small commands gather until they reach kEagerSubmitBytes. With 16000 bytes waiting nothing
    // happens; the command that takes it to 16384 or more publishes them all.
    if (WrittenSinceSubmit() >= kEagerSubmitBytes)
        SubmitLiveQueue();
}

// The signal alone does not mean success, so the worker is asked for a halt after each wait. With
// a handler that returns, callers carry on and find their results unset.
void GfxDeviceClient::WaitForSignal()
{
    if (m_DeviceWorker == nullptr)
        return;
    m_DeviceWorker->WaitForSignal();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_DeviceWorker->IsHalted())
        ReportHaltOnce();
}

void GfxDeviceClient::ReportHaltOnce()
{
    // The flag is set before the handler runs, so a handler that makes device calls itself does
    // not end up in here again.
    if (m_HaltReported)
        return;
    m_HaltReported = true;
    // The default handler quits: exit's clean-up must not race the render
    // thread's own last steps (its profiler records, for one).
    if (m_DeviceWorker != nullptr)
        m_DeviceWorker->WaitForHaltedThreadToEnd();
    gHaltHandler.load()();
}

// Copies the bytes into the current queue. An empty array writes nothing, not even padding, so the
// reader must know the size from the command and skip the block in the same way.
void GfxDeviceClient::WriteArray(const void* data, size_t size, size_t alignment)
{
    if (size == 0)
        return;
    if (void* block = m_CommandQueue->WriteBlock(unsigned(size), unsigned(alignment)))
        std::memcpy(block, data, size);
}

// Writes a buffer's content behind its command in one of three ways: as an address, streamed in
// pieces, or as one block.
void GfxDeviceClient::WriteBufferData(const void* data, size_t size, bool byAddress)
{
    if (byAddress)
    {
        // Only the pointer travels. The caller's memory has to stay valid and unchanged until the
        // render thread has read it, as nothing here waits for that.
        m_CommandQueue->WriteValue(data);
        SubmitCommands();
        return;
    }
    // Data too large for one block in the ring is streamed while the render thread reads it. A
    // recording has no reader until it ends, so there the data is written whole, whatever its
    // size.
    if (size > m_CommandQueue->GetMaxNonStreamSize() && m_RecordDepth == 0)
    {
        m_CommandQueue->WriteStreamingData(data, unsigned(size), 4, 4096);
        SubmitCommands();
        return;
    }
    // The command is published before the copy, so the render thread can start on it while the
    // bytes are still being written.
    SubmitCommands();
    if (size > 0)
        WriteArray(data, size, 4);
    SubmitCommands();
}

// Runs a function on the render thread and waits for it. Since only the two pointers are sent, the
// context may live on the caller's stack.
void GfxDeviceClient::RunOnRenderThread(void (*call)(void* context), void* context, const char* operation,
                                        RenderThreadWaits::Reason reason)
{
    // Never into a recording: the call is wanted now.
    ThreadedStreamBuffer* current = m_CommandQueue;
    m_CommandQueue = m_LiveQueue;
    // When the command is refused there is no reply to wait for and the function has not run, so
    // results prepared by the caller keep their first values.
    if (WriteCommand(kGfxCmd_CallOnRenderThread, gfxcmd::CallOnRenderThread{call, context}))
        WaitForReply(operation, reason);
    m_CommandQueue = current;
}

// The submit must come first: the render thread cannot answer a command it has not been shown, and
// this thread would wait forever. The wait is then noted under its operation and reason.
void GfxDeviceClient::WaitForReply(const char* operation, RenderThreadWaits::Reason reason)
{
    SubmitCommands();
    WaitForSignal();
    m_Waits.Add(operation, reason);
}

// For calls whose effect cannot be repeated from a list. The recording goes on and runs once at
// its end, but EndRecording then returns no list.
void GfxDeviceClient::RefuseReplayWhileRecording()
{
    if (m_RecordDepth > 0)
        m_RecordingContext->notReusable = true;
}


void GfxDeviceClient::GetLastFrameStats(GfxDeviceStats& out)
{
    if (m_DeviceWorker != nullptr)
        m_DeviceWorker->GetLastFrameStats(out);
}

// ---- states

void GfxDeviceClient::InvalidateState()
{
    // The client's own matrices go back to identity along with the device's. All three dirty bits
    // are set, so values derived from the old matrices are computed again.
    GfxDevice::InvalidateState();
    m_WorldMatrix = m_ViewMatrix = m_ProjectionMatrix = Matrix4x4f::identity;
    m_DeviceProjectionMatrix = m_WorldViewMatrix = Matrix4x4f::identity;
    m_TransformDirtyFlags = 7;
    if (m_InvalidateResetsTransforms)
        ResetTransformBuiltins();
    if (m_Serialize)
        BeginCommand(kGfxCmd_InvalidateState);
    else if (m_RealDevice != nullptr)
        m_RealDevice->InvalidateState();
}

int GfxDeviceClient::GetDeviceLevel() const
{
    // Read directly from the real device, without a command or a wait; 0 stands for having no
    // device.
    return m_RealDevice != nullptr ? m_RealDevice->GetDeviceLevel() : 0;
}

void GfxDeviceClient::SetMaxBufferedFrames(int frames)
{
    m_MaxBufferedFrames = frames;
    StreamOrRun<kGfxCmd_SetMaxBufferedFrames>(int32_t(frames));
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    // The targets count as cleared even when the frame debugger drops the
    // clear itself.
    if (m_Stats.IsCollecting())
    {
        // Bit 0 of the flags covers the color targets, and bits 1 and 2 the depth surface. Flags
        // of 2 therefore mark only the depth surface as cleared.
        if ((clearFlags & 1) != 0)
        {
            for (RenderSurfaceBase* surface : m_ActiveColorSurfaces)
                if (surface != nullptr)
                    TileStateOf(surface) = kTileCleared;
        }
        if ((clearFlags & 6) != 0 && m_ActiveDepthSurface != nullptr)
            TileStateOf(m_ActiveDepthSurface) = kTileCleared;
    }
    if (!FrameDebuggerAllowsEvent(int(clearFlags & 7), 0, 0))
        return;
    if (StreamOrRun<kGfxCmd_Clear>(gfxcmd::Clear{clearFlags, color, depth, stencil}))
        SubmitSoon();
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool enable)
{
    // Nothing is sent when the value is unchanged or the device ignores the request. Keeping the
    // client's flag untouched in the second case makes its projection agree with the device's.
    if (enable == m_InvertProjectionMatrix || !m_DeviceInvertsProjection)
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    StreamOrRun<kGfxCmd_SetInvertProjectionMatrix>(uint32_t(enable));
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    // A recorded list shows its states to the frame debugger when called.
    if (m_RecordDepth > 0 && state != nullptr)
    {
        m_RecordingContext->frameDebugger.blendState = state->sourceState;
        m_RecordingContext->frameDebugger.blendSet = true;
    }
    else if (FrameDebuggerRecording* recording = ActiveFrameDebuggerRecording(); recording != nullptr && state != nullptr)
        recording->UpdateBlendState(state->sourceState);
    // In the stream a state that repeats the last one is left out. It is remembered only if the
    // command was accepted and went to the live ring: a recorded state reaches the device when its
    // list is called, not now.
    if (!m_Serialize)
        m_RealDevice->SetBlendState(state);
    else if (!RepeatsStreamed(m_Streamed.blend, state) && WriteCommand(kGfxCmd_SetBlendState, state) &&
             m_RecordDepth == 0)
        m_Streamed.blend = uintptr_t(state);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    // A recorded list shows its states to the frame debugger when called.
    if (m_RecordDepth > 0 && state != nullptr)
    {
        m_RecordingContext->frameDebugger.rasterState = state->sourceState;
        m_RecordingContext->frameDebugger.rasterSet = true;
    }
    else if (FrameDebuggerRecording* recording = ActiveFrameDebuggerRecording(); recording != nullptr && state != nullptr)
        recording->UpdateRasterState(state->sourceState);
    // The same rule as for blend states. ReleaseRasterState also resets what is remembered here
    // when the state is freed.
    if (!m_Serialize)
        m_RealDevice->SetRasterState(state);
    else if (!RepeatsStreamed(m_Streamed.raster, state) && WriteCommand(kGfxCmd_SetRasterState, state) &&
             m_RecordDepth == 0)
        m_Streamed.raster = uintptr_t(state);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    // A recorded list shows its states to the frame debugger when called.
    if (m_RecordDepth > 0 && state != nullptr)
    {
        m_RecordingContext->frameDebugger.depthState = state->sourceState;
        m_RecordingContext->frameDebugger.depthSet = true;
    }
    else if (FrameDebuggerRecording* recording = ActiveFrameDebuggerRecording(); recording != nullptr && state != nullptr)
        recording->UpdateDepthState(state->sourceState);
    if (!m_Serialize)
        m_RealDevice->SetDepthState(state);
    else if (!RepeatsStreamed(m_Streamed.depth, state) && WriteCommand(kGfxCmd_SetDepthState, state) &&
             m_RecordDepth == 0)
        m_Streamed.depth = uintptr_t(state);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetStencilState(state, stencilRef);
        return;
    }
    // State and reference travel in one command, so a repeat needs both to match. The same state
    // with reference 2 after 1 is sent again.
    if (RepeatsStreamed(m_Streamed.stencil, state) && m_Streamed.stencilRef == stencilRef)
        return;
    if (WriteCommand(kGfxCmd_SetStencilState, gfxcmd::StencilState{state, stencilRef}) && m_RecordDepth == 0)
    {
        m_Streamed.stencil = uintptr_t(state);
        m_Streamed.stencilRef = stencilRef;
    }
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    StreamOrRun<kGfxCmd_SetSRGBWrite>(uint32_t(enable));
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    m_UserBackfaceMode = enable;
    StreamOrRun<kGfxCmd_SetUserBackfaceMode>(uint32_t(enable));
}

void GfxDeviceClient::SetForceCullMode(CullMode mode)
{
    m_ForcedCullMode = mode;
    StreamOrRun<kGfxCmd_SetForceCullMode>(mode);
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    StreamOrRun<kGfxCmd_SetWireframe>(uint32_t(wire));
}

void GfxDeviceClient::SetLODFade(float fade)
{
    GfxDevice::SetLODFade(fade);
    StreamOrRun<kGfxCmd_SetLODFade>(fade);
}

void GfxDeviceClient::SetViewport(const RectT<int>& rect)
{
    // The client keeps the rectangle so that it can be read back on this thread without waiting
    // for the render thread.
    m_Viewport = rect;
    StreamOrRun<kGfxCmd_SetViewport>(rect);
}

void GfxDeviceClient::SetScissorRect(const RectT<int>& rect)
{
    // Setting a rectangle also turns the scissor test on. DisableScissor changes only the state
    // and leaves the rectangle as it was.
    m_ScissorRect = rect;
    m_ScissorState = 1;
    StreamOrRun<kGfxCmd_SetScissorRect>(rect);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorState = 0;
    StreamOrRun<kGfxCmd_DisableScissor>();
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
    StreamOrRun<kGfxCmd_SetGlobalDepthBias>(gfxcmd::DepthBias{bias, slopeBias});
}

// ---- transforms

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    // Bit 0 marks the world matrix as changed, which makes GetWorldViewMatrix multiply again.
    // SetViewMatrix sets bits 0 and 1 and SetProjectionMatrix bit 2.
    m_TransformDirtyFlags |= 1;
    if (!m_Serialize)
    {
        m_WorldMatrix = matrix;
        m_RealDevice->SetWorldMatrix(matrix);
        return;
    }
    // The elements that differ, bit for bit, from the last world matrix
    // streamed: most objects' matrices share a row or more with it (the
    // bottom row at least). A matrix that shares fewer than two goes whole.
    uint32_t changed = CopyAndCompare(matrix, m_StreamMemory.world, m_WorldMatrix);
    // Nothing is known of the render thread's last matrix, for instance after a change of owner,
    // so all sixteen elements count as changed and the whole matrix is sent.
    if (!m_StreamMemory.worldKnown)
        changed = 0xFFFFu;
    const int count = GfxChangedElementCount(changed);
    // A changed matrix costs a 4-byte mask and 4 bytes for each element. With 14 elements that is
    // 60 bytes against 64 for the whole; with 15 nothing would be saved.
    if (count > 14)
    {
        if (WriteCommand(kGfxCmd_SetWorldMatrix, m_WorldMatrix))
        {
            m_StreamMemory.world = m_WorldMatrix;
            m_StreamMemory.worldKnown = true;
        }
        return;
    }
    if (!WriteCommand(kGfxCmd_SetWorldMatrixChanges, changed))
        return;
    float* values = static_cast<float*>(m_CommandQueue->WriteBlock(4 * unsigned(count)));
    // Writes the changed elements from the lowest bit up; the reader has to take them in that
    // order. For a mask of 0x7000 these are m_Data[12], [13] and [14], a move without a turn.
    // Clearing the lowest set bit each time ends the loop.
    for (uint32_t bits = changed; bits != 0 && values != nullptr; bits &= bits - 1)
        *values++ = m_WorldMatrix.m_Data[__builtin_ctz(bits)];
    // Whole, not element by element: the next call compares it a column at
    // a time, which a narrower store still on its way would hold up.
    m_StreamMemory.world = m_WorldMatrix;
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_TransformDirtyFlags |= 3;
    m_ViewMatrix = matrix;
    // A new view also resets the world matrix, so a caller must set the view first and the world
    // matrix after it.
    m_WorldMatrix = Matrix4x4f::identity;
    WriteViewBuiltins(matrix);
    if (m_Serialize)
        WriteCommand(kGfxCmd_SetViewMatrix, matrix);
    else
        m_RealDevice->SetViewMatrix(matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_TransformDirtyFlags |= 4;
    m_ProjectionMatrix = matrix;
    // The plain matrix is what the device gets below. The client's second copy is adjusted for the
    // device's conventions, so both threads reach their result from the same input.
    m_DeviceProjectionMatrix = matrix;
    WriteProjectionBuiltin(matrix);
    // Computed here, never asked of the real device across threads; every
    // device of this host clips depth from -1 to 1, as OpenGL does.
    GfxDevice::CalculateDeviceProjectionMatrix(m_DeviceProjectionMatrix, true, m_InvertProjectionMatrix);
    if (m_Serialize)
        WriteCommand(kGfxCmd_SetProjectionMatrix, matrix);
    else
        m_RealDevice->SetProjectionMatrix(matrix);
}

const Matrix4x4f& GfxDeviceClient::GetWorldViewMatrix() const
{
    // The product is computed when it is asked for, not at each change. Many world matrices can be
    // set without a multiplication, and asking twice computes once. Bit 2 stays set, because the
    // projection has no part in this.
    if ((m_TransformDirtyFlags & 3) != 0)
    {
        MultiplyMatrices4x4REF(&m_ViewMatrix, &m_WorldMatrix, &m_WorldViewMatrix);
        m_TransformDirtyFlags &= ~3;
    }
    return m_WorldViewMatrix;
}

// ---- textures, properties and programs

void GfxDeviceClient::SetTextures(ShaderType shaderType, int count, const GfxTextureParam* textures)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetTextures(shaderType, count, textures);
        return;
    }
    // A negative count would become a huge size in the multiplication below, so the call is
    // dropped before anything is written.
    if (count < 0)
        return;
    // The count stands in front of the array, so the reader knows how many entries follow. With a
    // count of 0 the command is still sent, and no array follows it.
    if (WriteCommand(kGfxCmd_SetTextures, gfxcmd::TextureList{shaderType, count}))
        WriteArray(textures, sizeof(GfxTextureParam) * size_t(count), alignof(GfxTextureParam));
}

void GfxDeviceClient::SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                                       int anisoLevel, float mipBias, bool hasMipMaps, TextureColorSpace colorSpace,
                                       ShadowSamplingMode shadowSamplingMode)
{
    const gfxcmd::TextureParams args{texture, texDim, filter, wrap, anisoLevel, mipBias, uint8_t(hasMipMaps), colorSpace, shadowSamplingMode};
    if (StreamOrRun<kGfxCmd_SetTextureParams>(args))
        SubmitSoon();
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(ShaderGpuProgramType programType, const dynamic_array<uint8_t>& source,
                                              CreateGpuProgramOutput& output)
{
    // BeginRecording sets m_Serialize even for a client without a render thread. Testing
    // m_Threaded as well keeps such a client from waiting for a reply nobody would send.
    if (!m_Threaded || !m_Serialize)
        return m_RealDevice->CreateGpuProgram(programType, source, output);
    // Into the live ring even while recording: the caller needs the program now.
    GpuProgram* result = nullptr;
    ThreadedStreamBuffer* current = m_CommandQueue;
    m_CommandQueue = m_LiveQueue;
    // The command holds only addresses of the caller's objects and of a local. The wait keeps them
    // alive until the render thread is done; if the command is refused, the result stays null.
    if (WriteCommand(kGfxCmd_CreateGpuProgram, gfxcmd::CreateGpuProgram{programType, &source, &output, &result}))
        WaitForReply("CreateGpuProgram", RenderThreadWaits::kCreation);
    m_CommandQueue = current;
    return result;
}

// Works in three steps: it collects each stage's program and parameters, marks the stages that
// will be active, then packs the values and passes them on. Packing happens here so that the
// render thread never reads property sheets the main thread may change next.
void GfxDeviceClient::SetShadersMainThread(Prismal::SubProgram** programs, const ShaderPropertySheet* localProps,
                                           const ShaderPropertySheet* globalProps)
{
    // The real devices take GPU programs with their parameter values packed
    // here, on the calling thread, from this device's built-in values.
    GpuProgram* gpuPrograms[kShaderTypeCount] = {};
    GpuProgramParameters* params[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        // Each stage starts out inactive, so stages of the last pass do not linger when this one
        // leaves them out.
        m_ShaderActive[stage] = false;
        Prismal::SubProgram* subProgram = programs != nullptr ? programs[stage] : nullptr;
        GpuProgram* program = subProgram != nullptr ? subProgram->GetGpuProgram() : nullptr;
        if (program == nullptr)
            continue;
        gpuPrograms[stage] = program;
        params[stage] = &subProgram->GetParams();
        if (params[stage]->GetStatus() != GpuProgramParameters::kStatusReady)
            params[stage]->MakeReady();
    }
    // The frame debugger sees each stage's values as they are packed for the device.
    FrameDebuggerRecording* const frameDebugger = ActiveFrameDebuggerRecording();
    if (frameDebugger != nullptr)
    {
        // The variant's keywords are those of its vertex program.
        if (programs != nullptr && programs[kShaderVertex] != nullptr)
            frameDebugger->SetNextShaderKeywords(programs[kShaderVertex]->GetKeywords());
        // The vertex stage starts each capture, even when the pass has none.
        frameDebugger->SetNextShaderProps(kShaderVertex, nullptr, nullptr, 0);
    }
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (gpuPrograms[stage] == nullptr)
            continue;
        const ShaderType implemented = gpuPrograms[stage]->GetImplementedStage();
        // One program can hold two stages: a joint program in the vertex slot alone makes both the
        // vertex and the fragment stage active.
        if (implemented == kShaderVertexFragment)
            m_ShaderActive[kShaderVertex] = m_ShaderActive[kShaderFragment] = true;
        else if (implemented >= 0 && implemented < kShaderTypeCount)
            m_ShaderActive[implemented] = true;
    }

    if (!m_Serialize)
    {
        // The device takes all stages in one call, so each needs a buffer of its own that lives
        // until then. The streamed path writes one stage after another and can reuse
        // m_ParameterBuffer.
        dynamic_array<uint8_t> packed[kShaderTypeCount];
        const uint8_t* buffers[kShaderTypeCount] = {};
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            if (params[stage] == nullptr)
                continue;
            params[stage]->PrepareValues(localProps, globalProps, packed[stage]);
            buffers[stage] = packed[stage].data();
            if (frameDebugger != nullptr)
                frameDebugger->SetNextShaderProps(ShaderType(stage), params[stage], packed[stage].data(), packed[stage].size());
        }
        static_cast<GfxThreadableDevice*>(m_RealDevice)->SetShadersThreadable(
            gpuPrograms, const_cast<const GpuProgramParameters**>(params), buffers);
        return;
    }
    gfxcmd::SetShaders args;
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        args.programs[stage] = gpuPrograms[stage];
        args.params[stage] = params[stage];
    }
    // A refused command leaves the stream without a header, so the value blocks that belong to it
    // must not be written either.
    if (!WriteCommand(kGfxCmd_SetShadersMainThread, args))
        return;
    const bool recording = m_RecordDepth > 0;
    if (recording)
    {
        // The list carries the active stages with it, because EndRecording puts the client's own
        // flags back to what they were before the recording.
        m_RecordingContext->shadersSet = true;
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            m_RecordingContext->shaderActive[stage] = m_ShaderActive[stage];
        DisplayListFrameDebuggerState& shown = m_RecordingContext->frameDebugger;
        // An earlier pass in the same recording may have left its stages here. They are cleared so
        // that the frame debugger is shown only the last pass.
        shown.keywords = programs != nullptr && programs[kShaderVertex] != nullptr ? programs[kShaderVertex]->GetKeywords() : ShaderKeywordSet();
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            shown.stageParams[stage] = nullptr;
    }
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        // Stages without a program write nothing. The reader sees from the null entry in
        // args.programs that no size and no block follow for them.
        if (gpuPrograms[stage] == nullptr)
            continue;
        m_ParameterBuffer.resize_uninitialized(0);
        // Recorded values that depend on the call's sheet are patched at
        // every call: their places are noted relative to the recording.
        const size_t patchBase = recording ? size_t(m_CommandQueue->GetCurrentSize()) + sizeof(uint32_t) : 0;
        bool missingTexture = false;
        params[stage]->PrepareValues(localProps, globalProps, m_ParameterBuffer, patchBase,
                                     recording ? &m_RecordingContext->patches : nullptr, &missingTexture);
        // Values packed without their texture would be wrong in every later replay, so the list is
        // run once and not handed out.
        if (recording && missingTexture)
            m_RecordingContext->notReusable = true;
        if (frameDebugger != nullptr)
            frameDebugger->SetNextShaderProps(ShaderType(stage), params[stage], m_ParameterBuffer.data(), m_ParameterBuffer.size());
        if (recording)
        {
            DisplayListFrameDebuggerState& shown = m_RecordingContext->frameDebugger;
            shown.stageParams[stage] = params[stage];
            shown.stageOffsets[stage] = patchBase;
            shown.stageSizes[stage] = m_ParameterBuffer.size();
        }
        // The size goes first, also when it is 0; then WriteArray writes nothing and the next
        // stage's size follows directly.
        m_CommandQueue->WriteValue(uint32_t(m_ParameterBuffer.size()));
        WriteArray(m_ParameterBuffer.data(), m_ParameterBuffer.size(), 4);
    }
}

bool GfxDeviceClient::IsShaderActive(ShaderType shaderType) const
{
    // Out-of-range stages answer false, so the array is never read outside its bounds.
    return shaderType >= 0 && shaderType < kShaderTypeCount && m_ShaderActive[shaderType];
}

void GfxDeviceClient::DestroyGpuProgram(const GpuProgram* program)
{
    if (!m_Threaded || !m_Serialize)
        m_RealDevice->DestroyGpuProgram(program);
    else
        WriteCommand(kGfxCmd_DestroyGpuProgram, program);
}

// ---- buffers and draws

void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                                   uint32_t flags)
{
    if (!m_Serialize)
    {
        m_RealDevice->UpdateBuffer(buffer, mode, label, size, data, flags);
        return;
    }
    // The render thread sets the real buffer's size later: keep our own.
    m_BufferSizes[buffer] = size;
    // The last field tells the reader whether content follows. Null data gives a command that
    // carries only the size, with nothing behind it.
    const gfxcmd::UpdateBuffer args{buffer, mode, label, uint64_t(size), flags, uint8_t(data != nullptr)};
    if (WriteCommand(kGfxCmd_UpdateBuffer, args) && data != nullptr)
        WriteBufferData(data, size, (flags & 1) != 0);
}

// Hands out memory of the client's own in place of the real buffer, which the render thread may be
// using. Nothing is sent until EndBufferWrite, and the pointer is good only until then.
void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (!m_Serialize)
        return m_RealDevice->BeginBufferWrite(buffer, offset, size);
    if (buffer == nullptr)
        return nullptr;
    // Offset 0 with size 0 means the whole buffer. After an UpdateBuffer of 256 bytes this stages
    // 256; for a buffer whose size was never noted it stays 0 and the caller gets null.
    if (offset == 0 && size == 0)
    {
        auto known = m_BufferSizes.find(buffer);
        size = known != m_BufferSizes.end() ? known->second : 0;
    }
    StagedWrite& staged = m_StagedWrites[buffer];
    // A second begin without an end drops the first write: its memory is freed and its content
    // never sent. There is one staged write per buffer.
    NORVO_FREE(kMemGfxThread, staged.data);
    staged.data = size > 0 ? NORVO_MALLOC_ALIGNED(kMemGfxThread, size, 32) : nullptr;
    staged.offset = offset;
    staged.size = size;
    return staged.data;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (!m_Serialize)
    {
        m_RealDevice->EndBufferWrite(buffer, bytesWritten);
        return;
    }
    auto it = m_StagedWrites.find(buffer);
    if (it == m_StagedWrites.end())
        return;
    StagedWrite staged = it->second;
    // The entry is taken out before the data is sent, so a second EndBufferWrite finds nothing and
    // returns.
    m_StagedWrites.erase(it);
    // Never more than was staged: the rest would be read past the block.
    if (bytesWritten > staged.size)
        bytesWritten = staged.size;
    // The data is copied into the queue, not passed by address, which is why the staging memory
    // can be freed right below. Zero written bytes send no command at all, but the memory is still
    // freed.
    if (bytesWritten != 0 && WriteCommand(kGfxCmd_EndBufferWrite, gfxcmd::BufferWrite{buffer, uint64_t(staged.offset), uint64_t(bytesWritten)}))
        WriteBufferData(staged.data, bytesWritten, false);
    NORVO_FREE(kMemGfxThread, staged.data);
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    // The real device can reuse the address for a new buffer, which must not inherit this one's
    // size or a write left open.
    m_BufferSizes.erase(buffer);
    auto it = m_StagedWrites.find(buffer);
    if (it != m_StagedWrites.end())
    {
        NORVO_FREE(kMemGfxThread, it->second.data);
        m_StagedWrites.erase(it);
    }
    if (StreamOrRun<kGfxCmd_DeleteBuffer>(buffer))
        SubmitSoon();
}

void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuf, const VertexStreamSource* vertexStreams, int vertexStreamCount,
                                  const DrawBuffersRange* drawRanges, int drawRangeCount, VertexDeclaration* vertexDecl,
                                  const ChannelAssigns& channels)
{
    // The counts only matter to a frame debugger that records.
    if (ActiveFrameDebuggerRecording() != nullptr)
    {
        // Two ranges of 4 vertices with 6 indices and 3 vertices with 3 indices are shown as one
        // ranges event with 7 vertices and 9 indices.
        int vertexCount = 0, indexCount = 0;
        for (int i = 0; drawRanges != nullptr && i < drawRangeCount; ++i)
        {
            vertexCount += int(drawRanges[i].vertexCount);
            indexCount += int(drawRanges[i].indexCount);
        }
        // Without an index buffer every vertex is drawn once.
        if (indexBuf == nullptr)
            indexCount = vertexCount;
        const int eventType = drawRangeCount > 1 ? FrameDebugger::kFrameEventDrawMeshRanges
                                                 : FrameDebugger::kFrameEventDrawMesh;
        if (!FrameDebuggerAllowsEvent(eventType, vertexCount, indexCount))
            return;
    }
    if (!m_Threaded || !m_Serialize)
    {
        m_RealDevice->DrawBuffers(indexBuf, vertexStreams, vertexStreamCount, drawRanges, drawRangeCount, vertexDecl,
                                  channels);
        return;
    }
    if (vertexStreamCount < 0 || drawRangeCount < 0)
        return;
    // Successive draws often share their channel assignment. When the bytes match the last one
    // sent, a shorter command without it is written, and the render thread uses the one it already
    // has.
    const bool sameChannels = m_StreamMemory.channelsKnown &&
                              std::memcmp(&channels, &m_StreamMemory.channels, sizeof(ChannelAssigns)) == 0;
    if (!BeginCommand(sameChannels ? kGfxCmd_DrawBuffersSameChannels : kGfxCmd_DrawBuffers))
        return;
    // Filled in place: a copy from the stack would wait for its own stores.
    if (void* block = m_CommandQueue->WriteBlock(sizeof(gfxcmd::DrawBuffers), alignof(gfxcmd::DrawBuffers)))
    {
        gfxcmd::DrawBuffers* args = static_cast<gfxcmd::DrawBuffers*>(block);
        args->indexBuffer = indexBuf;
        args->declaration = vertexDecl;
        args->streamCount = vertexStreamCount;
        args->rangeCount = drawRangeCount;
    }
    if (!sameChannels)
    {
        m_CommandQueue->WriteValue(channels);
        // Remembered only when sent, so this copy stays equal to what the render thread last read.
        // ForgetStreamMemory has to be called wherever the two could part.
        m_StreamMemory.channels = channels;
        m_StreamMemory.channelsKnown = true;
    }
    // The order is fixed by the reader: the header, the channels if the command has them, the
    // ranges, then the streams. The counts in the header say how much to read.
    WriteRecords(drawRanges, drawRangeCount);
    WriteRecords(vertexStreams, vertexStreamCount);
    // While drawn is unset, a draw makes the client forget the states it remembers, so state calls
    // after it are sent even when they repeat. Later draws skip this and let repeats be dropped
    // again.
    if (!m_Streamed.drawn)
    {
        ForgetStreamedStates();
        m_Streamed.drawn = true;
    }
    SubmitSoon();
}

void GfxDeviceClient::SwapDynamicVBOBuffers(uint32_t frameIndex)
{
    // The client's own dynamic buffer swaps first, on this thread, and the real device's swap
    // follows at its place in the command order.
    if (m_DynamicVBO != nullptr)
        m_DynamicVBO->SwapBuffers(frameIndex);
    if (!m_Threaded || !m_Serialize)
    {
        m_RealDevice->SwapDynamicVBOBuffers(frameIndex);
        return;
    }
    if (WriteCommand(kGfxCmd_SwapDynamicVBOBuffers, frameIndex))
        SubmitSoon();
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    // The ThreadedDynamicVBO is given this client and sends its chunks and draws through
    // SendDynamicChunk and SendDynamicChunkDraw.
    return NORVO_NEW(ThreadedDynamicVBO, kMemGfxDevice)(*this);
}

bool GfxDeviceClient::SendDynamicChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                                       const DynamicVBOChunkHandle& handle, const void* vertices, const void* indices)
{
    // Multiplied in 64 bits: a stride of 65536 with 65536 vertices would come out as 0 in 32 bits
    // and pass the limit below.
    const uint64_t vertexBytes = uint64_t(stride) * vertexCount;
    const uint64_t indexBytes = uint64_t(indexCount) * sizeof(uint16_t);
    if (vertexBytes > ThreadedDynamicVBO::kMaxChunkBytes || indexBytes > ThreadedDynamicVBO::kMaxChunkBytes)
        return false;
    // The render thread reads the command, then the vertices, then the indices if the count is not
    // 0. The limit is tested before this line because nothing can be taken back once the command
    // is written.
    if (!WriteCommand(kGfxCmd_DynamicVBOReleaseChunk, gfxcmd::DynamicChunk{stride, vertexCount, indexCount, topology, handle}))
        return false;
    m_CommandQueue->WriteStreamingData(vertices, unsigned(vertexBytes), 4, 4096);
    if (indexCount != 0)
        m_CommandQueue->WriteStreamingData(indices, unsigned(indexBytes), 4, 4096);
    SubmitCommands();
    return true;
}

void GfxDeviceClient::SendDynamicChunkDraw(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                                           VertexDeclaration* declaration, const DynamicVBO::DrawParams* params,
                                           uint32_t vertexCount, uint32_t indexCount)
{
    // Geometry without indices draws as many as it has vertices.
    if (!FrameDebuggerAllowsEvent(FrameDebugger::kFrameEventDynamicGeometry, int(vertexCount),
                                  int(indexCount != 0 ? indexCount : vertexCount)))
        return;
    // The params are copied into the command, since the caller's may be gone when it is read. The
    // flag tells a null pointer from default values.
    gfxcmd::DynamicChunkDraw args{channels, channelMask, declaration, handle, DynamicVBO::DrawParams(), uint8_t(params != nullptr)};
    if (params != nullptr)
        args.params = *params;
    if (WriteCommand(kGfxCmd_DynamicVBODrawChunk, args))
        SubmitSoon();
}

// ---- render targets

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    // An index outside the slots gives an empty handle, the same answer in kind as an unused slot.
    if (index < 0 || index >= GfxRenderTargetSetup::kMaxColorSurfaces)
        return RenderSurfaceHandle();
    return RenderSurfaceHandle(m_ActiveColorSurfaces[index]);
}

int GfxDeviceClient::GetActiveRenderSurfaceWidth() const
{
    return m_ActiveColorSurfaces[0] != nullptr ? m_ActiveColorSurfaces[0]->width : 0;
}

int GfxDeviceClient::GetActiveRenderSurfaceHeight() const
{
    return m_ActiveColorSurfaces[0] != nullptr ? m_ActiveColorSurfaces[0]->height : 0;
}

// Marks surfaces that are about to be unbound as stored. Together with BeforeDrawCall this follows
// tiled rendering: a surface drawn to and left is stored, and drawing to it again without a clear
// or discard forces a reload. It must run before the active surfaces are replaced.
void GfxDeviceClient::LeaveRenderTargets(const GfxRenderTargetSetup& next)
{
    for (int slot = 0; slot < GfxRenderTargetSetup::kMaxColorSurfaces; ++slot)
    {
        RenderSurfaceBase* active = m_ActiveColorSurfaces[slot];
        // A surface stays only if it keeps its slot. One that moves from slot 0 to slot 1 counts
        // as left.
        if (active == nullptr || (slot < next.colorCount && active == next.color[slot].object))
            continue;
        int& state = TileStateOf(active);
        if (state != kTileClean)
            state = kTileStored;
    }
    if (m_ActiveDepthSurface != nullptr && m_ActiveDepthSurface != next.depth.object)
    {
        int& state = TileStateOf(m_ActiveDepthSurface);
        if (state != kTileClean)
            state = kTileStored;
    }
}

void GfxDeviceClient::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    if (m_Stats.IsCollecting())
        LeaveRenderTargets(setup);
    const int count = setup.colorCount;
    // The loop runs over all slots, not just the used ones: going from three targets to one has to
    // empty slots 1 and 2.
    for (int i = 0; i < GfxRenderTargetSetup::kMaxColorSurfaces; ++i)
        m_ActiveColorSurfaces[i] = i < count ? setup.color[i].object : nullptr;
    m_ActiveDepthSurface = setup.depth.object;
    m_ActiveRenderTargetCount = count;

    RenderSurfaceBase* color = m_ActiveColorSurfaces[0];
    RenderSurfaceBase* depth = m_ActiveDepthSurface;
    // A mismatch is only reported and the targets are set all the same. The back buffer is exempt,
    // as is a setup with no color or no depth surface.
    if (color != nullptr && !color->backBuffer && depth != nullptr && (color->width != depth->width || color->height != depth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");

    if (m_Serialize)
    {
        if (WriteCommand(kGfxCmd_SetRenderTargets, setup))
            SubmitSoon();
        return;
    }
    GfxRenderTargetSetup real = setup;
    // An empty handle stands for the back buffer. A direct call needs the device's real surfaces,
    // so they are filled into a copy and the caller's setup stays as it was.
    for (int i = 0; i < count && i < GfxRenderTargetSetup::kMaxColorSurfaces; ++i)
    {
        if (!real.color[i].IsValid())
            real.color[i] = m_RealDevice->GetBackBufferColorSurface();
    }
    if (!real.depth.IsValid())
        real.depth = m_RealDevice->GetBackBufferDepthSurface();
    m_RealDevice->SetRenderTargets(real);
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& surface)
{
    if (!surface.IsValid())
        return;
    // Discarded content need not be loaded again, so the next draw to the surface gives no
    // warning, even if it was stored before.
    TileStateOf(surface.object) = kTileClean;
    if (m_Serialize)
        WriteCommand(kGfxCmd_DiscardContents, surface);
    else
        m_RealDevice->DiscardContents(surface);
}

void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    CallRealDevice("SetBackBufferColorDepthSurface", RenderThreadWaits::kCreation, [&](GfxDevice& real) {
        real.SetBackBufferColorDepthSurface(color, depth);
        // Asked back from the device rather than taken from the arguments, so the client holds the
        // surfaces the device really uses. The write to these members happens while the caller
        // waits.
        m_BackBufferColor = real.GetBackBufferColorSurface().object;
        m_BackBufferDepth = real.GetBackBufferDepthSurface().object;
    });
}

void GfxDeviceClient::SetActiveContext(void* context)
{
    CallRealDevice("SetActiveContext", RenderThreadWaits::kReadback, [&](GfxDevice& real) {
        real.SetActiveContext(context);
        // A different context can come with different back buffers, so the client's pointers are
        // refreshed in the same call.
        m_BackBufferColor = real.GetBackBufferColorSurface().object;
        m_BackBufferDepth = real.GetBackBufferDepthSurface().object;
    });
}

void GfxDeviceClient::BeforeDrawCall()
{
    if (!m_Stats.IsCollecting())
        return;
    RenderSurfaceBase* offending = nullptr;
    for (RenderSurfaceBase* surface : m_ActiveColorSurfaces)
    {
        if (surface == nullptr)
            continue;
        // The old state is read before it is overwritten: a surface warns on the first draw after
        // it was bound again, and later draws find it already rendered. If several color surfaces
        // were stored, the last one is named.
        int& state = TileStateOf(surface);
        if (state == kTileStored)
            offending = surface;
        state = kTileRendered;
    }
    if (m_ActiveDepthSurface != nullptr)
        TileStateOf(m_ActiveDepthSurface) = kTileRendered;
    if (offending != nullptr && GetGraphicsCaps().isTiledGPU)
    {
        // The profiler keeps no sample stack here, so the path is never known.
        const std::string message = Format("Tiled GPU perf. warning: RenderTexture %s (%dx%d) was not cleared/discarded, doing %s",
                                           "color surface ", offending->width, offending->height, "<run with profiler for info>");
        LogRepeatingStringWithFlags(message, kLogModeWarning);
    }
}

// ---- textures

void GfxDeviceClient::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width,
                                      int height, TextureFormat format, int mipCount, uint32_t uploadFlags, TextureUsageMode usageMode,
                                      TextureColorSpace colorSpace)
{
    if (!m_Serialize)
    {
        m_RealDevice->UploadTexture2D(texture, dimension, srcData, srcSize, width, height, format, mipCount, uploadFlags, usageMode,
                                      colorSpace);
        return;
    }
    // The size and format travel in the command and the pixels behind it. Bit 0 of the upload
    // flags is passed on to WriteUpload, while partial uploads always pass false.
    const gfxcmd::UploadTexture2D args{texture, dimension, srcSize, width, height, format, mipCount, uploadFlags, usageMode, colorSpace};
    WriteUpload(kGfxCmd_UploadTexture2D, args, srcData, srcSize, (uploadFlags & 1) != 0);
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                             int width, int height, TextureFormat format, TextureColorSpace colorSpace)
{
    if (!m_Serialize)
    {
        m_RealDevice->UploadTextureSubData2D(texture, srcData, srcSize, mipLevel, x, y, width, height, format, colorSpace);
        return;
    }
    const gfxcmd::UploadTextureSubData2D args{texture, srcSize, mipLevel, x, y, width, height, format, colorSpace};
    WriteUpload(kGfxCmd_UploadTextureSubData2D, args, srcData, srcSize, false);
}

// ---- frames and synchronisation

GfxDevice::PresentMode GfxDeviceClient::GetPresentMode()
{
    // A threaded client presents right after drawing, whatever the real device prefers. Only
    // without a thread is the device asked.
    if (m_Threaded)
        return kPresentAfterDraw;
    return m_RealDevice != nullptr ? m_RealDevice->GetPresentMode() : kPresentBeforeUpdate;
}

void GfxDeviceClient::WaitForPendingPresent()
{
    if (!m_PresentPending)
        return;
    PROFILER_AUTO(gWaitForPresent);
    // The render thread raises this event for a present sent with signal set. The flag is cleared
    // afterwards, so each signal is waited for once.
    m_DeviceWorker->WaitForEvent(GfxDeviceWorker::kEventPresent);
    m_PresentPending = false;
}

void GfxDeviceClient::BeginFrame()
{
    // Set even when the command is refused, so IsInsideFrame and EndFrame follow the caller's view
    // of the frame.
    m_InsideFrame = true;
    // The main thread draws at most one frame ahead of the render thread.
    if (m_Serialize && !VRPacesFrames())
        WaitForPendingPresent();
    StreamOrRun<kGfxCmd_BeginFrame>();
}

void GfxDeviceClient::EndFrame()
{
    // An EndFrame without a BeginFrame, or a second one, sends nothing.
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    StreamOrRun<kGfxCmd_EndFrame>();
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    // Render textures are released before the device is restored. The frame is closed around the
    // restore and opened again only if that worked, so after a failure the caller is outside a
    // frame.
    CommonReloadResources(kGfxReloadReleaseRenderTextures);
    const bool insideFrame = IsInsideFrame();
    if (insideFrame)
        EndFrame();
    bool restored = false;
    CallRealDevice("HandleInvalidState", RenderThreadWaits::kReadback,
                   [&](GfxDevice& real) { restored = real.HandleInvalidState(); });
    if (insideFrame && restored)
        BeginFrame();
    return restored;
}

void GfxDeviceClient::PresentFrame(const ChannelAssigns* blitChannels)
{
    // After a present the back buffers' old content is not needed, so drawing to them in the next
    // frame must not count as a reload.
    if (m_BackBufferColor != nullptr)
        TileStateOf(m_BackBufferColor) = kTileClean;
    if (m_BackBufferDepth != nullptr)
        TileStateOf(m_BackBufferDepth) = kTileClean;
    if (!m_Serialize)
    {
        if (blitChannels != nullptr)
            m_RealDevice->PresentFrame(blitChannels);
        else
            m_RealDevice->PresentFrame();
        return;
    }
    const bool wasPending = m_PresentPending;
    gfxcmd::PresentFrame args{};
    // Only one signal may be outstanding. If two presents are sent with no wait between them, the
    // first asks for a signal and the second does not; two signals for a single wait would let a
    // later frame through too early.
    args.signal = wasPending ? 0 : 1;
    args.hasChannels = blitChannels != nullptr ? 1 : 0;
    args.frame = m_PresentFrameID + 1;
    if (!WriteCommand(kGfxCmd_PresentFrame, args))
        return;
    // Changed only after the command was accepted. Otherwise WaitForPendingPresent could wait for
    // a present that was never sent, and the frame number would run ahead of the render thread's.
    m_PresentPending = true;
    ++m_PresentFrameID;
    if (blitChannels != nullptr)
        m_CommandQueue->WriteValue(*blitChannels);
    SubmitCommands();
}

void GfxDeviceClient::FinishRendering()
{
    PROFILER_AUTO(gFinishRendering);
    if (!m_Serialize)
    {
        m_RealDevice->FinishRendering();
        return;
    }
    // The reply comes once the render thread has reached this command, so everything queued ahead
    // of it has been handled when this returns.
    if (BeginCommand(kGfxCmd_FinishRendering))
        WaitForReply("FinishRendering", RenderThreadWaits::kReadback);
}

bool GfxDeviceClient::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    PROFILER_AUTO(gCaptureScreenshot);
    // Stays false when the call is refused because the render thread halted. The pixels are
    // written straight into the caller's memory while it waits.
    bool result = false;
    CallRealDevice("CaptureScreenshot", RenderThreadWaits::kReadback,
                   [&](GfxDevice& real) { result = real.CaptureScreenshot(left, bottom, width, height, rgba32); });
    return result;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                    int destY)
{
    PROFILER_AUTO(gReadbackImage);
    bool result = false;
    CallRealDevice("ReadbackImage", RenderThreadWaits::kReadback, [&](GfxDevice& real) {
        result = real.ReadbackImage(image, left, bottom, width, height, destX, destY);
    });
    return result;
}

// Puts a fence behind the commands written so far and returns its number for WaitOnCPUFence.
// Submitted at once, so that a wait for it can end.
uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    // A refused command creates no new fence, so the last number that was really inserted is
    // returned.
    if (!BeginCommand(kGfxCmd_InsertCPUFence))
        return m_CurrentCPUFence;
    SubmitCommands();
    return ++m_CurrentCPUFence;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // The signed difference keeps the order right when the counter wraps. With fence 6 and a
    // counter of 5 it is 1, a fence not yet inserted. With fence 0xFFFFFFFF and a counter of 2 it
    // is -3, an older one to wait on.
    if (int32_t(fence - m_CurrentCPUFence) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    m_DeviceWorker->WaitOnCPUFence(fence);
}

// Moves the real device to the calling thread. The reply means the render thread has worked
// through the queue and let go; from then on m_Serialize is off and calls run directly. Calls
// nest, and only the outermost pair moves the device.
void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (m_ThreadOwnershipCount++ > 0)
        return;
    if (BeginCommand(kGfxCmd_TakeOwnershipFromRenderThread))
        WaitForReply("AcquireThreadOwnership", RenderThreadWaits::kOther);
    // Owner first, so the device's own acquire already runs as its owner.
    SetRealGfxDeviceThreadOwnership();
    m_RealDevice->AcquireThreadOwnership();
    m_Serialize = false;
    // Direct calls change the device without passing through the stream, so what was remembered as
    // last sent no longer holds.
    ForgetStreamedStates();
    ForgetStreamMemory();
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    // A release without a matching acquire does nothing, so the count cannot become negative.
    if (!m_Threaded || m_ThreadOwnershipCount <= 0)
        return;
    if (m_ThreadOwnershipCount-- > 1)
        return;
    // The reverse order of the acquire: the device lets go while this thread still owns it, then
    // calls are streamed again, and the command that hands it over is the first of them.
    m_RealDevice->ReleaseThreadOwnership();
    m_Serialize = true;
    ForgetStreamedStates();
    ForgetStreamMemory();
    if (BeginCommand(kGfxCmd_GiveOwnershipToRenderThread))
        WaitForReply("ReleaseThreadOwnership", RenderThreadWaits::kOther);
}

// ---- immediate mode

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    // Each vertex continues the immediate-mode event begun at its Begin.
    if (FrameDebuggerRecording* recording = ActiveFrameDebuggerRecording())
        recording->UpdateLastEvent(1, 1);
    if (StreamOrRun<kGfxCmd_ImmediateVertex>(gfxcmd::ImmediateFloats{x, y, z}))
        SubmitSoon();
}

void GfxDeviceClient::ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    if (!FrameDebuggerAllowsEvent(FrameDebugger::kFrameEventImmediate, 0, 0))
    {
        // Remembered so that the matching ImmediateEnd is dropped too and does not end something
        // that never began.
        m_ImmediateDropped = true;
        return;
    }
    m_ImmediateDropped = false;
    if (!m_Serialize)
    {
        m_RealDevice->ImmediateBegin(type, channels);
        return;
    }
    if (!WriteCommand(kGfxCmd_ImmediateBegin, gfxcmd::ImmediateBegin{type, uint8_t(channels != nullptr)}))
        return;
    // The flag in the command says whether the channels follow. They are sent by value, so the
    // caller's copy may go away.
    if (channels != nullptr)
        m_CommandQueue->WriteValue(*channels);
    SubmitSoon();
}

void GfxDeviceClient::ImmediateEnd()
{
    if (m_ImmediateDropped)
    {
        m_ImmediateDropped = false;
        return;
    }
    // The end is what completes the draw, so the tile states are updated here and not for each
    // vertex.
    BeforeDrawCall();
    if (StreamOrRun<kGfxCmd_ImmediateEnd>())
        SubmitSoon();
}

// Redirects the commands that follow into the recording's stream. Recordings do not nest: a second
// begin returns false and leaves the first one running.
bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordDepth > 0)
        return false;
    ++m_RecordDepth;
    m_RecordingContext->Reset();
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        // Shader calls in the recording change the client's active flags although nothing has run
        // yet. The old ones are kept here for EndRecording.
        m_ParentShaderActive[stage] = m_ShaderActive[stage];
        m_RecordingContext->shaderActive[stage] = m_ShaderActive[stage];
    }
    m_CommandQueue = m_RecordingContext->stream;
    // Set even for a client without a render thread or one that owns the device: calls must become
    // commands to be recorded. EndRecording works out the proper value again.
    m_Serialize = true;
    // The list will later be called in other surroundings. If states set before the recording
    // counted as known, repeats of them would be left out and the list would depend on them.
    ForgetStreamedStates();
    ForgetStreamMemory();
    return true;
}

// Closes the recording, turns it into a list and runs that list once. A false result with a
// recording open does not mean the commands were lost: they ran, but there is no list to keep.
bool GfxDeviceClient::EndRecording(GfxDisplayList** outDisplayList, const ShaderPropertySheet& globalProperties)
{
    if (outDisplayList != nullptr)
        *outDisplayList = nullptr;
    if (m_RecordDepth == 0)
        return false;
    m_CommandQueue->WriteValue(int32_t(kGfxCmd_EndDisplayList));
    ThreadedStreamBuffer& recorded = *m_RecordingContext->stream;
    // Read before Reset clears the context. The list is built before it too, as it takes its
    // content from the recording.
    const bool reusable = !m_RecordingContext->notReusable;
    // Plain new: the list deletes itself when its last holder lets go.
    ThreadedDisplayList* list = new ThreadedDisplayList(*this, recorded.GetBuffer(), recorded.GetCurrentSize(), *m_RecordingContext);
    m_RecordingContext->Reset();
    --m_RecordDepth;
    m_CommandQueue = m_LiveQueue;
    // Back to streaming only if there is a render thread and this thread has not taken the device
    // from it.
    m_Serialize = m_Threaded && m_ThreadOwnershipCount == 0;
    ForgetStreamedStates();
    ForgetStreamMemory();
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        m_ShaderActive[stage] = m_ParentShaderActive[stage];

    // The recorded set-up takes effect now.
    list->Call(globalProperties);
    // Behind the list's call, which may still set them.
    for (const DeviceRasterState* released : m_RasterReleasesAfterRecording)
        ReleaseOnRealDevice(released);
    m_RasterReleasesAfterRecording.clear();
    if (!reusable || outDisplayList == nullptr)
    {
        // Drops the reference held here, since no caller receives the list. In the other case that
        // reference passes to the caller, who must release it.
        list->Release();
        return false;
    }
    *outDisplayList = list;
    return true;
}

void GfxDeviceClient::UpdateShadersActive(const bool active[kShaderTypeCount])
{
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        m_ShaderActive[stage] = active[stage];
}

void GfxDeviceClient::SetStencilRefWhenStencilWasSkipped(int stencilRef)
{
    m_StencilRefWhenSkipped = stencilRef;
    // Kept with the recording as well, so the list knows the reference in force at its end.
    if (m_RecordDepth > 0)
        m_RecordingContext->stencilRef = stencilRef;
}

// Writes the call's command and returns the queue for the caller to add what belongs to the call.
// Null means the command was refused and nothing may be written after it.
ThreadedStreamBuffer* GfxDeviceClient::BeginDisplayListCall(ThreadedDisplayList* list)
{
    if (!WriteCommand(kGfxCmd_CallDisplayList, list))
        return nullptr;
    // The list's draws and matrices leave the render thread with their own.
    ForgetStreamMemory();
    // Recorded into another list: the reference the call took stays with
    // that list, whose every replay takes and drops one of its own.
    if (m_RecordDepth > 0)
        m_RecordingContext->calledLists.push_back(list);
    return m_CommandQueue;
}

void GfxDeviceClient::CallDisplayListImmediately(ThreadedDisplayList* list)
{
    if (m_DeviceWorker != nullptr)
        m_DeviceWorker->CallImmediate(list);
}

// ---- statistics, profiling

void GfxDeviceClient::ResetFrameStats()
{
    m_Stats.ResetClientStats();
    StreamOrRun<kGfxCmd_ResetFrameStats>();
}

void GfxDeviceClient::BeginFrameStats()
{
    // The back buffers start each frame clean, so the first draw to them gives no tile warning.
    if (m_BackBufferColor != nullptr)
        TileStateOf(m_BackBufferColor) = kTileClean;
    if (m_BackBufferDepth != nullptr)
        TileStateOf(m_BackBufferDepth) = kTileClean;
    m_Stats.BeginFrameStats();
    if (m_Serialize)
    {
        // Set to zero here so that EndFrameStats subtracts only the waiting that fell between the
        // two calls.
        m_CommandQueue->ResetWriteWaitTime();
        BeginCommand(kGfxCmd_BeginFrameStats);
    }
    else
    {
        m_RealDevice->BeginFrameStats();
    }
}

void GfxDeviceClient::EndFrameStats()
{
    m_Stats.EndClientFrameStats();
    if (m_Serialize)
    {
        // Waiting for the render thread to free room in the queue is not
        // the client's work.
        m_Stats.SubtractClientFrameTime(float(m_CommandQueue->GetWriteWaitTime()));
        BeginCommand(kGfxCmd_EndFrameStats);
    }
    else
        m_RealDevice->EndFrameStats();
}

void GfxDeviceClient::SaveDrawStats()
{
    // Client and render thread each keep their own numbers. The save is done here at once and
    // there at its place in the stream, and RestoreDrawStats mirrors it on both sides.
    m_SavedStats.CopyClientStats(m_Stats);
    StreamOrRun<kGfxCmd_SaveDrawStats>();
}

void GfxDeviceClient::RestoreDrawStats()
{
    m_Stats.CopyClientStats(m_SavedStats);
    StreamOrRun<kGfxCmd_RestoreDrawStats>();
}

void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Serialize)
    {
        m_Stats.CopyAllDrawStats(m_RealDevice->GetFrameStats());
        return;
    }
    // Takes what the worker has now and queues the command after it, so the numbers read here
    // cannot include what this command brings; they can lag behind the frame being drawn.
    GetLastFrameStats(m_Stats);
    BeginCommand(kGfxCmd_SynchronizeStats);
}

void GfxDeviceClient::BeginProfileEvent(const char* name)
{
    if (FrameDebuggerRecording* const recording = gFrameDebuggerRecordingHook.Get())
        recording->BeginProfilerEvent(name);
    StreamOrRun<kGfxCmd_BeginProfileEvent>(name);
}

void GfxDeviceClient::EndProfileEvent()
{
    if (FrameDebuggerRecording* const recording = gFrameDebuggerRecordingHook.Get())
        recording->EndProfilerEvent();
    StreamOrRun<kGfxCmd_EndProfileEvent>();
}

void GfxDeviceClient::InsertCustomMarker(int eventId)
{
    // A marker is an event in the frame debugger like a draw, so it is dropped when it comes after
    // the selected one.
    if (!FrameDebuggerAllowsEvent(FrameDebugger::kFrameEventPluginEvent, 0, 0))
        return;
    StreamOrRun<kGfxCmd_InsertCustomMarker>(int32_t(eventId));
}

void GfxDeviceClient::ProfileControl(GfxProfileControl control, uint32_t param)
{
    // Meant for the render thread only: when calls run directly there is nothing to send, and the
    // request is ignored.
    if (m_Threaded && m_Serialize)
        WriteCommand(kGfxCmd_ProfileControl, gfxcmd::ProfileControl{control, param});
}

GfxTimerQuery* GfxDeviceClient::CreateTimerQuery()
{
    return NORVO_NEW(ThreadedTimerQuery, kMemGfxThread)(*this);
}

void GfxDeviceClient::DeleteTimerQuery(GfxTimerQuery* query)
{
    // Has to use the label that CreateTimerQuery allocated with.
    if (query != nullptr)
        NORVO_DELETE(query, kMemGfxThread);
}

void GfxDeviceClient::BeginTimerQueries()
{
    if (m_Serialize)
        BeginCommand(kGfxCmd_BeginTimerQueries);
    else
        m_RealDevice->BeginTimerQueries();
}

void GfxDeviceClient::EndTimerQueries()
{
    if (StreamOrRun<kGfxCmd_EndTimerQueries>())
        SubmitCommands();
}

bool GfxDeviceClient::SendTimerQueryCommand(GfxCommand command, ClientDeviceTimerQuery* record, uint32_t flags)
{
    // Only the elapsed-time command has flags; the others carry just the record. The record is
    // sent by address and must outlive the commands that name it.
    if (command != kGfxCmd_GetTimerQueryElapsed)
        return WriteCommand(command, record);
    if (!WriteCommand(command, gfxcmd::TimerQueryElapsed{record, flags}))
        return false;
    // Without this flag the call returns at once and the caller has to look at the record again
    // later. With it the answer is in place on return.
    if ((flags & ThreadedTimerQuery::kWaitForRenderThread) != 0)
        WaitForReply("GetTimerQueryElapsed", RenderThreadWaits::kReadback);
    return true;
}

void GfxDeviceClient::WakeRenderThread()
{
    if (m_Threaded)
        m_CommandQueue->SendWriteSignal();
}

// ---- creation

GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags, const RealGfxDeviceFactory& factory)
{
    // Bit 0x4 asks for the real device itself, made on this thread with no client in front.
    // Without a create function the result is null.
    if ((flags & 0x4) != 0)
        return factory.create != nullptr ? factory.create(renderer, (flags & 0x2) != 0) : nullptr;
    const bool threaded = (flags & 0x1) != 0;
    printf_console("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    // The mode is set before the client and its device are created, so code that runs during their
    // creation already sees it.
    SetGfxThreadingMode(threaded ? kGfxThreadingModeThreaded : kGfxThreadingModeNonThreadedClient);
    GfxDeviceClient* client = NORVO_NEW_ALIGNED(GfxDeviceClient, kMemGfxDevice, 32)(threaded, flags);
    // Bit 0x10 keeps the render thread from being started. Flags of 0x11 thus ask for a threaded
    // client without a thread: StartRealDevice turns threading off, and the mode is corrected
    // below.
    if (!client->StartRealDevice(renderer, (flags & 0x10) == 0, (flags & 0x2) != 0, factory))
    {
        // On failure the mode set above is taken back and the client deleted, so the caller gets
        // null and nothing to clean up. A client made with bit 0x8 has no worker and always ends
        // here.
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        NORVO_DELETE(client, kMemGfxDevice);
        return nullptr;
    }
    if (!client->IsThreaded())
        SetGfxThreadingMode(kGfxThreadingModeNonThreadedClient);
    return client;
}
