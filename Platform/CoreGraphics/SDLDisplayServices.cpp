/*
 * Answers display queries from SDL and hands out the process-wide instance, which is this SDL
 * version unless another has been installed. Display IDs become SDL indices through IndexOf. The
 * queries that call SDL check HasVideo first, so before SDL video is started they give zeros,
 * empty lists or false.
 */
#include "Platform/CoreGraphics/DisplayServices.h"
#include <SDL2/SDL.h>
#include <algorithm>

namespace
{
    const char* kXRGB8888Encoding = "--------RRRRRRRRGGGGGGGGBBBBBBBB";

    DisplayModeDescription DescribeMode(const SDL_DisplayMode& mode)
    {
        DisplayModeDescription description;
        description.width = mode.w;
        description.height = mode.h;
        description.refreshRate = mode.refresh_rate;
        // Whole bytes include the unused bits: RGB888 takes 4 bytes a pixel and gives 32, where
        // its colour depth would give 24.
        description.bitsPerPixel = int(SDL_BYTESPERPIXEL(mode.format)) * 8;
        description.safeForHardware = true;
        // RGB888 in SDL 2 is 32-bit XRGB, so it gets the mask string that is also the struct's
        // default; other formats get SDL's own name for them.
        description.pixelEncoding = mode.format == SDL_PIXELFORMAT_RGB888 ? kXRGB8888Encoding : SDL_GetPixelFormatName(mode.format);
        return description;
    }

    int IndexOf(DisplayID display) { return int(display) - 1; }

    // Until the application opens the display (never in batch mode) every
    // answer is that of a missing display.
    bool HasVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

    class SDLDisplayServices : public DisplayServices
    {
    public:
        DisplayID GetMainDisplayID() override { return 1; }
        // SDL returns a negative number on error, which must not reach callers as a count.
        int GetScreenCount() override { return HasVideo() ? std::max(0, SDL_GetNumVideoDisplays()) : 0; }
        DisplayID GetScreenID(int index) override
        {
            return index >= 0 && index < GetScreenCount() ? DisplayID(index + 1) : 0;
        }
        DisplayRect GetDisplayBounds(DisplayID display) override
        {
            DisplayRect rect;
            SDL_Rect bounds;
            if (HasVideo() && SDL_GetDisplayBounds(IndexOf(display), &bounds) == 0)
                rect = DisplayRect{bounds.x, bounds.y, bounds.w, bounds.h};
            return rect;
        }
        bool CopyDisplayModes(DisplayID display, std::vector<DisplayModeDescription>& modes) override
        {
            modes.clear();
            if (!HasVideo())
                return false;
            const int count = SDL_GetNumDisplayModes(IndexOf(display));
            if (count < 1)
                return false;
            for (int i = 0; i < count; ++i)
            {
                SDL_DisplayMode mode;
                // A mode that SDL cannot read is left out, so the list may be shorter than
                // `count`.
                if (SDL_GetDisplayMode(IndexOf(display), i, &mode) == 0)
                    modes.push_back(DescribeMode(mode));
            }
            return true;
        }
        bool GetCurrentMode(DisplayID display, DisplayModeDescription& out) override
        {
            SDL_DisplayMode mode;
            if (!HasVideo() || SDL_GetCurrentDisplayMode(IndexOf(display), &mode) != 0)
                return false;
            out = DescribeMode(mode);
            return true;
        }
        bool SetDisplayMode(DisplayID display, const DisplayModeDescription& mode) override
        {
            // The mode is applied by the full-screen window; here it only has to exist.
            SDL_DisplayMode wanted = {SDL_PIXELFORMAT_RGB888, mode.width, mode.height, mode.refreshRate, nullptr};
            SDL_DisplayMode closest;
            // SDL may answer with a larger mode than the one asked for, so a request for 1000x700
            // that finds 1024x768 is refused. The refresh rate is not compared, so the same size
            // at another rate passes.
            return HasVideo() && SDL_GetClosestDisplayMode(IndexOf(display), &wanted, &closest) != nullptr &&
                   closest.w == mode.width && closest.h == mode.height;
        }
        float GetPhysicalWidthMillimetres(DisplayID display) override
        {
            float hdpi = 0.0f;
            if (!HasVideo() || SDL_GetDisplayDPI(IndexOf(display), nullptr, &hdpi, nullptr) != 0 || hdpi <= 0.0f)
                return 0.0f;
            // Pixels divided by dots per inch give inches: 1920 at 96 dpi is 20 inches, or 508 mm.
            return float(GetDisplayBounds(display).width) / hdpi * 25.4f;
        }
        void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
        void WarpCursor(int x, int y) override
        {
            if (HasVideo())
                SDL_WarpMouseGlobal(x, y);
        }
        void SetRelativeMouseMode(bool relative) override { SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE); }
    };

    // Not owned: whoever installs an object must take it out before destroying it.
    DisplayServices* gInstalled = nullptr;
}

DisplayServices& GetDisplayServices()
{
    static SDLDisplayServices sdl;
    // Chosen at each call, so a reference kept from before an install still leads to the earlier
    // instance.
    return gInstalled != nullptr ? *gInstalled : sdl;
}

void SetDisplayServicesForTests(DisplayServices* services) { gInstalled = services; }
