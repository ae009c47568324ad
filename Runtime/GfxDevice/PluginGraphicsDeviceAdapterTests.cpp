/*
 * Runs a game script that loads a native plug-in and issues a render event, then compares the
 * trace the plug-in recorded. The fixture clears what earlier suites left behind, redirects the
 * plug-in lookup to the test recorder and starts a device in batch mode before the script runs.
 * Its destructor and its scoped members undo this in reverse.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/PluginInterface/PluginInterfaceGraphics.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestDataPaths.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace PluginGraphicsDeviceAdapterTestsDetail
{
    using namespace scriptmanagertest;

    // The game ships the recorder plug-in under the name its script imports.
    core::string FindGamePlugin(const char* name)
    {
        // A name that contains the recorder's name anywhere gives the test build's path; other
        // names pass through unchanged.
        return core::string(std::strstr(name, "NorvoTestRecorder") != nullptr ? TestDataPaths::RecorderPluginA().c_str()
                                                                              : name);
    }

    // The recorder's own record, emptied when an earlier suite left the
    // plug-in loaded.
    void ForgetRecorderTrace()
    {
        // RTLD_NOLOAD gives a handle only if the library is already loaded, so this never loads
        // it. The handle still counts as a reference, which the dlclose below gives back.
        if (void* handle = dlopen(TestDataPaths::RecorderPluginA().c_str(), RTLD_NOW | RTLD_NOLOAD))
        {
            if (auto take = reinterpret_cast<const char* (*)()>(dlsym(handle, "RecorderPluginTakeTrace")))
                take();
            dlclose(handle);
        }
    }

    // The device a batch run starts, made as start-up makes it, with the
    // test game's scripts; the host's device, capabilities and plug-ins come
    // back after.
    struct StartedDeviceFixture
    {
        // All members are initialised before this body runs, so the capabilities, the batch mode
        // and the plug-in finder are saved before anything here changes them.
        StartedDeviceFixture()
            : savedCaps(GetGraphicsCaps()), hostDevice(nullptr), savedBatchMode(GetGraphicsBatchMode())
        {
            // Unloading comes before the trace is emptied, so anything recorded during the unload
            // is dropped too.
            UnloadAllPlugins();
            ForgetRecorderTrace();
            gPluginExecutableFinderHook.Install(FindGamePlugin);
            // Has to be set before InitializeGfxDevice for the device to start as in a batch run.
            SetGraphicsBatchMode(true);
            logtest::LogCapture forcedDeviceLine;
            device = InitializeGfxDevice(0);
        }
        ~StartedDeviceFixture()
        {
            // Plug-ins go first, while the started device is still current.
            UnloadAllPlugins();
            SetGfxDeviceForTests(nullptr);
            SetGraphicsBatchMode(savedBatchMode);
            SetNorvoGraphicsRenderer(kNorvoGfxRendererNull);
            GetGraphicsCaps() = savedCaps;
        }

        LoadedTestGame game;
        GraphicsCaps savedCaps;
        ScopedGfxDeviceForTests hostDevice;
        bool savedBatchMode;
        GfxDevice* device = nullptr;
        // Reads the finder while the fixture is being built, before Install replaces it, so the
        // scope has the earlier one to put back.
        ScopedHook<PluginExecutableFinder> keepFinder{gPluginExecutableFinderHook, gPluginExecutableFinderHook.Get()};
    };
}

using namespace PluginGraphicsDeviceAdapterTestsDetail;

SUITE(PluginGraphicsDeviceAdapterTests)
{
    TEST_FIXTURE(StartedDeviceFixture, PluginLoadedByAScript_GetsTheDeviceAndTheScriptsRenderEvent)
    {
        REQUIRE CHECK(device != nullptr);
        ScriptingInvocation invocation(GameClass("", "RenderPluginUser"), "LoadThenIssue");
        invocation.arguments.AddInt(42);
        MonoObject* result = invocation.Invoke();
        REQUIRE CHECK(result != nullptr);
        // The 42 given to the script has to come back in the render entry, after the load and
        // device entries.
        CHECK_EQUAL("A:load(renderer 4);A:device(4,0); | A:render(42);",
                    scripting_cpp_string_for(reinterpret_cast<MonoString*>(result)));
    }
}
