/*
 * Runs a camera's image filters in two stages, opaque and final, handing the picture from filter
 * to filter through pooled render textures, and draws the full-screen quads that carry out a blit.
 * Prepare takes the two stage textures from the pool, DoRender runs one stage, and the final stage
 * gives them back, so the order is Prepare, opaque DoRender, final DoRender. The global gChain
 * tells GetDestRenderTargetSurfaces which texture is the stage's source and which its final
 * destination; a Blit issued inside a filter callback thereby binds the same surfaces DoRender has
 * just readied for that filter.
 */
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>

namespace
{
    ProfilerInformation gImageEffectsMarker("Camera.ImageEffects", kGroupRender);
    ProfilerInformation gBlitMarker("Graphics.Blit", kGroupRender);
    const char* const kImageEffectsEvent = "Camera.ImageEffects";
    const int kImageFiltersHiddenDontSave = 61;
    const unsigned kActiveWasMultisampled = 2;

    Norvo::Material* gBlitCopyMaterial = nullptr;
    bool gReportedNoRenderTextures = false;

    // The chain being run; saved and restored around every stage so that a
    // callback may render a camera or blit in turn.
    struct ChainState
    {
        // True just while a filter callback is being run. Outside it, a bind of the final
        // destination uses that texture's own depth.
        bool insideCallback = false;
        // The texture the stage started from, not the input of the current filter: DoRender sets
        // it once and ReleaseToPool clears it. It is kept for its depth surface.
        RenderTexture* source = nullptr;
        RenderTexture* finalDestination = nullptr;
    };
    ChainState gChain;

    Prismal::FastPropertyName MainTexName()
    {
        // Filled on the first call, not during static initialization, so nothing depends on the
        // name table being ready when globals are constructed.
        static Prismal::FastPropertyName name;
        if (!name.IsValid())
            name.Init("_MainTex");
        return name;
    }

    Prismal::FastPropertyName BlurOffsetsName()
    {
        static Prismal::FastPropertyName name;
        if (!name.IsValid())
            name.Init("_BlurOffsets");
        return name;
    }

    // Prepare and DoRender both test this, so when it fails no targets are taken and no stage
    // runs.
    bool RenderTexturesUsable()
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        return caps.supportsRenderTextures && caps.renderTextureNpotSupport != 0;
    }

    // The behaviour's index in its game object's component list, -1 when it
    // has none.
    int ComponentOrderKey(Object* behaviour)
    {
        // The class test has to precede the cast, since a filter's behaviour is held as a plain
        // Object that need not be a component.
        if (behaviour == nullptr || !behaviour->IsDerivedFrom(Norvo::Component::kClassID))
            return -1;
        Norvo::Component* component = static_cast<Norvo::Component*>(behaviour);
        Norvo::GameObject* gameObject = component->GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
    }

    // The colour and depth a filter writes: the stage's final destination
    // keeps the source's depth (the camera's) when the sizes match.
    bool GetDestRenderTargetSurfaces(RenderTexture* texture, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
    {
        // Surfaces exist once the texture is created, so creation is forced here. On failure the
        // function returns false with both handles untouched, and callers must not bind them.
        if (texture != nullptr && !texture->IsCreated() && !texture->Create())
            return false;
        // The size check matters because colour and depth bound together must agree in size. If
        // the sizes differ, or the source has already gone back to the pool, the texture's own
        // depth is used.
        if (gChain.insideCallback && texture != nullptr && texture == gChain.finalDestination && gChain.source != nullptr &&
            texture->GetWidth() == gChain.source->GetWidth() && texture->GetHeight() == gChain.source->GetHeight())
        {
            if (!gChain.source->IsCreated() && !gChain.source->Create())
                return false;
            color = texture->GetColorSurfaceHandle();
            depth = gChain.source->GetDepthSurfaceHandle();
            return true;
        }
        if (texture != nullptr)
        {
            color = texture->GetColorSurfaceHandle();
            depth = texture->GetDepthSurfaceHandle();
            return true;
        }
        // A null texture stands for the back buffer, which is also how a null final destination is
        // handled.
        GfxDevice& device = *GetGfxDevice();
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return true;
    }

    bool IsBackBuffer(const RenderSurfaceHandle& surface)
    {
        return surface.object != nullptr && surface.object->backBuffer;
    }

    bool ActiveTargetIsMultisampled()
    {
        RenderTexture* active = RenderTexture::GetActive(0);
        return active != nullptr && active->GetAntiAliasing() > 1;
    }

    void ReleaseToPool(RenderTexture* texture)
    {
        // Once pooled, the texture may be handed to someone else, so the chain must stop borrowing
        // its depth. Later steps test gChain.source for null and fall back to the destination's
        // own depth.
        if (texture == gChain.source)
            gChain.source = nullptr;
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->ReleaseTempBuffer(texture);
    }

    // Vertical extent of the source's picture inside a padded texture.
    void SourceExtent(Texture& source, float& u, float& v)
    {
        u = v = 1.0F;
        // Covers both axes, and the zero tests guard the divisions below. A picture 100 texels
        // wide in a padded texture 128 wide gives u = 100 / 128 = 0.78125; a texture that isn't
        // padded keeps 1.
        if (source.GetUsageMode() != kTexUsageAlwaysPadded || source.GetGLWidth() == 0 || source.GetGLHeight() == 0)
            return;
        u = float(source.GetDataWidth()) / float(source.GetGLWidth());
        v = float(source.GetDataHeight()) / float(source.GetGLHeight());
    }

    void CleanupBlitCopyMaterial(void*) { ImageFilters::CleanupImageFilterGlobals(); }
    RegisterRuntimeInitializeAndCleanup gImageFilterGlobals(nullptr, CleanupBlitCopyMaterial, 0, nullptr);
}

