#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/GfxDevicePresence.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/Word.h"
#include "PlatformDependent/OSX/Cursors.h"
#include <algorithm>
#include <set>
#include <string>

namespace
{
    typedef PlayerSettings::AspectRatios AspectRatios;

    AspectRatios Ratios(bool a4by3, bool a5by4, bool a16by10, bool a16by9, bool others)
    {
        AspectRatios ratios;
        ratios.aspect4by3 = a4by3;
        ratios.aspect5by4 = a5by4;
        ratios.aspect16by10 = a16by10;
        ratios.aspect16by9 = a16by9;
        ratios.others = others;
        return ratios;
    }

    class StandInTexture : public Object
    {
    public:
        StandInTexture(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}
    };

    struct PlayerSettingsFixture : TestFixtureBase
    {
        PlayerSettingsFixture()
            : settings(*NewTestObject<PlayerSettings>(true)),
              hadGfxDevice(IsGfxDevice()),
              hadSRGB(GetGraphicsCaps().supportsSRGBReadWrite)
        {
            Cursors::CleanupCursors();
        }
        ~PlayerSettingsFixture() override
        {
            Cursors::CleanupCursors();
            SetGfxDevicePresent(hadGfxDevice);
            GetGraphicsCaps().supportsSRGBReadWrite = hadSRGB;
        }

        PlayerSettings& Reload()
        {
            dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
            WriteObjectToVector(settings, &bytes, kNoTransferInstructionFlags);
            PlayerSettings& copy = *NewTestObject<PlayerSettings>(true);
            ReadObjectFromVector(&copy, bytes, kNoTransferInstructionFlags);
            CompletedReadObjectFromVector(copy);
            return copy;
        }

        PlayerSettings& settings;
        bool hadGfxDevice;
        bool hadSRGB;
    };

