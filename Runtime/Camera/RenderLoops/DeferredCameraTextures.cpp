/*
 * Makes the depth and depth-normals textures of the deferred paths and draws forward objects into
 * an existing depth buffer. The functions that make a texture take it from GetNamedTempBuffer and
 * register it with the render loop under a built-in slot, which ties it to that loop's
 * temporaries. They change the active render target or global device state as they go, so a caller
 * has to set its own target again afterwards. The combine material is the one object kept between
 * frames; it is built on first use and lives until DestroyDepthNormalsCombineMaterial.
 */
#include "Runtime/Camera/RenderLoops/DeferredCameraTextures.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PassLightModes.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
    // The shader-side path index of the light pre-pass.
    const int kDeferredTexturesPathPrePass = Prismal::kPassLightModeToRenderPath[Prismal::kPassPrepassBase];
    // Indexes the same path table by the forward base pass; it is used to test whether a shadow
    // receiver's shader can draw forward at all.
    const int kDeferredTexturesPathForward = Prismal::kPassLightModeToRenderPath[Prismal::kPassForwardBase];
    const unsigned kTempBufferDepthOnlyOptions = 4;
    const int kDeferredTexturesPointFilter = 0;
    const int kHideAndDontSave = 61;

    // Shared by all cameras and null until the first successful combine.
    Norvo::Material* s_CombineMaterial = nullptr;

    Norvo::Material* GetCombineMaterial()
    {
        // Only success is cached. If the mapper or the shader is not there yet, the pointer stays
        // null and the next call looks again.
        if (s_CombineMaterial != nullptr)
            return s_CombineMaterial;
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
        if (shader != nullptr)
            s_CombineMaterial = Norvo::Material::CreateMaterial(*shader, kHideAndDontSave, false);
        return s_CombineMaterial;
    }
}

// The caller gets a texture that is not yet tied to any loop, so it has to register it with
// AddRenderLoopTempBuffer or release it itself.
RenderTexture* GetNamedTempBuffer(const char* name, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat,
                                  unsigned options, int width, int height, RenderTextureReadWrite readWrite)
{
    RenderBufferManager* manager = GetRenderBufferManagerPtr();
    RenderTexture* texture = manager != nullptr ? manager->GetTempBuffer(width, height, depthFormat, colorFormat, options,
                                                                         readWrite, 1)
                                                : nullptr;
    if (texture == nullptr)
        return nullptr;
    // Name and filter are set on every call, since a pooled texture can still carry those of an
    // earlier use.
    texture->SetName(name);
    texture->SetFilterMode(kDeferredTexturesPointFilter);
    texture->Create();
    return texture;
}

