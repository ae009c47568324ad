#include "Runtime/Mono/MonoRuntimeStartup.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Network/testing/LoopbackPlayerConnection.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Testing/TestDataPaths.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using scriptingtest::StartTestRuntime;

namespace
{
    void NoOp() {}

    int gMessagesSeen = 0;
    void SeeMessage(const char*, const char*, LogType, bool)
    {
        ++gMessagesSeen;
    }
    void SeeMessageToo(const char*, const char*, LogType, bool)
    {
        ++gMessagesSeen;
    }

    void RedirectFromRuntime(const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        MonoPrintfRedirect(format, arguments);
        va_end(arguments);
    }
}

SUITE(MonoRuntimeStartupTests)
{
    TEST(StartUp_PrintsItsFoldersAndCreatesTheRootDomain)
    {
        const scriptingtest::TestRuntime& runtime = StartTestRuntime();
        CHECK(runtime.domain != nullptr);
        std::string expected = "Mono path[0] = '" + TestDataPaths::ManagedFolder() + "'\n" +
                               "Mono path[1] = '" + TestDataPaths::MonoFrameworkFolder() + "'\n" +
                               "Mono config path = '/etc'\n";
        CHECK_EQUAL(0u, runtime.startupOutput.find(expected));
        if (getenv("MONO_ARGUMENTS") == nullptr)
            CHECK(runtime.startupOutput.find("Using monoOptions") == std::string::npos);
        CHECK(runtime.engineImage != nullptr);
        CHECK(runtime.probeImage != nullptr);
    }

    TEST(Options_VerbatimFromTheEnvironmentElseTheDebuggerAgentWhenAllowed)
    {
        testhost::DevelopmentDataFolder data(nullptr);
        struct Case
        {
            const char* monoArguments;
            const char* configFile;  // null: none
            bool enableDebugging;
            std::string expected;
            bool connectionStarted;
        };
        const std::string agent = "--debugger-agent=transport=dt_socket,embedding=1,server=y,suspend=n";
        // The debugger port follows the connection's own GUID, which a host
        // reads from the announcement; the listen line's first number is the
        // host's identifier.
        const char* const kAgentForTheGuid = "agent for the connection's GUID";
        const Case cases[] = {
            {"--soft-breakpoints --trace=N:Foo", "listen 1234567 1 0", true, "--soft-breakpoints --trace=N:Foo", false},
            {nullptr, "listen 1234567 1 0", false, kAgentForTheGuid, true},
            {"", "listen 4294967295 1 0", false, kAgentForTheGuid, true},
            {nullptr, "listen 1234567 0 0", true, "", true},
            // No config file: a release game, no connection, no debugger.
            {nullptr, nullptr, true, "", false},
            {nullptr, "malformed", true, kAgentForTheGuid, true},
        };
        for (const Case& c : cases)
        {
            data.WriteConfig(c.configFile);
            if (c.configFile != nullptr && std::string(c.configFile) == "malformed" && c.connectionStarted)
                ExpectLogMessageTriggeredByTest(LogType_Error, "PlayerConnection config should be in the format");
            std::string options = ChooseMonoOptions(c.monoArguments, data.Path(), c.enableDebugging);
            CHECK_EQUAL(c.connectionStarted, PlayerConnection::IsInitialized());
            const uint32_t guid = PlayerConnection::IsInitialized() ? PlayerConnection::Get().GetLocalGuid() : 0;
            PlayerConnection::Cleanup();
            if (c.expected == kAgentForTheGuid)
                CHECK_EQUAL(agent + Format(",address=0.0.0.0:%u", 56000u + guid % 1000u), options);
            else
                CHECK_EQUAL(c.expected, options);
        }
    }

    TEST(ConfigFolder_IsTheFirstThatHoldsTheRuntimeConfiguration)
    {
        logtest::TemporaryFolder root;
        const std::filesystem::path bundle = std::filesystem::path(root.Path()) / "bundle";
        const std::filesystem::path system = std::filesystem::path(root.Path()) / "system";
        const std::filesystem::path empty = std::filesystem::path(root.Path()) / "empty";
        for (const std::filesystem::path& folder : {bundle, system})
        {
            std::filesystem::create_directories(folder / "mono");
            std::ofstream(folder / "mono" / "config") << "<configuration/>\n";
        }
        // A folder named "config" is not the file.
        std::filesystem::create_directories(empty / "mono" / "config");
        const struct
        {
            std::vector<std::string> candidates;
            std::string expected;
        } cases[] = {
            {{bundle.string(), system.string()}, bundle.string()},
            {{empty.string(), system.string()}, system.string()},
            {{(root.Path() + "/missing"), system.string()}, system.string()},
            {{empty.string(), (root.Path() + "/missing")}, empty.string()},
            {{}, ""},
        };
        for (const auto& c : cases)
            CHECK_EQUAL(c.expected, ChooseMonoConfigFolder(c.candidates));
    }

    // The runtime's configuration maps the class library's native half to
    // the runtime's own folder; a game's folder holds neither.
    TEST(RuntimeLibraryFolder_HoldsTheClassLibrarysNativeHalf)
    {
        const std::string folder = RuntimeLibraryFolder();
        REQUIRE CHECK(!folder.empty());
        CHECK(std::filesystem::exists(std::filesystem::path(folder) / "libmono-native.so"));
    }

    TEST(AssemblyFileNames_AndTheAssembliesPath)
    {
        CHECK_EQUAL("/a:/b", JoinMonoAssembliesPath({"/a", "/b"}));
        CHECK_EQUAL("/a", JoinMonoAssembliesPath({"/a"}));
        const struct { const char* assembly; const char* mdb; const char* pdb; } cases[] = {
            {"Managed/Foo.dll", "Managed/Foo.dll.mdb", "Managed/Foo.pdb"},
            {"Managed/Foo.dll.bak", "Managed/Foo.dll.bak.mdb", "Managed/Foo.pdb"},
            {"Managed/Foo", "Managed/Foo.mdb", "Managed/Foo.pdb"},
        };
        for (const auto& c : cases)
        {
            CHECK_EQUAL(c.mdb, MdbFile(c.assembly));
            CHECK_EQUAL(c.pdb, PdbFile(c.assembly));
        }
    }

    TEST(PlatformCode_IsWhatLiesInAnAssemblyFolder)
    {
        StartTestRuntime();
        const struct { std::string path; bool platform; } cases[] = {
            {TestDataPaths::ManagedFolder() + "/NorvoEngine.dll", true},
            {TestDataPaths::ManagedFolder() + "/../Managed/Game.dll", true},
            {TestDataPaths::ManagedFolder() + "\\Game.dll", true},
            {"/tmp\\Game.dll", false},
            {"/nonexistent/Game.dll", false},
        };
        for (const auto& c : cases)
        {
            logtest::LogCapture capture;
            CHECK_EQUAL(c.platform, isPlatformCodeCallback(c.path.c_str()));
            std::string expected = (c.platform ? "Platform assembly: " : "Non platform assembly: ") + c.path + " (this message is harmless)\n";
            CHECK_EQUAL(expected, capture.Text());
        }
        CHECK(IsPlatformPath(TestDataPaths::ManagedFolder()));
        CHECK(!IsPlatformPath(TestDataPaths::ManagedFolder() + "/NorvoEngine.dll"));
    }

    TEST(UnloadDomainCallbacks_FillSlotsInOrderUpToTheLimit)
    {
        CallbackArray<GlobalCallbacks::PlainCallback>& list = GlobalCallbacks::Get().unloadMonoDomain;
        uint32_t before = list.GetNumRegistered();
        int first = RegisterUnloadDomainCallback(NoOp);
        CHECK_EQUAL(int(before), first);
        while (list.GetNumRegistered() < uint32_t(CallbackArray<GlobalCallbacks::PlainCallback>::kMaxCallback))
            RegisterUnloadDomainCallback(NoOp);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Callback registration failed. Increase kMaxCallback.");
        CHECK_EQUAL(-1, RegisterUnloadDomainCallback(NoOp));
        while (list.GetNumRegistered() > before)
            list.Unregister(NoOp);
    }

    TEST(NativeLibraryFallback_OpensRelativeNamesInTheLibraryFolder)
    {
        char* saved = gNativeLibsDir;
        char folder[] = "/lib/x86_64-linux-gnu";
        gNativeLibsDir = folder;
        char* error = nullptr;
        logtest::LogCapture capture;
        CHECK(mono_fallback_dlopen("/lib/x86_64-linux-gnu/libm.so.6", 0, &error, nullptr) == nullptr);
        void* library = mono_fallback_dlopen("libm.so.6", 0, &error, nullptr);
        REQUIRE CHECK(library != nullptr);
        CHECK(mono_fallback_lookup_symbol(library, "cos", &error, nullptr) != nullptr);
        CHECK(mono_fallback_lookup_symbol(library, "no_such_symbol", nullptr, nullptr) == nullptr);
        CHECK(mono_fallback_lookup_symbol(library, "no_such_symbol", &error, nullptr) == nullptr);
        CHECK(mono_fallback_close(library, nullptr) == nullptr);
        CHECK(mono_fallback_dlopen("libnorvo-missing.so", 0, nullptr, nullptr) == nullptr);
        CHECK(mono_fallback_dlopen("libnorvo-missing.so", 0, &error, nullptr) == nullptr);
        CHECK(error == nullptr);
        CHECK_EQUAL("Fallback handler could not load symbol no_such_symbol\n"
                    "Fallback handler could not load library /lib/x86_64-linux-gnu/libnorvo-missing.so\n",
                    capture.Text());
        gNativeLibsDir = saved;
    }

    TEST(MonoPrintfRedirect_WritesTheRuntimesTextAsADebugMessage)
    {
        logtest::LogCapture console;
        RedirectFromRuntime("Mono: %s %d\n", "assembly", 7);
        const std::vector<logtest::CapturedLine> lines = console.Lines();
        REQUIRE CHECK_EQUAL(1u, lines.size());
        CHECK_EQUAL(int(LogType_Debug), int(lines[0].type));
        CHECK_EQUAL("Mono: assembly 7\n", lines[0].text);
    }

    // Every per-message callback goes, whoever registered it; the process's
    // own are put back after.
    TEST(ClearLogCallback_EmptiesTheListSoNoMessageReachesACallback)
    {
        const CallbackArray<GlobalCallbacks::LogMessageCallback>& list = GlobalCallbacks::Get().logMessage;
        std::vector<GlobalCallbacks::LogMessageCallback> saved;
        for (uint32_t i = 0; i < list.GetNumRegistered(); ++i)
            saved.push_back(list.GetCallback(i));
        CHECK(AddLogMessageCallback(&SeeMessage));
        CHECK(AddLogMessageCallback(&SeeMessageToo));
        gMessagesSeen = 0;
        {
            logtest::LogCapture console;
            LogString("before the clear");
        }
        CHECK_EQUAL(2, gMessagesSeen);
        ClearLogCallback();
        CHECK_EQUAL(0u, list.GetNumRegistered());
        CHECK(!IsLogMessageCallbackRegistered(&SeeMessage));
        gMessagesSeen = 0;
        {
            logtest::LogCapture console;
            LogString("after the clear");
        }
        CHECK_EQUAL(0, gMessagesSeen);
        for (GlobalCallbacks::LogMessageCallback callback : saved)
            AddLogMessageCallback(callback);
        CHECK_EQUAL(uint32_t(saved.size()), list.GetNumRegistered());
    }
}