ImageFilters::ImageFilters()
    : m_OpaqueFilters(kMemRenderer), m_FinalFilters(kMemRenderer), m_TargetBeforeOpaque(nullptr),
      m_TargetAfterOpaque(nullptr), m_TargetFinal(nullptr)
{
}

ImageFilters::~ImageFilters() = default;

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    Filters& filters = filter.opaque ? m_OpaqueFilters : m_FinalFilters;
    // Keeps the list sorted by component index, walking back from the end past larger keys. With
    // keys 1 and 4 present, a filter of key 3 passes the 4, stops at the 1 and lands between them.
    // Equal keys stay in the order they were added, and filters of key -1 go ahead of those with
    // an index. Stored behaviours are dereferenced during the walk, so they must still be alive or
    // null.
    const int key = ComponentOrderKey(filter.behaviour);
    size_t position = filters.size();
    while (position > 0 && ComponentOrderKey(filters[position - 1].behaviour) > key)
        --position;
    filters.insert(filters.begin() + position, filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    // Searches both lists whatever filter.opaque says and drops every equal entry, so removing a
    // filter that was never added does nothing. The order of the remaining ones is kept.
    for (Filters* filters : {&m_OpaqueFilters, &m_FinalFilters})
        filters->erase(std::remove(filters->begin(), filters->end(), filter), filters->end());
}

// Takes the stage textures before the camera draws. The pointers are overwritten without a
// release, so a previous Prepare must have been followed by a final-stage DoRender, which returns
// both textures to the pool.
void ImageFilters::Prepare(bool forceIntoRT, bool hdr, int antiAliasing)
{
    if (m_OpaqueFilters.empty() && m_FinalFilters.empty() && !forceIntoRT)
        return;
    if (!RenderTexturesUsable())
    {
        // The flag limits the message to one, where this path could otherwise report on every
        // call.
        if (!gReportedNoRenderTextures)
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        gReportedNoRenderTextures = true;
        return;
    }
    // This one carries depth because the scene is drawn into it; the texture after the opaque
    // stage has none. Either pointer can be null if the pool can't deliver.
    m_TargetBeforeOpaque = GetTemporaryRT(true, hdr, antiAliasing, false, false);
    bool opaqueTransformsToLDR = false;
    for (const ImageFilter& filter : m_OpaqueFilters)
        opaqueTransformsToLDR = opaqueTransformsToLDR || filter.transformsToLDR;
    // One opaque filter that converts to LDR is enough to make the opaque stage's output LDR, even
    // with hdr set.
    m_TargetAfterOpaque = GetTemporaryRT(false, hdr && !opaqueTransformsToLDR, antiAliasing, false, false);
}

