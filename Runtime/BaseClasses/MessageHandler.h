#pragma once
// Delivery of engine messages by class: each class registers its callbacks
// once at start-up in its MessageForwarder; the MessageHandler then holds one
// bit per (class, message) saying whether the class handles the message, so a
// send costs one bit test per receiver.
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/dynamic_bitset.h"
#include <map>

class Object;

// The receiver is the object as Object*, passed untyped; each registering
// class supplies a small adaptor that casts it back (see
// ForwardMessageToMember).
typedef void MessageCallback(void* receiver, int messageID, MessageData& data);
// Whether this receiver wants a message its class only handles through a
// catch-all callback.
typedef bool CanHandleMessageCallback(void* receiver, int messageID, MessageData& data);

template<class T, void (T::*kMember)(MessageData&)>
void ForwardMessageToMember(void* receiver, int, MessageData& data)
{
    (static_cast<T*>(static_cast<Object*>(receiver))->*kMember)(data);
}

// One class's callbacks, indexed by message ID.
class MessageForwarder
{
public:
    MessageForwarder();

    // The message's own callback, else the catch-all one. Only called when
    // the support bit is set, so one of them exists.
    void HandleMessage(void* receiver, int messageID, MessageData& data) const;
    bool HasMessageCallback(const MessageIdentifier& message) const;
    // Asks the can-handle test for messages only the catch-all takes.
    bool WillHandleMessage(void* receiver, const MessageIdentifier& message) const;
    // 0 beyond the arrays.
    int GetExpectedParameter(int messageID) const;
    // Null beyond the arrays.
    MessageCallback* GetMessageCallback(int messageID) const;
    MessageCallback* GetCatchAllCallback() const { return m_GeneralMessage; }
    int GetCallbackCount() const { return int(m_SupportedMessages.size()); }

    // A later registration for the same ID replaces the earlier one.
    void RegisterMessageCallback(int messageID, MessageCallback* callback, int expectedParameter);
    void RegisterAllMessagesCallback(MessageCallback* callback, CanHandleMessageCallback* canHandle);
    // Takes the base's callbacks where this class has none of its own, and
    // its catch-all when this class has none.
    void AddBaseMessages(const MessageForwarder& base);

private:
    void GrowTo(size_t count);

    dynamic_array<MessageCallback*> m_SupportedMessages;
    // 0 accepts any parameter type.
    dynamic_array<int> m_SupportedMessagesParameter;
    MessageCallback* m_GeneralMessage;
    CanHandleMessageCallback* m_CanHandleGeneralMessage;
};

typedef dynamic_array<MessageForwarder> MessageForwarders;

class MessageHandler
{
public:
    MessageHandler();

    // Numbers the messages in name order and writes each ID into every
    // registered record of that name.
    void InitializeMessageIdentifiers();
    // Builds the support bits from forwarders indexed by class ID. A class
    // whose expected parameter contradicts a message's type logs an error and
    // does not get that message.
    void Initialize(const MessageForwarders& forwarders);

    // False for class IDs and message IDs outside the table: class IDs of
    // component lists come from files.
    bool HasMessageCallback(ClassIDType classID, int messageID) const
    {
        if (uint32_t(classID) >= uint32_t(m_ClassCount) || uint32_t(messageID) >= uint32_t(m_MessageCount))
            return false;
        return m_SupportedMessages.test(size_t(classID) + size_t(messageID) * size_t(m_ClassCount));
    }
    // Only after HasMessageCallback answered true.
    void HandleMessage(void* receiver, ClassIDType classID, int messageID, MessageData& data) const
    {
        m_Forwarder[size_t(classID)].HandleMessage(receiver, messageID, data);
    }
    bool WillHandleMessage(void* receiver, ClassIDType classID, int messageID) const;
    // Silences a class's support for a message, or gives it back; a class
    // without a callback for the message is never switched on. IDs outside
    // the table do nothing.
    void SetMessageCallbackEnabled(ClassIDType classID, int messageID, bool enabled);

    // -1 for a name no numbered message has.
    int MessageNameToID(const char* name) const;
    // Valid IDs only.
    const char* MessageIDToName(int messageID) const { return m_MessageIDToIdentifier[size_t(messageID)].messageName; }
    int MessageIDToParameter(int messageID) const { return m_MessageIDToIdentifier[size_t(messageID)].parameterClassId; }
    MessageIdentifier MessageIDToMessageIdentifier(int messageID) const { return m_MessageIDToIdentifier[size_t(messageID)]; }

    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }

private:
    typedef std::map<const char*, int, MessageIdentifier::NameLess, stl_allocator<std::pair<const char* const, int>, kMemPermanentId> >
        NameToID;

    dynamic_bitset m_SupportedMessages;
    MessageForwarders m_Forwarder;
    int m_ClassCount;
    int m_MessageCount;
    dynamic_array<MessageIdentifier> m_MessageIDToIdentifier;
    NameToID m_MessageNameToIndex;
};
