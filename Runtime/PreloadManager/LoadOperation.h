#pragma once
// Preload operations that read a list of objects on the loading thread and
// awaken them on the main thread a slice at a time: LoadOperation, and
// LoadResourceOperation for the assets stored under one Resources path.
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/PreloadManager/TimeSliceAwakeFromLoadQueue.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"

class Object;

// Materials, sprites, animation clips, textures and meshes: the large assets
// awakened in slices.
bool IsTimeslicableAsset(int classID);

// For every object a read produces: a pending texture upload joins the
// upload queue; animation clips, textures and meshes join the awake queue.
void AddToTimeSliceAwakeFromLoadQueueProgressCallback(Object& object, void* queue);

class LoadOperation : public PreloadManagerOperation
{
public:
    explicit LoadOperation(const NorvoStr& debugName);

    void Perform() override;
    bool IntegrateTimeSliced(int milliseconds) override;
    void IntegrateMainThread() override;
    NorvoStr GetDebugName() override { return m_DebugName; }

    void SetDebugName(const NorvoStr& name) { m_DebugName = name; }
    // Complete at once: progress 1, performed, done; never queued.
    void SetNoWorkToDo();

    dynamic_array<int>& GetInstanceIDs() { return m_InstanceIDs; }
    TimeSliceAwakeFromLoadQueue& GetTimeSliceQueue() { return m_TimeSliceQueue; }

protected:
    ~LoadOperation() override;

    dynamic_array<int> m_InstanceIDs;
    TimeSliceAwakeFromLoadQueue m_TimeSliceQueue;
    NorvoStr m_DebugName;
};

class LoadResourceOperation : public LoadOperation
{
public:
    explicit LoadResourceOperation(const NorvoStr& debugName) : LoadOperation(debugName) {}

    // A new operation for every asset under the path (all assets for an
    // empty path) and their dependencies. Queued unless nothing matches, in
    // which case it is already done. The caller owns one reference.
    static LoadResourceOperation* LoadResource(const std::string& path);

protected:
    ~LoadResourceOperation() override = default;
};
