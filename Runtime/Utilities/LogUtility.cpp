/*
 * Logs a message only the first time its text, mode and object are seen, by keeping an ordered set
 * of what was logged. The set lives in a runtime static that may not exist, and callers then fall
 * back to plain logging. One mutex guards each access to the set.
 */
#include "Runtime/Utilities/LogUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    RuntimeStatic<RepeatingLogMessages> s_RepeatingLogMessages(kMemUtility, 16, "LogMessages");
}

bool RepeatingLogMessage::operator<(const RepeatingLogMessage& other) const
{
    if (objectInstanceID != other.objectInstanceID)
        return objectInstanceID < other.objectInstanceID;
    if (mode != other.mode)
        return mode < other.mode;
    // char_traits<char> compares as unsigned bytes; a prefix sorts first.
    return message.compare(other.message) < 0;
}

bool RepeatingLogMessages::Remember(const std::string& message, int mode, int objectInstanceID)
{
    // Built before the lock is taken, so copying the text does not hold up other threads.
    RepeatingLogMessage entry{RepeatingLogMessage::Text(message.data(), message.size()), mode, objectInstanceID};
    Mutex::AutoLock lock(m_Mutex);
    return m_Messages.insert(std::move(entry)).second;
}

void RepeatingLogMessages::Clear()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Messages.clear();
}

size_t RepeatingLogMessages::GetCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Messages.size();
}

RuntimeStatic<RepeatingLogMessages>& GetRepeatingLogMessages()
{
    return s_RepeatingLogMessages;
}

void LogRepeatingStringWithFlags(const std::string& message, int mode, int objectInstanceID)
{
    // Null while the static does not exist: the test below is then skipped and the message is
    // logged.
    RepeatingLogMessages* messages = s_RepeatingLogMessages.Get();
    if (messages != nullptr && !messages->Remember(message, mode, objectInstanceID))
        return;
    // Remember has released its mutex by now, so a log handler that logs a repeating message
    // itself does not deadlock.
    DebugStringToFile(message.c_str(), 0, "", 0, mode, objectInstanceID, 0, nullptr);
}

void ClearRepeatingLogMessageState()
{
    if (RepeatingLogMessages* messages = s_RepeatingLogMessages.Get())
        messages->Clear();
}
