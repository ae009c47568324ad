#pragma once

// Applies the command line's "logfile" and "cleanedLogFile" options: console
// output to the named file, and a cleaned copy of each message. A file that
// cannot be opened, and a "stackTraceLogType" value that is not a type, are
// reported; the player goes on without them.
void ApplyLogFileOptions();
