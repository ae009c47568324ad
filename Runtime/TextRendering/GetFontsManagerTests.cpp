/*
 * Checks the folder walk and the fallback names. The fixture supplies a system root and a home
 * folder, the tests write small files below them, and the listing is compared with full paths. The
 * files hold just "x", which is enough because the name alone decides whether a file is listed.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/TextRendering/GetFontsManager.h"

#include "Runtime/TextRendering/testing/FreeTypeFontFixture.h"
#include <algorithm>
#include <vector>

using namespace TextRenderingPrivate;

SUITE(GetFontsManagerTests)
{
    TEST_FIXTURE(FreeTypeFontFixture, FontPaths_TakeFontExtensionsOnlyInFolderOrder)
    {
        const std::string root = systemRoot.Path();
        const std::string home = homeFolder.Path();
        // Two names must be left out, the one ending in "bak" and the one with no extension. Upper
        // case counts as a font extension, and A.TTF is listed before the deep folder because
        // capital letters have smaller byte values.
        const char* const created[] = {"/usr/share/fonts/b.ttf.bak", "/usr/share/fonts/noext", "/usr/share/fonts/A.TTF",
                                       "/usr/share/fonts/deep/er/d.otf", "/usr/share/fonts/B.ttc",
                                       "/usr/local/share/fonts/c.dfont"};
        for (const char* relative : created)
        {
            std::filesystem::create_directories(std::filesystem::path(root + relative).parent_path());
            logtest::WriteText(root + relative, "x");
        }
        std::filesystem::create_directories(home + "/.local/share/fonts");
        std::filesystem::create_directories(home + "/.fonts");
        logtest::WriteText(home + "/.local/share/fonts/z.ttf", "x");
        logtest::WriteText(home + "/.fonts/a.ttf", "x");

        // The old entry must vanish, since GetFontPaths replaces the list's contents.
        std::vector<std::string> paths{"stale"};
        GetFontPaths(paths);
        const std::vector<std::string> expected{root + "/usr/share/fonts/A.TTF", root + "/usr/share/fonts/B.ttc",
                                                root + "/usr/share/fonts/deep/er/d.otf", root + "/usr/local/share/fonts/c.dfont",
                                                home + "/.local/share/fonts/z.ttf", home + "/.fonts/a.ttf"};
        // A wrong count ends the test here, before the loop could index past the end of paths.
        REQUIRE CHECK_EQUAL(expected.size(), paths.size());
        for (size_t i = 0; i < expected.size(); ++i)
            CHECK_EQUAL(expected[i], paths[i]);
    }

    // This host keeps fonts in Linux's folders, walked with their
    // sub-folders; the Mac folders are not searched.
    TEST_FIXTURE(FreeTypeFontFixture, FontPaths_SearchLinuxFoldersOnly)
    {
        struct FolderCase
        {
            // Chooses whether the folder is put below the home folder or the system root.
            bool underHome;
            const char* folder;
            bool searched;
        };
        // "/Library/Fonts" is tried under both roots, and the sub-folder rows pass only if the
        // walk goes below the top folder.
        const FolderCase cases[] = {
            {false, "/usr/share/fonts", true},
            {false, "/usr/share/fonts/truetype/pkg", true},
            {false, "/usr/local/share/fonts", true},
            {true, "/.local/share/fonts", true},
            {true, "/.fonts", true},
            {true, "/.fonts/sub", true},
            {false, "/System/Library/Fonts", false},
            {false, "/Library/Fonts", false},
            {true, "/Library/Fonts", false},
        };
        for (const FolderCase& c : cases)
        {
            const std::string folder = (c.underHome ? homeFolder.Path() : systemRoot.Path()) + c.folder;
            const std::string file = folder + "/f.ttf";
            std::filesystem::create_directories(folder);
            logtest::WriteText(file, "x");
            std::vector<std::string> paths;
            GetFontPaths(paths);
            const bool found = std::find(paths.begin(), paths.end(), file) != paths.end();
            // The folder in the message says which case failed.
            CHECK_EQUAL(std::string(c.folder) + (c.searched ? " searched" : " skipped"),
                        std::string(c.folder) + (found ? " searched" : " skipped"));
            // The folders stay but the file goes, so no listing holds a file from an earlier case.
            std::filesystem::remove(file);
        }
    }

    TEST_FIXTURE(FreeTypeFontFixture, FontPaths_MissingFoldersAndNoHomeGiveNothing)
    {
        // With HOME unset the two user folders are not even tried; the system folders are looked
        // for under the fixture's root, where this test creates none.
        unsetenv("HOME");
        std::vector<std::string> paths{"stale"};
        GetFontPaths(paths);
        CHECK(paths.empty());
    }

    TEST(Fallbacks_AreTheSameSevenNamesEachCall)
    {
        const std::vector<std::string> expected{"Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei",
                                                "Gulim", "MS Gothic", "LastResort"};
        // The second call meets a filled list, so names appended again would show as a count of
        // fourteen.
        for (int call = 0; call < 2; ++call)
        {
            const std::vector<std::string>& names = GetFallbacks();
            REQUIRE CHECK_EQUAL(expected.size(), names.size());
            for (size_t i = 0; i < expected.size(); ++i)
                CHECK_EQUAL(expected[i], names[i]);
        }
    }
}
