#pragma once
// For binding tests: every internal call of some engine classes made off the
// main thread by the test game's sweep, and the units its errors came from.
// Each call must raise before it looks at its object and name its own member.
#include "Runtime/Bindings/MainThreadErrorFiles.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <set>
#include <string>
#include <vector>

namespace bindingstest
{
    struct WorkerThreadSweep
    {
        // "<calls>, <errors> errors logged"; any call whose error does not
        // name it follows the count as "Class.member".
        std::string answer;
        std::set<std::string> units;
    };

    // `classes` and `anyThread` (the calls that answer on any thread, as
    // "Class.member", left out) are separated by spaces.
    inline WorkerThreadSweep SweepFromWorker(const char* classes, const char* anyThread)
    {
        logtest::LogCapture capture;
        MainThreadErrorFiles files;
        const std::string seen = runtimebindingstest::ProbeOf(
            "InternalCallSweep", "FromWorker", runtimebindingstest::Str(classes), runtimebindingstest::Str(anyThread));
        const std::vector<std::string> logged = files.Seen();
        return {seen + ", " + std::to_string(logged.size()) + " errors logged",
                std::set<std::string>(logged.begin(), logged.end())};
    }
}
