/*
 * Ties a component to its game object. Name and message calls are forwarded through the one stored
 * link, and a null link gives the class name or no effect. The consistency check mends a link that
 * only the component's side holds, and the transfer leaves the link out when copying between live
 * objects. Registration goes by hook: the global function at the end stores it, and the hook
 * enters the class with its size and producer.
 */
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Misc/GarbageCollectorMarking.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Norvo
{
    Component::Component(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode), m_GameObject(nullptr)
    {
    }

    Object* Component::PRODUCE(MemLabelId label, ObjectCreationMode mode)
    {
        return ProduceObjectOfClass<Component>(label, mode);
    }

    // Makes sure the base is entered first, since this hook may run before the base's own; an
    // already registered base is left alone.
    void Component::RegisterClass()
    {
        if (Object::ClassIDToRTTI(EditorExtension::kClassID) == nullptr)
            EditorExtension::RegisterClass();
        Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(Component)), &PRODUCE, false, false);
    }

    int Component::GetGameObjectInstanceID() const
    {
        return m_GameObject.GetInstanceID();
    }

    void Component::CheckConsistency()
    {
        GameObject* gameObject = m_GameObject;
        // An index of -1 means the game object's list lacks this component; unattached or listed
        // components need no repair.
        if (gameObject == nullptr || gameObject->GetComponentIndex(this) != -1)
            return;
        DebugStringToFile(Format("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName()), 0,
                          __FILE__, __LINE__, kLogModeError, gameObject->GetInstanceID());
        gameObject->AddComponentInternal(this);
    }

    const char* Component::GetName() const
    {
        if (GameObject* gameObject = m_GameObject)
            return gameObject->GetName();
        return Object::ClassIDToString(GetClassIDVirtualInternal());
    }

    void Component::SetName(const char* name)
    {
        if (GameObject* gameObject = m_GameObject)
            gameObject->SetName(name);
    }

    void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
    {
        if (GameObject* gameObject = m_GameObject)
            gameObject->SendMessageAny(message, data);
    }

    void Component::MarkGameObjectAndComponentDependencies(GarbageCollectorThreadState& state) const
    {
        MarkInstanceIDAsRoot(GetGameObjectInstanceID(), state);
    }

    template<class TransferFunction>
    void Component::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // A copy between live objects keeps each component on its own game object.
        if (!transfer.IsCopyingObject())
            transfer.Transfer(m_GameObject, "m_GameObject", kOwnerLinkMetaFlags);
    }

    IMPLEMENT_OBJECT_SERIALIZE(Component)
}

// Global, as the header declares it, while the class lives in Norvo; the registration macro pastes
// its argument into the function name, so it can't take the qualified name.
void RegisterClass_Component()
{
    RegisterInitializeClassCallback(Norvo::Component::kClassID, &Norvo::Component::RegisterClass, nullptr, nullptr, nullptr);
}
