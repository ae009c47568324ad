#pragma once

// The whole life of a test host process: stores the command line, starts the
// runtime services, opens the logs and lists or runs the tests it is asked
// for. afterArguments, when given, runs once the command line is stored.
int RunNativeTestHost(int argc, const char** argv, void (*afterArguments)() = nullptr);
