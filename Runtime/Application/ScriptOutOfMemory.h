#pragma once

// The player's exit code after a script ran out of memory: neither a failed
// start's 1 nor a signal's 128 and above (the system's code for an
// operating-system error, EX_OSERR).
constexpr int kScriptOutOfMemoryExitCode = 71;
