#pragma once
// Stand-ins for the input services the player core calls while the input
// manager is not wired into the frame yet: its frame calls and the
// should-quit flag. Each keeps its real operation's name inside a namespace
// named after its owner with a "StandIn" suffix, so swapping one is deleting
// the suffix at its call sites and its line here.
#include <string>

namespace InputManagerStandIn
{
    bool GetShouldQuit();
    void SetShouldQuit(bool quit);
    void ProcessInput();
    void InputEndFrame();
    bool GetTextFieldInput();
    void ResetInputAxes();
    // The mouse position the platform layer stored.
    float GetMousePositionX();
    float GetMousePositionY();
}
// The input unit's free functions.
void InputInit();
void InputShutdown();
void ResetInput();
void ResetInputAfterPause();
