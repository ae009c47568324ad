/*
 * Loads a set of objects by instance ID and finishes them in time-limited steps. LoadResource
 * gathers the IDs and queues the operation; Perform reads the objects and fills the time-slice
 * queue; IntegrateTimeSliced works that queue off until it and any procedural work are finished,
 * and IntegrateMainThread releases it. An operation with nothing to load is marked done at once
 * and never enters the preload queue.
 */
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/PersistentManager.h"
#include <unordered_set>

namespace
{
    enum : int
    {
        kMaterialClassID = 21,
        kTextureClassID = 27,
        kMeshClassID = 43,
        kAnimationClipClassID = 74,
        kSpriteClassID = 213
    };

    // Reading may fill the bar only this far; the last tenth appears when Perform has extracted
    // the queue and sets 1.0.
    const float kReadingMaxProgress = 0.9f;

    // The load progress record writes a plain float; the operation's progress
    // is read by the main thread, so it is copied over after every object.
    struct ProgressMirror
    {
        PreloadManagerOperation* operation;
        float value;
    };

    void MirrorProgress(Object&, void* mirror)
    {
        ProgressMirror& progress = *static_cast<ProgressMirror*>(mirror);
        progress.operation->SetProgress(progress.value);
    }
}

bool IsTimeslicableAsset(int classID)
{
    // Tests derivation and not equality, so subclasses of these five classes count as well.
    return Object::IsClassDerivedFrom(classID, kMaterialClassID) || Object::IsClassDerivedFrom(classID, kSpriteClassID) ||
           Object::IsClassDerivedFrom(classID, kAnimationClipClassID) || Object::IsClassDerivedFrom(classID, kTextureClassID) ||
           Object::IsClassDerivedFrom(classID, kMeshClassID);
}

void AddToTimeSliceAwakeFromLoadQueueProgressCallback(Object& object, void* queue)
{
    TimeSliceAwakeFromLoadQueue& timeSliced = *static_cast<TimeSliceAwakeFromLoadQueue*>(queue);
    const AsyncFence fence = GetAsyncUploadManager().GetAsyncFence(&object);
    // Only a fence with something in its upper 32 bits is queued as an upload: 0x100000005 gives 1
    // and is added, 0x5 gives 0 and is not. An object can enter both lists, for example a texture
    // with a pending upload.
    if ((fence >> 32) != 0)
        timeSliced.AddUpload(fence, object.GetInstanceID());
    if (object.IsDerivedFrom(kAnimationClipClassID) || object.IsDerivedFrom(kTextureClassID) ||
        object.IsDerivedFrom(kMeshClassID))
        timeSliced.Add(object.GetInstanceID());
}

LoadOperation::LoadOperation(const NorvoStr& debugName) : m_InstanceIDs(kMemDynamicArray), m_DebugName(debugName)
{
}

LoadOperation::~LoadOperation()
{
}

void LoadOperation::SetNoWorkToDo()
{
    // The operation is not queued in this case, so nothing else would move it through these
    // states.
    SetProgress(1.0f);
    SetStatus(kStatusPerformed);
    SetStatus(kStatusDone);
}

void LoadOperation::Perform()
{
    CountProceduralLoadStarted();
    // Lives on the stack, and both the progress record and the callback point into it, so neither
    // may be used after Perform returns.
    ProgressMirror mirror{this, 0.0f};
    LoadProgress progress;
    progress.progress = &mirror.value;
    progress.maxProgress = kReadingMaxProgress;
    progress.totalItems = float(m_InstanceIDs.size());
    progress.AddCallback(AddToTimeSliceAwakeFromLoadQueueProgressCallback, &m_TimeSliceQueue);
    progress.AddCallback(MirrorProgress, &mirror);

    PersistentManager& manager = GetPersistentManager();
    manager.Lock();
    manager.LoadObjectsThreaded(m_InstanceIDs.data(), int(m_InstanceIDs.size()), progress);
    // Extracted before the lock is released, so no other load that takes the lock can come between
    // reading and extraction.
    manager.ExtractTimeSliceAwakeFromLoadQueue(m_TimeSliceQueue);
    manager.Unlock();

    m_InstanceIDs.clear_and_free();
    SetProgress(1.0f);
}

bool LoadOperation::IntegrateTimeSliced(int milliseconds)
{
    if (!m_TimeSliceQueue.IntegrateTimeSliced(milliseconds))
        return false;
    // Procedural materials the load brought are generated before it is done.
    const ProceduralWorkHooks& proceduralWork = gProceduralWorkHooks.Get();
    // Without a hook the load is done once the queue is. While the hook reports work this returns
    // false, so a later call passes through the finished queue again.
    return proceduralWork.isProcessing == nullptr || !proceduralWork.isProcessing();
}

void LoadOperation::IntegrateMainThread()
{
    m_TimeSliceQueue.Release();
}

LoadResourceOperation* LoadResourceOperation::LoadResource(const std::string& path)
{
    LoadResourceOperation* operation =
        new LoadResourceOperation(NorvoStr("Loading resource asset: ") + path.c_str());

    ResourceManager* resources = GetResourceManagerPtr();
    ResourceManager::Range range;
    // An empty path selects every resource and not none.
    if (resources != nullptr)
        range = path.empty() ? resources->GetAll() : resources->GetPathRange(path);
    // Callers get an operation that is already done, not null, when there is no manager or no
    // match.
    if (resources == nullptr || range.first == range.second)
    {
        operation->SetNoWorkToDo();
        return operation;
    }

    // Shared by the whole range, so a dependency of two assets can be recognised the second time.
    std::unordered_set<int> seen;
    for (ResourceManager::Container::const_iterator it = range.first; it != range.second; ++it)
        resources->FindDependencies(it->second.GetInstanceID(), operation->m_InstanceIDs, seen);
    // The ID list must be complete by now, since Perform reads and then frees it.
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
