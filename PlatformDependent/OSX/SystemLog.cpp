#include "PlatformDependent/OSX/SystemLog.h"
#include <atomic>
#include <syslog.h>

namespace
{
    std::atomic<SystemLogHandler> gHandler{nullptr};
}

void WriteSystemLog(const std::string& text)
{
    if (SystemLogHandler handler = gHandler.load())
    {
        handler(text);
        return;
    }
    syslog(LOG_NOTICE, "%s", text.c_str());
}

void SetSystemLogHandlerForTests(SystemLogHandler handler) { gHandler.store(handler); }
