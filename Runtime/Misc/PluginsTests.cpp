#include <UnitTest++/UnitTest++.h>
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Misc/PluginGraphicsDevice.h"
#include "Runtime/PluginInterface/PluginInterfaceGraphics.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/TestDataPaths.h"
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
    // Everything the test plug-ins and the test device are asked to do, in order.
    std::string gTrace;
}

// The test plug-ins report here; exported by the test host.
extern "C" __attribute__((visibility("default"))) void NorvoTestPluginTrace(const char* event)
{
    gTrace += event;
}

SUITE(PluginsTests)
{
    std::map<std::string, std::string> gPluginFiles;
    std::map<std::string, int> gSearches;

    core::string FindInTestFiles(const char* name)
    {
        ++gSearches[name];
        std::map<std::string, std::string>::const_iterator found = gPluginFiles.find(name);
        return core::string(found != gPluginFiles.end() ? found->second.c_str() : name);
    }

    // Would find plug-in A under any name.
    core::string FindAlwaysRecorderA(const char* name)
    {
        ++gSearches[name];
        return core::string(TestDataPaths::RecorderPluginA().c_str());
    }

    class RecordingDevice : public IPluginGraphicsDevice
    {
    public:
        int renderer = kNorvoGfxRendererOpenGLCore;
        bool ownsRealDevice = true;
        void (*beforeRender)() = nullptr;

        int GetRenderer() override { return renderer; }
        void* GetNativeGfxDevice() override { return this; }
        void InvalidateState() override { gTrace += "invalidate;"; }
        bool IsRealGfxDeviceThreadOwner() override { return ownsRealDevice; }
        void AcquireThreadOwnership() override { gTrace += "acquire;"; }
        void ReleaseThreadOwnership() override { gTrace += "release;"; }
        void BeforePluginRender() override
        {
            gTrace += "before;";
            if (beforeRender != nullptr)
                beforeRender();
        }
        void AfterPluginRender() override { gTrace += "after;"; }
    };

    struct PluginFixture
    {
        PluginFixture() : countBefore(PluginsGetCount())
        {
            gTrace.clear();
            gSearches.clear();
            gPluginFiles = {
                {"RecorderA", TestDataPaths::RecorderPluginA()},
                {"RecorderB", TestDataPaths::RecorderPluginB()},
                {"Empty", TestDataPaths::EmptyPlugin()},
                {"NotELF", folder / "NotELF.so"},
            };
            std::ofstream(folder / "NotELF.so") << "not a shared object\n";
        }
        ~PluginFixture()
        {
            // Plug-ins unload without a device.
            gPluginGraphicsDeviceHook.Install(nullptr);
            UnloadAllPlugins();
            SetNorvoGraphicsRenderer(kNorvoGfxRendererNull);
        }
        int Added() const { return PluginsGetCount() - countBefore; }

        logtest::TemporaryFolder folder;
        RecordingDevice device;
        const int countBefore;
        ScopedHook<PluginExecutableFinder> finder{gPluginExecutableFinderHook, FindInTestFiles};
        ScopedHook<IPluginGraphicsDevice*> noDevice{gPluginGraphicsDeviceHook, nullptr};
    };

    TEST_FIXTURE(PluginFixture, LoadingAPluginTwice_RunsItsLoadEntryOnce)
    {
        void* first = nullptr;
        void* second = nullptr;
        const char* path = FindAndLoadNorvoPlugin("RecorderA", &first);
        const char* again = FindAndLoadNorvoPlugin("RecorderA", &second);

        CHECK_EQUAL(TestDataPaths::RecorderPluginA(), path);
        CHECK(path == again);
        CHECK(first != nullptr && first == second);
        CHECK_EQUAL(1, Added());
        CHECK_EQUAL(1, gSearches["RecorderA"]);
        // The plug-in found the graphics interface through the table it was given.
        CHECK_EQUAL("A:load(renderer 4);", gTrace);
        // The second open counted a reference the registry does not hold.
        dlclose(second);
    }

    TEST_FIXTURE(PluginFixture, PluginWithoutEntryPoints_IsCountedAndToldNothing)
    {
        void* handle = nullptr;
        FindAndLoadNorvoPlugin("Empty", &handle);
        CHECK(handle != nullptr);
        CHECK_EQUAL(1, Added());

        gPluginGraphicsDeviceHook.Install(&device);
        PluginsSetGraphicsDevice(nullptr, kNorvoGfxRendererOpenGLCore, kNorvoGfxDeviceEventInitialize);
        PluginsRenderMarker(3);
        NorvoAudioEffectDefinition** untouched = reinterpret_cast<NorvoAudioEffectDefinition**>(&handle);
        NorvoAudioEffectDefinition** definitions = untouched;
        CHECK_EQUAL(0, GetAudioEffectDefinitions(countBefore, &definitions));
        CHECK(definitions == untouched);
        CHECK_EQUAL("", gTrace);
    }

    TEST_FIXTURE(PluginFixture, AudioEffectDefinitions_ComeFromThePluginAtTheIndex)
    {
        void* handle = nullptr;
        FindAndLoadNorvoPlugin("Empty", nullptr);
        FindAndLoadNorvoPlugin("RecorderA", &handle);
        typedef void** (*ListFunc)();
        ListFunc list = reinterpret_cast<ListFunc>(dlsym(handle, "RecorderPluginDefinitionList"));

        NorvoAudioEffectDefinition** definitions = nullptr;
        CHECK_EQUAL(5, GetAudioEffectDefinitions(countBefore + 1, &definitions));
        CHECK(reinterpret_cast<void**>(definitions) == list());

        definitions = nullptr;
        CHECK_EQUAL(0, GetAudioEffectDefinitions(PluginsGetCount(), &definitions));
        CHECK_EQUAL(0, GetAudioEffectDefinitions(-1, &definitions));
        CHECK(definitions == nullptr);
    }

    dynamic_array<core::string> gPreloadedNames;
    bool gBuildSettingsExist = true;
    bool PreloadedNames(dynamic_array<core::string>& names)
    {
        names = gPreloadedNames;
        return gBuildSettingsExist;
    }

    TEST_FIXTURE(PluginFixture, Preloading_FollowsEachNameWithANullDeviceInitializeReachingCallbacksFirst)
    {
        gPreloadedNames = {core::string("RecorderA"), core::string("RecorderB"), core::string("Empty")};
        gBuildSettingsExist = true;
        ScopedHook names(gPreloadedPluginNamesHook, PreloadedNames);
        PluginsInitializePreloadedPlugins();

        CHECK_EQUAL(3, Added());
        CHECK_EQUAL("A:load(renderer 4);"
                    "A:callback(0);A:device(4,0);"
                    "B:load(renderer 4);"
                    "A:callback(0);B:callback(0);A:device(4,0);B:device(4,0);"
                    "A:callback(0);B:callback(0);A:device(4,0);B:device(4,0);",
                    gTrace);
    }

    TEST_FIXTURE(PluginFixture, Preloading_WithoutBuildSettings_LoadsNothing)
    {
        PluginsInitializePreloadedPlugins();
        gPreloadedNames = {core::string("RecorderA")};
        gBuildSettingsExist = false;
        ScopedHook names(gPreloadedPluginNamesHook, PreloadedNames);
        PluginsInitializePreloadedPlugins();
        CHECK_EQUAL(0, Added());
        CHECK_EQUAL("", gTrace);
    }

    TEST_FIXTURE(PluginFixture, DeviceEvents_SetTheReportedRendererOnInitializeOnly)
    {
        FindAndLoadNorvoPlugin("RecorderA", nullptr);
        gTrace.clear();
        CHECK_EQUAL(kNorvoGfxRendererNull, GetNorvoGraphicsInterface()->GetRenderer());

        PluginsSetGraphicsDevice(&device, kNorvoGfxRendererOpenGLCore, kNorvoGfxDeviceEventInitialize);
        CHECK_EQUAL(kNorvoGfxRendererOpenGLCore, GetNorvoGraphicsInterface()->GetRenderer());
        PluginsSetGraphicsDevice(nullptr, kNorvoGfxRendererOpenGL, kNorvoGfxDeviceEventShutdown);
        CHECK_EQUAL(kNorvoGfxRendererOpenGLCore, GetNorvoGraphicsInterface()->GetRenderer());

        CHECK_EQUAL("A:callback(0);A:device(17,0,native);A:callback(1);A:device(0,1);", gTrace);
    }

    TEST_FIXTURE(PluginFixture, RegisteringWhileADeviceExists_OwnsTheDeviceAroundEachEntry)
    {
        struct Case { int renderer; bool ownsRealDevice; const char* trace; };
        const Case cases[] = {
            {kNorvoGfxRendererOpenGLCore, false,
             "acquire;A:load(renderer 4);invalidate;release;acquire;A:device(17,0,native);release;"},
            {kNorvoGfxRendererOpenGLES3, true, "A:load(renderer 4);invalidate;A:device(11,0,native);"},
            {kNorvoGfxRendererMetal, true, "A:load(renderer 4);A:device(16,0,native);"},
        };
        for (const Case& c : cases)
        {
            device.renderer = c.renderer;
            device.ownsRealDevice = c.ownsRealDevice;
            gPluginGraphicsDeviceHook.Install(&device);
            gTrace.clear();
            FindAndLoadNorvoPlugin("RecorderA", nullptr);
            CHECK_EQUAL(c.trace, gTrace);

            gPluginGraphicsDeviceHook.Install(nullptr);
            UnloadAllPlugins();
        }
    }

    TEST_FIXTURE(PluginFixture, RenderMarkers_ReachPluginsBetweenTheDeviceBrackets)
    {
        FindAndLoadNorvoPlugin("RecorderA", nullptr);
        FindAndLoadNorvoPlugin("Empty", nullptr);
        FindAndLoadNorvoPlugin("RecorderB", nullptr);
        gTrace.clear();

        PluginsRenderMarker(7);
        CHECK_EQUAL("", gTrace);  // no device

        gPluginGraphicsDeviceHook.Install(&device);
        PluginsRenderMarker(7);
        CHECK_EQUAL("before;A:render(7);after;before;B:render(7);after;", gTrace);
    }

    std::vector<void*> gOpenedB;
    void LoadRecorderB()
    {
        void* handle = nullptr;
        FindAndLoadNorvoPlugin("RecorderB", &handle);
        gOpenedB.push_back(handle);
    }

    TEST_FIXTURE(PluginFixture, PluginRegisteredDuringAMarkerWalk_IsReachedByTheSameWalk)
    {
        FindAndLoadNorvoPlugin("RecorderA", nullptr);
        device.renderer = kNorvoGfxRendererMetal;
        device.beforeRender = LoadRecorderB;
        gPluginGraphicsDeviceHook.Install(&device);
        gTrace.clear();
        gOpenedB.clear();

        PluginsRenderMarker(1);
        CHECK_EQUAL("before;B:load(renderer 4);B:device(16,0,native);A:render(1);after;"
                    "before;B:render(1);after;",
                    gTrace);
        // Opens after the first counted references the registry does not hold.
        for (size_t i = 1; i < gOpenedB.size(); ++i)
            dlclose(gOpenedB[i]);
    }

    TEST_FIXTURE(PluginFixture, FileTheLoaderRefuses_IsReportedAndNotRegistered)
    {
        const std::string path = folder / "NotELF.so";
        ExpectLogMessageTriggeredByTest(LogType_Error, ("Couldn't open " + path + ", error: ").c_str());
        void* handle = &handle;
        CHECK_EQUAL(path, FindAndLoadNorvoPlugin("NotELF", &handle));
        CHECK(handle == &handle);
        CHECK_EQUAL(0, Added());
    }

    TEST_FIXTURE(PluginFixture, UnknownName_IsReturnedItselfAndSearchedOnce)
    {
        void* handle = nullptr;
        const char* first = FindAndLoadNorvoPlugin("Missing", &handle);
        const char* second = FindAndLoadNorvoPluginMonoWrapper("Missing");
        CHECK_EQUAL("Missing", first);
        CHECK(first == second);
        CHECK(handle == nullptr);
        CHECK_EQUAL(1, gSearches["Missing"]);
        CHECK_EQUAL(0, Added());

        // Paths handed out stay where they are while many more names arrive.
        for (int i = 0; i < 200; ++i)
            FindAndLoadNorvoPlugin(("Missing" + std::to_string(i)).c_str(), nullptr);
        CHECK_EQUAL("Missing", first);
        CHECK(FindAndLoadNorvoPlugin("Missing", nullptr) == first);
    }

    TEST_FIXTURE(PluginFixture, NameThatCouldLeaveThePluginFolder_IsNeitherSearchedNorLoaded)
    {
        ScopedHook alwaysRecorderA(gPluginExecutableFinderHook, FindAlwaysRecorderA);
        const std::string names[] = {"../x", "..", ".", "", "a/b", "/abs", "a\\b", std::string("a\0b", 3)};
        for (const std::string& name : names)
        {
            const char* resolved = FindAndLoadNorvoPlugin(core::string(name.data(), name.size()), nullptr);
            CHECK_EQUAL(name.c_str(), resolved);
        }
        CHECK(gSearches.empty());
        CHECK_EQUAL(0, Added());
        CHECK_EQUAL("", gTrace);
    }

    int gCountAtHook = -1;

    TEST_FIXTURE(PluginFixture, UnloadAll_RunsTheBeforeUnloadHookFirst_WhileEveryPluginIsLoaded)
    {
        FindAndLoadNorvoPlugin("RecorderA", nullptr);
        FindAndLoadNorvoPlugin("RecorderB", nullptr);
        gTrace.clear();
        gCountAtHook = -1;
        const PluginsBeforeUnloadHook previous = gPluginsBeforeUnloadHook.Install([] {
            gCountAtHook = PluginsGetCount();
            gTrace += "hook;";
        });
        UnloadAllPlugins();
        CHECK(gPluginsBeforeUnloadHook.Install(previous) != nullptr);
        CHECK_EQUAL("hook;A:unload;B:unload;", gTrace);
        CHECK_EQUAL(countBefore + 2, gCountAtHook);
    }

    TEST_FIXTURE(PluginFixture, UnloadAll_RunsUnloadEntriesInOrderAndForgetsNames)
    {
        FindAndLoadNorvoPlugin("RecorderA", nullptr);
        FindAndLoadNorvoPlugin("Empty", nullptr);
        FindAndLoadNorvoPlugin("RecorderB", nullptr);
        gTrace.clear();

        UnloadAllPlugins();
        CHECK_EQUAL("A:unload;B:unload;", gTrace);
        CHECK_EQUAL(0, PluginsGetCount());

        FindAndLoadNorvoPlugin("RecorderA", nullptr);
        CHECK_EQUAL(2, gSearches["RecorderA"]);
        CHECK_EQUAL(1, PluginsGetCount());
    }

    // What the script runtime's own search opened: a plug-in is registered
    // once, however often it is named, and also when the player's own
    // search had opened it first; a library without entry points, one the
    // process has not loaded and no path register nothing, and no
    // reference taken is left over. Copies of the test plug-ins, which no
    // other test has opened.
    TEST_FIXTURE(PluginFixture, LibraryTheScriptRuntimeOpened_IsRegisteredOnceWhenItHasEntryPoints)
    {
        struct Case
        {
            const char* name;
            std::string copyOf;
            bool loadedBefore;
            bool foundByThePlayerFirst;
            std::vector<bool> registered;
            const char* trace;
        };
        const Case cases[] = {
            {"a plug-in, named twice",
             TestDataPaths::RecorderPluginA(),
             true,
             false,
             {true, false},
             "A:load(renderer 4);"},
            {"a plug-in the player's search found first",
             TestDataPaths::RecorderPluginB(),
             true,
             true,
             {false},
             "B:load(renderer 4);"},
            {"a library without entry points", TestDataPaths::EmptyPlugin(), true, false, {false}, ""},
            {"a library not loaded", TestDataPaths::RecorderPluginA(), false, false, {false}, ""},
            {"no path", "", false, false, {false}, ""},
        };

        const auto isLoaded = [](const std::string& path) {
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (handle != nullptr)
                dlclose(handle);
            return handle != nullptr;
        };
        int copies = 0;
        for (const Case& c : cases)
        {
            std::printf("a library the script runtime opened, %s\n", c.name);
            std::string path;
            if (!c.copyOf.empty())
            {
                path = folder / ("copy" + std::to_string(copies++) + ".so");
                std::ofstream(path, std::ios::binary) << std::ifstream(c.copyOf, std::ios::binary).rdbuf();
            }
            gPluginFiles["Copy"] = path;
            gTrace.clear();
            void* opened = c.loadedBefore ? dlopen(path.c_str(), RTLD_NOW) : nullptr;
            CHECK_EQUAL(c.loadedBefore, opened != nullptr);
            if (c.foundByThePlayerFirst)
                FindAndLoadNorvoPlugin("Copy", nullptr);
            const int countAtStart = PluginsGetCount();
            int added = 0;
            for (bool registered : c.registered)
            {
                const bool result = RegisterPluginOpenedAt(path.c_str());
                CHECK_EQUAL(registered, result);
                added += result ? 1 : 0;
            }
            CHECK_EQUAL(added, PluginsGetCount() - countAtStart);
            CHECK_EQUAL(c.trace, gTrace);
            UnloadAllPlugins();
            if (opened != nullptr)
                dlclose(opened);
            if (!path.empty())
                CHECK(!isLoaded(path));
        }
    }
}
