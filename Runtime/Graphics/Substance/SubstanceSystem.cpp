/*
 * Runs procedural texture generation on one worker thread and brings the results back to the main
 * thread. Requests gather in outgoing; Step swaps them into batch when the worker is idle and
 * wakes it, and the worker answers through mainQueue. Requests that need material data carry a
 * heap copy, which the receiver must pass on or destroy. Finished pixels wait in pendingUploads,
 * go to their textures a few materials per Step, and are followed by a fence for the worker.
 * Counters over these stages tell waiters whether work remains.
 */
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Platform/ProceduralKit/SubstanceEngine.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceData.h"
#include "Runtime/Graphics/Substance/SubstanceEngineHooks.h"
#include "Runtime/Graphics/Substance/SubstanceMemoryBudget.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

// Ownership decides which members need a lock. The main thread uses outgoing, pendingUploads and
// animatedMaterials; the worker uses integration and currentOutputs. The batch changes hands with
// workerBusy, and mainQueue is shared under mainQueueLock.
struct SubstanceSystem::State
{
    Semaphore wake;
    Semaphore mainQueueSemaphore;
    // Counts messages of both directions from queuing until after their handler has run.
    std::atomic<int> queuedMessages{0};
    // 1 from the hand-over of a batch until the worker is done with it.
    std::atomic<int> workerBusy{0};
    std::vector<SubstanceMessage> outgoing;
    std::vector<SubstanceMessage> batch;
    std::vector<SubstanceMessage> mainQueue;
    // 1 while the main queue is held. A thread that finds it held sets mainQueueWaiter and sleeps
    // on mainQueueSemaphore.
    std::atomic<int> mainQueueLock{0};
    std::atomic<int> mainQueueWaiter{0};
    std::atomic<int> loadingRequests{0};
    // Copies received for loading, owned here until Integrate posts them back.
    std::vector<ProceduralMaterialData*> integration;
    std::map<int, SubstanceTexture_> currentOutputs;
    std::map<uint32_t, ProceduralTextureData> outputsByUID;
    // By material ID: pairs of texture ID and pixels. The buffers are owned here until uploaded or
    // dropped.
    std::map<int, std::vector<std::pair<int, SubstanceTexture_> > > pendingUploads;
    std::atomic<int> pendingUploadCount{0};
    std::atomic<int> pendingFences{0};
    // At 0 the worker answers generation requests without running them.
    std::atomic<int> processingEnabled{1};
    Thread thread;
    bool waiting = false;
    // The worker may forget a handle (a link nobody took) while the main
    // thread adds or removes materials: the map has its own lock.
    mutable std::mutex imageInputLock;
    std::map<SubstanceHandle_*, std::set<int> > imageInputMaterials;
    std::set<int> animatedMaterials;
    // One texture extraction at a time: the worker waits on its own
    // semaphore until the main thread has filled the target.
    std::atomic<int> extractRequest{0};
    int extractMaterial = 0;
    int extractTexture = 0;
    Image* extractTarget = nullptr;
    Semaphore extractDone;
    // The worker's nice value follows the processor usage: 19 (the
    // scheduler's lowest) or 0 (normal). The lock orders the worker's first
    // setting against later changes from the main thread.
    std::mutex niceLock;
    // Held while the raised-budget package is switched back, so that a
    // package losing its last reference meanwhile goes only afterwards.
    std::mutex raisedBudgetLock;
    // 0 until the worker has stored its Linux thread ID, which setpriority needs.
    int workerThreadID = 0;
    int workerNice = kLowestNice;

    static const int kLowestNice = 19;
    static const int kNormalNice = 0;
};

namespace
{
    // Queues that grew past this many bytes give their storage back.
    const size_t kKeptQueueBytes = 1024;

    void FreeResult(const SubstanceTexture_& result)
    {
        if (result.buffer != nullptr)
            NORVO_FREE(kMemSubstance, result.buffer);
    }

    // Valid for kinds whose first word is a data copy; in other kinds that word is an ID, a handle
    // or a fence.
    ProceduralMaterialData* CopyOf(const SubstanceMessage& message)
    {
        return reinterpret_cast<ProceduralMaterialData*>(message.payload[0]);
    }

    uintptr_t Word(ProceduralMaterialData* copy)
    {
        return reinterpret_cast<uintptr_t>(copy);
    }

    void DestroyCopy(ProceduralMaterialData* copy)
    {
        NORVO_DELETE(copy, kMemSubstance);
    }

    // The cast also gives null when the ID belongs to an object of another type.
    ProceduralMaterial* MaterialInMemory(int instanceID)
    {
        return dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(instanceID));
    }
}

// The state exists before the thread runs, because ThreadMain reads it at once.
SubstanceSystem::SubstanceSystem() : m_Context(MakeProceduralKitContext()), m_State(new State)
{
    m_State->thread.SetName("NorvoSubstanceThread");
    m_State->thread.Run(&SubstanceSystem::ThreadMain, this);
    m_State->thread.SetPriority(kLowPriority);
}

