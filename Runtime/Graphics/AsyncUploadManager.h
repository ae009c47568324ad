#pragma once
// Streams the pixels of textures loaded without them: the loading thread
// queues an upload instruction (file, offset, layout), the upload thread
// reads the bytes through the asynchronous reader into one shared ring,
// runs a de-crunch or scale-and-pad job where needed, uploads within a time
// slice and completes the instruction's fence, which loading waits on.
//
// The manager knows nothing of texture classes or devices: the texture
// library installs the upload of one instruction, its scale-and-pad job and
// the fence query of a texture object (gAsyncUploadTextureHooks).
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/TextureData.h"
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

class GfxDevice;
class Object;
class Texture2D;
class AtomicQueue;
class AtomicStack;
class WrappingRingbuffer;

// A fence names an instruction (upper 32 bits: its index in the manager's
// table, with bit 31 set) and the instruction's generation when it was
// queued (lower 32 bits); 0 means no upload is pending.
// (AsyncFence is the device's 64-bit fence type.)

// Packed settings of an instruction.
namespace AsyncUploadFlags
{
    inline constexpr uint32_t kMipCountShift = 0, kMipCountMask = 0xFF;
    inline constexpr uint32_t kAnisoShift = 8, kAnisoMask = 0x3F;
    inline constexpr uint32_t kDimensionShift = 14, kDimensionMask = 0xF;
    inline constexpr uint32_t kUsageShift = 18, kUsageMask = 0xF;
    inline constexpr uint32_t kFilterShift = 22, kFilterMask = 0x7;
    inline constexpr uint32_t kWrapShift = 25, kWrapMask = 0x3;
    inline constexpr uint32_t kColorSpaceShift = 27, kColorSpaceMask = 0x3;
    inline constexpr uint32_t kNeedsScaleOrPad = 1u << 29;
    inline constexpr uint32_t kUploadUnscaled = 1u << 30;
    inline constexpr uint32_t kHasMipMap = 1u << 31;

    inline uint32_t Get(uint32_t flags, uint32_t shift, uint32_t mask) { return (flags >> shift) & mask; }
    inline uint32_t Set(uint32_t flags, uint32_t shift, uint32_t mask, uint32_t value)
    {
        return (flags & ~(mask << shift)) | ((value & mask) << shift);
    }
}

struct FileTextureUploadInstruction
{
    enum JobKind : uint8_t
    {
        kNoJob = 0,
        kScaledPaddedJob = 1,
        kDecrunchJob = 2
    };

    AtomicNode link;
    TextureID m_TextureID;
    TextureID m_UnscaledTextureID;
    uint32_t m_ImageSize = 0;
    uint32_t m_FaceSize = 0;
    int32_t m_ImageCount = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_DataWidth = 0;
    int32_t m_DataHeight = 0;
    uint32_t m_UploadFlags = 0;
    float m_MipBias = 0.0F;
    TextureFormat m_Format = kTexFormatNone;
    uint32_t m_Flags = 0;
    uint8_t* m_ReadData = nullptr;
    uint8_t* m_DecrunchedData = nullptr;
    TextureData m_PaddedImage;
    TextureData m_ScaledImage;
    Texture2D* m_Texture = nullptr;
    uint32_t m_StreamOffset = 0;
    // Written by the upload thread, read by the main thread.
    std::atomic<uint32_t> m_Generation{1};
    uint32_t m_AllocationSize = 0;
    JobFence m_Fence;
    // Names the stream in messages; the bytes come from m_StreamSource.
    NorvoStr m_Path;
    std::shared_ptr<const AsyncReadSource> m_StreamSource;
    NorvoStr m_Name;
    uint8_t m_JobKind = kNoJob;
    // Set when the read failed or the block could not be laid out: the
    // instruction passes the ready queue in order without an upload.
    bool m_Failed = false;
    // The instruction's index in the fence table.
    uint32_t m_FenceIndex = 0;

    int GetMipCount() const { return int(AsyncUploadFlags::Get(m_Flags, AsyncUploadFlags::kMipCountShift, AsyncUploadFlags::kMipCountMask)); }
    int GetDimension() const { return int(AsyncUploadFlags::Get(m_Flags, AsyncUploadFlags::kDimensionShift, AsyncUploadFlags::kDimensionMask)); }
    int GetUsageMode() const { return int(AsyncUploadFlags::Get(m_Flags, AsyncUploadFlags::kUsageShift, AsyncUploadFlags::kUsageMask)); }
};

// What the texture library supplies.
struct AsyncUploadTextureHooks
{
    // Uploads one read (and de-crunched or rebuilt) instruction; false when
    // nothing could be uploaded.
    bool (*upload)(GfxDevice& device, FileTextureUploadInstruction& instruction);
    // Builds the scaled and padded images of an instruction with bit 29.
    void (*scaleAndPad)(FileTextureUploadInstruction& instruction);
    // The fence of a texture object (the caller checked the class).
    AsyncFence (*objectFence)(const Object& object);
};
extern HookSlot<const AsyncUploadTextureHooks*> gAsyncUploadTextureHooks;

class AsyncUploadManager
{
public:
    enum
    {
        kReadSlots = 32,
        kPoolFill = 32
    };

