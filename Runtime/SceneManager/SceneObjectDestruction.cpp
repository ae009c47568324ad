/*
 * Flattens a game object's hierarchy into a list, tells the entire list that it is about to go,
 * then destroys it entry by entry, components before their game object. An object of another class
 * skips all this and is destroyed directly.
 */
#include "Runtime/SceneManager/SceneObjectDestruction.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
    // Children before their parents, so nothing points at a freed object
    // while it is still reachable.
    void CollectHierarchyChildrenFirst(Norvo::GameObject& gameObject, dynamic_array<Norvo::GameObject*>& out)
    {
        if (Transform* transform = gameObject.GetTransformPtr())
        {
            for (int i = 0; i < transform->GetChildrenCount(); ++i)
            {
                Transform* child = transform->GetChild(i);
                if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                    CollectHierarchyChildrenFirst(*child->GetGameObjectPtr(), out);
            }
        }
        // Added after the recursion returns: for A with child B and grandchild C, the list is C,
        // B, A.
        out.push_back(&gameObject);
    }

    void DestroyGameObjectWithHierarchy(Norvo::GameObject& root)
    {
        if (Transform* transform = root.GetTransformPtr())
        {
            if (transform->GetParent() != nullptr)
                transform->RemoveFromParent(false);
        }
        dynamic_array<Norvo::GameObject*> hierarchy(kMemTempAlloc);
        CollectHierarchyChildrenFirst(root, hierarchy);
        // A separate pass, so each game object gets this call while the entire hierarchy still
        // exists.
        for (Norvo::GameObject* gameObject : hierarchy)
            gameObject->WillDestroyGameObject();
        for (Norvo::GameObject* gameObject : hierarchy)
        {
            // The children came earlier in the list and are already destroyed, so their entries
            // are dropped before this transform goes.
            if (Transform* transform = gameObject->GetTransformPtr())
                transform->GetChildrenInternal().clear();
            Norvo::GameObject::Container& components = gameObject->GetComponentContainerInternal();
            Norvo::GameObject::Container taken;
            // Emptied by the swap first, so the game object lists none of its components while
            // they are being destroyed.
            taken.swap(components);
            for (auto& entry : taken)
            {
                if (entry.second != nullptr)
                    DestroySingleObject(entry.second);
            }
            DestroySingleObject(gameObject);
        }
    }
}

void DestroyObjectWithHierarchy(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsDerivedFrom(Norvo::GameObject::kClassID))
    {
        DestroyGameObjectWithHierarchy(*static_cast<Norvo::GameObject*>(object));
        return;
    }
    DestroySingleObject(object);
}
