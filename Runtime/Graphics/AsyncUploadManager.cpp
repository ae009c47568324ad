/*
 * Streams texture data from files through a ring buffer to the graphics device, a time slice at a
 * time. A request enters the pending queue, takes a read slot and a ring block, may pass a
 * de-crunch or scale job once its read ends, then goes through the ready queue to the upload hook.
 * AsyncResourceUpload drives these stages, freeing room before it starts new reads. Slots and ring
 * blocks are given back in the order they were taken, so one slow read holds up those behind it. A
 * fence pairs an instruction's index with its generation.
 */
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/WrappingRingbuffer.h"
#include "Runtime/Graphics/CrunchCompression.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Serialize/StoredFileReadFailure.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/TimeTicks.h"
#include <algorithm>
#include <climits>
#include <new>
#include <vector>

namespace
{
    const ClassIDType kTexture2DClassID = 28;
    // Marks fences made from an instruction. Fences given to SetPendingFence must leave it clear,
    // or HasCompleted would look them up in the instruction table instead of the external set.
    const uint64_t kInstructionFenceBit = uint64_t(1) << 63;
    // Ring sizes are kept as int, so a larger block could not be requested; its upload fails
    // instead.
    const int64_t kMaxBlockSize = INT32_MAX;

    AsyncUploadManager* gAsyncUploadManager = nullptr;

    RegisterRuntimeInitializeAndCleanup s_TextureStreamingCallbacks(AsyncUploadManager::StaticInitialize, AsyncUploadManager::StaticDestroy, 0);

    FileTextureUploadInstruction* InstructionOf(AtomicNode* node)
    {
        return static_cast<FileTextureUploadInstruction*>(node->data[0]);
    }

    // One pixel's bytes, added as spare room behind each image in a ring block.
    // ComputeAllocationSize and the pointers set in ScheduleAsyncRead must both count it, or the
    // images would overlap or run past the block.
    uint64_t SlackOf(TextureFormat format)
    {
        return uint64_t(GetBytesForOnePixel(format));
    }

    // Negative counts or sizes become zero first, since casting them to uint64_t would give a huge
    // size.
    uint64_t ImageBytes(const TextureData& image)
    {
        return uint64_t(std::max(image.imageCount, 0)) * uint64_t(std::max(image.imageSize, 0));
    }
}

constinit HookSlot<const AsyncUploadTextureHooks*> gAsyncUploadTextureHooks;

AsyncUploadManager& GetAsyncUploadManager()
{
    // Tests and tools that never ran the initialisers still get one.
    if (gAsyncUploadManager == nullptr)
        AsyncUploadManager::StaticInitialize(nullptr);
    return *gAsyncUploadManager;
}

void AsyncUploadManager::StaticInitialize(void*)
{
    if (gAsyncUploadManager == nullptr)
        gAsyncUploadManager = NORVO_NEW_ALIGNED(AsyncUploadManager, kMemDefault, 16)();
}

void AsyncUploadManager::StaticDestroy(void*)
{
    if (gAsyncUploadManager != nullptr)
        NORVO_DELETE(gAsyncUploadManager, kMemDefault);
}

AsyncUploadManager::AsyncUploadManager()
{
    m_PendingQueue = CreateAtomicQueue();
    m_ReadyQueue = CreateAtomicQueue();
    m_PendingNodePool = NORVO_NEW(AtomicStack, kMemGfxDevice)();
    m_ReadyNodePool = NORVO_NEW(AtomicStack, kMemGfxDevice)();
    m_InstructionPool = NORVO_NEW(AtomicStack, kMemGfxDevice)();
    for (std::atomic<FileTextureUploadInstruction**>& chunk : m_FenceChunks)
        chunk.store(nullptr, std::memory_order_relaxed);
    // A null pool makes AllocateNode take new memory each time, so the nodes can be put into their
    // pools at once.
    for (int i = 0; i < kPoolFill; ++i)
    {
        FreeNode(m_PendingNodePool, AllocateNode(nullptr));
        FreeNode(m_ReadyNodePool, AllocateNode(nullptr));
    }
    // All instructions are created before the first is released. Released inside the loop, each
    // would be popped again by the next CreateInstruction and the pool would end up with a single
    // one.
    std::vector<FileTextureUploadInstruction*> filled;
    for (int i = 0; i < kPoolFill; ++i)
        filled.push_back(CreateInstruction());
    for (FileTextureUploadInstruction* instruction : filled)
        ReleaseInstruction(instruction);
}

