/*
 * Runs the disk handler on real files in a temporary folder and compares its answers with what
 * std::filesystem sees. LocalFilesFixture makes the files and turns their paths into the entries
 * the handler takes. The factory test instead goes through FileSystem and the hook, and the folder
 * test swaps the process-wide application path for the length of a scope.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/LocalFileSystemOSX.h"
#include "Platform/Foundation/MainBundle.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
    // UnitTest++ builds a new fixture for each test, so no test sees the files of another.
    struct LocalFilesFixture
    {
        FileEntryData Entry(const std::string& path)
        {
            FileEntryData entry;
            // strncpy writes no terminator when the path fills the space, so the last byte is set
            // by hand; a longer path is cut to fit.
            strncpy(entry.path, path.c_str(), sizeof(entry.path) - 1);
            entry.path[sizeof(entry.path) - 1] = '\0';
            return entry;
        }
        std::string File(const std::string& name)
        {
            // The unnamed stream closes at the end of the statement, so the content is written
            // before the path is handed out.
            std::ofstream(folder / name) << "content";
            return folder / name;
        }
        logtest::TemporaryFolder folder;
        LocalFileSystemOSX disk;
    };

    // The application path is shared by the whole process. The old value is kept as a string of
    // its own, so setting the new one cannot change it, and it is put back at the end of the
    // scope.
    struct ApplicationPathScope
    {
        explicit ApplicationPathScope(const char* path) : saved(LocalFileSystemHandler::applicationPath)
        {
            LocalFileSystemHandler::SetApplicationPath(path);
        }
        ~ApplicationPathScope() { LocalFileSystemHandler::SetApplicationPath(saved.c_str()); }
        std::string saved;
    };
}

SUITE(LocalFileSystemOSXTests)
{
    TEST(LocalHandlerFactory_GivesTheNextFileSystemItsDiskHandlerUntilReset)
    {
        ScopedHook keep(gLocalFileHandlerFactoryHook, &MakeLocalFileSystemOSX);
        {
            FileSystem player;
            CHECK(dynamic_cast<LocalFileSystemOSX*>(player.LocalFileSystem()) != nullptr);
        }
        // Without a factory of its own, a file system still gets a handler, only of another type.
        gLocalFileHandlerFactoryHook.Install(nullptr);
        FileSystem plain;
        CHECK(dynamic_cast<LocalFileSystemOSX*>(plain.LocalFileSystem()) == nullptr);
        CHECK(plain.LocalFileSystem() != nullptr);
    }

    TEST_FIXTURE(LocalFilesFixture, SetFlags_OnlyTheHiddenFlagAndOnlyOnExistingEntries)
    {
        FileEntryData file = Entry(File("file"));
        CHECK(!disk.IsHidden(file));
        // Two empty masks on an existing entry count as success and change nothing.
        CHECK(disk.SetFlags(file, 0, 0));
        CHECK(!disk.IsHidden(file));

        struct Step { uint32_t clear, set; bool hidden; };
        // The steps run on one file, so each starts from the state the last one left. In {4, 4}
        // the set wins over the clear and the file ends hidden. {1 | 2 | 8, 0} leaves it hidden
        // and {0, 1 | 2} leaves it visible, as the other bits succeed without effect.
        const Step steps[] = {{0, 4, true}, {0, 0, true}, {4, 0, false}, {4, 4, true}, {1 | 2 | 8, 0, true},
                              {4, 0, false}, {0, 1 | 2, false}};
        for (const Step& step : steps)
        {
            CHECK(disk.SetFlags(file, step.clear, step.set));
            CHECK_EQUAL(step.hidden, disk.IsHidden(file));
        }

        // A leading dot hides by itself, and clearing the flag cannot undo it.
        FileEntryData dotted = Entry(File(".dotted"));
        CHECK(disk.IsHidden(dotted));
        CHECK(!disk.SetFlags(dotted, 4, 0));
        CHECK(disk.IsHidden(dotted));

        FileEntryData missing = Entry(folder / "missing");
        // Even {0, 0}, which asks for no change, must fail here, so SetFlags has to notice that
        // the entry is missing.
        const uint32_t masks[][2] = {{4, 0}, {0, 4}, {0, 0}};
        for (const auto& mask : masks)
            CHECK(!disk.SetFlags(missing, mask[0], mask[1]));
        CHECK(!disk.IsHidden(missing));
    }

    TEST_FIXTURE(LocalFilesFixture, CreateAsFile_NewFilesInExistingFoldersWithNamesBelow255Units)
    {
        FileEntryData created = Entry(folder / "new");
        CHECK(disk.CreateAsFile(created));
        CHECK(std::filesystem::is_regular_file(folder / "new"));
        // The file made by the first call now stands in the way of the second.
        CHECK(!disk.CreateAsFile(created));

        FileEntryData inMissingFolder = Entry(folder / "nowhere/new");
        CHECK(!disk.CreateAsFile(inMissingFolder));

        // 254 units fit; 255 do not, and a two-byte character counts once.
        std::string name254(254, 'a');
        FileEntryData longest = Entry(folder / name254);
        CHECK(disk.CreateAsFile(longest));
        // 253 + 1 + 1 makes 255 units, though the name takes 256 bytes.
        std::string name255 = std::string(253, 'a') + "\xC3\xA9" + "b";
        FileEntryData tooLong = Entry(folder / name255);
        ExpectLogMessageTriggeredByTest(LogType_Assert, "str.length >= 255");
        CHECK(!disk.CreateAsFile(tooLong));
    }

    TEST_FIXTURE(LocalFilesFixture, MoveToTrash_DeletesOnlyFilesAndEmptyFolders)
    {
        // An empty inner folder is enough to count as contents and stop the deletion.
        std::filesystem::create_directories(folder / "full/inner");
        std::filesystem::create_directories(folder / "empty");
        FileEntryData full = Entry(folder / "full");
        FileEntryData empty = Entry(folder / "empty");
        FileEntryData file = Entry(File("file"));
        CHECK(!disk.MoveToTrash(full));
        CHECK(std::filesystem::exists(folder / "full/inner"));
        CHECK(disk.MoveToTrash(empty));
        CHECK(disk.MoveToTrash(file));
        CHECK(!std::filesystem::exists(folder / "empty") && !std::filesystem::exists(folder / "file"));
    }

    TEST_FIXTURE(LocalFilesFixture, TargetTouchAndCopy)
    {
        std::filesystem::create_directories(folder / "real/sub");
        std::ofstream(folder / "real/sub/file") << "data";
        std::filesystem::create_directory_symlink(folder / "real", folder / "link");
        // The link sits in the middle of this path, so the file is found only by resolving a
        // folder on the way to it.
        FileEntryData throughLink = Entry(folder / "link/sub/file");
        FileSystemEntry target;
        CHECK(disk.Target(throughLink, target));
        // The expected path is made canonical as well, since the temporary folder may itself lie
        // behind a link.
        CHECK_EQUAL(std::filesystem::canonical(folder / "real/sub/file").string(), std::string(target.Path()));

        FileEntryData missing = Entry(folder / "missing");
        // Touch must not create what is missing.
        CHECK(!disk.Touch(missing));
        CHECK(disk.Touch(throughLink));

        // A folder is copied whole, from where its link points.
        FileEntryData from = Entry(folder / "link");
        FileEntryData to = Entry(folder / "copy");
        CHECK(disk.Copy(from, to));
        CHECK(std::filesystem::is_regular_file(folder / "copy/sub/file"));
        CHECK(!std::filesystem::is_symlink(folder / "copy"));
        CHECK(!disk.Copy(from, to));
        // The destination exists here too, but the source is resolved first, so the missing source
        // decides.
        CHECK(!disk.Copy(missing, to));
    }

    TEST_FIXTURE(LocalFilesFixture, Folders_FollowTheApplicationPathAndHome)
    {
        struct Case { const char* application; const char* folder; const char* contents; };
        // The second application lies at the root, where the parent must come out as "/" and not
        // as an empty text.
        const Case cases[] = {{"/Applications/Game.app", "/Applications", "/Applications/Game.app/Contents"},
                              {"/Game.app", "/", "/Game.app/Contents"}};
        for (const Case& c : cases)
        {
            ApplicationPathScope scope(c.application);
            CHECK_EQUAL(c.application, disk.GetApplicationPath());
            CHECK_EQUAL(c.folder, disk.GetApplicationFolder());
            CHECK_EQUAL(c.contents, disk.GetApplicationContentsPath());
            CHECK_EQUAL(std::string(c.contents) + "/Frameworks/Managed", disk.GetApplicationManagedPath());
        }
        {
            // An empty path counts as none set, so the main bundle's path is used.
            ApplicationPathScope unset("");
            CHECK_EQUAL(MainBundle::Get().GetPath(), disk.GetApplicationPath());
        }
        const std::string home = disk.GetHomeDirectoryPath();
        CHECK_EQUAL(home + "/Library/Norvo", disk.GetUserAppDataFolder());
        // Position 0 means the path begins with this text; the folder name after it is left open.
        CHECK_EQUAL(0u, disk.GetUserAppCacheFolder().find(home + "/Library/Caches/"));
        // The folder may be there from an earlier run, so its absence is not demanded; something
        // other than a folder under that name fails.
        CHECK(!std::filesystem::exists(home + "/Library/Norvo") || std::filesystem::is_directory(home + "/Library/Norvo"));
    }
}
