#pragma once
// Start-up's choice of graphics back end and threading: command-line
// options, the build settings' list of graphics APIs, then Metal and
// OpenGL as fallbacks.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include <cstddef>
#include <cstdint>
#include <string>

class GfxDevice;

// Bits of the creation flags InitializeGfxDevice hands on.
enum GfxCreateDeviceFlags : uint32_t
{
    kGfxCreateThreaded = 1,
    kGfxCreateRealDeviceFlag = 2,
    kGfxCreateDirect = 4,
    kGfxCreateClientOnly = 8,
    kGfxCreateNoRenderThread = 16,
    kGfxCreateNotCurrent = 32,
};

// Written by ParseGfxDeviceArgs. A renderer outside 0 to 20 forces none.
extern GfxDeviceRenderer g_ForcedGfxRenderer;
// 0 direct, 1 render thread, 2 client without thread, 3 automatic.
extern int g_ForcedGfxThreadingMode;
// The OpenGL level asked of the OpenGL core device; 0 asks none.
extern GfxDeviceLevelGL g_ForcedGLLevel;

// Reads the graphics options; the player's entry calls it once before any
// device exists.
void ParseGfxDeviceArgs();
// A line naming the option of the -force-glcore family that asks for a
// level no device has (-force-glcore99); empty when there is none.
std::string DescribeUnknownGLCoreLevelOption();
// Chooses, creates and (unless flags has kGfxCreateNotCurrent) installs
// the device; null when no back end could be made.
GfxDevice* InitializeGfxDevice(unsigned flags);
// A real back end; the flag is accepted and not used.
GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, bool flag);
bool IsThreadableGfxDevice(GfxDeviceRenderer renderer);
// Whether the device named deviceName (the driver's renderer string)
// rasterizes on as many threads of its own as there are processors, so
// that a render thread only competes with them: llvmpipe, unless
// rasterizerThreads (its LP_NUM_THREADS, null when unset) asks for fewer.
bool RasterizesOnEveryProcessor(const char* deviceName, const char* rasterizerThreads, int processors);

// What the selection asks of its surroundings; tests replace parts. A
// null creator or a negative number means the real one.
struct GfxDeviceSelectionEnvironment
{
    GfxDevice* (*createClientDevice)(GfxDeviceRenderer renderer, unsigned flags) = nullptr;
    // The real back end under the real client; used when createClientDevice is null.
    GfxDevice* (*createRealDevice)(GfxDeviceRenderer renderer, bool flag) = nullptr;
    int processorCount = -1;
    int humanControlled = -1;
    // A batch run ("batchmode", or the engine's batch flag).
    int batchRun = -1;
    // Null reads the build settings.
    const int32_t* graphicsAPIs = nullptr;
    size_t graphicsAPICount = 0;
};
// Installs env for the scope; the previous environment comes back after.
class ScopedGfxDeviceSelectionForTests
{
public:
    explicit ScopedGfxDeviceSelectionForTests(const GfxDeviceSelectionEnvironment& env);
    ~ScopedGfxDeviceSelectionForTests();
    ScopedGfxDeviceSelectionForTests(const ScopedGfxDeviceSelectionForTests&) = delete;
    ScopedGfxDeviceSelectionForTests& operator=(const ScopedGfxDeviceSelectionForTests&) = delete;

private:
    GfxDeviceSelectionEnvironment m_Previous;
};
