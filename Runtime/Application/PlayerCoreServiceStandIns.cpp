#include "Runtime/Application/PlayerCoreServiceStandIns.h"

namespace
{
    bool gShouldQuit = false;
}

namespace InputManagerStandIn
{
    bool GetShouldQuit() { return gShouldQuit; }
    void SetShouldQuit(bool quit) { gShouldQuit = quit; }
    void ProcessInput() {}
    void InputEndFrame() {}
    bool GetTextFieldInput() { return false; }
    void ResetInputAxes() {}
    float GetMousePositionX() { return 0.0f; }
    float GetMousePositionY() { return 0.0f; }
}

void InputInit()
{
    gShouldQuit = false;
}

void InputShutdown() {}
void ResetInput() {}
void ResetInputAfterPause() {}
