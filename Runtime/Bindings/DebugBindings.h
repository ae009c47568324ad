#pragma once
// The logging core's mode flags of a script log entry.

namespace bindings
{
    // Script LogType 0..4 (Error, Assert, Warning, Log, Exception); any other
    // value logs as an assertion.
    int ScriptLogTypeToLogMode(int logType);
}
