// Searches over game objects and their hierarchies, and the text forms of
// objects that messages and scripts show.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectManager.h"
#include "Runtime/BaseClasses/ScriptingClassSeam.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/Word.h"

using Norvo::Component;
using Norvo::GameObject;

namespace
{
    const ClassIDType kCameraClassID = 20;
    const unsigned kMainCameraTag = 5;

    // Gives null for a null object, for a component that has no game object, and for an object of
    // any other kind.
    GameObject* GameObjectOf(Object* object)
    {
        if (object == nullptr)
            return nullptr;
        if (object->IsDerivedFrom(GameObject::kClassID))
            return static_cast<GameObject*>(object);
        if (object->IsDerivedFrom(Component::kClassID))
            return static_cast<Component*>(object)->GetGameObjectPtr();
        return nullptr;
    }

    // The exact form accepts only the very same class, while the other also accepts classes
    // derived from classID.
    template<bool kExactType>
    bool Matches(ClassIDType componentClassID, ClassIDType classID)
    {
        return kExactType ? componentClassID == classID : Object::IsClassDerivedFrom(componentClassID, classID);
    }

    void AppendMatchingComponents(const GameObject& gameObject, ClassIDType classID, bool exactType, dynamic_array<Component*>& result)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            const ClassIDType componentClassID = gameObject.GetComponentClassIDAtIndex(i);
            const bool matches = exactType ? Matches<true>(componentClassID, classID) : Matches<false>(componentClassID, classID);
            // The class ID can match while the pointer is null; such an entry is dropped, so the
            // result holds no null pointers.
            if (matches && gameObject.GetComponentPtrAtIndex(i) != nullptr)
                result.push_back(gameObject.GetComponentPtrAtIndex(i));
        }
    }

    // Goes over the live child list by index, so visit must not add, remove or reorder children.
    // The visits in use here only collect components.
    template<class Visit>
    void ForEachChild(const GameObject& gameObject, Visit visit)
    {
        Transform* transform = gameObject.GetTransformPtr();
        if (transform == nullptr)
            return;
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->GetChild(i);
            if (GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr)
                visit(*childObject);
        }
    }

    // Starts at the object's own transform, so a component on the object itself is found before
    // one on a parent. Without a transform the result is null, even if the object holds a matching
    // component.
    template<bool kExactType>
    Component* FindAncestorComponent(GameObject& gameObject, ClassIDType classID)
    {
        for (Transform* transform = gameObject.GetTransformPtr(); transform != nullptr; transform = transform->GetParent())
        {
            GameObject* owner = transform->GetGameObjectPtr();
            if (owner == nullptr)
                continue;
            Component* found = kExactType ? owner->QueryComponentExactTypeImplementation(classID)
                                          : owner->QueryComponentImplementation(classID);
            if (found != nullptr)
                return found;
        }
        return nullptr;
    }
}

// Returns the first match in the order of the tagged list; an object that is not in that list
// cannot be found. Null means no match.
GameObject* FindGameObjectWithTag(unsigned tag)
{
    for (ListNode<GameObject>& node : Norvo::GetGameObjectManager().m_TaggedNodes)
    {
        if (node.GetData()->GetTag() == tag)
            return node.GetData();
    }
    return nullptr;
}

// Appends to result without clearing it, so what the caller already had in there stays.
void FindGameObjectsWithTag(unsigned tag, dynamic_array<GameObject*>& result)
{
    for (ListNode<GameObject>& node : Norvo::GetGameObjectManager().m_TaggedNodes)
    {
        if (node.GetData()->GetTag() == tag)
            result.push_back(node.GetData());
    }
}

// Passes over an object that has the right tag but a missing or disabled camera and goes on to the
// next one. Whether the game object is active is not asked here.
GameObject* FindMainCamera()
{
    for (ListNode<GameObject>& node : Norvo::GetGameObjectManager().m_TaggedNodes)
    {
        GameObject* gameObject = node.GetData();
        if (gameObject->GetTag() != kMainCameraTag)
            continue;
        Component* camera = gameObject->QueryComponentExactTypeImplementation(kCameraClassID);
        if (camera != nullptr && camera->IsDerivedFrom(Behaviour::kClassID) && static_cast<Behaviour*>(camera)->GetEnabled())
            return gameObject;
    }
    return nullptr;
}

// Collects from the object itself first, then from each child's whole subtree in child order, so a
// parent's components stand before those of its descendants. Inactive objects are included.
template<bool kExactType>
void GetComponentsInChildrenImpl(const GameObject& gameObject, ClassIDType classID, dynamic_array<Component*>& result)
{
    AppendMatchingComponents(gameObject, classID, kExactType, result);
    ForEachChild(gameObject, [&](GameObject& child) { GetComponentsInChildrenImpl<kExactType>(child, classID, result); });
}

