#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/RepeatedLogEntries.h"
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// The folding rules a game's log follows: the player's own runs
// (scripts/check-own-game.sh, "an error in every frame") hold the whole
// path; these hold what those runs cannot time or reach: the count period,
// the record's bound and the bounded key and quote.
namespace RepeatedLogEntriesTestsDetail
{
    // One entry taken: its key, when, and what the record answers.
    struct Step
    {
        const char* key;
        double now;
        bool written;
        // Count lines due before it, joined by '|'; "" for none.
        const char* before;
        bool saysCounted;
    };

    std::string Joined(const std::vector<std::string>& lines)
    {
        std::string joined;
        for (const std::string& line : lines)
            joined += (joined.empty() ? "" : "|") + line;
        return joined;
    }

    // Takes entry "a" until it is counted; quoted as its key.
    void CountA(RepeatedLogEntries& entries, double now)
    {
        for (uint64_t i = 0; i < RepeatedLogEntries::kWrittenInFull; ++i)
            entries.Take("a", "a", "", now);
    }
}

SUITE(RepeatedLogEntriesTests)
{
    using namespace RepeatedLogEntriesTestsDetail;

    TEST(Repeats_AreCountedAfterTheirTenthCopy_AndSaidByPeriodBeforeAnotherEntryAndAtTheEnd)
    {
        const char* counted = "Repeated entry: \"a\" came 2 more times (12 in all)";
        const Step steps[] = {
            // The tenth copy of "a" is written, then counted ones.
            {"a", 0.5, false, "", false},
            {"a", 1.0, false, "", false},
            // Another entry of its first copies says the counts before it.
            {"b", 2.0, true, counted, false},
            // Counted again; the period runs from the last line said.
            {"a", 11.0, false, "", false},
            {"a", 12.1, false, "Repeated entry: \"a\" came 2 more times (14 in all)", false},
            {"a", 13.0, false, "", false},
        };
        RepeatedLogEntries entries;
        CountA(entries, 0.0);
        for (const Step& step : steps)
        {
            const RepeatedLogEntries::Verdict verdict = entries.Take(step.key, step.key, "", step.now);
            CHECK_EQUAL(step.written, verdict.write);
            CHECK_EQUAL(std::string(step.before), Joined(verdict.before));
            CHECK_EQUAL(step.saysCounted, !verdict.after.empty());
        }
        CHECK_EQUAL("Repeated entry: \"a\" came 1 more time (15 in all)", Joined(entries.TakeUnsaidCounts(14.0)));
        CHECK_EQUAL("", Joined(entries.TakeUnsaidCounts(15.0)));
    }

    TEST(TenthCopy_IsWrittenWithTheLineThatSaysTheNextAreCounted_QuotingTheFirstOwnFrame)
    {
        RepeatedLogEntries entries;
        const std::string trace = "NorvoEngine.Debug:LogError(Object)\n  at Mover.Update () [0x00000]\n";
        RepeatedLogEntries::Verdict verdict;
        for (uint64_t i = 0; i < RepeatedLogEntries::kWrittenInFull; ++i)
        {
            CHECK(verdict.after.empty());
            verdict = entries.Take("k", "Oops\nmore", trace, 0.0);
            CHECK(verdict.write);
        }
        CHECK_EQUAL(
            "Repeated entry: \"Oops\" (at Mover.Update () [0x00000]) was logged 10 times; its further repeats are "
            "counted, not written",
            verdict.after);
    }

    // The record keeps the entries seen last: one it forgets comes again as
    // a new entry, written; one it forgets with repeats unsaid says them.
    TEST(EntryLeavingTheRecord_IsWrittenWhenItComesAgain)
    {
        RepeatedLogEntries entries;
        CountA(entries, 0.0);
        // Said before the first of the others, written in full.
        CHECK(!entries.Take("a", "a", "", 0.0).write);
        CHECK_EQUAL("Repeated entry: \"a\" came 1 more time (11 in all)",
                    Joined(entries.Take("other 1", "o", "", 0.0).before));
        for (size_t i = 2; i < RepeatedLogEntries::kTrackedEntries; ++i)
            CHECK(entries.Take("other " + std::to_string(i), "o", "", 0.0).write);
        // The record is full: "a", the least recent, goes with nothing unsaid.
        CHECK_EQUAL("", Joined(entries.Take("last", "o", "", 0.0).before));
        const RepeatedLogEntries::Verdict again = entries.Take("a", "a", "", 0.0);
        CHECK(again.write);
        CHECK(again.after.empty());
    }

    TEST(EntryLeavingTheRecord_WithRepeatsUnsaid_SaysThemAsItGoes)
    {
        RepeatedLogEntries entries;
        // Every other entry counted, then "a" counted, then each other
        // counted again: "a" is the least recent, its repeat unsaid.
        for (size_t i = 1; i < RepeatedLogEntries::kTrackedEntries; ++i)
            for (uint64_t copy = 0; copy <= RepeatedLogEntries::kWrittenInFull; ++copy)
                entries.Take("other " + std::to_string(i), "o", "", 0.0);
        CountA(entries, 0.0);
        CHECK(!entries.Take("a", "a", "", 0.0).write);
        for (size_t i = 1; i < RepeatedLogEntries::kTrackedEntries; ++i)
            CHECK(!entries.Take("other " + std::to_string(i), "o", "", 0.0).write);
        const std::string before = Joined(entries.Take("new", "n", "", 0.0).before);
        const std::string said = "Repeated entry: \"a\" came 1 more time (11 in all)|";
        CHECK_EQUAL(said, before.substr(0, said.size()));
    }

    // Threads log at once: every repeat is written or counted once.
    TEST(RepeatsFromSeveralThreads_AreEachWrittenOrCounted)
    {
        RepeatedLogEntries entries;
        std::atomic<int> written{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&entries, &written] {
                for (int i = 0; i < 500; ++i)
                    if (entries.Take("a", "a", "", 0.0).write)
                        ++written;
            });
        for (std::thread& thread : threads)
            thread.join();
        CHECK_EQUAL(int(RepeatedLogEntries::kWrittenInFull), written.load());
        CHECK_EQUAL("Repeated entry: \"a\" came 1990 more times (2000 in all)", Joined(entries.TakeUnsaidCounts(1.0)));
    }

    // Long keys that differ only at their ends stay apart: each is told by
    // hashes of the whole; a long first line is cut on a character's first byte.
    TEST(LongKeysAndQuotes_StayApartAndWhole)
    {
        RepeatedLogEntries entries;
        const std::string common(64 * 1024 + 10, 'x');
        for (uint64_t i = 0; i < RepeatedLogEntries::kWrittenInFull; ++i)
        {
            CHECK(entries.Take(common + "1", "m", "", 0.0).write);
            CHECK(entries.Take(common + "2", "m", "", 0.0).write);
        }
        CHECK(!entries.Take(common + "1", "m", "", 0.0).write);

        std::string message(RepeatedLogEntries::kQuotedBytes - 1, 'y');
        message += "\xc3\xa9 and more";
        RepeatedLogEntries::Verdict verdict;
        for (uint64_t i = 0; i < RepeatedLogEntries::kWrittenInFull; ++i)
            verdict = entries.Take("long", message, "", 0.0);
        const std::string expected = "Repeated entry: \"" + std::string(RepeatedLogEntries::kQuotedBytes - 1, 'y') +
                                     "...\"";
        CHECK_EQUAL(expected, verdict.after.substr(0, expected.size()));
    }
}
