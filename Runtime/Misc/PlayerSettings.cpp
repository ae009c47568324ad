#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GfxDevice/GfxDevicePresence.h"
#include "Runtime/Misc/ApplicationInfo.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "PlatformDependent/OSX/Cursors.h"
#include <cmath>

namespace
{
    const int kPlayerSettingsVersion = 8;
    const float kAspectTolerance = 0.05f;

    // The application's identity when its bundle declares none.
    core::string StoredBundleIdentifier()
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? core::string(settings->bundleIdentifier.c_str(), settings->bundleIdentifier.size()) : core::string();
    }

    core::string StoredBundleVersion()
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? core::string(settings->bundleVersion.c_str(), settings->bundleVersion.size()) : core::string();
    }

    // Stored values past the last path or colour space read as the last.
    const int kRenderingPathCount = kRenderPathDeferred + 1;
    const int kColorSpaceCount = kColorSpaceLinear + 1;

    int ClampIndex(int value, int count)
    {
        return value < 0 ? 0 : (value >= count ? count - 1 : value);
    }

    // The device's capabilities decide whether linear is possible, so the
    // answer waits for the device as well as for the settings.
    bool ValidatedColorSpaceOfSettings(ColorSpace* colorSpace)
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        if (settings == nullptr || !IsGfxDevice())
            return false;
        *colorSpace = settings->GetValidatedColorSpace();
        return true;
    }
}

template<class TransferFunction>
void PlayerSettings::AspectRatios::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(aspect4by3, "4:3");
    transfer.Transfer(aspect5by4, "5:4");
    transfer.Transfer(aspect16by10, "16:10");
    transfer.Transfer(aspect16by9, "16:9");
    transfer.Transfer(others, "Others");
    transfer.Align();
}

PlayerSettings::PlayerSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), preloadedAssets(kMemDynamicArray)
{
    // The fields Reset leaves alone are set here; the rest start at their
    // reset values rather than unset.
    PlayerSettings::Reset();
}

PlayerSettings::~PlayerSettings()
{
    ThreadedCleanup();
}

Object* PlayerSettings::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<PlayerSettings>(label, mode);
}

void PlayerSettings::RegisterClass()
{
    if (Object::ClassIDToRTTI(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(PlayerSettings)), &PRODUCE, false,
                          false);
}

