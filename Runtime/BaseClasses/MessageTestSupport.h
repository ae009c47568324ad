#pragma once
// Test support for message delivery: a handler built from a test's own
// registrations in place of the engine's, components of any registered class
// ID, and callbacks that record what they receive.
#include "Runtime/BaseClasses/GameObject.h"
#include <string>
#include <vector>

namespace messagetest
{
    struct Received
    {
        int receiverID;
        int messageID;
        MessageData data;
        // Which callback ran.
        char callback;
    };

    inline std::vector<Received>& Log()
    {
        static std::vector<Received> log;
        return log;
    }

    template<char kCallback>
    void Record(void* receiver, int messageID, MessageData& data)
    {
        Log().push_back(Received{static_cast<Object*>(receiver)->GetInstanceID(), messageID, data, kCallback});
    }

    // The messages one receiver got, as the callbacks that ran.
    inline std::string CallbacksOf(const Object& receiver)
    {
        std::string callbacks;
        for (const Received& received : Log())
        {
            if (received.receiverID == receiver.GetInstanceID())
                callbacks += received.callback;
        }
        return callbacks;
    }

    // Installs a fresh handler for its lifetime; the engine's returns after.
    // Register, then Build, then send.
    class ScopedMessageHandler
    {
    public:
        ScopedMessageHandler()
            : m_SavedHandler(Norvo::GameObject::s_MessageHandler), m_SavedForwarders(Norvo::s_RegisteredMessageForwarders)
        {
            Norvo::GameObject::s_MessageHandler = nullptr;
            Norvo::s_RegisteredMessageForwarders = nullptr;
            Norvo::GameObject::InitializeMessageIdentifiers();
            Log().clear();
        }
        ~ScopedMessageHandler()
        {
            Norvo::GameObject::CleanupMessageHandlers();
            Norvo::GameObject::s_MessageHandler = m_SavedHandler;
            Norvo::s_RegisteredMessageForwarders = m_SavedForwarders;
            Log().clear();
        }
        ScopedMessageHandler(const ScopedMessageHandler&) = delete;
        ScopedMessageHandler& operator=(const ScopedMessageHandler&) = delete;

        void Register(ClassIDType classID, const MessageIdentifier& message, MessageCallback* callback, int expectedParameter = 0)
        {
            Norvo::GameObject::RegisterMessageHandler(classID, message, callback, expectedParameter);
        }
        void Build() { Norvo::GameObject::InitializeMessageHandlers(); }
        MessageHandler& Handler() { return Norvo::GameObject::GetMessageHandler(); }

    private:
        MessageHandler* m_SavedHandler;
        MessageForwarders* m_SavedForwarders;
    };

    // A component claiming a registered class ID, so that it is dispatched
    // as that class.
    template<ClassIDType kID>
    class TestComponent : public Norvo::Component
    {
    public:
        TestComponent(MemLabelId label, ObjectCreationMode mode) : Norvo::Component(label, mode) {}
        ClassIDType GetClassIDVirtualInternal() const override { return kID; }
    };
}
