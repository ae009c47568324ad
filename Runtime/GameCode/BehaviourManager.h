#pragma once
// The four update phases' registries of behaviours, ordered by execution
// order. A behaviour added lands in a pending list and joins the live list
// at the start of the next pass, so one added during a pass waits for the
// next. The managers link the behaviours' own list nodes and own neither.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/LinkedList.h"
#include <functional>
#include <map>
#include <utility>

class Behaviour;

class BaseBehaviourManager
{
public:
    typedef List<ListNode<Behaviour> > BehaviourList;
    // Live list first, pending list second.
    typedef std::pair<BehaviourList*, BehaviourList*> Lists;
    typedef std::map<int, Lists, std::less<int>, stl_allocator<std::pair<const int, Lists>, kMemBaseObjectId> > ListsMap;

    BaseBehaviourManager() = default;
    // Frees the lists; the behaviours' nodes are not touched.
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Moves the node to the end of the pending list of its order.
    void AddBehaviour(ListNode<Behaviour>& node, int executionOrder);
    // Out of whatever list holds it; an unlinked node is left alone.
    static void RemoveBehaviour(ListNode<Behaviour>& node) { node.RemoveFromList(); }
    // Pending behaviours join the ends of their live lists.
    void IntegrateLists();

    const ListsMap& GetLists() const { return m_Lists; }

protected:
    // One pass: integrate, then every live list in ascending order. Each
    // behaviour goes back to the live list just before it is called, so one
    // removed before its turn is not called.
    template<void (Behaviour::*kPhase)()>
    void CommonUpdate();

private:
    ListsMap m_Lists;
};

// Update once per frame.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// FixedUpdate once per fixed time step.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// LateUpdate once per frame.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Update once per frame after renderers have been updated.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The singletons, between Behaviour::InitializeClass and CleanupClass; null
// outside that time.
BehaviourManager* GetBehaviourManager();
FixedBehaviourManager* GetFixedBehaviourManager();
LateBehaviourManager* GetLateBehaviourManager();
UpdateManager* GetUpdateManager();

void CreateInstanceBehaviourManager();
void CreateInstanceFixedBehaviourManager();
void CreateInstanceLateBehaviourManager();
void CreateInstanceUpdateManager();
void ReleaseInstanceBehaviourManager();
void ReleaseInstanceFixedBehaviourManager();
void ReleaseInstanceLateBehaviourManager();
void ReleaseInstanceUpdateManager();