// The three outputs change only after a texture was obtained and the resolve issued. On other
// renderers, or when the pool gives nothing, the caller keeps the depth texture it came with and
// depthWasResolved keeps its value.
void ResolveDepthIntoTextureIfNeeded(GfxDevice& device, RenderLoop& loop, DepthBufferFormat depthFormat,
                                     RenderTexture*& depthTexture, TextureID* depthTextureID, bool* depthWasResolved)
{
    const GfxDeviceRenderer renderer = device.GetRenderer();
    if (renderer != kGfxRendererOpenGL && renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return;
    RenderTexture* texture = GetNamedTempBuffer("Deferred Depth", depthFormat, kRTFormatDepth, kTempBufferDepthOnlyOptions);
    if (texture == nullptr)
        return;
    // From here the loop keeps track of the texture, so the caller must not release it separately.
    AddRenderLoopTempBuffer(&loop, kBuiltinRTResolvedDepth, texture);
    device.ResolveDepthIntoTexture(texture->GetColorSurfaceHandle(), texture->GetDepthSurfaceHandle());
    depthTexture = texture;
    if (depthTextureID != nullptr)
        *depthTextureID = texture->GetTextureID();
    if (depthWasResolved != nullptr)
        *depthWasResolved = true;
}

// Walks the objects through the index list, so order must hold valid indices into objects. Each
// object sets its own state and is drawn at once, with no batch to flush between state changes.
RenderTexture* RenderBasePassDepth(const RenderLoopContext& context, RenderObjectDataContainer& objects,
                                   dynamic_array<PrePassRenderData>& order, ShaderPassContext& passContext)
{
    ScopedGPUSection section(4);
    GfxDevice* device = GetGfxDevice();
    RenderTexture* texture = GetNamedTempBuffer("Deferred BasePassDepth", kDepthFormat24, kRTFormatDepth, 0);
    if (device == nullptr || texture == nullptr)
        return texture;
    // The target must be active before the clear, which acts on whatever is bound.
    RenderTexture::SetActive(texture, 0, -1, 0);
    AddRenderLoopTempBuffer(context.m_RenderLoop, kBuiltinRTBasePassDepth, texture);
    // Depth is cleared to 1, the far end, so that the first surface drawn at a pixel can pass the
    // depth test.
    GraphicsHelper::Clear(7, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), 1.0F, 0, &passContext);
    device->SetViewMatrix(context.m_CurCameraMatrix);

    for (PrePassRenderData index : order)
    {
        const RenderObjectData& object = objects[index];
        Prismal::IntShader* shader = object.shader != nullptr ? object.shader->GetShader() : nullptr;
        const int subShaderIndex = shader != nullptr ? shader->GetSubShaderIndexForPath(kDeferredTexturesPathPrePass) : -1;
        // The test for a negative index comes first because a missing shader gives -1, and the
        // second half would then go through a null pointer.
        if (subShaderIndex < 0 || subShaderIndex >= shader->GetSubShaderCount())
            continue;
        const VisibleNode& node = *object.visibleNode;
        SetupLODFade(*device, passContext, node.lodFade);
        // A mirrored transform turns the triangle winding round, so culling has to be told for
        // each object; otherwise front and back faces would swap.
        SetupOddNegativeScale(*device, (node.transformType & kTransformOddNegativeScale) != 0);
        const Prismal::SubShader& subShader = shader->GetSubShader(subShaderIndex);
        for (int passIndex = 0; passIndex < subShader.GetValidPassCount(); ++passIndex)
        {
            Prismal::Pass* pass = subShader.GetPass(passIndex);
            // A sub-shader can hold passes for several light modes; only the pre-pass base ones
            // belong in this texture.
            if (pass == nullptr || pass->GetState().GetLightMode() != Prismal::kPassPrepassBase)
                continue;
            const ChannelAssigns* channels = object.material->SetPassFast(pass, passContext, object.shader, passIndex, true);
            // Without channels there is no vertex layout to draw with, so this pass is skipped and
            // the object's next pass is still tried.
            if (channels == nullptr)
                continue;
            SetupObjectMatrix(node.worldMatrix, node.transformType);
            node.renderer->Render(object.subsetIndex, *channels);
        }
    }
    return texture;
}

