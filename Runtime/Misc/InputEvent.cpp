#include "Runtime/Misc/InputEvent.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>
#include <string>

namespace
{
    char* DuplicateCommand(const char* command)
    {
        if (command == nullptr)
            return nullptr;
        const size_t length = std::strlen(command);
        char* copy = static_cast<char*>(NORVO_MALLOC(kMemInput, length + 1));
        std::memcpy(copy, command, length + 1);
        return copy;
    }

    void FreeCommand(char*& command)
    {
        if (command != nullptr)
            NORVO_FREE(kMemInput, command);
        command = nullptr;
    }

    const char* const kTypeNames[] = {
        "kMouseDown",   "kMouseUp",     "kMouseMove", "kMouseDrag", "kKeyDown",         "kKeyUp",
        "kScrollWheel", "kRepaint",     "kLayout",    "kDragUpdated", "kDragPerform",   "kIgnore",
        "kUsed",        "kValidateCommand", "kExecuteCommand", "kContextClick",
    };

    const char* const kModifierWords[] = {"shift ", "ctrl ", "alt ", "cmd ", "num ", "capslock ", "fkey "};
}

InputEvent::InputEvent(const InputEvent& other) : commandString(nullptr)
{
    *this = other;
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keycode = other.keycode;
    displayIndex = other.displayIndex;
    SetCommandString(other.commandString);
    return *this;
}

InputEvent::~InputEvent()
{
    FreeCommand(commandString);
}

void InputEvent::Init(int display)
{
    type = kIgnore;
    mousePosition = Vector2f(0.0f, 0.0f);
    delta = Vector2f(0.0f, 0.0f);
    button = 0;
    modifiers = 0;
    pressure = 0.0f;
    clickCount = 0;
    character = 0;
    keycode = 0;
    displayIndex = display;
    FreeCommand(commandString);
}

void InputEvent::SetCommandString(const char* command)
{
    // Copied before the old one goes, in case it is the same text.
    char* copy = DuplicateCommand(command);
    FreeCommand(commandString);
    commandString = copy;
}

InputEvent InputEvent::CommandStringEvent(const char* command, bool execute)
{
    InputEvent event;
    event.type = execute ? kExecuteCommand : kValidateCommand;
    event.SetCommandString(command);
    return event;
}

void InputEvent::Debug() const
{
    const char* typeName = (type >= 0 && type <= kContextClick) ? kTypeNames[type] : "<unknown>";
    std::string text = Format("Event: %s for display %d\n", typeName, displayIndex);
    if (type >= kMouseDown && type <= kMouseDrag)
    {
        text += Format("  Pos (%f, %f) \t   Delta: (%f, %f)\n", mousePosition.x, mousePosition.y, delta.x, delta.y);
        text += Format("  Button: %d", button);
        text += Format("  Click count: %d", clickCount);
    }
    else if (type >= kKeyDown && type <= kScrollWheel)
    {
        if (character >= 32 && character <= 127)
            text += Format("  character: '%c'\n", char(character));
        else
            text += Format("  character: code %d\n", int(character));
        text += Format("  keycode: '%d'\n", int(keycode));
    }
    text += "  Mod: ";
    if (modifiers == 0)
        text += "none ";
    for (int bit = 0; bit < 7; ++bit)
    {
        if (modifiers & (1 << bit))
            text += kModifierWords[bit];
    }
    text += "\n";
    printf_console("%s", text.c_str());
}

void SanitizeKeyEvent(InputEvent& event)
{
    if (event.modifiers & InputEvent::kControl)
        event.character = 0;
    const int key = event.keycode;
    if (key >= 256 && key <= 272)
        event.modifiers &= ~InputEvent::kFunctionKey;
    if (key == 8 || key == 127 || (key >= 273 && key <= 296 && key != 277))
    {
        event.modifiers |= InputEvent::kFunctionKey;
        event.character = 0;
        return;
    }
    if (event.character == 13)
        event.character = 10;
}
