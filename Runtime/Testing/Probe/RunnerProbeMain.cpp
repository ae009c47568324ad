// A test host with only the fixed probe tests, for checking the runner itself.
// "-probeFailNoGraphicsStartup" makes the engine start-up fail.
#include "Runtime/Testing/NativeTestEngine.h"
#include "Runtime/Testing/NativeTestRunner.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogFileOptions.h"

int main(int argc, const char** argv)
{
    SetupArgv(argc, argv);
    ApplyLogFileOptions();
    if (HasARGV("probeFailNoGraphicsStartup"))
        NativeTestEngine::SetStartupFailureForTesting(NativeTestEngine::kFailNoGraphicsStartup);
    RunNativeTestsIfRequiredAndExit();
    return 0;
}