RenderTexture* ImageFilters::GetTargetAfterOpaque(bool forceIntoRT, bool usesScreenForCompositing) const
{
    // Must agree with the destination choice in DoRender's opaque stage, since this names the
    // texture the final stage reads. With opaque and final filters, no forcing and no screen
    // compositing, both pick m_TargetAfterOpaque. Without final filters or forcing, the opaque
    // stage writes straight to finalRT and this returns m_TargetBeforeOpaque.
    if (!m_OpaqueFilters.empty() && (!m_FinalFilters.empty() || forceIntoRT) && (forceIntoRT || !usesScreenForCompositing))
        return m_TargetAfterOpaque;
    return m_TargetBeforeOpaque;
}

// The caller owns the result and has to hand it back through ReleaseToPool or a function that
// calls it. Null means there is no pool or it had no texture to give.
RenderTexture* ImageFilters::GetTemporaryRT(bool depth, bool hdr, int antiAliasing, bool halfWidth, bool halfHeight)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    GfxDevice& device = *GetGfxDevice();
    const RenderTextureFormat format = hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat();
    // Sizes are passed as codes, -1 for full and -2 for half, separately per axis: halfWidth alone
    // gives -2, -1.
    RenderTexture* texture = pool->GetTempBuffer(halfWidth ? -2 : -1, halfHeight ? -2 : -1,
                                                 depth ? kDepthFormat24 : kDepthFormatNone, format, 0, kRTReadWriteDefault,
                                                 antiAliasing);
    if (texture == nullptr)
        return nullptr;
    texture->CorrectVerticalTexelSize(true);
    texture->SetName("ImageEffects Temp");
    return texture;
}

RenderTexture* ImageFilters::SwitchTargetToLDR(RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    // The replacement is taken while the old texture is still held, so the pool can't return the
    // same one. It has neither depth nor multisampling, and the old contents are not carried over,
    // which suits a texture about to be overwritten.
    RenderTexture* replacement = GetTemporaryRT(false, false, 1, false, false);
    ReleaseToPool(texture);
    // The pointer is just compared here, not dereferenced, as the texture already belongs to the
    // pool. If it was a stage target, the member moves to the replacement, so the final stage
    // releases the right texture, or null if none was obtained.
    if (texture == m_TargetBeforeOpaque)
        m_TargetBeforeOpaque = replacement;
    if (texture == m_TargetAfterOpaque)
        m_TargetAfterOpaque = replacement;
    return replacement;
}

void ImageFilters::ReleaseTarget(RenderTexture* texture)
{
    ReleaseToPool(texture);
    if (texture == m_TargetBeforeOpaque)
        m_TargetBeforeOpaque = nullptr;
    if (texture == m_TargetAfterOpaque)
        m_TargetAfterOpaque = nullptr;
}

RenderTexture* ImageFilters::TakeStageTemporary(StageTemporaries& temporaries, bool hdr)
{
    // Recorded in the stage's list so that DoRender can return whatever is left at the end,
    // however the chain ran.
    RenderTexture* texture = GetTemporaryRT(false, hdr, 1, false, false);
    if (texture != nullptr)
        temporaries.push_back(texture);
    return texture;
}

void ImageFilters::ReleaseStageTexture(StageTemporaries& temporaries, RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    // Removing the entry first prevents a second release when DoRender empties the list. A texture
    // that is neither a stage temporary nor one of the two targets, such as the caller's finalRT,
    // is left alone because it isn't owned here.
    StageTemporaries::iterator found = std::find(temporaries.begin(), temporaries.end(), texture);
    if (found != temporaries.end())
    {
        temporaries.erase(found);
        ReleaseToPool(texture);
    }
    else if (texture == m_TargetBeforeOpaque || texture == m_TargetAfterOpaque)
        ReleaseTarget(texture);
}

