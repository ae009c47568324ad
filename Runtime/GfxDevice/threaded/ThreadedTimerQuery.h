#pragma once
// GPU timer queries of a client device. The real query lives on the render
// thread; the client's query forwards every step through the command
// stream and reads the result from a record the worker fills.
#include "Runtime/GfxDevice/GfxTimerQuery.h"
#include <atomic>
#include <cstdint>

class GfxDeviceClient;

// Shared by the client's query and the worker. The worker writes elapsed,
// then clears pending; the client reads pending, then elapsed.
struct ClientDeviceTimerQuery
{
    GfxTimerQuery* realQuery = nullptr;
    std::atomic<uint64_t> elapsed{0};
    std::atomic<uint8_t> pending{0};
};

class ThreadedTimerQuery : public GfxTimerQuery
{
public:
    explicit ThreadedTimerQuery(GfxDeviceClient& client);
    ~ThreadedTimerQuery() override;

    void Measure() override;
    // Bit 0 makes the render thread wait inside the real query; bit 1 makes
    // the caller wait for the render thread.
    uint64_t GetElapsed(uint32_t flags) override;
    // Never writes a command: kInvalidTime while a measurement runs.
    uint64_t GetElapsedIfReady() const;

    enum : uint32_t { kWaitForRenderThread = 2 };

private:
    GfxDeviceClient& m_Client;
    ClientDeviceTimerQuery* m_Record;
};
