/*
 * Delivers a named message to the script components of a game object, its descendants or its
 * ancestors, and finds a component's managed object by class name. Broadcast and upward sends both
 * go through SendScriptingMessage for each object they reach. Handlers are arbitrary script code
 * that may destroy or move objects, so the walks keep instance IDs across calls and resolve them
 * again before use. The results of single sends are combined, so true means that some method was
 * called somewhere.
 */
#include "Runtime/Scripting/ScriptingMessages.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <string>

namespace
{
    // Tries the objects in memory first and then the persistent manager. ID 0 stands for no
    // object, which lets the lists below store 0 as a placeholder.
    Object* FindLiveObject(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr ? object : ReadObjectFromPersistentManager(instanceID);
    }

    Norvo::GameObject* LiveGameObject(int instanceID)
    {
        Object* object = FindLiveObject(instanceID);
        // The class is checked before the cast, so an ID that belongs to another kind of object
        // gives null.
        return object != nullptr && object->IsDerivedFrom(Norvo::GameObject::kClassID) ? static_cast<Norvo::GameObject*>(object) : nullptr;
    }
}

namespace Scripting
{
    bool SendScriptingMessage(Norvo::GameObject& gameObject, const char* name, MonoObject* value)
    {
        if (!gameObject.IsActive() || gameObject.GetComponentCount() == 0)
            return false;
        // Taken before any handler runs, because a destroyed game object can no longer be asked
        // for its ID.
        const int gameObjectID = gameObject.GetInstanceID();
        bool called = false;
        // The count is read again on each pass, since a handler may add or remove components and
        // the index must stay in range.
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (gameObject.GetComponentClassIDAtIndex(i) != MonoBehaviour::kClassID)
                continue;
            MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*gameObject.GetComponentPtrAtIndex(i));
            // Without a managed instance there is nothing to invoke the method on.
            if (behaviour.GetInstance() == nullptr)
                continue;
            ScriptingMethodMono method = behaviour.FindMethod(name);
            if (method.IsNull())
                continue;
            behaviour.InvokeMethodOrCoroutineChecked(method, value);
            called = true;
            // Must come before the loop condition, which would read the destroyed game object.
            if (FindLiveObject(gameObjectID) == nullptr)
                return true;
        }
        return called;
    }

    bool BroadcastScriptingMessage(Norvo::GameObject& gameObject, const char* name, MonoObject* value)
    {
        const int gameObjectID = gameObject.GetInstanceID();
        bool called = SendScriptingMessage(gameObject, name, value);
        // A handler may have destroyed the game object.
        Norvo::GameObject* current = LiveGameObject(gameObjectID);
        Transform* transform = current != nullptr ? static_cast<Transform*>(current->QueryComponentTransform()) : nullptr;
        if (transform == nullptr)
            return called;
        // Listed after this object's own handlers and before those of the children. A child
        // destroyed by a sibling's handler resolves to null and is skipped; one added by then is
        // not visited.
        dynamic_array<int> children(kMemTempAlloc);
        children.reserve(size_t(transform->GetChildrenCount()));
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Norvo::GameObject* child = transform->GetChild(i)->GetGameObjectPtr();
            children.push_back(child != nullptr ? child->GetInstanceID() : 0);
        }
        for (int childID : children)
        {
            // The |= does not short-circuit, so a child is still visited when called is already
            // true.
            if (Norvo::GameObject* child = LiveGameObject(childID))
                called |= BroadcastScriptingMessage(*child, name, value);
        }
        return called;
    }

    // The ancestors are taken before any handler runs: a handler may destroy
    // or move the chain, and each still there hears the message.
    bool SendScriptingMessageUpwards(Norvo::GameObject& gameObject, const char* name, MonoObject* value)
    {
        dynamic_array<int> ancestors(kMemTempAlloc);
        Transform* transform = static_cast<Transform*>(gameObject.QueryComponentTransform());
        // Starts at the parent, so the object itself is not listed. For a leaf under A under Root
        // the list is A, Root; for a root it is empty.
        for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr; parent = parent->GetParent())
        {
            Norvo::GameObject* ancestor = parent->GetGameObjectPtr();
            ancestors.push_back(ancestor != nullptr ? ancestor->GetInstanceID() : 0);
        }
        bool called = SendScriptingMessage(gameObject, name, value);
        for (int ancestorID : ancestors)
        {
            if (Norvo::GameObject* ancestor = LiveGameObject(ancestorID))
                called |= SendScriptingMessage(*ancestor, name, value);
        }
        return called;
    }

    MonoObject* GetScriptingWrapperOfComponentOfGameObject(Norvo::GameObject& gameObject, const char* name)
    {
        const ClassIDType classID = Object::StringToClassID(name);
        // Engine component names win: for "Camera" the search ends here, even when the object has
        // no such component, and no script of that name is tried.
        if (classID != kUndefinedClassID && Object::IsClassDerivedFrom(classID, Norvo::Component::kClassID))
            return ScriptingWrapperFor(gameObject.QueryComponentImplementation(classID));

        MonoClass* klass = nullptr;
        ScriptingManager* manager = GetScriptingManagerPtr();
        // A registered script decides the class by itself. If its class is null, the result is
        // null and the search by full class name below is not tried.
        if (MonoScript* script = manager != nullptr ? manager->GetMonoScriptManager().FindRuntimeScript(std::string(name)) : nullptr)
            klass = script->GetClass();
        else if (name[0] != '\0')
        {
            // Falls back to the class names of the behaviours on this object. An empty name is
            // kept out, as it would match a behaviour whose class name is empty.
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            {
                if (!Object::IsClassDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), MonoBehaviour::kClassID))
                    continue;
                MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*gameObject.GetComponentPtrAtIndex(i));
                if (behaviour.GetScriptFullClassName() == name)
                    klass = behaviour.GetClass();
            }
        }
        if (klass == nullptr)
            return nullptr;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (!Object::IsClassDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), MonoBehaviour::kClassID))
                continue;
            MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*gameObject.GetComponentPtrAtIndex(i));
            MonoObject* instance = behaviour.GetInstance();
            // The subclass test lets a request for a base class return a derived instance; the
            // first in component order wins.
            if (instance != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(instance), klass))
                return instance;
        }
        return nullptr;
    }
}
