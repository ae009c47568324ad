#include "Runtime/Testing/TestFilter.h"
#include <UnitTest++/Test.h>
#include <UnitTest++/TestDetails.h>
#include <cstring>

namespace
{
    const char kIgnoredPrefix[] = "DISABLED_";

    bool StartsWithIgnoredPrefix(const char* name)
    {
        return name != nullptr && strncmp(name, kIgnoredPrefix, sizeof(kIgnoredPrefix) - 1) == 0;
    }

    std::string ToLowerAscii(const char* text)
    {
        std::string s = text ? text : "";
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return s;
    }
}

bool IsIgnored(const UnitTest::Test* test)
{
    return StartsWithIgnoredPrefix(test->m_details.suiteName) || StartsWithIgnoredPrefix(test->m_details.testName);
}

TestFilter::TestFilter(const std::vector<std::string>& words)
{
    for (const std::string& w : words)
        m_Words.push_back(ToLowerAscii(w.c_str()));
}

bool TestFilter::operator()(const UnitTest::Test* test) const
{
    if (IsIgnored(test))
        return false;
    if (m_Words.empty())
        return true;
    const std::string suite = ToLowerAscii(test->m_details.suiteName);
    const std::string name = ToLowerAscii(test->m_details.testName);
    for (const std::string& w : m_Words)
    {
        if (suite.find(w) != std::string::npos || name.find(w) != std::string::npos)
            return true;
    }
    return false;
}

bool TestNameFilter::operator()(const UnitTest::Test* test) const
{
    return test->m_details.testName != nullptr && m_Name == test->m_details.testName;
}