SubstanceSystem::~SubstanceSystem()
{
    // Quit is signalled before the wake, since the worker tests it right after waking. The worker
    // may also be asleep in ExtractTexture, so that semaphore is signalled too; otherwise the join
    // could wait for ever.
    m_State->thread.SignalQuit();
    m_State->wake.Signal();
    m_State->extractDone.Signal();
    m_State->thread.WaitForExit(false);
    // A batch the worker did not get to is released here, on this thread.
    m_State->workerBusy.store(0);
    // This walk needs workerBusy at 0. At 1, a handle released on the main thread would be
    // appended to outgoing, possibly the very queue being walked.
    for (std::vector<SubstanceMessage>* queue : {&m_State->outgoing, &m_State->batch, &m_State->mainQueue})
    {
        for (const SubstanceMessage& message : *queue)
        {
            switch (message.type)
            {
                // These kinds own the copy in their first word. A kind missing here would leak its
                // copy at shutdown.
                case SubstanceMessage::kClearCache:
                case SubstanceMessage::kProcessTextures:
                case SubstanceMessage::kQueueLoading:
                case SubstanceMessage::kSyncAndQueueSubstance:
                case SubstanceMessage::kSyncMaterial:
                    DestroyCopy(CopyOf(message));
                    break;
                case SubstanceMessage::kUploadTexture:
                    FreeResult(message.GetUploadedTexture());
                    break;
                case SubstanceMessage::kReleaseSubstanceHandle:
                    ReleaseSubstanceHandle(reinterpret_cast<SubstanceHandle_*>(message.payload[0]));
                    break;
                default:
                    break;
            }
        }
    }
    // Copies received but not linked yet, then results not uploaded yet.
    for (ProceduralMaterialData* copy : m_State->integration)
        DestroyCopy(copy);
    for (auto& entry : m_State->pendingUploads)
        for (auto& pair : entry.second)
            FreeResult(pair.second);
    // Handles still held by materials keep the context until they go.
    if (m_Context != nullptr)
        substanceContextRelease(m_Context);
}

// Call with niceLock held. Before the worker has stored its ID nothing is set here; the worker
// applies the value itself when it starts.
void SubstanceSystem::ApplyWorkerNice()
{
    // Linux keeps a nice value per thread; raising it back to 0 needs the
    // right to raise priority, and without it the worker stays at 19.
    if (m_State->workerThreadID != 0)
        setpriority(PRIO_PROCESS, id_t(m_State->workerThreadID), m_State->workerNice);
}

int SubstanceSystem::GetWorkerThreadID() const
{
    std::lock_guard<std::mutex> guard(m_State->niceLock);
    return m_State->workerThreadID;
}

void* SubstanceSystem::ThreadMain(void* argument)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(argument);
    State& state = *system.m_State;
    {
        // A usage set earlier has already changed workerNice and is applied here; one set later
        // finds the ID and applies itself. Neither order loses a change.
        std::lock_guard<std::mutex> guard(state.niceLock);
        state.workerThreadID = int(syscall(SYS_gettid));
        system.ApplyWorkerNice();
    }
    while (true)
    {
        state.wake.WaitForSignal();
        // Tested before the batch, so on quit the messages in it stay for the destructor to free.
        if (state.thread.IsQuitSignaled())
            break;
        system.ProcessMessages(true);
        // The batch is empty before busy falls to 0, so Step can swap it without a lock. The weak
        // exchange may fail without cause and overwrites busy with what it found, hence the reset.
        int busy = 1;
        while (!state.workerBusy.compare_exchange_weak(busy, 0))
            busy = 1;
    }
    return nullptr;
}

// Changes to a broken material are dropped; others go to the material's own callback.
void SubstanceSystem::QueueInput(ProceduralMaterial& material, SubstanceInput& input, SubstanceValue& value)
{
    if ((material.GetFlags() & ProceduralMaterialData::kFlagBroken) != 0)
        return;
    material.Callback_SetSubstanceInput(&input, value);
}

// The live map, not a copy: generation clears it before a pass, and the output callback looks up
// textures in it.
std::map<uint32_t, ProceduralTextureData>& SubstanceSystem::GetOutputsByUID()
{
    return m_State->outputsByUID;
}

// For the main thread, as outgoing has no lock. The message leaves with the next Step that finds
// the worker idle.
void SubstanceSystem::SubmitSubstanceThreadMessage(const SubstanceMessage& message)
{
    m_State->outgoing.push_back(message);
    ++m_State->queuedMessages;
}

// Pass false for lock when the caller already holds the queue, as when posting a group that must
// stay together. The lock is not recursive, so taking it again would wait on itself.
void SubstanceSystem::SubmitMainThreadMessage(const SubstanceMessage& message, bool lock)
{
    if (lock)
        LockMainThreadMessages();
    m_State->mainQueue.push_back(message);
    // Counted before the queue is released; otherwise the main thread could handle the message and
    // lower the count first.
    ++m_State->queuedMessages;
    if (lock)
        UnlockMainThreadMessages();
}

void SubstanceSystem::LockMainThreadMessages()
{
    // Step looks for a waiter after its own unlock. If the flag is set too late for that, a later
    // Step that gets the lock wakes this thread, so waiting here relies on Step being run.
    while (true)
    {
        int expected = 0;
        if (m_State->mainQueueLock.compare_exchange_strong(expected, 1))
            return;
        m_State->mainQueueWaiter.store(1);
        m_State->mainQueueSemaphore.WaitForSignal();
    }
}

void SubstanceSystem::UnlockMainThreadMessages()
{
    m_State->mainQueueLock.store(0);
}

// The kit's allocator. A requested alignment of 4 becomes 16, while 64 stays 64. Failure is logged
// and the kit gets null.
void* SubstanceSystem::OnMalloc(size_t bytes, size_t alignment)
{
    void* block = malloc_internal(bytes, alignment < 16 ? 16 : alignment, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory,
                                  __FILE__, __LINE__);
    if (block == nullptr)
        // The size in full: a request past 2 GiB must not read as negative.
        WarningString(Format("Could not allocate %zu bytes in OnMalloc (SubstanceSystem)", bytes));
    return block;
}

