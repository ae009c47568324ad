#pragma once
// The system log (syslog), for messages meant for the machine's log rather
// than the game's. Tests catch the lines instead.
#include <string>

void WriteSystemLog(const std::string& text);

// Null restores syslog.
typedef void (*SystemLogHandler)(const std::string& text);
void SetSystemLogHandlerForTests(SystemLogHandler handler);
