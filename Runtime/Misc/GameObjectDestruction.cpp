// Immediate destruction and unloading of objects and game-object hierarchies.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PersistentObjectSeam.h"
#include "Runtime/BaseClasses/ScriptingClassSeam.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using Norvo::Component;
using Norvo::GameObject;

namespace
{
    const ClassIDType kAssetBundleClassID = 142;
    const ClassIDType kRectTransformClassID = 224;

    ProfilerInformation gDestroyMarker("Destroy", kGroupOther, false);

    const char* const kDestroyedMultipleTimes =
        "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
    const char* const kGameObjectActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

    // The children as they are now: callbacks during the walk change the list.
    dynamic_array<GameObject*> ChildGameObjects(const GameObject& gameObject)
    {
        // Without a transform the list stays empty, and a child transform that has no game object
        // is left out, so callers can dereference each entry.
        dynamic_array<GameObject*> children(kMemTempAlloc);
        if (Transform* transform = gameObject.GetTransformPtr())
        {
            for (int i = 0; i < transform->GetChildrenCount(); ++i)
            {
                if (GameObject* child = transform->GetChild(i) ? transform->GetChild(i)->GetGameObjectPtr() : nullptr)
                    children.push_back(child);
            }
        }
        return children;
    }

    // A transform that outlives its parent becomes a root of the active
    // scene, as un-parenting would leave it: it must not keep a link to the
    // parent it is leaving.
    void DetachFully(Transform* transform)
    {
        // A transform that is already a root is left alone, so it is not added to the scene a
        // second time.
        if (transform == nullptr || transform->GetParent() == nullptr)
            return;
        transform->RemoveFromParent(true);
        transform->SetParentInternal(nullptr);
        // Marked dirty only after the parent link is cleared, so that what is computed next no
        // longer builds on the old parent.
        transform->SetCacheDirty();
        if (NorvoScene* scene = GetSceneManager() ? GetSceneManager()->GetActiveScene() : nullptr)
            NorvoScene::AddRootToScene(*scene, *transform);
    }

    void DetachSurvivor(GameObject& gameObject)
    {
        DetachFully(gameObject.GetTransformPtr());
    }

    // The object is made unpersistent while it is still whole, before it joins the batch. Without
    // a seam that step is skipped and the object is batched all the same.
    void AddUnpersistedToBatch(Object& object, BatchDelete& batch)
    {
        if (object.IsPersistent())
        {
            if (PersistentObjectSeam* seam = GetPersistentObjectSeam())
                seam->MakeObjectUnpersistent(object.GetInstanceID(), kDestroyFromFile);
        }
        AddToBatchDelete(batch, &object);
    }

