// The test host: every suite of the player, run or listed from the command line.
#include "Runtime/Testing/NativeTestHost.h"
#include "Runtime/Testing/NativeTestHostOptions.h"

int main(int argc, const char** argv)
{
    return RunNativeTestHost(argc, argv, CheckNativeTestHostArguments);
}
