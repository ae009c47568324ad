#include "Runtime/Application/PlayerNotifications.h"
#include "Runtime/Application/EngineInitialization.h"
#include "Runtime/BaseClasses/GameObject.h"

void NorvoGfxInitedCallback() {}

void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data)
{
    dynamic_array<int> ids(kMemTempAlloc);
    CollectAllInstanceIDs(ids);
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && object->IsDerivedFrom(Norvo::GameObject::kClassID))
            static_cast<Norvo::GameObject*>(object)->SendMessageAny(message, data);
    }
}
