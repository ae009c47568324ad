#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommand.h"

#include "Runtime/Allocator/MemoryMacros.h"

SerializationCommandQueueBuilder::SerializationCommandQueueBuilder()
    : commands(SetCurrentMemoryOwner(kMemDynamicArray)), depthLimitReported(false)
{
}

void SerializationCommandQueueBuilder::Add(const SerializationCommand& command)
{
    commands.push_back(command);
}

void SerializationCommandQueueBuilder::Add(const SerializationCommandArray& more)
{
    commands.reserve(commands.size() + more.size());
    for (const SerializationCommand& command : more)
        commands.push_back(command);
}

void RunSerializationCommands(const SerializationCommand* commands, int count, RuntimeSerializationCommandInfo& info)
{
    SerializationCommandQueueCursor cursor;
    cursor.first = commands;
    cursor.next = commands;
    cursor.end = commands + count;
    cursor.remaining = count;
    cursor.count = count;
    // The cursor lives for this run only.
    SerializationCommandQueueCursor* outer = info.cursor;
    info.cursor = &cursor;
    while (cursor.next != cursor.end)
    {
        const SerializationCommand& command = *cursor.next;
        ++cursor.next;
        cursor.remaining = int(cursor.end - cursor.next);
        command.function(command.arguments, info);
    }
    info.cursor = outer;
}

bool SerializationCommandsMayAllocate(const SerializationCommand* commands, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const SerializationCommandArguments& arguments = commands[i].arguments;
        const int typeCode = arguments.staticInfo.valueTypeCode;
        // Booleans to doubles (2 to 13) and value types without a nested block.
        const bool plainValue = (typeCode >= 2 && typeCode <= 13) || typeCode == 17;
        if (!plainValue || arguments.elementFunction != nullptr || arguments.nestedCommandCount != 0 || !arguments.method.IsNull())
            return true;
    }
    return false;
}
