#include "Runtime/Utilities/RepeatedLogEntries.h"
#include <algorithm>
#include <functional>

namespace
{
    std::string BoundedKey(const std::string& key)
    {
        if (key.size() <= RepeatedLogEntries::kKeptKeyBytes)
            return key;
        return key.substr(0, RepeatedLogEntries::kKeptKeyBytes) + '\0' + std::to_string(key.size()) + '\0' +
               std::to_string(std::hash<std::string>()(key));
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

std::string RepeatedLogEntries::CountLine(const Entry& entry)
{
    return "Repeated entry: " + entry.quoted + " came " + std::to_string(entry.unsaid) +
           (entry.unsaid == 1 ? " more time (" : " more times (") + std::to_string(entry.total) + " in all)";
}

void RepeatedLogEntries::SayUnsaidCounts(double now, std::vector<std::string>& lines)
{
    // In the order of their last repeats.
    std::vector<Entry*> unsaid;
    for (auto& [key, entry] : m_Entries)
        if (entry.unsaid > 0)
            unsaid.push_back(&entry);
    std::sort(unsaid.begin(), unsaid.end(), [](const Entry* a, const Entry* b) { return a->lastSeen < b->lastSeen; });
    for (Entry* entry : unsaid)
    {
        lines.push_back(CountLine(*entry));
        entry->unsaid = 0;
        entry->lastSaid = now;
    }
}

void RepeatedLogEntries::ForgetLeastRecent(std::vector<std::string>& lines)
{
    auto least = m_Entries.begin();
    for (auto entry = m_Entries.begin(); entry != m_Entries.end(); ++entry)
        if (entry->second.lastSeen < least->second.lastSeen)
            least = entry;
    if (least == m_Entries.end())
        return;
    if (least->second.unsaid > 0)
        lines.push_back(CountLine(least->second));
    m_Entries.erase(least);
}

RepeatedLogEntries::Verdict RepeatedLogEntries::Take(const std::string& key, const std::string& message,
                                                     const std::string& trace, double now)
{
    Verdict verdict;
    std::lock_guard<std::mutex> guard(m_Lock);
    const std::string kept = BoundedKey(key);
    auto found = m_Entries.find(kept);
    if (found == m_Entries.end())
    {
        if (m_Entries.size() >= kTrackedEntries)
            ForgetLeastRecent(verdict.before);
        found = m_Entries.emplace(kept, Entry()).first;
        found->second.quoted = Quoted(message, trace);
    }
    Entry& entry = found->second;
    entry.lastSeen = ++m_Seen;
    ++entry.total;
    if (entry.total <= kWrittenInFull)
    {
        // The counts so far stand before what comes next, so that the log
        // keeps the order of events.
        SayUnsaidCounts(now, verdict.before);
        if (entry.total == kWrittenInFull)
        {
            verdict.after = "Repeated entry: " + entry.quoted + " was logged " + std::to_string(kWrittenInFull) +
                            " times; its further repeats are counted, not written";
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
