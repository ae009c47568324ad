#pragma once
// The process's command line, stored once at start-up and queried anywhere.
// Options are a dash and a name (any letter case); values are the following
// arguments up to the next one that begins with a dash.
#include <string>
#include <vector>

void SetupArgv(int argc, const char** argv);
bool HasARGV(const std::string& name);
std::vector<std::string> GetValuesForARGV(const std::string& name);
std::string GetFirstValueForARGV(const std::string& name);
// The first value, or else the argument right after the option when it is a
// negative number (which reads as an option): what a message about a bad
// value names. Empty when neither is there.
std::string GetValueTextForARGV(const std::string& name);
int GetArgc();
const char** GetArgv();
std::vector<std::string> GetAllArguments();
void PrintARGV();

bool IsBatchmode();
void SetIsBatchmode(bool value);
bool IsRunningUnitTests();
// Neither batch mode nor an automated run.
bool IsHumanControllingUs();

void SetRelaunchApplicationArguments(const std::vector<std::string>& args);
std::vector<std::string> GetRelaunchApplicationArguments();

// Logs a fatal error; in batch mode also ends the process with exit code 1.
void CheckBatchModeErrorString(const std::string& error);

namespace HardwareInfoReporter
{
    // Sends nothing; tells whether a person is at the controls.
    bool ReportHardwareInfo();
    // The end of the report: since it sends nothing, no request is left to
    // release.
    void Shutdown();
}
