/*
 * Starting input clears the quit flag; shutdown and resets do nothing.
 */
#include "Runtime/Application/PlayerCoreServiceStandIns.h"
#include "Runtime/Application/PlayerInput.h"

void InputInit()
{
    PlayerInput::SetShouldQuit(false);
}

void InputShutdown() {}
void ResetInput() {}
void ResetInputAfterPause() {}
