#pragma once
// A client with its render thread (or, asked, without one) in front of a
// device that is already running (a test's or a benchmark's), current while
// it lives; the device comes back to the calling thread afterwards, with the
// threading mode it had.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <memory>

class RenderThreadInFront
{
public:
    explicit RenderThreadInFront(GfxDevice& real, bool threaded = true) : m_Real(real), m_Mode(GetGfxThreadingMode())
    {
        Running() = &real;
        RealGfxDeviceFactory factory;
        factory.create = [](GfxDeviceRenderer, bool) { return Running(); };
        // The device's owner ends it.
        factory.destroy = [](GfxDevice*) {};
        GfxThreadingMode clientMode;
        {
            // The client starts as the player's does, before any device is
            // current: with the running one current, the client's start
            // activates the context through that device's own ownership
            // calls, whose release leaves no context current on this thread.
            ScopedGfxDeviceForTests none(nullptr);
            // The client announces itself.
            logtest::LogCapture quiet;
            m_Client = static_cast<GfxDeviceClient*>(
                CreateClientGfxDevice(real.GetRenderer(), threaded ? 1u : 0u, factory));
            clientMode = GetGfxThreadingMode();
        }
        // The scope put back the mode of before; the client's holds.
        SetGfxThreadingMode(clientMode);
        if (m_Client != nullptr)
            m_Scope.reset(new ScopedGfxDeviceForTests(m_Client, &real));
    }
    ~RenderThreadInFront()
    {
        if (m_Client == nullptr)
            return;
        m_Client->FinishRendering();
        m_Scope.reset();
        NORVO_DELETE(m_Client, kMemGfxDevice);
        // The render thread let the device go as it ended.
        SetRealGfxDeviceThreadOwnership();
        m_Real.AcquireThreadOwnership();
        SetGfxThreadingMode(m_Mode);
        m_Real.InvalidateState();
    }
    RenderThreadInFront(const RenderThreadInFront&) = delete;
    RenderThreadInFront& operator=(const RenderThreadInFront&) = delete;

    GfxDeviceClient* Get() const { return m_Client; }

private:
    static GfxDevice*& Running()
    {
        static GfxDevice* device = nullptr;
        return device;
    }

    GfxDevice& m_Real;
    GfxThreadingMode m_Mode;
    GfxDeviceClient* m_Client = nullptr;
    std::unique_ptr<ScopedGfxDeviceForTests> m_Scope;
};
