/*
 * Takes the host through its fixed start-up order. The callback sees the stored arguments before
 * log options are applied; clean-up and the return of 0 are reached only if the test call returns.
 */
#include "Runtime/Testing/NativeTestHost.h"
#include "Runtime/Testing/NativeTestRunner.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogFileOptions.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

int RunNativeTestHost(int argc, const char** argv, void (*afterArguments)())
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    SetupArgv(argc, argv);
    if (afterArguments != nullptr)
        afterArguments();
    ApplyLogFileOptions();
    RunNativeTestsIfRequiredAndExit();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return 0;
}
