#pragma once
// A marker that owns its name, for markers made at run time from names that
// do not outlive them.
#include "Runtime/Profiler/ProfilerInformation.h"
#include <string>

class ProfilerInformationString : public ProfilerInformation
{
public:
    ProfilerInformationString(const char* text, ProfilerGroup group, bool isWarning)
        : ProfilerInformation("", group, isWarning), m_Name(text != nullptr ? text : "")
    {
        name = m_Name.c_str();
    }
    ProfilerInformationString(const ProfilerInformationString&) = delete;
    ProfilerInformationString& operator=(const ProfilerInformationString&) = delete;

private:
    std::string m_Name;
};
