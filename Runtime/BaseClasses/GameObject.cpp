/*
 * Keeps a game object's component list and the state derived from it. Each entry pairs a class ID
 * with a pointer, so type queries compare IDs, while every attached component points back through
 * m_GameObject. Changes to the list, the tag or the active state have to be followed by a refresh
 * of the supported-message mask or of the active-list node, which the public mutators do
 * themselves. The internal variants skip messages and refreshes and leave them to the caller.
 * Awakes and messages can run code that changes the list, or even destroys the game object, so
 * loops go by index and re-read the size.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObjectManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GarbageCollectorMarking.h"
#include "Runtime/Serialize/ConstantStringSerialization.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Norvo
{
    // An empty slot yields null, which is why each caller tests the result of Get. Being
    // constinit, both slots are ready before any dynamic initialisation runs.
    constinit HookSlot<GameObject::SetGONameCallback*> gGameObjectNamedHook;
    constinit HookSlot<GameObject::DestroyedCallback*> gGameObjectDestroyedHook;

    GameObject::GameObject(MemLabelId label, ObjectCreationMode mode)
        : EditorExtension(label, mode), m_Component(label), m_Tag(0), m_IsActive(false), m_ActiveCache(kActiveCacheUnknown),
          m_IsDestroying(false), m_IsActivating(false), m_SupportedMessageMask(0), m_ActiveListNode(this)
    {
    }

    GameObject::~GameObject()
    {
        ThreadedCleanup();
    }

    Object* GameObject::PRODUCE(MemLabelId label, ObjectCreationMode mode)
    {
        return ProduceObjectOfClass<GameObject>(label, mode);
    }

    void GameObject::RegisterClass()
    {
        // The base class has to be in the registry before a class that names it as parent. Another
        // subclass may have registered it already, hence the test.
        if (Object::ClassIDToRTTI(EditorExtension::kClassID) == nullptr)
            EditorExtension::RegisterClass();
        Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(GameObject)), &PRODUCE, false, false);
    }

    void GameObject::InitializeClass()
    {
        GameObjectManager::StaticInitialize();
    }

    void GameObject::CleanupClass()
    {
        GameObjectManager::StaticDestroy();
        CleanupMessageHandlers();
    }

    void GameObject::Reset()
    {
        Super::Reset();
        m_Layer = 0;
        m_Tag = 0;
    }

    void GameObject::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        SetSupportedMessagesDirty();
        UpdateActiveGONode();
        if (const auto named = gGameObjectNamedHook.Get())
            named(*this);
    }

    void GameObject::MainThreadCleanup()
    {
        // Unloading, plain destruction and engine clean-up run no
        // deactivation walk; a node left linked would dangle in the lists
        // that tag and path searches walk.
        m_ActiveListNode.RemoveFromList();
        Super::MainThreadCleanup();
    }

    void GameObject::SetName(const char* name)
    {
        // A null name is stored as the empty string.
        m_Name.assign(name != nullptr ? name : "", GetMemoryLabel());
        if (const auto named = gGameObjectNamedHook.Get())
            named(*this);
    }

    void GameObject::SetHideFlags(int flags)
    {
        SetHideFlagsObjectOnly(flags);
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            if (Component* component = m_Component[i].second)
                component->SetHideFlags(flags);
        }
    }

    int GameObject::GetComponentIndex(const Component* component) const
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            if (m_Component[i].second.GetTarget() == component)
                return int(i);
        }
        return -1;
    }

    void GameObject::AddComponentInternal(Component* component)
    {
        if (component == nullptr)
            return;
        // The class ID is copied into the entry here. The component queries match against this
        // copy, so it has to agree with the component's real class.
        m_Component.push_back(ComponentPair(component->GetClassID(), component));
        component->m_GameObject = this;
        component->SetHideFlags(GetHideFlags());
        // Copied to a local because this object's members may no longer be readable once the awake
        // returns.
        const int instanceID = GetInstanceID();
        // A later mismatch proves destruction only if the ID led to this object beforehand.
        // Without this test, a game object not in the table would return early each time and keep
        // an outdated mask.
        const bool listed = Object::IDToPointer(instanceID) == this;
        component->AwakeFromLoad(IsActive() ? kAwakeActivated : kAwakeDefault);
        // The awake may run a script that destroys this game object.
        if (listed && Object::IDToPointer(instanceID) != this)
            return;
        SetSupportedMessagesDirty();
    }

    void GameObject::AddComponentInternal(GameObject& gameObject, Component& component)
    {
        // The return value tells whether a root was really pushed; popping without a push would
        // unbalance the root stack.
        bool pushed = push_allocation_root(&gameObject, GetMemoryManager().GetAllocator(gameObject.GetMemoryLabel()), false);
        gameObject.m_Component.push_back(ComponentPair(component.GetClassID(), &component));
        if (pushed)
            pop_allocation_root();
        component.m_GameObject = &gameObject;
    }

    void GameObject::RemoveComponentAtIndex(int index)
    {
        // The cast turns a negative index into a huge one (-1 becomes 4294967295), so one
        // comparison rejects both ends of the range.
        if (uint32_t(index) >= m_Component.size())
            return;
        Component* removed = m_Component[size_t(index)].second;
        m_Component.erase(m_Component.begin() + index);
        if (removed != nullptr)
            removed->m_GameObject = nullptr;

        // Sent after the erase, so the removed component is not among the receivers, although the
        // message still carries its pointer.
        MessageData data;
        data.SetData(removed, Component::kClassID);
        SendMessageAny(kDidRemoveComponent, data);
        SetSupportedMessagesDirty();
    }

    void GameObject::RemoveComponentFromGameObjectInternal(Component& component)
    {
        GameObject* gameObject = component.m_GameObject;
        if (gameObject == nullptr)
            return;
        int index = gameObject->GetComponentIndex(&component);
        if (index == -1)
            return;
        gameObject->m_Component.erase(gameObject->m_Component.begin() + index);
        component.m_GameObject = nullptr;
    }

    // Looks in the object table first and reads from the persistent manager only on a miss. Both
    // lookups are checked before either half of the entry is written, so a failure cannot leave a
    // class ID paired with the wrong pointer. The component's m_GameObject is not set here.
    void GameObject::SetComponentAtIndexInternal(PPtr<Component> component, int index)
    {
        if (uint32_t(index) >= m_Component.size())
            return;
        const int instanceID = component.GetInstanceID();
        Object* target = Object::IDToPointer(instanceID);
        if (target == nullptr)
            target = ReadObjectFromPersistentManager(instanceID);
        if (target == nullptr || !target->IsDerivedFrom(Component::kClassID))
            return;
        Object* preallocated = PreallocateObjectFromPersistentManager(instanceID, false);
        if (preallocated == nullptr || !preallocated->IsDerivedFrom(Component::kClassID))
            return;
        m_Component[size_t(index)].first = target->GetClassID();
        m_Component[size_t(index)].second = static_cast<Component*>(preallocated);
    }

    void GameObject::SwapComponents(int a, int b)
    {
        // Both indices are checked before anything moves, so one bad index leaves the list
        // untouched.
        if (uint32_t(a) >= m_Component.size() || uint32_t(b) >= m_Component.size())
            return;
        std::swap(m_Component[size_t(a)], m_Component[size_t(b)]);
        // Enabled behaviours re-enter their update lists in the new order.
        for (int index : {a, b})
        {
            Component* component = m_Component[size_t(index)].second;
            if (component == nullptr || !component->IsDerivedFrom(Behaviour::kClassID))
                continue;
            Behaviour* behaviour = static_cast<Behaviour*>(component);
            if (behaviour->GetEnabled())
            {
                // Switching off and on again moves the behaviour to a new place in its update
                // list. After swapping 0 and 2, the component now at 0 re-enters first and the one
                // now at 2 follows.
                behaviour->SetEnabled(false);
                behaviour->SetEnabled(true);
            }
        }
    }

    Component* GameObject::QueryComponentExactTypeImplementation(ClassIDType classID) const
    {
        for (const ComponentPair& entry : m_Component)
        {
            // Equality only: asking for a base class misses a component of a derived class, which
            // QueryComponentImplementation would return.
            if (entry.first == classID)
                return entry.second;
        }
        return nullptr;
    }

    Component* GameObject::QueryComponentImplementation(ClassIDType classID) const
    {
        for (const ComponentPair& entry : m_Component)
        {
            if (Object::IsClassDerivedFrom(entry.first, classID))
                return entry.second;
        }
        return nullptr;
    }

    Component* GameObject::QueryComponentTransform() const
    {
        for (const ComponentPair& entry : m_Component)
        {
            if (IsTransformClassID(entry.first))
                return entry.second;
        }
        return nullptr;
    }

    Transform* GameObject::GetTransformPtr() const
    {
        // The cast relies on the query returning only classes 4 and 224, both of them transforms;
        // null stays null.
        return static_cast<Transform*>(QueryComponentTransform());
    }

    int GameObject::CountDerivedComponents(ClassIDType classID) const
    {
        int count = 0;
        for (const ComponentPair& entry : m_Component)
        {
            if (Object::IsClassDerivedFrom(entry.first, classID))
                ++count;
        }
        return count;
    }

    int GameObject::GetSupportedMessagesRecalculate()
    {
        uint32_t mask = 0;
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            // The mask is the union of what the components handle: 0x1 and 0x4 give 0x5. Empty
            // entries add nothing.
            if (Component* component = m_Component[i].second)
                mask |= uint32_t(component->CalculateSupportedMessages());
        }
        m_SupportedMessageMask = mask;
        return int(mask);
    }

    void GameObject::SetSupportedMessagesDirty()
    {
        const uint32_t oldMask = m_SupportedMessageMask;
        m_SupportedMessageMask = 0;
        // During destruction the mask stays 0 and no component is told, even when components are
        // removed one after another.
        if (m_IsDestroying)
            return;
        GetSupportedMessagesRecalculate();
        // Components hear of real changes only. If the mask was 0x5 and the remaining components
        // give 0x1, all of them are told 0x1; if it is still 0x5, nobody is. After
        // InvalidateSupportedMessages the old value is 0, so any non-zero result counts as a
        // change.
        if (m_SupportedMessageMask == oldMask || m_Component.empty())
            return;
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            if (Component* component = m_Component[i].second)
                component->SupportedMessagesDidChange(int(m_SupportedMessageMask));
        }
    }

    void GameObject::UpdateActiveGONode()
    {
        // Unlinking first keeps the node in at most one list, and also covers a game object that
        // has just become inactive.
        m_ActiveListNode.RemoveFromList();
        if (!IsActive() || GameObjectManager::s_Instance == nullptr)
            return;
        GameObjectManager& manager = GetGameObjectManager();
        // Tag 0 means untagged and goes to the plain active list; any other tag goes to the tagged
        // list.
        if (m_Tag != 0)
            manager.m_TaggedNodes.push_back(m_ActiveListNode);
        else
            manager.m_ActiveNodes.push_back(m_ActiveListNode);
    }

    void GameObject::SetLayer(int layer)
    {
        // The unsigned comparison accepts 0 to 31 and rejects 32 as well as -1. A rejected layer
        // changes nothing and sends no message.
        if (uint32_t(layer) >= 32u)
        {
            ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
            return;
        }
        m_Layer = uint32_t(layer);
        SendNoArgumentMessage(kLayerChanged);
    }

    void GameObject::SetTag(unsigned tag)
    {
        // Tags are stored in 16 bits, so values have to stay at or below 65535.
        m_Tag = uint16_t(tag);
        // Going from tag 0 to 5 moves an active game object from the plain list to the tagged one.
        // An inactive one is linked according to its tag when UpdateActiveGONode runs after
        // activation.
        if (IsActive())
            UpdateActiveGONode();
        // Tag changes share the layer message, so handlers of kLayerChanged run for both.
        SendNoArgumentMessage(kLayerChanged);
    }

    void GameObject::SendNoArgumentMessage(const MessageIdentifier& message)
    {
        MessageData data;
        SendMessageAny(message, data);
    }

    void GameObject::CopyProperties(GameObject& dest) const
    {
        dest.m_Layer = m_Layer;
        dest.m_Tag = m_Tag;
        dest.m_IsActive = m_IsActive;
        dest.m_Name.assign(m_Name);
        // The copied flag can contradict the state dest had cached, so the next IsActive has to
        // work it out again. Components and the active-list node of dest are not touched.
        dest.m_ActiveCache = kActiveCacheUnknown;
    }

    void GameObject::WillDestroyGameObject()
    {
        // Set before the components are told, so that removals they trigger find the mask already
        // held at 0.
        m_IsDestroying = true;
        // Over the count taken now, but never past the end: a component may
        // remove others when told.
        const size_t count = m_Component.size();
        for (size_t i = 0; i < count && i < m_Component.size(); ++i)
        {
            if (Component* component = m_Component[i].second)
                component->WillDestroyComponent();
        }
    }

    void GameObject::InvokeDestroyedCallback(GameObject& gameObject)
    {
        if (const auto destroyed = gGameObjectDestroyedHook.Get())
            destroyed(gameObject);
    }

    // Marks the components only, not the game object itself.
    void GameObject::MarkGameObjectAndComponentDependencies(GarbageCollectorThreadState& state) const
    {
        for (const ComponentPair& entry : m_Component)
        {
            if (Component* component = entry.second)
                MarkObjectAsRoot(*component, state);
        }
    }

    template<class TransferFunction>
    void GameObject::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(4);
        // A copy between live objects keeps each game object's own components.
        if (!transfer.IsCopyingObject())
            transfer.Transfer(m_Component, "m_Component", kOwnerLinkMetaFlags);
        // Loading and saving share this sequence, so a field that is moved, renamed or added
        // affects how existing data is read.
        TRANSFER(m_Layer);
        TransferConstantString(m_Name, "m_Name", kNoTransferFlags, kMemString, transfer);
        TRANSFER(m_Tag);
        TRANSFER(m_IsActive);
        // Before version 4 a prefab's stored flag meant nothing.
        if (transfer.IsVersionSmallerOrEqual(3) && IsPersistent())
            m_IsActive = true;
    }

    IMPLEMENT_OBJECT_SERIALIZE(GameObject)
}

void RegisterClass_GameObject()
{
    // InitializeClass creates the game object manager, and CleanupClass destroys it together with
    // the message handlers.
    RegisterInitializeClassCallback(Norvo::GameObject::kClassID, &Norvo::GameObject::RegisterClass,
                                    &Norvo::GameObject::InitializeClass, nullptr, &Norvo::GameObject::CleanupClass);
}
