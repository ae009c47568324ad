#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/NorvoConnect/NorvoConnectSettings.h"
#include "Runtime/NorvoConnect/ServiceSettingsFileTestSupport.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdint>
#include <string>
#include <vector>

using servicesettingstest::FileForm;

namespace
{
    // An older analytics block: the flag and the event endpoint only.
    struct OlderAnalyticsBlock
    {
        bool m_Enabled = true;
        NorvoStr m_TestEventUrl = "http://127.0.0.1/old";

        // Written under the real type's name, so the reader takes this block for a
        // NorvoAnalyticsSettings.
        DECLARE_SERIALIZE(NorvoAnalyticsSettings)
    };

    template<class TransferFunction>
    void OlderAnalyticsBlock::Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Enabled);
        transfer.Align();
        TRANSFER(m_TestEventUrl);
    }

    // A file of that time: no purchasing block at all.
    struct OlderStoredConnect
    {
        OlderAnalyticsBlock analytics;

        DECLARE_SERIALIZE(NorvoConnectSettings)
    };

    template<class TransferFunction>
    void OlderStoredConnect::Transfer(TransferFunction& transfer)
    {
        // The name has to equal the one NorvoConnectSettings::Transfer uses, or the block would
        // not be matched.
        transfer.Transfer(analytics, "NorvoAnalyticsSettings");
    }

    struct ConnectFixture : servicesettingstest::SettingsFileFixture
    {
        ConnectFixture()
            : settings(*NewTestObject<NorvoConnectSettings>(true)), purchasing(settings.GetPurchasingSettings()),
              analytics(settings.GetAnalyticsSettings())
        {
        }

        // Every value away from its default.
        void SetEveryValue()
        {
            purchasing.SetEnabled(true);
            purchasing.SetTestMode(true);
            analytics.SetEnabled(true);
            analytics.SetInitializeOnStartup(false);
            analytics.SetTestMode(true);
            analytics.SetTestEventUrl("http://127.0.0.1/events");
            analytics.SetTestConfigUrl("http://127.0.0.1/config");
        }

        // "purchasing enabled, test | analytics enabled, start, test | event url | config url"
        static std::string Values(NorvoConnectSettings& checked)
        {
            // After SetEveryValue the flags read "11 101": both purchasing flags on, then
            // analytics enabled, not starting with the game, in test mode.
            const NorvoPurchasingSettings& p = checked.GetPurchasingSettings();
            const NorvoAnalyticsSettings& a = checked.GetAnalyticsSettings();
            // Returns std::string so that the + signs below join text; two plain literals could
            // not be added.
            auto flag = [](bool value) { return value ? std::string("1") : std::string("0"); };
            return flag(p.IsEnabled()) + flag(p.GetTestMode()) + " " + flag(a.IsEnabled()) + flag(a.GetInitializeOnStartup()) +
                   flag(a.GetTestMode()) + " " + a.GetTestEventUrl().c_str() + " " + a.GetTestConfigUrl().c_str();
        }

        // Declared ahead of the two groups because members are initialized in declaration order,
        // and both groups are taken from it.
        NorvoConnectSettings& settings;
        NorvoPurchasingSettings& purchasing;
        NorvoAnalyticsSettings& analytics;
    };
}

