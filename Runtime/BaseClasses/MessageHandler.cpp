/*
 * Numbers the messages and works out which class handles which message. Each MessageForwarder maps
 * message IDs to the callbacks of one class, with an optional general callback for the rest.
 * MessageHandler assigns the IDs in InitializeMessageIdentifiers, which has to come before
 * callbacks are registered under those IDs and before Initialize. Initialize then copies the
 * forwarders, indexed by class ID, and condenses them into one bit per pair of class and message.
 */
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const size_t kMaxErrorLength = 4095;
}

MessageForwarder::MessageForwarder()
    : m_SupportedMessages(kMemPermanent), m_SupportedMessagesParameter(kMemPermanent), m_GeneralMessage(nullptr),
      m_CanHandleGeneralMessage(nullptr)
{
}

// Null means either an ID beyond the table or a gap within it. The unsigned comparison also
// catches negative IDs: -1 becomes 4294967295, which is past the end.
MessageCallback* MessageForwarder::GetMessageCallback(int messageID) const
{
    if (uint32_t(messageID) >= m_SupportedMessages.size())
        return nullptr;
    return m_SupportedMessages[size_t(messageID)];
}

// A dedicated callback takes precedence over the general one, and with neither the message is
// dropped silently. Script visibility and the receiver's consent are not tested here but in
// HasMessageCallback and WillHandleMessage.
void MessageForwarder::HandleMessage(void* receiver, int messageID, MessageData& data) const
{
    MessageCallback* callback = GetMessageCallback(messageID);
    if (callback == nullptr)
        callback = m_GeneralMessage;
    if (callback != nullptr)
        callback(receiver, messageID, data);
}

// Answers for the class as a whole, without a receiver. The general callback counts only for
// script-visible messages.
bool MessageForwarder::HasMessageCallback(const MessageIdentifier& message) const
{
    if (GetMessageCallback(message.messageID) != nullptr)
        return true;
    return m_GeneralMessage != nullptr && message.HasOption(MessageIdentifier::kOptionScriptVisible);
}

// Refines HasMessageCallback for one receiver: where only the general callback applies,
// m_CanHandleGeneralMessage may still decline. It is asked with empty data, so its answer cannot
// depend on an argument.
bool MessageForwarder::WillHandleMessage(void* receiver, const MessageIdentifier& message) const
{
    if (GetMessageCallback(message.messageID) != nullptr)
        return true;
    if (m_GeneralMessage == nullptr || !message.HasOption(MessageIdentifier::kOptionScriptVisible))
        return false;
    if (m_CanHandleGeneralMessage == nullptr)
        return true;
    MessageData empty;
    return m_CanHandleGeneralMessage(receiver, message.messageID, empty);
}

// 0 also covers messages without a dedicated callback, which Initialize takes as nothing to
// compare.
int MessageForwarder::GetExpectedParameter(int messageID) const
{
    if (uint32_t(messageID) >= m_SupportedMessagesParameter.size())
        return 0;
    return m_SupportedMessagesParameter[size_t(messageID)];
}

// Grows both arrays together and does not shrink them, so an index valid in one is valid in the
// other.
void MessageForwarder::GrowTo(size_t count)
{
    if (count <= m_SupportedMessages.size())
        return;
    m_SupportedMessages.resize_initialized(count, nullptr);
    m_SupportedMessagesParameter.resize_initialized(count, 0);
}

void MessageForwarder::RegisterMessageCallback(int messageID, MessageCallback* callback, int expectedParameter)
{
    // Without this check, -1 would ask GrowTo for 0 entries, which does nothing, and the writes
    // below would land far outside the arrays.
    if (messageID < 0)
    {
        ErrorString("A message without ID cannot be registered with a class");
        return;
    }
    // Registering ID 4 in an empty table gives 5 entries, with 0 to 3 left null. Registering an ID
    // again replaces its callback.
    GrowTo(size_t(messageID) + 1);
    m_SupportedMessages[size_t(messageID)] = callback;
    m_SupportedMessagesParameter[size_t(messageID)] = expectedParameter;
}

void MessageForwarder::RegisterAllMessagesCallback(MessageCallback* callback, CanHandleMessageCallback* canHandle)
{
    m_GeneralMessage = callback;
    m_CanHandleGeneralMessage = canHandle;
}

// Fills the gaps from the base while the class's own entries win. This copies the base as it is
// now, so the base must be complete first. An inherited dedicated callback still goes ahead of the
// class's own general one in HandleMessage.
void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    GrowTo(base.m_SupportedMessages.size());
    for (size_t i = 0; i < base.m_SupportedMessages.size(); ++i)
    {
        if (m_SupportedMessages[i] != nullptr)
            continue;
        m_SupportedMessages[i] = base.m_SupportedMessages[i];
        m_SupportedMessagesParameter[i] = base.m_SupportedMessagesParameter[i];
    }
    if (m_GeneralMessage == nullptr)
    {
        // The two are taken as a pair, because the consent check belongs to its callback.
        m_GeneralMessage = base.m_GeneralMessage;
        m_CanHandleGeneralMessage = base.m_CanHandleGeneralMessage;
    }
}

