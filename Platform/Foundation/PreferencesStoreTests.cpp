#include <UnitTest++/UnitTest++.h>
#include "Platform/Foundation/PreferencesStore.h"
#include "Platform/Foundation/testing/JSONRoundTripDoubles.h"
#include <rapidjson/document.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
    std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void SetOrUnset(const char* name, const std::string& value, bool set)
    {
        if (set)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }

    // Points XDG_CONFIG_HOME at a fresh folder for the test's lifetime.
    struct ConfigurationFolderFixture
    {
        ConfigurationFolderFixture()
        {
            hadXdg = getenv("XDG_CONFIG_HOME") != nullptr;
            savedXdg = hadXdg ? getenv("XDG_CONFIG_HOME") : "";
            hadHome = getenv("HOME") != nullptr;
            savedHome = hadHome ? getenv("HOME") : "";
            std::string pattern = (std::filesystem::temp_directory_path() / "norvo-prefs.XXXXXX").string();
            if (mkdtemp(pattern.data()) != nullptr)
                folder = pattern;
            setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        }
        ~ConfigurationFolderFixture()
        {
            SetOrUnset("XDG_CONFIG_HOME", savedXdg, hadXdg);
            SetOrUnset("HOME", savedHome, hadHome);
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }

        std::string folder;
        std::string savedXdg, savedHome;
        bool hadXdg, hadHome;
        PreferencesStore store{"com.example.tests"};
    };

    std::vector<std::string> gReportedLines;
    void KeepReportedLine(const std::string& line)
    {
        gReportedLines.push_back(line);
    }

    void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
}

