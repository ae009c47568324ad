#pragma once
// Internal to logging: the console state that the handler release touches.

// Empties the remembered player log path.
void ForgetConsoleLogPath();
