// The internal calls of NorvoEngine.SystemInfo: the platform's answers and
// the current graphics device's capabilities.
#include "Runtime/Bindings/BaseClassBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Camera/ShadowSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/MobileSensors.h"
#include "Runtime/Misc/SystemInfo.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Platform/SystemInfo/SystemInfo.h"

#include <cstdint>

using namespace bindings;

namespace
{
    // The number the script side receives for a desktop device; get_deviceType returns it without
    // asking the platform.
    const int kDeviceTypeDesktop = 3;

    // Looks the capabilities up again on each use, so the getters hold no copy that could go
    // stale.
    const GraphicsCaps& Caps() { return GetGraphicsCaps(); }
    // The gate for answers that depend on drawing into textures: shadows, cubemap targets, image
    // effects, target count and render texture formats all come out negative or 0 without it.
    bool RenderToTexture() { return Caps().supportsRenderTextures; }
    // Passes the text on as a C string, so it would end at the first null character inside it.
    MonoString* Text(const std::string& text) { return scripting_string_new(text.c_str()); }
    // The same for the engine's own string type, so getters can call Text whichever of the two
    // types their source uses.
    MonoString* Text(const NorvoStr& text) { return scripting_string_new(text.c_str()); }

    // Sets the pattern for the getters below: check the thread first, then read. The name handed
    // to the check is the script's name for the member, without its class, and has to be kept in
    // step with the table at the end.
    MonoString* SystemInfo_Get_Custom_PropOperatingSystem()
    {
        CheckMainThread("get_operatingSystem");
        return Text(systeminfo::GetOperatingSystem());
    }

    MonoString* SystemInfo_Get_Custom_PropProcessorType()
    {
        CheckMainThread("get_processorType");
        return Text(systeminfo::GetProcessorType());
    }

    // In megahertz, as the platform call's name says, and returned without conversion.
    int SystemInfo_Get_Custom_PropProcessorFrequency()
    {
        CheckMainThread("get_processorFrequency");
        return systeminfo::GetProcessorFrequencyMHz();
    }

    int SystemInfo_Get_Custom_PropProcessorCount()
    {
        CheckMainThread("get_processorCount");
        return systeminfo::GetProcessorCount();
    }

    // The machine's physical memory in megabytes, taken from the platform layer, not from the
    // graphics capabilities.
    int SystemInfo_Get_Custom_PropSystemMemorySize()
    {
        CheckMainThread("get_systemMemorySize");
        return systeminfo::GetPhysicalMemoryMB();
    }

    // The graphics counterpart of get_systemMemorySize. It comes from the capabilities and is cast
    // to the int that the script property has.
    int SystemInfo_Get_Custom_PropGraphicsMemorySize()
    {
        CheckMainThread("get_graphicsMemorySize");
        return int(Caps().graphicsMemorySize);
    }

    MonoString* SystemInfo_Get_Custom_PropGraphicsDeviceName()
    {
        CheckMainThread("get_graphicsDeviceName");
        return Text(Caps().graphicsDeviceName);
    }

    MonoString* SystemInfo_Get_Custom_PropGraphicsDeviceVendor()
    {
        CheckMainThread("get_graphicsDeviceVendor");
        return Text(Caps().graphicsDeviceVendor);
    }

    // A plain number beside the textual device name; the vendor has the same pair of text and
    // number.
    int SystemInfo_Get_Custom_PropGraphicsDeviceID()
    {
        CheckMainThread("get_graphicsDeviceID");
        return Caps().graphicsDeviceID;
    }

    int SystemInfo_Get_Custom_PropGraphicsDeviceVendorID()
    {
        CheckMainThread("get_graphicsDeviceVendorID");
        return Caps().graphicsDeviceVendorID;
    }

    // Before a device exists (or after it is gone) there is only the null kind.
    int SystemInfo_Get_Custom_PropGraphicsDeviceType()
    {
        CheckMainThread("get_graphicsDeviceType");
        GfxDevice* device = GetGfxDevice();
        // The device is tested before use, because this getter asks the device itself, where its
        // neighbours read the capabilities.
        return int(device != nullptr ? device->GetRenderer() : kGfxRendererNull);
    }

