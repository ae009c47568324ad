/*
 * Hands out temporary render textures and tracks them by instance ID rather than by pointer, so a
 * texture destroyed elsewhere resolves to null instead of dangling. An ID sits in m_Taken while a
 * caller holds the texture and moves to an entry of m_FreeList on release; GetTempBuffer moves it
 * back or falls through to CreateTexture. CollectUnused advances the counter that
 * ReleaseTempBuffer stamps into the entries, and destroys what has aged out.
 * InitRenderBufferManager has to run before GetRenderBufferManager, which dereferences the global
 * pointer. ChooseSuitableFSAALevel stands apart and shares no state with the pool.
 */
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Allocator/MemoryPoolImpl.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include <algorithm>
#include <new>

namespace
{
    ProfilerInformation gGarbageCollectMarker("RenderTexture.GarbageCollectTemporary", kGroupOther, false);

    // Hidden, never saved and never unloaded.
    const int kTemporaryHideFlags = 61;

    RenderBufferManager* gRenderBufferManager = nullptr;

    // Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, while 96 & 95 is
    // 64.
    bool IsPowerOfTwo(int value)
    {
        return value > 0 && (value & (value - 1)) == 0;
    }

}

RenderBufferManager& GetRenderBufferManager()
{
    // Needs a live instance; code that may run before start-up or after shutdown takes the pointer
    // variant and tests it.
    return *gRenderBufferManager;
}

RenderBufferManager* GetRenderBufferManagerPtr()
{
    return gRenderBufferManager;
}

void RenderBufferManager::InitRenderBufferManager()
{
    // A repeated call keeps the existing pool with its entries.
    if (gRenderBufferManager == nullptr)
        gRenderBufferManager = NORVO_NEW(RenderBufferManager, kMemRenderer)();
}

void RenderBufferManager::CleanupRenderBufferManager()
{
    NORVO_DELETE(gRenderBufferManager, kMemRenderer);
    // Cleared so that GarbageCollect and Cleanup do nothing from here on and a later
    // initialisation builds a new pool.
    gRenderBufferManager = nullptr;
}

RenderBufferManager::~RenderBufferManager()
{
    // The loop ends because destroying an entry unlinks it from the list; nothing else here takes
    // it out.
    while (!m_FreeList.empty())
        FreeEntryBlock(&*m_FreeList.begin());
}

RenderTexture* RenderBufferManager::Resolve(int instanceID)
{
    Object* object = InstanceIDToObject(instanceID);
    // The class check keeps the cast valid when the ID belongs to some other kind of object.
    return object != nullptr && object->IsDerivedFrom(RenderTexture::kClassID) ? static_cast<RenderTexture*>(object) : nullptr;
}

