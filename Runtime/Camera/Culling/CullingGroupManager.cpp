/*
 * Owns the single list of registered culling groups and runs one cull over it. Each group stores
 * its own slot number, which adding and removing keep in step with the list. A cull schedules jobs
 * over the whole list, waits for them, and then sends change events to the groups aimed at the
 * culled camera. Those events can alter the list, so membership is looked up again before each
 * notification.
 */
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

CullingGroupManager* CullingGroupManager::s_CullingGroupManager = nullptr;

namespace
{
    ProfilerInformation gSendEvents("CullingGroupSendEvents", kGroupRender);
    RegisterRuntimeInitializeAndCleanup s_RegisterCullingGroupManager(CullingGroupManager::InitializeClass,
                                                                      CullingGroupManager::CleanupClass);
}

void CullingGroupManager::InitializeClass(void*)
{
    if (s_CullingGroupManager == nullptr)
        s_CullingGroupManager = NORVO_NEW(CullingGroupManager, kMemCulling)();
}

void CullingGroupManager::CleanupClass(void*)
{
    NORVO_DELETE(s_CullingGroupManager, kMemCulling);
    // Back to null, so a later InitializeClass creates a new manager.
    s_CullingGroupManager = nullptr;
}

CullingGroupManager& GetCullingGroupManager()
{
    return *CullingGroupManager::s_CullingGroupManager;
}

void CullingGroupManager::AddCullingGroup(CullingGroup* group)
{
    // The size before the push is the slot the group is about to take.
    group->SetManagerIndex(int(m_Groups.size()));
    m_Groups.push_back(group);
}

void CullingGroupManager::RemoveCullingGroup(CullingGroup* group)
{
    const int index = group->GetManagerIndex();
    CullingGroup* last = m_Groups.back();
    m_Groups[size_t(index)] = last;
    // When the group is itself the last one, this writes its old index back, so the -1 below has
    // to come afterwards.
    last->SetManagerIndex(index);
    m_Groups.pop_back();
    group->SetManagerIndex(-1);
}

bool CullingGroupManager::IsRegistered(const CullingGroup* group) const
{
    // Compares addresses without reading through the pointer, so it can be asked about a group
    // that has already been deleted.
    for (const CullingGroup* registered : m_Groups)
        if (registered == group)
            return true;
    return false;
}

void CullingGroupManager::CullAndSendEvents(const CullingGroupCullParameters& parameters, PPtr<Camera> camera,
                                            const JobFence& dependency)
{
    JobFence fence;
    ScheduleCullingAllGroups(fence, parameters, camera, m_Groups.data(), m_Groups.size(), dependency);

    PROFILER_AUTO(gSendEvents);
    // The jobs write the states that the notifications report, so nothing is sent before they
    // finish.
    SyncFence(fence);

    // Script callbacks may disable, destroy or create groups: the list is
    // reordered under the walk, so walk the groups that target the camera as
    // they were, and skip any that left the list meanwhile.
    dynamic_array<CullingGroup*> targeted(kMemTempAlloc);
    for (CullingGroup* group : m_Groups)
        if (group->GetTargetCamera() == camera)
            targeted.push_back(group);
    for (CullingGroup* group : targeted)
    {
        if (!IsRegistered(group))
            continue;
        group->NotifyVisible();
        // Looked up again because the visible batch may itself have destroyed or disabled this
        // group.
        if (IsRegistered(group))
            group->NotifyInvisible();
    }
}