AsyncUploadManager::~AsyncUploadManager()
{
    // Reads still in flight write into the ring: let them end first.
    for (AsyncReadCommand& command : m_ReadCommands)
        if (command.status.load() == AsyncReadCommand::kInProgress)
            AsyncReadWaitDone(&command);
    CleanUpMemoryPool();
    if (m_RingBuffer != nullptr)
        NORVO_DELETE(m_RingBuffer, kMemGfxDevice);
    DestroyAtomicQueue(m_PendingQueue);
    DestroyAtomicQueue(m_ReadyQueue);
}

void AsyncUploadManager::CleanUpMemoryPool()
{
    // Instructions still queued are dropped with the queues; every
    // instruction ever made is in the fence table.
    for (AtomicNode* node = m_PendingQueue->Dequeue(); node != nullptr; node = m_PendingQueue->Dequeue())
        NORVO_FREE(kMemThread, node);
    for (AtomicNode* node = m_ReadyQueue->Dequeue(); node != nullptr; node = m_ReadyQueue->Dequeue())
        NORVO_FREE(kMemThread, node);
    // A held-back node is in neither a queue nor a pool, so the loops around this do not reach it.
    if (m_HeldBackNode != nullptr)
        NORVO_FREE(kMemThread, m_HeldBackNode);
    m_HeldBackNode = nullptr;
    for (AtomicStack* pool : {m_PendingNodePool, m_ReadyNodePool})
    {
        for (AtomicNode* node = pool->Pop(); node != nullptr; node = pool->Pop())
            NORVO_FREE(kMemThread, node);
    }
    NORVO_DELETE(m_PendingNodePool, kMemGfxDevice);
    NORVO_DELETE(m_ReadyNodePool, kMemGfxDevice);
    // The pool's nodes are the link members inside the instructions, so nothing is popped and
    // freed here; the walk over the fence table below frees the instructions themselves.
    NORVO_DELETE(m_InstructionPool, kMemGfxDevice);
    const uint32_t count = m_InstructionCount.load();
    for (uint32_t index = 1; index <= count; ++index)
    {
        FileTextureUploadInstruction* instruction = FindInstruction(index);
        if (instruction != nullptr)
        {
            if (instruction->m_DecrunchedData != nullptr)
                NORVO_FREE(kMemTempJobAlloc, instruction->m_DecrunchedData);
            // Instructions were built with placement new in raw memory, so the destructor is
            // called by hand before the block is freed.
            instruction->~FileTextureUploadInstruction();
            NORVO_FREE(kMemGfxDevice, instruction);
        }
    }
    for (std::atomic<FileTextureUploadInstruction**>& chunk : m_FenceChunks)
    {
        FileTextureUploadInstruction** entries = chunk.load();
        if (entries != nullptr)
            NORVO_FREE(kMemGfxDevice, entries);
        chunk.store(nullptr);
    }
}

// Pops a node from the pool, or allocates one when the pool is null or empty. The fields are
// cleared either way, because a reused node still holds its last payload.
AtomicNode* AsyncUploadManager::AllocateNode(AtomicStack* pool)
{
    AtomicNode* node = pool != nullptr ? pool->Pop() : nullptr;
    if (node == nullptr)
        node = static_cast<AtomicNode*>(NORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), 16));
    node->_next = nullptr;
    node->data[0] = node->data[1] = node->data[2] = nullptr;
    return node;
}

void AsyncUploadManager::FreeNode(AtomicStack* pool, AtomicNode* node)
{
    pool->Push(node);
}

