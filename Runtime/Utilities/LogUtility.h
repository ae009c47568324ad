#pragma once
// Messages that would otherwise be logged every frame are logged once, until
// the remembered messages are cleared (after every scene load).
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include <set>
#include <string>

// Logs unless the same text with the same mode and object was logged since
// the last clear. Before runtime initialisation and after clean-up every call
// logs. Safe from the main and the render thread.
void LogRepeatingStringWithFlags(const std::string& message, int mode, int objectInstanceID = 0);
void ClearRepeatingLogMessageState();

struct RepeatingLogMessage
{
    typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemUtilityId>> Text;

    Text message;
    int mode;
    int objectInstanceID;

    // By object, then mode, then the text byte by byte.
    bool operator<(const RepeatingLogMessage& other) const;
};

// The remembered messages, locked: the render thread logs draw-time errors too.
class RepeatingLogMessages
{
public:
    // True when the message was not remembered yet (and now is).
    bool Remember(const std::string& message, int mode, int objectInstanceID);
    void Clear();
    size_t GetCount();

private:
    typedef std::set<RepeatingLogMessage, std::less<RepeatingLogMessage>, stl_allocator<RepeatingLogMessage, kMemUtilityId>> Set;
    Mutex m_Mutex;
    Set m_Messages;
};

// The runtime static holding the set (allocation root "LogMessages").
RuntimeStatic<RepeatingLogMessages>& GetRepeatingLogMessages();
