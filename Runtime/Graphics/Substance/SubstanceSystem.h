#pragma once
// The procedural system: one worker thread ("NorvoSubstanceThread") that
// generates materials' textures from data copies, and the main thread's
// side of it. The main thread posts requests, and once a frame hands them
// over, carries out the worker's answers and uploads at most 40 materials'
// results. Inputs, memory budgets and processor usage go through it too.
#include "Runtime/Graphics/Substance/SubstanceMessage.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Image;
class ProceduralMaterial;
class SubstanceData;
struct SubstanceContext;
struct ProceduralMaterialData;
struct SubstanceHandle_;
struct ProceduralTextureData;
struct SubstanceInput;
struct SubstanceValue;

class SubstanceSystem
{
public:
    static const int s_maximumSubstancePerFrame = 40;

    SubstanceSystem();
    ~SubstanceSystem();
    // The one system of the player: made at its first use, destroyed
    // (worker joined, engine context released) at the procedural material
    // class's clean-up.
    static void Initialize();
    static void Shutdown();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    // Ignored for a broken material; otherwise the material checks, adjusts
    // and stores the value (ProceduralMaterial::Callback_SetSubstanceInput).
    void QueueInput(ProceduralMaterial& material, SubstanceInput& input, SubstanceValue& value);

    // Requests generation (the caller counted the request on the material),
    // or with clearCache a return of the package to its plain budget. A
    // request already waiting for the worker absorbs a repeated one.
    void QueueSubstance(ProceduralMaterial& material, bool clearCache = false);
    void QueryClearCache(ProceduralMaterial& material) { QueueSubstance(material, true); }
    // Requests the link of a material without an engine handle (one
    // outstanding per material); the frame step then hands the batch over.
    void QueueLoading(ProceduralMaterial& material);
    // Blocks until the material has no counted requests, or nothing at all
    // is in flight (a request that was dropped is then counted as done).
    void WaitFinished(const ProceduralMaterial& material);
    void WaitSubstance(const ProceduralMaterial& material) { WaitFinished(material); }
    // Blocks until nothing is in flight.
    void WaitFinished();
    // The per-frame step of the system in use (none before its first use);
    // skipAnimation leaves animated materials alone.
    static void Update(bool skipAnimation = false);
    // Null before Initialize and after Shutdown.
    static SubstanceSystem* GetSubstanceSystemPtr();
    // The engine context every handle of this system is made on, with the
    // system's callbacks.
    SubstanceContext* GetContext() const { return m_Context; }
    // Messages queued, results not yet uploaded or fences not yet waited for.
    bool IsProcessing() const;
    // Makes the worker drop every generation request posted before this
    // call; each dropped one is answered as unchanged.
    void ClearProcessingQueue();
    // Requests waiting to be handed to the worker.
    size_t GetQueueLength() const;
    // Between handing the worker a batch and the worker finishing it.
    bool IsWorkerBusy() const;
    // CPU fences inserted after uploads that the worker has not waited for.
    int GetPendingFenceCount() const;

    void ClearProceduralMaterialCache(ProceduralMaterial& material);
    int GetClearedCacheCount() const { return m_ClearedCaches; }
    // Loads and scene loads the loading thread started while the system existed.
    int GetStartedLoadCount() const { return m_StartedLoads.load(); }
    void CountStartedLoad() { m_StartedLoads.fetch_add(1); }

    int GetProcessorUsage() const { return m_ProcessorUsage; }
    // Takes effect at the next budget switch; the worker's priority follows
    // at once: its normal priority (2) for usage 2 and 3, else the lowest (0).
    void SetProcessorUsage(int usage);
    int GetWorkerPriority() const { return m_WorkerPriority; }
    // The worker's kernel thread ID, once it runs (0 before).
    int GetWorkerThreadID() const;

    // Switches the package's cores and memory budget to its raised (or
    // plain) budget; an out-of-memory report first raises the level by one
    // and switches without restarting the handle.
    void ApplyMemoryBudget(SubstanceData* data, bool raise, bool fromOutOfMemory);
    // Makes data the one package running with its raised budget; the one
    // before it returns to its plain budget.
    void UpdateMemoryBudget(SubstanceData* data);
    // The out-of-memory report of a computation: raises the budget up to
    // level 3 (no limit), then nothing more.
    void OnOutOfMemory(SubstanceData* data);
    SubstanceData* GetRaisedBudgetData() const { return m_RaisedBudget.load(); }

