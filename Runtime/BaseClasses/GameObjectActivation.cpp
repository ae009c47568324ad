// The active state of game objects in the hierarchy and the walk that tells
// components when it changes.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Norvo
{
    namespace
    {
        ProfilerInformation gActivateMarker("GameObject.Activate", kGroupScripts, false);
        ProfilerInformation gDeactivateMarker("GameObject.Deactivate", kGroupScripts, false);

        // Null both for a missing transform and for a root, so callers treat either as having no
        // parent.
        GameObject* ParentGameObject(const Transform* transform)
        {
            Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
            return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        }
    }

    // Answers from m_ActiveCache when it is known; otherwise it combines the own flag with the
    // parent's answer, filling caches up the chain as it recurses. Code that changes the flag or
    // the parent must therefore run the activation walk, which resets the cache.
    bool GameObject::IsActive() const
    {
        if (m_ActiveCache != kActiveCacheUnknown)
            return m_ActiveCache != 0;
        // Part of a loaded asset (a prefab): never active.
        bool active = m_IsActive && !IsPersistent();
        // Stored before the parent is asked, so that even a looping chain ends.
        m_ActiveCache = active ? 1 : 0;
        if (GameObject* parent = ParentGameObject(GetTransformPtr()))
        {
            // Once the own state is false the parent is not asked, so its cache may stay unknown.
            active = active && parent->IsActive();
            m_ActiveCache = active ? 1 : 0;
        }
        return active;
    }

    // Reads the own flags up the chain instead of the cache, so persistence plays no part and a
    // flag set by MarkActiveRecursively() counts at once. Without a transform the own flag alone
    // decides.
    bool GameObject::IsActiveIgnoreImplicitPrefab() const
    {
        if (!m_IsActive)
            return false;
        for (const Transform* walk = GetTransformPtr(); walk != nullptr; walk = walk->GetParent())
        {
            const GameObject* gameObject = walk->GetGameObjectPtr();
            if (gameObject != nullptr && !gameObject->m_IsActive)
                return false;
        }
        return true;
    }

    void GameObject::Activate()
    {
        // Also stores the old state, so the walk has something to compare: under an active parent
        // it reads 0 before and 1 after. Under an inactive parent the flag is set, the result
        // stays 0 and this object's components are not told.
        if (IsActive())
            return;
        PROFILER_AUTO_OBJECT(gActivateMarker, this);
        m_IsActive = true;
        ActivateAwakeRecursively(kDeactivateNormal);
    }

    void GameObject::Deactivate(DeactivateOperation operation)
    {
        PROFILER_AUTO_OBJECT(gDeactivateMarker, this);
        // Already inactive, through its own flag or an ancestor, so the cached 0 stays right and
        // no walk is needed.
        if (!IsActive())
        {
            m_IsActive = false;
            return;
        }
        m_IsActive = false;
        ActivateAwakeRecursively(operation);
    }

    void GameObject::SetSelfActive(bool active)
    {
        if (active)
            Activate();
        else
            Deactivate(kDeactivateNormal);
    }

    // Components hear of a deactivation during the walk, while awakes are collected in the queue
    // and run after it. By then m_IsActivating is clear again in the subtree, so an awake callback
    // may start a walk of its own.
    void GameObject::ActivateAwakeRecursively(DeactivateOperation operation)
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        ActivateAwakeRecursivelyInternal(operation, queue);
        // Every game object of the subtree is marked before the first awake.
        queue.AwakeFromLoad(kAwakeActivated, false);
    }

    // The own cache must be fresh before the recursion, because a child's IsActive() reads it. Own
    // components are handled last, so on deactivation those of the children hear first.
    void GameObject::ActivateAwakeRecursivelyInternal(DeactivateOperation operation, AwakeFromLoadQueue& queue)
    {
        // A callback may re-enter a walk that is still busy with this object; the nested request
        // is dropped, not postponed.
        if (m_IsActivating)
        {
            ErrorStringObject("GameObject is already being activated or deactivated.", this);
            return;
        }
        m_IsActivating = true;

        bool changed = true;
        bool active;
        // An unknown cache gives nothing to compare with, so changed stays true and the components
        // are told the computed state, even if it is inactive.
        if (m_ActiveCache == kActiveCacheUnknown)
        {
            active = IsActive();
        }
        else
        {
            const bool wasActive = m_ActiveCache != 0;
            m_ActiveCache = kActiveCacheUnknown;
            active = IsActive();
            changed = wasActive != active;
        }

        // Children re-evaluate themselves whether or not this one changed.
        // Callbacks may re-parent or add and remove components, so lists
        // are walked by index with the count read again after every call.
        if (Transform* transform = GetTransformPtr())
        {
            for (int i = 0; i < transform->GetChildrenCount(); ++i)
            {
                Transform* child = transform->GetChild(i);
                if (GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr)
                    childObject->ActivateAwakeRecursivelyInternal(operation, queue);
            }
        }

        if (changed)
        {
            if (active)
            {
                for (size_t i = 0; i < m_Component.size(); ++i)
                {
                    if (Component* component = m_Component[i].second)
                    {
                        // Set before the queue runs, so the component can reach its game object
                        // while waking.
                        component->m_GameObject = this;
                        queue.Add(*component);
                    }
                }
                UpdateActiveGONode();
            }
            else
            {
                for (size_t i = 0; i < m_Component.size(); ++i)
                {
                    if (Component* component = m_Component[i].second)
                        component->Deactivate(operation);
                }
                // Unlinked last, so an object that was listed stays so during the Deactivate calls
                // above.
                m_ActiveListNode.RemoveFromList();
            }
        }

        m_IsActivating = false;
    }

    // Caches keep the old state until a walk compares them with the new flags.
    void GameObject::MarkActiveRecursively(bool active)
    {
        if (Transform* transform = GetTransformPtr())
        {
            for (int i = 0; i < transform->GetChildrenCount(); ++i)
            {
                Transform* child = transform->GetChild(i);
                if (GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr)
                    childObject->MarkActiveRecursively(active);
            }
        }
        m_IsActive = active;
    }

    void GameObject::SetActiveRecursivelyDeprecated(bool active)
    {
        // Writing the flags first lets one walk compare old caches with new flags, so an object
        // whose known state ends as it began is not told.
        MarkActiveRecursively(active);
        ActivateAwakeRecursively(kDeactivateNormal);
    }

    void GameObject::TransformParentHasChanged()
    {
        // With an unknown cache no walk is needed, as the next IsActive() asks the new parent
        // anyway.
        if (m_ActiveCache != kActiveCacheUnknown)
            ActivateAwakeRecursively(kDeactivateNormal);
    }
}
