/*
 * Gives the text to the hooked handler or else to syslog, where "%s" keeps its percent signs
 * literal.
 */
#include "PlatformDependent/OSX/SystemLog.h"
#include <syslog.h>

constinit HookSlot<SystemLogHandler> gSystemLogHandlerHook;

void WriteSystemLog(const std::string& text)
{
    if (const SystemLogHandler handler = gSystemLogHandlerHook.Get())
    {
        handler(text);
        return;
    }
    syslog(LOG_NOTICE, "%s", text.c_str());
}