    // A record of an older layout: two fields under their former names.
    struct OldNamedRecord
    {
        int defaultWebScreenWidth = 1280;
        NorvoStr iPhoneBundleIdentifier = "com.example.old";

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(defaultWebScreenWidth);
            TRANSFER(iPhoneBundleIdentifier);
        }
    };

    bool PlayerSettings::*const kStoredBools[] = {
        &PlayerSettings::AndroidProfiler, &PlayerSettings::useOnDemandResources, &PlayerSettings::m_ShowSplashScreen,
        &PlayerSettings::m_MTRendering, &PlayerSettings::m_MobileMTRendering, &PlayerSettings::m_Stereoscopic3D,
        &PlayerSettings::iosAllowHTTPDownload, &PlayerSettings::allowedAutorotateToPortrait,
        &PlayerSettings::allowedAutorotateToPortraitUpsideDown, &PlayerSettings::allowedAutorotateToLandscapeRight,
        &PlayerSettings::allowedAutorotateToLandscapeLeft, &PlayerSettings::useOSAutorotation,
        &PlayerSettings::use32BitDisplayBuffer, &PlayerSettings::disableDepthAndStencilBuffers,
        &PlayerSettings::defaultIsFullScreen, &PlayerSettings::defaultIsNativeResolution, &PlayerSettings::runInBackground,
        &PlayerSettings::captureSingleScreen, &PlayerSettings::overrideIPodMusic, &PlayerSettings::prepareIOSForRecording,
        &PlayerSettings::submitAnalytics, &PlayerSettings::usePlayerLog, &PlayerSettings::bakeCollisionMeshes,
        &PlayerSettings::forceSingleInstance, &PlayerSettings::resizableWindow, &PlayerSettings::useMacAppStoreValidation,
        &PlayerSettings::gpuSkinning, &PlayerSettings::xboxPIXTextureCapture, &PlayerSettings::xboxEnableAvatar,
        &PlayerSettings::xboxEnableKinect, &PlayerSettings::xboxEnableKinectAutoTracking, &PlayerSettings::xboxEnableFitness,
        &PlayerSettings::visibleInBackground, &PlayerSettings::allowFullscreenSwitch,
        &PlayerSettings::xboxEnableHeadOrientation, &PlayerSettings::xboxEnableGuest, &PlayerSettings::xboxEnablePIXSampling,
        &PlayerSettings::n3dsDisableStereoscopicView, &PlayerSettings::n3dsEnableSharedListOpt,
        &PlayerSettings::n3dsEnableVSync, &PlayerSettings::uiUse16BitDepthBuffer, &PlayerSettings::ignoreAlphaClear,
        &PlayerSettings::psp2AcquireBGM, &PlayerSettings::wiiUSupportsNunchuk, &PlayerSettings::wiiUSupportsClassicController,
        &PlayerSettings::wiiUSupportsBalanceBoard, &PlayerSettings::wiiUSupportsMotionPlus,
        &PlayerSettings::wiiUSupportsProController, &PlayerSettings::wiiUAllowScreenCapture,
        &PlayerSettings::metroEnableIndependentInputSource, &PlayerSettings::metroEnableLowLatencyPresentationAPI,
        &PlayerSettings::xboxOneDisableKinectGpuReservation, &PlayerSettings::virtualRealitySupported,
        &PlayerSettings::cloudEnabled,
    };

    int PlayerSettings::*const kStoredInts[] = {
        &PlayerSettings::defaultScreenOrientation, &PlayerSettings::targetDevice, &PlayerSettings::accelerometerFrequency,
        &PlayerSettings::defaultScreenWidth, &PlayerSettings::defaultScreenHeight, &PlayerSettings::defaultScreenWidthWeb,
        &PlayerSettings::defaultScreenHeightWeb, &PlayerSettings::m_MobileRenderingPath,
        &PlayerSettings::iosShowActivityIndicatorOnLoading, &PlayerSettings::androidShowActivityIndicatorOnLoading,
        &PlayerSettings::iosAppInBackgroundBehavior, &PlayerSettings::displayResolutionDialog,
        &PlayerSettings::macFullscreenMode, &PlayerSettings::d3d9FullscreenMode, &PlayerSettings::d3d11FullscreenMode,
        &PlayerSettings::xboxOneResolution, &PlayerSettings::videoMemoryForVertexBuffers, &PlayerSettings::psp2PowerMode,
        &PlayerSettings::wiiUTVResolution, &PlayerSettings::wiiUGamePadMSAA, &PlayerSettings::wiiUControllerCount,
    };

    NorvoStr PlayerSettings::*const kStoredTexts[] = {
        &PlayerSettings::companyName,    &PlayerSettings::productName, &PlayerSettings::bundleIdentifier,
        &PlayerSettings::bundleVersion,  &PlayerSettings::cloudProjectId, &PlayerSettings::projectName,
        &PlayerSettings::organizationId,
    };

    // The fields after which the stored form pads to 4.
    const char* const kAlignedFields[] = {
        "AndroidProfiler", "useOnDemandResources", "accelerometerFrequency", "companyName", "productName",
        "m_ShowSplashScreen", "m_Stereoscopic3D", "disableDepthAndStencilBuffers", "allowFullscreenSwitch",
        "d3d11FullscreenMode", "xboxEnableHeadOrientation", "xboxEnableGuest", "xboxEnablePIXSampling", "ignoreAlphaClear",
        "psp2AcquireBGM", "wiiUAllowScreenCapture", "bundleIdentifier", "bundleVersion",
        "xboxOneDisableKinectGpuReservation", "virtualRealitySupported", "cloudProjectId", "projectName", "organizationId",
    };
}