FileTextureUploadInstruction* AsyncUploadManager::FindInstruction(uint32_t index) const
{
    // Indices count from 1, so 0 can mean "no table entry". Index 1 is entry 0 of chunk 0, and
    // index kFenceChunkSize + 1 is entry 0 of chunk 1.
    if (index == 0 || index > uint32_t(kFenceChunkSize) * kFenceChunks)
        return nullptr;
    FileTextureUploadInstruction** chunk = m_FenceChunks[(index - 1) / kFenceChunkSize].load(std::memory_order_acquire);
    return chunk != nullptr ? chunk[(index - 1) % kFenceChunkSize] : nullptr;
}

FileTextureUploadInstruction* AsyncUploadManager::CreateInstruction()
{
    FileTextureUploadInstruction* instruction = nullptr;
    if (AtomicNode* node = m_InstructionPool->Pop())
    {
        // The popped address is that of the link member pushed by ReleaseInstruction, so this cast
        // holds only while link sits at the very start of the instruction.
        instruction = reinterpret_cast<FileTextureUploadInstruction*>(node);
        if (instruction->m_Generation.load(std::memory_order_relaxed) == 0)
            instruction->m_Generation.store(1, std::memory_order_relaxed);
    }
    else
    {
        void* block = NORVO_MALLOC_ALIGNED(kMemGfxDevice, sizeof(FileTextureUploadInstruction), 16);
        instruction = new (block) FileTextureUploadInstruction();
        // A new table entry; chunks are created once and never move.
        const uint32_t index = m_InstructionCount.fetch_add(1) + 1;
        if (index > uint32_t(kFenceChunkSize) * kFenceChunks)
        {
            ErrorString("AsyncUploadManager: too many upload instructions");
            instruction->m_FenceIndex = 0;
        }
        else
        {
            std::atomic<FileTextureUploadInstruction**>& slot = m_FenceChunks[(index - 1) / kFenceChunkSize];
            FileTextureUploadInstruction** chunk = slot.load(std::memory_order_acquire);
            if (chunk == nullptr)
            {
                // Two threads may both find the chunk absent and build one. The exchange lets a
                // single table in; the loser frees its own and goes on with the winner's, which
                // the failed exchange has stored in chunk.
                FileTextureUploadInstruction** fresh = static_cast<FileTextureUploadInstruction**>(
                    NORVO_MALLOC(kMemGfxDevice, sizeof(FileTextureUploadInstruction*) * kFenceChunkSize));
                std::fill(fresh, fresh + kFenceChunkSize, nullptr);
                if (slot.compare_exchange_strong(chunk, fresh, std::memory_order_acq_rel))
                    chunk = fresh;
                else
                    NORVO_FREE(kMemGfxDevice, fresh);
            }
            __atomic_store_n(&chunk[(index - 1) % kFenceChunkSize], instruction, __ATOMIC_RELEASE);
            instruction->m_FenceIndex = index;
        }
    }
    // Reused and new instructions both pass here, so nothing of an earlier upload survives. The
    // generation and the fence index are left alone: old fences are compared with the first, and
    // the second names the table entry for the instruction's whole life.
    instruction->m_TextureID = TextureID();
    instruction->m_UnscaledTextureID = TextureID();
    instruction->m_Texture = nullptr;
    instruction->m_StreamOffset = 0;
    instruction->m_AllocationSize = 0;
    instruction->m_Fence = JobFence();
    instruction->m_Path.clear();
    instruction->m_StreamSource.reset();
    instruction->m_Name.clear();
    instruction->m_JobKind = FileTextureUploadInstruction::kNoJob;
    instruction->m_Failed = false;
    instruction->m_ReadData = nullptr;
    instruction->m_DecrunchedData = nullptr;
    return instruction;
}

void AsyncUploadManager::ReleaseInstruction(FileTextureUploadInstruction* instruction)
{
    // A pooled instruction holds no file open.
    instruction->m_StreamSource.reset();
    m_InstructionPool->Push(&instruction->link);
}

