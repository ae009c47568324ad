#include "Runtime/Application/PlayerPause.h"
#include "Runtime/Application/PlayerNotifications.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VR/VRDeviceInterface.h"

namespace
{
    PlayerPause gPlayerPause = kPlayerRunning;
    // The pause asked for while an active VR device lacks focus; it holds
    // until focus returns.
    PlayerPause gPauseWithoutVRFocus = kPlayerRunning;

    // The device that decides, when one is active.
    IVRDevice* ActiveVRDevice()
    {
        IVRDevice* device = GetIVRDevice();
        return device != nullptr && device->GetActive() ? device : nullptr;
    }

    // Content built with this version or older was never told of focus changes.
    bool ContentReceivesFocusMessages(const BuildSettings& buildSettings)
    {
        static const uint32_t lastVersionWithoutFocus = GetNumericVersion("2.6.1f3");
        return buildSettings.GetVersionNumber() > lastVersionWithoutFocus;
    }

    void SendToEveryone(const MessageIdentifier& message, bool value)
    {
        MessageData data;
        data.SetData(value, kMessageParamBool);
        SendMessageToAllGameObjects(message, data);
    }
}

void SetPlayerPause(PlayerPause state, bool notify)
{
    if (state == gPlayerPause || (state == kPlayerPausedVRFocusLost && gPlayerPause == kPlayerPaused) ||
        GetBuildSettingsPtr() == nullptr || GetVRPlayerPauseState(state) != state)
        return;

    SetPausePlayerAudio(state);
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetPause(state == kPlayerPaused);
    if (state == kPlayerPaused)
    {
        if (ScreenManager* screen = GetScreenManagerPtr())
        {
            screen->SetCursorInsideWindow(false);
            screen->SetAllowCursorLock(false);
        }
    }
    else if (state == kPlayerRunning)
    {
        ResetInputAfterPause();
    }
    gPlayerPause = state;

    if (state != kPlayerPausedVRFocusLost && notify)
    {
        GlobalCallbacks::Get().playerPauseChanged.Invoke(state == kPlayerPaused);
        SendToEveryone(kPlayerPause, state == kPlayerPaused);
    }
    if (state != kPlayerPausedVRFocusLost)
        if (IVRDevice* device = GetIVRDevice())
            device->SetPause(state == kPlayerPaused);
}

void SetPausePlayerAudio(PlayerPause state)
{
    if (IAudio* audio = GetIAudio())
        audio->SetApplicationPause(state != kPlayerRunning);
}

PlayerPause GetPlayerPause()
{
    return gPlayerPause == kPlayerRunning ? kPlayerRunning : GetVRPlayerPauseState(gPlayerPause);
}

PlayerPause GetVRPlayerPauseState(PlayerPause state)
{
    IVRDevice* device = ActiveVRDevice();
    if (device == nullptr)
        return state;
    if (device->GetApplicationHasVRFocus())
    {
        gPauseWithoutVRFocus = kPlayerRunning;
        return kPlayerRunning;
    }
    if (state != kPlayerRunning)
        gPauseWithoutVRFocus = state;
    return gPauseWithoutVRFocus;
}

void SetPlayerFocus(bool focused)
{
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    if (buildSettings == nullptr)
        return;
    if (!focused)
        ResetInput();
    if (ContentReceivesFocusMessages(*buildSettings))
        SendToEveryone(kPlayerFocus, focused);
}

bool GetPlayerRunInBackground()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->runInBackground;
}

void SetPlayerRunInBackground(bool value)
{
    if (IVRDevice* device = GetIVRDevice(); device != nullptr && device->GetForceRunInbackground())
    {
        WarningString(
            "Cannot set Application.runInBackground. runInBackground is always true while Virtual Reality is enabled.");
        return;
    }
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr || settings->runInBackground == value)
        return;
    settings->runInBackground = value;
    if (value)
        SetPlayerPause(kPlayerRunning, true);
}

void ResetPlayerPauseForTests()
{
    gPlayerPause = kPlayerRunning;
    gPauseWithoutVRFocus = kPlayerRunning;
}
