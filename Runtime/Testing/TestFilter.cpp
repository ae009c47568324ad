/*
 * Decides which registered tests a run takes, from words, a shard and the ignored prefix. A test
 * passes TestFilter only if it is not ignored, lies in the chosen shard when one is set, and
 * matches at least one word when there are words. Each word is kept twice at the same position,
 * lowered for substring matches and as given for whole suite names, and WordMatches picks the
 * copy. RestrictToShard and MatchWholeSuiteNames change later answers, so call them before
 * filtering.
 */
#include "Runtime/Testing/TestFilter.h"
#include <UnitTest++/Test.h>
#include <UnitTest++/TestDetails.h>
#include <UnitTest++/TestList.h>
#include <cstdlib>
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

TestFilter::TestFilter(const std::vector<std::string>& words) : m_GivenWords(words)
{
    for (const std::string& w : words)
        m_Words.push_back(ToLowerAscii(w.c_str()));
}

void TestFilter::MatchWholeSuiteNames()
{
    m_WholeSuiteNames = true;
}

void TestFilter::RestrictToShard(const UnitTest::TestList& list, int index, int count)
{
    m_Sharded = true;
    // Starting afresh lets a second call replace the earlier shard instead of adding to it.
    m_ShardSuites.clear();
    std::unordered_set<std::string> seen;
    for (const UnitTest::Test* t = list.GetHead(); t != nullptr; t = t->m_nextTest)
    {
        const std::string suite = t->m_details.suiteName ? t->m_details.suiteName : "";
        if (!seen.insert(suite).second)
            continue;
        // The set's size less one is the new suite's number from 0. With count 3 and index 2,
        // numbers 1, 4 and 7 are taken. Suites of ignored tests use up numbers too, and a count of
        // 0 would divide by zero.
        if (int(seen.size() - 1) % count == index - 1)
            m_ShardSuites.insert(suite);
    }
}

bool ParseTestShard(const std::string& text, int& index, int& count)
{
    const char* s = text.c_str();
    char* end = nullptr;
    const long i = strtol(s, &end, 10);
    if (end == s || *end != '/')
        return false;
    const char* c = end + 1;
    const long n = strtol(c, &end, 10);
    // "2/3" gives 2 and 3; "0/3", "4/3" and "2/3x" are refused, leaving the caller's index and
    // count untouched.
    if (end == c || *end != '\0' || n < 1 || n > 1000 || i < 1 || i > n)
        return false;
    index = int(i);
    count = int(n);
    return true;
}

namespace
{
    char LowerAscii(char c)
    {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }

    // Whether the text holds the lower-case word in any case; no copy, since
    // every run asks this of each of the host's ten thousand tests.
    bool HoldsLowerWord(const char* text, const std::string& word)
    {
        if (text == nullptr)
            return word.empty();
        for (const char* start = text;; ++start)
        {
            size_t i = 0;
            while (i < word.size() && start[i] != '\0' && LowerAscii(start[i]) == word[i])
                ++i;
            // Tested before the end of the text, so an empty word matches even an empty name.
            if (i == word.size())
                return true;
            if (*start == '\0')
                return false;
        }
    }
}

bool TestFilter::operator()(const UnitTest::Test* test) const
{
    if (IsIgnored(test))
        return false;
    if (m_Sharded && m_ShardSuites.count(test->m_details.suiteName ? test->m_details.suiteName : "") == 0)
        return false;
    if (m_Words.empty())
        return true;
    for (size_t i = 0; i < m_Words.size(); ++i)
    {
        if (WordMatches(i, test))
            return true;
    }
    return false;
}

bool TestFilter::WordMatches(size_t word, const UnitTest::Test* test) const
{
    if (m_WholeSuiteNames)
        return test->m_details.suiteName != nullptr && m_GivenWords[word] == test->m_details.suiteName;
    return HoldsLowerWord(test->m_details.suiteName, m_Words[word]) ||
           HoldsLowerWord(test->m_details.testName, m_Words[word]);
}

std::vector<size_t> TestFilter::WordsMatchingNoTest(const UnitTest::TestList& list) const
{
    std::vector<size_t> unmatched;
    for (size_t i = 0; i < m_Words.size(); ++i)
    {
        bool matched = false;
        // The shard is not consulted, so a word whose tests all lie in another shard is not
        // reported as unmatched.
        for (const UnitTest::Test* t = list.GetHead(); t != nullptr && !matched; t = t->m_nextTest)
            matched = !IsIgnored(t) && WordMatches(i, t);
        if (!matched)
            unmatched.push_back(i);
    }
    return unmatched;
}

bool TestNameFilter::operator()(const UnitTest::Test* test) const
{
    return test->m_details.testName != nullptr && m_Name == test->m_details.testName;
}