SUITE(NorvoConnectSettingsTests)
{
    TEST_FIXTURE(ConnectFixture, NewSettings_EverythingOffButStartingAnalyticsWithTheGame)
    {
        // The two trailing spaces are the separators around two empty endpoints.
        CHECK_EQUAL("00 010  ", Values(settings));
        CHECK(purchasing.GetOwner() == &settings);
        CHECK(analytics.GetOwner() == &settings);
    }

    TEST_FIXTURE(ConnectFixture, Reset_RestoresOnlyTheAnalyticsFlags)
    {
        SetEveryValue();
        settings.Reset();
        // Analytics goes from 101 back to 010, while purchasing stays at 11.
        CHECK_EQUAL("11 010 http://127.0.0.1/events http://127.0.0.1/config", Values(settings));
    }

    TEST_FIXTURE(ConnectFixture, GroupResets_KeepTheEndpoints)
    {
        SetEveryValue();
        purchasing.ResetSettings();
        analytics.ResetSettings();
        CHECK_EQUAL("00 010 http://127.0.0.1/events http://127.0.0.1/config", Values(settings));
        analytics.SetTestEventUrl("");
        CHECK_EQUAL("", analytics.GetTestEventUrl());
    }

    TEST_FIXTURE(ConnectFixture, StoredForm_TwoBlocksEachAligned)
    {
        CHECK_EQUAL("NorvoPurchasingSettings:NorvoPurchasingSettings{m_Enabled:bool m_TestMode:bool} "
                    "NorvoAnalyticsSettings:NorvoAnalyticsSettings{m_Enabled:bool m_InitializeOnStartup:bool "
                    "m_TestMode:bool m_TestEventUrl:string m_TestConfigUrl:string}",
                    servicesettingstest::StoredFieldsOf(settings));

        purchasing.SetEnabled(true);
        analytics.SetTestMode(true);
        analytics.SetTestEventUrl("ev");
        analytics.SetTestConfigUrl("conf1");
        // Flags take one byte each and are padded to four: purchasing is 1, 0 and two zeros. Each
        // string is a four-byte length, low byte first, then its characters and padding, so "ev"
        // takes 4 + 2 + 2 = 8 bytes and "conf1" takes 4 + 5 + 3 = 12. The whole form is 28 bytes.
        const std::vector<std::uint8_t> expected = {
            1, 0, 0, 0,                                   // purchasing flags, aligned
            0, 1, 1, 0,                                   // analytics flags, aligned
            2, 0, 0, 0, 'e', 'v', 0, 0,                   // event endpoint, aligned
            5, 0, 0, 0, 'c', 'o', 'n', 'f', '1', 0, 0, 0, // configuration endpoint, aligned
        };
        const dynamic_array<std::uint8_t> bytes = WriteStoredForm<false>(settings);
        CHECK(std::vector<std::uint8_t>(bytes.begin(), bytes.end()) == expected);
    }

    TEST_FIXTURE(ConnectFixture, SettingsFile_GivesTheStoredValuesInEveryForm)
    {
        SetEveryValue();
        for (const FileForm& form : servicesettingstest::kFileForms)
        {
            NorvoConnectSettings* loaded =
                LoadThroughSettingsFile(settings, ManagerContext::kNorvoConnectSettings, form.bigEndian, form.typeTrees);
            // Stops the test on null, as the next line dereferences the pointer.
            REQUIRE CHECK(loaded != nullptr);
            CHECK_EQUAL("11 101 http://127.0.0.1/events http://127.0.0.1/config", Values(*loaded));
        }
    }

    TEST_FIXTURE(ConnectFixture, SafeRead_TakesWhatAnOlderFileHasAndKeepsTheRest)
    {
        SetEveryValue();
        // The older block stores true, so turning the flag off first proves that the 1 expected
        // below came from the read.
        analytics.SetEnabled(false);
        OlderStoredConnect stored;
        ReadStoredFormSafely(stored, "NorvoConnectSettings", settings);
        // Only the enabled flag and the event endpoint change; the purchasing block and the
        // remaining analytics values are absent from the older form and stay as set.
        CHECK_EQUAL("11 101 http://127.0.0.1/old http://127.0.0.1/config", Values(settings));
    }

    TEST_FIXTURE(ConnectFixture, ManagerAccess_ThroughSlotTwentyTwo)
    {
        // The slot outlives this test, so its content is put back at the end. CHECK records a
        // failure and carries on, which lets the restoring line run even then.
        Object* saved = GetManagerPtrFromContext(ManagerContext::kNorvoConnectSettings);
        SetManagerPtrInContext(ManagerContext::kNorvoConnectSettings, &settings);
        CHECK(GetNorvoConnectSettingsPtr() == &settings);
        CHECK(&GetNorvoPurchasingSettings() == &purchasing);
        CHECK(&GetNorvoAnalyticsSettings() == &analytics);
        // Emptying the slot exercises the null answer of the pointer lookup; the reference forms
        // are not called in this state.
        SetManagerPtrInContext(ManagerContext::kNorvoConnectSettings, nullptr);
        CHECK(GetNorvoConnectSettingsPtr() == nullptr);
        SetManagerPtrInContext(ManagerContext::kNorvoConnectSettings, saved);
    }
}
