#pragma once
// How often the thread that feeds the render thread stopped to wait for it,
// by the operation that waited. A frame of a game should wait only where it
// must: to make an object the caller needs at once, to read something back,
// or to let the render thread catch up with the frame before.
#include <cstdint>
#include <string>
#include <vector>

class RenderThreadWaits
{
public:
    enum Reason
    {
        kCreation = 0,  // a device object the caller holds from now on
        kReadback = 1,  // an answer or pixels the caller reads at once
        kOther = 2,     // anything else: work a frame should stream
        kReasonCount = 3
    };

    struct Count
    {
        const char* operation;
        Reason reason;
        uint64_t waits;
    };

    // operation is a string literal: it is kept, never copied.
    void Add(const char* operation, Reason reason);
    uint64_t GetTotal() const;
    uint64_t GetTotal(Reason reason) const { return m_Totals[reason]; }
    // Every operation that waited, most waits first.
    std::vector<Count> GetCounts() const;
    void Reset();

    // "<total> waits (<creation> creation, <readback> readback, <other>
    // other): <operation> <waits>, ..." with the operations of GetCounts.
    std::string Describe() const;

private:
    std::vector<Count> m_Counts;
    uint64_t m_Totals[kReasonCount] = {};
};
