/*
 * Draws the meta pass of mesh renderers and terrain chunks into a texture laid out in lightmap
 * space, and returns the albedo or emission texels for global illumination. RenderAlbedo and
 * RenderEmissive both go through RenderToBuffer, which has RenderObjects draw and read back the
 * image and then dilates and downsamples or plainly copies it into the caller's buffer. The meta
 * pass inputs live in the shared pass context and the device's builtin parameters, so they must be
 * set before each draw that relies on them.
 */
#include "Runtime/GI/Enlighten/AlbedoRenderer.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GI/GIMaterials.h"
#include "Runtime/GI/GIObjectHelpers.h"
#include "Runtime/GI/GITextureOperations.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
    ProfilerInformation gRenderObjects("AlbedoRenderer.RenderObjects", kGroupLighting);
    ProfilerInformation gRenderAlbedo("AlbedoRenderer.RenderAlbedo", kGroupLighting);
    ProfilerInformation gRenderEmissive("AlbedoRenderer.RenderEmissive", kGroupLighting);
    ProfilerInformation gDilateAndDownsample("AlbedoRenderer.DilateAndDownsample", kGroupLighting);

    // The splat base material's texture a terrain chunk offsets.
    const char* const kSplatBaseTextureName = "_MainTex";

    Prismal::FastPropertyName PropertyName(const char* text)
    {
        Prismal::FastPropertyName name;
        name.Init(text);
        return name;
    }

    // One draw call's worth of work. The material may be null, in which case DrawPairs uses the
    // default material.
    struct MaterialAndSubmesh
    {
        Norvo::Material* material;
        int submesh;
    };

    // The result is always above zero, because SetMetaPassProperties divides by it. Missing
    // settings and a boost of zero or less both count as 1; a boost of 2 is passed to the shader
    // as 0.5.
    float AlbedoBoost()
    {
        const LightmapSettings* settings = GetLightmapSettingsPtr();
        const float boost = settings != nullptr ? settings->GetGISettings().m_AlbedoBoost : 1.0f;
        return boost > 0.0f ? boost : 1.0f;
    }

    // Writes to the shared pass context, which DrawPairs later hands to SetPassSlow, so it has to
    // run before the objects are drawn. Albedo output is on for an albedo texture whatever the
    // flags say, while emission depends on the flags alone.
    void SetMetaPassProperties(int renderType, eRenderTextureType textureType)
    {
        ShaderPropertySheet& properties = g_SharedPassContext->properties;
        const bool bakedUVs = (renderType & kGIRenderBakedLightmapUVs) != 0;
        properties.SetVector(PropertyName("norvo_MetaVertexControl"),
                             bakedUVs ? Vector4f(1, 0, 0, 0) : Vector4f(0, 1, 0, 0));
        const float albedo = (renderType & kGIRenderAlbedo) != 0 || textureType == kAlbedoTexture ? 1.0f : 0.0f;
        const float emission = (renderType & (kGIRenderRealtimeEmissive | kGIRenderBakedEmissive)) != 0 ? 1.0f : 0.0f;
        properties.SetVector(PropertyName("norvo_MetaFragmentControl"), Vector4f(albedo, emission, 0, 0));
        properties.SetFloat(PropertyName("norvo_OneOverOutputBoost"), 1.0f / AlbedoBoost());
        properties.SetFloat(PropertyName("norvo_MaxOutputValue"), 0.97f);
        properties.SetFloat(PropertyName("norvo_UseLinearSpace"), GetActiveColorSpace() == kColorSpaceLinear ? 1.0f : 0.0f);
    }

    // Every material takes part in albedo. For emission, a material is drawn only if it has the
    // kind of emission, realtime or baked, that renderType asks for; a skipped one leaves its
    // texels at the clear colour.
    bool ShouldDraw(const Norvo::Material& material, eRenderTextureType textureType, int renderType)
    {
        if (textureType == kAlbedoTexture)
            return true;
        return ((renderType & kGIRenderRealtimeEmissive) != 0 && gi::HasRealtimeEmissive(material)) ||
               ((renderType & kGIRenderBakedEmissive) != 0 && gi::HasBakedEmissive(material));
    }

    void DrawPairs(const dynamic_array<MaterialAndSubmesh>& pairs, Mesh& mesh, Mesh* streams, const AlbedoRendererObject& object,
                   eRenderTextureType textureType, int renderType, Norvo::Material* defaultMaterial, int defaultPass)
    {
        BuiltinShaderParamValues& builtins = GetGfxDevice()->GetBuiltinParamValues();
        // Both slots get the same transform, so the object lands in the same place whether the
        // meta pass reads the baked or the dynamic one.
        builtins.SetVectorParam(kShaderVecNorvoLightmapST, object.lightmapST);
        builtins.SetVectorParam(kShaderVecNorvoDynamicLightmapST, object.lightmapST);
        for (const MaterialAndSubmesh& pair : pairs)
        {
            Norvo::Material* material = pair.material;
            int pass = material != nullptr ? GetMetaShaderPassIndex(*material) : -1;
            // A null material and one without a meta pass are treated alike: both are drawn with
            // the default. ShouldDraw then judges the material that is really drawn, not the one
            // it replaces.
            if (pass < 0)
            {
                material = defaultMaterial;
                pass = defaultPass;
            }
            if (material == nullptr || pass < 0)
            {
                LogString("GI: material does not have Meta pass, and could not find default material. Object will not be affecting GI.\n");
                // Only this submesh is dropped; the object's other submeshes are still drawn.
                continue;
            }
            if (!ShouldDraw(*material, textureType, renderType))
                continue;
            if (const ChannelAssigns* channels = material->SetPassSlow(pass, *g_SharedPassContext, 0, true))
                DrawUtil::DrawMeshRaw(*channels, mesh, pair.submesh, object.instanceID, streams);
        }
    }

    // An instance id is tried as a mesh renderer first and as a terrain only when no renderer is
    // found. An object that is neither, or that has no mesh, is left out without a message.
    void DrawObject(const AlbedoRendererObject& object, eRenderTextureType textureType, int renderType, Norvo::Material* defaultMaterial,
                    int defaultPass)
    {
        dynamic_array<MaterialAndSubmesh> pairs(kMemTempAlloc);
        if (MeshRenderer* renderer = GetRendererFromInstanceId(object.instanceID))
        {
            Mesh* mesh = renderer->GetMeshUsedForRendering();
            if (mesh == nullptr)
                return;
            for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
            {
                const PPtr<Norvo::Material> reference = renderer->GetMaterial(slot);
                // An empty slot has instance id 0 and is passed on as null instead of being
                // skipped, so its submesh is still drawn, with the default material.
                Norvo::Material* material = reference.GetInstanceID() != 0 ? static_cast<Norvo::Material*>(reference) : nullptr;
                pairs.push_back({material, renderer->GetSubsetIndex(slot)});
            }
            if (!pairs.empty())
                DrawPairs(pairs, *mesh, renderer->GetAdditionalVertexStreams(), object, textureType, renderType, defaultMaterial, defaultPass);
            return;
        }
        Terrain* terrain = GetTerrainFromInstanceId(object.instanceID);
        ITerrainManager* terrains = GetITerrainManager();
        if (terrain == nullptr || terrains == nullptr)
            return;
        Norvo::Material* material = terrains->TryGetSplatBaseMaterial(*terrain);
        Mesh* mesh = terrains->GetEnlightenProxyMesh(*terrain);
        if (material == nullptr || mesh == nullptr)
            return;
        const Prismal::FastPropertyName texture = PropertyName(kSplatBaseTextureName);
        // A chunk shows only its part of the terrain texture, with x and y as scale and z and w as
        // offset. For (0.5, 0.5, 0.5, 0) the mesh's 0 to 1 range reads 0.5 to 1 across and 0 to
        // 0.5 up. All checks that return early come before this, so the change cannot be left
        // behind.
        material->SetTextureScaleAndOffset(texture, Vector2f(object.terrainChunkST.x, object.terrainChunkST.y),
                                           Vector2f(object.terrainChunkST.z, object.terrainChunkST.w));
        pairs.push_back({material, 0});
        DrawPairs(pairs, *mesh, nullptr, object, textureType, renderType, defaultMaterial, defaultPass);
        // Puts the material back to the whole texture, so that the chunk's offset does not show up
        // wherever else this material is used.
        material->SetTextureScaleAndOffset(texture, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    }

    // The default material and its pass are looked up once for all objects. With no default the
    // pass is -1, which DrawPairs reports for each submesh that needs it. RenderObjects calls this
    // twice per image, so such a message appears twice.
    void DrawAllObjects(int renderType, const dynamic_array<AlbedoRendererObject>& objects, eRenderTextureType textureType)
    {
        Norvo::Material* defaultMaterial = Norvo::Material::GetDefaultDiffuseMaterial();
        const int defaultPass = defaultMaterial != nullptr ? GetMetaShaderPassIndex(*defaultMaterial) : -1;
        SetMetaPassProperties(renderType, textureType);
        for (const AlbedoRendererObject& object : objects)
            DrawObject(object, textureType, renderType, defaultMaterial, defaultPass);
    }

    // The null renderer counts as no device, as it draws nothing that could be read back.
    bool HasRenderingDevice()
    {
        const GfxDevice* device = GetGfxDevicePtr();
        if (device != nullptr && device->GetRenderer() != kGfxRendererNull)
            return true;
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }

    // False for an image that is not RGBA32.
    bool Postprocess(ImageReference& image, ColorRGBA32* out, int downsampleSteps, int dilationPasses, bool postprocess,
                     const ChartMask* chartMask)
    {
        // With postprocessing the size of the output depends on downsampleSteps. Without it, the
        // steps, the dilation passes and the chart mask are ignored, and out must hold width *
        // height texels.
        if (postprocess)
        {
            PROFILER_AUTO(gDilateAndDownsample);
            return DilateAndDownsample(image, downsampleSteps, dilationPasses, out, chartMask);
        }
        if (image.GetFormat() != kTexFormatRGBA32 || image.GetImageData() == nullptr)
            return false;
        // Copied row by row because the image may pad its rows, while out is packed without gaps.
        for (int y = 0; y < image.GetHeight(); ++y)
            std::memcpy(out + size_t(y) * size_t(image.GetWidth()), image.GetRowPtr(y), size_t(image.GetWidth()) * 4);
        return true;
    }

    bool RenderToBuffer(eRenderTextureType type, int width, int height, const dynamic_array<AlbedoRendererObject>& objects,
                       ColorRGBA32* out, int downsampleSteps, int dilationPasses, int renderType, bool postprocess,
                       const ChartMask* chartMask)
    {
        Image image;
        if (!RenderObjects(type, width, height, objects, renderType, image))
            return false;
        // The texels were read back as ARGB and swizzled in place.
        ImageReference pixels(image.GetWidth(), image.GetHeight(), image.GetRowBytes(), kTexFormatRGBA32, image.GetImageData());
        return Postprocess(pixels, out, downsampleSteps, dilationPasses, postprocess, chartMask);
    }
}