    MonoString* SystemInfo_Get_Custom_PropGraphicsDeviceVersion()
    {
        CheckMainThread("get_graphicsDeviceVersion");
        return Text(Caps().graphicsDeviceVersion);
    }

    int SystemInfo_Get_Custom_PropGraphicsShaderLevel()
    {
        CheckMainThread("get_graphicsShaderLevel");
        return Caps().graphicsShaderLevel;
    }

    // Booleans cross to the script as one byte, hence the unsigned char return type and ToBool.
    unsigned char SystemInfo_Get_Custom_PropGraphicsMultiThreaded()
    {
        CheckMainThread("get_graphicsMultiThreaded");
        // Only the threaded mode counts; whatever other mode is active reads as false.
        return ToBool(GetGfxThreadingMode() == kGfxThreadingModeThreaded);
    }

    unsigned char SystemInfo_Get_Custom_PropSupportsShadows()
    {
        CheckMainThread("get_supportsShadows");
        // Both the device and the platform have to agree: without render textures the platform is
        // not even asked.
        return ToBool(RenderToTexture() && CheckPlatformSupportsShadows());
    }

    unsigned char SystemInfo_Get_Custom_PropSupportsRawShadowDepthSampling()
    {
        CheckMainThread("get_supportsRawShadowDepthSampling");
        // Adds the raw sampling capability to the two conditions of get_supportsShadows, so it
        // cannot be true where that one is false.
        return ToBool(Caps().supportsRawShadowDepthSampling && RenderToTexture() && CheckPlatformSupportsShadows());
    }

    unsigned char SystemInfo_Get_Custom_PropSupportsRenderTextures()
    {
        CheckMainThread("get_supportsRenderTextures");
        return ToBool(RenderToTexture());
    }

    unsigned char SystemInfo_Get_Custom_PropSupportsRenderToCubemap()
    {
        CheckMainThread("get_supportsRenderToCubemap");
        // The cubemap capability on its own is not enough; a device that reports it but lacks
        // render textures still gives false.
        return ToBool(RenderToTexture() && Caps().supportsRenderToCubemap);
    }

    unsigned char SystemInfo_Get_Custom_PropSupportsImageEffects()
    {
        CheckMainThread("get_supportsImageEffects");
        // Reads the level of non-power-of-two support for render textures, which is a different
        // field from the one get_npotSupport returns. A level of 0 means no image effects, and a
        // level above 0 is enough.
        return ToBool(RenderToTexture() && Caps().renderTextureNpotSupport > 0);
    }

    unsigned char SystemInfo_Get_Custom_PropSupports3DTextures()
    {
        CheckMainThread("get_supports3DTextures");
        return ToBool(Caps().supports3DTextures);
    }

    unsigned char SystemInfo_Get_Custom_PropSupportsComputeShaders()
    {
        CheckMainThread("get_supportsComputeShaders");
        return ToBool(Caps().supportsComputeShaders);
    }

    unsigned char SystemInfo_Get_Custom_PropSupportsInstancing()
    {
        CheckMainThread("get_supportsInstancing");
        return ToBool(Caps().supportsInstancing);
    }

    unsigned char SystemInfo_Get_Custom_PropSupportsSparseTextures()
    {
        CheckMainThread("get_supportsSparseTextures");
        // The capability is compared with 0, so different non-zero values all reach the script as
        // plain true.
        return ToBool(Caps().supportsSparseTextures != 0);
    }

    int SystemInfo_Get_Custom_PropSupportedRenderTargetCount()
    {
        CheckMainThread("get_supportedRenderTargetCount");
        // Without render textures the stored count is overridden: a capability of 4 targets, for
        // example, would still be reported as 0.
        return RenderToTexture() ? Caps().supportedRenderTargetCount : 0;
    }

    // Unlike the other support queries this one is an int on the script side, so it returns 1 or 0
    // instead of going through ToBool.
    int SystemInfo_Get_Custom_PropSupportsStencil()
    {
        CheckMainThread("get_supportsStencil");
        return Caps().supportsStencil ? 1 : 0;
    }