// Also frees result buffers the kit has handed over, since they come from the same label.
void SubstanceSystem::OnFree(void* block)
{
    if (block != nullptr)
        NORVO_FREE(kMemSubstance, block);
}

// The text travels as a pointer and is read later on the main thread, so it must live that long; a
// string literal does.
void SubstanceSystem::SubstanceThreadErrorMessage(const char* text, int materialID, uint32_t errorCode)
{
    SubstanceMessage message = SubstanceMessage::Make(SubstanceMessage::kErrorMessage, uintptr_t(uint32_t(materialID)), errorCode);
    message.payload[2] = reinterpret_cast<uintptr_t>(text);
    SubmitMainThreadMessage(message, true);
}

// Can be asked from other threads, as it reads three atomic counters and not the queues. They are
// read one after another, so the answer is not a single snapshot.
bool SubstanceSystem::IsProcessing() const
{
    return m_State->queuedMessages.load() > 0 || m_State->pendingUploadCount.load() > 0 || m_State->pendingFences.load() > 0;
}

size_t SubstanceSystem::GetQueueLength() const
{
    return m_State->outgoing.size();
}

bool SubstanceSystem::IsWorkerBusy() const
{
    return m_State->workerBusy.load() != 0;
}

int SubstanceSystem::GetPendingFenceCount() const
{
    return m_State->pendingFences.load();
}

// Ask this for kinds that carry a data copy, since the first word is followed as one. Materials
// sharing a package match the same message.
bool SubstanceSystem::HasMessage(const std::vector<SubstanceMessage>& queue, uint32_t type, const SubstanceData* data) const
{
    for (const SubstanceMessage& message : queue)
    {
        if (message.type == type && CopyOf(message)->substanceData.get() == data)
            return true;
    }
    return false;
}

bool SubstanceSystem::HasMessage(const std::vector<SubstanceMessage>& queue, uint32_t type, const ProceduralMaterial& material) const
{
    return FindMessage(queue, type, material) != queue.size();
}

// Returns the queue's size when nothing matches, so callers compare with size() and not with 0, a
// valid position.
size_t SubstanceSystem::FindMessage(const std::vector<SubstanceMessage>& queue, uint32_t type, const ProceduralMaterial& material)
{
    for (size_t i = 0; i < queue.size(); ++i)
    {
        if (queue[i].type == type && CopyOf(queue[i])->materialID == material.GetInstanceID())
            return i;
    }
    return queue.size();
}

// A snapshot for the worker, so the main thread can go on changing the material. The caller owns
// it until it is sent in a message.
ProceduralMaterialData* SubstanceSystem::MakeDataCopy(ProceduralMaterial& material) const
{
    ProceduralMaterialData* copy = NORVO_NEW(ProceduralMaterialData, kMemSubstance)();
    copy->CopyFromMaterial(material);
    copy->materialID = material.GetInstanceID();
    return copy;
}

// Keeps at most one generation message per material and one cache clear per package waiting. A
// generation request that gets no message of its own is answered here with OnRebuildAnswered;
// otherwise the material's count of queued rebuilds would stay up.
void SubstanceSystem::QueueSubstance(ProceduralMaterial& material, bool clearCache)
{
    if ((material.GetFlags() & ProceduralMaterialData::kFlagBroken) != 0)
    {
        // A broken material is never generated: its counted request is done.
        if (!clearCache)
            material.OnRebuildAnswered();
        return;
    }
    // A material not linked yet is linked first; the link then queues it.
    if (!material.GetProceduralData().substanceData && gSubstanceEngineHooks.Get().link != nullptr)
    {
        // In play mode, a material that does not generate at load would be linked and then left
        // alone. The flag records that generation was asked for, and Integrate then queues it.
        if (IsWorldPlaying() && !ProceduralMaterial::GeneratesAtLoad(material.GetLoadingBehavior()))
            material.SetFlags(material.GetFlags() | ProceduralMaterialData::kFlagGenerateOnceLinked);
        // The link still waiting generates once and answers one request: a
        // further one merges into it. A link queued by an input change
        // (the frozen size or seed) answers none yet, and takes this one.
        if (!clearCache && material.GetQueuedRebuilds() > 1 &&
            HasMessage(m_State->outgoing, SubstanceMessage::kQueueLoading, material))
            material.OnRebuildAnswered();
        QueueLoading(material);
        return;
    }
    if (clearCache)
    {
        SubstanceData* data = material.GetProceduralData().substanceData.get();
        if (data == nullptr)
            return;
        // Runs before the duplicate check, so a repeated clear also releases images taken since
        // the first one.
        ReleaseImageInputs(data->GetHandle());
        if (HasMessage(m_State->outgoing, SubstanceMessage::kClearCache, data))
            return;
        SubmitSubstanceThreadMessage(SubstanceMessage::Make(SubstanceMessage::kClearCache, Word(MakeDataCopy(material))));
        return;
    }
    // A request still waiting for the worker absorbs this one and takes the
    // material's values as they are now.
    const size_t waiting = FindMessage(m_State->outgoing, SubstanceMessage::kProcessTextures, material);
    // Three requests before a hand-over lead to one generation: the second and third swap in a
    // fresh copy, keep the place in the queue and answer one counted request apiece.
    if (waiting != m_State->outgoing.size())
    {
        DestroyCopy(CopyOf(m_State->outgoing[waiting]));
        m_State->outgoing[waiting].payload[0] = Word(MakeDataCopy(material));
        material.OnRebuildAnswered();
        return;
    }
    SubmitSubstanceThreadMessage(SubstanceMessage::Make(SubstanceMessage::kProcessTextures, Word(MakeDataCopy(material))));
}

