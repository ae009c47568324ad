#include "PlatformDependent/OSX/Input/KeyboardInput.h"
#include "PlatformDependent/OSX/Input/HIDInput.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Platform/AppKit/SDLEventTranslation.h"
#include <SDL2/SDL.h>
#include <cstring>

bool gHIDKeyboardIsUnreliable = false;

namespace
{
    const int kTableSize = 256;
    const int kFirstWorldKey = 160;

    int keymap[kTableSize];
    int hidkeymap[kTableSize];
    bool gKeymapBuilt = false;
    bool gHIDKeymapBuilt = false;

    std::uint32_t SDLLayoutTranslator(int scancode)
    {
        const SDL_Keycode key = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
        // Keys without a character carry the scancode mask.
        if (key <= 0 || (key & SDLK_SCANCODE_MASK) != 0)
            return 0;
        return std::uint32_t(key);
    }

    bool SDLKeyDown(int scancode)
    {
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        return state != nullptr && scancode >= 0 && scancode < count && state[scancode] != 0;
    }

    std::uint32_t SDLModifierState()
    {
        return DeviceModifierFlagsFromSDL(std::uint16_t(SDL_GetModState()));
    }
}

constinit HookSlot<KeyLayoutTranslator> gKeyLayoutTranslatorHook(&SDLLayoutTranslator);
constinit HookSlot<KeyDownSource> gKeyDownSourceHook(&SDLKeyDown);
constinit HookSlot<ModifierStateSource> gModifierStateSourceHook(&SDLModifierState);

namespace
{
    struct KeyEntry
    {
        int index;
        const char* name;
    };

    void Enter(int* table, int index, const char* name)
    {
        table[index] = StringToKey(name);
    }

    void EnterRange(int* table, int first, int last, const char* const* names)
    {
        for (int i = first; i <= last; ++i)
            Enter(table, i, names[i - first]);
    }

    void EnterKeypad(int* table)
    {
        static const char* const kKeypadDigits[] = {"[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]"};
        Enter(table, 84, "[/]");
        Enter(table, 85, "[*]");
        Enter(table, 86, "[-]");
        Enter(table, 87, "[+]");
        Enter(table, 88, "enter");
        EnterRange(table, 89, 97, kKeypadDigits);
        Enter(table, 98, "[0]");
        Enter(table, 99, "[.]");
        Enter(table, 103, "equals");
    }

    void FillHIDTable(int* table)
    {
        std::memset(table, 0, sizeof(int) * kTableSize);
        for (int i = 0; i < 26; ++i)
            table[4 + i] = 'a' + i;
        for (int i = 0; i < 9; ++i)
            table[30 + i] = '1' + i;
        table[39] = '0';
        static const KeyEntry kFixed[] = {
            {40, "return"},       {41, "escape"},      {42, "backspace"}, {43, "tab"},         {44, "space"},
            {45, "-"},            {46, "="},           {47, "["},         {48, "]"},           {49, "\\"},
            {51, ";"},            {52, "'"},           {53, "`"},         {54, ","},           {55, "."},
            {56, "/"},            {57, "caps lock"},   {70, "print screen"}, {71, "scroll lock"}, {72, "pause"},
            {73, "insert"},       {74, "home"},        {75, "page up"},   {77, "end"},         {78, "page down"},
            {79, "right"},        {80, "left"},        {81, "down"},      {82, "up"},          {83, "numlock"},
            {102, "power"},       {104, "f13"},        {105, "f14"},      {106, "f15"},        {224, "left ctrl"},
            {225, "left shift"},  {226, "left alt"},   {227, "left cmd"}, {228, "right ctrl"}, {229, "right shift"},
            {230, "right alt"},   {231, "right cmd"},
        };
        for (const KeyEntry& entry : kFixed)
            Enter(table, entry.index, entry.name);
        static const char* const kFunctionKeys[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                                    "f7", "f8", "f9", "f10", "f11", "f12"};
        EnterRange(table, 58, 69, kFunctionKeys);
        EnterKeypad(table);
    }

    void SetKey(InputManager& input, int code, bool down)
    {
        if (code != 0)
            input.SetKeyState(code, down);
    }
}

void InitHIDScancodeToSDL()
{
    if (gHIDKeymapBuilt)
        return;
    FillHIDTable(hidkeymap);
    gHIDKeymapBuilt = true;
}

