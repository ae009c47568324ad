#pragma once

// The player's exit code after a script ran out of memory: one no failed
// start, signal or usual script code gives (the C library's code for an
// operating-system error, EX_OSERR).
constexpr int kScriptOutOfMemoryExitCode = 71;
