#pragma once
// Internal to logging: the console state that the handler release and the
// writers touch.
#include <cstdio>

// Empties the remembered player log path.
void ForgetConsoleLogPath();

// After a write to the console file failed: standard output and standard
// error go back to where they pointed before the file, and the console with
// them, with one line naming the file and the error. False when the console
// was standard output already.
bool FallBackToStdoutAfterFailedWrite(FILE* console, int error);
