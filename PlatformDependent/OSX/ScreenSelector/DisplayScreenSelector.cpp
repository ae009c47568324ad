/*
 * Decides whether the configuration dialog is shown and runs it modally when it is. The player
 * settings can rule it out; otherwise defaults and configured input are loaded first, and the
 * platform hooks supply the held key and the view. Every path returns true, so a dialog that fails
 * to appear is logged and does not stop the caller.
 */
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelector.h"
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelectorDefaults.h"
#include "PlatformDependent/OSX/ScreenSelector/UserConfiguredInput.h"
#include "PlatformDependent/OSX/SystemLog.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // The held key, or a press-alt default that reads false, shows the dialog for any setting that
    // gets here. Failing both, setting 2 needs the command line switch, and setting 1 shows
    // nothing.
    bool ShouldShowDialog(int displayResolutionDialog)
    {
        const ScreenSelectorPlatform& platform = GetScreenSelectorPlatform();
        const bool optionKeyHeld = platform.optionKeyHeld && platform.optionKeyHeld();
        if (optionKeyHeld || !ReadDefaultsBoolean(kScreenSelectorPressAltKey))
            return true;
        return displayResolutionDialog == 2 && HasARGV("show-screen-selector");
    }
}

ScreenSelectorPlatform& GetScreenSelectorPlatform()
{
    // Built at the first call and handed out by reference, so a hook that a caller replaces stays
    // replaced for later calls.
    static ScreenSelectorPlatform platform = MakeDefaultScreenSelectorPlatform();
    return platform;
}

std::string DefaultNiceKeyName(int key)
{
    switch (key)
    {
        case 323: return "Left Mouse";
        case 324: return "Right Mouse";
        case 325: return "Middle Mouse";
        default: return KeyToString(key);
    }
}

std::string DefaultJoystickAxisName(int joystick, int axis)
{
    // Joystick 0 carries no number: axis 2 gives "joystick axis 2", but on joystick 1 "joystick 1
    // axis 2".
    if (joystick == 0)
        return Format("joystick axis %d", axis);
    return Format("joystick %d axis %d", joystick, axis);
}

bool DisplayScreenSelectorIfNecessary()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return true;
    const std::string title = std::string(settings->productName.c_str()) + " Configuration";
    const int displayResolutionDialog = settings->displayResolutionDialog;
    if (displayResolutionDialog == 0)
        return true;

    QualitySettings* quality = GetQualitySettingsPtr();
    // Comes before ShouldShowDialog, which reads a default. The configured input is loaded even
    // when no dialog follows.
    RegisterScreenSelectorDefaults(*settings, quality != nullptr ? quality->GetCurrentIndex() : 0);
    LoadUserConfiguredInput();
    if (!ShouldShowDialog(displayResolutionDialog))
        return true;

    const ScreenSelectorPlatform& platform = GetScreenSelectorPlatform();
    std::unique_ptr<ScreenSelectorView> view = platform.createView ? platform.createView() : nullptr;
    if (view == nullptr)
    {
        WriteSystemLog("Couldn't load Screen selector nib!");
        return true;
    }
    // Holds a reference to the view, so it is declared after it and destroyed before it.
    ScreenSelector selector(*view);
    if (!view->Load(selector))
    {
        WriteSystemLog("Couldn't load Screen selector nib!");
        return true;
    }
    selector.AwakeFromNib();
    view->SetTitle(title);
    // A window that never appeared is not closed by the user.
    if (!view->RunModal())
    {
        WriteSystemLog("Couldn't load Screen selector nib!");
        return true;
    }
    view->Close();
    return true;
}
