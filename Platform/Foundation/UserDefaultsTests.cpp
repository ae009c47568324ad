/*
 * Runs UserDefaults against real files in a temporary folder. Most tests build a store on the
 * fixture's path, change it, then read it back through the same object or a second one opened on
 * the same file, so what comes back shows what reached disk. The last test goes through the
 * process-wide store instead, in a child process, because its write happens at exit.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/Foundation/UserDefaults.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
    // The file lies in a subfolder that the fixture does not create, so a first save has to make
    // it. folder is declared before path because path is built from it.
    struct UserDefaultsFixture
    {
        UserDefaultsFixture() : path(folder / "domain/prefs.json") {}
        logtest::TemporaryFolder folder;
        std::string path;
        // A new store on the same file at each call, so two UserDefaults in one test share only
        // what is on disk.
        PreferencesStore Store() const { return PreferencesStore("tests", path); }
    };

    // Counts regular files directly inside folder, without descending; a missing folder throws.
    int FilesIn(const std::string& folder)
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }
}

SUITE(UserDefaultsTests)
{
    TEST_FIXTURE(UserDefaultsFixture, ApplicationDomainHidesRegistration_AndOnlyItIsRemoved)
    {
        UserDefaults defaults(Store());
        defaults.RegisterDefaults({{"width", PreferenceValue::Int(640)}, {"alt", PreferenceValue::Boolean(true)}});
        PreferenceValue value;
        CHECK(defaults.Get("width", value) && value.GetInteger() == 640 && value.GetTypeCode() == 'i');

        defaults.Set("width", PreferenceValue::String("wide"));
        CHECK(defaults.Get("width", value) && value.IsString() && value.GetString() == "wide");
        const std::vector<std::string> keys = defaults.AllKeys();
        CHECK(keys == std::vector<std::string>({"alt", "width"}));

        // "alt" was only registered, so removing it changes nothing, while removing "width"
        // uncovers the registered 640 again.
        for (const std::string& key : keys)
            defaults.Remove(key);
        CHECK(defaults.Get("width", value) && value.GetInteger() == 640);
        CHECK(defaults.Get("alt", value) && value.GetTypeCode() == 'c' && value.GetInteger() == 1);
        CHECK(!defaults.Get("missing", value));
    }

    TEST_FIXTURE(UserDefaultsFixture, Synchronize_WritesOnlyChangesAndTheNextStoreReadsThem)
    {
        {
            UserDefaults defaults(Store());
            // With no change pending there is nothing to write, so success must not leave an empty
            // file behind.
            CHECK(defaults.Synchronize());
            CHECK(!std::filesystem::exists(path));

            defaults.Set("int", PreferenceValue::Int(-5));
            // 2^40 does not fit 32 bits, so it must come back with code 'q' and not 'i'.
            defaults.Set("big", PreferenceValue::LongLong(1ll << 40));
            // Goes in as a float and is expected back as 'd'; 1.5 is exact in both types, so an
            // equality check is enough.
            defaults.Set("float", PreferenceValue::Float(1.5f));
            defaults.Set("flag", PreferenceValue::Boolean(false));
            defaults.Set("text", PreferenceValue::String("caf\xC3\xA9"));
            defaults.RegisterDefaults({{"registered", PreferenceValue::Int(1)}});
            CHECK(defaults.Synchronize());
            defaults.Set("unsynced", PreferenceValue::Int(9));
            // Destruction writes the rest.
        }
        UserDefaults next(Store());
        struct Case { const char* key; char code; long long integer; double number; };
        const Case cases[] = {{"int", 'i', -5, 0}, {"big", 'q', 1ll << 40, double(1ll << 40)},
                              {"float", 'd', 0, 1.5}, {"flag", 'c', 0, 0}, {"unsynced", 'i', 9, 9}};
        for (const Case& c : cases)
        {
            PreferenceValue value;
            CHECK(next.Get(c.key, value));
            CHECK_EQUAL(c.code, value.GetTypeCode());
            if (value.IsInteger())
                CHECK_EQUAL(c.integer, value.GetInteger());
            else
                CHECK_EQUAL(c.number, value.GetDouble());
        }
        PreferenceValue value;
        CHECK(next.Get("text", value) && value.GetString() == "caf\xC3\xA9");
        // The registration domain is never written.
        CHECK(!next.Get("registered", value));
        // One regular file means that saving left no temporary file beside it.
        CHECK_EQUAL(1, FilesIn(folder / "domain"));
    }

    TEST_FIXTURE(UserDefaultsFixture, Synchronize_FailsWithoutAFolderAndKeepsTheChange)
    {
        // A plain file now holds the folder's name, so the store cannot create its folder and the
        // save has to fail.
        std::ofstream(folder / "domain") << "a file where the folder should be";
        UserDefaults defaults(Store());
        defaults.Set("key", PreferenceValue::Int(1));
        CHECK(!defaults.Synchronize());
        PreferenceValue value;
        CHECK(defaults.Get("key", value));
        std::filesystem::remove(folder / "domain");
        // Nothing is set again before this call: the change kept from the failed save is what gets
        // written.
        CHECK(defaults.Synchronize());
        CHECK(std::filesystem::exists(path));
    }

    // What the player sets and never synchronises is on disk once it exits.
    TEST_FIXTURE(UserDefaultsFixture, StandardDefaults_AreWrittenAtExit)
    {
        PreferenceDictionary written;
        logtest::ChildResult child;
        {
            logtest::ScopedConfigHome configHome;
            const std::string domain = UserDefaults::ApplicationDefaultsDomain();
            child = logtest::RunInChildProcess([] {
                UserDefaults::Standard().Set("fromChild", PreferenceValue::Int(7));
                // exit, unlike _exit, runs static destructors and atexit handlers, which the write
                // at exit depends on.
                exit(0);
            });
            PreferencesStore(domain).ReadAll(written);
        }

        CHECK_EQUAL(0, child.exitCode);
        CHECK(written.count("fromChild") == 1 && written["fromChild"].GetInteger() == 7);
    }
}