// Alternates between two textures: after a filter runs, its input becomes the spare that the next
// filter writes. With three filters starting from S, the first goes S to T, the second T to S, the
// third S to the destination, so a chain without LDR conversion needs one temporary however long
// it is.
void ImageFilters::DoRender(RenderTexture* finalRT, bool forceIntoRT, bool opaqueStage, bool usesScreenForCompositing,
                            bool hdr)
{
    if (!RenderTexturesUsable())
        return;
    PROFILER_AUTO(gImageEffectsMarker);
    ScopedGPUSection section(6);
    GfxDevice& device = *GetGfxDevice();
    device.BeginProfileEvent(kImageEffectsEvent);

    // Remembers the target active on entry; it stays the result if no filter runs and nothing is
    // copied.
    m_TargetFinal = RenderTexture::GetActive(0);
    RenderTexture* source;
    RenderTexture* destination;
    if (opaqueStage)
    {
        source = m_TargetBeforeOpaque;
        // Same rule as GetTargetAfterOpaque, which the final stage uses to find this output.
        const bool intoAfterOpaque = forceIntoRT || (!m_FinalFilters.empty() && !usesScreenForCompositing);
        destination = intoAfterOpaque ? m_TargetAfterOpaque : finalRT;
    }
    else
    {
        source = GetTargetAfterOpaque(forceIntoRT, usesScreenForCompositing);
        destination = finalRT;
    }

    // The copy is put back at the end, so a stage started from within a callback leaves the outer
    // stage's source and destination as they were.
    const ChainState saved = gChain;
    gChain.insideCallback = false;
    gChain.source = source;
    gChain.finalDestination = destination;

    // Callbacks may add, remove or destroy filters: walk a copy that names
    // behaviours by instance ID and resolve each one right before its call.
    struct PendingFilter
    {
        int behaviourID;
        ImageFilterCallback callback;
        bool transformsToLDR;
    };
    const Filters& stageFilters = opaqueStage ? m_OpaqueFilters : m_FinalFilters;
    dynamic_array<PendingFilter> pending(kMemTempAlloc);
    for (const ImageFilter& filter : stageFilters)
        pending.push_back({filter.behaviour != nullptr ? filter.behaviour->GetInstanceID() : 0, filter.callback,
                           filter.transformsToLDR});

    StageTemporaries temporaries(kMemTempAlloc);
    RenderTexture* spare = nullptr;
    bool hdrState = hdr;
    int ranCount = 0;
    bool lastWroteDestination = false;
    for (size_t i = 0; i < pending.size(); ++i)
    {
        const PendingFilter& filter = pending[i];
        // Resolved at this point because an earlier callback in the same loop may have destroyed
        // the object. ID 0 marks a filter registered without a behaviour, and such a filter is
        // skipped.
        Object* behaviour = filter.behaviourID != 0 ? Object::IDToPointer(filter.behaviourID) : nullptr;
        if (behaviour == nullptr || filter.callback == nullptr)
            continue;
        // Decided by position, not by whether later filters are still alive. If the last one turns
        // out to be gone, the picture is left in an intermediate texture and the copy after the
        // loop delivers it.
        const bool last = i + 1 == pending.size();
        RenderTexture* target = destination;
        if (!last)
        {
            // The first converting filter needs an LDR target, so an HDR spare is exchanged for an
            // LDR one. From then on new temporaries are LDR too. The last filter skips this
            // because its target is the given destination, whose format isn't chosen here.
            if (hdrState && filter.transformsToLDR)
            {
                RenderTexture* replaced = spare;
                spare = SwitchTargetToLDR(spare);
                if (replaced != nullptr)
                {
                    // The old spare has gone back to the pool, so its entry must leave the list or
                    // it would be released twice. The replacement is listed unless it became one
                    // of the two stage targets, which are released separately.
                    StageTemporaries::iterator found = std::find(temporaries.begin(), temporaries.end(), replaced);
                    if (found != temporaries.end())
                        temporaries.erase(found);
                    if (spare != nullptr && spare != m_TargetBeforeOpaque && spare != m_TargetAfterOpaque)
                        temporaries.push_back(spare);
                }
                hdrState = false;
            }
            if (spare == nullptr)
                spare = TakeStageTemporary(temporaries, hdrState);
            target = spare;
        }

        gChain.insideCallback = true;
        profiler_begin_object(&gImageEffectsMarker, behaviour);
        device.BeginProfileEvent(kImageEffectsEvent);
        RenderSurfaceHandle color;
        RenderSurfaceHandle depth;
        if (GetDestRenderTargetSurfaces(target, color, depth))
        {
            // Texture contents are about to be overwritten, so the old colour needn't be loaded.
            // The back buffer is exempt and keeps what it holds.
            if (!IsBackBuffer(color))
                device.DiscardContents(color);
            // Depth borrowed from the stage's source, or belonging to the back buffer, must
            // survive for later use, so it isn't discarded. Any other depth is scratch.
            if (gChain.source != nullptr && (depth == gChain.source->GetDepthSurfaceHandle() || IsBackBuffer(depth)))
                device.IgnoreNextUnresolveOnRS(depth);
            else
                device.DiscardContents(depth);
            filter.callback(behaviour, source, target);
            ++ranCount;
            lastWroteDestination = target == destination;
        }
        gChain.insideCallback = false;

        // After the conversion the input is of no further use as a spare, since writing to an HDR
        // texture would undo the point of going LDR. It is released at once, and the null spare
        // makes the next filter that isn't last take a fresh LDR temporary.
        if (filter.transformsToLDR && hdr && source != nullptr && !hdrState)
        {
            ReleaseStageTexture(temporaries, source);
            spare = nullptr;
        }
        else
        {
            spare = source;
            if (spare != nullptr)
                spare->CorrectVerticalTexelSize(true);
        }
        device.EndProfileEvent();
        profiler_end();
        source = target;
    }

    bool copied = false;
    // Without final filters, forcing still requires the picture to arrive in finalRT, so it is
    // copied there as it is.
    if (forceIntoRT && !opaqueStage && m_FinalFilters.empty() && pending.empty())
    {
        Blit(source, finalRT);
        copied = true;
    }
    else if (!pending.empty() && !lastWroteDestination && source != nullptr && source != destination)
    {
        // The filters meant to reach the destination are gone: the picture
        // still has to get there.
        Blit(source, destination);
        source = destination;
        copied = true;
    }

    // Code that draws after the stage may need the camera's depth, while a copy or a callback can
    // leave another depth bound. The source's depth is bound again with the current colour,
    // provided size and sample count match, as surfaces bound together must. It is skipped if the
    // source was released or the destination is the back buffer.
    RenderTexture* currentSource = gChain.source;
    if (currentSource != nullptr && gChain.finalDestination != nullptr)
    {
        const RenderSurfaceHandle sourceDepth = currentSource->GetDepthSurfaceHandle();
        const RenderSurfaceHandle activeDepth = device.GetActiveRenderDepthSurface();
        const RenderSurfaceBase* active = activeDepth.object;
        const int activeWidth = active != nullptr ? active->width : 0;
        const int activeHeight = active != nullptr ? active->height : 0;
        const int activeSamples = active != nullptr ? active->samples : 1;
        const RenderSurfaceBase* own = sourceDepth.object;
        if (own != nullptr && !(sourceDepth == activeDepth) && own->width == activeWidth && own->height == activeHeight &&
            own->samples == activeSamples)
        {
            RenderSurfaceHandle activeColor = device.GetActiveRenderColorSurface(0);
            RenderTexture* textures[1] = {gChain.finalDestination};
            RenderTexture::SetActive(1, &activeColor, sourceDepth, textures, 0, -1, 0);
        }
    }

    if (ranCount > 0 || copied)
        m_TargetFinal = destination;

    // What this stage still holds is the spare and the last source.
    for (RenderTexture* texture : temporaries)
        ReleaseToPool(texture);
    temporaries.clear();

    if (!opaqueStage)
    {
        // The texture is about to return to the pool, so m_TargetFinal must not go on pointing at
        // it.
        if (m_TargetFinal == m_TargetAfterOpaque && m_TargetAfterOpaque != nullptr)
            m_TargetFinal = nullptr;
        if (m_TargetBeforeOpaque != nullptr)
            ReleaseToPool(m_TargetBeforeOpaque);
        // The inequality test avoids releasing one texture twice if both members name it.
        if (m_TargetAfterOpaque != nullptr && m_TargetAfterOpaque != m_TargetBeforeOpaque)
            ReleaseToPool(m_TargetAfterOpaque);
        m_TargetBeforeOpaque = nullptr;
        m_TargetAfterOpaque = nullptr;
    }

    gChain = saved;
    device.EndProfileEvent();
}

