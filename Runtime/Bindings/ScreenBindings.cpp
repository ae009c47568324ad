// The Screen group of the Graphics area: every call forwards to the screen
// manager. Requests take effect when the manager applies them later in the
// frame, so getters in the same frame still report the old state.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <cstdint>

using namespace bindings;

namespace
{
    // The managed Resolution: three 32-bit integers.
    struct ScreenBindingResolution
    {
        int32_t width;
        int32_t height;
        int32_t refreshRate;
    };
    static_assert(sizeof(ScreenBindingResolution) == 12, "Resolution crosses as 12 bytes");

    ScreenBindingResolution ScreenBindingResolutionOf(const ScreenManager::Resolution& resolution)
    {
        return ScreenBindingResolution{resolution.width, resolution.height, resolution.refreshRate};
    }

    MonoArray* Screen_Get_resolutions()
    {
        CheckMainThread("get_resolutions", GraphicsSite(__LINE__));
        const ScreenManager::Resolutions resolutions = GetScreenManager().GetResolutions(0, false);
        const uint32_t count = uint32_t(resolutions.size());
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().resolution, sizeof(ScreenBindingResolution), count);
        for (uint32_t i = 0; i < count; ++i)
            *static_cast<ScreenBindingResolution*>(scripting_array_element_ptr(array, i, sizeof(ScreenBindingResolution))) =
                ScreenBindingResolutionOf(resolutions[i]);
        return array;
    }
    // The script's property getter takes the struct back by value.
    ScreenBindingResolution Screen_Get_currentResolution()
    {
        CheckMainThread("get_currentResolution", GraphicsSite(__LINE__));
        return ScreenBindingResolutionOf(GetScreenManager().GetCurrentResolution());
    }
    // The size is read without a lock from any thread.
    int Screen_Get_width() { return GetScreenManager().GetWidth(); }
    int Screen_Get_height()
    {
        return GetScreenManager().GetHeight();
    }
    // Compared with what the window will be once a pending request (windowed
    // or full screen) applies, so that toggling twice in a frame cancels out
    // and a request that already asks for the state adds nothing.
    void Screen_Set_fullScreen(unsigned char value)
    {
        CheckMainThread("set_fullScreen", GraphicsSite(__LINE__));
        ScreenManager& screen = GetScreenManager();
        const int requested = screen.GetRequestedFullscreen();
        const bool current = requested != -1 ? requested == 1 : screen.IsFullScreen();
        const bool wanted = value != 0;
        if (wanted != current)
            screen.RequestSetFullscreen(wanted);
    }

    unsigned char OrientationEnabled(const char* member, int line, int bit)
    {
        CheckMainThread(member, GraphicsSite(line));
        return ToBool((GetScreenManager().GetEnabledOrientations() & bit) != 0);
    }
    void EnableOrientation(const char* member, int line, int bit, unsigned char value)
    {
        CheckMainThread(member, GraphicsSite(line));
        GetScreenManager().SetIsOrientationEnabled(bit, value != 0);
    }
    unsigned char Screen_Get_autorotateToPortrait()
    {
        return OrientationEnabled("get_autorotateToPortrait", __LINE__, ScreenManager::kAutorotateToPortrait);
    }
    void Screen_Set_autorotateToPortrait(unsigned char value)
    {
        EnableOrientation("set_autorotateToPortrait", __LINE__, ScreenManager::kAutorotateToPortrait, value);
    }
    unsigned char Screen_Get_autorotateToPortraitUpsideDown()
    {
        return OrientationEnabled("get_autorotateToPortraitUpsideDown", __LINE__,
                                  ScreenManager::kAutorotateToPortraitUpsideDown);
    }
    void Screen_Set_autorotateToPortraitUpsideDown(unsigned char value)
    {
        EnableOrientation("set_autorotateToPortraitUpsideDown", __LINE__,
                          ScreenManager::kAutorotateToPortraitUpsideDown, value);
    }
    unsigned char Screen_Get_autorotateToLandscapeLeft()
    {
        return OrientationEnabled("get_autorotateToLandscapeLeft", __LINE__, ScreenManager::kAutorotateToLandscapeLeft);
    }
    void Screen_Set_autorotateToLandscapeLeft(unsigned char value)
    {
        EnableOrientation("set_autorotateToLandscapeLeft", __LINE__, ScreenManager::kAutorotateToLandscapeLeft, value);
    }
    unsigned char Screen_Get_autorotateToLandscapeRight()
    {
        return OrientationEnabled("get_autorotateToLandscapeRight", __LINE__,
                                  ScreenManager::kAutorotateToLandscapeRight);
    }
    void Screen_Set_autorotateToLandscapeRight(unsigned char value)
    {
        EnableOrientation("set_autorotateToLandscapeRight", __LINE__, ScreenManager::kAutorotateToLandscapeRight,
                          value);
    }

    const ICallEntry kScreenCalls[] = {
        NORVO_ICALL("NorvoEngine.Screen::get_resolutions", Screen_Get_resolutions),
        NORVO_ICALL("NorvoEngine.Screen::get_currentResolution", Screen_Get_currentResolution),
        NORVO_ICALL_OF_AT("NorvoEngine.Screen::SetResolution", kGraphicsUnit,
                          Invoke<&ScreenManager::RequestResolution, &GetScreenManager>),
        NORVO_ICALL("NorvoEngine.Screen::get_width", Screen_Get_width),
        NORVO_ICALL("NorvoEngine.Screen::get_height", Screen_Get_height),
        NORVO_ICALL_OF_AT("NorvoEngine.Screen::get_dpi", kGraphicsUnit, Get<&ScreenManager::GetDPI, &GetScreenManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Screen::get_fullScreen", kGraphicsUnit,
                          Get<&ScreenManager::IsFullScreen, &GetScreenManager>),
        NORVO_ICALL("NorvoEngine.Screen::set_fullScreen", Screen_Set_fullScreen),
        NORVO_ICALL("NorvoEngine.Screen::get_autorotateToPortrait", Screen_Get_autorotateToPortrait),
        NORVO_ICALL("NorvoEngine.Screen::set_autorotateToPortrait", Screen_Set_autorotateToPortrait),
        NORVO_ICALL("NorvoEngine.Screen::get_autorotateToPortraitUpsideDown",
                    Screen_Get_autorotateToPortraitUpsideDown),
        NORVO_ICALL("NorvoEngine.Screen::set_autorotateToPortraitUpsideDown",
                    Screen_Set_autorotateToPortraitUpsideDown),
        NORVO_ICALL("NorvoEngine.Screen::get_autorotateToLandscapeLeft", Screen_Get_autorotateToLandscapeLeft),
        NORVO_ICALL("NorvoEngine.Screen::set_autorotateToLandscapeLeft", Screen_Set_autorotateToLandscapeLeft),
        NORVO_ICALL("NorvoEngine.Screen::get_autorotateToLandscapeRight", Screen_Get_autorotateToLandscapeRight),
        NORVO_ICALL("NorvoEngine.Screen::set_autorotateToLandscapeRight", Screen_Set_autorotateToLandscapeRight),
        NORVO_ICALL_OF_AT("NorvoEngine.Screen::get_orientation", kGraphicsUnit,
                          Get<&ScreenManager::GetScreenOrientation, &GetScreenManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Screen::set_orientation", kGraphicsUnit,
                          Set<&ScreenManager::RequestOrientation, &GetScreenManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Screen::get_sleepTimeout", kGraphicsUnit,
                          Get<&ScreenManager::GetScreenTimeout, &GetScreenManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Screen::set_sleepTimeout", kGraphicsUnit,
                          Set<&ScreenManager::SetScreenTimeout, &GetScreenManager>),
    };
}

namespace bindings
{
    ICallGroup ScreenICalls()
    {
        return MakeICallGroup(kScreenCalls);
    }
}
