#pragma once
// The quit agreement with the game and the ordered shutdown.

// Sets the input manager's quit flag and sends "OnApplicationQuit"; false
// when a handler cancelled and force is false.
bool NotifyPlayerQuit(bool force);
// False, with the player running again, when the game refused to quit;
// otherwise the engine is shut down.
bool PlayerCleanup(bool force);
// The same shutdown for a start that cannot go on: the game was never
// asked to quit, since it never ran.
void PlayerCleanupAfterFailedStart();
