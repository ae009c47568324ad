/*
 * Fills the statistics of a profiler frame record by polling the memory manager, the scripting
 * heap, the graphics device and the audio, physics and network modules. The installed hook enters
 * at CollectFrameStats, which runs the memory, draw, debug and module parts through
 * CollectProfilerStats and then adds the audio snapshot. Memory and draw figures land in plain
 * word arrays indexed by the two enums, so the order of an enum is the layout of the record. A
 * source that is absent is skipped and not reported as an error.
 */
#include "Runtime/Application/ProfilerStatsCollection.h"

#include "PlatformDependent/OSX/SystemInfo.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/INetwork.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Profiler/MemoryProfilerStats.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerObjectStats.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <cmath>
#include <cstring>

namespace
{
    // Memory record words 0 to 14.
    enum ByteWord
    {
        // Inserting or moving an entry shifts the words after it for every reader of the record.
        // Words 13 and 14 have no name here and are reached as kVirtual + 1 and kVirtual + 2.
        kUsedTotal,
        kUsedNative,
        kUsedScripting,
        kUsedGfx,
        kUsedAudio,
        kUsedProfiler,
        kReservedTotal,
        kReservedNative,
        kReservedScripting,
        kReservedGfx,
        kReservedAudio,
        kReservedProfiler,
        kVirtual
    };

    // Draw record words.
    enum DrawWord
    {
        kSetPassCalls,
        kDrawCalls,
        kBatches,
        kTriangles,
        kVertices,
        kDynamicBatchedDrawCalls,
        kDynamicBatches,
        kDynamicBatchedTriangles,
        kDynamicBatchedVertices,
        kStaticBatchedDrawCalls,
        kStaticBatches,
        kStaticBatchedTriangles,
        kStaticBatchedVertices,
        kShadowCasters,
        kUsedTextureCount,
        kUsedTextureBytes,
        kRenderTextureCount,
        kRenderTextureBytes,
        kRenderTextureStateChanges,
        kScreenWidth,
        kScreenHeight,
        kScreenSamples,
        kScreenBytes,
        kBufferCount,
        kBufferBytes,
        kVertexUploads,
        kVertexUploadBytes,
        kIndexUploads,
        kIndexUploadBytes,
        kVisibleSkinnedMeshes,
        kGraphicsMemoryMB,
        // Not a word with a meaning of its own but the index, 31, at which the device's block of
        // sixteen counter words begins.
        kDeviceCounterWords
    };
    static_assert(kDeviceCounterWords + 16 == 47, "the draw record holds 47 words");

    // Clamps where a plain cast would wrap: 5 GiB becomes 4294967295, while the cast would report
    // 1 GiB.
    uint32_t Saturated(uint64_t value) { return value > UINT32_MAX ? UINT32_MAX : uint32_t(value); }
    // A part larger than its total gives 0. Plain unsigned subtraction would wrap to a huge value,
    // which Saturated would then record as UINT32_MAX.
    uint64_t Difference(uint64_t total, uint64_t part) { return total > part ? total - part : 0; }

    uint64_t AudioBytes(const MemoryManager& memory)
    {
        // The first operand is widened so that the whole chain is added in 64 bits.
        return uint64_t(memory.GetAllocatedMemory(kMemFMOD)) + memory.GetAllocatedMemory(kMemFMODStream) +
               memory.GetAllocatedMemory(kMemFMODSample) + memory.GetAllocatedMemory(kMemFMODExtraDSP);
    }

    int64_t RelatedIDMemorySize(uint32_t id)
    {
        MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
        // Without a memory profiler the answer is 0, which a caller cannot tell from an object
        // with no related memory.
        return profiler != nullptr ? int64_t(profiler->GetRelatedIDMemorySize(id)) : 0;
    }

    void CollectModuleStats(AllProfilerStats& stats)
    {
        // A missing module leaves its part as the record held it.
        if (IAudio* audio = GetIAudio())
            audio->GetProfilerStats(stats.audioStats);
        if (IPhysics* physics = GetIPhysics())
            physics->GetProfilerStats(stats.physicsStats);
        if (IPhysics2D* physics2D = GetIPhysics2D())
            physics2D->GetProfilerStats(stats.physics2DStats);
        if (INetwork* network = GetINetwork())
        {
            // The argument's type picks the overload: the first call fills the operation counters,
            // the second the message counters.
            network->GetProfilerStats(stats.networkOperationStats);
            network->GetProfilerStats(stats.networkMessageStats);
        }
    }

