/*
 * Tests the ads settings from their defaults through the platform mask and game ids to storage and
 * manager lookup. The fixture supplies one new settings object per test, a way to move its fields
 * off their defaults and a check that they are back. Storage is tested at three levels: the exact
 * bytes, a trip through a settings file, and a read from an older field layout.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/NorvoAds/NorvoAdsSettings.h"
#include "Runtime/NorvoConnect/ServiceSettingsFileTestSupport.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdint>
#include <string>
#include <vector>

using servicesettingstest::FileForm;

namespace
{
    // An older layout: the mask stored as a signed int, no start-up flag,
    // no test mode and no Android id.
    struct OlderStoredAds
    {
        bool m_Enabled = true;
        // Bits 8, 11 and 31 are clear. The value is positive as a signed int and differs from the
        // default mask, so a successful read shows.
        int m_EnabledPlatforms = 0x7FFFF6FF;
        NorvoStr m_IosGameId = "old-ios";

        DECLARE_SERIALIZE(NorvoAdsSettings)
    };

    template<class TransferFunction>
    void OlderStoredAds::Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Enabled);
        // A single flag comes before the mask here, so three bytes of padding follow it instead of
        // one.
        transfer.Align();
        TRANSFER(m_EnabledPlatforms);
        TRANSFER(m_IosGameId);
    }

    struct AdsFixture : servicesettingstest::SettingsFileFixture
    {
        AdsFixture() : settings(*NewTestObject<NorvoAdsSettings>(true)) {}

        // Every field away from its default.
        void SetEveryField()
        {
            // Each value differs from InitializeDefaults; a field left at its default could be
            // missed by a reset or a load without failing a test.
            settings.SetEnabled(true);
            settings.SetInitializeOnStartup(false);
            settings.SetTestMode(true);
            settings.SetPlatformEnabled(NorvoAdsSettings::kAndroidPlatform, false);
            settings.SetGameId(NorvoAdsSettings::kIPhonePlatform, "ios-1");
            settings.SetGameId(NorvoAdsSettings::kAndroidPlatform, "droid");
        }

        void CheckDefaults(const NorvoAdsSettings& checked)
        {
            CHECK(!checked.IsEnabled());
            CHECK_EQUAL(0xFFFFFFFFu, checked.GetEnabledPlatforms());
            CHECK(checked.GetInitializeOnStartup());
            CHECK(!checked.GetTestMode());
            CHECK_EQUAL("", checked.GetGameId(NorvoAdsSettings::kIPhonePlatform));
            CHECK_EQUAL("", checked.GetGameId(NorvoAdsSettings::kAndroidPlatform));
        }

        NorvoAdsSettings& settings;
    };
}

SUITE(NorvoAdsSettingsTests)
{
    TEST_FIXTURE(AdsFixture, NewSettings_ServeEveryPlatformAndStartWithTheGame)
    {
        CheckDefaults(settings);
        for (int platform = 0; platform < 32; ++platform)
            CHECK(settings.IsPlatformEnabled(platform));
        // Outside the mask nothing is enabled, and nothing shifts past it.
        CHECK(!settings.IsPlatformEnabled(-1));
        // 32 is the first number past the mask; 31, the last one inside, was covered by the loop.
        CHECK(!settings.IsPlatformEnabled(32));
        CHECK(!settings.IsPlatformEnabled(1000));
    }

    TEST_FIXTURE(AdsFixture, SetPlatformEnabled_ChangesOnlyTheTwoMobileBits)
    {
        struct Step
        {
            int platform;
            bool enabled;
            std::uint32_t mask;
        };
        // The steps build on each other. Clearing 11 and then 8 gives 0xFFFFF6FF, the four refused
        // platforms leave that as it is, and setting 11 and then 8 leads through 0xFFFFFEFF back
        // to the full mask.
        const Step steps[] = {
            {11, false, 0xFFFFF7FFu}, {8, false, 0xFFFFF6FFu}, {2, false, 0xFFFFF6FFu}, {31, false, 0xFFFFF6FFu},
            {-1, false, 0xFFFFF6FFu}, {64, false, 0xFFFFF6FFu}, {11, true, 0xFFFFFEFFu}, {8, true, 0xFFFFFFFFu},
        };
        // Captures from before the first step, so the final count of 0 shows that refused
        // platforms are silent here, unlike in the game id calls.
        logtest::LogCapture log;
        for (const Step& step : steps)
        {
            settings.SetPlatformEnabled(step.platform, step.enabled);
            CHECK_EQUAL(step.mask, settings.GetEnabledPlatforms());
        }
        CHECK_EQUAL(0u, log.Count());
    }

    TEST_FIXTURE(AdsFixture, GameIds_OnlyForTheTwoMobilePlatforms)
    {
        // Plain numbers instead of the enum names, so a changed enum value would fail the test.
        settings.SetGameId(8, "ios-1");
        settings.SetGameId(11, "droid");
        CHECK_EQUAL("ios-1", settings.GetGameId(8));
        CHECK_EQUAL("droid", settings.GetGameId(11));

        // The expected message has to be announced before the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Error: Trying to get gameId on unsupported platform");
        CHECK_EQUAL(kNorvoAdsInvalidGameId, settings.GetGameId(1));
        // Pins the text itself; the check above would pass with any wording.
        CHECK_EQUAL(std::string("Invalid Game Id"), kNorvoAdsInvalidGameId);

        ExpectLogMessageTriggeredByTest(LogType_Error, "Error: Trying to set gameId on unsupported platform");
        settings.SetGameId(1, "x");
        CHECK_EQUAL("ios-1", settings.GetGameId(8));
        CHECK_EQUAL("droid", settings.GetGameId(11));
    }

    TEST_FIXTURE(AdsFixture, ResetAndResetSettings_RestoreEveryField)
    {
        SetEveryField();
        settings.Reset();
        CheckDefaults(settings);
        // The fields are changed again because ResetSettings would otherwise start from an object
        // that is already back at its defaults.
        SetEveryField();
        settings.ResetSettings();
        CheckDefaults(settings);
    }

    TEST_FIXTURE(AdsFixture, StoredForm_FlagsAlignedThenMaskThenTheTwoIds)
    {
        // The stored order differs from the declaration order in the class: the mask is declared
        // second but stored after all three flags.
        CHECK_EQUAL("m_Enabled:bool m_InitializeOnStartup:bool m_TestMode:bool m_EnabledPlatforms:unsigned int "
                    "m_IosGameId:string m_AndroidGameId:string",
                    servicesettingstest::StoredFieldsOf(settings));

        SetEveryField();
        // Three characters make the padding visible: four length bytes, three letters and one zero
        // byte fill eight bytes.
        settings.SetGameId(8, "ios");
        // Numbers are stored low byte first, so the mask 0xFFFFF7FF appears as FF F7 FF FF. The
        // flags 1, 0, 1 are enabled, start-up and test mode, in that order.
        const std::vector<std::uint8_t> expected = {
            1, 0, 1, 0,                                    // flags, aligned
            0xFF, 0xF7, 0xFF, 0xFF,                        // mask without bit 11
            3, 0, 0, 0, 'i', 'o', 's', 0,                  // iOS id, aligned
            5, 0, 0, 0, 'd', 'r', 'o', 'i', 'd', 0, 0, 0,  // Android id, aligned
        };
        const dynamic_array<std::uint8_t> bytes = WriteStoredForm<false>(settings);
        CHECK(std::vector<std::uint8_t>(bytes.begin(), bytes.end()) == expected);
    }

    TEST_FIXTURE(AdsFixture, SettingsFile_GivesTheStoredValuesInEveryForm)
    {
        SetEveryField();
        // Each form pairs a byte order with the presence or absence of type trees; the same values
        // have to come back from all of them.
        for (const FileForm& form : servicesettingstest::kFileForms)
        {
            NorvoAdsSettings* loaded =
                LoadThroughSettingsFile(settings, ManagerContext::kNorvoAdsSettings, form.bigEndian, form.typeTrees);
            // Stops the test on a failed load, as the checks below dereference the pointer.
            REQUIRE CHECK(loaded != nullptr);
            CHECK(loaded->IsEnabled());
            CHECK(!loaded->GetInitializeOnStartup());
            CHECK(loaded->GetTestMode());
            CHECK_EQUAL(0xFFFFF7FFu, loaded->GetEnabledPlatforms());
            CHECK_EQUAL("ios-1", loaded->GetGameId(8));
            CHECK_EQUAL("droid", loaded->GetGameId(11));
        }
    }

    TEST_FIXTURE(AdsFixture, SafeRead_ConvertsOlderFieldsAndKeepsTheMissingOnes)
    {
        // The older layout has neither test mode nor an Android id, so both get values other than
        // their defaults here; that tells a kept field from a reset one.
        settings.SetTestMode(true);
        settings.SetGameId(11, "kept");
        OlderStoredAds stored;
        // The converters are shared beyond this test: they are installed only when missing, and
        // removed below only if this test installed them.
        const bool installConverters = SafeBinaryRead::FindConverter("int", "unsigned int") == nullptr;
        if (installConverters)
            InitializeStdConverters();
        ReadStoredFormSafely(stored, "NorvoAdsSettings", settings);
        if (installConverters)
            CleanupStdConverters();
        CHECK(settings.IsEnabled());
        // The stored int is positive, so its conversion to unsigned keeps every bit.
        CHECK_EQUAL(0x7FFFF6FFu, settings.GetEnabledPlatforms());
        CHECK_EQUAL("old-ios", settings.GetGameId(8));
        CHECK(settings.GetInitializeOnStartup());
        CHECK(settings.GetTestMode());
        CHECK_EQUAL("kept", settings.GetGameId(11));
    }

    TEST_FIXTURE(AdsFixture, ManagerAccess_ThroughSlotSeventeen)
    {
        // The slot is shared state. Its former content is put back at the end so that later code
        // does not find this fixture's object there.
        Object* saved = GetManagerPtrFromContext(ManagerContext::kNorvoAdsSettings);
        SetManagerPtrInContext(ManagerContext::kNorvoAdsSettings, nullptr);
        CHECK(GetNorvoAdsSettingsPtr() == nullptr);
        SetManagerPtrInContext(ManagerContext::kNorvoAdsSettings, &settings);
        CHECK(GetNorvoAdsSettingsPtr() == &settings);
        CHECK(&GetNorvoAdsSettings() == &settings);
        // A failed CHECK does not end a test, so this line is reached even when one of the
        // comparisons above fails.
        SetManagerPtrInContext(ManagerContext::kNorvoAdsSettings, saved);
    }
}