// Queues the instruction and returns its fence; 0 means nothing was queued. Index 5 at generation
// 3 gives 0x8000000500000003: the top bit, the index from bit 32 up, and the generation in the low
// 32 bits.
AsyncFence AsyncUploadManager::UploadStreamingTexture(FileTextureUploadInstruction* instruction)
{
    if (instruction == nullptr || instruction->m_FenceIndex == 0)
        return 0;
    // Read before the node is queued. From then on another thread may finish the instruction and
    // raise its generation, and a fence made from the raised value would wait for the wrong
    // upload.
    const uint32_t generation = instruction->m_Generation.load(std::memory_order_relaxed);
    AtomicNode* node = AllocateNode(m_PendingNodePool);
    node->data[0] = instruction;
    m_PendingQueue->Enqueue(node);
    m_RequestsQueued.fetch_add(1);
    return kInstructionFenceBit | (uint64_t(instruction->m_FenceIndex) << 32) | generation;
}

// An instruction fence is done as soon as its instruction's generation differs from the one in the
// fence, so it stays done when the instruction is reused. An external fence is done when it is not
// in the pending set, which makes 0 count as done unless it was set there.
bool AsyncUploadManager::HasCompleted(AsyncFence fence)
{
    if ((fence & kInstructionFenceBit) == 0)
    {
        // Spares the lock in the usual case of no external fences.
        if (m_ExternalCount.load(std::memory_order_acquire) == 0)
            return true;
        std::lock_guard<std::mutex> lock(m_ExternalMutex);
        return m_ExternalPending.count(fence) == 0;
    }
    const FileTextureUploadInstruction* instruction = FindInstruction(uint32_t(fence >> 32) & 0x7FFFFFFFu);
    if (instruction == nullptr)
        return true;
    // Pairs with the release store in FinishInstruction: a thread that sees the new generation
    // also sees what was written before it.
    return instruction->m_Generation.load(std::memory_order_acquire) != uint32_t(fence);
}

// A fence set for the object's instance ID wins over the one the texture hook reports. Null and
// objects that are not of the texture class give 0.
AsyncFence AsyncUploadManager::GetAsyncFence(const Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(kTexture2DClassID))
        return 0;
    if (m_ExternalCount.load(std::memory_order_acquire) != 0)
    {
        std::lock_guard<std::mutex> lock(m_ExternalMutex);
        auto found = m_ExternalByObject.find(object->GetInstanceID());
        if (found != m_ExternalByObject.end())
            return found->second;
    }
    const AsyncUploadTextureHooks* hooks = gAsyncUploadTextureHooks.Get();
    return hooks != nullptr && hooks->objectFence != nullptr ? hooks->objectFence(*object) : 0;
}

// Setting a second fence for the same object replaces its entry, but the first stays pending until
// CompleteFence is called with it.
void AsyncUploadManager::SetPendingFence(int instanceID, AsyncFence fence)
{
    std::lock_guard<std::mutex> lock(m_ExternalMutex);
    m_ExternalByObject[instanceID] = fence;
    m_ExternalPending.insert(fence);
    // Counts both tables, since HasCompleted and GetAsyncFence each use zero to skip a different
    // one without the lock.
    m_ExternalCount.store(int(m_ExternalPending.size() + m_ExternalByObject.size()), std::memory_order_release);
}

void AsyncUploadManager::CompleteFence(AsyncFence fence)
{
    std::lock_guard<std::mutex> lock(m_ExternalMutex);
    m_ExternalPending.erase(fence);
    // Several objects may share one fence, so the whole map is walked instead of stopping at the
    // first match.
    for (auto it = m_ExternalByObject.begin(); it != m_ExternalByObject.end();)
        it = it->second == fence ? m_ExternalByObject.erase(it) : std::next(it);
    m_ExternalCount.store(int(m_ExternalPending.size() + m_ExternalByObject.size()), std::memory_order_release);
}

// Forgets the external fences, which from then on report as completed. Uploads queued as
// instructions are not touched.
void AsyncUploadManager::Clear()
{
    std::lock_guard<std::mutex> lock(m_ExternalMutex);
    m_ExternalByObject.clear();
    m_ExternalPending.clear();
    m_ExternalCount.store(0, std::memory_order_release);
}

int AsyncUploadManager::GetRingBufferCapacity() const
{
    return m_RingBuffer != nullptr ? int(m_RingBuffer->GetCapacity()) : 0;
}