void SubstanceSystem::QueueLoading(ProceduralMaterial& material)
{
    // A package already present means the link is done, so a late second load is ignored.
    if ((material.GetFlags() & ProceduralMaterialData::kFlagBroken) != 0 || material.GetProceduralData().substanceData)
        return;
    if (HasMessage(m_State->outgoing, SubstanceMessage::kQueueLoading, material))
        return;
    SubmitSubstanceThreadMessage(SubstanceMessage::Make(SubstanceMessage::kQueueLoading, Word(MakeDataCopy(material))));
    // Makes the next Step put kIntegrate behind this message, so the copy is in the integration
    // list when linking starts.
    ++m_State->loadingRequests;
}

// The flag acts at once, also on requests in the batch the worker is going through. Processing
// comes back when the worker reaches the message, so requests queued behind it run again.
void SubstanceSystem::ClearProcessingQueue()
{
    m_State->processingEnabled.store(0);
    SubmitSubstanceThreadMessage(SubstanceMessage::Make(SubstanceMessage::kEnableProcessing));
}

void SubstanceSystem::WaitFinished(const ProceduralMaterial& material)
{
    WaitWhileProcessing(&material);
}

void SubstanceSystem::WaitFinished()
{
    WaitWhileProcessing(nullptr);
}

// With a material, the wait ends when its counted rebuilds are answered; with null, when no work
// is left. An idle system ends both, so a count that stays up cannot hang the loop. On the main
// thread the loop must run Step itself, as the main queue would otherwise not be drained; other
// threads poll.
void SubstanceSystem::WaitWhileProcessing(const ProceduralMaterial* material)
{
    m_State->waiting = true;
    while ((material == nullptr || material->GetQueuedRebuilds() != 0) && IsProcessing())
    {
        if (CurrentThread::IsMainThread())
            Step(true);
        Thread::Sleep(0.001);
    }
    m_State->waiting = false;
}

void SubstanceSystem::Update(bool skipAnimation)
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->Step(skipAnimation);
}

// One turn of the main thread: take in the worker's answers, hand over new requests, serve an
// image extraction, advance animations, then upload.
void SubstanceSystem::Step(bool skipAnimation)
{
    State& state = *m_State;
    // However many loads were queued, one link request goes behind them.
    if (state.loadingRequests.exchange(0) > 0)
        SubmitSubstanceThreadMessage(SubstanceMessage::Make(SubstanceMessage::kIntegrate));

    int unlocked = 0;
    // Tried once and not waited for: if the worker is posting, the frame goes on and the messages
    // are handled in a later Step.
    if (state.mainQueueLock.compare_exchange_strong(unlocked, 1))
    {
        ProcessMessages(false);
        UnlockMainThreadMessages();
        int waiter = 1;
        if (state.mainQueueWaiter.compare_exchange_strong(waiter, 0))
            state.mainQueueSemaphore.Signal();
    }

    int idle = 0;
    // Requests queued by the handlers above leave in this same hand-over. The worker emptied the
    // batch before it became idle, so the swap leaves outgoing empty.
    if (!state.outgoing.empty() && state.workerBusy.compare_exchange_strong(idle, 1))
    {
        state.outgoing.swap(state.batch);
        state.wake.Signal();
    }

    // Runs even while the worker is busy, because it may be waiting for an image in the middle of
    // a batch.
    ProcessExtractTextures();

    // Animation steps queue requests the next frame hands over.
    if (!skipAnimation && !state.waiting && IsWorldPlaying())
        UpdateAnimations();

    UploadPendingResults();
}

void SubstanceSystem::UploadPendingResults()
{
    State& state = *m_State;
    // The limit counts materials and not textures: with a limit of 1, one material's four outputs
    // still go together.
    const size_t count = std::min<size_t>(s_maximumSubstancePerFrame, state.pendingUploads.size());
    for (size_t i = 0; i < count; ++i)
    {
        auto entry = state.pendingUploads.begin();
        std::vector<std::pair<int, SubstanceTexture_> >& results = entry->second;
        // The material may have been destroyed since its generation. Its results are then
        // uncounted and freed without an upload.
        if (ProceduralMaterial* material = MaterialInMemory(entry->first))
        {
            for (auto& result : results)
            {
                if (ProceduralTexture* texture = dynamic_cast<ProceduralTexture*>(Object::IDToPointer(result.first)))
                    texture->UploadSubstanceTexture(result.second);
                --state.pendingUploadCount;
            }
            ProceduralMaterialData& data = material->GetProceduralData();
            // The flag is cleared so that later results do not lower the package's loading count a
            // second time.
            if ((data.m_Flags & ProceduralMaterialData::kFlagCountedAsLoading) != 0)
            {
                data.m_Flags &= ~uint32_t(ProceduralMaterialData::kFlagCountedAsLoading);
                if (data.substanceData)
                    data.substanceData->OnMaterialFinishedLoading();
            }
            material->OnRebuildAnswered();
        }
        else
            state.pendingUploadCount -= int(results.size());
        // Buffers are freed here whether uploaded or not, so a texture must not keep the pointer.
        for (const auto& result : results)
            FreeResult(result.second);
        state.pendingUploads.erase(entry);
    }
    // With the last waiting upload done, the worker gets a fence to wait on before its later
    // requests. It is counted before it is sent, so IsProcessing stays true until the worker has
    // passed it. Without a device the message still travels and lowers the count.
    if (count >= 1 && state.pendingUploadCount.load() == 0)
    {
        ++state.pendingFences;
        GfxDevice* device = GetUncheckedGfxDevice();
        const uint32_t fence = device != nullptr ? device->InsertCPUFence() : 0;
        SubmitSubstanceThreadMessage(SubstanceMessage::Make(SubstanceMessage::kWaitCPUFence, fence));
    }
}

