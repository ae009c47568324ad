/*
 * Carries what textures share: sampler settings sent to the device when they change, a map from
 * device handles to textures, and quality controls that walk the loaded textures. Lower layers
 * reach this code through hooks that InitializeClass installs and CleanupClass empties; the handle
 * map is made and destroyed by the same two calls. A new limit or anisotropic mode is stored in
 * TextureLimits, then textures are reloaded or get their settings again. UploadTexture2DData needs
 * no texture object: it decodes, leaves out top levels and hands the rest to the device.
 */
#include "Runtime/Graphics/Texture.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/TextureLimits.h"
#include "Runtime/Graphics/TextureOp.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"
#include <climits>
#include <algorithm>
#include <map>

namespace
{
    // Compared by number in the reload loops, which leave procedural textures to
    // gProceduralReloadHook.
    const ClassIDType kProceduralTextureClassID = 186;
    // One texel, sent when even the smallest level that may be used is larger than the device
    // takes.
    const uint8_t kDummyTextureData[4] = {0xFF, 0x80, 0x80, 0xFF};

    int gForceAnisoMinLevel = 9;
    int gAnisoMaxLevel = 16;

    // Created by the class initialise hook, destroyed by its clean-up hook.
    typedef std::map<uint32_t, Texture*> TextureIDMap;
    // Holds plain pointers and owns no texture; MainThreadCleanup takes a texture's entry out.
    TextureIDMap* gTextureIDMap = nullptr;

    void CollectTextures(dynamic_array<Object*>& textures, bool sorted)
    {
        Object::FindObjectsOfType(Texture::kClassID, textures, sorted);
    }

    // What hangs on the textures once they were reloaded: procedural
    // textures reload through their materials, sprites recompute their UVs.
    void ReloadTextureDependents(bool unload, bool load)
    {
        // Either hook may be empty. Sprites go last, so that they read sizes after procedural
        // textures have reloaded too.
        if (const Texture::ProceduralReloadHook reloadProcedural = gProceduralReloadHook.Get())
            reloadProcedural(unload, load);
        if (const SpriteReloadHook reloadSprites = gSpriteReloadHook.Get())
            reloadSprites();
    }

    void ReloadForNewLimit(int)
    {
        dynamic_array<Object*> textures(kMemTempAlloc);
        CollectTextures(textures, false);
        for (Object* object : textures)
        {
            if (object->IsDerivedFrom(kProceduralTextureClassID))
                continue;
            Texture* texture = static_cast<Texture*>(object);
            // Without force, a texture that cannot be reloaded may keep its device copy: Texture2D
            // does so, and its upload then returns at once as well.
            texture->UnloadFromGfxDevice(false);
            texture->UploadToGfxDevice();
        }
        ReloadTextureDependents(true, true);
    }

    void ApplyAnisoMode(int mode)
    {
        Texture::SetAnisoLimit(mode);
    }

    // The property sheets, below this library, read a texture through this.
    void DescribeForPropertySheet(const Texture& texture, bool deviceSize, ShaderPropertySheetTextureInfo& out)
    {
        // Handle and size are chosen as a pair: the main texture with its device size, or the
        // unscaled one with the stored size.
        out.id = deviceSize ? texture.GetTextureID() : texture.GetUnscaledTextureID();
        out.dimension = texture.GetDimension();
        out.width = deviceSize ? texture.GetGLWidth() : texture.GetDataWidth();
        out.height = deviceSize ? texture.GetGLHeight() : texture.GetDataHeight();
        out.texelSizeX = texture.GetTexelSizeX();
        out.texelSizeY = texture.GetTexelSizeY();
        out.usageMode = texture.GetUsageMode();
        out.storedColorSpace = texture.GetStoredColorSpace();
    }
}

constinit HookSlot<Texture::ProceduralReloadHook> gProceduralReloadHook;
constinit HookSlot<SpriteReloadHook> gSpriteReloadHook;

Texture::Texture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_TextureSettings.Reset();
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        m_TexID = device->CreateTextureID();
}

Texture::~Texture()
{
}

void Texture::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(Texture)), &ProduceNothing, true, false);
}

template<class TransferFunction>
void Texture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Texture)

void Texture::InitializeClass()
{
    if (gTextureIDMap == nullptr)
        gTextureIDMap = NORVO_NEW(TextureIDMap, kMemTexture)();
    gReloadAllTexturesHook.Install(&ReloadForNewLimit);
    gAnisoLimitHook.Install(&ApplyAnisoMode);
    gShaderPropertySheetTextureHook.Install(&DescribeForPropertySheet);
}

