/*
 * Keeps the process-wide list of message records and produces a name-sorted view of it.
 * StaticInitialize creates the list and has the engine's records added. GetSortedMessages then
 * copies the records into a map keyed by name text, checking repeated names for contradictions on
 * the way. The list holds pointers, so a registered record has to stay alive while the list is
 * read.
 */
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Utilities/LogAssert.h"
#include <string>

namespace
{
    MessageIdentifier::RegisteredMessages* gRegisteredMessageIdentifiers = nullptr;

    // Null equals only null, not "", and never reaches strcmp, which needs two real strings.
    bool SameText(const char* a, const char* b)
    {
        if (a == nullptr || b == nullptr)
            return a == b;
        return strcmp(a, b) == 0;
    }
}

MessageIdentifier::RegisteredMessages* MessageIdentifier::GetRegisteredMessages()
{
    return gRegisteredMessageIdentifiers;
}

void MessageIdentifier::StaticInitialize(void*)
{
    if (gRegisteredMessageIdentifiers == nullptr)
        gRegisteredMessageIdentifiers = NORVO_NEW(RegisteredMessages, kMemSTL)();
    RegisterEngineMessageIdentifiers(*gRegisteredMessageIdentifiers);
}

void MessageIdentifier::StaticDestroy(void*)
{
    NORVO_DELETE(gRegisteredMessageIdentifiers, kMemSTL);
}

MessageIdentifier::SortedMessages MessageIdentifier::GetSortedMessages(bool unnumbered)
{
    SortedMessages sorted;
    // Before StaticInitialize the result is an empty map, not an error.
    if (gRegisteredMessageIdentifiers == nullptr)
        return sorted;
    for (const MessageIdentifier* message : *gRegisteredMessageIdentifiers)
    {
        if (message->HasOption(kOptionUnnumbered) != unnumbered)
            continue;
        SortedMessages::iterator found = sorted.find(message->messageName);
        if (found == sorted.end())
        {
            // The key is the record's own name pointer, so the name text must outlive the map.
            sorted.insert(std::make_pair(message->messageName, *message));
            continue;
        }
        const MessageIdentifier& first = found->second;
        const std::string conflict = std::string("There are conflicting definitions of the message: ") + message->messageName +
                                     ". The parameter of one message has to be the same across all definitions of that message.";
        // The checks are independent: a record differing in parameter and options logs two errors.
        if (first.parameterClassId != message->parameterClassId)
            ErrorString(conflict);
        if (!SameText(first.scriptParamName, message->scriptParamName))
            ErrorString(conflict);
        if (first.options != message->options)
            ErrorString(std::string("There are conflicting options of the message: ") + message->messageName);
    }
    return sorted;
}