void SubstanceSystem::ProcessMessages(bool workerBatch)
{
    std::vector<SubstanceMessage>& queue = workerBatch ? m_State->batch : m_State->mainQueue;
    // Handlers on the main thread may post to the main queue (without
    // taking the lock it already holds), so walk by index.
    for (size_t i = 0; i < queue.size(); ++i)
    {
        // A copy and not a reference, since a handler may append to this queue and move its
        // storage.
        const SubstanceMessage message = queue[i];
        ProcessMessage(message);
        // Lowered after the handler: if the count is 1 and the handler posts two messages, it goes
        // to 3 and then 2, and a waiter does not see 0 in between.
        --m_State->queuedMessages;
    }
    // On a 64-bit build a message takes 48 bytes, so a queue of up to 21 keeps its storage and 22
    // gives it back.
    const bool keep = queue.size() * sizeof(SubstanceMessage) <= kKeptQueueBytes;
    queue.clear();
    if (!keep)
        queue.shrink_to_fit();
}

// Shared by both threads; the kind decides where it runs, depending on the queue it was posted to.
// A handler that receives a data copy owns it from here on.
void SubstanceSystem::ProcessMessage(const SubstanceMessage& message)
{
    State& state = *m_State;
    switch (message.type)
    {
        case SubstanceMessage::kClearCache:
        {
            ProceduralMaterialData* copy = CopyOf(message);
            // The copy holds a reference to the package, so it must be destroyed after the budget
            // change and not before.
            ApplyMemoryBudget(copy->substanceData.get(), false, false);
            DestroyCopy(copy);
            break;
        }
        case SubstanceMessage::kErrorMessage:
        {
            const char* text = reinterpret_cast<const char*>(message.payload[2]);
            const int materialID = message.GetMaterialID();
            // ID 0 or a material that cannot be found is printed as INVALID, and the log line is
            // then tied to no object.
            ProceduralMaterial* material = materialID != 0 ? PPtr<ProceduralMaterial>(materialID) : nullptr;
            const std::string line = Format("%s Material(%s) Error Code (%u)", text != nullptr ? text : "",
                                            material != nullptr ? material->GetName() : "INVALID", unsigned(message.payload[1]));
            DebugStringToFile(line, 0, __FILE__, __LINE__, kLogModeError, material != nullptr ? materialID : 0);
            break;
        }
        case SubstanceMessage::kIntegrate:
            Integrate();
            break;
        case SubstanceMessage::kEnableProcessing:
            state.processingEnabled.store(1);
            break;
        case SubstanceMessage::kProcessTextures:
            ProcessTextures(CopyOf(message));
            break;
        case SubstanceMessage::kQueryClearCache:
            if (ProceduralMaterial* material = PPtr<ProceduralMaterial>(message.GetMaterialID()))
                QueueSubstance(*material, true);
            break;
        case SubstanceMessage::kQueueLoading:
            // Held back until kIntegrate, so that copies loaded together are also linked together.
            state.integration.push_back(CopyOf(message));
            break;
        case SubstanceMessage::kSyncAndQueueSubstance:
            // With the linked data in place, QueueSubstance goes on to generation instead of
            // asking for another load.
            if (ProceduralMaterial* material = SyncMaterial(CopyOf(message)))
                QueueSubstance(*material, false);
            break;
        case SubstanceMessage::kReleaseSubstanceHandle:
            ReleaseSubstanceHandle(reinterpret_cast<SubstanceHandle_*>(message.payload[0]));
            break;
        case SubstanceMessage::kSyncMaterial:
            SyncMaterial(CopyOf(message));
            break;
        case SubstanceMessage::kUploadTexture:
            // The list now owns the pixels. The upload count rises before the message count falls,
            // so the work stays visible to waiters.
            state.pendingUploads[message.GetMaterialID()].push_back(
                std::make_pair(int(uint32_t(message.payload[1])), message.GetUploadedTexture()));
            ++state.pendingUploadCount;
            break;
        case SubstanceMessage::kWaitCPUFence:
            if (GfxDevice* device = GetUncheckedGfxDevice())
                device->WaitOnCPUFence(uint32_t(message.payload[0]));
            --state.pendingFences;
            break;
        case SubstanceMessage::kTexturesUnchanged:
            // There are no pixels to upload, but the request still has to be answered.
            if (ProceduralMaterial* material = MaterialInMemory(message.GetMaterialID()))
                material->OnRebuildAnswered();
            break;
        case SubstanceMessage::kAddMaterialWithImageInput:
        {
            // The set ignores a material that is added twice.
            std::lock_guard<std::mutex> guard(state.imageInputLock);
            state.imageInputMaterials[reinterpret_cast<SubstanceHandle_*>(message.payload[0])].insert(int(uint32_t(message.payload[1])));
            break;
        }
        default:
            // 4 and unknown kinds carry nothing.
            break;
    }
}