void PlayerSettings::InitializeClass()
{
    RegisterAllowNameConversion("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterAllowNameConversion("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterAllowNameConversion("PlayerSettings", "iPhoneBundleIdentifier", "bundleIdentifier");
    RegisterAllowNameConversion("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterAllowNameConversion("PlayerSettings", "enableHWStatistics", "submitAnalytics");
    gPlayerSettingsBundleHooks.Install({&StoredBundleIdentifier, &StoredBundleVersion});
    gValidatedColorSpaceHook.Install(&ValidatedColorSpaceOfSettings);
}

void PlayerSettings::CleanupClass()
{
    gValidatedColorSpaceHook.Install(nullptr);
    gPlayerSettingsBundleHooks.Install(PlayerSettingsBundleFallback());
}

void PlayerSettings::PostInitializeClass()
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->InitDefaultCursors();
}

namespace
{
    void InitializePlayerSettingsClass()
    {
        PlayerSettings::InitializeClass();
    }

    void PostInitializePlayerSettingsClass()
    {
        PlayerSettings::PostInitializeClass();
    }

    void CleanupPlayerSettingsClass()
    {
        PlayerSettings::CleanupClass();
    }
}

void RegisterClass_PlayerSettings()
{
    RegisterInitializeClassCallback(PlayerSettings::kClassID, &PlayerSettings::RegisterClass, &InitializePlayerSettingsClass,
                                    &PostInitializePlayerSettingsClass, &CleanupPlayerSettingsClass);
}

PlayerSettings& GetPlayerSettings()
{
    return static_cast<PlayerSettings&>(GetManagerFromContext(ManagerContext::kPlayerSettings));
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return static_cast<PlayerSettings*>(GetManagerPtrFromContext(ManagerContext::kPlayerSettings));
}

template<class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kPlayerSettingsVersion);
    TRANSFER(AndroidProfiler);
    transfer.Align();
    TRANSFER(defaultScreenOrientation);
    TRANSFER(targetDevice);
    TRANSFER(useOnDemandResources);
    transfer.Align();
    TRANSFER(accelerometerFrequency);
    transfer.Align();
    TRANSFER(companyName);
    transfer.Align();
    TRANSFER(productName);
    transfer.Align();
    TRANSFER(defaultCursor);
    TRANSFER(cursorHotspot);
    TRANSFER(m_ShowSplashScreen);
    transfer.Align();
    TRANSFER(m_VirtualRealitySplashScreen);
    TRANSFER(defaultScreenWidth);
    TRANSFER(defaultScreenHeight);
    TRANSFER(defaultScreenWidthWeb);
    TRANSFER(defaultScreenHeightWeb);
    TRANSFER(m_RenderingPath);
    TRANSFER(m_MobileRenderingPath);
    TRANSFER(m_ActiveColorSpace);
    TRANSFER(m_MTRendering);
    TRANSFER(m_MobileMTRendering);
    TRANSFER(m_Stereoscopic3D);
    transfer.Align();
    TRANSFER(iosShowActivityIndicatorOnLoading);
    TRANSFER(androidShowActivityIndicatorOnLoading);
    TRANSFER(iosAppInBackgroundBehavior);
    TRANSFER(displayResolutionDialog);
    TRANSFER(iosAllowHTTPDownload);
    TRANSFER(allowedAutorotateToPortrait);
    TRANSFER(allowedAutorotateToPortraitUpsideDown);
    TRANSFER(allowedAutorotateToLandscapeRight);
    TRANSFER(allowedAutorotateToLandscapeLeft);
    TRANSFER(useOSAutorotation);
    TRANSFER(use32BitDisplayBuffer);
    TRANSFER(disableDepthAndStencilBuffers);
    transfer.Align();
    TRANSFER(defaultIsFullScreen);
    TRANSFER(defaultIsNativeResolution);
    TRANSFER(runInBackground);
    TRANSFER(captureSingleScreen);
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    TRANSFER(submitAnalytics);
    TRANSFER(usePlayerLog);
    TRANSFER(bakeCollisionMeshes);
    TRANSFER(forceSingleInstance);
    TRANSFER(resizableWindow);
    TRANSFER(useMacAppStoreValidation);
    TRANSFER(gpuSkinning);
    TRANSFER(xboxPIXTextureCapture);
    TRANSFER(xboxEnableAvatar);
    TRANSFER(xboxEnableKinect);
    TRANSFER(xboxEnableKinectAutoTracking);
    TRANSFER(xboxEnableFitness);
    TRANSFER(visibleInBackground);
    TRANSFER(allowFullscreenSwitch);
    transfer.Align();
    TRANSFER(macFullscreenMode);
    TRANSFER(d3d9FullscreenMode);
    TRANSFER(d3d11FullscreenMode);
    transfer.Align();
    TRANSFER(xboxSpeechDB);
    TRANSFER(xboxEnableHeadOrientation);
    transfer.Align();
    TRANSFER(xboxEnableGuest);
    transfer.Align();
    TRANSFER(xboxEnablePIXSampling);
    transfer.Align();
    TRANSFER(n3dsDisableStereoscopicView);
    TRANSFER(n3dsEnableSharedListOpt);
    TRANSFER(n3dsEnableVSync);
    TRANSFER(uiUse16BitDepthBuffer);
    TRANSFER(ignoreAlphaClear);
    transfer.Align();
    TRANSFER(xboxOneResolution);
    TRANSFER(ps3SplashScreen);
    TRANSFER(videoMemoryForVertexBuffers);
    TRANSFER(psp2PowerMode);
    TRANSFER(psp2AcquireBGM);
    transfer.Align();
    TRANSFER(wiiUTVResolution);
    TRANSFER(wiiUGamePadMSAA);
    TRANSFER(wiiUSupportsNunchuk);
    TRANSFER(wiiUSupportsClassicController);
    TRANSFER(wiiUSupportsBalanceBoard);
    TRANSFER(wiiUSupportsMotionPlus);
    TRANSFER(wiiUSupportsProController);
    TRANSFER(wiiUAllowScreenCapture);
    transfer.Align();
    TRANSFER(wiiUControllerCount);
    TRANSFER(m_SupportedAspectRatios);
    TRANSFER(bundleIdentifier);
    transfer.Align();
    TRANSFER(bundleVersion);
    transfer.Align();
    TRANSFER(preloadedAssets);
    TRANSFER(metroEnableIndependentInputSource);
    TRANSFER(metroEnableLowLatencyPresentationAPI);
    TRANSFER(xboxOneDisableKinectGpuReservation);
    transfer.Align();
    TRANSFER(virtualRealitySupported);
    transfer.Align();
    TRANSFER(cloudProjectId);
    transfer.Align();
    TRANSFER(projectName);
    transfer.Align();
    TRANSFER(organizationId);
    transfer.Align();
    TRANSFER(cloudEnabled);
}

IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

void PlayerSettings::Reset()
{
    Super::Reset();
    AndroidProfiler = false;
    defaultScreenOrientation = 4;
    targetDevice = 2;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    defaultCursor = PPtr<Texture2DReference>();
    cursorHotspot = Vector2f(0.0f, 0.0f);
    m_ShowSplashScreen = true;
    m_VirtualRealitySplashScreen = PPtr<Texture2DReference>();
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    m_RenderingPath = kRenderPathForward;
    m_MobileRenderingPath = kRenderPathForward;
    m_ActiveColorSpace = kColorSpaceGamma;
    m_MTRendering = true;
    m_MobileMTRendering = false;
    m_Stereoscopic3D = false;
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    disableDepthAndStencilBuffers = false;
    defaultIsFullScreen = true;
    defaultIsNativeResolution = true;
    runInBackground = false;
    captureSingleScreen = false;
    overrideIPodMusic = false;
    prepareIOSForRecording = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    forceSingleInstance = false;
    resizableWindow = false;
    useMacAppStoreValidation = false;
    gpuSkinning = false;
    xboxPIXTextureCapture = false;
    xboxEnableAvatar = false;
    xboxEnableKinect = false;
    xboxEnableKinectAutoTracking = false;
    xboxEnableFitness = false;
    visibleInBackground = false;
    allowFullscreenSwitch = true;
    macFullscreenMode = 2;
    d3d9FullscreenMode = 1;
    d3d11FullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    xboxEnablePIXSampling = false;
    n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    uiUse16BitDepthBuffer = false;
    ignoreAlphaClear = false;
    xboxOneResolution = 0;
    videoMemoryForVertexBuffers = 0;
    psp2PowerMode = 0;
    psp2AcquireBGM = true;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = false;
    wiiUSupportsClassicController = false;
    wiiUSupportsBalanceBoard = false;
    wiiUSupportsMotionPlus = false;
    wiiUSupportsProController = false;
    wiiUAllowScreenCapture = true;
    wiiUControllerCount = 0;
    bundleIdentifier = "com.Company.ProductName";
    bundleVersion = "1.0";
    metroEnableIndependentInputSource = false;
    metroEnableLowLatencyPresentationAPI = false;
    xboxOneDisableKinectGpuReservation = false;
    virtualRealitySupported = false;
    cloudEnabled = false;
}

namespace
{
    void ClampStoredIndices(PlayerSettings& settings)
    {
        settings.m_RenderingPath = ClampIndex(settings.m_RenderingPath, kRenderingPathCount);
        settings.m_ActiveColorSpace = ClampIndex(settings.m_ActiveColorSpace, kColorSpaceCount);
    }
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    ClampStoredIndices(*this);
}

void PlayerSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The player's load runs no consistency pass.
    ClampStoredIndices(*this);
    if ((mode == kAwakeLoadedFromFile || mode == kAwakeLoadedOnThread) && IsGfxDevice())
        InitDefaultCursors();
}

void PlayerSettings::InitDefaultCursors()
{
    Object* texture = nullptr;
    const int instanceID = defaultCursor.GetInstanceID();
    if (instanceID != 0)
    {
        texture = Object::IDToPointer(instanceID);
        if (texture == nullptr)
            texture = ReadObjectFromPersistentManager(instanceID);
    }
    Cursors::InitializeCursors(texture, cursorHotspot);
}

bool PlayerSettings::DoesSupportResolution(int width, int height) const
{
    if (width == 0 || height == 0)
        return m_SupportedAspectRatios.others;

    struct NamedRatio
    {
        float ratio;
        bool enabled;
    };
    const NamedRatio named[] = {
        {4.0f / 3.0f, m_SupportedAspectRatios.aspect4by3},
        {1.25f, m_SupportedAspectRatios.aspect5by4},
        {1.6f, m_SupportedAspectRatios.aspect16by10},
        {16.0f / 9.0f, m_SupportedAspectRatios.aspect16by9},
    };
    const float ratio = float(width) / float(height);
    bool nearNamed = false;
    for (const NamedRatio& candidate : named)
    {
        // A near ratio that is disabled lets the next ones still match.
        if (std::fabs(ratio - candidate.ratio) < kAspectTolerance)
        {
            if (candidate.enabled)
                return true;
            nearNamed = true;
        }
    }
    return nearNamed ? false : m_SupportedAspectRatios.others;
}

namespace
{
    bool* AutoRotationFlag(PlayerSettings& settings, int orientation)
    {
        switch (orientation)
        {
            case 0:
                return &settings.allowedAutorotateToPortrait;
            case 1:
                return &settings.allowedAutorotateToPortraitUpsideDown;
            case 2:
                return &settings.allowedAutorotateToLandscapeRight;
            case 3:
                return &settings.allowedAutorotateToLandscapeLeft;
            default:
                return nullptr;
        }
    }

    // An auto-rotating game keeps at least the portrait orientation.
    void EnsureSomeAutoRotation(PlayerSettings& settings)
    {
        if (!settings.allowedAutorotateToPortrait && !settings.allowedAutorotateToPortraitUpsideDown &&
            !settings.allowedAutorotateToLandscapeRight && !settings.allowedAutorotateToLandscapeLeft &&
            settings.defaultScreenOrientation == 4)
        {
            ErrorString("all orientations are disabled for auto-rotation. Enabling Portrait");
            settings.allowedAutorotateToPortrait = true;
        }
    }
}

bool PlayerSettings::GetAutoRotationAllowed(int orientation)
{
    const bool* flag = AutoRotationFlag(*this, orientation);
    bool allowed = false;
    if (flag != nullptr)
        allowed = *flag;
    else
        ErrorString("orientation out of range");
    EnsureSomeAutoRotation(*this);
    return allowed;
}

void PlayerSettings::SetAutoRotationAllowed(int orientation, bool allowed)
{
    if (bool* flag = AutoRotationFlag(*this, orientation))
        *flag = allowed;
    else
        ErrorString("orientation out of range, ignoring");
    EnsureSomeAutoRotation(*this);
}

ColorSpace PlayerSettings::GetValidatedColorSpace() const
{
    return GetGraphicsCaps().supportsSRGBReadWrite ? ColorSpace(m_ActiveColorSpace) : kColorSpaceGamma;
}

void PlayerSettings::SetSubmitAnalytics(bool value)
{
    if (submitAnalytics != value)
        submitAnalytics = value;
}