// Creates the copy material on first use and caches it for the following calls. Returns null while
// the shader can't be found; nothing is cached then, so a later call tries again.
Norvo::Material* ImageFilters::GetBlitCopyMaterial()
{
    if (gBlitCopyMaterial != nullptr)
        return gBlitCopyMaterial;
    Shader* shader = GetScriptMapperPtr() != nullptr ? GetScriptMapper().FindShader("Hidden/BlitCopy") : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to use Blit. Shader is not yet initialized!");
        return nullptr;
    }
    gBlitCopyMaterial = Norvo::Material::CreateMaterial(*shader, kImageFiltersHiddenDontSave);
    return gBlitCopyMaterial;
}

void ImageFilters::CleanupImageFilterGlobals()
{
    // Clears the cached pointer, so the next GetBlitCopyMaterial looks up the shader and creates
    // the material anew.
    gBlitCopyMaterial = nullptr;
}

void ImageFilters::Blit(Texture* source, RenderTexture* dest)
{
    // A null source with a real destination is the special case: it falls through to grab the
    // pixels of the current target. All other combinations draw with the copy material, including
    // both null, which draws to the back buffer without a source.
    if (source != nullptr || dest == nullptr)
    {
        Norvo::Material* material = GetBlitCopyMaterial();
        if (material != nullptr)
            Blit(source, dest, material, -1, true, -1, Vector2f(1.0F, 1.0F), Vector2f(0.0F, 0.0F));
        return;
    }
    // Without a current camera the grab covers the size of dest; with one, it covers the camera's
    // rectangle.
    RectInt rect(0, 0, dest->GetGLWidth(), dest->GetGLHeight());
    RenderManager* manager = GetRenderManagerPtr();
    if (Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr)
        rect = RectfToRectInt(camera->GetRenderRectangle());
    ApplyViewportOffsetIfNeeded(*GetGfxDevice(), rect);
    dest->GrabPixels(rect.x, rect.y, rect.width, rect.height);
}

