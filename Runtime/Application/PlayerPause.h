#pragma once
// The player's pause, focus and run-in-background state, which the shell
// changes as the application becomes inactive or active.
enum PlayerPause
{
    kPlayerRunning = 0,
    // The VR device lost the application's focus: audio paused, game running.
    kPlayerPausedVRFocusLost = 1,
    kPlayerPaused = 2,
};

void SetPlayerPause(PlayerPause state, bool notify = true);
void SetPausePlayerAudio(PlayerPause state);
PlayerPause GetPlayerPause();
// The VR focus policy: a device without focus holds a non-zero state.
PlayerPause GetVRPlayerPauseState(PlayerPause state);
void SetPlayerFocus(bool focused);
bool GetPlayerRunInBackground();
void SetPlayerRunInBackground(bool value);
// Back to running (tests).
void ResetPlayerPauseForTests();