void RenderBufferManager::FreeEntryBlock(FreeEntry* entry)
{
    // The entry was built with placement new in a pool block, so its destructor is called by hand,
    // before the block goes back.
    entry->~FreeEntry();
    memory_pool_impl<sizeof(FreeEntry)>::Deallocate(entry);
}

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, DepthBufferFormat depthFormat,
                                                  RenderTextureFormat colorFormat, unsigned options,
                                                  RenderTextureReadWrite readWrite, int antiAliasing)
{
    GfxDevice* device = GetGfxDevice();
    // The default formats are replaced by concrete ones before the search, because the free
    // textures are compared by the format they really have.
    if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = device != nullptr ? device->GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    else if (colorFormat == kRTFormatDefault)
        colorFormat = device != nullptr ? device->GetDefaultRTFormat() : kRTFormatARGB32;
    const RenderTextureFormat defaultHDR = device != nullptr ? device->GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    // The same rule as in RenderTexture::SetSRGBReadWrite. If the two differed, the flag stored in
    // a texture would not equal the one searched for, and the texture would never be reused.
    const bool sRGB = readWrite != kRTReadWriteLinear && GetActiveColorSpace() == kColorSpaceLinear && colorFormat != defaultHDR;
    const bool cube = (options & kRBCubemap) != 0;
    const bool depthResolve = (options & kRBDepthResolveTarget) != 0;
    const bool fromScript = (options & kRBCreatedFromScript) != 0;

    if (width <= 0 || height <= 0)
    {
        const auto getCurrentCameraScreenViewport = gRenderTextureCameraHooks.Get().getCurrentCameraScreenViewport;
        RectInt viewport;
        if (cube || getCurrentCameraScreenViewport == nullptr || !getCurrentCameraScreenViewport(viewport))
            return nullptr;
        // One non-positive size is enough to get here, and the other is then replaced even if it
        // was positive: 64 x 0 with a 1280 x 720 viewport gives 1280 x 720. A width of -3 gives
        // 1280 / 3 = 426.
        width = width >= 0 ? viewport.width : viewport.width / -width;
        height = height >= 0 ? viewport.height : viewport.height / -height;
    }

    // Leaves 1, 2, 4 and 8, the values SetAntiAliasing accepts.
    if (antiAliasing < 1 || antiAliasing > 8 || !IsPowerOfTwo(antiAliasing))
        return nullptr;
    // RenderTexture::Create has the same condition for cubes; checking here avoids making an
    // object that could not get surfaces.
    if (cube && (width != height || !IsPowerOfTwo(width)))
        return nullptr;
    // A texture made with an unknown format would keep its default one and
    // never match again: such requests get nothing.
    if (uint32_t(colorFormat) >= uint32_t(kRenderTextureFormatCount) || uint32_t(depthFormat) >= uint32_t(kDepthBufferFormatCount))
        return nullptr;

    const TextureDimension dimension = cube ? kTexDimCUBE : kTexDim2D;
    // Releases are appended at the back, so the walk from the front finds the matching texture
    // that has waited longest.
    for (List<FreeEntry>::iterator it = m_FreeList.begin(); it != m_FreeList.end(); ++it)
    {
        RenderTexture* texture = Resolve(it->instanceID);
        // The texture was destroyed elsewhere. Its entry stays in the list until CollectUnused or
        // DestroyAllTextures frees it.
        if (texture == nullptr)
            continue;
        if (texture->GetDepthFormat() != depthFormat || texture->GetColorFormat() != colorFormat ||
            texture->GetDimension() != dimension || texture->GetSRGBReadWrite() != sRGB ||
            texture->GetAntiAliasing() != antiAliasing || texture->GetDepthResolveTarget() != depthResolve ||
            texture->GetWidth() != width || texture->GetHeight() != height)
            continue;

        m_Taken.insert(texture->GetInstanceID());
        // This invalidates the iterator, which is fine only because the function returns without
        // advancing it.
        FreeEntryBlock(&*it);
        // The previous holder may have changed the sampler settings, so they go back to defaults
        // with clamping and no anisotropy, then to the device.
        TextureSettings& settings = texture->GetSettings();
        settings.Reset();
        settings.m_WrapMode = kTexWrapClamp;
        settings.m_Aniso = 0;
        texture->ApplySettings();
        texture->SetCreatedFromScript(fromScript);
        if (fromScript)
            texture->DiscardContents();
        return texture;
    }

    RenderTexture* texture = CreateTexture(width, height, depthFormat, colorFormat, options, sRGB, antiAliasing);
    if (texture != nullptr)
        m_Taken.insert(texture->GetInstanceID());
    return texture;
}

