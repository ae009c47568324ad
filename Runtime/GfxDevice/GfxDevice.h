#pragma once
// The graphics device as the player core drives it: frames, presentation,
// frame statistics and reading the back buffer. Until the real devices land
// the only one is the null device (renderer 4), which draws nothing and
// reads back black pixels; tests install their own recording device.
#include <cstdint>

enum GfxDeviceRenderer
{
    kGfxRendererOpenGL = 0,
    kGfxRendererNull = 4,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
};

class GfxDevice
{
public:
    enum PresentMode
    {
        kPresentBeforeUpdate = 0,
        kPresentAfterDraw = 1,
    };

    virtual ~GfxDevice() = default;

    virtual GfxDeviceRenderer GetRenderer() const { return kGfxRendererNull; }
    virtual bool IsValidState() { return true; }
    // True when the device could be restored.
    virtual bool HandleInvalidState() { return true; }
    virtual PresentMode GetPresentMode() { return kPresentAfterDraw; }

    virtual void BeginFrame() { m_InsideFrame = true; }
    virtual void EndFrame() { m_InsideFrame = false; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    virtual void PresentFrame(int /*blitChannels*/) {}
    virtual void FinishRendering() {}
    virtual void InvalidateState() {}

    virtual void BeginFrameStats() {}
    virtual void EndFrameStats() {}
    virtual void SynchronizeStats() {}
    virtual void ResetFrameStats() {}

    virtual bool GetSRGBWrite() { return m_SRGBWrite; }
    virtual void SetSRGBWrite(bool enable) { m_SRGBWrite = enable; }
    virtual void SetInvertProjectionMatrix(bool) {}
    virtual void SetDisplayTarget(int) {}
    virtual void SetStereoTarget(int) {}
    virtual void EndGeometryJobFrame() {}
    virtual void BeginProfileEvent(const char*) {}
    virtual void EndProfileEvent() {}
    // The viewport offset the device adds to window coordinates.
    virtual void GetViewportOffset(int& x, int& y) const { x = y = 0; }

    // Reads the width x height rectangle at (x, y) of the current frame as
    // RGBA 32-bit rows into pixels; false when the device cannot.
    virtual bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* pixels);

private:
    bool m_InsideFrame = false;
    bool m_SRGBWrite = false;
};

// Creates the device (the null device here) and runs the callbacks of the
// moment before graphics start. False when no device could be made.
bool InitializeGfxDevice(int deviceIndex);
void DestroyGfxDevice();
GfxDevice& GetGfxDevice();
GfxDevice* GetGfxDevicePtr();
// Installs a device made elsewhere; null clears the pointer without deleting.
void SetGfxDeviceForTests(GfxDevice* device);
// The device's batch flag, before it is created.
void SetGraphicsBatchMode(bool batchMode);
bool GetGraphicsBatchMode();