    void CollectFrameStats(ProfilerFrameData& frame)
    {
        CollectProfilerStats(frame.m_AllStats);
        if (IAudio* audio = GetIAudio())
            audio->CaptureFrame(frame.m_AudioInfos, frame.m_AudioNames);
    }
}

void CollectMemoryAllocationStats(MemoryStats& stats)
{
    MemoryManager& memory = GetMemoryManager();
    BaseAllocator* profilerAllocator = memory.GetAllocator(kMemProfiler);
    const uint64_t profilerUsed = profilerAllocator != nullptr ? profilerAllocator->GetAllocatedMemorySize() : 0;
    const uint64_t profilerReserved = profilerAllocator != nullptr ? profilerAllocator->GetReservedMemorySize() : 0;
    const uint64_t audio = AudioBytes(memory);
    const uint64_t gfx = memory.GetRegisteredGfxDriverMemory();
    const int64_t scriptingUsed = scripting_gc_get_used_size();
    const int64_t scriptingReserved = scripting_gc_get_heap_size();

    uint32_t* bytes = stats.byteTotals;
    // Native memory is what remains of the manager's total once the profiler's and the audio
    // labels' bytes are taken out. With 100 MB allocated, 10 MB of it the profiler's and 20 MB
    // audio, the word holds 70 MB.
    bytes[kUsedNative] = Saturated(Difference(Difference(memory.GetTotalAllocatedMemory(), profilerUsed), audio));
    // A negative size is recorded as 0; converted to unsigned it would come out as the largest
    // value.
    bytes[kUsedScripting] = Saturated(scriptingUsed > 0 ? uint64_t(scriptingUsed) : 0);
    bytes[kUsedGfx] = Saturated(gfx);
    bytes[kUsedAudio] = Saturated(audio);
    bytes[kUsedProfiler] = Saturated(profilerUsed);
    // Adds the words already clamped, so this line must follow the four assignments it reads. The
    // total therefore matches its parts as recorded, unless the sum itself saturates. The audio
    // word is not one of the parts.
    bytes[kUsedTotal] = Saturated(uint64_t(bytes[kUsedGfx]) + bytes[kUsedNative] + bytes[kUsedScripting] + bytes[kUsedProfiler]);
    bytes[kReservedNative] = Saturated(Difference(Difference(memory.GetTotalReservedMemory(), profilerReserved), audio));
    bytes[kReservedScripting] = Saturated(scriptingReserved > 0 ? uint64_t(scriptingReserved) : 0);
    // Driver memory has a single figure, so the used and the reserved word carry the same value.
    bytes[kReservedGfx] = Saturated(gfx);
    // The audio labels report what they hold, not what they reserved.
    bytes[kReservedAudio] = Saturated(audio);
    bytes[kReservedProfiler] = Saturated(profilerReserved);
    bytes[kReservedTotal] =
        Saturated(uint64_t(bytes[kReservedGfx]) + bytes[kReservedNative] + bytes[kReservedScripting] + bytes[kReservedProfiler]);
    const int virtualMB = systeminfo::GetUsedVirtualMemoryMB();
    // Widened before the shift from megabytes to bytes: 4095 MB still fits the word, while 4096 MB
    // is 2 to the power of 32 and saturates.
    bytes[kVirtual] = Saturated(virtualMB > 0 ? uint64_t(virtualMB) << 20 : 0);
    // These two words have no source here and are zeroed, so that a record used before carries no
    // old values in them.
    bytes[kVirtual + 1] = 0;
    bytes[kVirtual + 2] = 0;

    if (MemoryProfilerStats* objects = GetMemoryProfilerStats())
        objects->CollectObjectStats(stats);
    stats.gcAllocationCount = GetProfilerGCAllocationCount();
    stats.gcAllocationBytes = GetProfilerGCAllocationBytes();
}