// Gives the bytes of one ring block, or -1 for a negative count or a total beyond int64_t. With 3
// bytes per pixel, two images of 10 bytes need 20 + 3 = 23, rounded up to 24. With a scaled and a
// padded image of 12 bytes each, it is 23 + 15 + 15 = 53, rounded up to 56.
int64_t AsyncUploadManager::ComputeAllocationSize(const FileTextureUploadInstruction& instruction)
{
    if (instruction.m_ImageCount < 0)
        return -1;
    uint64_t size = uint64_t(instruction.m_ImageCount) * uint64_t(instruction.m_ImageSize) + SlackOf(instruction.m_Format);
    if ((instruction.m_Flags & AsyncUploadFlags::kNeedsScaleOrPad) != 0)
    {
        if (instruction.m_ScaledImage.imageCount < 0 || instruction.m_PaddedImage.imageCount < 0)
            return -1;
        size += ImageBytes(instruction.m_ScaledImage) + SlackOf(instruction.m_ScaledImage.format);
        size += ImageBytes(instruction.m_PaddedImage) + SlackOf(instruction.m_PaddedImage.format);
    }
    size = (size + 3) & ~uint64_t(3);
    return size > uint64_t(INT64_MAX) ? -1 : int64_t(size);
}

// The order matters: finished reads are collected first so they can upload in this same call,
// uploads then free ring blocks, and new reads come last to use that room. A time slice of zero
// uploads nothing but still collects and starts reads.
void AsyncUploadManager::AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB)
{
    const unsigned long long start = GetHighResolutionTicks();
    const float budget = float(timeSliceMs) / 1000.0F;

    HandleAsyncReadCommands();

    for (;;)
    {
        // The time is checked before each upload and not during it, so the last one may run past
        // the budget.
        const float elapsed = float(double(TimeToNanoseconds(GetHighResolutionTicks() - start)) / 1e9);
        if (!(elapsed < budget))
            break;
        AtomicNode* node = m_ReadyQueue->Dequeue();
        if (node == nullptr)
            break;
        FileTextureUploadInstruction* instruction = InstructionOf(node);
        FreeNode(m_ReadyNodePool, node);
        if (!instruction->m_Failed)
            UploadInstruction(device, *instruction);
        // Both calls also run for failed instructions, or their blocks and fences would stay
        // taken. The block goes back first, because FinishInstruction returns the instruction to
        // the pool, where another thread may pick it up and reset it.
        ReleaseRingBlock(*instruction);
        FinishInstruction(*instruction);
    }

    ManageTextureUploadRingBufferMemory(bufferSizeMB);
    if (m_RingBuffer != nullptr)
        ScheduleAsyncReads();
}

void AsyncUploadManager::FinishInstruction(FileTextureUploadInstruction& instruction)
{
    if (instruction.m_DecrunchedData != nullptr)
    {
        NORVO_FREE(kMemTempJobAlloc, instruction.m_DecrunchedData);
        instruction.m_DecrunchedData = nullptr;
    }
    // Failed uploads count too: the ring may be resized or freed only when this equals
    // m_ReadsScheduled.
    ++m_UploadsCompleted;
    uint32_t next = instruction.m_Generation.load(std::memory_order_relaxed) + 1;
    // Zero is skipped when the counter wraps, so 0xFFFFFFFF is followed by 1.
    if (next == 0)
        next = 1;
    // Stored before the instruction enters the pool, so whoever takes it next builds its fence
    // from the new generation.
    instruction.m_Generation.store(next, std::memory_order_release);
    ReleaseInstruction(&instruction);
}

void AsyncUploadManager::ResetSlot(AsyncReadCommand& command)
{
    command.status.store(AsyncReadCommand::kNotStarted);
    command.type = AsyncReadCommand::kAsyncRead;
    command.buffer = nullptr;
    command.size = 0;
    command.waiting = false;
    command.userData = nullptr;
}

