#include "Runtime/Utilities/LogFileOptions.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstdio>

void ApplyLogFileOptions()
{
    if (HasARGV("logfile"))
        LogOutputToSpecificFile(GetFirstValueForARGV("logfile").c_str());
    if (HasARGV("cleanedLogFile"))
    {
        std::string path = GetFirstValueForARGV("cleanedLogFile");
        if (FILE* file = path.empty() ? nullptr : fopen(path.c_str(), "w"))
            InitializeCleanedLogFile(file);
    }
}
