#include <UnitTest++/UnitTest++.h>
#include "Runtime/Misc/ApplicationInfo.h"
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

SUITE(ApplicationInfoTests)
{
    std::map<std::string, std::string> gInfoPlist;
    core::string ReadTestInfoPlist(const char* key)
    {
        std::map<std::string, std::string>::const_iterator found = gInfoPlist.find(key);
        return core::string(found != gInfoPlist.end() ? found->second.c_str() : "");
    }
    core::string SettingsIdentifier() { return core::string("com.settings.game"); }
    core::string SettingsVersion() { return core::string("3.0"); }

    // The player settings' fallback the host installed comes back after.
    struct SourcesFixture
    {
        SourcesFixture() { gInfoPlist.clear(); }

        ScopedHook<PlayerSettingsBundleFallback> fallback{
            gPlayerSettingsBundleHooks, PlayerSettingsBundleFallback{SettingsIdentifier, SettingsVersion}};
        ScopedHook<MainBundleInfoValueSource> infoPlist{gMainBundleInfoValueHook, ReadTestInfoPlist};
    };

    TEST_FIXTURE(SourcesFixture, IdentifierAndVersion_PreferTheBundleThenThePlayerSettings)
    {
        struct Case
        {
            std::map<std::string, std::string> infoPlist;
            const char* identifier;
            const char* version;
        };
        const Case cases[] = {
            {{{"CFBundleIdentifier", "com.norvo.game"}, {"CFBundleVersion", "1.2.3"},
              {"CFBundleShortVersionString", "1.2"}},
             "com.norvo.game", "1.2.3"},
            {{{"CFBundleIdentifier", "com.norvo.game"}, {"CFBundleShortVersionString", "1.2"}}, "com.norvo.game", "1.2"},
            {{}, "com.settings.game", "3.0"},
        };
        for (const Case& c : cases)
        {
            gInfoPlist = c.infoPlist;
            ApplicationInfo info;
            CHECK_EQUAL(c.identifier, info.GetBundleIdentifier().c_str());
            CHECK_EQUAL(c.version, info.GetVersion().c_str());
        }
    }

    TEST_FIXTURE(SourcesFixture, AnswersAreCachedUntilReplaced)
    {
        gInfoPlist = {{"CFBundleIdentifier", "com.first"}, {"CFBundleVersion", "1"}};
        ApplicationInfo info;
        info.GetBundleIdentifier();
        info.GetVersion();
        gInfoPlist = {{"CFBundleIdentifier", "com.second"}, {"CFBundleVersion", "2"}};
        CHECK_EQUAL("com.first", info.GetBundleIdentifier().c_str());
        CHECK_EQUAL("1", info.GetVersion().c_str());

        info.SetBundleIdentifier("com.set");
        info.SetVersion("9");
        CHECK_EQUAL("com.set", info.GetBundleIdentifier().c_str());
        CHECK_EQUAL("9", info.GetVersion().c_str());
        CHECK_EQUAL(0, info.GetInstallMode());
    }

    // The main bundle's reader, which finds no Info.plist here, and no
    // fallback; the host's fallback comes back after.
    struct NoFallbackFixture
    {
        ScopedHook<PlayerSettingsBundleFallback> noFallback{gPlayerSettingsBundleHooks, PlayerSettingsBundleFallback()};
    };

    TEST_FIXTURE(NoFallbackFixture, WithoutAnySource_IdentifierAndVersionAreEmpty)
    {
        ApplicationInfo info;
        CHECK_EQUAL("", info.GetBundleIdentifier().c_str());
        CHECK_EQUAL("", info.GetVersion().c_str());
    }

    int gProbes = 0;
    bool gUnsandboxed = true;
    bool CountingProbe()
    {
        ++gProbes;
        return gUnsandboxed;
    }

    TEST(SandboxType_TestsTheFileSystemOnce)
    {
        struct Case { bool unsandboxed; int type; };
        const Case cases[] = {{true, ApplicationInfo::kSandboxNone}, {false, ApplicationInfo::kSandboxed}};
        for (const Case& c : cases)
        {
            gProbes = 0;
            gUnsandboxed = c.unsandboxed;
            ApplicationInfo info;
            info.SetUnsandboxedProbeForTests(CountingProbe);
            CHECK_EQUAL(c.type, info.GetSandboxType());
            gUnsandboxed = !c.unsandboxed;
            CHECK_EQUAL(c.type, info.GetSandboxType());
            CHECK_EQUAL(1, gProbes);
        }
    }

    TEST(FileSystemProbe_OnThisHost)
    {
        struct stat info;
        const bool expected = stat("/private/var/lib/", &info) == 0 || access("/bin/bash", R_OK) == 0;
        CHECK_EQUAL(expected, ApplicationInfo::ProbeFileSystemForNoSandbox());
    }
}