// Walks the read slots in the order they were filled, at most one full round, and moves finished
// ones to the ready queue. It stops at the first slot that is empty, still reading or waiting for
// its job, even if later ones are done: with slot 3 reading and slot 4 complete, both wait.
void AsyncUploadManager::HandleAsyncReadCommands()
{
    for (int step = 0; step < kReadSlots; ++step)
    {
        AsyncReadCommand& command = m_ReadCommands[m_HandleIndex];
        const AsyncReadCommand::Status status = command.status.load();
        if (status == AsyncReadCommand::kInProgress || status == AsyncReadCommand::kNotStarted)
            return;
        FileTextureUploadInstruction* instruction = static_cast<FileTextureUploadInstruction*>(command.userData);
        if (status == AsyncReadCommand::kCompleted)
        {
            const bool crunched = IsCrunchedTextureFormat(instruction->m_Format);
            const bool scaleOrPad = (instruction->m_Flags & AsyncUploadFlags::kNeedsScaleOrPad) != 0;
            if (crunched || scaleOrPad)
            {
                // A slot whose job is still running is met again on the next call; the job kind
                // records that the job was already started.
                if (instruction->m_JobKind == FileTextureUploadInstruction::kNoJob)
                {
                    // Crunched data de-crunches first; its job then rebuilds
                    // the scaled and padded images from the DXT blocks.
                    instruction->m_JobKind = crunched ? FileTextureUploadInstruction::kDecrunchJob : FileTextureUploadInstruction::kScaledPaddedJob;
                    ScheduleJobPrivate(instruction->m_Fence, crunched ? DoDeCruncherJob : DoScaledPaddedJob, instruction);
                }
                if (!IsFenceDone(instruction->m_Fence))
                    return;
            }
        }
        else if (status == AsyncReadCommand::kFailed)
        {
            printf_console("async texture load: failed to load %s from %s\n", instruction->m_Name.c_str(), instruction->m_Path.c_str());
            // The texture keeps no pixels from the file: the next line says why.
            printf_console("async texture load: %s: %s\n", instruction->m_Name.c_str(),
                           DescribeUnreadStoredBytes(instruction->m_StreamSource.get(), instruction->m_StreamOffset,
                                                     command.size, 0)
                               .c_str());
            instruction->m_Failed = true;
        }
        else
        {
            m_HandleIndex = (m_HandleIndex + 1) % kReadSlots;
            continue;
        }
        // Failed reads pass the ready queue too, so ring blocks are released
        // in the order they were taken.
        AtomicNode* node = AllocateNode(m_ReadyNodePool);
        node->data[0] = instruction;
        m_ReadyQueue->Enqueue(node);
        // The slot can take a new read from here on, as the ready node now carries the
        // instruction.
        ResetSlot(command);
        m_HandleIndex = (m_HandleIndex + 1) % kReadSlots;
    }
}

void AsyncUploadManager::ScheduleJobPrivate(JobFence& fence, void (*job)(void*), FileTextureUploadInstruction* instruction)
{
    // With no worker threads the job runs right here and the fence is left as it was.
    if (GetJobQueueThreadCount() <= 0)
    {
        job(instruction);
        return;
    }
    ScheduleJobInternal(fence, job, instruction, kNormalJobPriority);
}

// Decodes into a separate temporary block, not the ring, and points the instruction at it;
// FinishInstruction frees that block after the upload.
void AsyncUploadManager::DoDeCruncherJob(void* data)
{
    FileTextureUploadInstruction& instruction = *static_cast<FileTextureUploadInstruction*>(data);
    // Local copies, written back only when decoding succeeds. After a failure the instruction
    // keeps its crunched format and size.
    uint32_t size = instruction.m_ImageSize;
    TextureFormat format = instruction.m_Format;
    const int faces = instruction.GetDimension() == kTexDim2D ? 1 : 6;
    uint8_t* decoded = DecompressCrunch(instruction.m_ReadData, size, format, instruction.GetMipCount(), instruction.m_Width,
                                        instruction.m_Height, faces, kMemTempJobAlloc);
    if (decoded == nullptr)
    {
        ErrorString("DoDeCruncherJob failed.");
        return;
    }
    instruction.m_DecrunchedData = decoded;
    instruction.m_ImageSize = size;
    instruction.m_Format = format;
    if (instruction.GetDimension() != kTexDim2D)
        instruction.m_FaceSize = size / 6;
    // Runs inside the same job, so the one fence covers both steps.
    if ((instruction.m_Flags & AsyncUploadFlags::kNeedsScaleOrPad) != 0)
        DoScaledPaddedJob(data);
}

