// Creating named game objects with their components, and messages to every
// active game object.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"

using Norvo::GameObject;

namespace
{
    // The object has its instance ID, and any hide flags, before a caller resets, names or awakens
    // it.
    GameObject& NewGameObject(int hideFlags, bool setHideFlags)
    {
        GameObject* gameObject = new (kMemBaseObject, 16, "Objects", nullptr, __FILE__, __LINE__)
            GameObject(kMemBaseObject, kObjectCreationMainThread);
        pop_allocation_root();
        Object::AllocateAndAssignInstanceID(gameObject);
        if (setHideFlags)
            gameObject->SetHideFlags(hideFlags);
        return *gameObject;
    }
}

// Reads the component names from rest but leaves va_end to the caller that opened the list. The
// object is already active when its components are added.
GameObject& CreateGameObjectWithVAList(const std::string& name, const char* firstComponent, va_list rest)
{
    GameObject& gameObject = NewGameObject(0, false);
    ActivateGameObject(gameObject, name);
    AddComponentsFromVAList(gameObject, firstComponent, rest);
    return gameObject;
}

GameObject& CreateGameObject(const std::string& name, const char* firstComponent, ...)
{
    va_list rest;
    va_start(rest, firstComponent);
    GameObject& gameObject = CreateGameObjectWithVAList(name, firstComponent, rest);
    va_end(rest);
    return gameObject;
}

// With activate false the object is still reset, named and awakened, and only the Activate call is
// left out.
GameObject& CreateGameObjectWithHideFlags(const std::string& name, bool activate, int hideFlags, const char* firstComponent, ...)
{
    GameObject& gameObject = NewGameObject(hideFlags, true);
    if (activate)
        ActivateGameObject(gameObject, name);
    else
        SetNameAndResetGameObject(gameObject, name);
    va_list rest;
    va_start(rest, firstComponent);
    AddComponentsFromVAList(gameObject, firstComponent, rest);
    va_end(rest);
    return gameObject;
}

void SetNameAndResetGameObject(GameObject& gameObject, const std::string& name)
{
    // Reset comes before SetName, so the name is put on an object already in its default state,
    // and AwakeFromLoad runs with the name in place.
    gameObject.Reset();
    gameObject.SetName(name.c_str());
    gameObject.AwakeFromLoad(kAwakeCreatedByCode);
}

void ActivateGameObject(GameObject& gameObject, const std::string& name)
{
    SetNameAndResetGameObject(gameObject, name);
    gameObject.Activate();
}

void SmartResetObject(Object& object)
{
    object.Reset();
    object.SmartReset();
    object.AwakeFromLoad(kAwakeDefault);
}

// Works from a snapshot of instance IDs, because a receiver may destroy other game objects. Each
// ID is resolved just before its turn: one that no longer leads to a game object is skipped, and
// an object created by a receiver is not in the list.
void SendMessageToEveryone(const MessageIdentifier& message, MessageData data)
{
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    Object::FindInstanceIDsOfType(GameObject::kClassID, instanceIDs);
    for (int instanceID : instanceIDs)
    {
        Object* object = Object::IDToPointer(instanceID);
        GameObject* gameObject = object != nullptr && object->IsDerivedFrom(GameObject::kClassID) ? static_cast<GameObject*>(object) : nullptr;
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessageAny(message, data);
    }
}
