#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    void SetError(std::string* error, const std::string& message)
    {
        if (error != nullptr)
            *error = message;
    }
}

Norvo::Component* AddComponentUnchecked(Norvo::GameObject& gameObject, ClassIDType classID, MonoClass*, MonoScript*,
                                        std::string* error)
{
    if (classID == Transform::kClassID && gameObject.QueryComponentExactTypeImplementation(Transform::kClassID) != nullptr)
    {
        if (error != nullptr)
            SetError(error, Format("Can't add a %s component because one is already added.", Object::ClassIDToString(classID)));
        return nullptr;
    }

    Object* produced = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
    if (produced != nullptr && !produced->IsDerivedFrom(Norvo::Component::kClassID))
    {
        // A class ID from data or script may name anything; only components attach.
        DestroySingleObject(produced);
        produced = nullptr;
    }
    if (produced == nullptr)
    {
        if (error != nullptr)
            SetError(error, Format("Can't add component because the component '%s' can't be produced.", Object::ClassIDToString(classID)));
        return nullptr;
    }

    Norvo::Component* component = static_cast<Norvo::Component*>(produced);
    component->Reset();
    gameObject.AddComponentInternal(component);
    component->Reset();
    component->SmartReset();
    if (Norvo::IsTransformClassID(classID))
        gameObject.EnsureUniqueTransform(classID == Transform::kClassID, true);

    MessageData data;
    data.SetData(component, Norvo::Component::kClassID);
    gameObject.SendMessageAny(kDidAddComponent, data);
    component->AwakeFromLoad(kAwakeCreatedByCode);
    return component;
}
