#pragma once
// Base of the back ends' GPU timer queries.
#include <cstdint>

class GfxTimerQuery
{
public:
    enum : uint32_t { kWaitForResult = 1 };
    // What GetElapsed answers while no result is available.
    static constexpr uint64_t kInvalidTime = ~uint64_t(0);

    GfxTimerQuery() = default;
    virtual ~GfxTimerQuery();
    GfxTimerQuery(const GfxTimerQuery&) = delete;
    GfxTimerQuery& operator=(const GfxTimerQuery&) = delete;

    // Starts a measurement.
    virtual void Measure() = 0;
    // The elapsed time of the last measurement, or kInvalidTime; flag
    // kWaitForResult waits until the GPU has it.
    virtual uint64_t GetElapsed(uint32_t flags) = 0;
};
