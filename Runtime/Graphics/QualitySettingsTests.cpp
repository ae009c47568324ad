/*
 * Drives a QualitySettings object through level switches, single-value setters and loading, and
 * checks both the values it keeps and what it pushes to the texture limits, the LOD group manager,
 * the screen manager, the VR device and the player preferences. The fixture creates the object
 * after redirecting the preferences and saving the shared limits. Loading tests describe a stored
 * layout as a small struct with its own Transfer, serialize it, read it into the fixture's object
 * and then complete the load. Much of the checked state is process-wide, so a test that changes
 * more than the fixture restores has to put it back itself.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Graphics/TextureLimits.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace
{
    typedef QualitySettings::QualitySetting Level;
    typedef QualitySettings::QualitySettingsList Levels;

    // Counts the eye-texture requests, so a test can tell whether a level switch reached the VR
    // device and how often.
    struct RecordingVRDevice : IVRDevice
    {
        void RequestRecreateEyeTextures() override { ++recreateRequests; }
        int recreateRequests = 0;
    };

    // Preferences in a folder of the test's own; LOD manager, texture limits
    // and the world-playing flag as they were before.
    struct QualitySettingsFixture : TestFixtureBase
    {
        // The initializers must sample the globals before the body runs: ownsLODManager would be
        // false in every case after InitializeLODGroupManager, and creating the settings object
        // already pushes a level's values into the texture limits.
        QualitySettingsFixture()
            : ownsLODManager(GetLODGroupManagerPtr() == nullptr),
              savedAnisoLimit(TextureLimits::GetAnisoLimit()),
              savedTextureLimit(TextureLimits::GetMasterTextureLimit()),
              wasPlaying(IsWorldPlaying())
        {
            // The domain is switched before the settings object exists, so any preference the
            // object touches belongs to the test's own domain.
            PlayerPrefs::SetDomainForTests("quality-settings-tests");
            InitializeLODGroupManager();
            quality = NewTestObject<QualitySettings>(true);
        }

        ~QualitySettingsFixture() override
        {
            PlayerPrefs::SetDomainForTests("");
            // Only a manager created by this fixture is torn down. One that was there before stays
            // for the rest of the process.
            if (ownsLODManager)
                CleanupLODGroupManager();
            TextureLimits::SetAnisoLimit(savedAnisoLimit);
            TextureLimits::SetMasterTextureLimit(savedTextureLimit, false);
            SetIsWorldPlaying(wasPlaying);
        }

        // Streams the stored form and runs what loading runs after it.
        template<class Stored>
        void LoadStreamed(Stored& stored)
        {
            // These bytes carry no field names, so the stored struct must have the same fields in
            // the same order as the running class. Only StoredQuality does; the older layouts go
            // through LoadSafe.
            dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
            WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);
            ReadObjectFromVector(quality, bytes, kNoTransferInstructionFlags);
            CompletedReadObjectFromVector(*quality);
        }

        // Reads the stored form by name against its own type tree.
        template<class Stored>
        void LoadSafe(Stored& stored)
        {
            // Matching by name is what lets the version 2 and version 4 structs below load into
            // the current class although their fields differ from it.
            ReadStoredFormSafely(stored, "QualitySettings", *quality);
            CompletedReadObjectFromVector(*quality);
        }

        // Declared first, so it is constructed before the other members and is still alive while
        // the destructor body switches the preference domain back.
        logtest::ScopedConfigHome configHome;
        bool ownsLODManager;
        int savedAnisoLimit;
        int savedTextureLimit;
        bool wasPlaying;
        QualitySettings* quality = nullptr;
    };

    // The running layout.
    struct StoredQuality
    {
        int m_CurrentQuality = 0;
        Levels m_QualitySettings;
        int m_StrippedMaximumLODLevel = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Version, field order and field names have to follow the running class.
            // StoredRecord_IsTheNameAnd88Bytes compares this struct's bytes with those the object
            // writes, and the truncation test depends on the four-byte current level coming first.
            transfer.SetVersion(5);
            TRANSFER(m_CurrentQuality);
            TRANSFER(m_QualitySettings);
            TRANSFER(m_StrippedMaximumLODLevel);
        }
    };

    // Version 4: the list, and the per-platform defaults instead of the current level.
    struct StoredQualityVersion4
    {
        Levels m_QualitySettings;
        // Not stored itself. When false, the default-level field is missing from the written data,
        // which is a different case from a field holding zero.
        bool hasStandaloneQuality = true;
        // Differs from the index 3 expected when the field is absent, so the two cases cannot be
        // confused.
        int m_DefaultStandaloneQuality = 1;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(4);
            TRANSFER(m_QualitySettings);
            if (hasStandaloneQuality)
                TRANSFER(m_DefaultStandaloneQuality);
        }
    };

    // Version 2: one named field per built-in level.
    struct StoredQualityVersion2
    {
        // Starts from the built-in levels because Transfer indexes six entries; a test then
        // changes single values to see that stored data is really read.
        Levels levels = QualitySettings::InitializeDefaultQualitySettings();

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
            // The list is indexed without a size check, so it must hold at least six levels.
            // Position decides the pairing: index 3 is written as "Good".
            for (int i = 0; i < 6; ++i)
                transfer.Transfer(levels[i], names[i]);
        }
    };
}

SUITE(QualitySettingsTests)
{
    // Nothing is called on the object before the checks, so they cover what creation alone gives:
    // the six levels, the last one selected, and its values applied.
    TEST_FIXTURE(QualitySettingsFixture, BuiltinLevels_AsTabled_AndResetSelectsFantastic)
    {
        // Holds only the values that vary between levels. Those shared by all six, such as
        // shadowProjection 1 or asyncUploadBufferSize 4, are literals in the loop.
        struct Row
        {
            const char* name;
            int pixelLights, shadows, shadowResolution, cascades;
            float shadowDistance;
            int blendWeights, textureQuality, aniso, antiAliasing;
            bool softParticles, softVegetation, reflectionProbes, billboards;
            int vSync;
            float lodBias;
            int raycastBudget;
        };
        // Rows are in level order, since row i is compared with level i.
        const Row rows[] = {
            {"Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, false, false, false, false, 0, 0.3f, 4},
            {"Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, false, false, false, false, 0, 0.4f, 16},
            {"Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, false, false, false, false, 0, 0.7f, 64},
            {"Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, false, true, true, true, 1, 1.0f, 256},
            {"Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, true, true, true, true, 1, 1.5f, 1024},
            {"Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, true, true, true, true, 1, 2.0f, 4096},
        };
        const Levels& levels = quality->GetQualitySettings();
        CHECK_EQUAL(6u, levels.size());
        CHECK_EQUAL(5, quality->GetCurrentIndex());
        // A failed CHECK_EQUAL is recorded and the test goes on, so the second bound keeps the
        // loop inside rows even when the size check above has failed.
        for (size_t i = 0; i < levels.size() && i < 6; ++i)
        {
            const Level& level = levels[i];
            const Row& row = rows[i];
            // Both sides are C strings, which UnitTest++ compares by content and not by address.
            CHECK_EQUAL(row.name, level.name.c_str());
            CHECK_EQUAL(row.pixelLights, level.pixelLightCount);
            CHECK_EQUAL(row.shadows, level.shadows);
            CHECK_EQUAL(row.shadowResolution, level.shadowResolution);
            CHECK_EQUAL(1, level.shadowProjection);
            CHECK_EQUAL(row.cascades, level.shadowCascades);
            CHECK_EQUAL(row.shadowDistance, level.shadowDistance);
            CHECK_EQUAL(2.0f, level.shadowNearPlaneOffset);
            // The comparison is exact, so the literals carry enough digits to name one particular
            // float: 0.33333334 for one third here, 0.06666667 for one fifteenth below.
            CHECK_EQUAL(0.33333334f, level.shadowCascade2Split);
            CHECK_EQUAL(0.06666667f, level.shadowCascade4Split.x);
            CHECK_EQUAL(0.2f, level.shadowCascade4Split.y);
            CHECK_EQUAL(0.46666667f, level.shadowCascade4Split.z);
            CHECK_EQUAL(row.blendWeights, level.blendWeights);
            CHECK_EQUAL(row.textureQuality, level.textureQuality);
            CHECK_EQUAL(row.aniso, level.anisotropicTextures);
            CHECK_EQUAL(row.antiAliasing, level.antiAliasing);
            CHECK_EQUAL(row.softParticles, level.softParticles);
            CHECK_EQUAL(row.softVegetation, level.softVegetation);
            CHECK_EQUAL(row.reflectionProbes, level.realtimeReflectionProbes);
            CHECK_EQUAL(row.billboards, level.billboardsFaceCameraPosition);
            CHECK_EQUAL(row.vSync, level.vSyncCount);
            CHECK_EQUAL(row.lodBias, level.lodBias);
            CHECK_EQUAL(0, level.maximumLODLevel);
            CHECK_EQUAL(row.raycastBudget, level.particleRaycastBudget);
            CHECK_EQUAL(2, level.asyncUploadTimeSlice);
            CHECK_EQUAL(4, level.asyncUploadBufferSize);
        }
        // Applying pushed the current level's texture and LOD values.
        CHECK_EQUAL(2, TextureLimits::GetAnisoLimit());
        CHECK_EQUAL(0, TextureLimits::GetMasterTextureLimit());
        // This is the lodBias of the last row, as the 2 and 0 above are its aniso and
        // textureQuality. A push of "Fastest" would have left 0.3 here.
        CHECK_EQUAL(2.0f, GetLODGroupManager().GetLODBias());
    }

    TEST_FIXTURE(QualitySettingsFixture, SetCurrentIndex_ClampsAndWritesThePreferenceEveryTime)
    {
        // Pairs of requested and expected index. -4 is raised to 0 and 99 lowered to 5, the last
        // level. The repeated 2 covers a call that does not change the index and still has to
        // write the preference.
        const int cases[][2] = {{-4, 0}, {99, 5}, {2, 2}, {2, 2}};
        for (const auto& test : cases)
        {
            // With the key gone, only a write made by this very call can satisfy the check below.
            // The fallback of -100 can never be a level index, so a missing write shows up.
            PlayerPrefs::DeleteKey(QualitySettings::kPreferenceKey);
            quality->SetCurrentIndex(test[0], false);
            CHECK_EQUAL(test[1], quality->GetCurrentIndex());
            CHECK_EQUAL(test[1], PlayerPrefs::GetInt(QualitySettings::kPreferenceKey, -100));
        }
        // The last case left level 2, "Simple", selected, and its aniso value is 1.
        CHECK_EQUAL(1, TextureLimits::GetAnisoLimit());

        // Names must match in full and in case: "good" and "Goo" return false, and both the index
        // and the preference stay at the 3 set by "Good".
        CHECK(quality->SetCurrent("Good", false));
        CHECK_EQUAL(3, quality->GetCurrentIndex());
        CHECK(!quality->SetCurrent("good", false));
        CHECK(!quality->SetCurrent("Goo", false));
        CHECK_EQUAL(3, quality->GetCurrentIndex());
        CHECK_EQUAL(3, PlayerPrefs::GetInt(QualitySettings::kPreferenceKey, -100));
    }

    TEST_FIXTURE(QualitySettingsFixture, ExpensiveChanges_ReRequestThePresentModeOnlyWhenAskedAndChanged)
    {
        RecordingScreenManager screen;
        // Differs from the recorder's default, so the 1 expected in the request below must come
        // from the reported present mode.
        screen.fullscreen = true;
        RecordingVRDevice vr;
        IVRDevice* previousVR = GetIVRDevice();
        // The device lives on this test's stack, so the previous one has to be set again before
        // the function returns.
        SetIVRDevice(&vr);
        PlayerSettings* player = GetPlayerSettingsPtr();
        // Without player settings VR support cannot be switched on here, and the expected number
        // of eye-texture requests is then 0 instead of 1.
        const bool previousVRSupport = player != nullptr && player->virtualRealitySupported;
        if (player != nullptr)
            player->virtualRealitySupported = true;

        // Going from 3 to 4 raises anti-aliasing from 0 to 2, yet with false as the second
        // argument no mode request may follow.
        quality->SetCurrentIndex(3, false);
        quality->SetCurrentIndex(4, false);
        CHECK(!screen.HasFullscreenRequested());
        // Returns to "Good" so that the next switch to 4 really changes anti-aliasing; selecting
        // the level already in use would request nothing.
        quality->SetCurrentIndex(3, false);

        // Good to Beautiful changes anti-aliasing.
        quality->SetCurrentIndex(4, true);
        // 1280 by 800 at 75 is the recorder's fixed present mode, so the request asks for the same
        // mode again and does not pick a new one.
        CHECK_EQUAL(1280, screen.GetRequestedWidth());
        CHECK_EQUAL(800, screen.GetRequestedHeight());
        CHECK_EQUAL(1, screen.GetRequestedFullscreen());
        CHECK_EQUAL(75, screen.GetRequestedRefreshRate());
        // A count of 1 also shows that the three earlier switches, made with false, asked for
        // nothing.
        CHECK_EQUAL(player != nullptr ? 1 : 0, vr.recreateRequests);

        // A pending request is carried over field by field.
        CHECK(screen.SetRequestedResolution());
        // The call before this used up the first request. The recorder goes on reporting
        // fullscreen as true, so the 0 expected after the switch can only come from this pending
        // request.
        screen.RequestSetFullscreen(false);
        quality->SetCurrentIndex(3, true);
        CHECK_EQUAL(1280, screen.GetRequestedWidth());
        CHECK_EQUAL(0, screen.GetRequestedFullscreen());
        CHECK(screen.SetRequestedResolution());

        // The same level again changes nothing expensive.
        quality->SetCurrentIndex(3, true);
        // -1 means that no width is requested. The pending request was used up just above, so a
        // leftover cannot hide a new one.
        CHECK_EQUAL(-1, screen.GetRequestedWidth());

        if (player != nullptr)
            player->virtualRealitySupported = previousVRSupport;
        SetIVRDevice(previousVR);
    }

    TEST_FIXTURE(QualitySettingsFixture, StrippedLODLevel_IsAFloorOnlyWhilePlaying)
    {
        // The current level's own maximum is 0, as in every built-in level, so a 2 in the LOD
        // manager can only come from the stripped level.
        quality->SetStrippedMaximumLODLevel(2);
        SetIsWorldPlaying(true);
        // The settings are applied again after each change of the playing flag, so the LOD manager
        // gets a value computed under the current one.
        quality->ApplySettings(-1, false);
        CHECK_EQUAL(2, GetLODGroupManager().GetMaximumLODLevel());
        SetIsWorldPlaying(false);
        quality->ApplySettings(-1, false);
        CHECK_EQUAL(0, GetLODGroupManager().GetMaximumLODLevel());
        // Outside play the level's own 3 arrives unchanged, and the setter pushes it without a
        // further ApplySettings call.
        quality->SetMaximumLODLevel(3);
        CHECK_EQUAL(3, GetLODGroupManager().GetMaximumLODLevel());
    }

    TEST_FIXTURE(QualitySettingsFixture, AwakeFromLoad_ThePreferenceWinsClampedIntoTheList)
    {
        // The preference number is used only when hasPreference is set. stored is the level index
        // inside the serialized data.
        struct Case
        {
            bool hasPreference;
            int preference;
            int stored;
            int expected;
        };
        // A preference of -1 gives level 0 and does not fall back to the stored 4; 10 is lowered
        // to 5. Without a preference the stored index counts, clamped the same way: 1 stays 1 and
        // 9 becomes 5.
        const Case cases[] = {{true, -1, 4, 0}, {true, 10, 4, 5}, {true, 2, 4, 2}, {false, 0, 1, 1}, {false, 0, 9, 5}};
        for (const Case& test : cases)
        {
            StoredQuality stored;
            stored.m_QualitySettings = QualitySettings::InitializeDefaultQualitySettings();
            stored.m_CurrentQuality = test.stored;
            // An earlier case may have left the key set. The last two cases need it absent, and so
            // does the check after the loop, which would otherwise find a key written by the test
            // itself.
            PlayerPrefs::DeleteKey(QualitySettings::kPreferenceKey);
            if (test.hasPreference)
                PlayerPrefs::SetInt(QualitySettings::kPreferenceKey, test.preference);
            LoadStreamed(stored);
            CHECK_EQUAL(test.expected, quality->GetCurrentIndex());
        }
        // Loading does not write the preference.
        CHECK(!PlayerPrefs::HasKey(QualitySettings::kPreferenceKey));
    }

    // Each case loads a single level with values out of range or on the edge, then checks the
    // level itself and what the other systems received.
    TEST_FIXTURE(QualitySettingsFixture, Loading_ClampsStoredValuesBeforeTheyArePushed)
    {
        struct Case
        {
            int antiAliasing;
            int expectedAntiAliasing;
            int cascades;
            int expectedCascades;
            int blendWeights;
            int expectedBlendWeights;
            float lodBias;
            float expectedLODBias;
        };
        // NaN fails every ordered comparison, so a clamp that only asks whether the value is below
        // zero would let it through. It has to come out as 0.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Each input is followed by its expected result. Anti-aliasing goes down to the nearest of
        // 0, 2, 4 and 8, so 3 gives 2 and 16 gives 8. Cascades and blend weights go to 1, 2 or 4,
        // so 3 gives 2 and 0 gives 1. A negative LOD bias becomes 0.
        const Case cases[] = {
            {1, 0, 3, 2, 3, 2, -1.0f, 0.0f}, {3, 2, 0, 1, 0, 1, nan, 0.0f},   {5, 4, 7, 4, 9, 4, 0.5f, 0.5f},
            {16, 8, 4, 4, 2, 2, 0.0f, 0.0f}, {-2, 0, -1, 1, 4, 4, 3.0f, 3.0f},
        };
        for (const Case& test : cases)
        {
            StoredQuality stored;
            // With one level in the list, that level is the current one, and its values are the
            // ones applied.
            stored.m_QualitySettings.resize(1);
            Level& level = stored.m_QualitySettings[0];
            level.antiAliasing = test.antiAliasing;
            level.shadowCascades = test.cascades;
            level.blendWeights = test.blendWeights;
            level.lodBias = test.lodBias;
            // These three are out of range in every case and are checked only where they arrive:
            // 100 becomes 7 in the LOD manager, 50 becomes 10 and -3 becomes 0 in the texture
            // limits.
            level.maximumLODLevel = 100;
            level.textureQuality = 50;
            level.anisotropicTextures = -3;
            LoadStreamed(stored);
            const Level& loaded = quality->GetCurrent();
            CHECK_EQUAL(test.expectedAntiAliasing, loaded.antiAliasing);
            CHECK_EQUAL(test.expectedCascades, loaded.shadowCascades);
            CHECK_EQUAL(test.expectedBlendWeights, loaded.blendWeights);
            CHECK_EQUAL(test.expectedLODBias, loaded.lodBias);
            // What reached the texture and LOD systems is in range.
            CHECK_EQUAL(10, TextureLimits::GetMasterTextureLimit());
            CHECK_EQUAL(0, TextureLimits::GetAnisoLimit());
            CHECK_EQUAL(7, GetLODGroupManager().GetMaximumLODLevel());
            CHECK_EQUAL(test.expectedLODBias, GetLODGroupManager().GetLODBias());
        }
    }

    TEST_FIXTURE(QualitySettingsFixture, Loading_AnEmptyListGetsOneGoodLevel)
    {
        StoredQuality stored;
        // The list is left empty, so this index points at nothing. Once the single level has been
        // added it must come down to 0.
        stored.m_CurrentQuality = 4;
        LoadStreamed(stored);
        CHECK_EQUAL(1u, quality->GetQualitySettings().size());
        CHECK_EQUAL(0, quality->GetCurrentIndex());
        CHECK_EQUAL("Good", quality->GetCurrent().name.c_str());
        // 256 here and 40.0 below are the values of the built-in "Good" row, so the added level is
        // checked by content as well as by name.
        CHECK_EQUAL(256, quality->GetCurrent().particleRaycastBudget);
        CHECK_EQUAL(40.0f, quality->GetShadowDistanceForRendering());
    }

    TEST_FIXTURE(QualitySettingsFixture, TruncatedRecord_AHugeLevelCountAllocatesNothing)
    {
        StoredQuality stored;
        stored.m_QualitySettings = QualitySettings::InitializeDefaultQualitySettings();
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);
        const std::uint32_t huge = 0x40000000u;
        // Bytes 0 to 3 hold m_CurrentQuality and the next four the number of levels. Only that
        // count is overwritten, so the record claims about a billion levels while holding data for
        // six.
        std::memcpy(bytes.data() + 4, &huge, sizeof(huge));
        // The expectation has to be registered before the read that logs the error.
        ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
        ReadObjectFromVector(quality, bytes, kNoTransferInstructionFlags);
        CompletedReadObjectFromVector(*quality);
        // The consistency pass leaves one usable level.
        CHECK_EQUAL(1u, quality->GetQualitySettings().size());
        CHECK_EQUAL(0, quality->GetCurrentIndex());
    }

    TEST_FIXTURE(QualitySettingsFixture, Setters_ClampWhereTheyMustAndSkipUnchangedValues)
    {
        // Stands in as the screen manager so that the vertical-sync checks below can see whether a
        // mode request was made.
        RecordingScreenManager screen;
        // Values are held between 1 and 33: 0 gives 1, 40 gives 33 and 10 passes unchanged. The
        // setter returns the value it kept, which must equal the one in the level.
        const int timeSlices[][2] = {{0, 1}, {40, 33}, {10, 10}};
        for (const auto& test : timeSlices)
        {
            CHECK_EQUAL(test[1], quality->SetAsyncUploadTimeSlice(test[0]));
            CHECK_EQUAL(test[1], quality->GetCurrent().asyncUploadTimeSlice);
        }
        // The same check with limits of 2 and 512.
        const int bufferSizes[][2] = {{1, 2}, {1000, 512}, {64, 64}};
        for (const auto& test : bufferSizes)
        {
            CHECK_EQUAL(test[1], quality->SetAsyncUploadBufferSize(test[0]));
            CHECK_EQUAL(test[1], quality->GetCurrent().asyncUploadBufferSize);
        }
        // This setter keeps a negative number as it is. The next two do not: 3 cascades become 2,
        // and a distance of -5 becomes 0.
        quality->SetPixelLightCount(-3);
        CHECK_EQUAL(-3, quality->GetCurrent().pixelLightCount);
        quality->SetShadowCascades(3);
        CHECK_EQUAL(2, quality->GetCurrent().shadowCascades);
        quality->SetShadowDistance(-5.0f);
        CHECK_EQUAL(0.0f, quality->GetCurrent().shadowDistance);

        // Vertical sync of the stored value: no request at all.
        quality->SetVSyncCount(quality->GetCurrent().vSyncCount);
        CHECK_EQUAL(-1, screen.GetRequestedWidth());
        // 5 is lowered to 2, which differs from the stored 1, so this call does lead to a request
        // for the present mode.
        quality->SetVSyncCount(5);
        CHECK_EQUAL(2, quality->GetCurrent().vSyncCount);
        CHECK_EQUAL(1280, screen.GetRequestedWidth());

        // The level value may go beyond what the texture system takes; the limit pushed there
        // stops at 10.
        quality->SetMasterTextureLimit(20);
        CHECK_EQUAL(10, TextureLimits::GetMasterTextureLimit());
    }

    TEST_FIXTURE(QualitySettingsFixture, StoredRecord_IsTheNameAnd88Bytes)
    {
        Level level;
        level.name = "Good";
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(level, &bytes, kNoTransferInstructionFlags);
        // Four bytes of name length, the four characters of "Good" and 88 bytes for the other
        // fields. A name of exactly four characters keeps the sum free of padding. Adding a stored
        // field to a level changes this number.
        CHECK_EQUAL(4u + 4u + 88u, bytes.size());

        // Streamed and safe reading give back what was written.
        StoredQuality stored;
        stored.m_QualitySettings = QualitySettings::InitializeDefaultQualitySettings();
        // Each changed value differs from the built-in one, where level 2 is "Simple" with
        // vSyncCount 0, so finding it after the load shows that it came from the data.
        stored.m_QualitySettings[2].vSyncCount = 2;
        stored.m_QualitySettings[2].name = "Renamed";
        stored.m_CurrentQuality = 2;
        stored.m_StrippedMaximumLODLevel = 1;
        LoadSafe(stored);
        CHECK_EQUAL("Renamed", quality->GetCurrent().name.c_str());
        CHECK_EQUAL(2, quality->GetCurrent().vSyncCount);
        CHECK_EQUAL(1, quality->GetStrippedMaximumLODLevel());

        dynamic_array<std::uint8_t> written(kMemTempAlloc);
        WriteObjectToVector(*quality, &written, kNoTransferInstructionFlags);
        dynamic_array<std::uint8_t> expected(kMemTempAlloc);
        WriteTypeToVector(stored, &expected, kNoTransferInstructionFlags);
        // The sizes are compared first because std::equal gets no end for the second range and
        // would read past a shorter one. Equal bytes also mean that loading altered none of these
        // in-range values.
        CHECK(written.size() == expected.size() && std::equal(written.begin(), written.end(), expected.begin()));
    }

    TEST_FIXTURE(QualitySettingsFixture, Version4Data_SixLevelsGetTheBuiltinNames)
    {
        // Five and six levels lie on the two sides of the renaming rule: six get the built-in
        // names in place of the stored ones, five keep their own.
        for (int count = 5; count <= 6; ++count)
        {
            for (int hasDefault = 0; hasDefault < 2; ++hasDefault)
            {
                StoredQualityVersion4 stored;
                stored.m_QualitySettings.resize(size_t(count));
                for (int i = 0; i < count; ++i)
                    stored.m_QualitySettings[size_t(i)].name = Format("Level%d", i).c_str();
                stored.hasStandaloneQuality = hasDefault != 0;
                LoadSafe(stored);
                const Levels& levels = quality->GetQualitySettings();
                CHECK_EQUAL(size_t(count), levels.size());
                CHECK_EQUAL(count == 6 ? "Fantastic" : "Level4", levels[size_t(count - 1)].name.c_str());
                CHECK_EQUAL(count == 6 ? "Fastest" : "Level0", levels[0].name.c_str());
                // Without the stored default the index is 3. The object is reused between rounds,
                // so the round with six levels and no default also shows that the 1 left by the
                // round before does not persist.
                CHECK_EQUAL(hasDefault ? 1 : 3, quality->GetCurrentIndex());
            }
        }
    }

    TEST_FIXTURE(QualitySettingsFixture, Version2Data_SixNamedLevelsWithoutShadowProjection)
    {
        StoredQualityVersion2 stored;
        // The built-in "Good" has 2 pixel lights, so a 7 after loading proves that the named field
        // was read and not replaced by defaults.
        stored.levels[3].pixelLightCount = 7;
        LoadSafe(stored);
        const Levels& levels = quality->GetQualitySettings();
        CHECK_EQUAL(6u, levels.size());
        // The levels written here come from the built-in table, where shadowProjection is 1. The
        // expected 0 is therefore set by the loading of version 2 data.
        for (const Level& level : levels)
            CHECK_EQUAL(0, level.shadowProjection);
        CHECK_EQUAL(7, levels[3].pixelLightCount);
        CHECK_EQUAL("Beautiful", levels[4].name.c_str());
        // This layout stores no level index, and the result is 3, as for version 4 data without a
        // default.
        CHECK_EQUAL(3, quality->GetCurrentIndex());
    }
}