RenderTexture* RenderBufferManager::CreateTexture(int width, int height, DepthBufferFormat depthFormat,
                                                  RenderTextureFormat colorFormat, unsigned options, bool sRGB,
                                                  int antiAliasing)
{
    // Counted before the allocation, so the first texture is number 1 and a failed attempt uses up
    // a number too.
    ++m_NameCounter;
    void* storage = operator new(sizeof(RenderTexture), kMemBaseObject, 16, "Objects", nullptr, __FILE__, __LINE__);
    RenderTexture* constructed = storage != nullptr ? new (storage) RenderTexture(kMemBaseObject, kObjectCreationMainThread) : nullptr;
    // Placed ahead of the null check so that the failing path pops as well.
    pop_allocation_root();
    if (constructed == nullptr)
        return nullptr;
    RenderTexture* texture = static_cast<RenderTexture*>(Object::AllocateAndAssignInstanceID(constructed));
    if (texture == nullptr)
    {
        // No ID was assigned and the returned pointer is null, so the object is deleted through
        // the pointer kept from construction.
        delete_object_internal_step2(constructed);
        return nullptr;
    }
    texture->Reset();
    texture->SetHideFlags(kTemporaryHideFlags);
    texture->SetName(Format("TempBuffer %d %ix%i", m_NameCounter, width, height).c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    // Has to precede SetSRGBReadWrite, which reads the stored colour format to decide whether sRGB
    // applies.
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension((options & kRBCubemap) != 0 ? kTexDimCUBE : kTexDim2D);
    texture->SetSRGBReadWrite(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthResolveTarget((options & kRBDepthResolveTarget) != 0);
    // Clamps the values set above and links the texture into the registry. Create follows, since
    // the setters refuse changes once surfaces exist.
    texture->AwakeFromLoad(kAwakeCreatedByCode);
    // Returned also without surfaces: Create logged why.
    if ((options & kRBCreatedFromScript) == 0)
        texture->Create();
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    // Erasing doubles as the ownership test: a foreign texture, or one released twice, is not in
    // the set and is left untouched.
    if (m_Taken.erase(texture->GetInstanceID()) == 0)
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", texture);
        return;
    }
    void* block = memory_pool_impl<sizeof(FreeEntry)>::Allocate();
    if (block == nullptr)
    {
        // Without an entry the texture cannot wait for reuse.
        DestroySingleObject(texture);
        return;
    }
    FreeEntry* entry = new (block) FreeEntry();
    // The age is counted from this stamp, in collections and not in time.
    entry->frameStamp = m_FrameCounter;
    entry->instanceID = texture->GetInstanceID();
    m_FreeList.push_back(*entry);
}

void RenderBufferManager::CollectUnused(int maxAge)
{
    // Wraps instead of overflowing; a wrapped counter makes every age negative.
    m_FrameCounter = int(uint32_t(m_FrameCounter) + 1u);
    for (List<FreeEntry>::iterator it = m_FreeList.begin(); it != m_FreeList.end();)
    {
        FreeEntry& entry = *it;
        // Advanced before the entry can be freed, because freeing it destroys the link the
        // iterator stands on.
        ++it;
        // Subtracted in 64 bits, so a stamp of 2^31 - 1 against a counter wrapped to -2^31 gives
        // -(2^32 - 1) and the entry is collected. With maxAge 15, a texture stamped 0 survives at
        // counter 15 and goes at 16.
        const int64_t age = int64_t(m_FrameCounter) - entry.frameStamp;
        if (age <= maxAge && age >= 0)
            continue;
        PROFILER_AUTO(gGarbageCollectMarker);
        DestroySingleObject(Resolve(entry.instanceID));
        FreeEntryBlock(&entry);
    }
}

void RenderBufferManager::DestroyAllTextures()
{
    while (!m_FreeList.empty())
    {
        FreeEntry& entry = *m_FreeList.begin();
        DestroySingleObject(Resolve(entry.instanceID));
        FreeEntryBlock(&entry);
    }
    // Copied first: destruction must not walk a set it changes.
    dynamic_array<int> taken(kMemTempAlloc);
    for (int instanceID : m_Taken)
        taken.push_back(instanceID);
    // Emptied before the textures are destroyed, so the pool no longer claims any of them while
    // that runs.
    m_Taken.clear();
    for (int instanceID : taken)
        DestroySingleObject(Resolve(instanceID));
}

void RenderBufferManager::GarbageCollect(int maxAge)
{
    if (gRenderBufferManager != nullptr)
        gRenderBufferManager->CollectUnused(maxAge);
}

void RenderBufferManager::Cleanup()
{
    if (gRenderBufferManager != nullptr)
        gRenderBufferManager->DestroyAllTextures();
}

int ChooseSuitableFSAALevel(int width, int height, int backBufferBytesPerPixel, int frontBufferBytesPerPixel,
                            int depthBytesPerPixel, int samples)
{
    if (!GetGraphicsCaps().supportsMultiSampling)
        return 0;
    if (IVRDevice* vr = GetIVRDevice())
    {
        if (vr->GetDisableBackBufferMSAA())
            return 0;
    }
    // Megabytes to kilobytes, the unit that need() returns as well.
    const int vram = int(GetGraphicsCaps().graphicsMemorySize * 1024.0f);
    // The budget is the least of the memory minus 16 MB, 256 MB and half the memory. For 256 MB
    // that is min(245760, 262144, 131072) = 131072 KB.
    int limit = std::min(vram - 16384, 262144);
    limit = std::min(limit, int(float(vram) * 0.5f));
    // In 64 bits: large screens overflow 32 (7680 x 4320 x 68 is above 2^31).
    auto need = [&](int count) {
        return int64_t(width) * height * (frontBufferBytesPerPixel + int64_t(backBufferBytesPerPixel + depthBytesPerPixel) * std::max(count, 1)) /
               1024;
    };
    // For 1920 x 1080 with 4 bytes each and that budget, 8 samples need 137700 KB and are halved;
    // 4 need 72900 KB and stay. The loop stops after halving 2 or 3, whether or not the result
    // fits.
    while (need(samples) >= limit)
    {
        const int before = samples;
        samples /= 2;
        if (before <= 3)
            break;
    }
    return samples == 1 ? 0 : samples;
}
