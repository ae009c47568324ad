#pragma once
// Stand-ins for the platform input unit's free functions, which the player
// core calls at start-up, pause and shutdown, until the platform input lands.

void InputInit();
void InputShutdown();
void ResetInput();
void ResetInputAfterPause();