SUITE(PreferencesStoreTests)
{
    TEST_FIXTURE(ConfigurationFolderFixture, FilePath_FollowsXdgThenHome)
    {
        CHECK_EQUAL(folder + "/norvo/com.example.tests/prefs.json", store.GetFilePath());
        setenv("HOME", "/home/u", 1);
        setenv("XDG_CONFIG_HOME", "", 1);
        CHECK_EQUAL("/home/u/.config/norvo/com.example.tests/prefs.json", store.GetFilePath());
        unsetenv("XDG_CONFIG_HOME");
        CHECK_EQUAL("/home/u/.config/norvo/com.example.tests/prefs.json", store.GetFilePath());
        unsetenv("HOME");
        CHECK_EQUAL("", store.GetFilePath());
        CHECK(!store.SetString("key", "value"));
        std::string value;
        CHECK(!store.GetString("key", value));
    }

    TEST_FIXTURE(ConfigurationFolderFixture, Values_KeepTheirTypes)
    {
        const long long big = std::numeric_limits<long long>::min();
        CHECK(store.SetString("text", "caf\xC3\xA9 \"quoted\"\n"));
        CHECK(store.SetInteger("int", big));
        CHECK(store.SetFloat("float", 3.0));
        CHECK(store.SetBoolean("flag", true));

        std::string text;
        long long integer = 0;
        double number = 0;
        bool flag = false;
        CHECK(store.GetString("text", text) && text == "caf\xC3\xA9 \"quoted\"\n");
        CHECK(store.GetInteger("int", integer) && integer == big);
        CHECK(store.GetFloat("float", number) && number == 3.0);
        CHECK(store.GetBoolean("flag", flag) && flag);

        // Each getter sees only its own type; the value it is given stays.
        integer = 7;
        CHECK(!store.GetInteger("float", integer) && integer == 7);
        CHECK(!store.GetInteger("text", integer));
        CHECK(!store.GetInteger("flag", integer));
        CHECK(!store.GetFloat("int", number));
        CHECK(!store.GetString("int", text));
        CHECK(!store.GetBoolean("text", flag));
        CHECK(store.HasKey("flag") && !store.HasKey("missing"));

        // The file is a flat object of typed JSON values.
        rapidjson::Document document;
        document.Parse(ReadText(store.GetFilePath()).c_str());
        CHECK(document.IsObject());
        CHECK_EQUAL(4u, document.MemberCount());
        CHECK(document["text"].IsString() && document["int"].IsInt64() && document["float"].IsDouble() &&
              document["flag"].IsBool());
    }

    TEST_FIXTURE(ConfigurationFolderFixture, Doubles_ReadBackFromTheFileToTheSameBits)
    {
        for (size_t i = 0; i < std::size(kJSONRoundTripDoubles); ++i)
            CHECK(store.SetFloat("d" + std::to_string(i), kJSONRoundTripDoubles[i]));
        // Each getter reads the file again.
        for (size_t i = 0; i < std::size(kJSONRoundTripDoubles); ++i)
        {
            double number = 0;
            CHECK(store.GetFloat("d" + std::to_string(i), number));
            CHECK_EQUAL(JSONDoubleBits(kJSONRoundTripDoubles[i]), JSONDoubleBits(number));
        }
    }

    TEST_FIXTURE(ConfigurationFolderFixture, Changes_ReplaceDeleteAndLeaveNoTemporaryFiles)
    {
        CHECK(store.SetInteger("key", 5));
        CHECK(store.SetString("key", "now text"));
        long long integer = 0;
        std::string text;
        CHECK(!store.GetInteger("key", integer));
        CHECK(store.GetString("key", text) && text == "now text");
        CHECK(store.SetBoolean("other", false));
        CHECK(store.DeleteKey("key"));
        CHECK(!store.HasKey("key") && store.HasKey("other"));
        CHECK(store.DeleteKey("never there"));

        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder + "/norvo/com.example.tests"))
            files += entry.path().filename() == "prefs.json" ? 1 : 100;
        CHECK_EQUAL(1, files);
    }

    TEST_FIXTURE(ConfigurationFolderFixture, NothingIsCached_AndABrokenFileReadsAsEmpty)
    {
        CHECK(store.SetInteger("count", 1));
        std::ofstream(store.GetFilePath()) << "{\"count\": 2, \"name\": \"edited\"}";
        long long count = 0;
        CHECK(store.GetInteger("count", count) && count == 2);
        PreferencesStore sameDomain("com.example.tests");
        CHECK(sameDomain.HasKey("name"));
        CHECK(!PreferencesStore("com.example.other").HasKey("name"));

        std::ofstream(store.GetFilePath()) << "[1, 2";
        CHECK(!store.HasKey("count"));
        CHECK(store.SetString("fresh", "start"));
        CHECK(store.HasKey("fresh") && !store.HasKey("count"));
    }

    // Hostile nesting: neither reading nor the rewrite of a change may
    // recurse once per level.
    TEST_FIXTURE(ConfigurationFolderFixture, DeeplyNestedFiles_ReadAsBroken)
    {
        const std::string open(100000, '['), close(100000, ']');
        const std::string deepObjects = [] {
            std::string text;
            for (int i = 0; i < 100000; ++i)
                text += "{\"a\":";
            return text;
        }();
        const struct
        {
            const char* name;
            std::string text;
            bool keeps;
        } kFiles[] = {
            {"unclosed arrays", open, false},
            {"closed arrays in a value", "{\"count\": 1, \"deep\": " + open + close + "}", false},
            {"unclosed objects in a value", "{\"count\": 1, \"deep\": " + deepObjects, false},
            {"shallow nesting", "{\"count\": 1, \"deep\": [[[[{\"a\": [1]}]]]]}", true},
        };
        std::filesystem::create_directories(folder + "/norvo/com.example.tests");
        for (const auto& file : kFiles)
        {
            std::ofstream(store.GetFilePath(), std::ios::trunc) << file.text;
            CHECK_EQUAL(file.keeps, store.HasKey("count"));
            CHECK(store.SetInteger("after", 2));
            long long after = 0;
            if (!(store.GetInteger("after", after) && after == 2))
                CHECK(!file.name);
        }
    }

    TEST_FIXTURE(ConfigurationFolderFixture, ReadAll_GivesTypeCodesAndSkipsOtherJsonTypes)
    {
        std::filesystem::create_directories(folder + "/norvo/com.example.tests");
        std::ofstream(store.GetFilePath()) << "{\"small\": -3, \"big\": 4294967296, \"real\": 2.5, \"flag\": true,"
                                              " \"text\": \"t\", \"list\": [1], \"none\": null, \"object\": {}}";
        PreferenceDictionary values;
        store.ReadAll(values);
        CHECK_EQUAL(5u, values.size());
        CHECK_EQUAL('i', values["small"].GetTypeCode());
        CHECK_EQUAL(-3, values["small"].GetInteger());
        CHECK_EQUAL('q', values["big"].GetTypeCode());
        CHECK_EQUAL(4294967296ll, values["big"].GetInteger());
        CHECK_EQUAL('d', values["real"].GetTypeCode());
        CHECK_EQUAL('c', values["flag"].GetTypeCode());
        CHECK(values["text"].IsString());

        // The same file format the single-value calls read.
        PreferencesStore explicitPath("other", folder + "/elsewhere/prefs.json");
        CHECK(explicitPath.WriteAll(values));
        bool flag = false;
        long long big = 0;
        CHECK(explicitPath.GetBoolean("flag", flag) && flag);
        CHECK(explicitPath.GetInteger("big", big) && big == 4294967296ll);
        CHECK(!explicitPath.HasKey("list"));
    }

    // Nothing a player stored is thrown away: the damaged file is kept beside
    // itself, said once with both paths, and the next change starts afresh.
    TEST_FIXTURE(ConfigurationFolderFixture, DamagedFiles_AreKeptAsideAndReportedOnce)
    {
        const struct
        {
            const char* name;
            std::string bytes;
            const char* cause;
        } kFiles[] = {
            {"invalid JSON", "{\"count\": 1,", "not JSON: "},
            {"random bytes", std::string("\x93\x00\xff\x17{\x01\"", 7), "not JSON: "},
            {"empty", "", "it is empty"},
            {"another JSON value", "[1, 2]", "not a JSON object"},
        };
        store.SetProblemReport(&KeepReportedLine);
        const std::string path = store.GetFilePath();
        std::string expectedAside = path + ".damaged";
        int kept = 1;
        for (const auto& file : kFiles)
        {
            gReportedLines.clear();
            WriteBytes(path, file.bytes);
            CHECK_EQUAL(false, store.HasKey("count"));
            long long count = 0;
            CHECK(!store.GetInteger("count", count));
            CHECK_EQUAL(1u, gReportedLines.size());
            if (gReportedLines.size() != 1)
                continue;
            const std::string& line = gReportedLines[0];
            CHECK_EQUAL(0u, line.find("The preferences file '" + path + "' is damaged (" + file.cause));
            CHECK(line.find("it is kept as '" + expectedAside + "' and the preferences start empty") !=
                  std::string::npos);
            CHECK_EQUAL(file.bytes, ReadText(expectedAside));
            CHECK(!std::filesystem::exists(path));
            CHECK(store.SetInteger("after", 2));
            CHECK(store.HasKey("after"));
            CHECK_EQUAL(1u, gReportedLines.size());
            expectedAside = path + ".damaged-" + std::to_string(++kept);
        }
    }

    // A path that cannot be read refuses every change, so no save replaces
    // what was never read; the failure names the file and the system's cause.
    TEST_FIXTURE(ConfigurationFolderFixture, AFolderInTheFilesPlace_RefusesChangesWithTheCause)
    {
        const std::string path = store.GetFilePath();
        std::filesystem::create_directories(path + "/inside");
        CHECK(!store.HasKey("count"));
        std::string failure;
        CHECK(!store.Merge({{"count", PreferenceValue::Int(1)}}, nullptr, &failure));
        CHECK_EQUAL("Could not save the preferences to '" + path + "': the file there cannot be read (Is a directory)",
                    failure);
        CHECK(std::filesystem::is_directory(path + "/inside"));
        CHECK(!store.SetString("count", "one"));
    }

    // Two stores of one domain (two players) each merge only what they
    // changed: both keys stay, and a key one removed stays removed.
    TEST_FIXTURE(ConfigurationFolderFixture, Merge_KeepsOtherWritersKeysAndRemovals)
    {
        PreferencesStore other("com.example.tests");
        CHECK(store.Merge({{"first", PreferenceValue::Int(1)}, {"shared", PreferenceValue::String("a")}}));
        PreferenceDictionary merged;
        CHECK(other.Merge({{"second", PreferenceValue::Int(2)}}, &merged));
        CHECK_EQUAL(3u, merged.size());
        CHECK(store.Merge({{"shared", std::nullopt}}));
        CHECK(other.Merge({{"third", PreferenceValue::Boolean(true)}}, &merged));
        CHECK_EQUAL(3u, merged.size());
        CHECK(merged.count("first") == 1 && merged.count("second") == 1 && merged.count("third") == 1);
        CHECK(!store.HasKey("shared"));
    }

    // Processes merging at the same time: the folder lock keeps every key.
    TEST_FIXTURE(ConfigurationFolderFixture, Merge_FromSeveralProcessesAtOnceKeepsEveryKey)
    {
        const int kProcesses = 4, kRounds = 40;
        std::vector<pid_t> children;
        for (int child = 0; child < kProcesses; ++child)
        {
            const pid_t pid = fork();
            if (pid == 0)
            {
                PreferencesStore own("com.example.tests");
                bool stored = true;
                for (int round = 1; round <= kRounds; ++round)
                    stored = own.Merge({{"player" + std::to_string(child), PreferenceValue::Int(round)}}) && stored;
                _exit(stored ? 0 : 1);
            }
            children.push_back(pid);
        }
        for (pid_t pid : children)
        {
            int status = -1;
            waitpid(pid, &status, 0);
            CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        PreferenceDictionary values;
        store.ReadAll(values);
        CHECK_EQUAL(size_t(kProcesses), values.size());
        for (int child = 0; child < kProcesses; ++child)
            CHECK_EQUAL(kRounds, values["player" + std::to_string(child)].GetInteger());
    }
}
