/*
 * Drives the script side of quality, render and player settings through probe scenarios, then
 * compares both the returned text and the native objects. The fixture puts fresh settings objects
 * in the global manager slots and gives the quality settings four known levels by writing a stored
 * form to bytes and reading it back. Saved managers and texture limits are put back afterwards,
 * because the slots and limits are shared by the whole process. Tests that also need a screen
 * manager, graphics device or player settings set those up themselves.
 */
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Bindings/ScriptProbeCall.h"

#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Graphics/TextureLimits.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using namespace runtimebindingstest;
using scriptprobe::Bits;

namespace
{
    // Forwards the scenario and its wrapped arguments, such as Int, Bool, Str and Obj, to the one
    // probe class used here.
    template<class... Adders>
    std::string Settings(const char* scenario, Adders... adders)
    {
        return ProbeOf("RenderingBindingProbe", scenario, adders...);
    }

    typedef QualitySettings::QualitySetting QualityLevel;

    // The stored form of the quality settings, to give them levels of the
    // test's own.
    struct StoredQualityLevels
    {
        // The defaults describe settings with no levels at all, which the test for empty names
        // writes unchanged.
        int m_CurrentQuality = 0;
        QualitySettings::QualitySettingsList m_QualitySettings;
        int m_StrippedMaximumLODLevel = 0;

        // The bytes written through this are read by QualitySettings, so the version, the fields
        // and their order have to agree with what that class reads.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(5);
            TRANSFER(m_CurrentQuality);
            TRANSFER(m_QualitySettings);
            TRANSFER(m_StrippedMaximumLODLevel);
        }
    };

    // Render and quality settings of the test's own in their slots, four
    // levels "Low" to "Ultra", preferences and the LOD manager in a scope
    // of the test.
    struct SettingsBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        // The initialiser list records the old state before the body changes any of it.
        // ownsLODManager in particular has to be read before InitializeLODGroupManager, or a
        // manager made here would look like one that was already there.
        SettingsBindingsFixture()
            : savedRender(GetManagerPtrFromContext(ManagerContext::kRenderSettings)),
              savedQuality(GetManagerPtrFromContext(ManagerContext::kQualitySettings)), ownsLODManager(GetLODGroupManagerPtr() == nullptr),
              savedAnisoLimit(TextureLimits::GetAnisoLimit()), savedTextureLimit(TextureLimits::GetMasterTextureLimit())
        {
            // Preferences go to a domain of their own, since changing the quality level also
            // writes a preference.
            PlayerPrefs::SetDomainForTests("settings-bindings-tests");
            InitializeLODGroupManager();
            render = NewTestObject<RenderSettings>(true);
            SetManagerPtrInContext(ManagerContext::kRenderSettings, render);
            quality = NewTestObject<QualitySettings>(true);
            StoredQualityLevels stored;
            const char* const names[] = {"Low", "Medium", "High", "Ultra"};
            // High and Ultra differ in nothing expensive.
            const int antiAliasing[] = {0, 2, 8, 8};
            // The levels get indices 0 to 3 in the order of names, and the expected texts in the
            // tests rely on those numbers.
            for (int i = 0; i < 4; ++i)
            {
                QualityLevel level;
                level.name = names[i];
                level.antiAliasing = antiAliasing[i];
                stored.m_QualitySettings.push_back(level);
            }
            dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
            WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);
            // The live object takes its levels by deserialising, and goes into the manager slot
            // once it has them.
            ReadObjectFromVector(quality, bytes, kNoTransferInstructionFlags);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
        }

        // The slots get their old managers back first; then the preference domain, the LOD manager
        // and the texture limits are restored.
        ~SettingsBindingsFixture() override
        {
            SetManagerPtrInContext(ManagerContext::kRenderSettings, savedRender);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, savedQuality);
            PlayerPrefs::SetDomainForTests("");
            // A manager that existed before the test is left running.
            if (ownsLODManager)
                CleanupLODGroupManager();
            TextureLimits::SetAnisoLimit(savedAnisoLimit);
            TextureLimits::SetMasterTextureLimit(savedTextureLimit, false);
        }

        logtest::ScopedConfigHome configHome;
        Object* savedRender;
        Object* savedQuality;
        bool ownsLODManager;
        int savedAnisoLimit;
        int savedTextureLimit;
        RenderSettings* render = nullptr;
        QualitySettings* quality = nullptr;
    };
}

