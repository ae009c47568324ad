#include "PlatformDependent/OSX/OpenURL.h"
#include <SDL2/SDL_misc.h>

namespace
{
    // A scheme's letters and digits are ASCII's, whatever the locale says.
    bool IsSchemeLetter(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    bool IsSchemeDigit(char c)
    {
        return c >= '0' && c <= '9';
    }
}

bool IsOpenableURL(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !IsSchemeLetter(url[0]))
        return false;
    for (size_t i = 1; i < colon; ++i)
    {
        const char c = url[i];
        if (!IsSchemeLetter(c) && !IsSchemeDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    for (char ch : url)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

void OpenURL(const std::string& url)
{
    if (!IsOpenableURL(url))
        return;
    // SDL starts the desktop's opener with the URL as its only argument.
    SDL_OpenURL(url.c_str());
}
