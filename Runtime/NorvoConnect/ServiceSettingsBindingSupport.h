#pragma once
// What the service settings' internal calls share: a flag read from settings
// that may be missing (a game whose settings file has none reads the
// default), a flag write that a missing manager drops, and script text as
// a setting's string.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Utilities/NorvoStr.h"

#include <string>

namespace servicebindings
{
    template<class Settings>
    unsigned char ReadFlag(const Settings* settings, bool (Settings::*get)() const, bool fallback)
    {
        return bindings::ToBool(settings != nullptr ? (settings->*get)() : fallback);
    }

    template<class Settings>
    void WriteFlag(Settings* settings, void (Settings::*set)(bool), unsigned char value)
    {
        if (settings != nullptr)
            (settings->*set)(value != 0);
    }

    // Null reads as empty.
    inline NorvoStr SettingText(MonoString* text)
    {
        const std::string utf8 = ICallString(text).AsUTF8();
        return NorvoStr(utf8.c_str(), utf8.size());
    }
}
