// The game object's share of message delivery: the global handler, the
// class registrations that build it, and the sends.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectTableVersion.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

namespace Norvo
{
    // Null until InitializeMessageIdentifiers allocates it. While it is null the sends do nothing,
    // and WillHandleMessage and CheckMessageDataType answer false.
    MessageHandler* GameObject::s_MessageHandler = nullptr;
    // Indexed by class ID. Registrations fill it, then InitializeMessageHandlers merges base
    // classes into it, hands it to the handler and empties it.
    MessageForwarders* s_RegisteredMessageForwarders = nullptr;

    namespace
    {
        // -1 stands for not worked out yet; GetHighestGOComponentClassID fills it on first use.
        ClassIDType gHighestGOComponentClassID = -1;

        // Null when no class is registered under the ID yet.
        MessageForwarder* RegisteredForwarderOf(ClassIDType classID)
        {
            if (s_RegisteredMessageForwarders == nullptr || classID < 0)
                return nullptr;
            // Sized for the highest component class at once, so registering further component
            // classes does not grow the array again: with a highest ID of 224, registering class
            // 20 already makes 225 entries. The maximum with classID covers IDs above that. The
            // returned pointer goes into the array, so it holds only until the next resize.
            const size_t count = size_t(std::max(GetHighestGOComponentClassID(), classID)) + 1;
            if (s_RegisteredMessageForwarders->size() < count)
                s_RegisteredMessageForwarders->resize_initialized(count);
            return &(*s_RegisteredMessageForwarders)[size_t(classID)];
        }

        // Callbacks start with no allocation owner of their own.
        void HandleWithoutAllocationRoot(const MessageHandler& handler, Object& receiver, ClassIDType classID, int messageID,
                                         MessageData& data)
        {
            // The pop below runs only if this push took place, which keeps the two balanced.
            const bool pushed = push_allocation_root(nullptr, nullptr, false);
            handler.HandleMessage(&receiver, classID, messageID, data);
            if (pushed)
                pop_allocation_root();
        }
    }

    ClassIDType GetHighestGOComponentClassID()
    {
        // The search through the class table runs until it has found a component class; later
        // calls return the stored result, so classes added after that do not raise it.
        if (gHighestGOComponentClassID != -1)
            return gHighestGOComponentClassID;
        dynamic_array<ClassIDType> components(kMemTempAlloc);
        Object::FindAllDerivedClasses(Component::kClassID, components, false);
        for (ClassIDType classID : components)
            gHighestGOComponentClassID = std::max(gHighestGOComponentClassID, classID);
        return gHighestGOComponentClassID;
    }

    void GameObject::InitializeMessageIdentifiers()
    {
        // Both allocations are guarded, so a second call keeps the existing objects and the
        // registrations in them.
        if (s_MessageHandler == nullptr)
            s_MessageHandler = NORVO_NEW(MessageHandler, kMemNewDelete)();
        if (s_RegisteredMessageForwarders == nullptr)
            s_RegisteredMessageForwarders = NORVO_NEW(MessageForwarders, kMemNewDelete)(kMemPermanent);
        s_MessageHandler->InitializeMessageIdentifiers();
    }

    void GameObject::RegisterMessageHandler(ClassIDType classID, const MessageIdentifier& message, MessageCallback* callback,
                                            int expectedParameter)
    {
        // The numeric ID is read here, at registration, so the identifiers must have been numbered
        // before. With no forwarder table yet, or a negative class ID, the registration is dropped
        // without a message.
        if (MessageForwarder* forwarder = RegisteredForwarderOf(classID))
            forwarder->RegisterMessageCallback(message.messageID, callback, expectedParameter);
    }

    void GameObject::RegisterAllMessagesHandler(ClassIDType classID, MessageCallback* callback, CanHandleMessageCallback* canHandle)
    {
        if (MessageForwarder* forwarder = RegisteredForwarderOf(classID))
            forwarder->RegisterAllMessagesCallback(callback, canHandle);
    }

    void GameObject::InitializeMessageHandlers()
    {
        // Both objects come from InitializeMessageIdentifiers, so that call has to precede this
        // one.
        if (s_MessageHandler == nullptr || s_RegisteredMessageForwarders == nullptr)
        {
            ErrorString("Message handlers are built before the message identifiers were numbered");
            return;
        }
        dynamic_array<ClassIDType> classes(kMemTempAlloc);
        Object::FindAllDerivedClasses(Object::kClassID, classes, false);
        ClassIDType classCount = 0;
        // A count, not an ID: a highest class ID of 224 needs 225 slots, as the class ID is the
        // index.
        for (ClassIDType classID : classes)
            classCount = std::max(classCount, ClassIDType(classID + 1));

        MessageForwarders& forwarders = *s_RegisteredMessageForwarders;
        // Resized before the merge and not during it, so the references to two elements passed
        // around in the loop stay valid. Classes that registered nothing get an entry too, and can
        // still inherit callbacks.
        forwarders.resize_initialized(size_t(classCount));
        for (ClassIDType classID : classes)
        {
            // Nearest base first, so it wins; Object itself gives nothing.
            for (ClassIDType base = Object::GetSuperClassID(classID); base != Object::kClassID; base = Object::GetSuperClassID(base))
                forwarders[size_t(classID)].AddBaseMessages(forwarders[size_t(base)]);
        }
        s_MessageHandler->Initialize(forwarders);
        // Registrations from now on have no effect on the built table.
        forwarders.clear_and_free();
    }

