// The test host: every suite of the player, run or listed from the command line.
#include "Runtime/Testing/NativeTestRunner.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogFileOptions.h"

int main(int argc, const char** argv)
{
    SetupArgv(argc, argv);
    ApplyLogFileOptions();
    RunNativeTestsIfRequiredAndExit();
    return 0;
}
