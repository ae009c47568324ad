#pragma once
// Asynchronous texture uploads as the loading code sees them: a 64-bit fence
// per texture whose upload is pending (an upload instruction and a sequence
// number in the upper 32 bits), and whether a fence has completed.
//
// Until the texture uploads land this only tracks fences that are handed to
// it (SetPendingFence) and completes them when told (CompleteFence), so the
// loading paths that wait on uploads can be driven.
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

class Object;

typedef std::uint64_t AsyncFence;

class AsyncUploadManager
{
public:
    // Zero when no upload of the object is pending; only textures have one.
    AsyncFence GetAsyncFence(const Object* object);
    bool HasCompleted(AsyncFence fence);
    // One step of the uploads, once per integration step.
    void TimeSlicedUpdate() {}

    // The object's next upload is pending behind fence (its upper 32 bits
    // not 0). Any thread.
    void SetPendingFence(int instanceID, AsyncFence fence);
    void CompleteFence(AsyncFence fence);
    // Forgets every fence.
    void Clear();

private:
    std::mutex m_Mutex;
    std::unordered_map<int, AsyncFence> m_PendingByObject;
    std::unordered_set<AsyncFence> m_Pending;
};

AsyncUploadManager& GetAsyncUploadManager();