// Runs one generation on the worker. The copy is either destroyed here or given to the main thread
// with its results.
void SubstanceSystem::ProcessTextures(ProceduralMaterialData* copy)
{
    State& state = *m_State;
    // Read now, because the copy is gone or handed over by the time the ID is used.
    const int materialID = copy->materialID;
    if (state.processingEnabled.load() <= 0)
    {
        // Dropped: answer it, so a wait on the material ends.
        DestroyCopy(copy);
        SubmitMainThreadMessage(SubstanceMessage::Make(SubstanceMessage::kTexturesUnchanged, uintptr_t(uint32_t(materialID))), true);
        return;
    }
    state.currentOutputs.clear();
    const SubstanceEngineHooks& hooks = gSubstanceEngineHooks.Get();
    const bool produced = hooks.generate != nullptr && hooks.generate(*copy, state.currentOutputs);

    // One lock covers the group, so the main thread gets the synced data and its uploads in one
    // pass and in this order. Posting kSyncMaterial gives the copy away; it must not be touched
    // afterwards.
    LockMainThreadMessages();
    SubmitMainThreadMessage(SubstanceMessage::Make(SubstanceMessage::kSyncMaterial, Word(copy)), false);
    if (produced && !state.currentOutputs.empty())
    {
        for (const auto& output : state.currentOutputs)
            SubmitMainThreadMessage(SubstanceMessage::MakeUpload(materialID, output.first, output.second), false);
    }
    else
    {
        // A pass that failed may have left pixels behind, and no upload will take them.
        for (const auto& output : state.currentOutputs)
            FreeResult(output.second);
        SubmitMainThreadMessage(SubstanceMessage::Make(SubstanceMessage::kTexturesUnchanged, uintptr_t(uint32_t(materialID))), false);
    }
    UnlockMainThreadMessages();
    // Drops the records and not the pixels, which now belong to the upload messages or are already
    // freed.
    state.currentOutputs.clear();
}

// The materials loaded since the last frame are linked together; each is
// then synchronised, and queued for generation unless it is broken or not
// to be generated yet. A wait on one that is not queued is answered.
void SubstanceSystem::Integrate()
{
    State& state = *m_State;
    if (state.integration.empty())
        return;
    const SubstanceEngineHooks& hooks = gSubstanceEngineHooks.Get();
    // Linking may mark copies as broken, so their flags are read after this call.
    if (hooks.link != nullptr)
        hooks.link(state.integration);
    bool generated = false;
    int last = 0;
    for (ProceduralMaterialData* copy : state.integration)
    {
        // What is needed from the copy is read before posting it, as the main thread may destroy
        // it straight away.
        const bool later = !ProceduralMaterial::GeneratesAtLoad(copy->m_LoadingBehavior);
        const bool broken = (copy->m_Flags & ProceduralMaterialData::kFlagBroken) != 0;
        const bool asked = (copy->m_Flags & ProceduralMaterialData::kFlagGenerateOnceLinked) != 0;
        const int materialID = copy->materialID;
        last = materialID;
        // Broken is tested first, so being asked for does not get a broken copy generated. The two
        // messages share one lock, which keeps the sync ahead of the answer.
        if (broken || (!asked && IsWorldPlaying() && later))
        {
            LockMainThreadMessages();
            SubmitMainThreadMessage(SubstanceMessage::Make(SubstanceMessage::kSyncMaterial, Word(copy)), false);
            SubmitMainThreadMessage(SubstanceMessage::Make(SubstanceMessage::kTexturesUnchanged, uintptr_t(uint32_t(materialID))), false);
            UnlockMainThreadMessages();
            continue;
        }
        SubmitMainThreadMessage(SubstanceMessage::Make(SubstanceMessage::kSyncAndQueueSubstance, Word(copy)), true);
        generated = generated || !later;
    }
    // One query, named after the last copy, stands for the group. It is posted behind the others,
    // so the clear it leads to is queued after their generation requests.
    if (generated)
        SubmitMainThreadMessage(SubstanceMessage::Make(SubstanceMessage::kQueryClearCache, uintptr_t(uint32_t(last))), true);
    state.integration.clear();
}

// Consumes the copy even when the material is gone; the result is then null.
ProceduralMaterial* SubstanceSystem::SyncMaterial(ProceduralMaterialData* copy)
{
    ProceduralMaterial* material = PPtr<ProceduralMaterial>(copy->materialID);
    if (material != nullptr)
        material->SetData(*copy);
    DestroyCopy(copy);
    return material;
}

void SubstanceSystem::ClearProceduralMaterialCache(ProceduralMaterial& material)
{
    ++m_ClearedCaches;
    QueryClearCache(material);
}

// Usages 2 and 3 give priority 2 and nice 0, other values priority 0 and nice 19. The core limit
// is not sent to packages here; it reaches one with its next budget change.
void SubstanceSystem::SetProcessorUsage(int usage)
{
    m_ProcessorUsage = usage;
    m_WorkerPriority = (usage == 2 || usage == 3) ? 2 : 0;
    m_State->thread.SetPriority(m_WorkerPriority == 2 ? kNormalPriority : kLowPriority);
    std::lock_guard<std::mutex> guard(m_State->niceLock);
    m_State->workerNice = m_WorkerPriority == 2 ? State::kNormalNice : State::kLowestNice;
    ApplyWorkerNice();
}

