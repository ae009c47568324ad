#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/SystemInfo.h"
#include <cstdlib>
#include <string>

namespace
{
    struct EnvironmentVariable
    {
        explicit EnvironmentVariable(const char* name) : name(name)
        {
            const char* value = getenv(name);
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
            if (c.home)
                setenv("HOME", c.home, 1);
            else
                unsetenv("HOME");
            CHECK_EQUAL(c.expected, systeminfo::GetPersistentDataPath());
        }
        unsetenv("TMPDIR");
        CHECK_EQUAL("", systeminfo::GetTemporaryCachePath());
        setenv("TMPDIR", "/var/tmp/x", 1);
        CHECK_EQUAL("/var/tmp/x", systeminfo::GetTemporaryCachePath());
    }
}