// Filters first and binds the target later, so an empty result returns before any device state is
// touched. Objects are copied into a local list when only receivers are wanted; the caller's list
// is never changed.
void RenderForwardObjectsIntoDepth(const RenderLoopContext&, RenderTexture*, RenderObjectDataContainer* objects,
                                   RenderSurfaceHandle colorSurface, RenderSurfaceHandle depthSurface, int, int,
                                   bool allObjects)
{
    if (objects == nullptr || objects->empty())
        return;
    // Both deferred paths time these draws as opaque geometry.
    ScopedGPUSection section(1);
    RenderObjectDataContainer receivers(kMemDynamicArray);
    if (!allObjects)
    {
        // A quarter is only a starting guess: 400 objects reserve 100 entries, and the list grows
        // if more of them receive shadows.
        receivers.reserve(objects->size() / 4);
        for (const RenderObjectData& object : *objects)
        {
            // An object has to both receive shadows and own a forward sub-shader. Without the
            // second it would leave depth for a surface that the forward path has no sub-shader to
            // draw.
            Prismal::IntShader* shader = object.shader != nullptr ? object.shader->GetShader() : nullptr;
            if (object.visibleNode->renderer->GetReceiveShadows() && shader != nullptr &&
                shader->GetSubShaderIndexForPath(kDeferredTexturesPathForward) >= 0)
                receivers.push_back(object);
        }
        if (receivers.empty())
            return;
    }
    // SetActive wants the texture objects next to the raw surfaces, so the texture is looked up
    // from the colour surface.
    RenderTexture* textures[1] = {RenderTextureMap::Query(colorSurface.object)};
    RenderTexture::SetActive(1, &colorSurface, depthSurface, textures, 0, -1, 0);
    GfxDevice* device = GetGfxDevice();
    // Some devices need an offset for this pass. The flag is kept so that the reset below runs
    // exactly when the bias was set.
    const bool biased = device != nullptr && GetGraphicsCaps().forwardObjectsIntoDepthNeedBias;
    if (biased)
        device->SetGlobalDepthBias(1.0F, 0.0F);
    RenderSceneDepthPass(allObjects ? *objects : receivers, ShaderReplaceData(), true, *g_SharedPassContext);
    // The bias is global to the device; left on, it would shift the depth of everything drawn
    // afterwards.
    if (biased)
        device->SetGlobalDepthBias(0.0F, 0.0F);
}

// Only the first light is examined, so a shadowed directional light at index 1 does not count
// here. The emptiness test has to stand before the reads of lights[0].
bool ForwardObjectsNeedDepth(const ActiveLights& lights, int depthTextureMode)
{
    const bool shadowedMainLight = lights.hasMainLight && !lights.lights.empty() &&
                                   lights.lights[0].lightType == kLightDirectional &&
                                   lights.lights[0].lightData->m_Shadows.m_Type != 0;
    return shadowedMainLight || (depthTextureMode & Camera::kDepthTexDepthBit) != 0;
}

RenderTexture* CombineDepthNormalsTexture(const RenderLoopContext& context, RenderObjectDataContainer&)
{
    // The material is fetched before the texture, so a missing shader costs no pool buffer.
    Norvo::Material* material = GetCombineMaterial();
    if (material == nullptr)
        return nullptr;
    RenderTexture* texture = GetNamedTempBuffer("Camera DepthNormals", kDepthFormatNone, kRTFormatARGB32, 0);
    if (texture == nullptr)
        return nullptr;
    ShaderPassContext& passContext = *g_SharedPassContext;
    RenderTexture::SetActive(texture, 0, -1, 0);
    GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(0.5F, 0.5F, 1.0F, 1.0F), 1.0F, 0, &passContext);
    // The blit has no source texture, so whatever the material reads must already be bound as
    // shader properties, and the depth and normals textures have to be ready before this call.
    ImageFilters::Blit(nullptr, texture, material, 0, false, -1, Vector2f(1.0F, 1.0F), Vector2f(0.0F, 0.0F));
    AddRenderLoopTempBuffer(context.m_RenderLoop, kBuiltinRTDepthNormals, texture);
    static const Prismal::FastPropertyName normalsName = Prismal::MakeFastPropertyName("_CameraDepthNormalsTexture");
    static const Prismal::FastPropertyName lastNormalsName = Prismal::MakeFastPropertyName("_LastCameraDepthNormalsTexture");
    // Both global names point at the same texture, so shaders reading either one see this camera's
    // result.
    texture->SetGlobalProperty(normalsName, passContext);
    texture->SetGlobalProperty(lastNormalsName, passContext);
    return texture;
}

void DestroyDepthNormalsCombineMaterial()
{
    if (s_CombineMaterial != nullptr)
        DestroySingleObject(s_CombineMaterial);
    // Cleared so that GetCombineMaterial builds a new material instead of handing out the
    // destroyed one.
    s_CombineMaterial = nullptr;
}