MessageHandler::MessageHandler()
    : m_SupportedMessages(kMemPermanent), m_Forwarder(kMemPermanent), m_ClassCount(0), m_MessageCount(0),
      m_MessageIDToIdentifier(kMemPermanent)
{
}

void MessageHandler::InitializeMessageIdentifiers()
{
    MessageIdentifier::RegisteredMessages* registered = MessageIdentifier::GetRegisteredMessages();
    MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetSortedMessages(false);

    m_MessageIDToIdentifier.clear();
    m_MessageNameToIndex.clear();
    m_MessageIDToIdentifier.reserve(sorted.size());
    int nextID = 0;
    for (const auto& entry : sorted)
    {
        m_MessageNameToIndex[entry.first] = nextID;
        MessageIdentifier numbered = entry.second;
        // The ID equals the position in m_MessageIDToIdentifier, so later code can index that
        // array by ID directly. Three sorted messages get 0, 1 and 2.
        numbered.messageID = nextID;
        m_MessageIDToIdentifier.push_back(numbered);
        ++nextID;
    }
    m_MessageCount = nextID;

    if (registered == nullptr)
        return;
    // The numbering above went into copies, so the registered identifiers get their IDs here.
    // Those sharing a name receive the same ID.
    for (MessageIdentifier* message : *registered)
    {
        NameToID::const_iterator found = m_MessageNameToIndex.find(message->messageName);
        if (found != m_MessageNameToIndex.end())
            message->messageID = found->second;
    }
}

void MessageHandler::Initialize(const MessageForwarders& forwarders)
{
    m_Forwarder = forwarders;
    m_ClassCount = int(m_Forwarder.size());
    m_MessageCount = int(m_MessageIDToIdentifier.size());
    m_SupportedMessages.resize(size_t(m_ClassCount) * size_t(m_MessageCount));
    m_SupportedMessages.clear();

    for (int classID = 0; classID < m_ClassCount; ++classID)
    {
        const MessageForwarder& forwarder = m_Forwarder[size_t(classID)];
        for (int messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            const MessageIdentifier& message = m_MessageIDToIdentifier[size_t(messageID)];
            bool handled = forwarder.HasMessageCallback(message);
            const int expected = forwarder.GetExpectedParameter(messageID);
            // An expected type of 0 passes whatever the message carries. Any other value must
            // equal the message's own type, or the pair is logged and marked unhandled.
            if (handled && expected != 0 && expected != message.parameterClassId)
            {
                std::string error = Format("The message: %s in the class with classID: %d uses a parameter type that is "
                                           "different from the message's parameter type: %d != %d.",
                                           message.messageName, classID, expected, message.parameterClassId);
                if (error.size() > kMaxErrorLength)
                    error.resize(kMaxErrorLength);
                ErrorString(error);
                handled = false;
            }
            // Bits are grouped by message, one per class: with 10 classes, class 3 and message 2
            // use bit 3 + 2 * 10 = 23. SetMessageCallbackEnabled has to use the same formula.
            m_SupportedMessages.set(size_t(classID) + size_t(messageID) * size_t(m_ClassCount), handled);
        }
    }
}

bool MessageHandler::WillHandleMessage(void* receiver, ClassIDType classID, int messageID) const
{
    if (uint32_t(classID) >= uint32_t(m_ClassCount) || uint32_t(messageID) >= uint32_t(m_MessageCount))
        return false;
    return m_Forwarder[size_t(classID)].WillHandleMessage(receiver, m_MessageIDToIdentifier[size_t(messageID)]);
}

void MessageHandler::SetMessageCallbackEnabled(ClassIDType classID, int messageID, bool enabled)
{
    if (uint32_t(classID) >= uint32_t(m_ClassCount) || uint32_t(messageID) >= uint32_t(m_MessageCount))
        return;
    const bool handled = m_Forwarder[size_t(classID)].HasMessageCallback(m_MessageIDToIdentifier[size_t(messageID)]);
    // Enabling cannot set the bit for a class that has no callback for the message.
    m_SupportedMessages.set(size_t(classID) + size_t(messageID) * size_t(m_ClassCount), enabled && handled);
}

// A null or unknown name gives -1, which the range checks on message IDs in this class reject.
int MessageHandler::MessageNameToID(const char* name) const
{
    if (name == nullptr)
        return -1;
    NameToID::const_iterator found = m_MessageNameToIndex.find(name);
    return found != m_MessageNameToIndex.end() ? found->second : -1;
}
