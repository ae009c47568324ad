/*
 * Tests the property list reader, the lookup of a bundle's executable, and the mapping from an
 * executable's path to its application. The reader and the mapping work on plain strings, while
 * the lookup uses a temporary bundle folder that is checked first without a description, then
 * without the executable, then complete.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/MainBundle.h"
#include <filesystem>
#include <fstream>

namespace
{
    struct BundleFolderFixture
    {
        BundleFolderFixture()
        {
            // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and pattern
            // then holds the new folder's path.
            std::string pattern = (std::filesystem::temp_directory_path() / "norvo-bundle.XXXXXX").string();
            if (mkdtemp(pattern.data()) != nullptr)
                folder = pattern;
            std::filesystem::create_directories(folder + "/Foo.bundle/Contents/MacOS");
        }
        ~BundleFolderFixture()
        {
            // With an error_code remove_all reports a failure instead of throwing, and an
            // exception leaving a destructor would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a Bundle reads it.
        void WriteInfo(const std::string& text) { std::ofstream(folder + "/Foo.bundle/Contents/Info.plist") << text; }
        std::string folder;
    };

    // The commented-out CFBundleName stands before the real one: since the first value of a key is
    // kept, it would win if comments were not skipped.
    const char* const kInfo =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "  <key>CFBundleExecutable</key>\n  <string>Foo</string>\n"
        "  <!-- <key>CFBundleName</key><string>commented out</string> -->\n"
        "  <key>LSRequiresNative</key><true/>\n"
        "  <key>CFBundleName</key>\n  <string>Fish &amp; Chips</string>\n"
        "  <key>Nested</key><dict><key>CFBundleVersion</key><string>inner</string></dict>\n"
        "  <key>CFBundleShortVersionString</key><string>1.2</string>\n"
        "  <key>Empty</key><string></string>\n"
        "  <key>SelfClosed</key><string/>\n"
        "</dict>\n</plist>\n";
}

SUITE(BundleTests)
{
    TEST(PropertyList_ReadsTopLevelStringsOnly)
    {
        const std::map<std::string, std::string> values = ReadPropertyListStrings(kInfo);
        // LSRequiresNative is absent because its value is no string, and CFBundleVersion because
        // it lies at depth 2.
        const std::map<std::string, std::string> expected = {
            {"CFBundleExecutable", "Foo"}, {"CFBundleName", "Fish & Chips"},
            {"CFBundleShortVersionString", "1.2"}, {"Empty", ""}, {"SelfClosed", ""}};
        CHECK(values == expected);

        // Broken input gives what was read before the break, never a crash.
        const char* const broken[] = {"", "<dict><key>A</key>", "<dict><key>A</key><string>unclosed",
                                      "<", "<dict><!-- <key>A</key><string>x</string>"};
        // None gets as far as a complete value: in the third the string never closes, and in the
        // last the unclosed comment swallows the rest.
        for (const char* text : broken)
            CHECK(ReadPropertyListStrings(text).empty());
    }

    TEST_FIXTURE(BundleFolderFixture, Executable_NamedByTheDescriptionAndPresent)
    {
        const std::string bundlePath = folder + "/Foo.bundle";
        CHECK(Bundle::CanOpen(bundlePath));
        CHECK(!Bundle::CanOpen(folder + "/Missing.bundle"));
        CHECK_EQUAL("", Bundle(bundlePath).GetExecutablePath());

        WriteInfo(kInfo);
        // The description names Foo now, but the file does not exist yet.
        CHECK_EQUAL("", Bundle(bundlePath).GetExecutablePath());
        std::ofstream(bundlePath + "/Contents/MacOS/Foo") << "binary";
        CHECK_EQUAL(bundlePath + "/Contents/MacOS/Foo", Bundle(bundlePath).GetExecutablePath());
        CHECK_EQUAL("1.2", Bundle(bundlePath).GetInfoValue("CFBundleShortVersionString"));

        // A name that leaves the executable folder is not taken.
        std::ofstream(bundlePath + "/Contents/Info.plist")
            << "<plist><dict><key>CFBundleExecutable</key><string>../MacOS/Foo</string></dict></plist>";
        // The name does resolve to the file created above, so the empty result comes from the
        // refusal of '/', not from a missing file.
        CHECK_EQUAL("", Bundle(bundlePath).GetExecutablePath());
    }

    TEST(ApplicationPath_IsTheBundleOrTheExecutable)
    {
        struct Case { const char* executable; const char* application; };
        // The application is what stands before /Contents/MacOS/ and the name; with nothing before
        // Contents or nothing after MacOS the path is expected back unchanged.
        const Case cases[] = {
            {"/Applications/Game.app/Contents/MacOS/Game", "/Applications/Game.app"},
            {"/Game.app/Contents/MacOS/Game", "/Game.app"},
            {"/opt/game/bin/norvo-player", "/opt/game/bin/norvo-player"},
            {"/opt/Contents/MacOS", "/opt/Contents/MacOS"},
            {"/Contents/MacOS/Game", "/Contents/MacOS/Game"},
            {"player", "player"},
            {"", ""}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.application, MainBundle::ApplicationPathForExecutable(c.executable));
        CHECK(!MainBundle::GetExecutablePath().empty());
        CHECK_EQUAL(MainBundle::GetExecutablePath(), MainBundle::Get().GetPath());
    }
}