    AsyncUploadManager();
    ~AsyncUploadManager();
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    static void StaticInitialize(void*);
    static void StaticDestroy(void*);

    // Loading thread.
    FileTextureUploadInstruction* CreateInstruction();
    AsyncFence UploadStreamingTexture(FileTextureUploadInstruction* instruction);

    // Main thread, once a frame and per preload step: one slice through the
    // device at the quality level's time slice and buffer size.
    void TimeSlicedUpdate();
    // Upload thread.
    void AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB);
    // The quality level's buffer size the last slice was started with (4
    // before any); textures that must be ready now wait with it.
    int GetBufferSizeMB() const { return m_BufferSizeMB.load(std::memory_order_relaxed); }
    void SetBufferSizeMB(int megabytes) { m_BufferSizeMB.store(megabytes, std::memory_order_relaxed); }

    // True once the fence's instruction finished (uploaded or failed).
    bool HasCompleted(AsyncFence fence);
    // The pending fence of a 2-D texture or cubemap, else 0.
    AsyncFence GetAsyncFence(const Object* object);

    // Fences handed in from outside the streaming (tests of the loading
    // code): pending until CompleteFence; their upper bits must not have
    // bit 31 set.
    void SetPendingFence(int instanceID, AsyncFence fence);
    void CompleteFence(AsyncFence fence);
    void Clear();

    // For tests: the ring's size, 0 without a ring; reads in flight.
    int GetRingBufferSize() const { return m_RingBufferSize; }
    int GetRingBufferCapacity() const;
    // Requests started and not yet uploaded (read, reading or waiting).
    int GetReadsInFlight() const { return m_ReadsScheduled - m_UploadsCompleted; }
    // Read slots holding a read; never more than kReadSlots.
    int GetReadSlotsInUse() const
    {
        int used = 0;
        for (const AsyncReadCommand& command : m_ReadCommands)
            used += command.status.load() != AsyncReadCommand::kNotStarted ? 1 : 0;
        return used;
    }
    bool IsIdle() const { return m_RequestsQueued.load() == 0 && m_RingBuffer == nullptr; }

    // For tests: the instruction a streaming fence names, or null.
    FileTextureUploadInstruction* GetInstructionForTesting(AsyncFence fence) const
    {
        return (fence >> 63) != 0 ? FindInstruction(uint32_t(fence >> 32) & 0x7FFFFFFFu) : nullptr;
    }

    // The block size of an instruction's ring allocation in 64 bits; -1
    // for a negative image count.
    static int64_t ComputeAllocationSize(const FileTextureUploadInstruction& instruction);

private:
    AtomicNode* AllocateNode(AtomicStack* pool);
    void FreeNode(AtomicStack* pool, AtomicNode* node);
    void ReleaseInstruction(FileTextureUploadInstruction* instruction);
    FileTextureUploadInstruction* FindInstruction(uint32_t index) const;

    void HandleAsyncReadCommands();
    bool ScheduleAsyncRead(AtomicNode* node, AsyncReadCommand* command);
    void ScheduleAsyncReads();
    uint8_t* AcquireWritePtr(uint32_t size);
    void ReleaseRingBlock(FileTextureUploadInstruction& instruction);
    void ManageTextureUploadRingBufferMemory(int bufferSizeMB);
    void ScheduleJobPrivate(JobFence& fence, void (*job)(void*), FileTextureUploadInstruction* instruction);
    void UploadInstruction(GfxDevice& device, FileTextureUploadInstruction& instruction);
    void FinishInstruction(FileTextureUploadInstruction& instruction);
    void ResetSlot(AsyncReadCommand& command);
    void CleanUpMemoryPool();

    static void DoDeCruncherJob(void* instruction);
    static void DoScaledPaddedJob(void* instruction);

    std::atomic<int> m_RequestsQueued{0};
    std::atomic<int> m_BufferSizeMB{4};
    int m_ReadsScheduled = 0;
    int m_UploadsCompleted = 0;
    int m_RingBufferSize = 0;
    int m_RequestedRingBufferSize = 0;
    int m_HandleIndex = 0;
    int m_ScheduleIndex = 0;
    AtomicQueue* m_PendingQueue;
    AtomicQueue* m_ReadyQueue;
    AtomicNode* m_HeldBackNode = nullptr;
    AsyncReadCommand m_ReadCommands[kReadSlots];
    WrappingRingbuffer* m_RingBuffer = nullptr;
    AtomicStack* m_PendingNodePool;
    AtomicStack* m_ReadyNodePool;
    AtomicStack* m_InstructionPool;

    // Instructions are never freed before shutdown, so a fence's index
    // stays valid: a table of fixed chunks filled lock-free.
    enum
    {
        kFenceChunkSize = 1024,
        kFenceChunks = 1024
    };
    std::atomic<FileTextureUploadInstruction**> m_FenceChunks[kFenceChunks];
    std::atomic<uint32_t> m_InstructionCount{0};

    std::mutex m_ExternalMutex;
    std::atomic<int> m_ExternalCount{0};
    std::unordered_map<int, AsyncFence> m_ExternalByObject;
    std::unordered_set<AsyncFence> m_ExternalPending;
};

AsyncUploadManager& GetAsyncUploadManager();
