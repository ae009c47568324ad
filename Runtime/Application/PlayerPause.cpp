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
#include "Runtime/Utilities/Word.h"

namespace
{
    PlayerPause gPlayerPause = kPlayerRunning;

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
    // No VR device of this player takes the pause.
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

// Only the null VR device exists, which is never active.
PlayerPause GetVRPlayerPauseState(PlayerPause state) { return state; }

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
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr || settings->runInBackground == value)
        return;
    settings->runInBackground = value;
    if (value)
        SetPlayerPause(kPlayerRunning, true);
}

void ResetPlayerPauseForTests() { gPlayerPause = kPlayerRunning; }
