#pragma once
// Which registered tests a run or a listing takes.
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace UnitTest { class Test; class TestList; }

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
    // The positions of the words that match no test of <list> that is not
    // ignored, in order: a mistyped suite name is one.
    std::vector<size_t> WordsMatchingNoTest(const UnitTest::TestList& list) const;

    // Admits only the suites of shard <index> of <count> (1-based): the
    // suites of <list>, numbered in the order they registered, dealt out in
    // turn. The shards of one count take every suite exactly once.
    void RestrictToShard(const UnitTest::TestList& list, int index, int count);

    // From then on a word admits only the suite of exactly that name: a
    // library's entry lists its suites, and a suite word found inside another
    // library's test name ("Thread") would run that test a second time.
    void MatchWholeSuiteNames();

private:
    bool WordMatches(size_t word, const UnitTest::Test* test) const;

    std::vector<std::string> m_Words;
    std::vector<std::string> m_GivenWords;
    bool m_WholeSuiteNames = false;
    bool m_Sharded = false;
    std::unordered_set<std::string> m_ShardSuites;
};

// "<index>/<count>" with 1 <= index <= count.
bool ParseTestShard(const std::string& text, int& index, int& count);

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