void InitCocoaScancodeToSDL()
{
    if (gKeymapBuilt)
        return;
    FillHIDTable(keymap);
    Enter(keymap, 76, "delete");

    // Printable keys follow the layout; keys typing beyond ASCII get the
    // "world" codes in scancode order.
    int nextWorldKey = kFirstWorldKey;
    for (int scancode = 0; scancode < kTableSize; ++scancode)
    {
        const std::uint32_t c = gKeyLayoutTranslatorHook.Get()(scancode);
        if (c >= 0x80)
        {
            // The key-name table ends its world keys at "world 95".
            if (nextWorldKey <= kFirstWorldKey + 95)
                keymap[scancode] = nextWorldKey++;
        }
        else if (c >= 0x20)
            keymap[scancode] = int(c);
    }
    // No layout moves the keypad.
    EnterKeypad(keymap);
    gKeymapBuilt = true;
}

void ResetKeyTablesForTests()
{
    gKeymapBuilt = false;
    gHIDKeymapBuilt = false;
}

int MapCocoaScancodeToSDL(int code)
{
    if (code < 0 || code >= kTableSize)
        return 0;
    return keymap[code];
}

int MapHIDScancodeToSDL(int usage)
{
    if (usage < 0 || usage >= kTableSize)
        return 0;
    return hidkeymap[usage];
}

void GetKeyStateFromFlagsChangedEvent(std::uint32_t flags)
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    if ((flags & DeviceModifierFlag::kAll) == 0)
        flags |= gModifierStateSourceHook.Get()();
    if ((flags & DeviceModifierFlag::kAll) == 0)
    {
        if (flags & (1u << 18)) flags |= DeviceModifierFlag::kLeftControl;
        if (flags & (1u << 19)) flags |= DeviceModifierFlag::kLeftOption;
        if (flags & (1u << 20)) flags |= DeviceModifierFlag::kLeftCommand;
        if (flags & (1u << 17)) flags |= DeviceModifierFlag::kLeftShift;
    }
    static const KeyEntry kModifierKeys[] = {
        {DeviceModifierFlag::kLeftControl, "left ctrl"},   {DeviceModifierFlag::kRightControl, "right ctrl"},
        {DeviceModifierFlag::kLeftOption, "left alt"},     {DeviceModifierFlag::kRightOption, "right alt"},
        {DeviceModifierFlag::kLeftCommand, "left cmd"},    {DeviceModifierFlag::kRightCommand, "right cmd"},
        {DeviceModifierFlag::kLeftShift, "left shift"},    {DeviceModifierFlag::kRightShift, "right shift"},
    };
    for (const KeyEntry& key : kModifierKeys)
        SetKey(*input, StringToKey(key.name), (flags & std::uint32_t(key.index)) != 0);
}

void InputReadKeyboardState()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const bool eat = input->GetTextFieldInput() && input->GetEatKeyPressOnTextFieldFocus();
    {
        Mutex::AutoLock lock(gHIDListMutex);
        for (tHIDDevice& device : gHIDDevices)
        {
            if (gHIDKeyboardIsUnreliable || GetDeviceUsage(*device.device) != hid::kUsageKeyboard)
                continue;
            for (tHIDElement& record : device.elements)
            {
                if (record.handledThisFrame && record.lastValue == 0)
                {
                    record.handledThisFrame = 0;
                    const int key = MapHIDScancodeToSDL(int(record.element->usage));
                    if (key != 0 && !eat)
                        input->SetKeyState(key, false);
                }
            }
            hid::Value value;
            while (hid::GetNextEvent(device.device, value))
            {
                tHIDElement* record = nullptr;
                for (tHIDElement& candidate : device.elements)
                    if (candidate.element == value.element)
                        record = &candidate;
                if (record == nullptr || !HIDElement_GetValue(*record, value))
                    continue;
                const int key = MapHIDScancodeToSDL(int(record->element->usage));
                if (!record->handledThisFrame && key != 0 && !eat)
                    input->SetKeyState(key, record->lastValue != 0);
                record->handledThisFrame = 1;
            }
        }
    }
    if (eat)
        return;
    for (int scancode = 0; scancode < kTableSize; ++scancode)
    {
        const int c = keymap[scancode];
        if (c == 0)
            continue;
        const bool down = gKeyDownSourceHook.Get()(scancode);
        if (gHIDKeyboardIsUnreliable)
            input->SetKeyState(c, down);
        else if (down && !input->IsKeyActive(c))
        {
            if ((c >= 9 && c <= 127) || (c >= 256 && c <= 276))
            {
                gHIDKeyboardIsUnreliable = true;
                input->SetKeyState(c, true);
            }
            else
                break;
        }
    }
}
