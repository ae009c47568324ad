#pragma once

// Applies the command line's "logfile" and "cleanedLogFile" options: console
// output to the named file, and a cleaned copy of each message.
void ApplyLogFileOptions();
