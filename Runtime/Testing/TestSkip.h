#pragma once
// A test that needs what this machine lacks (a display, a driver, a device
// capability) ends itself as skipped, naming why, instead of passing on
// nothing: the run lists it by name and counts it, and a run in which every
// test skipped itself fails.
#include <string>

// Marks the running test skipped; its checks so far still count.
void SkipRunningTest(const char* reason);

// The reason the running test gave, empty when it did not skip; a reporter
// clears it when the next test starts.
const std::string& RunningTestSkipReason();
void ClearRunningTestSkip();

#define NORVO_SKIP_TEST_UNLESS(condition, reason)                                                                      \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
        {                                                                                                              \
            SkipRunningTest(reason);                                                                                   \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)