    // Accepts 0 up to one below the format count. For example, -1 becomes 4294967295 as unsigned
    // and fails the same single comparison that catches numbers that are too large.
    unsigned char SystemInfo_CUSTOM_SupportsRenderTextureFormat(int format)
    {
        CheckMainThread("SupportsRenderTextureFormat");
        // Negative numbers are huge unsigned ones.
        if (uint32_t(format) >= uint32_t(GraphicsCaps::kRenderTextureFormatCount))
            Scripting::RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
        // The format indexes the table directly, so this must stay behind the range check. A valid
        // format is still refused when render textures are missing.
        return ToBool(RenderToTexture() && Caps().supportsRenderTextureFormat[format]);
    }

    unsigned char SystemInfo_CUSTOM_SupportsTextureFormat(int format)
    {
        CheckMainThread("SupportsTextureFormat");
        // Valid texture formats start at 1, so 0 raises here although it is accepted as a render
        // texture format. The count is cast to int to keep the comparison signed, and negative
        // numbers fail the first test.
        if (format < 1 || format >= int(GraphicsCaps::kTextureFormatCount))
            Scripting::RaiseArgumentException("Failed SupportsTextureFormat; format is not a valid TextureFormat");
        // Sampling a texture needs no render target, so the table entry alone decides.
        return ToBool(Caps().supportsTextureFormat[format]);
    }

    // Hands the level through unchanged, so the script sees a number, not a yes or no.
    int SystemInfo_Get_Custom_PropNpotSupport()
    {
        CheckMainThread("get_npotSupport");
        return Caps().npotSupport;
    }

    // This and the next two getters are text from the platform layer and do not depend on a
    // graphics device.
    MonoString* SystemInfo_Get_Custom_PropDeviceUniqueIdentifier()
    {
        CheckMainThread("get_deviceUniqueIdentifier");
        return Text(systeminfo::GetDeviceUniqueIdentifier());
    }

    MonoString* SystemInfo_Get_Custom_PropDeviceName()
    {
        CheckMainThread("get_deviceName");
        return Text(systeminfo::GetDeviceName());
    }

    MonoString* SystemInfo_Get_Custom_PropDeviceModel()
    {
        CheckMainThread("get_deviceModel");
        return Text(systeminfo::GetDeviceModel());
    }

    unsigned char SystemInfo_Get_Custom_PropSupportsAccelerometer()
    {
        CheckMainThread("get_supportsAccelerometer");
        return ToBool(systeminfo::SupportsAccelerometer());
    }

    // Answered by the input sensors' code, whereas the accelerometer, location and vibration
    // queries go to the platform layer.
    unsigned char SystemInfo_Get_Custom_PropSupportsGyroscope()
    {
        CheckMainThread("get_supportsGyroscope");
        return ToBool(IsGyroAvailable());
    }

    unsigned char SystemInfo_Get_Custom_PropSupportsLocationService()
    {
        CheckMainThread("get_supportsLocationService");
        return ToBool(systeminfo::SupportsLocationService());
    }

    unsigned char SystemInfo_Get_Custom_PropSupportsVibration()
    {
        CheckMainThread("get_supportsVibration");
        return ToBool(systeminfo::SupportsVibration());
    }

    // The answer is fixed, but the thread check stays so that the property behaves like the
    // others.
    int SystemInfo_Get_Custom_PropDeviceType()
    {
        CheckMainThread("get_deviceType");
        return kDeviceTypeDesktop;
    }

    // The largest size the current device's capabilities report, passed on unchanged.
    int SystemInfo_Get_Custom_PropMaxTextureSize()
    {
        CheckMainThread("get_maxTextureSize");
        return Caps().maxTextureSize;
    }