    // Runs every refusal check before the first callback, so a refused component is left
    // unchanged. The force flag skips only the CanReplaceComponent check; the others, including
    // the one for RectTransform, hold for forced calls too.
    void DestroyComponentHighLevel(Component& component, bool force)
    {
        // Asked again from its own OnDestroy, while the first request is
        // still under way.
        if (component.IsDerivedFrom(kMonoBehaviourClassID) && scriptingclasses::IsBehaviourDestroying(component))
        {
            ErrorString(kDestroyedMultipleTimes);
            return;
        }
        GameObject* gameObject = component.GetGameObjectPtr();
        // A component without a game object has no component list to leave and no activation state
        // to respect, so the checks below do not apply to it.
        if (gameObject == nullptr)
        {
            component.WillDestroyComponent();
            DestroySingleObject(&component);
            return;
        }
        if (GetDisableImmediateDestruction())
        {
            ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, animation event "
                              "callbacks or OnValidate. You must use Destroy instead.",
                              &component);
            return;
        }
        if (gameObject->IsDestroying())
        {
            ErrorString(kDestroyedMultipleTimes);
            return;
        }
        if (gameObject->IsActivating())
        {
            ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject);
            return;
        }
        std::string error;
        if (!force && !CanReplaceComponent(component, kUndefinedClassID, &error))
        {
            ErrorStringObject(error, &component);
            return;
        }
        if (component.GetClassID() == kRectTransformClassID)
        {
            ErrorStringObject(Format("Can't destroy RectTransform component of '%s'. If you want to destroy the game object, please "
                                     "call 'Destroy' on the game object instead. Destroying the RectTransform component is not "
                                     "allowed.",
                                     gameObject->GetName()),
                              &component);
            return;
        }

        // Taken before the callbacks, because the component may be gone after them. The later
        // tests look the ID up and compare addresses only, so they never read through a pointer
        // that may be freed.
        const int instanceID = component.GetInstanceID();
        if (gameObject->IsActive())
        {
            // Deactivation can run code that destroys this same component. In that case the nested
            // call has finished the work, and going on would delete it twice.
            component.Deactivate(Norvo::kDeactivateComponentDestroyed);
            if (Object::IDToPointer(instanceID) != &component)
                return;
        }
        component.WillDestroyComponent();
        if (Object::IDToPointer(instanceID) != &component)
            return;
        // Looked up only now, since the callbacks may have added or removed components and shifted
        // the positions. The entry leaves the list before the delete, so the game object does not
        // keep a pointer to freed memory.
        const int index = gameObject->GetComponentIndex(&component);
        if (index == -1)
            ErrorString("Component Removing internal failure");
        else
            gameObject->RemoveComponentAtIndex(index);
        DestroySingleObject(&component);
    }

    void DestroyGameObjectHighLevel(GameObject& gameObject)
    {
        if (GetDisableImmediateDestruction())
        {
            ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
                              "callbacks or OnValidate. You must use Destroy instead.",
                              &gameObject);
            return;
        }
        if (gameObject.IsDestroying())
        {
            ErrorString(kDestroyedMultipleTimes);
            return;
        }
        Transform* transform = gameObject.GetTransformPtr();
        // The parent counts as well: while its activation walk is running, taking this object out
        // would change the child list under that walk.
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        if (gameObject.IsActivating() || (parentObject != nullptr && parentObject->IsActivating()))
        {
            ErrorStringObject(kGameObjectActivating, &gameObject);
            return;
        }
        DestroyGameObjectHierarchy(gameObject);
    }
}

// Sorts the object by kind and accepts null as nothing to do. The force flag reaches components
// only; for a game object or another kind it has no effect.
void DestroyObjectHighLevel(Object* object, bool force)
{
    if (object == nullptr)
        return;
    PROFILER_AUTO(gDestroyMarker);
    if (object->IsDerivedFrom(Component::kClassID))
        DestroyComponentHighLevel(*static_cast<Component*>(object), force);
    else if (object->IsDerivedFrom(GameObject::kClassID))
        DestroyGameObjectHighLevel(*static_cast<GameObject*>(object));
    else if (object->IsDerivedFrom(kAssetBundleClassID))
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle.",
                          object);
    else
        DestroySingleObject(object);
}

// First pass of a destruction: runs the callbacks from the top down and adds up how many objects
// the batch will hold. An object with two components and a child with one gives 3 + 2 = 5. An
// object in the middle of its activation walk adds nothing, and its children are not visited.
void PreDestroyRecursive(GameObject& gameObject, unsigned& count)
{
    if (gameObject.IsActivating())
    {
        ErrorStringObject(kGameObjectActivating, &gameObject);
        return;
    }
    GameObject::InvokeDestroyedCallback(gameObject);
    gameObject.WillDestroyGameObject();
    // Counted after the object's own callbacks, so components they added or removed are reckoned
    // as they now stand.
    count += unsigned(gameObject.GetComponentCount()) + 1;
    for (GameObject* child : ChildGameObjects(gameObject))
        PreDestroyRecursive(*child, count);
}

