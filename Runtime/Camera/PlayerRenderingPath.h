#pragma once
// The player's rendering path for cameras that follow it; forward (1)
// before the player settings exist.
int GetPlayerRenderingPath();
