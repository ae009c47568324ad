// The ads, connect and analytics settings from script: the values scripts
// read and change, the bridge's answers, and the main-thread checks.
#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/NorvoAds/NorvoAdsScriptingClasses.h"
#include "Runtime/NorvoAds/NorvoAdsSettings.h"
#include "Runtime/NorvoAnalytics/Manager/NorvoAnalyticsManager.h"
#include "Runtime/NorvoConnect/NorvoConnectSettings.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using namespace runtimebindingstest;

namespace
{
    // Follows the member's name directly, hence the leading space: "get_testMode" plus this gives
    // the full message.
    const char* const kMainThreadOnly =
        " can only be called from the main thread.\nConstructors and field initializers will be executed from the "
        "loading thread when loading a scene.\nDon't use this function in the constructor or field initializers, "
        "instead move initialization code to the Awake or Start function.";

    // Runs one scenario of the script probe class and returns the text it reports. The adders,
    // such as Bool(true) or Str("x"), supply the scenario's arguments in the order given.
    template<class... Adders>
    std::string Services(const char* scenario, Adders... adders)
    {
        return ProbeOf("ConnectServicesProbe", scenario, adders...);
    }

    // Fresh managers in the three slots, the ones before put back after.
    struct ServicesFixture : scriptframetest::ScriptFrameFixture
    {
        ServicesFixture()
        {
            RegisterModuleICalls_NorvoAds();
            RegisterModuleICalls_NorvoConnect();
            RegisterModuleICalls_NorvoAnalytics();
            scope.Reload();
            // The slots must be read before Install overwrites them, or the destructor would put
            // this fixture's own objects back.
            for (int i = 0; i < kSlotCount; ++i)
                saved[i] = GetManagerPtrFromContext(kSlots[i]);
            ads = NewTestObject<NorvoAdsSettings>(true);
            connect = NewTestObject<NorvoConnectSettings>(true);
            analytics = NewTestObject<NorvoAnalyticsManager>(true);
            Install(ads, connect, analytics);
        }

        // Only writes the saved pointers back, whatever a test installed in the meantime; it
        // deletes none of the objects.
        ~ServicesFixture() override
        {
            for (int i = 0; i < kSlotCount; ++i)
                SetManagerPtrInContext(kSlots[i], saved[i]);
        }

        // Takes plain Object pointers and accepts null, which is how a test models absent
        // managers. The saved pointers stay untouched, so a test may call it again.
        void Install(Object* adsSettings, Object* connectSettings, Object* analyticsManager)
        {
            SetManagerPtrInContext(ManagerContext::kNorvoAdsSettings, adsSettings);
            SetManagerPtrInContext(ManagerContext::kNorvoConnectSettings, connectSettings);
            SetManagerPtrInContext(ManagerContext::kNorvoAnalyticsManager, analyticsManager);
        }

        static constexpr int kSlotCount = 3;
        // saved[i] belongs to kSlots[i]. A further slot needs an entry here, a larger kSlotCount
        // and a line in Install.
        static constexpr int kSlots[kSlotCount] = {ManagerContext::kNorvoAdsSettings, ManagerContext::kNorvoConnectSettings,
                                                   ManagerContext::kNorvoAnalyticsManager};
        Object* saved[kSlotCount];
        NorvoAdsSettings* ads;
        NorvoConnectSettings* connect;
        NorvoAnalyticsManager* analytics;
    };
}

