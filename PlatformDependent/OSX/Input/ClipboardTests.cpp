/*
 * Checks that clipboard text reads back as it was set, cut at its first zero byte, and skips the
 * check where no display can be opened.
 */
#include "PlatformDependent/OSX/Input/EventConversion.h"
#include "Runtime/Testing/TestSkip.h"
#include <SDL2/SDL.h>
#include <UnitTest++/UnitTest++.h>
#include <cstdlib>

namespace
{
    // The clipboard lives with the display; video stays open for the process.
    bool VideoIsOpen()
    {
        // The static keeps the first answer, a failure included, so SDL is asked at most once.
        static const bool opened = getenv("DISPLAY") != nullptr && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        return opened;
    }
}

SUITE(Clipboard)
{
    TEST(CopyBuffer_HoldsTheTextUpToItsFirstZeroByte)
    {
        NORVO_SKIP_TEST_UNLESS(VideoIsOpen(), "no display: the clipboard lives with it");
        // The explicit length 5 keeps the zero byte and "cd" in the string.
        SetCopyBuffer(std::string("ab\0cd", 5));
        CHECK_EQUAL(std::string("ab"), GetCopyBuffer());
        SetCopyBuffer("\xC3\xA9t\xC3\xA9");
        CHECK_EQUAL(std::string("\xC3\xA9t\xC3\xA9"), GetCopyBuffer());
        SetCopyBuffer("");
        CHECK_EQUAL(std::string(), GetCopyBuffer());
    }
}
