/*
 * Tallies each wait twice, once under its reason and once under its operation, and turns the
 * tallies into a sorted list or a line of text.
 */
#include "Runtime/GfxDevice/threaded/RenderThreadWaits.h"
#include <algorithm>
#include <cstring>

void RenderThreadWaits::Add(const char* operation, Reason reason)
{
    ++m_Totals[reason];
    for (Count& count : m_Counts)
    {
        // Equal literals may have different addresses, so the text is compared when the pointers
        // differ.
        if (count.operation == operation || std::strcmp(count.operation, operation) == 0)
        {
            ++count.waits;
            return;
        }
    }
    // The entry keeps the reason of its first wait; later waits under another reason change only
    // the totals.
    m_Counts.push_back({operation, reason, 1});
}

uint64_t RenderThreadWaits::GetTotal() const
{
    uint64_t total = 0;
    for (uint64_t waits : m_Totals)
        total += waits;
    return total;
}

std::vector<RenderThreadWaits::Count> RenderThreadWaits::GetCounts() const
{
    std::vector<Count> counts = m_Counts;
    // Sorts a copy; operations with equal waits stay in first-seen order.
    std::stable_sort(counts.begin(), counts.end(), [](const Count& a, const Count& b) { return a.waits > b.waits; });
    return counts;
}

void RenderThreadWaits::Reset()
{
    m_Counts.clear();
    std::fill(std::begin(m_Totals), std::end(m_Totals), 0);
}

std::string RenderThreadWaits::Describe() const
{
    std::string text = std::to_string(GetTotal()) + " waits (" + std::to_string(m_Totals[kCreation]) + " creation, " +
                       std::to_string(m_Totals[kReadback]) + " readback, " + std::to_string(m_Totals[kOther]) + " other)";
    const std::vector<Count> counts = GetCounts();
    for (size_t i = 0; i < counts.size(); ++i)
        text += (i == 0 ? ": " : ", ") + std::string(counts[i].operation) + " " + std::to_string(counts[i].waits);
    return text;
}