    // Ties the full managed name of a method to the function that answers it. A new function needs
    // an entry here to be reachable from scripts through this table, its name must match the
    // managed declaration exactly, and its parameters and return type have to fit that
    // declaration.
    const ICallEntry s_SystemInfoICalls[] = {
        NORVO_ICALL("NorvoEngine.SystemInfo::get_operatingSystem", SystemInfo_Get_Custom_PropOperatingSystem),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_processorType", SystemInfo_Get_Custom_PropProcessorType),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_processorFrequency", SystemInfo_Get_Custom_PropProcessorFrequency),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_processorCount", SystemInfo_Get_Custom_PropProcessorCount),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_systemMemorySize", SystemInfo_Get_Custom_PropSystemMemorySize),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_graphicsMemorySize", SystemInfo_Get_Custom_PropGraphicsMemorySize),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_graphicsDeviceName", SystemInfo_Get_Custom_PropGraphicsDeviceName),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_graphicsDeviceVendor", SystemInfo_Get_Custom_PropGraphicsDeviceVendor),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_graphicsDeviceID", SystemInfo_Get_Custom_PropGraphicsDeviceID),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_graphicsDeviceVendorID", SystemInfo_Get_Custom_PropGraphicsDeviceVendorID),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_graphicsDeviceType", SystemInfo_Get_Custom_PropGraphicsDeviceType),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_graphicsDeviceVersion", SystemInfo_Get_Custom_PropGraphicsDeviceVersion),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_graphicsShaderLevel", SystemInfo_Get_Custom_PropGraphicsShaderLevel),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_graphicsMultiThreaded", SystemInfo_Get_Custom_PropGraphicsMultiThreaded),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportsShadows", SystemInfo_Get_Custom_PropSupportsShadows),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportsRawShadowDepthSampling", SystemInfo_Get_Custom_PropSupportsRawShadowDepthSampling),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportsRenderTextures", SystemInfo_Get_Custom_PropSupportsRenderTextures),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportsRenderToCubemap", SystemInfo_Get_Custom_PropSupportsRenderToCubemap),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportsImageEffects", SystemInfo_Get_Custom_PropSupportsImageEffects),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supports3DTextures", SystemInfo_Get_Custom_PropSupports3DTextures),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportsComputeShaders", SystemInfo_Get_Custom_PropSupportsComputeShaders),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportsInstancing", SystemInfo_Get_Custom_PropSupportsInstancing),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportsSparseTextures", SystemInfo_Get_Custom_PropSupportsSparseTextures),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportedRenderTargetCount", SystemInfo_Get_Custom_PropSupportedRenderTargetCount),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportsStencil", SystemInfo_Get_Custom_PropSupportsStencil),
        NORVO_ICALL("NorvoEngine.SystemInfo::SupportsRenderTextureFormat", SystemInfo_CUSTOM_SupportsRenderTextureFormat),
        NORVO_ICALL("NorvoEngine.SystemInfo::SupportsTextureFormat", SystemInfo_CUSTOM_SupportsTextureFormat),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_npotSupport", SystemInfo_Get_Custom_PropNpotSupport),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_deviceUniqueIdentifier", SystemInfo_Get_Custom_PropDeviceUniqueIdentifier),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_deviceName", SystemInfo_Get_Custom_PropDeviceName),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_deviceModel", SystemInfo_Get_Custom_PropDeviceModel),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportsAccelerometer", SystemInfo_Get_Custom_PropSupportsAccelerometer),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportsGyroscope", SystemInfo_Get_Custom_PropSupportsGyroscope),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportsLocationService", SystemInfo_Get_Custom_PropSupportsLocationService),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_supportsVibration", SystemInfo_Get_Custom_PropSupportsVibration),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_deviceType", SystemInfo_Get_Custom_PropDeviceType),
        NORVO_ICALL("NorvoEngine.SystemInfo::get_maxTextureSize", SystemInfo_Get_Custom_PropMaxTextureSize),
    };
}

namespace bindings
{
    // Gives the registration code the table and its length. The table is static, so the pointer
    // stays valid for the whole run and must not be freed by the caller.
    const ICallEntry* GetSystemInfoICalls(size_t& count)
    {
        // The length is computed from the array itself, so it follows added or removed entries.
        // The table has no end marker, which makes this count the only limit for a loop over it.
        count = sizeof(s_SystemInfoICalls) / sizeof(s_SystemInfoICalls[0]);
        return s_SystemInfoICalls;
    }
}