SUITE(PlayerSettingsTests)
{
    TEST_FIXTURE(PlayerSettingsFixture, DoesSupportResolution_NamedRatiosFirstThenOthers)
    {
        struct Case
        {
            int width;
            int height;
            AspectRatios ratios;
            bool expected;
        };
        const Case cases[] = {
            {0, 600, Ratios(true, true, true, true, false), false},
            {0, 600, Ratios(false, false, false, false, true), true},
            {800, 0, Ratios(true, true, true, true, false), false},
            {1920, 1080, Ratios(false, false, false, true, false), true},
            {1920, 1080, Ratios(true, true, true, false, true), false},
            {2560, 1080, Ratios(true, true, true, true, false), false},
            {2560, 1080, Ratios(false, false, false, false, true), true},
            {1280, 1024, Ratios(true, false, true, true, true), false},
            {129, 100, Ratios(false, true, false, false, false), true},
            {129, 100, Ratios(false, false, true, true, true), false},
            {1600, 1000, Ratios(false, false, true, false, false), true},
            {1600, 1000, Ratios(true, true, false, true, true), false},
            {1710, 1000, Ratios(false, false, false, false, true), true},
            {1710, 1000, Ratios(true, true, true, true, false), false},
            {1024, 768, Ratios(true, false, false, false, false), true},
        };
        for (const Case& test : cases)
        {
            settings.m_SupportedAspectRatios = test.ratios;
            CHECK_EQUAL(test.expected, settings.DoesSupportResolution(test.width, test.height));
        }
    }

    TEST_FIXTURE(PlayerSettingsFixture, AutoRotation_OutOfRangeIsReportedAndPortraitComesBackForAutoRotation)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "orientation out of range");
        CHECK(!settings.GetAutoRotationAllowed(4));
        ExpectLogMessageTriggeredByTest(LogType_Error, "orientation out of range, ignoring");
        settings.SetAutoRotationAllowed(5, false);
        CHECK(settings.allowedAutorotateToPortrait);

        // Default orientation 4: clearing the last permission re-enables portrait.
        for (int orientation = 0; orientation < 3; ++orientation)
            settings.SetAutoRotationAllowed(orientation, false);
        CHECK(!settings.GetAutoRotationAllowed(0));
        ExpectLogMessageTriggeredByTest(LogType_Error, "all orientations are disabled for auto-rotation. Enabling Portrait");
        settings.SetAutoRotationAllowed(3, false);
        CHECK(settings.GetAutoRotationAllowed(0));
        CHECK(!settings.GetAutoRotationAllowed(3));

        // A fixed default orientation may lose them all, silently.
        settings.defaultScreenOrientation = 0;
        for (int orientation = 0; orientation < 4; ++orientation)
            settings.SetAutoRotationAllowed(orientation, false);
        for (int orientation = 0; orientation < 4; ++orientation)
            CHECK(!settings.GetAutoRotationAllowed(orientation));
    }

    TEST_FIXTURE(PlayerSettingsFixture, Loading_ClampsRenderingPathAndColourSpace)
    {
        const int cases[][4] = {{7, 3, 5, 1}, {-2, 0, -1, 0}, {2, 2, 1, 1}, {0, 0, 0, 0}};
        for (const auto& test : cases)
        {
            settings.m_RenderingPath = test[0];
            settings.m_ActiveColorSpace = test[2];
            PlayerSettings& loaded = Reload();
            CHECK_EQUAL(test[1], int(loaded.GetRenderingPathRuntime()));
            CHECK_EQUAL(test[3], int(loaded.GetDesiredColorSpace()));
        }
    }

    TEST_FIXTURE(PlayerSettingsFixture, ValidatedColorSpace_IsGammaWithoutSRGBSupport)
    {
        settings.SetDesiredColorSpace(kColorSpaceLinear);
        GetGraphicsCaps().supportsSRGBReadWrite = false;
        CHECK_EQUAL(int(kColorSpaceGamma), int(settings.GetValidatedColorSpace()));
        CHECK_EQUAL(int(kColorSpaceLinear), int(settings.GetDesiredColorSpace()));
        GetGraphicsCaps().supportsSRGBReadWrite = true;
        CHECK_EQUAL(int(kColorSpaceLinear), int(settings.GetValidatedColorSpace()));
    }

    TEST_FIXTURE(PlayerSettingsFixture, SafeRead_OldFieldNamesFillTheNewFields_MissingFieldsKeepTheirValues)
    {
        OldNamedRecord stored;
        TypeTree tree(kMemTempAlloc);
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &stored, int(sizeof(stored)));
        proxy.BeginTransfer("Base", "PlayerSettings", reinterpret_cast<char*>(&stored), kNoTransferFlags);
        stored.Transfer(proxy);
        proxy.EndTransfer();
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);

        settings.productName = "Kept";
        MemoryCacheReader source(bytes);
        SafeBinaryRead reader;
        CachedReader& cache = reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemTempAlloc);
        cache.InitRead(source, 0, bytes.size());
        settings.VirtualRedirectTransfer(reader);
        cache.End();

        CHECK_EQUAL(1280, settings.defaultScreenWidthWeb);
        CHECK_EQUAL("com.example.old", settings.bundleIdentifier.c_str());
        CHECK_EQUAL(600, settings.defaultScreenHeightWeb);
        CHECK_EQUAL("Kept", settings.productName.c_str());
        CHECK_EQUAL("1.0", settings.bundleVersion.c_str());
    }

    TEST_FIXTURE(PlayerSettingsFixture, StoredForm_EveryFieldRoundTripsWithItsAlignmentPoints)
    {
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(settings, &tree, kNoTransferInstructionFlags);
        CHECK_EQUAL(8, tree.Root()->m_Version);
        const std::set<std::string> aligned(std::begin(kAlignedFields), std::end(kAlignedFields));
        int fields = 0;
        for (TypeTreeIterator field = tree.Root().Children(); !field.IsNull(); field = field.Next())
        {
            ++fields;
            const bool expectAligned = aligned.count(field.Name().c_str()) != 0;
            CHECK_EQUAL(expectAligned, (field->m_MetaFlag & kMetaAlignAfter) != 0);
        }
        CHECK_EQUAL(91, fields);

        // Every flag flipped, every number and text changed.
        for (bool PlayerSettings::*field : kStoredBools)
            settings.*field = !(settings.*field);
        int next = 100;
        for (int PlayerSettings::*field : kStoredInts)
            settings.*field = next++;
        for (NorvoStr PlayerSettings::*field : kStoredTexts)
            settings.*field = Format("text%d", next++).c_str();
        settings.m_RenderingPath = 2;
        settings.m_ActiveColorSpace = 1;
        settings.xboxSpeechDB = 0xDEADBEEFu;
        settings.cursorHotspot = Vector2f(3.5f, -2.0f);
        settings.defaultCursor.SetInstanceID(41);
        settings.m_VirtualRealitySplashScreen.SetInstanceID(42);
        settings.ps3SplashScreen.SetInstanceID(43);
        settings.m_SupportedAspectRatios = Ratios(false, true, false, true, false);
        settings.preloadedAssets.push_back(PPtr<Object>(44));
        settings.preloadedAssets.push_back(PPtr<Object>(45));

        PlayerSettings& copy = Reload();
        for (bool PlayerSettings::*field : kStoredBools)
            CHECK_EQUAL(settings.*field, copy.*field);
        for (int PlayerSettings::*field : kStoredInts)
            CHECK_EQUAL(settings.*field, copy.*field);
        for (NorvoStr PlayerSettings::*field : kStoredTexts)
            CHECK_EQUAL((settings.*field).c_str(), (copy.*field).c_str());
        CHECK_EQUAL(2, copy.m_RenderingPath);
        CHECK_EQUAL(1, copy.m_ActiveColorSpace);
        CHECK_EQUAL(0xDEADBEEFu, copy.xboxSpeechDB);
        CHECK_EQUAL(-2.0f, copy.cursorHotspot.y);
        CHECK_EQUAL(41, copy.defaultCursor.GetInstanceID());
        CHECK_EQUAL(42, copy.m_VirtualRealitySplashScreen.GetInstanceID());
        CHECK_EQUAL(43, copy.ps3SplashScreen.GetInstanceID());
        CHECK(copy.m_SupportedAspectRatios.aspect5by4 && !copy.m_SupportedAspectRatios.others);
        CHECK_EQUAL(2u, copy.preloadedAssets.size());
        CHECK_EQUAL(45, copy.preloadedAssets[1].GetInstanceID());

        // With every text empty and no preloaded assets the record is 265 bytes.
        for (NorvoStr PlayerSettings::*field : kStoredTexts)
            settings.*field = "";
        settings.preloadedAssets.clear();
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(settings, &bytes, kNoTransferInstructionFlags);
        CHECK_EQUAL(265u, bytes.size());
    }

    TEST_FIXTURE(PlayerSettingsFixture, AwakeFromLoad_SetsTheCursorUpOnlyWhenLoadedWithADevice)
    {
        StandInTexture* texture = NewTestObject<StandInTexture>(true);
        settings.defaultCursor.SetInstanceID(texture->GetInstanceID());
        settings.cursorHotspot = Vector2f(4.0f, 5.0f);

        SetGfxDevicePresent(false);
        settings.AwakeFromLoad(kAwakeLoadedFromFile);
        SetGfxDevicePresent(true);
        settings.AwakeFromLoad(kAwakeDefault);
        settings.AwakeFromLoad(kAwakeLoadedFromFileOnThread);
        CHECK_EQUAL(0, Cursors::GetInitializeCount());

        settings.AwakeFromLoad(kAwakeLoadedOnThread);
        CHECK_EQUAL(1, Cursors::GetInitializeCount());
        CHECK_EQUAL(static_cast<Object*>(texture), Cursors::GetDefaultCursorTexture());
        CHECK_EQUAL(5.0f, Cursors::GetDefaultCursorHotspot().y);

        // No texture: the system arrow, with the stored hot spot.
        settings.defaultCursor.SetInstanceID(0);
        settings.AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK_EQUAL(2, Cursors::GetInitializeCount());
        CHECK(Cursors::GetDefaultCursorTexture() == nullptr);
        CHECK_EQUAL(4.0f, Cursors::GetDefaultCursorHotspot().x);
    }
}