// Sends the resource record with a switch and then starts the handle. An out-of-memory report
// raises the level first, so the record already carries the larger budget, and skips the start
// because it comes from inside a running pass. Engine failures are logged and not returned.
void SubstanceSystem::ApplyMemoryBudget(SubstanceData* data, bool raise, bool fromOutOfMemory)
{
    if (data == nullptr)
        return;
    if (fromOutOfMemory)
        data->RaiseMemoryBudget();
    // hardware_concurrency may return 0 when the count is unknown; usage 2 then still gets one
    // core.
    const SubstanceHardResources record = MakeSubstanceHardResources(
        m_ProcessorUsage, int(std::thread::hardware_concurrency()), GetSubstanceBudgetBytes(*data, raise));
    const SubstanceEngineHooks& hooks = gSubstanceEngineHooks.Get();
    if (hooks.switchHard != nullptr && hooks.switchHard(data->GetHandle(), record) != 0)
        ErrorString("Failed to set substance memory budget");
    if (!fromOutOfMemory && hooks.start != nullptr && hooks.start(data->GetHandle()) != 0)
        ErrorString("Failed to update substance memory budget");
}

// Keeps one package at the raised budget at a time; data must not be null. The lock spans the
// whole change, so the previous package cannot go while it is being switched back: its
// NotifySubstanceDataDestroyed waits.
void SubstanceSystem::UpdateMemoryBudget(SubstanceData* data)
{
    std::lock_guard<std::mutex> guard(m_State->raisedBudgetLock);
    SubstanceData* previous = m_RaisedBudget.load();
    // Compares handles, so raising the same package again skips the detour through its plain
    // budget.
    if (previous != nullptr && previous->GetHandle() != data->GetHandle())
        ApplyMemoryBudget(previous, false, false);
    ApplyMemoryBudget(data, true, false);
    m_RaisedBudget.store(data);
}

void SubstanceSystem::OnOutOfMemory(SubstanceData* data)
{
    // Level 3 is the last step: reports at 0, 1 and 2 move up by one, later ones change nothing.
    if (data != nullptr && data->GetMemoryBudget() != 3)
        ApplyMemoryBudget(data, true, true);
}

// Call while the data is still valid, as its handle is read. The first lock is dropped before the
// second is taken, so the two are not held together.
void SubstanceSystem::NotifySubstanceDataDestroyed(SubstanceData* data)
{
    if (data != nullptr)
    {
        std::lock_guard<std::mutex> guard(m_State->imageInputLock);
        m_State->imageInputMaterials.erase(data->GetHandle());
    }
    std::lock_guard<std::mutex> guard(m_State->raisedBudgetLock);
    if (m_RaisedBudget.load() == data)
        m_RaisedBudget.store(nullptr);
}

// The material is listed once the main thread has handled the message, not on return.
void SubstanceSystem::AddMaterialWithImageInput(SubstanceHandle_* handle, int materialID)
{
    SubmitMainThreadMessage(SubstanceMessage::Make(SubstanceMessage::kAddMaterialWithImageInput, reinterpret_cast<uintptr_t>(handle),
                                                   uintptr_t(uint32_t(materialID))),
                            true);
}

void SubstanceSystem::RemoveMaterialWithImageInput(SubstanceHandle_* handle, int materialID)
{
    std::lock_guard<std::mutex> guard(m_State->imageInputLock);
    m_State->imageInputMaterials[handle].erase(materialID);
}

// Returns a copy that can be walked without the lock; an unknown handle gives an empty list.
std::vector<int> SubstanceSystem::GetMaterialsWithImageInput(SubstanceHandle_* handle) const
{
    std::lock_guard<std::mutex> guard(m_State->imageInputLock);
    auto found = m_State->imageInputMaterials.find(handle);
    if (found == m_State->imageInputMaterials.end())
        return {};
    return std::vector<int>(found->second.begin(), found->second.end());
}

void SubstanceSystem::ReleaseImageInputs(SubstanceHandle_* handle)
{
    // The loop walks a copy with the lock free, so releasing inputs may call back into this map
    // without blocking.
    for (int materialID : GetMaterialsWithImageInput(handle))
    {
        if (materialID == 0)
            continue;
        if (ProceduralMaterial* material = PPtr<ProceduralMaterial>(materialID))
            material->GetProceduralData().ReleaseTextureInputs();
    }
}

// Blocks until target is filled, so the image must live until then. On the main thread the request
// is served right here and the semaphore is already signalled when it is waited for; on the worker
// the wait lasts until a Step serves it.
void SubstanceSystem::ExtractTexture(int materialID, int textureID, Image* target)
{
    State& state = *m_State;
    state.extractMaterial = materialID;
    state.extractTexture = textureID;
    state.extractTarget = target;
    if (CurrentThread::IsMainThread())
    {
        state.extractRequest.store(1);
        ProcessExtractTextures();
        state.extractDone.WaitForSignal();
        return;
    }
    int idle = 0;
    while (!state.extractRequest.compare_exchange_weak(idle, 1))
        idle = 0;
    state.extractDone.WaitForSignal();
}