void ImageFilters::SetCurrentRenderTarget(RenderTexture* texture, unsigned flags, CubemapFace face)
{
    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    // If the surfaces can't be created, the previous target stays bound.
    if (!GetDestRenderTargetSurfaces(texture, color, depth))
        return;
    RenderTexture* textures[1] = {texture};
    RenderTexture::SetActive(1, &color, depth, textures, 0, face, flags);
}

void ImageFilters::DrawQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipped, float u, float v)
{
    GraphicsHelper::DrawQuad(device, channels, flipped, u, v);
    gpu_time_sample();
}

void ImageFilters::Blit(Texture* source, RenderTexture* dest, Norvo::Material* material, int pass, bool setRT,
                        CubemapFace face, const Vector2f& scale, const Vector2f& offset)
{
    if (material == nullptr)
        return;
    PROFILER_AUTO_OBJECT(gBlitMarker, material->GetShader());
    GfxDevice& device = *GetGfxDevice();
    // Has to be read before SetCurrentRenderTarget, which replaces the active target. With setRT
    // false, the quad goes to whatever is bound unless that target is multisampled or a
    // random-write target is active; in those cases dest is bound anyway.
    const bool activeMultisampled = ActiveTargetIsMultisampled();
    if (activeMultisampled || device.HasActiveRandomWriteTarget() || setRT)
        SetCurrentRenderTarget(dest, activeMultisampled ? kActiveWasMultisampled : 0, face);

    const Prismal::FastPropertyName mainTex = MainTexName();
    bool mainTexSet = false;
    bool flipped = false;
    float u = 1.0F;
    float v = 1.0F;
    if (source != nullptr)
    {
        if (material->HasProperty(mainTex))
        {
            material->SetTexture(mainTex, source);
            material->SetTextureScaleAndOffset(mainTex, scale, offset);
            mainTexSet = true;
        }
        // A negative vertical texel size marks a source stored upside down, so the quad's texture
        // coordinates are turned over to compensate.
        flipped = source->GetTexelSizeY() < 0.0F;
        SourceExtent(*source, u, v);
    }

    {
        // Scoped so that the matrices replaced by the full-screen projection are restored when the
        // block ends.
        DeviceMVPMatricesState savedMatrices(device);
        LoadFullScreenOrthoMatrix(-1.0F, 100.0F, false, device);
        const int passCount = material->GetPassCount();
        ShaderPassContext& context = *g_SharedPassContext;
        // -1 draws the passes in order, one quad each. Any other value must lie in 0 to passCount
        // - 1: for a material with two passes, 0 and 1 draw, while 2 or -2 reports an error and
        // draws nothing.
        if (pass == -1)
        {
            for (int i = 0; i < passCount; ++i)
            {
                const ChannelAssigns* channels = material->SetPassSlow(i, context, 0, true);
                if (channels != nullptr)
                    DrawQuad(device, channels, flipped, u, v);
            }
        }
        else if (pass >= 0 && pass < passCount)
        {
            const ChannelAssigns* channels = material->SetPassSlow(pass, context, 0, false);
            if (channels != nullptr)
                DrawQuad(device, channels, flipped, u, v);
        }
        else
        {
            ErrorString(Format("Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d", pass,
                               material->GetName(), passCount));
        }
    }
    // The material outlives this call, and the source may be a temporary soon back in the pool, so
    // the reference must not stay behind.
    if (mainTexSet)
        material->SetTexture(mainTex, nullptr);
}

