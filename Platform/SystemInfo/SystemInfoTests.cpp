/*
 * Checks the system queries in two ways. The parsers run on fixed text with known answers, while
 * the queries on the live machine are compared with a second source or held to loose bounds, as
 * their values differ between machines. Tests that change process or thread state, such as the
 * locale variables, the kept language or the affinity mask, put it back at the end so that later
 * tests see the original state.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/SystemInfo/SystemInfo.h"
#include <cstdlib>
#include <pthread.h>
#include <sched.h>
#include <vector>
#include <sys/utsname.h>
#include <string>

namespace
{
    // Clears the locale variables for the test and puts them back after.
    struct LocaleEnvironmentFixture
    {
        static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
        // Each variable is recorded before it is cleared. The kept language is reset as well, or
        // an answer from before the test would hide the variables the test sets.
        LocaleEnvironmentFixture()
        {
            for (int i = 0; i < 4; ++i)
            {
                const char* value = getenv(kNames[i]);
                had[i] = value != nullptr;
                saved[i] = had[i] ? value : "";
                unsetenv(kNames[i]);
            }
            systeminfo::ResetSystemLanguageForTests();
        }
        // Restores the variables first and then drops the language the test left behind, so the
        // next query reads the restored environment.
        ~LocaleEnvironmentFixture()
        {
            for (int i = 0; i < 4; ++i)
            {
                if (had[i])
                    setenv(kNames[i], saved[i].c_str(), 1);
                else
                    unsetenv(kNames[i]);
            }
            systeminfo::ResetSystemLanguageForTests();
        }
        // Tells a variable that was set to empty text from one that was not set; both have an
        // empty saved string.
        bool had[4];
        std::string saved[4];
    };
}

SUITE(SystemInfoTests)
{
    TEST(Versions_NumberAndText)
    {
        struct Case { systeminfo::SystemVersion version; int numeric; };
        // The second case has a minor number of two digits, which carries into the hundreds: 1000
        // + 100 + 3.
        const Case cases[] = {{{10, 9, 5}, 1095}, {{10, 10, 3}, 1103}, {{6, 1, 0}, 610}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.numeric, systeminfo::MakeNumericVersion(c.version));

        const systeminfo::SystemVersion decoded = systeminfo::DecodeVersionCode(0x1038);
        CHECK_EQUAL("Linux 10.3.8", systeminfo::FormatVersion("Linux", decoded));
        CHECK_EQUAL(1038, systeminfo::MakeNumericVersion(decoded));

        struct Release { const char* text; int major, minor, patch; };
        // Covers a fourth number that is ignored, a missing patch, text without numbers, and a
        // major number too large for a long, which stops at 9999 while the rest is still read.
        const Release releases[] = {
            {"6.1.0-18-amd64", 6, 1, 0}, {"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153}, {"4.9", 4, 9, 0},
            {"", 0, 0, 0}, {"custom", 0, 0, 0}, {"99999999999999999999.1.2", 9999, 1, 2}};
        for (const Release& r : releases)
        {
            const systeminfo::SystemVersion v = systeminfo::ParseReleaseVersion(r.text);
            CHECK_EQUAL(r.major, v.major);
            CHECK_EQUAL(r.minor, v.minor);
            CHECK_EQUAL(r.patch, v.patch);
        }
        CHECK_EQUAL(systeminfo::GetOperatingSystem(), systeminfo::GetDeviceSystemVersion());
        utsname names;
        // Ends the test if uname fails, as the release text below would then be unset.
        REQUIRE CHECK_EQUAL(0, uname(&names));
        CHECK_EQUAL(systeminfo::MakeNumericVersion(systeminfo::ParseReleaseVersion(names.release)),
                    systeminfo::GetOperatingSystemNumeric());
        CHECK_EQUAL(0u, systeminfo::GetOperatingSystem().find("Linux "));
    }

    TEST(ProcessorBrand_WhiteSpaceRunsBecomeOne)
    {
        struct Case { const char* text; const char* expected; };
        // The trailing blank of the first case stays: runs are shortened, ends are not trimmed.
        const Case cases[] = {{"Intel(R)  Core(TM)   i7 ", "Intel(R) Core(TM) i7 "},
                              {"a\t \nb", "a\nb"}, {"  ", " "}, {"", ""}, {"plain", "plain"}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, systeminfo::CollapseWhiteSpaceRuns(c.text));

        // The double blank in the first model name must survive the lookup, since shortening runs
        // is a separate step. The second processor's name must not be picked.
        const std::string cpuInfo = "processor\t: 0\nmodel name\t: AMD  EPYC 7B13\ncpu MHz\t\t: 2450.000\n"
                                    "processor\t: 1\nmodel name\t: second\n";
        CHECK_EQUAL("AMD  EPYC 7B13", systeminfo::FindCpuInfoValue(cpuInfo, "model name"));
        CHECK_EQUAL("2450.000", systeminfo::FindCpuInfoValue(cpuInfo, "cpu MHz"));
        CHECK_EQUAL("", systeminfo::FindCpuInfoValue(cpuInfo, "model"));
        CHECK(!systeminfo::GetProcessorType().empty());
    }

    TEST_FIXTURE(LocaleEnvironmentFixture, Language_FromTheFirstLocaleVariableAndKept)
    {
        struct Case { const char* name; int language; };
        // "hr" and "sr" share a number, as do "iw" and "he". "nb_NO" is unknown because the table
        // has only "no", and "e" is too short for a prefix.
        const Case cases[] = {{"en_GB.UTF-8", 10}, {"zh_CN", 6}, {"hr", 31}, {"sr", 31}, {"iw", 17}, {"he_IL", 17},
                              {"in", 20}, {"nb_NO", 42}, {"C", 42}, {"", 42}, {"e", 42}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.language, systeminfo::LanguageForLocaleName(c.name));

        setenv("LANG", "de_DE.UTF-8", 1);
        setenv("LC_MESSAGES", "", 1);
        setenv("LANGUAGE", "fr:en", 1);
        CHECK_EQUAL(14, systeminfo::GetSystemLanguage());
        // The variable changes but the answer must not, as the first one is kept.
        setenv("LANGUAGE", "ja", 1);
        CHECK_EQUAL(14, systeminfo::GetSystemLanguage());

        systeminfo::ResetSystemLanguageForTests();
        unsetenv("LANGUAGE");
        // With LANGUAGE gone and LC_MESSAGES set but empty, the search goes on to LANG, whose "de"
        // gives 15.
        CHECK_EQUAL(15, systeminfo::GetSystemLanguage());
    }

    TEST(MacAddress_FromTheDefaultRoute)
    {
        // docker0 has zeros as its gateway but not as its destination, so reading the wrong column
        // would pick it. Two default routes follow, and the first must win.
        const std::string routes =
            "Iface\tDestination\tGateway \tFlags\n"
            "docker0\t000011AC\t00000000\t0001\n"
            "eth0\t00000000\t0100A8C0\t0003\n"
            "wlan0\t00000000\t0100A8C0\t0003\n";
        CHECK_EQUAL("eth0", systeminfo::FindDefaultRouteInterface(routes));
        CHECK_EQUAL("", systeminfo::FindDefaultRouteInterface("Iface\tDestination\nlo\t0000007F\n"));
        CHECK_EQUAL("", systeminfo::FindDefaultRouteInterface(""));

        struct Case { const char* text; const char* expected; };
        // Besides case and padding, these try five bytes and seven bytes, both of which must be
        // refused.
        const Case cases[] = {{"02:42:AC:11:00:02\n", "02:42:ac:11:00:02"}, {"2:42:ac:11:0:2", "02:42:ac:11:00:02"},
                              {"00:00:00:00:00", ""}, {"00:00:00:00:00:00:00", ""}, {"garbage", ""}, {"", ""}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, systeminfo::NormalizeMacAddress(c.text));
    }

    // The processors a thread may run on, not the machine's: with its
    // mask cut to one processor, then two where it has them, the count
    // follows.
    TEST(ProcessorCount_FollowsTheAffinityMask)
    {
        cpu_set_t saved;
        REQUIRE CHECK_EQUAL(0, pthread_getaffinity_np(pthread_self(), sizeof(saved), &saved));
        // Permitted processor numbers need not start at 0 or be consecutive, so the masks below
        // are built from this list.
        std::vector<int> allowed;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &saved))
                allowed.push_back(cpu);
        for (size_t count : {size_t(1), size_t(2)})
        {
            // A thread that may use just one processor skips the round with two.
            if (count > allowed.size())
                continue;
            cpu_set_t cut;
            CPU_ZERO(&cut);
            for (size_t i = 0; i < count; ++i)
                CPU_SET(allowed[i], &cut);
            REQUIRE CHECK_EQUAL(0, pthread_setaffinity_np(pthread_self(), sizeof(cut), &cut));
            CHECK_EQUAL(int(count), systeminfo::GetProcessorCount());
        }
        // The mask goes back before the last check, which expects the full count again.
        CHECK_EQUAL(0, pthread_setaffinity_np(pthread_self(), sizeof(saved), &saved));
        CHECK_EQUAL(int(allowed.size()), systeminfo::GetProcessorCount());
    }

    TEST(MachineQueries_GiveSaneValues)
    {
        CHECK(systeminfo::GetProcessorCount() >= 1);
        CHECK(systeminfo::GetPhysicalMemoryMB() > 0);
        // 0 is accepted here, and an empty address below, because a machine may offer neither. An
        // address present has 17 characters: six pairs and five colons.
        CHECK(systeminfo::GetProcessorFrequencyMHz() >= 0);
        // Kept after the first call.
        CHECK_EQUAL(systeminfo::GetDeviceName(), systeminfo::GetDeviceName());
        CHECK_EQUAL(systeminfo::GetDeviceUniqueIdentifier(), systeminfo::GetDeviceUniqueIdentifier());
        const std::string mac = systeminfo::GetMacAddress();
        CHECK(mac.empty() || mac.size() == 17);
    }
}
