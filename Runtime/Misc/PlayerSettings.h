#pragma once
// The options the game was built with: names, the default window, the
// start-up dialog, rendering path and colour space, the default cursor,
// window behaviour, orientation permissions, the aspect ratios offered in
// the resolution list, the cloud identifiers, and a long run of options of
// other platforms that are read, kept and written back unchanged. Slot 0.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderingPath.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

// Types references to 2D textures: the texture classes sit above the
// settings (their library links this one), so the class ID stands for them.
struct Texture2DReference
{
    static constexpr ClassIDType kClassID = 28;
    static constexpr const char* GetClassStringStatic() { return "Texture2D"; }
};

class PlayerSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager, 129)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct AspectRatios
    {
        DECLARE_SERIALIZE_NO_PPTR(AspectRatios)

        bool aspect4by3 = true;
        bool aspect5by4 = true;
        bool aspect16by10 = true;
        bool aspect16by9 = true;
        bool others = true;
    };

    PlayerSettings(MemLabelId label, ObjectCreationMode mode);
    ~PlayerSettings() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    void Reset() override;
    void SmartReset() override {}
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Whether a display mode of that size may be offered.
    bool DoesSupportResolution(int width, int height) const;
    // Orientation 0 portrait, 1 upside down, 2 landscape right, 3 landscape left.
    // Both also re-enable portrait when an auto-rotating game lost every orientation.
    bool GetAutoRotationAllowed(int orientation);
    void SetAutoRotationAllowed(int orientation, bool allowed);
    // The desired colour space when the device reads and writes sRGB, else gamma.
    ColorSpace GetValidatedColorSpace() const;
    ColorSpace GetDesiredColorSpace() const { return ColorSpace(m_ActiveColorSpace); }
    void SetDesiredColorSpace(ColorSpace space) { m_ActiveColorSpace = space; }
    RenderingPath GetRenderingPathRuntime() const { return RenderingPath(m_RenderingPath); }
    void SetRenderingPathRuntime(RenderingPath path) { m_RenderingPath = path; }
    bool GetMTRenderingRuntime() const { return m_MTRendering; }
    void SetMTRenderingRuntime(bool value) { m_MTRendering = value; }
    bool GetSubmitAnalytics() const { return submitAnalytics; }
    void SetSubmitAnalytics(bool value);
    void SetWiiUTVResolution(int value) { wiiUTVResolution = value; }
    // Hands the default cursor and its hot spot to the cursors.
    void InitDefaultCursors();

    const NorvoStr& GetAbsoluteURL() const { return absoluteURL; }
    const NorvoStr& GetSrcValue() const { return srcValue; }

    void ThreadedCleanup() {}

    // The stored record, in stored order.
    bool AndroidProfiler;
    int defaultScreenOrientation;
    int targetDevice;
    bool useOnDemandResources;
    int accelerometerFrequency;
    NorvoStr companyName;
    NorvoStr productName;
    PPtr<Texture2DReference> defaultCursor;
    Vector2f cursorHotspot;
    bool m_ShowSplashScreen;
    PPtr<Texture2DReference> m_VirtualRealitySplashScreen;
    int defaultScreenWidth;
    int defaultScreenHeight;
    int defaultScreenWidthWeb;
    int defaultScreenHeightWeb;
    int m_RenderingPath;
    int m_MobileRenderingPath;
    int m_ActiveColorSpace;
    bool m_MTRendering;
    bool m_MobileMTRendering;
    bool m_Stereoscopic3D;
    int iosShowActivityIndicatorOnLoading;
    int androidShowActivityIndicatorOnLoading;
    int iosAppInBackgroundBehavior;
    int displayResolutionDialog;
    bool iosAllowHTTPDownload;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool disableDepthAndStencilBuffers;
    bool defaultIsFullScreen;
    bool defaultIsNativeResolution;
    bool runInBackground;
    bool captureSingleScreen;
    bool overrideIPodMusic;
    bool prepareIOSForRecording;
    bool submitAnalytics;
    bool usePlayerLog;
    bool bakeCollisionMeshes;
    bool forceSingleInstance;
    bool resizableWindow;
    bool useMacAppStoreValidation;
    bool gpuSkinning;
    bool xboxPIXTextureCapture;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    bool xboxEnableFitness;
    bool visibleInBackground;
    bool allowFullscreenSwitch;
    int macFullscreenMode;
    int d3d9FullscreenMode;
    int d3d11FullscreenMode;
    std::uint32_t xboxSpeechDB;
    bool xboxEnableHeadOrientation;
    bool xboxEnableGuest;
    bool xboxEnablePIXSampling;
    bool n3dsDisableStereoscopicView;
    bool n3dsEnableSharedListOpt;
    bool n3dsEnableVSync;
    bool uiUse16BitDepthBuffer;
    bool ignoreAlphaClear;
    int xboxOneResolution;
    PPtr<Texture2DReference> ps3SplashScreen;
    int videoMemoryForVertexBuffers;
    int psp2PowerMode;
    bool psp2AcquireBGM;
    int wiiUTVResolution;
    int wiiUGamePadMSAA;
    bool wiiUSupportsNunchuk;
    bool wiiUSupportsClassicController;
    bool wiiUSupportsBalanceBoard;
    bool wiiUSupportsMotionPlus;
    bool wiiUSupportsProController;
    bool wiiUAllowScreenCapture;
    int wiiUControllerCount;
    AspectRatios m_SupportedAspectRatios;
    NorvoStr bundleIdentifier;
    NorvoStr bundleVersion;
    dynamic_array<PPtr<Object>> preloadedAssets;
    bool metroEnableIndependentInputSource;
    bool metroEnableLowLatencyPresentationAPI;
    bool xboxOneDisableKinectGpuReservation;
    bool virtualRealitySupported;
    NorvoStr cloudProjectId;
    NorvoStr projectName;
    NorvoStr organizationId;
    bool cloudEnabled;

private:
    // Never stored; nothing in this player sets them.
    NorvoStr absoluteURL;
    NorvoStr srcValue;
};

// Slot 0: the reference must exist; the pointer is null before loading.
PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPtr();

void RegisterClass_PlayerSettings();
