// The command-line registry over arguments split from the input at each
// zero byte: set-up, every query and the list of all arguments.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    // Starting with one empty word means there is an argument even for empty input. Bytes a, 0, b
    // give "a" and "b", and a closing zero adds an empty word.
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back().push_back(char(data[i]));
    }
    // These pointers borrow from words, which must not change while they are in use.
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    argv.push_back(nullptr);

    // Saved so the last lines can put it back before the next input.
    const StackTraceLogType stackTraces = GetStackTraceLogType();
    SetupArgv(int(words.size()), argv.data());
    for (const char* name : {"batchmode", "logFile", "stackTraceLogType", "screen-width", ""})
    {
        HasARGV(name);
        GetValuesForARGV(name);
        GetFirstValueForARGV(name);
    }
    // Drops the first character, so "-x" is asked for as "x".
    if (words.size() > 1)
        GetValuesForARGV(words[1].size() > 1 ? words[1].substr(1) : words[1]);
    GetAllArguments();
    IsBatchmode();
    SetupArgv(0, nullptr);
    SetIsBatchmode(false);
    SetStackTraceLogType(stackTraces);
    return 0;
}
