// A test host with only the fixed probe tests, for checking the runner itself.
// "-probeFailNoGraphicsStartup" makes the engine start-up fail.
#include "Runtime/Testing/NativeTestEngine.h"
#include "Runtime/Testing/NativeTestHost.h"
#include "Runtime/Utilities/Argv.h"

int main(int argc, const char** argv)
{
    return RunNativeTestHost(argc, argv, [] {
        if (HasARGV("probeFailNoGraphicsStartup"))
            NativeTestEngine::SetStartupFailureForTesting(NativeTestEngine::kFailNoGraphicsStartup);
    });
}