bool RenderObjects(eRenderTextureType textureType, int width, int height, const dynamic_array<AlbedoRendererObject>& objects,
                   int renderType, Image& out)
{
    PROFILER_AUTO(gRenderObjects);
    GfxDevice* device = GetGfxDevicePtr();
    RenderBufferManager* buffers = GetRenderBufferManagerPtr();
    if (device == nullptr || width <= 0 || height <= 0)
        return false;
    out.SetImage(width, height, kTexFormatARGB32, true);
    if (out.GetImageData() == nullptr)
        return false;
    // Texels start out as zero, so a failed readback does not expose old memory.
    std::memset(out.GetImageData(), 0, size_t(out.GetRowBytes()) * size_t(height));

    // The target is requested inside a frame. A frame begun here is ended on both ways out below,
    // while one that was already running is left open for its owner.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    // Emission is kept in a linear target, whereas albedo takes the default conversion. There is
    // no depth buffer, so where objects overlap the later one wins.
    RenderTexture* target = buffers == nullptr ? nullptr : buffers->GetTempBuffer(width, height, kDepthFormatNone, kRTFormatARGB32, 0,
                                                     textureType == kEmissiveTexture ? kRTReadWriteLinear : kRTReadWriteDefault, 1);
    if (target == nullptr)
    {
        if (beganFrame)
            device->EndFrame();
        return false;
    }
    RenderTexture::SetActive(target, 0, -1, 0);
    device->Clear(7, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);

    bool readBack;
    {
        // Saves the device's matrices and puts them back at the end of this block, before the
        // target is released.
        DeviceMVPMatricesState savedMatrices(*device);
        device->SetInvertProjectionMatrix(false);
        Matrix4x4f projection, identity;
        // With identity view and world matrices, the 0 to 1 square fills the target: x = 0.25
        // falls on texel 64 of a target 256 wide.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
        identity.SetIdentity();
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(identity);
        device->SetWorldMatrix(identity);

        DrawAllObjects(renderType, objects, textureType);
        // Thin triangles a fill misses still cover their texels in wireframe.
        const bool wireframe = device->GetWireframe();
        device->SetWireframe(true);
        DrawAllObjects(renderType, objects, textureType);
        // The earlier setting returns, not simply false, since the caller may have had wireframe
        // on.
        device->SetWireframe(wireframe);

        // Has to happen while the target is still active and before it is released to the buffer
        // manager.
        readBack = device->ReadbackImage(out, 0, 0, width, height, 0, 0);
    }
    buffers->ReleaseTempBuffer(target);
    if (beganFrame)
        device->EndFrame();
    // Turns ARGB into RGBA in place although the image keeps its ARGB32 label, so callers must
    // relabel it as RenderToBuffer does.
    Swizzle(reinterpret_cast<ColorRGBA32*>(out.GetImageData()), width, height);
    // After a completed render the back buffer is active, not the target that was active before
    // the call.
    RenderTexture::SetActiveBackBuffer();
    return readBack;
}

bool RenderAlbedo(int width, int height, const dynamic_array<AlbedoRendererObject>& objects, ColorRGBA32* out, int downsampleSteps,
                  int dilationPasses, int renderType, bool postprocess, const ChartMask* chartMask)
{
    PROFILER_AUTO(gRenderAlbedo);
    // Asked before anything is drawn, so a missing device leaves a message in the log and out is
    // not touched.
    if (!HasRenderingDevice())
        return false;
    return RenderToBuffer(kAlbedoTexture, width, height, objects, out, downsampleSteps, dilationPasses, renderType, postprocess, chartMask);
}

bool RenderEmissive(int width, int height, const dynamic_array<AlbedoRendererObject>& objects, ColorRGBA32* out, int downsampleSteps,
                    int dilationPasses, int renderType, bool postprocess, const ChartMask* chartMask)
{
    PROFILER_AUTO(gRenderEmissive);
    // Has no device check of its own: a null device makes RenderObjects return false, without the
    // message that RenderAlbedo logs.
    return RenderToBuffer(kEmissiveTexture, width, height, objects, out, downsampleSteps, dilationPasses, renderType, postprocess, chartMask);
}