    void GameObject::CleanupMessageHandlers()
    {
        NORVO_DELETE(s_MessageHandler, kMemNewDelete);
        NORVO_DELETE(s_RegisteredMessageForwarders, kMemNewDelete);
    }

    void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
    {
        // Null leaves nobody out, because empty component slots are skipped anyway.
        SendMessageAnyPassingBy(message, data, nullptr);
    }

    void GameObject::SendMessageAnyPassingBy(const MessageIdentifier& message, MessageData& data,
                                             const Component* passedBy)
    {
        if (m_Component.empty() || s_MessageHandler == nullptr)
            return;
        const MessageHandler& handler = *s_MessageHandler;
        const int messageID = message.messageID;
        // Callbacks may add or remove components, or destroy the object.
        // Once a lookup has found the object in the table, it stays there
        // until the table changes: while the table stands still the next
        // lookups, each a likely cache miss in a large scene, are left out,
        // in this message and the next ones. The object's ID and its own
        // record of that are read before the first callback runs, as a
        // callback may free it; a message nobody takes reads neither.
        int instanceID = 0;
        uint64_t foundAtVersion = 0;
        bool calledOne = false;
        // An index and a fresh size on each pass, because a callback may change the list and so
        // invalidate iterators.
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            // The class ID stored beside the pointer decides whether the class takes the message,
            // so the component itself is not read for that.
            const ClassIDType classID = m_Component[i].first;
            Component* component = m_Component[i].second;
            if (component == nullptr || component == passedBy || !handler.HasMessageCallback(classID, messageID))
                continue;
            if (!calledOne)
            {
                instanceID = GetInstanceID();
                foundAtVersion = m_FoundInTableAtVersion;
                calledOne = true;
            }
            HandleWithoutAllocationRoot(handler, *component, classID, messageID, data);
            // Suppose the object was found at version 7. A callback that leaves the version at 7
            // needs no lookup; one that moves it to 8 causes one lookup, and if the object is
            // still there, 8 is remembered for the callbacks that follow.
            const uint64_t version = GetObjectTableVersion();
            if (version == foundAtVersion)
                continue;
            // The comparison uses only the local ID and the address in this. When it fails the
            // object is gone, so no member may be touched on the way out.
            if (Object::IDToPointer(instanceID) != this)
                return;
            // Written only after the lookup has succeeded, since the second line stores into the
            // object. The local copy lets the check above run before any member is read.
            foundAtVersion = version;
            m_FoundInTableAtVersion = version;
        }
    }

    bool GameObject::WillHandleMessage(const MessageIdentifier& message)
    {
        if (s_MessageHandler == nullptr)
            return false;
        // Two questions per component: whether its class has a callback at all, then whether the
        // handler says this particular component will take the message. The first yes ends the
        // search.
        const MessageHandler& handler = *s_MessageHandler;
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            const ClassIDType classID = m_Component[i].first;
            Component* component = m_Component[i].second;
            if (component == nullptr || !handler.HasMessageCallback(classID, message.messageID))
                continue;
            if (handler.WillHandleMessage(static_cast<Object*>(component), classID, message.messageID))
                return true;
        }
        return false;
    }

    void SendMessageDirect(Object& target, const MessageIdentifier& message, MessageData& data)
    {
        if (GameObject::s_MessageHandler == nullptr)
            return;
        const MessageHandler& handler = *GameObject::s_MessageHandler;
        // The target may be any object, not just a component, so its class ID is asked of the
        // object itself. It is not used after the callback, so there is no check that it survived.
        const ClassIDType classID = target.GetClassID();
        if (handler.HasMessageCallback(classID, message.messageID))
            HandleWithoutAllocationRoot(handler, target, classID, message.messageID, data);
    }

    bool CheckMessageDataType(int messageID, const MessageData& data)
    {
        // The unsigned comparison rejects negative IDs together with those past the end: -1
        // becomes 4294967295.
        if (GameObject::s_MessageHandler == nullptr || uint32_t(messageID) >= uint32_t(GameObject::s_MessageHandler->GetMessageCount()))
            return false;
        return GameObject::s_MessageHandler->MessageIDToParameter(messageID) == data.type;
    }
}
