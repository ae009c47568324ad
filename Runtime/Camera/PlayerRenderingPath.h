#pragma once
// The player's rendering path for cameras that follow it; forward (1)
// before the player settings exist. Apart from the camera's sources because
// the player settings' colour-space names clash with the math library's.
int GetPlayerRenderingPath();