void SubstanceSystem::ProcessExtractTextures()
{
    State& state = *m_State;
    int requested = 1;
    // Taking the request back to 0 obliges this function to signal extractDone on both ways out;
    // otherwise the requester would sleep on.
    if (!state.extractRequest.compare_exchange_strong(requested, 0))
        return;
    Image& target = *state.extractTarget;
    Texture2D* texture = state.extractTexture != 0 ? static_cast<Texture2D*>(PPtr<Texture2D>(state.extractTexture)) : nullptr;
    if (texture != nullptr)
    {
        if (texture->ExtractImageImpl(&target, ImageReference::kBlitScaleBilinear, true, 0))
        {
            target.FlipImageY();
            state.extractDone.Signal();
            return;
        }
        ProceduralMaterial* material = PPtr<ProceduralMaterial>(state.extractMaterial);
        const char* name = material != nullptr ? material->GetName() : "";
        const SharedTextureData* data = texture->GetTexData();
        // The two causes differ in the logged text alone; both lead to the red image below.
        if (data == nullptr || data->GetRawDataSize() == 0)
            ErrorStringObject(Format("ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a reimport", name), texture);
        else
            ErrorStringObject(Format("ProceduralMaterial(%s): Texture input is compressed in undecompressable format, you should switch it to RAW, then reimport the material", name),
                              texture);
    }
    // Without a readable texture the target is filled with opaque red, so the requester still gets
    // a defined image.
    target.ClearImage(ColorRGBA32(255, 0, 0, 255));
    state.extractDone.Signal();
}

void SubstanceSystem::NotifySubstanceCreation(ProceduralMaterial& material)
{
    // Kept by ID and not by pointer, so a material destroyed later can be noticed in
    // UpdateAnimations.
    if ((material.GetFlags() & ProceduralMaterialData::kFlagAnimated) != 0)
        m_State->animatedMaterials.insert(material.GetInstanceID());
}

bool SubstanceSystem::IsAnimated(const ProceduralMaterial& material) const
{
    return m_State->animatedMaterials.count(material.GetInstanceID()) != 0;
}

// Materials destroyed since they registered leave the set here.
void SubstanceSystem::UpdateAnimations()
{
    std::set<int>& animated = m_State->animatedMaterials;
    if (animated.empty())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the animations are evaluated at time 0.
    const float now = time != nullptr ? float(time->GetCurTime()) : 0.0f;
    for (auto it = animated.begin(); it != animated.end();)
    {
        ProceduralMaterial* material = MaterialInMemory(*it);
        if (material == nullptr)
        {
            // erase returns the entry after the removed one, so the loop must not advance again.
            it = animated.erase(it);
            continue;
        }
        material->UpdateAnimation(now);
        ++it;
    }
}

void SubstanceSystem::ReleaseSubstanceHandle(SubstanceHandle_* handle)
{
    if (handle == nullptr)
        return;
    // The worker may be computing on it: it releases it with its next batch.
    if (CurrentThread::IsMainThread() && m_State->workerBusy.load() > 0)
    {
        SubmitSubstanceThreadMessage(SubstanceMessage::Make(SubstanceMessage::kReleaseSubstanceHandle, reinterpret_cast<uintptr_t>(handle)));
        return;
    }
    const SubstanceEngineHooks& hooks = gSubstanceEngineHooks.Get();
    if (hooks.release != nullptr)
        hooks.release(handle);
}

namespace
{
    // Null before Initialize and after Shutdown; atomic because other threads look it up.
    std::atomic<SubstanceSystem*> g_SubstanceSystem{nullptr};

    // This and the next two functions look the system up at call time, so a hook called without a
    // system does nothing.
    bool IsAnySystemProcessing()
    {
        SubstanceSystem* system = SubstanceSystem::GetSubstanceSystemPtr();
        return system != nullptr && system->IsProcessing();
    }

    void WaitForAnySystem()
    {
        if (SubstanceSystem* system = SubstanceSystem::GetSubstanceSystemPtr())
            system->WaitFinished();
    }

    void CountLoadStarted()
    {
        if (SubstanceSystem* system = SubstanceSystem::GetSubstanceSystemPtr())
            system->CountStartedLoad();
    }
}

SubstanceSystem* SubstanceSystem::GetSubstanceSystemPtr()
{
    return g_SubstanceSystem.load();
}

// No static destructor: the system goes only with the class's clean-up, so
// a process that exits otherwise (a forked child) never joins a worker it
// does not have.
void SubstanceSystem::Initialize()
{
    if (g_SubstanceSystem.load() != nullptr)
        return;
    // Published before the hooks are installed, so a hook called at once finds it. A second
    // Initialize returns early and leaves the running system alone.
    g_SubstanceSystem.store(NORVO_NEW(SubstanceSystem, kMemSubstance)());
    ProceduralWorkHooks hooks;
    hooks.isProcessing = &IsAnySystemProcessing;
    hooks.update = &SubstanceSystem::Update;
    hooks.waitFinished = &WaitForAnySystem;
    gProceduralWorkHooks.Install(hooks);
    gProceduralLoadStartedHook.Install(&CountLoadStarted);
}

// The system stays published while it is destroyed: the data copies it
// drops release their handles through it.
void SubstanceSystem::Shutdown()
{
    SubstanceSystem* system = g_SubstanceSystem.load();
    if (system == nullptr)
        return;
    // The hooks go first, so callers are not sent into a system that is being taken down.
    gProceduralWorkHooks.Install(ProceduralWorkHooks());
    gProceduralLoadStartedHook.Install(nullptr);
    NORVO_DELETE(system, kMemSubstance);
    g_SubstanceSystem.store(nullptr);
}

// Creates the system on first use, unlike GetSubstanceSystemPtr, which may return null.
SubstanceSystem& GetSubstanceSystem()
{
    if (g_SubstanceSystem.load() == nullptr)
        SubstanceSystem::Initialize();
    return *g_SubstanceSystem.load();
}