void Texture::CleanupClass()
{
    gReloadAllTexturesHook.Install(nullptr);
    gAnisoLimitHook.Install(nullptr);
    gShaderPropertySheetTextureHook.Install(nullptr);
    NORVO_DELETE(gTextureIDMap, kMemTexture);
}

void Texture::MainThreadCleanup()
{
    // The entry goes before the handle is freed: a handle the device gave out again would
    // otherwise still lead to this dying texture.
    RemoveTextureFromIDMap(m_TexID);
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        device->FreeTextureID(m_TexID);
    m_TexID = TextureID();
    Super::MainThreadCleanup();
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::Reset()
{
    Super::Reset();
    m_UsageMode = kTexUsageNone;
    m_ColorSpace = kTexColorSpaceLinear;
}

TextureColorSpace Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == kColorSpaceLinear ? m_ColorSpace : kTexColorSpaceLinear;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace(), GetShadowSamplingMode(), false);
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetUsageMode(TextureUsageMode mode)
{
    if (m_UsageMode == mode)
        return;
    m_UsageMode = mode;
    // This sends sampler settings; pixels already on the device keep the mode they were uploaded
    // with until the next upload.
    ApplySettings();
}

void Texture::SetStoredColorSpace(TextureColorSpace space)
{
    if (m_ColorSpace == space)
        return;
    m_ColorSpace = space;
    ApplySettings();
}

intptr_t Texture::GetNativeTexturePtr()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr ? device->GetNativeTexturePointer(m_TexID) : 0;
}

void Texture::Release()
{
    // Retain and Release must pair up. Going from 1 to 0 may destroy the texture, so the caller
    // must not touch it afterwards; an unmatched Release goes from 0 to -1 and destroys nothing.
    if (--m_RefCount == 0 && GetCachedScriptingObject() == nullptr)
        DestroySingleObject(this);
}

int Texture::GetMasterTextureLimit()
{
    return TextureLimits::GetMasterTextureLimit();
}

void Texture::SetMasterTextureLimit(int limit, bool reloadTextures)
{
    // The limits store the value and call back into ReloadForNewLimit.
    TextureLimits::SetMasterTextureLimit(limit, reloadTextures);
}

int Texture::GetAnisoLimit()
{
    return TextureLimits::GetAnisoLimit();
}

void Texture::SetAnisoLimit(int mode)
{
    SetAnisoLimitInternal(mode, false);
}

void Texture::SetAnisoLimitInternal(int mode, bool forced)
{
    // SetGlobalAnisoLimits forces its way past this test, because there the range changes while
    // the mode stays.
    if (mode == TextureLimits::GetAnisoLimit() && !forced)
        return;
    TextureLimits::StoreAnisoLimit(mode);
    int minAniso = 1;
    int maxAniso = gAnisoMaxLevel;
    // With the default 9 and 16, disabling gives the range 1 to 1, enabling 1 to 16 and forcing 9
    // to 16.
    if (mode == kAnisoForceEnable)
        minAniso = gForceAnisoMinLevel;
    else if (mode == kAnisoDisable)
        maxAniso = 1;
    TextureSettings::SetAnisoLimits(minAniso, maxAniso);

    // The new range takes effect on a texture when its settings are applied again, so this must
    // follow SetAnisoLimits. Procedural textures are not skipped here.
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures, false);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

void Texture::SetGlobalAnisoLimits(int forcedMin, int globalMax)
{
    // -1 restores the default. It is replaced before the comparison below, so passing -1 twice on
    // untouched limits does nothing.
    if (forcedMin == -1)
        forcedMin = 9;
    if (globalMax == -1)
        globalMax = 16;
    if (forcedMin == gForceAnisoMinLevel && globalMax == gAnisoMaxLevel)
        return;
    gForceAnisoMinLevel = forcedMin;
    gAnisoMaxLevel = globalMax;
    SetAnisoLimitInternal(TextureLimits::GetAnisoLimit(), true);
}

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    // IDs are kept instead of pointers, because an upload may reload objects from disk; an ID that
    // no longer yields an object is skipped.
    Object::FindInstanceIDsOfType(kClassID, instanceIDs, true);
    for (int instanceID : instanceIDs)
    {
        Object* object = InstanceIDToObject(instanceID);
        if (object == nullptr || object->IsDerivedFrom(kProceduralTextureClassID))
            continue;
        Texture* texture = static_cast<Texture*>(object);
        if (unload)
            texture->UnloadFromGfxDevice(forceUnloadAll);
        if (load)
            texture->UploadToGfxDevice();
    }
    ReloadTextureDependents(unload, load);
}

