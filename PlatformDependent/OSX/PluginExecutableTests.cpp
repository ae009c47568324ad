/*
 * Builds bundle folders in a temporary place and checks which path the plug-in lookup gives for
 * each. The fixture writes the folders, and one table pairs each plug-in name with its expected
 * result, so resolved bundles and fallbacks go through the same call. The remaining checks cover
 * empty results and the running host's own bundle.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/PluginExecutable.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <filesystem>
#include <fstream>

namespace
{
    // An application folder with a plug-in folder to fill.
    struct PluginFolderFixture
    {
        PluginFolderFixture() : application(folder / "Game.app"), plugins(application + "/Contents/Plugins")
        {
            std::filesystem::create_directories(plugins);
        }
        // A null executableKey leaves out Info.plist and the binary too, whose file is named after
        // the key. With withExecutable false the description is written but the file it names is
        // not.
        void MakeBundle(const std::string& name, const char* executableKey, bool withExecutable)
        {
            const std::string bundle = plugins + "/" + name + ".bundle";
            std::filesystem::create_directories(bundle + "/Contents/MacOS");
            if (executableKey != nullptr)
                std::ofstream(bundle + "/Contents/Info.plist")
                    << "<plist><dict><key>CFBundleExecutable</key><string>" << executableKey << "</string></dict></plist>";
            if (withExecutable && executableKey != nullptr)
                std::ofstream(bundle + "/Contents/MacOS/" + executableKey) << "code";
        }
        // Stays ahead of the two strings: members are initialised in declaration order, and both
        // paths are built from it.
        logtest::TemporaryFolder folder;
        std::string application, plugins;
    };
}

SUITE(PluginExecutableTests)
{
    TEST_FIXTURE(PluginFolderFixture, FindPluginExecutable_ResolvesBundlesAndFallsBackToTheName)
    {
        MakeBundle("Foo", "Foo", true);
        MakeBundle("Renamed", "RealBinary", true);
        MakeBundle("NoInfo", nullptr, false);
        MakeBundle("NoBinary", "Gone", false);
        std::ofstream(plugins + "/Plain.bundle") << "a file, not a folder";

        struct Case { const char* name; std::string expected; };
        const Case cases[] = {
            {"Foo", plugins + "/Foo.bundle/Contents/MacOS/Foo"},
            {"Renamed", plugins + "/Renamed.bundle/Contents/MacOS/RealBinary"},
            {"Plain", plugins + "/Plain.bundle"},
            {"Missing", "Missing"}, {"NoInfo", "NoInfo"}, {"NoBinary", "NoBinary"}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, FindPluginExecutableInApplication(application, c.name));
        // The inner function reports failure as empty; only its caller puts the name in its place.
        CHECK_EQUAL("", BundlePathToExecutablePath(plugins + "/Missing.bundle"));
        CHECK_EQUAL("", FindPluginExecutableInApplication(application, nullptr));
        // With no bundle beside the test host the plain name comes back.
        CHECK_EQUAL("SurelyNotAPlugin", FindPluginExecutable("SurelyNotAPlugin"));
    }
}
