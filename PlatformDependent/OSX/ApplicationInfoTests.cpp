#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/ApplicationInfo.h"
#include "Platform/Foundation/Bundle.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <filesystem>
#include <fstream>

namespace
{
    std::string WriteBundle(const logtest::TemporaryFolder& folder, const std::string& name, const std::string& entries)
    {
        const std::string path = folder / name;
        std::filesystem::create_directories(path + "/Contents");
        std::ofstream(path + "/Contents/Info.plist") << "<plist version=\"1.0\"><dict>" << entries << "</dict></plist>";
        return path;
    }
}

SUITE(ApplicationInfoTests)
{
    TEST(Version_PrefersTheBundleVersionAndIsKept)
    {
        logtest::TemporaryFolder folder;
        const Bundle both(WriteBundle(folder, "Both.app",
                                      "<key>CFBundleShortVersionString</key><string>1.0</string>"
                                      "<key>CFBundleVersion</key><string>1.0.7</string>"
                                      "<key>CFBundleIdentifier</key><string>com.example.game</string>"));
        const Bundle shortOnly(WriteBundle(folder, "Short.app", "<key>CFBundleShortVersionString</key><string>2.1</string>"));
        const Bundle none(WriteBundle(folder, "None.app", ""));

        ApplicationInfo bothInfo(&both), shortInfo(&shortOnly), noneInfo(&none);
        CHECK_EQUAL("1.0.7", bothInfo.GetVersion());
        CHECK_EQUAL("com.example.game", bothInfo.GetBundleIdentifier());
        CHECK_EQUAL("2.1", shortInfo.GetVersion());
        CHECK_EQUAL("", noneInfo.GetVersion());
        CHECK_EQUAL("", noneInfo.GetBundleIdentifier());

        bothInfo.SetVersion("9");
        CHECK_EQUAL("9", bothInfo.GetVersion());
        noneInfo.SetBundleIdentifier("set.by.hand");
        CHECK_EQUAL("set.by.hand", noneInfo.GetBundleIdentifier());
        CHECK_EQUAL(0, noneInfo.GetInstallMode());
    }

    TEST(SandboxType_IsDecidedOnce)
    {
        ApplicationInfo info;
        const int type = info.GetSandboxType();
        CHECK(type == ApplicationInfo::kSandboxNone || type == ApplicationInfo::kSandboxConfined);
        CHECK_EQUAL(type, info.GetSandboxType());
    }
}
