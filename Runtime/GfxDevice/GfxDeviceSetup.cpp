/*
 * Chooses the graphics device at startup and creates it. ParseGfxDeviceArgs turns command-line
 * options into the forced renderer, GL level and threading mode, and has to run before
 * InitializeGfxDevice, which reads them. InitializeGfxDevice tries the forced renderer, the build
 * settings' list, Metal and then OpenGL, and keeps the first device that is not null. Candidates
 * go through CreateCandidate, which settles the threading flags and normally wraps the real device
 * in a client device. Tests replace the inputs and factories through gEnvironment.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Utilities/OptionCheck.h"
#include "Runtime/Misc/UTF8.h"
#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include <cstdlib>
#include <cstring>

// -1 lies outside the renderer range and means that nothing is forced.
GfxDeviceRenderer g_ForcedGfxRenderer = GfxDeviceRenderer(-1);
// 0 is direct, 1 always asks for a render thread, 2 never does, and 3 leaves it to the processor
// count and to whether a human is in control.
int g_ForcedGfxThreadingMode = 3;

namespace
{
    // A null pointer or a negative number in here means that the process's own factory or answer
    // is used.
    GfxDeviceSelectionEnvironment gEnvironment;

    bool IsForcedRenderer(GfxDeviceRenderer renderer)
    {
        // As an unsigned number -1 becomes 4294967295, so this one comparison rejects negative
        // values as well as those past the last renderer.
        return (uint32_t)renderer <= (uint32_t)kGfxRendererWiiU;
    }

    GfxDevice* CreateRealDevice(GfxDeviceRenderer renderer, bool flag)
    {
        if (gEnvironment.createRealDevice != nullptr)
            return gEnvironment.createRealDevice(renderer, flag);
        return CreateRealGfxDevice(renderer, flag);
    }

    // The real device made before its client, taken by the client's first creation.
    GfxDevice* gPremadeRealDevice = nullptr;

    GfxDevice* TakePremadeRealDevice(GfxDeviceRenderer renderer, bool flag)
    {
        // The slot is emptied as the device is handed over, so ownership moves once. A later
        // creation through the same factory makes a new device.
        GfxDevice* device = gPremadeRealDevice;
        gPremadeRealDevice = nullptr;
        return device != nullptr ? device : CreateRealDevice(renderer, flag);
    }

    // A render thread the options leave to the player: the real device is
    // made first, on this thread as the worker makes it, so that its name
    // tells whether the thread would only take a processor from the
    // rasterizer's own threads (llvmpipe in a window: 10-40% fewer frames
    // with the thread). Then the device runs directly.
    GfxDevice* CreateWithAutomaticRenderThread(GfxDeviceRenderer renderer, unsigned flags, int processors)
    {
        GfxDevice* real = CreateRealDevice(renderer, (flags & kGfxCreateRealDeviceFlag) != 0);
        if (real == nullptr)
            return nullptr;
        const char* name = GetGraphicsCaps().graphicsDeviceName.c_str();
        if (RasterizesOnEveryProcessor(name, std::getenv("LP_NUM_THREADS"), processors))
        {
            printf_console("GfxDevice: %s rasterizes on every processor; the device runs without a render thread\n", name);
            // The flags had asked for a render thread, so the global mode is set to match the bare
            // device returned here without a client.
            SetGfxThreadingMode(kGfxThreadingModeDirect);
            return real;
        }
        // The factory is a plain function pointer and carries no data, so the device must be in
        // the slot before the client is created.
        gPremadeRealDevice = real;
        RealGfxDeviceFactory factory;
        factory.create = &TakePremadeRealDevice;
        GfxDevice* client = CreateClientGfxDevice(renderer, flags, factory);
        // A full slot means the factory never ran and the device still belongs to this function.
        // The slot is cleared before the delete so that no later creation can pick up a dead
        // pointer.
        if (gPremadeRealDevice != nullptr)
        {
            // The client never asked for it.
            gPremadeRealDevice = nullptr;
            NORVO_DELETE(real, kMemGfxDevice);
        }
        return client;
    }

    GfxDevice* CreateCandidate(GfxDeviceRenderer renderer, unsigned flags, bool automaticThreading, int processors)
    {
        // This wins over a request for a render thread and also keeps such renderers out of the
        // automatic path below.
        if (!IsThreadableGfxDevice(renderer))
            flags |= kGfxCreateDirect;
        if (gEnvironment.createClientDevice != nullptr)
            return gEnvironment.createClientDevice(renderer, flags);
        // Only a choice left to the player is weighed against the rasterizer. With -force-gfx-mt
        // the automatic argument is false, and the client is created with its thread regardless of
        // the device's name.
        if (automaticThreading && (flags & kGfxCreateThreaded) != 0 && (flags & kGfxCreateDirect) == 0)
            return CreateWithAutomaticRenderThread(renderer, flags, processors);
        RealGfxDeviceFactory factory;
        factory.create = &CreateRealDevice;
        return CreateClientGfxDevice(renderer, flags, factory);
    }

    // Rows are tried in order and the first match wins, so a numbered option beats the plain one,
    // which asks for the same level as 45. The check for unknown options reads the same table.
    const struct
    {
        const char* option;
        int level;
    } kCoreLevels[] = {
        {"force-glcore32", 6},  {"force-glcore33", 7},  {"force-glcore40", 8},
        {"force-glcore41", 9},  {"force-glcore42", 10}, {"force-glcore43", 11},
        {"force-glcore44", 12}, {"force-glcore45", 13}, {"force-glcore", 13},
    };

    bool IsBatchRun()
    {
        if (gEnvironment.batchRun >= 0)
            return gEnvironment.batchRun != 0;
        return IsBatchmode() || GetGraphicsBatchMode();
    }
}

void ParseGfxDeviceArgs()
{
    // When several are given, direct wins over st, and st over mt.
    if (HasARGV("force-gfx-direct"))
        g_ForcedGfxThreadingMode = 0;
    else if (HasARGV("force-gfx-st"))
        g_ForcedGfxThreadingMode = 2;
    else if (HasARGV("force-gfx-mt"))
        g_ForcedGfxThreadingMode = 1;
    else
        g_ForcedGfxThreadingMode = 3;

    for (const auto& core : kCoreLevels)
    {
        if (HasARGV(core.option))
        {
            g_ForcedGfxRenderer = kGfxRendererOpenGLCore;
            g_ForcedGLLevel = GfxDeviceLevelGL(core.level);
            break;
        }
    }
    // Tested after the core options so that it overrides them, replacing the renderer and the
    // level together.
    if (HasARGV("force-opengl"))
    {
        g_ForcedGfxRenderer = kGfxRendererOpenGL;
        g_ForcedGLLevel = kGfxLevelCore21;
    }
}

// Returns an empty string when there is nothing to report, otherwise a message about the first bad
// option.
std::string DescribeUnknownGLCoreLevelOption()
{
    for (int i = 1; i < GetArgc(); ++i)
    {
        const char* argument = GetArgv()[i];
        // The prefix is 12 characters long and compared without regard to case. "-force-glcore46"
        // passes this test, matches no row below and is reported; "-force-glcore41" matches its
        // row.
        if (argument == nullptr || argument[0] != '-' || StrNICmp(argument + 1, "force-glcore", 12) != 0)
            continue;
        bool listed = false;
        for (const auto& core : kCoreLevels)
            listed |= StrICmp(argument + 1, core.option) == 0;
        if (!listed)
            return "Unknown OpenGL core level: " + ShownArgument(argument) +
                   "; the options are -force-glcore, -force-glcore32, -force-glcore33 and -force-glcore40 to "
                   "-force-glcore45";
    }
    return std::string();
}

bool IsThreadableGfxDevice(GfxDeviceRenderer renderer)
{
    const uint32_t value = (uint32_t)renderer;
    // Bit n of the mask answers for renderer n. The null device is 4 and bit 4 is clear, so it is
    // not threadable. The range test comes first because shifting by 32 or more is undefined.
    return value <= 20 && ((0x177947u >> value) & 1u) != 0;
}

bool RasterizesOnEveryProcessor(const char* deviceName, const char* rasterizerThreads, int processors)
{
    if (deviceName == nullptr || std::strncmp(deviceName, "llvmpipe", 8) != 0)
        return false;
    // Unset, llvmpipe starts one thread per processor.
    if (rasterizerThreads == nullptr || *rasterizerThreads == '\0')
        return true;
    char* end = nullptr;
    const long threads = std::strtol(rasterizerThreads, &end, 10);
    // The whole text must be a number. With 8 processors, "8" gives true, while "4" and "8x" give
    // false.
    return *end == '\0' && threads >= processors;
}

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, bool)
{
    switch (renderer)
    {
        case kGfxRendererOpenGL:
            // Both GL devices present into the player window once it exists.
            gPlayerWindowGLHook.Install(&SetContextWindowGL);
            return CreateGLGfxDevice();
        case kGfxRendererOpenGLES20:
        case kGfxRendererOpenGLES3x:
        case kGfxRendererOpenGLCore:
            gPlayerWindowGLHook.Install(&SetContextWindowGL);
            // A level set by the options wins over the default.
            return CreateGLESGfxDevice(g_ForcedGLLevel != kGfxLevelUninitialized ? g_ForcedGLLevel : kGfxLevelCore45);
        case kGfxRendererMetal:
            return CreateMetalGfxDevice();
        case kGfxRendererNull:
        {
            // Batch runs and tests draw nothing.
            GfxDevice* device = NORVO_NEW(GfxDeviceNull, kMemGfxDevice)();
            // InitializeGfxDevice finishes the global caps after creation, so they have to be
            // filled by then.
            GfxDeviceNull::FillCaps(GetGraphicsCaps());
            return device;
        }
        default:
            // Null is no error here: it sends InitializeGfxDevice on to its next candidate.
            return nullptr;
    }
}

GfxDevice* InitializeGfxDevice(unsigned callerFlags)
{
    GlobalCallbacks::Get().initializeGfxDevice.Invoke();

    const int processors = gEnvironment.processorCount >= 0 ? gEnvironment.processorCount : systeminfo::GetProcessorCount();
    const bool human = gEnvironment.humanControlled >= 0 ? gEnvironment.humanControlled != 0 : IsHumanControllingUs();
    const bool automatic = g_ForcedGfxThreadingMode == 3;
    bool threaded = g_ForcedGfxThreadingMode == 1;
    // With mode 3, eight processors and a human give a thread, and one processor does not. Mode 1
    // gives one even on a single processor.
    if (!threaded)
        threaded = processors >= 2 && human && g_ForcedGfxThreadingMode != 2;
    unsigned flags = callerFlags | (threaded ? kGfxCreateThreaded : 0u);
    // Direct is added beside the threaded flag, which may also be set; CreateCandidate lets direct
    // win.
    if (g_ForcedGfxThreadingMode == 0)
        flags |= kGfxCreateDirect;

    // A batch run without a forced renderer draws with the null device.
    GfxDeviceRenderer forced = g_ForcedGfxRenderer;
    // Only the local copy changes, so the global still tells what the options asked for.
    if (!IsForcedRenderer(forced) && IsBatchRun())
    {
        forced = kGfxRendererNull;
        // The client device's options ask for nothing the null device has.
        const char* const kThreadingOptions[] = {"-force-gfx-direct", "-force-gfx-mt", "-force-gfx-st"};
        // The mode is the index into the names above. Mode 3 means no option was given, so there
        // is nothing to report.
        if (g_ForcedGfxThreadingMode >= 0 && g_ForcedGfxThreadingMode <= 2)
            printf_console("Ignoring %s: a batch run draws nothing, on the null device, which has no render thread "
                           "or client device\n",
                           kThreadingOptions[g_ForcedGfxThreadingMode]);
    }

    GfxDevice* device = nullptr;
    if (IsForcedRenderer(forced))
    {
        printf_console("Forcing GfxDevice: %s\n", GetGfxDeviceTypeName(forced));
        device = CreateCandidate(forced, flags, automatic, processors);
    }
    // A forced renderer that cannot be created falls back to the usual list.
    if (device == nullptr)
    {
        const int32_t* apis = gEnvironment.graphicsAPIs;
        size_t apiCount = gEnvironment.graphicsAPICount;
        if (apis == nullptr)
        {
            BuildSettings* settings = GetBuildSettingsPtr();
            // Without build settings the count is 0, the loop does nothing and the fixed fallbacks
            // below decide.
            apis = settings != nullptr ? settings->m_GraphicsAPIs.data() : nullptr;
            apiCount = settings != nullptr ? settings->m_GraphicsAPIs.size() : 0;
        }
        for (size_t i = 0; device == nullptr && i < apiCount; ++i)
            device = CreateCandidate(GfxDeviceRenderer(apis[i]), flags, automatic, processors);
    }
    if (device == nullptr)
        device = CreateCandidate(kGfxRendererMetal, flags, automatic, processors);
    if (device == nullptr)
        device = CreateCandidate(kGfxRendererOpenGL, flags, automatic, processors);
    if (device == nullptr)
        return nullptr;

    // With this flag the caller gets the device without it becoming the current one. The steps
    // below run either way.
    if ((flags & kGfxCreateNotCurrent) == 0)
        SetGfxDevice(device);
    GetGraphicsCaps().SharedCapsPostInitialize();
    TextureIdMap::Initialize();
    return device;
}

ScopedGfxDeviceSelectionForTests::ScopedGfxDeviceSelectionForTests(const GfxDeviceSelectionEnvironment& env)
    : m_Previous(gEnvironment)
{
    // The destructor puts the saved copy back, so nested scopes must end in reverse order of their
    // creation.
    gEnvironment = env;
}

ScopedGfxDeviceSelectionForTests::~ScopedGfxDeviceSelectionForTests()
{
    gEnvironment = m_Previous;
}