Texture* Texture::FindTextureByID(TextureID id)
{
    if (gTextureIDMap == nullptr)
        return nullptr;
    auto found = gTextureIDMap->find(id.m_ID);
    return found != gTextureIDMap->end() ? found->second : nullptr;
}

void Texture::AddTextureToIDMap(TextureID id, Texture* texture)
{
    if (gTextureIDMap != nullptr && id.IsValid())
        (*gTextureIDMap)[id.m_ID] = texture;
}

void Texture::RemoveTextureFromIDMap(TextureID id)
{
    if (gTextureIDMap != nullptr)
        gTextureIDMap->erase(id.m_ID);
}

bool Texture::UploadTexture2DData(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int mipCount,
                                  TextureFormat format, uint32_t uploadFlags, TextureUsageMode usageMode, TextureColorSpace colorSpace,
                                  int masterTextureLimit, GfxDevice& device)
{
    uint8_t* decoded = nullptr;
    if (IsCrunchedTextureFormat(format))
    {
        if (data == nullptr)
            return false;
        // Goes in as the crunched byte count and comes back as the decoded one. A negative size
        // becomes 0 before the unsigned cast.
        uint32_t decodedSize = uint32_t(std::max(dataSize, 0));
        decoded = DecompressCrunch(data, decodedSize, format, mipCount, width, height, 1, kMemTempAlloc);
        if (decoded == nullptr || decodedSize > uint32_t(INT32_MAX))
        {
            if (decoded != nullptr)
                NORVO_FREE(kMemTempAlloc, decoded);
            ErrorString("Decrunching failed.");
            return false;
        }
        data = decoded;
        dataSize = int(decodedSize);
        uploadFlags &= ~1u;
    }

    const int last = mipCount - 1;
    int skipped = 0;
    // Finds the largest number of levels to leave out, up to the limit, that keeps both sides at 8
    // or more. For 64x16 with limit 2, two levels would give 16x4, so one is left out, giving
    // 32x8. An image with a single level is not reduced.
    for (int n = std::min(masterTextureLimit, last); n >= 1; --n)
    {
        if ((width >> n) >= 8 && (height >> n) >= 8)
        {
            skipped = n;
            break;
        }
    }
    size_t offset = 0;
    // The offset must grow before the sides are halved, as it counts the bytes of the level being
    // left out: 4096 for 64x16 at 4 bytes a texel.
    auto leaveOutLevel = [&]() {
        offset += CalculateImageSize64(width, height, format);
        width = std::max(1, width >> 1);
        height = std::max(1, height >> 1);
    };
    for (int i = 0; i < skipped; ++i)
        leaveOutLevel();

    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // The device's maximum has no 8-texel floor. A 16384x16384 image with a full chain and a
    // maximum of 4096 loses two levels.
    while (skipped < last && (width > maxSize || height > maxSize))
    {
        leaveOutLevel();
        ++skipped;
    }

    // True when the levels ran out before the image fitted; the one-texel image still counts as
    // success. Otherwise size and level count describe what remains after the offset, and missing
    // data stays null instead of becoming null plus an offset.
    if (width > maxSize || height > maxSize)
        device.UploadTexture2D(texture, kTexDim2D, kDummyTextureData, sizeof(kDummyTextureData), 1, 1, kTexFormatARGB32, 1, uploadFlags,
                               usageMode, colorSpace);
    else
        device.UploadTexture2D(texture, kTexDim2D, data != nullptr ? data + offset : nullptr, int(dataSize - int64_t(offset)), width,
                               height, format, mipCount - skipped, uploadFlags, usageMode, colorSpace);

    if (decoded != nullptr)
        NORVO_FREE(kMemTempAlloc, decoded);
    return true;
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Texture)

size_t Texture::GetRuntimeMemorySize() const
{
    return Super::GetRuntimeMemorySize() + GetDeviceMemorySize(m_TexID);
}

size_t Texture::GetDeviceMemorySize(TextureID id)
{
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    // Gives 0 without a profiler or for a zero handle, so GetRuntimeMemorySize then covers the
    // object alone.
    return profiler != nullptr && id.m_ID != 0 ? profiler->GetRelatedIDMemorySize(id.m_ID) : 0;
}
