#include "Runtime/Input/KeyNames.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
    const int kMaxKeyNameLength = 48;

    struct KeyNameTable
    {
        char names[kKeyCodeCount][kMaxKeyNameLength] = {};

        void Set(int code, const char* name) { std::snprintf(names[code], kMaxKeyNameLength, "%s", name); }

        KeyNameTable()
        {
            const struct
            {
                int code;
                const char* name;
            } kFixed[] = {
                {8, "backspace"},      {9, "tab"},           {12, "clear"},       {13, "return"},
                {19, "pause"},         {27, "escape"},       {32, "space"},       {127, "delete"},
                {266, "[.]"},          {267, "[/]"},         {268, "[*]"},        {269, "[-]"},
                {270, "[+]"},          {271, "enter"},       {272, "equals"},     {273, "up"},
                {274, "down"},         {275, "right"},       {276, "left"},       {277, "insert"},
                {278, "home"},         {279, "end"},         {280, "page up"},    {281, "page down"},
                {300, "numlock"},      {301, "caps lock"},   {302, "scroll lock"}, {303, "right shift"},
                {304, "left shift"},   {305, "right ctrl"},  {306, "left ctrl"},  {307, "right alt"},
                {308, "left alt"},     {309, "right cmd"},   {310, "left cmd"},   {311, "left super"},
                {312, "right super"},  {313, "alt gr"},      {314, "compose"},    {315, "help"},
                {316, "print screen"}, {317, "sys req"},     {318, "break"},      {319, "menu"},
                {320, "power"},        {321, "euro"},        {322, "undo"},
            };
            for (const auto& entry : kFixed)
                Set(entry.code, entry.name);

            // Printable characters name themselves; '%' and the upper-case
            // letters have no key.
            for (int c = 33; c <= 64; ++c)
            {
                if (c != '%')
                    names[c][0] = char(c);
            }
            for (int c = 91; c <= 122; ++c)
                names[c][0] = char(c);

            for (int i = 0; i <= 95; ++i)
                std::snprintf(names[160 + i], kMaxKeyNameLength, "world %d", i);
            for (int i = 0; i <= 9; ++i)
                std::snprintf(names[256 + i], kMaxKeyNameLength, "[%d]", i);
            for (int i = 1; i <= 15; ++i)
                std::snprintf(names[281 + i], kMaxKeyNameLength, "f%d", i);
            for (int i = 0; i <= 6; ++i)
                std::snprintf(names[kFirstMouseButtonKey + i], kMaxKeyNameLength, "mouse %d", i);
            for (int b = 0; b < kJoystickButtonsPerJoystick; ++b)
                std::snprintf(names[kFirstJoystickButtonKey + b], kMaxKeyNameLength, "joystick button %d", b);
            for (int j = 1; j <= kNumberedJoystickCount; ++j)
            {
                for (int b = 0; b < kJoystickButtonsPerJoystick; ++b)
                {
                    const int code = kFirstNumberedJoystickButtonKey + kJoystickButtonsPerJoystick * (j - 1) + b;
                    std::snprintf(names[code], kMaxKeyNameLength, "joystick %d button %d", j, b);
                }
            }
        }
    };

    const KeyNameTable& GetKeyNameTable()
    {
        static const KeyNameTable table;
        return table;
    }

    // Codes of the named keys, sorted by name. It is built from the table
    // alone at its first use, so a lookup made early in the start-up (the
    // platform's scancode tables) answers as one made later does.
    struct KeyNameIndex
    {
        int codes[kKeyCodeCount];
        int count = 0;

        KeyNameIndex()
        {
            const KeyNameTable& table = GetKeyNameTable();
            for (int code = 0; code < kKeyCodeCount; ++code)
            {
                if (table.names[code][0] != '\0')
                    codes[count++] = code;
            }
            std::sort(codes, codes + count,
                      [&table](int a, int b) { return std::strcmp(table.names[a], table.names[b]) < 0; });
        }

        int Find(const char* name) const
        {
            const KeyNameTable& table = GetKeyNameTable();
            const int* end = codes + count;
            const int* found = std::lower_bound(codes, end, name, [&table](int code, const char* wanted) {
                return std::strcmp(table.names[code], wanted) < 0;
            });
            return found != end && std::strcmp(table.names[*found], name) == 0 ? *found : 0;
        }
    };

    const KeyNameIndex& GetKeyNameIndex()
    {
        static const KeyNameIndex index;
        return index;
    }
}

const char* KeyToString(int code)
{
    if (unsigned(code) >= unsigned(kKeyCodeCount))
        return "";
    return GetKeyNameTable().names[code];
}

int StringToKey(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    return GetKeyNameIndex().Find(name);
}

int JoystickButtonToKey(int joystick, int button)
{
    char text[100];
    if (joystick == 0)
        std::snprintf(text, sizeof(text), "joystick button %d", button);
    else
        std::snprintf(text, sizeof(text), "joystick %d button %d", joystick, button);
    return StringToKey(text);
}

std::uint16_t NormalizeInputCharacter(std::uint16_t c)
{
    if (c == 3 || c == 13)
        return 10;
    if (c == 127)
        return 8;
    return c;
}

void SetupKeyNameMapping()
{
    GetKeyNameIndex();
}
