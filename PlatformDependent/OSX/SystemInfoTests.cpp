/*
 * Checks the size arithmetic with tables of cases, and the folder functions against the real
 * environment and file system. The folder tests change process-wide variables and make real files,
 * so they put the variables back and remove their own shared folder at the end.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/SystemInfo.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Saves a variable when made and puts it back when destroyed, so a test may change it freely
    // in between. It keeps the name pointer, so the name must outlive it; the tests pass literals.
    struct EnvironmentVariable
    {
        explicit EnvironmentVariable(const char* name) : name(name)
        {
            const char* value = getenv(name);
            // Kept apart from the text because an unset variable and an empty one both save "",
            // yet must be restored differently.
            had = value != nullptr;
            saved = had ? value : "";
        }
        ~EnvironmentVariable()
        {
            if (had)
                setenv(name, saved.c_str(), 1);
            else
                unsetenv(name);
        }
        const char* name;
        bool had;
        std::string saved;
    };
}

SUITE(PlatformSystemInfoTests)
{
    TEST(ExecutableSize_InWholeMegabytes)
    {
        struct Case { uint64_t executable, libraries; int megabytes; };
        // 3145727 is one byte short of three megabytes and rounds down to 2. In the fourth case
        // the executable is unreadable, so only the library megabyte counts.
        const Case cases[] = {{3145727, 0, 2}, {3145728, 0, 3}, {0, 1048575, 0}, {~uint64_t(0), 1048576, 1},
                              {1048576, 1048576, 2}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.megabytes, systeminfo::ExecutableSizeMB(c.executable, c.libraries));
        CHECK(systeminfo::GetExecutableSizeMB() >= 1);
        CHECK_EQUAL(0, systeminfo::GetUsedVirtualMemoryMB());
    }

    TEST(Folders_FromHomeAndTmpdir)
    {
        EnvironmentVariable home("HOME"), tmpdir("TMPDIR");
        struct Case { const char* home; const char* expected; };
        const Case cases[] = {{nullptr, ""}, {"", ""}, {"/home/u", "/home/u/Library/Application Support"},
                              {"/home/u/", "/home/u/Library/Application Support"}};
        for (const Case& c : cases)
        {
            // A null home in the table stands for an unset variable, which setenv cannot express.
            if (c.home)
                setenv("HOME", c.home, 1);
            else
                unsetenv("HOME");
            CHECK_EQUAL(c.expected, systeminfo::GetPersistentDataPath());
        }
        // Without TMPDIR (the usual case here): this user's own folder of /tmp.
        const std::string own = "/tmp/norvo-" + std::to_string(getuid());
        unsetenv("TMPDIR");
        CHECK_EQUAL(own, systeminfo::GetTemporaryCachePath());
        // Set but empty must take the same way as unset.
        setenv("TMPDIR", "", 1);
        CHECK_EQUAL(own, systeminfo::GetTemporaryCachePath());
        setenv("TMPDIR", "/var/tmp/x", 1);
        CHECK_EQUAL("/var/tmp/x", systeminfo::GetTemporaryCachePath());
    }

    // Another user can make a name in a shared folder first: only a folder
    // of this user's that nobody else may enter is taken.
    TEST(PrivateSystemTemporaryFolder_IsMadeForThisUserOnly)
    {
        // mkdtemp writes the final name over the X's in place, so the string cannot be const. The
        // new folder then plays the part of /tmp.
        std::string shared = (std::filesystem::temp_directory_path() / "norvo-shared.XXXXXX").string();
        REQUIRE CHECK(mkdtemp(shared.data()) != nullptr);
        const std::string own = shared + "/norvo-" + std::to_string(getuid());
        CHECK_EQUAL(own, systeminfo::GetPrivateSystemTemporaryFolder(shared));
        struct stat info;
        CHECK(lstat(own.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700);
        // The second call finds the folder already there and must accept it.
        CHECK_EQUAL(own, systeminfo::GetPrivateSystemTemporaryFolder(shared));

        // Each plant puts something at the folder's path that must be refused. The chmod after
        // mkdir is needed because the umask cuts mkdir's mode: under 077 the folder would end up
        // 0700 and be accepted.
        const struct
        {
            const char* name;
            void (*plant)(const std::string& path);
        } kPlanted[] = {
            {"open to others", [](const std::string& path) { mkdir(path.c_str(), 0777), chmod(path.c_str(), 0777); }},
            {"a link to another folder", [](const std::string& path) { symlink("/", path.c_str()); }},
            {"a file", [](const std::string& path) { std::ofstream(path) << "planted"; }},
        };
        for (const auto& planted : kPlanted)
        {
            // Clears what the case before left at the path. remove_all deletes a link itself
            // without following it, which matters after the link to "/".
            std::filesystem::remove_all(own);
            planted.plant(own);
            // The name is never null, so the CHECK fails whenever it is reached.
            if (systeminfo::GetPrivateSystemTemporaryFolder(shared) != "")
                CHECK(!planted.name);
        }
        std::filesystem::remove_all(shared);
    }
}