void AsyncUploadManager::DoScaledPaddedJob(void* data)
{
    FileTextureUploadInstruction& instruction = *static_cast<FileTextureUploadInstruction*>(data);
    // Crunched data whose de-crunch failed cannot be rebuilt.
    if (IsCrunchedTextureFormat(instruction.m_Format))
        return;
    const AsyncUploadTextureHooks* hooks = gAsyncUploadTextureHooks.Get();
    if (hooks != nullptr && hooks->scaleAndPad != nullptr)
        hooks->scaleAndPad(instruction);
}

void AsyncUploadManager::UploadInstruction(GfxDevice& device, FileTextureUploadInstruction& instruction)
{
    // The job may still be writing the pixels the hook is about to read, so it is waited for
    // first.
    if (!instruction.m_Fence.IsNull())
        CompleteFenceInternal(instruction.m_Fence);
    const AsyncUploadTextureHooks* hooks = gAsyncUploadTextureHooks.Get();
    const bool uploaded = hooks != nullptr && hooks->upload != nullptr && hooks->upload(device, instruction);
    if (!uploaded)
        ErrorString("AsyncResourceUpload failed.");
}

// Takes size bytes in one piece or nothing. The write position moves on at once, before the read
// has filled the block, so the next read gets the space behind it.
uint8_t* AsyncUploadManager::AcquireWritePtr(uint32_t size)
{
    if (m_RingBuffer == nullptr || size == 0)
        return nullptr;
    uint32_t amount = size;
    void* block = m_RingBuffer->WritePtr(amount);
    if (block == nullptr || amount < size)
        return nullptr;
    m_RingBuffer->WritePtrUpdate(block, size);
    return static_cast<uint8_t*>(block);
}

// Gives back the oldest block in the ring, which is this instruction's own because uploads finish
// in the order the blocks were taken. The size is then cleared, so a second call does nothing;
// instructions that never got a block have zero here from the start.
void AsyncUploadManager::ReleaseRingBlock(FileTextureUploadInstruction& instruction)
{
    if (m_RingBuffer == nullptr || instruction.m_AllocationSize == 0)
        return;
    uint32_t amount = instruction.m_AllocationSize;
    void* block = m_RingBuffer->ReadPtr(amount);
    if (block != nullptr && amount == instruction.m_AllocationSize)
        m_RingBuffer->ReadPtrUpdate(block, amount);
    instruction.m_AllocationSize = 0;
}

// Starts the read for one pending node. True means the node was used up, also when the size was
// refused. False means it was put in m_HeldBackNode, to be tried first next time so that requests
// keep their order.
bool AsyncUploadManager::ScheduleAsyncRead(AtomicNode* node, AsyncReadCommand* command)
{
    FileTextureUploadInstruction* instruction = InstructionOf(node);
    const int64_t size = ComputeAllocationSize(*instruction);
    if (size < 0 || size > kMaxBlockSize)
    {
        // Sizes no block can hold fail like a read, in order.
        if (command == nullptr)
        {
            m_HeldBackNode = node;
            return false;
        }
        instruction->m_AllocationSize = 0;
        command->userData = instruction;
        // The refused request takes a slot like any read, so HandleAsyncReadCommands reports it in
        // turn. It is counted as scheduled because FinishInstruction will count it as completed.
        command->status.store(AsyncReadCommand::kFailed);
        ++m_ReadsScheduled;
        FreeNode(m_PendingNodePool, node);
        return true;
    }
    if (command == nullptr)
    {
        m_HeldBackNode = node;
        return false;
    }
    // A block the ring cannot hold asks for a larger one. The request is held back meanwhile, and
    // the ring grows once all reads in flight have been uploaded.
    if (size >= m_RingBufferSize)
        m_RequestedRingBufferSize = std::max(m_RequestedRingBufferSize, int(size));
    uint8_t* block = AcquireWritePtr(uint32_t(size));
    if (block == nullptr)
    {
        m_HeldBackNode = node;
        return false;
    }

    instruction->m_AllocationSize = uint32_t(size);
    instruction->m_ReadData = block;
    // The file fills just the first part of the block. In the example of ComputeAllocationSize, 20
    // bytes are read, the scaled image starts at 20 + 3 = 23 and the padded one at 23 + 12 + 3 =
    // 38.
    const uint64_t fileBytes = uint64_t(instruction->m_ImageCount) * instruction->m_ImageSize;
    if ((instruction->m_Flags & AsyncUploadFlags::kNeedsScaleOrPad) != 0)
    {
        instruction->m_ScaledImage.data = block + fileBytes + SlackOf(instruction->m_Format);
        instruction->m_PaddedImage.data =
            instruction->m_ScaledImage.data + ImageBytes(instruction->m_ScaledImage) + SlackOf(instruction->m_ScaledImage.format);
    }
    command->buffer = block;
    command->size = uint32_t(fileBytes);
    command->offset = instruction->m_StreamOffset;
    // This points into the instruction's own string, so the path must not change while the read
    // runs.
    command->fileName = instruction->m_Path.c_str();
    command->source = instruction->m_StreamSource.get();
    command->userData = instruction;
    command->type = AsyncReadCommand::kAsyncRead;
    AsyncReadRequest(command);
    ++m_ReadsScheduled;
    FreeNode(m_PendingNodePool, node);
    return true;
}