// The template body is in a source file, so these two instantiations are what code elsewhere links
// against.
template void GetComponentsInChildrenImpl<true>(const GameObject&, ClassIDType, dynamic_array<Component*>&);
template void GetComponentsInChildrenImpl<false>(const GameObject&, ClassIDType, dynamic_array<Component*>&);

// Activity is tested for each object by itself: an inactive one adds nothing, but its children are
// still visited. Derived classes match as well.
void GetComponentsInChildren(const GameObject& gameObject, bool includeInactive, ClassIDType classID, dynamic_array<Component*>& result)
{
    if (includeInactive || gameObject.IsActive())
        AppendMatchingComponents(gameObject, classID, false, result);
    ForEachChild(gameObject, [&](GameObject& child) { GetComponentsInChildren(child, includeInactive, classID, result); });
}

Component* FindAncestorComponentImpl(GameObject& gameObject, ClassIDType classID)
{
    return FindAncestorComponent<false>(gameObject, classID);
}

Component* FindAncestorComponentExactTypeImpl(GameObject& gameObject, ClassIDType classID)
{
    return FindAncestorComponent<true>(gameObject, classID);
}

// The script matters only when classID is kMonoBehaviourClassID; for other classes it is ignored.
// A null script, or one without a class, finds nothing, and among several matches the first in
// component order wins.
Component* GetComponentWithScript(GameObject& gameObject, ClassIDType classID, Object* script)
{
    if (classID != kMonoBehaviourClassID)
        return gameObject.QueryComponentImplementation(classID);
    MonoClass* scriptClass = script != nullptr ? scriptingclasses::GetScriptClass(*script) : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        // One whose class made no instance has no fields to drive.
        if (component == nullptr || !component->IsDerivedFrom(kMonoBehaviourClassID) ||
            !scriptingclasses::BehaviourHasInstance(*component))
            continue;
        if (scriptingclasses::IsSubclassOf(scriptingclasses::GetBehaviourClass(*component), scriptClass))
            return component;
    }
    return nullptr;
}

// A null name and an undefined tag both raise a script exception, with -1 as the value on those
// paths, so -1 must not be used as a tag.
int ExtractTagThrowing(const char* name)
{
    if (name == nullptr)
    {
        scriptingclasses::RaiseNullException("Tag: tag name is null.");
        return -1;
    }
    const int tag = GetTagManager().StringToTag(NorvoStr(name));
    if (tag == -1)
        scriptingclasses::RaiseMonoException(Format("Tag: %s is not defined.", name));
    return tag;
}

// Walks from the object up to its root and puts each name in front. For Leaf below Mid below Root
// the path grows from "Leaf" to "Mid/Leaf" to "Root/Mid/Leaf". It is empty when there is no game
// object or no transform.
std::string GetSceneHierarchyPath(Object* object)
{
    GameObject* gameObject = GameObjectOf(object);
    if (gameObject == nullptr || gameObject->GetTransformPtr() == nullptr)
        return std::string();
    std::string path;
    for (Transform* transform = gameObject->GetTransformPtr(); transform != nullptr; transform = transform->GetParent())
    {
        const char* name = transform->GetGameObjectPtr() != nullptr ? transform->GetGameObjectPtr()->GetName() : "";
        // The first step is recognised by its transform and not by an empty path, so a nameless
        // object below Root still gives "Root/". A parent transform without a game object adds an
        // empty part in the same way.
        path = transform == gameObject->GetTransformPtr() ? std::string(name) : std::string(name) + "/" + path;
    }
    return path;
}

// An empty path is passed on as it is, so a caller can test for it and no empty pair of quotes is
// shown.
std::string GetSceneHierarchyPathDescriptive(Object* object)
{
    std::string path = GetSceneHierarchyPath(object);
    return path.empty() ? path : "Scene hierarchy path \"" + path + "\"";
}

// Puts the type in brackets after the name, so a game object called Canvas reads "Canvas
// (NorvoEngine.GameObject)". Script components show their full class name without that prefix, and
// a null object gives "null".
std::string NorvoObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    std::string type;
    // A script component's own class, also without a script asset (a
    // scriptable object made from a type).
    if (object->GetClassID() == kMonoBehaviourClassID)
        type = objectscripting::GetBehaviourScriptFullClassName(*object);
    else
        type = Format("NorvoEngine.%s", object->GetClassName());
    return Format("%s (%s)", object->GetName(), type.c_str());
}
