#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/BaseClasses/BaseObject.h"

namespace
{
    const ClassIDType kTexture2DClassID = 28;
}

AsyncFence AsyncUploadManager::GetAsyncFence(const Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(kTexture2DClassID))
        return 0;
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_PendingByObject.find(object->GetInstanceID());
    return found != m_PendingByObject.end() ? found->second : 0;
}

bool AsyncUploadManager::HasCompleted(AsyncFence fence)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pending.count(fence) == 0;
}

void AsyncUploadManager::SetPendingFence(int instanceID, AsyncFence fence)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_PendingByObject[instanceID] = fence;
    m_Pending.insert(fence);
}

void AsyncUploadManager::CompleteFence(AsyncFence fence)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pending.erase(fence);
    for (auto it = m_PendingByObject.begin(); it != m_PendingByObject.end();)
        it = it->second == fence ? m_PendingByObject.erase(it) : std::next(it);
}

void AsyncUploadManager::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_PendingByObject.clear();
    m_Pending.clear();
}

AsyncUploadManager& GetAsyncUploadManager()
{
    static AsyncUploadManager manager;
    return manager;
}