// Draws one quad per pass in which each vertex carries count texture coordinates, one per tap,
// letting the shader sample several shifted copies of the source at once. Offsets are in source
// texels. A null offsets pointer or a count of 0 gives no coordinates.
void ImageFilters::BlitMultiTap(Texture* source, RenderTexture* dest, Norvo::Material* material, int count,
                                const Vector2f* offsets, CubemapFace face)
{
    if (material == nullptr)
        return;
    PROFILER_AUTO_OBJECT(gBlitMarker, material->GetShader());
    GfxDevice& device = *GetGfxDevice();
    SetCurrentRenderTarget(dest, ActiveTargetIsMultisampled() ? kActiveWasMultisampled : 0, face);

    const Prismal::FastPropertyName mainTex = MainTexName();
    bool mainTexSet = false;
    bool flipped = false;
    float width = 0.0F;
    float height = 0.0F;
    if (source != nullptr)
    {
        if (material->HasProperty(mainTex))
        {
            material->SetTexture(mainTex, source);
            mainTexSet = true;
        }
        flipped = source->GetTexelSizeY() < 0.0F;
        width = float(source->GetGLWidth());
        height = float(source->GetGLHeight());
    }

    {
        DeviceMVPMatricesState savedMatrices(device);
        LoadFullScreenOrthoMatrix(-1.0F, 100.0F, false, device);
        // Converts texels to texture coordinates. A null or empty source yields 0, so the taps all
        // fall on the corner itself and nothing is divided by zero.
        const float dx = width > 0.0F ? 1.0F / width : 0.0F;
        const float dy = height > 0.0F ? 1.0F / height : 0.0F;
        // Listed around the edge of the square, as a quad primitive expects; a diagonal order
        // would make it cross itself.
        const float corners[4][2] = {{0.0F, 0.0F}, {0.0F, 1.0F}, {1.0F, 1.0F}, {1.0F, 0.0F}};
        const int passCount = material->GetPassCount();
        ShaderPassContext& context = *g_SharedPassContext;
        for (int pass = 0; pass < passCount; ++pass)
        {
            const Vector2f first = count > 0 && offsets != nullptr ? offsets[0] : Vector2f(0.0F, 0.0F);
            // Set before SetPassSlow so the pass is applied with the new value. It carries the
            // first offset, with the flip as 1 or 0 in the last component.
            material->SetColor(BlurOffsetsName(), ColorRGBAf(first.x, first.y, 0.0F, flipped ? 1.0F : 0.0F));
            const ChannelAssigns* channels = material->SetPassSlow(pass, context, 0, true);
            device.ImmediateBegin(kPrimitiveQuads, channels);
            for (const float* corner : corners)
            {
                const float base = flipped ? 1.0F - corner[1] : corner[1];
                for (int tap = 0; tap < count && offsets != nullptr; ++tap)
                {
                    const float s = corner[0] + offsets[tap].x * dx;
                    // The offset's sign turns with the base, so a tap moves the same way in the
                    // picture either way. For a source 128 high, offset y = -1 and corner y = 1:
                    // upright gives 1 - 0.0078125 = 0.9921875, flipped gives 0 + 0.0078125.
                    const float t = flipped ? base - offsets[tap].y * dy : base + offsets[tap].y * dy;
                    device.ImmediateTexCoord(tap, s, t, 0.0F);
                }
                // Must follow the texture coordinates, because the vertex call completes the
                // vertex with those set before it.
                device.ImmediateVertex(corner[0], corner[1], 0.1F);
            }
            device.ImmediateEnd();
            gpu_time_sample();
        }
    }
    if (mainTexSet)
        material->SetTexture(mainTex, nullptr);
}
