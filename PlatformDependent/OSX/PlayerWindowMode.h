#pragma once
// The player's window mode: the desktop screen manager, the application
// delegate over the player core, and the run loop until the player quits.

// 0 when the run loop returns; 1 without a display.
int RunPlayerWindowMode();
