#include "Runtime/Utilities/RepeatedLogEntries.h"
#include <algorithm>
#include <functional>

namespace
{
    // A second hash of the key, beside the library's, so that two entries
    // are taken for one only when both agree (FNV-1a).
    uint64_t CheckHash(const std::string& key)
    {
        uint64_t hash = 14695981039346656037ull;
        for (unsigned char byte : key)
            hash = (hash ^ byte) * 1099511628211ull;
        return hash;
    }

    // Cut on a character's first byte, so that the quote stays UTF-8.
    std::string Cut(const std::string& text)
    {
        if (text.size() <= RepeatedLogEntries::kQuotedBytes)
            return text;
        size_t end = RepeatedLogEntries::kQuotedBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        return text.substr(0, end) + "...";
    }

    // The first line of the trace that is no frame of the engine's (the
    // logging call of a script's message), without the runtime's "at ".
    std::string FirstOwnFrame(const std::string& trace)
    {
        for (size_t start = 0; start < trace.size();)
        {
            size_t end = trace.find('\n', start);
            if (end == std::string::npos)
                end = trace.size();
            std::string line = trace.substr(start, end - start);
            start = end + 1;
            line.erase(0, line.find_first_not_of(" \t"));
            line.erase(line.find_last_not_of(" \t\r") + 1);
            if (line.compare(0, 3, "at ") == 0)
                line.erase(0, 3);
            if (!line.empty() && line.compare(0, 12, "NorvoEngine.") != 0)
                return line;
        }
        return std::string();
    }

    std::string Quoted(const std::string& message, const std::string& trace)
    {
        const std::string frame = FirstOwnFrame(trace);
        std::string quoted = "\"" + Cut(message.substr(0, message.find('\n'))) + "\"";
        return frame.empty() ? quoted : quoted + " (at " + Cut(frame) + ")";
    }
}

RepeatedLogEntries::RepeatedLogEntries() : m_Entries(kTrackedEntries) {}

std::string RepeatedLogEntries::CountLine(const Entry& entry)
{
    return "Repeated entry: " + std::string(entry.quoted) + " came " + std::to_string(entry.unsaid) +
           (entry.unsaid == 1 ? " more time (" : " more times (") + std::to_string(entry.total) + " in all)";
}

void RepeatedLogEntries::SayUnsaidCounts(double now, std::vector<std::string>& lines)
{
    // In the order of their last repeats.
    std::vector<Entry*> unsaid;
    for (Entry& entry : m_Entries)
        if (entry.used && entry.unsaid > 0)
            unsaid.push_back(&entry);
    std::sort(unsaid.begin(), unsaid.end(), [](const Entry* a, const Entry* b) { return a->lastSeen < b->lastSeen; });
    for (Entry* entry : unsaid)
    {
        lines.push_back(CountLine(*entry));
        entry->unsaid = 0;
        entry->lastSaid = now;
    }
}

// The entry of the key, or a slot for it: a free one, else the least
// recently seen, whose unsaid count goes into the lines as it leaves.
RepeatedLogEntries::Entry& RepeatedLogEntries::Find(const std::string& key, std::vector<std::string>& lines,
                                                    bool& isNew)
{
    const uint64_t hash = std::hash<std::string>()(key);
    const uint64_t check = CheckHash(key);
    Entry* slot = nullptr;
    for (Entry& entry : m_Entries)
    {
        if (entry.used && entry.length == key.size() && entry.hash == hash && entry.check == check)
        {
            isNew = false;
            return entry;
        }
        if (slot == nullptr || (slot->used && (!entry.used || entry.lastSeen < slot->lastSeen)))
            slot = &entry;
    }
    if (slot->used && slot->unsaid > 0)
        lines.push_back(CountLine(*slot));
    *slot = Entry();
    slot->used = true;
    slot->length = key.size();
    slot->hash = hash;
    slot->check = check;
    isNew = true;
    return *slot;
}

RepeatedLogEntries::Verdict RepeatedLogEntries::Take(const std::string& key, const std::string& message,
                                                     const std::string& trace, double now)
{
    Verdict verdict;
    std::lock_guard<std::mutex> guard(m_Lock);
    bool isNew = false;
    Entry& entry = Find(key, verdict.before, isNew);
    if (isNew)
    {
        const std::string quoted = Quoted(message, trace);
        const size_t length = std::min(quoted.size(), kQuoteRoom - 1);
        quoted.copy(entry.quoted, length);
        entry.quoted[length] = '\0';
    }
    entry.lastSeen = ++m_Seen;
    ++entry.total;
    if (entry.total <= kWrittenInFull)
    {
        // The counts so far stand before what comes next, so that the log
        // keeps the order of events.
        SayUnsaidCounts(now, verdict.before);
        if (entry.total == kWrittenInFull)
        {
            verdict.after = "Repeated entry: " + std::string(entry.quoted) + " was logged " +
                            std::to_string(kWrittenInFull) + " times; its further repeats are counted, not written";
            entry.lastSaid = now;
        }
        return verdict;
    }
    verdict.write = false;
    ++entry.unsaid;
    if (now - entry.lastSaid >= kCountPeriodSeconds)
    {
        verdict.before.push_back(CountLine(entry));
        entry.unsaid = 0;
        entry.lastSaid = now;
    }
    return verdict;
}

std::vector<std::string> RepeatedLogEntries::TakeUnsaidCounts(double now)
{
    std::vector<std::string> lines;
    std::lock_guard<std::mutex> guard(m_Lock);
    SayUnsaidCounts(now, lines);
    return lines;
}
