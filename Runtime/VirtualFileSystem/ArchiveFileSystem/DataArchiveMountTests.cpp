// The player data archive behind the data folder: its nodes are served
// before the disk's files, paths it does not hold go on to the disk, and
// the mount reports a second mount or a broken archive on the console.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
    // A front end of its own, so the process-wide one keeps its root.
    struct DataFolderFixture
    {
        DataFolderFixture() : data(folder / "Data"), archive(data + "/data.norvo3d")
        {
            std::filesystem::create_directories(data);
        }

        void WriteFile(const std::string& path, const TestArchive::Bytes& bytes)
        {
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }

        // "<none>" when the path does not open.
        std::string Content(const std::string& path)
        {
            FileSystemEntry entry(path.c_str(), *files.GetHandlerForPath(path.c_str()));
            FileAccessor file;
            if (!file.Open(entry, kReadPermission))
            {
                file.Close();
                return "<none>";
            }
            std::string text(size_t(file.Size()), '\0');
            uint64_t count = 0;
            file.Read(text.size(), text.data(), &count);
            file.Close();
            return text.substr(0, size_t(count));
        }

        void Mount() { files.MountDataFolderFileSystem(data.c_str(), archive.c_str()); }

        logtest::TemporaryFolder folder;
        std::string data;
        std::string archive;
        FileSystem files;
    };
}

SUITE(DataArchiveMountTests)
{
    TEST_FIXTURE(DataFolderFixture, ArchiveNodes_ComeBeforeTheDisk_AndEverythingElseFromTheDisk)
    {
        const std::string outside = folder / "outside.txt";
        TestArchive::Builder builder;
        builder.AddFile("globalgamemanagers", TestArchive::TextBytes("from the archive"));
        builder.AddFile(outside, TestArchive::TextBytes("archive shadowing the disk"));
        builder.AddFile("../outside.txt", TestArchive::TextBytes("a key, not a disk path"));
        WriteFile(archive, builder.BuildCurrent());
        WriteFile(data + "/globalgamemanagers", TestArchive::TextBytes("from the disk"));
        WriteFile(data + "/level0", TestArchive::TextBytes("only on disk"));
        WriteFile(outside, TestArchive::TextBytes("disk outside"));

        logtest::LogCapture console;
        Mount();
        CHECK_EQUAL(0u, console.Count());

        CHECK_EQUAL("from the archive", Content(data + "/globalgamemanagers"));
        CHECK_EQUAL("from the archive", Content("globalgamemanagers"));
        CHECK_EQUAL("only on disk", Content(data + "/level0"));
        // An absolute path outside the data folder is never an archive key.
        CHECK_EQUAL("disk outside", Content(outside));
        CHECK_EQUAL("a key, not a disk path", Content(data + "/../outside.txt"));
        CHECK_EQUAL("<none>", Content(data + "/missing"));
    }

    TEST_FIXTURE(DataFolderFixture, SecondMount_IsRefusedOnTheConsole)
    {
        TestArchive::Builder builder;
        builder.AddFile("globalgamemanagers", TestArchive::TextBytes("first"));
        WriteFile(archive, builder.BuildCurrent());
        Mount();
        logtest::LogCapture console;
        Mount();
        CHECK_EQUAL(1u, console.Count());
        if (console.Count() == 1)
            CHECK_EQUAL("Player data archive is already mounted!\n", console.Lines()[0].text);
        CHECK_EQUAL("first", Content("globalgamemanagers"));
    }

    TEST_FIXTURE(DataFolderFixture, MissingArchive_SaysNothing_CorruptOneSaysItFailed)
    {
        logtest::LogCapture console;
        Mount();
        CHECK_EQUAL(0u, console.Count());

        WriteFile(archive, TestArchive::TextBytes("NorvoFS"));
        WriteFile(data + "/level0", TestArchive::TextBytes("only on disk"));
        Mount();
        // The line as it stands, its cause on the next.
        std::string reported = "not reported";
        const auto& lines = console.Lines();
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].text == "Failed to install Player data archive: " + archive + "!\n")
                reported = lines[i + 1].text;
        CHECK_EQUAL("The Player data archive " + archive +
                        " is not a data archive this player reads, or its header is damaged\n",
                    reported);
        CHECK_EQUAL("only on disk", Content(data + "/level0"));
    }
}
