#include <UnitTest++/UnitTest++.h>
#include "Runtime/Misc/LoadDylib.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestDataPaths.h"
#include <dlfcn.h>

SUITE(LoadDylibTests)
{
    const std::string kLibraryPath = TestDataPaths::RecorderPluginB();
    const char* const kLibrary = kLibraryPath.c_str();
    const char* const kMissingLibrary = "/nonexistent/libNorvoMissing.so";

    struct LibraryFixture
    {
        ~LibraryFixture() { UnloadDynamicLibrary(core::string(kLibrary)); }
    };

    TEST(PlatformExtension_IsAppended)
    {
        CHECK_EQUAL("Plugins/libfoo.so", GetPathWithPlatformSpecificDllExtension("Plugins/libfoo").c_str());
    }

    TEST_FIXTURE(LibraryFixture, LoadDynamicLibrary_OpensOnceAndKeepsTheHandleUntilUnloaded)
    {
        void* handle = LoadDynamicLibrary(kLibrary);
        CHECK(handle != nullptr);
        CHECK(LoadDynamicLibrary(kLibrary) == handle);
        CHECK(GetLoadedLibrary(kLibrary) == handle);
        CHECK(LookupSymbol(handle, "RecorderPluginDefinitionList") == dlsym(handle, "RecorderPluginDefinitionList"));

        int notAHandle = 0;
        UnloadDynamicLibrary(&notAHandle);
        CHECK(LoadAndLookupSymbol(kLibrary, "NorvoRenderEvent") != nullptr);

        UnloadDynamicLibrary(handle);
        // Closed once for the one open: the process no longer has it.
        CHECK(dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD) == nullptr);
    }

    TEST(GetLoadedLibrary_NeverLoads)
    {
        CHECK(GetLoadedLibrary(kLibrary) == nullptr);
        CHECK(dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD) == nullptr);
        CHECK(LoadDynamicLibrary(kMissingLibrary) == nullptr);
        CHECK(GetLoadedLibrary(kMissingLibrary) == nullptr);
    }

    TEST(GetLoadedLibrary_FindsALibraryTheProcessAlreadyHas)
    {
        void* libc = GetLoadedLibrary("libc.so.6");
        CHECK(libc != nullptr);
        UnloadDynamicLibrary(core::string("libc.so.6"));
    }

    TEST_FIXTURE(LibraryFixture, LookupSymbol_ReportsAMissingSymbolWithTheLoadersReason)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "Could not load symbol NoSuchSymbol : ");
        CHECK(LookupSymbol(LoadDynamicLibrary(kLibrary), "NoSuchSymbol") == nullptr);
    }

    TEST_FIXTURE(LibraryFixture, LoadAndLookupSymbols_StopsAtTheFirstMissingSymbol)
    {
        void* sentinel = &sentinel;
        void* render = sentinel;
        void* load = sentinel;
        void* unload = sentinel;
        CHECK(LoadAndLookupSymbols(kLibrary, "NorvoRenderEvent", &render, "NorvoPluginLoad", &load, nullptr));
        CHECK(render != nullptr && render != sentinel);
        CHECK(load != nullptr && load != sentinel);

        render = load = sentinel;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Could not load symbol NoSuchSymbol : ");
        CHECK(!LoadAndLookupSymbols(kLibrary, "NorvoRenderEvent", &render, "NoSuchSymbol", &load,
                                    "NorvoPluginUnload", &unload, nullptr));
        CHECK(render != nullptr && render != sentinel);
        CHECK(load == nullptr);
        CHECK(unload == sentinel);
    }

    TEST(LoadAndLookupSymbols_OnALibraryThatDoesNotLoad_ClearsTheFirstPointerOnly)
    {
        void* sentinel = &sentinel;
        void* first = sentinel;
        void* second = sentinel;
        CHECK(!LoadAndLookupSymbols(kMissingLibrary, "a", &first, "b", &second, nullptr));
        CHECK(first == nullptr);
        CHECK(second == sentinel);
    }
}
