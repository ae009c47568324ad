// Load-time repair of a game object's component list and the merging of
// surplus transform components into one.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Norvo
{
    namespace
    {
        const ClassIDType kRectTransformClassID = 224;
        // Entries of this class that cannot be loaded go without a message.
        const ClassIDType kSilentlyDroppedClassID = 17;
        const int kHideAndDontSave = 61;

        bool IsTransformComponent(const Component* component)
        {
            return component != nullptr && IsTransformClassID(component->GetClassID());
        }

        int CountTransformComponents(const GameObject::Container& components)
        {
            int count = 0;
            for (const GameObject::ComponentPair& entry : components)
            {
                if (IsTransformComponent(entry.second))
                    ++count;
            }
            return count;
        }
    }

    // The order matters. Duplicates go first, since a transform listed twice would later be merged
    // into itself and destroyed. Unloadable entries go next, while their stored class IDs are
    // there for the messages. Owner links are settled before transforms are merged, because
    // merging destroys the losers and a transform owned by another object must not be among them.
    void GameObject::CheckConsistency()
    {
        Super::CheckConsistency();
        RemoveDuplicateComponentEntries();
        RemoveUnloadableComponentEntries();
        // The stored class ID may differ from the component's real class, so the component
        // decides. Null entries keep theirs for the message in RepairComponentOwnerLinks().
        for (ComponentPair& entry : m_Component)
        {
            if (entry.second != nullptr)
                entry.first = entry.second->GetClassID();
        }
        RepairComponentOwnerLinks();

        // Counted beforehand, because EnsureUniqueTransform() returns false both for no transform
        // and for several, and a merge leaves one behind.
        const bool hadSeveralTransforms = CountTransformComponents(m_Component) > 1;
        EnsureUniqueTransform(false, false);
        if (!hadSeveralTransforms)
            return;
        // With force false a persistent object keeps its surplus transforms, so here the message
        // reports without a repair.
        if (IsPersistent())
            ErrorStringObject("Prefab has multiple Transform components! Removing them automatically would not be safe.", this);
        else
            ErrorStringObject("GameObject has multiple Transform components! Merged into single one.", this);
    }

    // Keeps the first entry of each instance ID and drops later ones: IDs 7, 9, 7, 7 become 7, 9.
    // Null entries share the ID 0, so they count as duplicates of each other.
    void GameObject::RemoveDuplicateComponentEntries()
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            const int instanceID = m_Component[i].second.GetInstanceID();
            for (size_t later = i + 1; later < m_Component.size();)
            {
                if (m_Component[later].second.GetInstanceID() != instanceID)
                {
                    ++later;
                    continue;
                }
                ErrorStringObject(Format("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                                         GetClassStringStatic(), GetName(), Object::ClassIDToString(m_Component[i].first)),
                                  this);
                // The index stays, as the next entry has moved into this slot.
                m_Component.erase(m_Component.begin() + later);
            }
        }
    }

    // Works from instance IDs and stored class IDs, since for a missing object there is no
    // component to ask.
    void GameObject::RemoveUnloadableComponentEntries()
    {
        for (size_t i = 0; i < m_Component.size();)
        {
            const int instanceID = m_Component[i].second.GetInstanceID();
            if (IsObjectAvailable(instanceID))
            {
                ++i;
                continue;
            }
            // Copied before the erase, after which index i holds a different entry or none.
            const ClassIDType storedClassID = m_Component[i].first;
            m_Component.erase(m_Component.begin() + i);
            if (storedClassID == kSilentlyDroppedClassID)
                DestroyWithoutLoadingButDontDestroyFromFile(instanceID);
            else
                ErrorStringObject(Format("Component %s could not be loaded when loading game object. Cleaning up!",
                                         Object::ClassIDToString(storedClassID)),
                                  this);
        }
    }

    // Settles entries by their owner link: a null component is dropped, a missing owner is filled
    // in, and another owner is respected by dropping the entry here. The index moves on only when
    // the entry stays.
    void GameObject::RepairComponentOwnerLinks()
    {
        for (size_t i = 0; i < m_Component.size();)
        {
            Component* component = m_Component[i].second;
            if (component == nullptr)
            {
                ErrorStringObject(Format("Failed to load component (%s)! Removing it!", Object::ClassIDToString(m_Component[i].first)),
                                  this);
                m_Component.erase(m_Component.begin() + i);
                continue;
            }
            GameObject* owner = component->m_GameObject;
            if (owner == this)
            {
                ++i;
                continue;
            }
            if (owner == nullptr)
            {
                component->m_GameObject = this;
                ErrorStringObject(Format("Component (%s) has a broken GameObject reference. Fixing!", component->GetClassName()), this);
                ++i;
                continue;
            }
            // It belongs to another game object: dropped from this list, left alive there.
            ErrorStringObject(Format("Failed to load component (%s)! Removing it!", component->GetClassName()), this);
            component->SetHideFlags(kHideAndDontSave);
            m_Component.erase(m_Component.begin() + i);
        }
    }

    // Merges surplus transforms into one and moves it to the front. Of a plain and a rect
    // transform the rect one survives in either order, unless preferLater is set, when the later
    // one does. force lets the merge run on persistent objects. True means that exactly one was
    // found; adding or merging gives false.
    bool GameObject::EnsureUniqueTransform(bool preferLater, bool force)
    {
        Transform* kept = nullptr;
        int keptIndex = -1;
        int found = 0;
        bool mergedMixedPair = false;
        for (int i = 0; i < int(m_Component.size());)
        {
            Component* component = m_Component[size_t(i)].second;
            if (!IsTransformComponent(component))
            {
                ++i;
                continue;
            }
            ++found;
            Transform* candidate = static_cast<Transform*>(component);
            if (kept == nullptr)
            {
                kept = candidate;
                keptIndex = i++;
                continue;
            }
            // Reached at the second transform, before anything has changed, so the list keeps even
            // its order. A persistent object with a single transform does not get here and still
            // has it moved to the front.
            if (!force && IsPersistent())
                return false;

            // Each branch removes one entry, so index i is examined again.
            if (mergedMixedPair || candidate->GetClassID() == kept->GetClassID())
            {
                // The survivor keeps its pose. After a mixed merge that is the pose it took over,
                // so further transforms hand on their children but not their pose.
                MergeTransformComponents(*candidate, *kept, false);
                RemoveComponentAtIndex(i);
                DestroySingleObject(candidate);
            }
            else if (kept->GetClassID() == kRectTransformClassID && !preferLater)
            {
                MergeTransformComponents(*candidate, *kept, true);
                RemoveComponentAtIndex(i);
                DestroySingleObject(candidate);
                mergedMixedPair = true;
            }
            else
            {
                // The earlier one loses. For plain, rect, plain the rect takes the first one's
                // pose and index 0, and the third is then folded into it by the first branch.
                MergeTransformComponents(*kept, *candidate, true);
                RemoveComponentAtIndex(keptIndex);
                DestroySingleObject(kept);
                mergedMixedPair = true;
                kept = candidate;
                // Removing the entry at keptIndex shifted the candidate from i to i - 1.
                keptIndex = i - 1;
            }
        }

        if (found == 0)
        {
            ErrorStringObject("Transform component could not be found on game object. Adding one!", this);
            Component* added = AddComponentUnchecked(*this, Transform::kClassID, nullptr, nullptr, nullptr);
            // Looked up and not assumed to be last, since the call above decided its place.
            keptIndex = GetComponentIndex(added);
        }
        if (keptIndex > 0)
        {
            // Copied because the erase ends the old entry. The others keep their order: recorder,
            // transform becomes transform, recorder.
            const ComponentPair entry = m_Component[size_t(keptIndex)];
            m_Component.erase(m_Component.begin() + keptIndex);
            m_Component.insert(m_Component.begin(), entry);
        }
        return found == 1;
    }

    // Leaves from with no parent and no children, so destroying it does not drag its relatives
    // along. Links are written field by field, so a child's parent pointer and the parent's child
    // list must be kept in step here.
    void MergeTransformComponents(Transform& from, Transform& to, bool copyLocal)
    {
        const Quaternionf rotation = from.m_LocalRotation;
        const Vector3f position = from.m_LocalPosition;
        const Vector3f scale = from.m_LocalScale;
        to.m_SupportedMessages = from.m_SupportedMessages;

        if (Transform* parent = from.m_Father)
        {
            from.m_Father = nullptr;
            // The parent's existing entry is reused, so sibling order holds: before, from, after
            // becomes before, to, after.
            Transform::iterator slot = parent->Find(&from);
            if (slot != parent->end())
            {
                // Broken data may make to from's parent; it must not become its own child.
                if (!to.m_Father.IsNull() || parent == &to)
                {
                    parent->ClearChild(&from);
                }
                else
                {
                    // Without a parent, to may be listed as a scene root, and it must leave that
                    // list before becoming a child.
                    NorvoScene::RemoveRootFromScene(to, false);
                    *slot = &to;
                    to.m_Father = parent;
                }
            }
        }

        for (ImmediatePtr<Transform>& child : from.m_Children)
        {
            // Skips empty entries, to itself, and children it already has, which would otherwise
            // be listed twice.
            if (child == nullptr || child == &to || to.Find(child) != to.end())
                continue;
            child->m_Father = &to;
            to.m_Children.push_back(child);
        }
        // The moved children now name to as their parent, so from must not go on listing them.
        from.m_Children.clear_and_free();

        if (!copyLocal)
            return;
        to.m_LocalPosition = position;
        // The field is written directly, so the change is noted in the mask for the next
        // notification.
        to.m_PendingChangeMask |= kPositionChanged;
        // A rect transform is also given x and y as its anchored position, (1, 2) for a position
        // of (1, 2, 3).
        if (to.GetClassID() == UI::RectTransform::kClassID)
            static_cast<UI::RectTransform&>(to).SetAnchoredPosition(Vector2f(position.x, position.y));
        to.m_LocalRotation = rotation;
        to.m_LocalScale = scale;
        to.m_PendingChangeMask |= kRotationChanged | kScaleChanged;
        // Direct writes leave the stored transform type behind, so it is worked out again from the
        // new values.
        to.RecalculateTransformType();
    }
}