void CollectDrawStats(DrawStats& stats)
{
    GfxDevice* device = IsGfxDevice() ? GetGfxDevice() : nullptr;
    // The words stay as they came in, so the caller must pass a record that is already
    // initialised.
    if (device == nullptr)
        return;
    GfxDeviceStats& deviceStats = device->GetFrameStats();
    // Runs before the used texture count and bytes are copied below; after them, whatever it adds
    // would miss this record.
    deviceStats.AccumulateUsedTextureUsage();
    const GfxDeviceStats::DrawStats& draw = deviceStats.GetDrawStats();
    const GfxDeviceStats::StateStats& state = deviceStats.GetStateStats();
    int32_t* words = stats.words;
    words[kSetPassCalls] = int32_t(draw.setPassCalls);
    words[kDrawCalls] = int32_t(draw.calls);
    words[kBatches] = int32_t(draw.batches);
    words[kTriangles] = int32_t(draw.tris);
    words[kVertices] = int32_t(draw.verts);
    words[kDynamicBatchedDrawCalls] = int32_t(draw.dynamicBatchedCalls);
    words[kDynamicBatches] = int32_t(draw.dynamicBatches);
    words[kDynamicBatchedTriangles] = int32_t(draw.dynamicBatchedTris);
    words[kDynamicBatchedVertices] = int32_t(draw.dynamicBatchedVerts);
    words[kStaticBatchedDrawCalls] = int32_t(draw.staticBatchedCalls);
    words[kStaticBatches] = int32_t(draw.staticBatches);
    words[kStaticBatchedTriangles] = int32_t(draw.staticBatchedTris);
    words[kStaticBatchedVertices] = int32_t(draw.staticBatchedVerts);
    words[kShadowCasters] = deviceStats.GetClientStats().shadowCasters;
    words[kUsedTextureCount] = draw.usedTextureCount;
    words[kUsedTextureBytes] = draw.usedTextureBytes;
    words[kRenderTextureCount] = RenderTexture::GetCreatedRenderTextureCount();
    words[kRenderTextureBytes] = RenderTexture::GetCreatedRenderTextureBytes();
    words[kRenderTextureStateChanges] = int32_t(state.renderTexture);
    words[kScreenWidth] = deviceStats.GetScreenWidth();
    words[kScreenHeight] = deviceStats.GetScreenHeight();
    words[kScreenSamples] = deviceStats.GetScreenSamples();
    words[kScreenBytes] = deviceStats.GetScreenBytes();
    words[kBufferCount] = device->GetTotalBufferCount();
    words[kBufferBytes] = int32_t(Saturated(device->GetTotalBufferBytes()));
    words[kVertexUploads] = int32_t(state.vboUploads);
    words[kVertexUploadBytes] = int32_t(state.vboUploadBytes);
    words[kIndexUploads] = int32_t(state.ibUploads);
    words[kIndexUploadBytes] = int32_t(state.ibUploadBytes);
    words[kVisibleSkinnedMeshes] = SkinnedMeshRenderer::GetVisibleSkinnedMeshRendererCount();
    // Adding a half before the floor rounds to the nearest megabyte: 511.6 becomes 512 and 511.4
    // becomes 511.
    words[kGraphicsMemoryMB] = int32_t(std::floor(GetGraphicsCaps().graphicsMemorySize + 0.5f));
    // The device's per-frame block travels as it stands.
    static_assert(sizeof(int64_t) * GfxDeviceStats::kPerFrameValueCount == 16 * sizeof(int32_t), "sixteen counter words");
    int64_t perFrame[GfxDeviceStats::kPerFrameValueCount];
    for (int i = 0; i < GfxDeviceStats::kPerFrameValueCount; ++i)
        perFrame[i] = deviceStats.GetPerFrameValue(i);
    // Copied as bytes because the block starts at word 31, where a 64-bit value need not be
    // aligned; writing through a cast pointer would break the alignment and aliasing rules.
    std::memcpy(words + kDeviceCounterWords, perFrame, sizeof(perFrame));
}

void CollectProfilerStats(AllProfilerStats& stats)
{
    CollectMemoryAllocationStats(stats.memoryStats);
    CollectDrawStats(stats.drawStats);
    NorvoProfiler::Get().GetDebugStats(stats.debugStats);
    CollectModuleStats(stats);
}

void InstallProfilerStatsCollection()
{
    gRelatedIDMemorySizeHook.Install(RelatedIDMemorySize);
    gProfilerStatsCollectorHook.Install(CollectFrameStats);
}
