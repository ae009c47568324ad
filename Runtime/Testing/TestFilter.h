#pragma once
// Which registered tests a run or a listing takes.
#include <string>
#include <vector>

namespace UnitTest { class Test; }

// Suite or test name beginning with "DISABLED_".
bool IsIgnored(const UnitTest::Test* test);

// Case-insensitive substring match of any word on the suite or test name;
// no words admits every test that is not ignored.
class TestFilter
{
public:
    explicit TestFilter(const std::vector<std::string>& words);
    bool operator()(const UnitTest::Test* test) const;
    const std::vector<std::string>& GetWords() const { return m_Words; }

private:
    std::vector<std::string> m_Words;
};

struct NoFilter
{
    bool operator()(const UnitTest::Test* test) const { return !IsIgnored(test); }
};

// Exact, case-sensitive test name; ignored tests are not refused.
class TestNameFilter
{
public:
    explicit TestNameFilter(const std::string& name) : m_Name(name) {}
    bool operator()(const UnitTest::Test* test) const;

private:
    std::string m_Name;
};
