#include "Runtime/Testing/TestSkip.h"

namespace
{
    // Tests run one at a time on the runner's thread.
    std::string& SkipReason()
    {
        static std::string reason;
        return reason;
    }
}

void SkipRunningTest(const char* reason)
{
    SkipReason() = reason != nullptr && reason[0] != '\0' ? reason : "skipped";
}

const std::string& RunningTestSkipReason()
{
    return SkipReason();
}

void ClearRunningTestSkip()
{
    SkipReason().clear();
}