// Second pass: fills the batch from the bottom up, children first, then the components, then the
// game object itself. Nothing is committed here; that is left to the caller, which must have run
// PreDestroyRecursive over the same objects.
void DestroyGameObjectRecursive(GameObject& gameObject, BatchDelete& batch)
{
    if (gameObject.IsActivating())
    {
        // Its own walk is still running over it and its children: they stay.
        DetachSurvivor(gameObject);
        ErrorStringObject(kGameObjectActivating, &gameObject);
        return;
    }
    for (GameObject* child : ChildGameObjects(gameObject))
        DestroyGameObjectRecursive(*child, batch);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Component* component = gameObject.GetComponentPtrAtIndex(i))
            AddUnpersistedToBatch(*component, batch);
    }
    AddUnpersistedToBatch(gameObject, batch);
}

// Deactivates, runs the destruction callbacks, unlinks from the parent, then batches and commits.
// The callbacks therefore still see the object in its place under the parent, while cleanup during
// the commit finds it gone from the parent's list.
void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(Norvo::kDeactivateGameObjectDestroyed);
    unsigned count = 0;
    PreDestroyRecursive(gameObject, count);
    if (Transform* transform = gameObject.GetTransformPtr())
        transform->RemoveFromParent(true);
    // An accepted object adds at least one to the count, so zero means that the top object itself
    // was refused.
    if (count == 0)
        return;
    BatchDelete batch;
    CreateBatchDelete(batch, count);
    DestroyGameObjectRecursive(gameObject, batch);
    CommitBatchDelete(batch);
}

// Destroys everything below the transform but keeps the transform and its game object, which end
// up as a root of the active scene. With no children, or no owner, it only detaches.
void DestroyTransformComponentAndChildHierarchy(Transform& transform)
{
    GameObject* owner = transform.GetGameObjectPtr();
    dynamic_array<GameObject*> children = owner != nullptr ? ChildGameObjects(*owner) : dynamic_array<GameObject*>(kMemTempAlloc);
    if (children.empty())
    {
        DetachFully(&transform);
        return;
    }
    unsigned count = 0;
    // All children go through their callbacks before the transform is detached and before any of
    // them is batched.
    for (GameObject* child : children)
    {
        child->Deactivate(Norvo::kDeactivateGameObjectDestroyed);
        PreDestroyRecursive(*child, count);
    }
    DetachFully(&transform);
    if (count == 0)
        return;
    BatchDelete batch;
    CreateBatchDelete(batch, count);
    for (GameObject* child : children)
    {
        // Survivors of an activation walk have left the list already.
        if (!child->IsActivating())
            transform.ClearChild(child->GetTransformPtr());
        DestroyGameObjectRecursive(*child, batch);
    }
    CommitBatchDelete(batch);
}

// Frees one game object with its components and runs neither Deactivate nor the destruction
// callbacks. Children are not touched, so the caller must unload them first.
void UnloadGameObjectAndComponents(GameObject& gameObject)
{
    ObjectCreationLock lock;
    // The parent must not keep a link to a freed transform.
    if (Transform* transform = gameObject.GetTransformPtr())
        transform->RemoveFromParent(false);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Component* component = gameObject.GetComponentPtrAtIndex(i))
            delete_object_internal(component);
    }
    // The game object goes last because the loop above reads the component list from it.
    delete_object_internal(&gameObject);
}

namespace
{
    // Frees the given object too, after everything below it. It takes no lock and unlinks nothing:
    // the caller holds the lock and has cut the top link, and the links further down vanish with
    // both of their ends.
    void UnloadHierarchyBelowTop(GameObject& gameObject)
    {
        for (GameObject* child : ChildGameObjects(gameObject))
            UnloadHierarchyBelowTop(*child);
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (Component* component = gameObject.GetComponentPtrAtIndex(i))
                delete_object_internal(component);
        }
        delete_object_internal(&gameObject);
    }
}

// Only the top object is taken out of its parent's list, as that parent is the one that lives on.
// The result is true on every path.
bool UnloadGameObjectHierarchy(GameObject& gameObject)
{
    ObjectCreationLock lock;
    if (Transform* transform = gameObject.GetTransformPtr())
        transform->RemoveFromParent(false);
    UnloadHierarchyBelowTop(gameObject);
    return true;
}
