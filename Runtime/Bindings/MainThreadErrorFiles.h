#pragma once
// For binding tests: the main-thread error of a member, and the file of
// every such error logged while an instance is alive, to tell which
// generated unit a call reports from.
#include "Runtime/Utilities/LogAssert.h"

#include <string>
#include <vector>

namespace bindingstest
{
    // What a call off the main thread logs and raises.
    inline std::string NotOnMainThreadMessage(const char* member)
    {
        return std::string(member) +
               " can only be called from the main thread.\nConstructors and field initializers will be executed from the loading "
               "thread when loading a scene.\nDon't use this function in the constructor or field initializers, instead move "
               "initialization code to the Awake or Start function.";
    }

    class MainThreadErrorFiles
    {
    public:
        MainThreadErrorFiles()
        {
            Files().clear();
            Previous() = gLogPreprocessorHook.Install(&Record);
        }
        ~MainThreadErrorFiles() { gLogPreprocessorHook.Install(Previous()); }
        MainThreadErrorFiles(const MainThreadErrorFiles&) = delete;
        MainThreadErrorFiles& operator=(const MainThreadErrorFiles&) = delete;
        std::vector<std::string> Seen() const { return Files(); }

    private:
        static std::vector<std::string>& Files()
        {
            static std::vector<std::string> files;
            return files;
        }
        static LogPreprocessFunc& Previous()
        {
            static LogPreprocessFunc previous = nullptr;
            return previous;
        }
        static void Record(const std::string& message, std::string& stackTrace, std::string& strippedStackTrace, int errorNum,
                           std::string& file, int& line, int mode, int instanceID)
        {
            if (message.find(" can only be called from the main thread.") != std::string::npos)
                Files().push_back(file);
            if (Previous() != nullptr)
                Previous()(message, stackTrace, strippedStackTrace, errorNum, file, line, mode, instanceID);
        }
    };
}