// Starts reads until the pending queue is empty or a request has to wait for a slot or for ring
// space.
void AsyncUploadManager::ScheduleAsyncReads()
{
    for (;;)
    {
        AtomicNode* node = m_HeldBackNode;
        if (node != nullptr)
            m_HeldBackNode = nullptr;
        else
        {
            AtomicNode* dequeued = m_PendingQueue->Dequeue();
            if (dequeued == nullptr)
                return;
            // The dequeued node carries the payload; keep it as ours.
            node = dequeued;
        }
        AsyncReadCommand& slot = m_ReadCommands[m_ScheduleIndex];
        // A slot still in use gives a null command, which makes ScheduleAsyncRead hold the node
        // back.
        AsyncReadCommand* command = slot.status.load() == AsyncReadCommand::kNotStarted ? &slot : nullptr;
        if (!ScheduleAsyncRead(node, command))
            return;
        m_ScheduleIndex = (m_ScheduleIndex + 1) % kReadSlots;
    }
}

// Frees, creates or grows the ring, and only while no block is in use, since a read or an upload
// would otherwise lose its memory.
void AsyncUploadManager::ManageTextureUploadRingBufferMemory(int bufferSizeMB)
{
    if (m_ReadsScheduled != m_UploadsCompleted)
        return;
    int expected = m_ReadsScheduled;
    // Succeeds when all queued requests were scheduled and completed, for example 3, 3 and 3: the
    // ring is freed and the counts restart at zero. With a fourth request queued the exchange
    // fails, and the ring is kept or grown for it.
    if (m_RequestsQueued.compare_exchange_strong(expected, 0))
    {
        if (m_RingBufferSize != 0)
        {
            m_RingBufferSize = 0;
            m_RequestedRingBufferSize = 0;
            NORVO_DELETE(m_RingBuffer, kMemGfxDevice);
        }
        m_UploadsCompleted = 0;
        m_ReadsScheduled = 0;
        return;
    }
    // The larger of the caller's size and what a held-back block asked for; negative sizes count
    // as zero.
    m_RequestedRingBufferSize = std::max(m_RequestedRingBufferSize, std::max(bufferSizeMB, 0) * 1048576);
    if (m_RequestedRingBufferSize > m_RingBufferSize)
    {
        if (m_RingBuffer != nullptr)
            NORVO_DELETE(m_RingBuffer, kMemGfxDevice);
        m_RingBufferSize = m_RequestedRingBufferSize;
        // The capacity is rounded up to a power of two, so a 5 MB request makes an 8 MB ring.
        // m_RingBufferSize keeps the 5 MB, and later requests are compared with that.
        uint32_t capacity = 1;
        while (capacity < uint32_t(m_RingBufferSize))
            capacity <<= 1;
        m_RingBuffer = NORVO_NEW(WrappingRingbuffer, kMemGfxDevice)(capacity, kMemGfxDevice);
    }
}
