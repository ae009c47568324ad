#pragma once
// The system log (syslog), for messages meant for the machine's log rather
// than the game's. Tests catch the lines instead.
#include "Runtime/Core/Hook.h"
#include <string>

void WriteSystemLog(const std::string& text);

// Null: syslog.
typedef void (*SystemLogHandler)(const std::string& text);
extern HookSlot<SystemLogHandler> gSystemLogHandlerHook;