SUITE(SettingsBindingsTests)
{
    // Index 99 ends at 3, the last of four levels, and -5 at 0; index 2 is in range and stays.
    TEST_FIXTURE(SettingsBindingsFixture, SetQualityLevel_ClampsIntoTheLevels)
    {
        struct Case
        {
            int index;
            bool expensive;
            const char* seen;
        };
        const Case cases[] = {{99, false, "3 3 Ultra"}, {-5, true, "0 0 Low"}, {2, false, "2 2 High"}};
        for (const Case& test : cases)
        {
            CHECK_EQUAL(test.seen, Settings("SetQualityLevel", Int(test.index), Bool(test.expensive)));
            // The preference has to follow the clamped index. The fallback of -1 equals no valid
            // index, so a preference that was not written fails the check.
            CHECK_EQUAL(quality->GetCurrentIndex(), PlayerPrefs::GetInt(QualitySettings::kPreferenceKey, -1));
        }
        CHECK_EQUAL("4 Low,Medium,High,Ultra", Settings("Names"));
    }

    // Starting at 3, the second number stays 3 because there is no level above. Starting at 0, the
    // last number is 0 because there is none below.
    TEST_FIXTURE(SettingsBindingsFixture, IncreaseAndDecrease_StopAtTheEnds)
    {
        struct Case
        {
            int start;
            const char* seen;
        };
        const Case cases[] = {{3, "3 3 1"}, {0, "0 1 0"}, {1, "1 2 0"}};
        for (const Case& test : cases)
            CHECK_EQUAL(test.seen, Settings("StepLevels", Int(test.start)));
    }

    // A resolution request stands for an expensive change having been applied. It needs both
    // permission and a difference in anti-aliasing, the one costly value the fixture varies: 0, 2,
    // 8, 8.
    TEST_FIXTURE(SettingsBindingsFixture, ExpensiveChanges_OnlyWhereAskedAndSomethingExpensiveDiffers)
    {
        RecordingScreenManager screen;
        struct Case
        {
            int start;
            const char* how;
            // The target level for "current"; for "increase" and "decrease" it is the flag that
            // allows expensive changes.
            int value;
            const char* reached;
            bool resolutionRequested;
        };
        // Going from 0 to 1 changes anti-aliasing from 0 to 2 and requests. Going from 2 to 3
        // keeps 8 and does not. Stepping from 0 with the flag at 0 reaches level 1 but requests
        // nothing.
        const Case cases[] = {
            // Setting the current level always asks.
            {0, "current", 1, "1", true},
            {2, "current", 3, "3", false},
            {0, "increase", 0, "1", false},
            {0, "increase", 1, "1", true},
            {1, "decrease", 0, "0", false},
            {2, "decrease", 1, "1", true},
        };
        for (const Case& test : cases)
        {
            // The start level is set without expensive changes, so that a request seen below comes
            // from the scenario.
            quality->SetCurrentIndex(test.start, false);
            CHECK_EQUAL(test.reached, Settings("ChangeLevel", Str(test.how), Int(test.value)));
            CHECK_EQUAL(test.resolutionRequested, screen.GetRequestedWidth() != -1);
            // The screen is shared by all rows; a request left over would make the next row look
            // as if it had asked.
            if (screen.GetRequestedWidth() != -1)
                screen.SetRequestedResolution();
        }
    }

    // Level 1 is current, so its anti-aliasing goes from the fixture's 2 to 4. Levels 0 and 2 keep
    // their values, which shows that the setters do not reach the neighbours.
    TEST_FIXTURE(SettingsBindingsFixture, LevelFields_ActOnTheCurrentLevelOnly)
    {
        quality->SetCurrentIndex(1, false);
        // The upload buffer is limited to 512 MB by the settings themselves.
        CHECK_EQUAL("3 " + Bits(42.5f) + " " + Bits(0.1f) + " " + Bits(0.3f) + " True 4 512", Settings("LevelFields"));
        const QualitySettings::QualitySettingsList& levels = quality->GetQualitySettings();
        CHECK_EQUAL(3, levels[1].pixelLightCount);
        CHECK_EQUAL(4, levels[1].antiAliasing);
        CHECK_EQUAL(0, levels[0].pixelLightCount);
        CHECK_EQUAL(8, levels[2].antiAliasing);
    }

    // Reading a stored form without levels replaces the fixture's four. The expected text is the
    // count 0, a space and an empty list of names.
    TEST_FIXTURE(SettingsBindingsFixture, Names_WithoutLevels_IsAnEmptyArray)
    {
        StoredQualityLevels none;
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(none, &bytes, kNoTransferInstructionFlags);
        ReadObjectFromVector(quality, bytes, kNoTransferInstructionFlags);
        REQUIRE CHECK(quality->GetQualitySettings().empty());
        CHECK_EQUAL("0 ", Settings("Names"));
    }

    // 25 becomes 10 and -7 becomes -1, while both limits and the values between them pass
    // unchanged. The device has to hold the same number that the script reads back.
    TEST_FIXTURE(SettingsBindingsFixture, MaxQueuedFrames_IsClampedToMinusOneToTen)
    {
        GfxDeviceNull device;
        // Declared after device, so the scope ends before the device it points to is destroyed.
        ScopedGfxDeviceForTests scope(&device);
        struct Case
        {
            int frames;
            const char* stored;
        };
        const Case cases[] = {{25, "10"}, {-7, "-1"}, {10, "10"}, {-1, "-1"}, {3, "3"}, {0, "0"}};
        for (const Case& test : cases)
        {
            CHECK_EQUAL(test.stored, Settings("MaxQueuedFrames", Int(test.frames)));
            CHECK_EQUAL(std::stoi(test.stored), device.GetMaxBufferedFrames());
        }
    }

    // The first number is the desired colour space and stays linear, 1. The second is the active
    // one: 0 while the device lacks sRGB support, 1 once it has it.
    TEST_FIXTURE(SettingsBindingsFixture, ActiveColorSpace_IsGammaWithoutSRGBSupport)
    {
        PlayerSettings* player = NewTestObject<PlayerSettings>(true);
        Object* savedPlayer = GetManagerPtrFromContext(ManagerContext::kPlayerSettings);
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, player);
        player->SetDesiredColorSpace(kColorSpaceLinear);
        GraphicsCaps& caps = GetGraphicsCaps();
        // The capabilities are a shared object, so the old flag is kept and put back at the end.
        const bool savedSRGB = caps.supportsSRGBReadWrite;
        caps.supportsSRGBReadWrite = false;
        CHECK_EQUAL("1 0", Settings("ColorSpaces"));
        caps.supportsSRGBReadWrite = true;
        CHECK_EQUAL("1 1", Settings("ColorSpaces"));
        caps.supportsSRGBReadWrite = savedSRGB;
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, savedPlayer);
    }

    // The colour read as ambient light is also found in the sky colour of the native settings, and
    // the fog values set by the script arrive there too.
    TEST_FIXTURE(SettingsBindingsFixture, AmbientLight_IsTheSkyColour_FogSettersApply)
    {
        CHECK_EQUAL(Bits({0.25f, 0.5f, 0.75f, 1.0f}) + " True Exponential " + Bits(0.125f), Settings("AmbientLight"));
        CHECK_EQUAL(0.5f, render->GetAmbientSkyColor().g);
        CHECK(render->GetUseFog());
        CHECK_EQUAL(int(kFogExp), int(render->GetFogMode()));
    }

    // The value 2.0 is seen both in the script's text and at index 18 of the native array, so a
    // copy that stopped after the first coefficients would fail.
    TEST_FIXTURE(SettingsBindingsFixture, AmbientProbe_CrossesAllCoefficients)
    {
        CHECK_EQUAL(Bits(0.5f) + " " + Bits(0.25f) + " " + Bits(2.0f) + " " + Bits(0.0f), Settings("AmbientProbe"));
        CHECK_EQUAL(2.0f, render->GetAmbientProbe().sh[18]);
    }

    // A script object whose native material is gone counts as no material: assigning it empties
    // the slot instead of leaving a dangling pointer.
    TEST_FIXTURE(SettingsBindingsFixture, Skybox_ADestroyedMaterialClearsIt)
    {
        Norvo::Material* material = NewTestObject<Norvo::Material>(false);
        REQUIRE CHECK(material != nullptr);
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(material);
        REQUIRE CHECK(wrapper != nullptr);
        // The script object outlives its material, as a script's reference would.
        const ScriptingGCHandle handle = scripting_gchandle_new(wrapper);
        CHECK_EQUAL("same", Settings("Skybox", Obj(wrapper)));
        CHECK(render->GetSkyboxMaterial() == material);
        // Destroys the native material alone; the handle still keeps the script object alive for
        // the next call.
        DestroyObjectHighLevel(material);
        // The object is fetched again through the handle, which stays valid however the collector
        // treats the local pointer.
        CHECK_EQUAL("none", Settings("Skybox", Obj(scripting_gchandle_get_target(handle))));
        CHECK(render->GetSkyboxMaterial() == nullptr);
        scripting_gchandle_free(handle);
    }
}
