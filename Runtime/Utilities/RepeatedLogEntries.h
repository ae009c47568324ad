#pragma once
// Repeats of one log entry folded into counts, so that an error a script
// raises every frame cannot fill the disk. An entry is the same when its
// kind, text, stack trace and source location are. Its first
// kWrittenInFull copies are written as they come, the last of them followed
// by a line that says the next are counted; a count line then says how many
// came: when kCountPeriodSeconds have passed since the entry's last line (at
// its next repeat), before any entry is next written in full, when the entry
// leaves the kTrackedEntries most recently seen, and at the player's end.
// The record is a table made once: an entry is known by its length and two
// hashes of the whole, so the engine's heap does not grow with what is
// logged. Any thread: the record is locked.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class RepeatedLogEntries
{
public:
    static constexpr uint64_t kWrittenInFull = 10;
    static constexpr double kCountPeriodSeconds = 10.0;
    static constexpr size_t kTrackedEntries = 256;
    // How much of the entry's first line, and of its first own frame, a
    // count line quotes.
    static constexpr size_t kQuotedBytes = 200;

    RepeatedLogEntries();

    struct Verdict
    {
        bool write = true;
        // Count lines due before the entry.
        std::vector<std::string> before;
        // The line that follows the entry's last full copy, or empty.
        std::string after;
    };

    // key: everything that makes the entry the same; message and trace: what
    // its lines quote (the message's first line, and the trace's first line
    // but the engine's own frames, which tells apart entries of one text);
    // now: seconds on a monotonic clock.
    Verdict Take(const std::string& key, const std::string& message, const std::string& trace, double now);
    // Every count not said yet, for the player's end.
    std::vector<std::string> TakeUnsaidCounts(double now);

private:
    // Room for the quote: both parts cut, with their marks.
    static constexpr size_t kQuoteRoom = 2 * (kQuotedBytes + 3) + 16;

    struct Entry
    {
        bool used = false;
        size_t length = 0;
        uint64_t hash = 0;
        uint64_t check = 0;
        char quoted[kQuoteRoom] = {};
        uint64_t total = 0;
        uint64_t unsaid = 0;
        double lastSaid = 0.0;
        uint64_t lastSeen = 0;
    };
    static std::string CountLine(const Entry& entry);
    Entry& Find(const std::string& key, std::vector<std::string>& lines, bool& isNew);
    void SayUnsaidCounts(double now, std::vector<std::string>& lines);

    std::mutex m_Lock;
    std::vector<Entry> m_Entries;
    uint64_t m_Seen = 0;
};