    // The data is going away: forget it and its handle's image-input
    // materials (callable from any thread).
    void NotifySubstanceDataDestroyed(SubstanceData* data);

    // Materials whose image inputs were filled for computations on a
    // handle. The worker adds through the main queue; the main thread
    // removes (ProceduralMaterial::Clean).
    void AddMaterialWithImageInput(SubstanceHandle_* handle, int materialID);
    void RemoveMaterialWithImageInput(SubstanceHandle_* handle, int materialID);
    std::vector<int> GetMaterialsWithImageInput(SubstanceHandle_* handle) const;
    // Frees the extracted images of those materials (main thread); they
    // keep their textures and are extracted again when next asked for.
    void ReleaseImageInputs(SubstanceHandle_* handle);

    // Worker: asks the main thread for a texture input's pixels (rows from
    // the top) and returns once they are in target; opaque red when the
    // texture is gone or unreadable. Served by ProcessExtractTextures,
    // which the frame step runs; on the main thread it is served at once.
    void ExtractTexture(int materialID, int textureID, Image* target);
    void ProcessExtractTextures();

    // Animated materials (flag 0x4) are stepped by Update with the game
    // time unless it skips animation.
    void NotifySubstanceCreation(ProceduralMaterial& material);
    bool IsAnimated(const ProceduralMaterial& material) const;
    // At once, unless the main thread asks while the worker computes: then
    // the worker releases it with its next batch.
    void ReleaseSubstanceHandle(SubstanceHandle_* handle);

    // Main thread only.
    void SubmitSubstanceThreadMessage(const SubstanceMessage& message);
    // With lock the main-queue lock is taken around the append; without it
    // the caller holds it.
    void SubmitMainThreadMessage(const SubstanceMessage& message, bool lock);
    void LockMainThreadMessages();
    void UnlockMainThreadMessages();

    // Posted by the worker; logged on the main thread as
    // "<text> Material(<name>) Error Code (<code>)".
    void SubstanceThreadErrorMessage(const char* text, int materialID, uint32_t errorCode);

    // The engine's allocation callbacks, on the procedural label; a failed
    // allocation is a warning and null.
    static void* OnMalloc(size_t bytes, size_t alignment);

    // The outputs the current generation pass requested, by linked UID
    // (worker only).
    std::map<uint32_t, ProceduralTextureData>& GetOutputsByUID();
    static void OnFree(void* block);

    struct State;

private:
    // Steps (without animation, which would queue new work) and sleeps
    // while work is in flight; with a material, only while it still has
    // rebuilds queued.
    void WaitWhileProcessing(const ProceduralMaterial* material);
    static void* ThreadMain(void* system);
    void Step(bool skipAnimation);
    void UpdateAnimations();
    void ProcessMessages(bool workerBatch);
    void ProcessMessage(const SubstanceMessage& message);
    void ProcessTextures(ProceduralMaterialData* copy);
    void Integrate();
    ProceduralMaterial* SyncMaterial(ProceduralMaterialData* copy);
    void UploadPendingResults();
    // Whether the queue holds a message of that kind whose data copy belongs
    // to the data, or to the material.
    bool HasMessage(const std::vector<SubstanceMessage>& queue, uint32_t type, const SubstanceData* data) const;
    bool HasMessage(const std::vector<SubstanceMessage>& queue, uint32_t type, const ProceduralMaterial& material) const;
    // The place of the first such message of the material; the queue's size for none.
    static size_t FindMessage(const std::vector<SubstanceMessage>& queue, uint32_t type, const ProceduralMaterial& material);
    ProceduralMaterialData* MakeDataCopy(ProceduralMaterial& material) const;

    void ApplyWorkerNice();

    SubstanceContext* m_Context = nullptr;
    std::unique_ptr<State> m_State;
    int m_ProcessorUsage = 1;
    int m_WorkerPriority = 0;
    int m_ClearedCaches = 0;
    std::atomic<int> m_StartedLoads{0};
    std::atomic<SubstanceData*> m_RaisedBudget{nullptr};
};

// The system in use, made at once when there is none.
SubstanceSystem& GetSubstanceSystem();