SUITE(ConnectServicesBindingsTests)
{
    // Compares exact counts, so adding or removing an internal call on the script side requires a
    // change to this table even when everything resolves.
    TEST_FIXTURE(ServicesFixture, EveryDeclaredCallResolves)
    {
        struct Block
        {
            const char* nameSpace;
            const char* className;
            int calls;
        };
        const Block blocks[] = {
            {"NorvoEngine.Advertisements", "NorvoAdsManager", 10}, {"NorvoEngine.Advertisements", "NorvoAdsInternal", 6},
            {"NorvoEngine.Connect", "NorvoPurchasingSettings", 4},  {"NorvoEngine.Connect", "NorvoAnalyticsSettings", 10},
            {"NorvoEngine.Analytics", "NorvoAnalyticsManager", 3},
        };
        for (const Block& block : blocks)
        {
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(block.calls, bindingstest::CountInternalCalls(block.nameSpace, block.className, &unresolved, &resolved));
            CHECK_EQUAL(block.calls, resolved);
            // Comparing with an empty string instead of testing for emptiness makes a failure
            // print the names that did not resolve.
            CHECK_EQUAL("", unresolved);
        }
        CHECK(GetNorvoAdsScriptingClasses().norvoAdsInternal != nullptr);
    }

    TEST_FIXTURE(ServicesFixture, Ads_FreshDefaultsAndWhatScriptsSet)
    {
        // The digits are enabled, initialize on startup and test mode; then come the platforms and
        // the two game ids. Fresh settings have only initialize on startup set.
        CHECK_EQUAL("010 all '' ''", Services("Ads"));
        // Each flag is set to the opposite of its fresh value, so a setter that does nothing
        // shows.
        CHECK_EQUAL("101 all '' ''", Services("AdsSetFlags", Bool(true), Bool(false), Bool(true)));
        CHECK(ads->IsEnabled() && !ads->GetInitializeOnStartup() && ads->GetTestMode());

        struct Case
        {
            int platform;
            bool value;
            const char* expected;
        };
        // The cases build on each other, so their order matters. Each result lists the platforms
        // switched off so far, then whether the one just addressed is enabled. Platform 2 stays on
        // although switched off, while 40 and -3 lie outside the 32-bit mask and read as 0 without
        // changing it.
        const Case cases[] = {
            {11, false, "off 11 0"}, {2, false, "off 11 1"},   {8, false, "off 8,11 0"},
            {40, false, "off 8,11 0"}, {-3, true, "off 8,11 0"}, {11, true, "off 8 1"},
        };
        logtest::LogCapture log;
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Services("AdsSetPlatform", Int(c.platform), Bool(c.value)));
        // Platforms that cannot be changed are ignored without a message, unlike the unsupported
        // ones in the game id calls.
        CHECK_EQUAL(0u, log.Count());
        // One bit per platform: all 32 bits set except bit 8, value 0x100, as 11 was switched on
        // again and 2 was never cleared.
        CHECK_EQUAL(0xFFFFFEFFu, ads->GetEnabledPlatforms());
    }

    TEST_FIXTURE(ServicesFixture, Ads_GameIdsOfTheTwoMobilePlatforms)
    {
        // Platform 8 fills the first quoted id and 11 the second. The accented letter checks that
        // text outside ASCII survives the way from script to native code and back.
        CHECK_EQUAL("010 all 'ios-é' ''", Services("AdsSetGameId", Int(8), Str("ios-é")));
        CHECK_EQUAL("010 all 'ios-é' 'droid'", Services("AdsSetGameId", Int(11), Str("droid")));
        // Null empties the id of platform 11 and leaves the other one alone.
        CHECK_EQUAL("010 all 'ios-é' ''", Services("AdsSetGameId", Int(11), Str(nullptr)));
        CHECK_EQUAL("ios-é", ads->GetGameId(8));

        // Platform 1 has no game id: reading gives a fixed text and writing changes neither id,
        // each with its own error in the log.
        logtest::LogCapture log;
        CHECK_EQUAL("'Invalid Game Id'", Services("AdsGameId", Int(1)));
        CHECK_EQUAL("010 all 'ios-é' ''", Services("AdsSetGameId", Int(1), Str("x")));
        CHECK(log.Text().find("Error: Trying to get gameId on unsupported platform") != std::string::npos);
        CHECK(log.Text().find("Error: Trying to set gameId on unsupported platform") != std::string::npos);
    }

    TEST_FIXTURE(ServicesFixture, AdsBridge_ShowsNothing)
    {
        CHECK_EQUAL("00", Services("AdsBridge"));
    }

    TEST_FIXTURE(ServicesFixture, Connect_ScriptsChangeEveryValueAndResetKeepsAllButTheAnalyticsFlags)
    {
        // The flags are written first, in groups of two and three, then the event and
        // configuration endpoints.
        CHECK_EQUAL("00 010 '' ''", Services("Connect"));
        // The one Bool drives all five flags away from their fresh values: 00 010 becomes 11 101.
        CHECK_EQUAL("11 101 'http://127.0.0.1/e' 'http://127.0.0.1/c'",
                    Services("ConnectSetAll", Bool(true), Str("http://127.0.0.1/e"), Str("http://127.0.0.1/c")));
        // Only the group of three returns to 010; the first two flags and both endpoints keep what
        // the script set.
        connect->Reset();
        CHECK_EQUAL("11 010 'http://127.0.0.1/e' 'http://127.0.0.1/c'", Services("Connect"));
        // Empty and null both empty the endpoints.
        CHECK_EQUAL("00 010 '' ''", Services("ConnectSetAll", Bool(false), Str(""), Str(nullptr)));
    }

    TEST_FIXTURE(ServicesFixture, Connect_EndpointReadsUpToItsFirstNul)
    {
        // The explicit length keeps the NUL inside the string: 8 characters, the NUL and 6 more
        // make 15. Script sees just the first 8.
        connect->GetAnalyticsSettings().SetTestEventUrl(NorvoStr("http://a\0hidden", 15));
        CHECK_EQUAL("00 010 'http://a' ''", Services("Connect"));
    }

    TEST_FIXTURE(ServicesFixture, AnalyticsManager_NoAdsIdNoTrackingAndTheDeviceIdentifier)
    {
        const std::string expected = "'' 0 '" + systeminfo::GetDeviceUniqueIdentifier() + "'";
        CHECK_EQUAL(expected, Services("AnalyticsManager"));
        // Asked a second time to show that the first reading does not alter the answers.
        CHECK_EQUAL(expected, Services("AnalyticsManager"));
    }

    // With the slots empty, setters must be harmless and getters must answer as fresh settings
    // would, so each result equals the defaults despite the values passed in.
    TEST_FIXTURE(ServicesFixture, NoManagers_ReadTheDefaultsAndKeepNothing)
    {
        Install(nullptr, nullptr, nullptr);
        CHECK_EQUAL("010 all '' ''", Services("AdsSetFlags", Bool(true), Bool(false), Bool(true)));
        CHECK_EQUAL("010 all '' ''", Services("AdsSetGameId", Int(8), Str("x")));
        // Platform 11 was just switched off, yet it still reads as enabled because there is no
        // object to store the change.
        CHECK_EQUAL("all 1", Services("AdsSetPlatform", Int(11), Bool(false)));
        CHECK_EQUAL("00 010 '' ''", Services("ConnectSetAll", Bool(true), Str("e"), Str("c")));
        // The device identifier comes out the same without a manager, so it does not depend on
        // one.
        CHECK_EQUAL("'' 0 '" + systeminfo::GetDeviceUniqueIdentifier() + "'", Services("AnalyticsManager"));
    }

    TEST_FIXTURE(ServicesFixture, OffTheMainThread_CheckedCallsRaiseAndTheOthersAnswer)
    {
        // A null member marks a call that is allowed on any thread and must give the answer;
        // otherwise member is the name expected in the exception and answer is unused.
        struct Case
        {
            const char* call;
            const char* member;
            const char* answer;
        };
        const std::string device = systeminfo::GetDeviceUniqueIdentifier();
        // Properties appear in the message under their accessor name, such as get_testMode, while
        // methods appear under their plain name.
        const Case cases[] = {
            {"adsEnabled", nullptr, "0"},
            {"testMode", "get_testMode", nullptr},
            {"GetGameId", "GetGameId", nullptr},
            {"Show", "Show", nullptr},
            {"CanShowAds", "CanShowAds", nullptr},
            {"connect", nullptr, "00 010 '' ''"},
            {"norvoAdsId", nullptr, "''"},
            {"tracking", "get_norvoAdsTrackingEnabled", nullptr},
            {"deviceId", "get_deviceUniqueIdentifier", nullptr},
        };
        for (const Case& c : cases)
        {
            // Opened anew for each case, so the check for an empty log is not disturbed by errors
            // from an earlier case.
            logtest::LogCapture log;
            const std::string seen = Services("OffMainThread", Str(c.call));
            if (c.member == nullptr)
            {
                CHECK_EQUAL(c.answer, seen);
                CHECK_EQUAL(0u, log.Count());
                // Has to skip the rest, as building a std::string from the null member below would
                // be undefined.
                continue;
            }
            const std::string text = std::string(c.member) + kMainThreadOnly;
            // The refusal must reach the script as an exception and, checked next, also appear in
            // the log with the same text.
            CHECK_EQUAL("ArgumentException: " + text, seen);
            CHECK(log.Text().find(text) != std::string::npos);
        }
    }
}
