/*
 * Runs the update phases over behaviours grouped by execution order. Each order has two lists: new
 * behaviours wait in the second, and a pass first appends them to the first, the live one, then
 * calls the phase on each live node. Behaviours may therefore join, leave or be moved from inside
 * a phase call. The four managers differ in the phase they call and in the lists they hold, and
 * exist between the create and release calls.
 */
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GameCode/Behaviour.h"

namespace
{
    BehaviourManager* s_BehaviourManager = nullptr;
    FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
    LateBehaviourManager* s_LateBehaviourManager = nullptr;
    UpdateManager* s_UpdateManager = nullptr;

    template<class Manager>
    void CreateInstance(Manager*& instance)
    {
        instance = NORVO_NEW(Manager, kMemBaseObject)();
    }

    // Null afterwards, so that a late caller finds no manager rather than a freed one.
    template<class Manager>
    void ReleaseInstance(Manager*& instance)
    {
        if (instance != nullptr)
            NORVO_DELETE(instance, kMemBaseObject);
    }
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    // Deletes the lists alone; the behaviours linked in them are not deleted here.
    for (ListsMap::value_type& entry : m_Lists)
    {
        NORVO_DELETE(entry.second.first, kMemBaseObject);
        NORVO_DELETE(entry.second.second, kMemBaseObject);
    }
}

void BaseBehaviourManager::AddBehaviour(ListNode<Behaviour>& node, int executionOrder)
{
    // A new order starts with two null pointers, so its lists are made on first use.
    Lists& lists = m_Lists[executionOrder];
    if (lists.first == nullptr)
    {
        lists.first = NORVO_NEW(BehaviourList, kMemBaseObject)();
        lists.second = NORVO_NEW(BehaviourList, kMemBaseObject)();
    }
    // Also moves a node that is already in a list.
    lists.second->push_back(node);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (ListsMap::value_type& entry : m_Lists)
    {
        if (entry.second.first != nullptr)
            entry.second.first->append(*entry.second.second);
    }
}

// The phase is fixed at compile time, but the call through the member pointer is still virtual and
// reaches the concrete class's override.
template<void (Behaviour::*kPhase)()>
void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    // Map nodes stay where they are when a pass adds an order.
    for (ListsMap::value_type& entry : m_Lists)
    {
        BehaviourList* live = entry.second.first;
        if (live == nullptr)
            continue;
        BehaviourList running;
        // Taking the nodes out gives the pass a fixed end: a node put back into the live list is
        // not met again.
        running.swap(*live);
        while (!running.empty())
        {
            ListNode<Behaviour>& node = running.front();
            // Moved back before the call, because the behaviour may unlink or destroy itself in
            // it; the node is not touched afterwards. With A, B, C running, A can also remove B,
            // and the loop goes on with C.
            live->push_back(node);
            (node.GetData()->*kPhase)();
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

void FixedBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::FixedUpdate>();
}

void LateBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::LateUpdate>();
}

void UpdateManager::Update()
{
    // The same phase as BehaviourManager, run over this manager's own lists.
    CommonUpdate<&Behaviour::Update>();
}

BehaviourManager* GetBehaviourManager()
{
    return s_BehaviourManager;
}

FixedBehaviourManager* GetFixedBehaviourManager()
{
    return s_FixedBehaviourManager;
}

LateBehaviourManager* GetLateBehaviourManager()
{
    return s_LateBehaviourManager;
}

UpdateManager* GetUpdateManager()
{
    return s_UpdateManager;
}

void CreateInstanceBehaviourManager()
{
    CreateInstance(s_BehaviourManager);
}

void CreateInstanceFixedBehaviourManager()
{
    CreateInstance(s_FixedBehaviourManager);
}

void CreateInstanceLateBehaviourManager()
{
    CreateInstance(s_LateBehaviourManager);
}

void CreateInstanceUpdateManager()
{
    CreateInstance(s_UpdateManager);
}

void ReleaseInstanceBehaviourManager()
{
    ReleaseInstance(s_BehaviourManager);
}

void ReleaseInstanceFixedBehaviourManager()
{
    ReleaseInstance(s_FixedBehaviourManager);
}

void ReleaseInstanceLateBehaviourManager()
{
    ReleaseInstance(s_LateBehaviourManager);
}

void ReleaseInstanceUpdateManager()
{
    ReleaseInstance(s_UpdateManager);
}
