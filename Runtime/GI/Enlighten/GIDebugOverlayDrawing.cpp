/*
 * Draws a GI texture into a screen rectangle and lays an object's lightmap UVs over it, using
 * materials cached in four file-wide slots. The two texture entry points save the device view, set
 * a viewport and an orthographic projection, draw a textured unit quad, then pass a renderer or
 * terrain to a helper that draws its mesh with UVs as positions under the same matrices. The Apply
 * functions fill in a material, set its pass and return the channels for the draw that follows;
 * null means that draw must be skipped. Materials and lightmap transforms are shared, so an Apply
 * call has to come right before its own draw.
 */
#include "Runtime/GI/Enlighten/GIDebugOverlayDrawing.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GI/Enlighten/EnlightenDebugTextures.h"
#include "Runtime/GI/GIObjectHelpers.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/UploadedTextureDecoding.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Terrain/Terrain.h"

#include <algorithm>
#include <cmath>

// The alpha of 95/255 lets the texture show through the layout. Over a red texel (255, 0, 0) the
// blend gives about (207, 66, 93).
const ColorRGBAf kUVColor(125.0f / 255.0f, 176.0f / 255.0f, 250.0f / 255.0f, 95.0f / 255.0f);
const ColorRGBAf kBoxColor(1.0f, 1.0f, 1.0f, 1.0f);
// Frames a picture drawn at its texture's own size (scale of zero or less); a scaled picture gets
// kBoxColor instead.
const ColorRGBAf kPixelPerfectBoxColor(242.0f / 255.0f, 184.0f / 255.0f, 68.0f / 255.0f, 1.0f);

namespace
{
    Prismal::FastPropertyName Name(const char* text)
    {
        Prismal::FastPropertyName name;
        name.Init(text);
        return name;
    }

    // Made on first use and kept; looked up again while the shader is missing.
    Norvo::Material* OverlayMaterial(Norvo::Material*& slot, const char* shaderName)
    {
        if (slot != nullptr)
            return slot;
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
        if (shader != nullptr)
            slot = Norvo::Material::CreateMaterial(*shader, 61);
        return slot;
    }

    // Each slot belongs to one shader name. OverlayMaterial fills it through a reference, and
    // ReleaseOverlayMaterials empties it.
    Norvo::Material* gTextureUV = nullptr;
    Norvo::Material* gColored = nullptr;
    Norvo::Material* gVertexColors = nullptr;
    Norvo::Material* gUVsAsPositions = nullptr;

    void ReleaseOverlayMaterial(Norvo::Material*& slot)
    {
        if (slot != nullptr)
            DestroySingleObject(slot);
        // Without the reset OverlayMaterial would go on returning the destroyed material, because
        // it trusts a non-null slot.
        slot = nullptr;
    }

    // Passes null through, so a missing material ends as null channels. Properties have to be set
    // on the material before this call for the pass to use them.
    const ChannelAssigns* SetPass(Norvo::Material* material)
    {
        return material != nullptr ? material->SetPassSlow(0, *g_SharedPassContext, 0, true) : nullptr;
    }

    // Texture coordinates equal positions, so the projection bounds alone decide which part of the
    // texture fills the viewport.
    void DrawUnitQuad(GfxDevice& device, const ChannelAssigns& channels)
    {
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        device.ImmediateBegin(kPrimitiveQuads, &channels);
        for (const auto& corner : corners)
        {
            device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
            device.ImmediateVertex(corner[0], corner[1], 0.0f);
        }
        device.ImmediateEnd();
    }

    // Viewport and the three matrices, restored on destruction.
    struct SavedDeviceView
    {
        explicit SavedDeviceView(GfxDevice& d) : device(d), viewport(d.GetViewport()), matrices(d) {}
        // The body puts back the viewport; the matrices member restores the matrices afterwards in
        // its own destructor. Early returns in the callers are therefore covered too.
        ~SavedDeviceView() { device.SetViewport(viewport); }
        GfxDevice& device;
        RectInt viewport;
        DeviceMVPMatricesState matrices;
    };

    // View and world become identity, so vertex coordinates go straight into the projection. The
    // depth range of -1 to 1 keeps the z = 0 quad inside it.
    void SetOrtho(GfxDevice& device, float left, float right, float bottom, float top)
    {
        Matrix4x4f projection, identity;
        projection.SetOrtho(left, right, bottom, top, -1.0f, 1.0f);
        identity.SetIdentity();
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);
    }

    // The rectangle is a copy, so the offset applied here does not reach the caller's picture or
    // frame.
    void SetViewport(GfxDevice& device, RectInt rect)
    {
        ApplyViewportOffsetIfNeeded(device, rect);
        device.SetViewport(rect);
    }

    // Null when there are no lightmap settings or no entry for the ID; callers then keep the
    // transform they already have.
    const EnlightenRendererInformation* MappingEntry(int instanceID)
    {
        const LightmapSettings* settings = GetLightmapSettingsPtr();
        return settings != nullptr ? settings->GetEnlightenSceneMapping().GetRendererInformation(instanceID) : nullptr;
    }

    void DoRenderMeshRendererUVOverlay(int lightmapType, MeshRenderer* renderer)
    {
        // Scale in x and y, offset in z and w. This identity stays in use for a dynamic lightmap
        // without a mapping entry and for a renderer with a nonzero static batch index. With (0.5,
        // 1, 0, 0) instead, u = 1 lands at 0.5 and the layout covers the left half.
        Vector4f st(1.0f, 1.0f, 0.0f, 0.0f);
        if (lightmapType == kDynamicLightmap)
        {
            if (const EnlightenRendererInformation* entry = MappingEntry(renderer->GetInstanceID()))
                st = EnlightenSceneMapping::GetDynamicLightmapSTInSystem(renderer, *entry);
        }
        else if (renderer->GetStaticBatchIndex() == 0)
            st = renderer->GetLightmapST(kStaticLightmap);
        const ChannelAssigns* channels = ApplyUVsAsPositionsShader(kUVColor, st, lightmapType);
        if (channels == nullptr)
            return;
        GfxDevice& device = *GetGfxDevice();
        // Wireframe goes on after the null check, so the early return cannot leave it switched on
        // for later draws.
        device.SetWireframe(true);
        // The pass is set once and serves all the slots; a renderer with no materials draws
        // nothing.
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
            renderer->Render(renderer->GetSubsetIndex(slot), *channels);
        device.SetWireframe(false);
    }

    void DoRenderTerrainUVOverlay(int lightmapType, Terrain* terrain)
    {
        Vector4f st = terrain->GetLightmapSTConsideringDynamicUVRect(lightmapType);
        // For the dynamic lightmap a mapping entry overrides the terrain's own transform, which
        // otherwise stands.
        if (lightmapType == kDynamicLightmap)
            if (const EnlightenRendererInformation* entry = MappingEntry(terrain->GetInstanceID()))
                st = entry->dynamicLightmapSTInSystem;
        ITerrainManager* terrains = GetITerrainManager();
        // The layout comes from a proxy mesh, so a terrain without one shows just the texture.
        Mesh* mesh = terrains != nullptr ? terrains->GetEnlightenProxyMesh(*terrain) : nullptr;
        const ChannelAssigns* channels = ApplyUVsAsPositionsShader(kUVColor, st, lightmapType);
        if (channels == nullptr || mesh == nullptr)
            return;
        GfxDevice& device = *GetGfxDevice();
        device.SetWireframe(true);
        DrawUtil::DrawMeshRaw(*channels, *mesh, 0, terrain->GetInstanceID());
        device.SetWireframe(false);
    }
}

void ReleaseOverlayMaterials()
{
    for (Norvo::Material** slot : {&gTextureUV, &gColored, &gVertexColors, &gUVsAsPositions})
        ReleaseOverlayMaterial(*slot);
}

bool IsBakedUV(int type) { return type == kGITextureTypeBaked || type == kGITextureTypeBakedNoDecode; }

// Any type other than the two baked ones counts as dynamic, unknown values included.
LightmapType GetLightmapTypeFromGIType(int type) { return IsBakedUV(type) ? kStaticLightmap : kDynamicLightmap; }

// Both parameters get the same transform, so it applies whichever of the two UV sets the shader is
// told to read.
void SetStaticAndDynamicLightmapScaleAndOffset(const Vector4f& st)
{
    BuiltinShaderParamValues& builtins = GetGfxDevice()->GetBuiltinParamValues();
    builtins.SetVectorParam(kShaderVecNorvoLightmapST, st);
    builtins.SetVectorParam(kShaderVecNorvoDynamicLightmapST, st);
}

const ChannelAssigns* ApplyTextureUVShader(Texture* texture, int type, const Vector4f& st)
{
    Norvo::Material* material = OverlayMaterial(gTextureUV, "Hidden/GIDebug/TextureUV");
    if (material == nullptr)
        return nullptr;
    const bool gamma = GetActiveColorSpace() == kColorSpaceGamma;
    // Negative means no range applies: types not named below, such as albedo or baked without
    // decoding, skip the lookup and hand -1 to the shader.
    float multiplier = -1.0f;
    bool convert = false;
    if (type == kGITextureTypeEmissive)
    {
        multiplier = 97.0f;
        // Conversion is asked for in gamma colour space alone, and just for emissive and
        // irradiance; baked textures leave it off.
        convert = gamma;
    }
    else if (type == kGITextureTypeIrradiance)
    {
        multiplier = 5.0f;
        convert = gamma;
    }
    else if (type == kGITextureTypeBaked)
        multiplier = 5.0f;
    // The type's range goes in together with the texture's dimension and usage, since the range in
    // force can depend on how the texture was uploaded. A null texture keeps the type's range.
    if (multiplier > 0.0f && texture != nullptr)
        multiplier = GetUploadedRGBMRange(texture->GetDimension(), texture->GetUsageMode(), multiplier);
    material->SetTexture(Name("_MainTex"), texture);
    material->SetFloat(Name("_StaticUV1"), IsBakedUV(type) ? 1.0f : 0.0f);
    material->SetColor(Name("_Decode_HDR"), ColorRGBAf(multiplier, 1.0f, 0.0f, 0.0f));
    material->SetFloat(Name("_ConvertToLinearSpace"), convert ? 1.0f : 0.0f);
    SetStaticAndDynamicLightmapScaleAndOffset(st);
    return SetPass(material);
}

const ChannelAssigns* ApplyColoredShader(const ColorRGBAf& color)
{
    Norvo::Material* material = OverlayMaterial(gColored, "Unlit/Color");
    if (material == nullptr)
        return nullptr;
    material->SetColor(Name("_Color"), color);
    return SetPass(material);
}

const ChannelAssigns* ApplyVertexColorsShader()
{
    return SetPass(OverlayMaterial(gVertexColors, "Hidden/GIDebug/VertexColors"));
}

const ChannelAssigns* ApplyUVsAsPositionsShader(const ColorRGBAf& color, const Vector4f& st, int lightmapType)
{
    // A type of -1 stands for no lightmap: no material is made and the caller draws no layout.
    if (lightmapType == -1)
        return nullptr;
    Norvo::Material* material = OverlayMaterial(gUVsAsPositions, "Hidden/GIDebug/UV1sAsPositions");
    if (material == nullptr)
        return nullptr;
    material->SetColor(Name("_Color"), color);
    material->SetFloat(Name("_StaticUV1"), lightmapType == kStaticLightmap ? 1.0f : 0.0f);
    SetStaticAndDynamicLightmapScaleAndOffset(st);
    return SetPass(material);
}

RectInt ComputeOverlayPictureRect(int screenWidth, int screenHeight, int textureWidth, int textureHeight, float scale)
{
    // Also keeps zero sizes away from the two divisions by width and aspect below.
    if (scale <= 0.0f || textureWidth <= 0 || textureHeight <= 0)
        return RectInt(5, 5, textureWidth, textureHeight);
    const float aspect = float(textureHeight) / float(textureWidth);
    const int aw = int((float(screenWidth - 10) + 0.5f) * scale);
    const int ah = int((float(screenHeight - 10) + 0.5f) * scale);
    // The height is limited by both screen directions. On a 1034 × 778 screen at scale 0.5, aw is
    // 512 and ah 384: a 512 × 256 texture gets min(256, 384) = 256 and width 512, while a 256 ×
    // 512 one gets min(1024, 384) = 384 and width 192.
    const int height = std::min(int(float(aw) * aspect), ah);
    return RectInt(5, 5, int(float(height) / aspect), height);
}

bool ComputeClippedOverlay(const Rectf& clip, const Rectf& rect, Rectf& visible, float bounds[4])
{
    // Written as negated comparisons so that NaN sizes are refused along with zero and negative
    // ones, before the divisions.
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f))
        return false;
    const float vx = std::max(rect.x, clip.x), vy = std::max(rect.y, clip.y);
    const float vw = std::max(0.0f, std::min(rect.x + rect.width, clip.x + clip.width) - vx);
    const float vh = std::max(0.0f, std::min(rect.y + rect.height, clip.y + clip.height) - vy);
    // Rectangles that do not overlap were clamped to zero above and end here too. The outputs are
    // written only after this test.
    if (vw < 1.0f || vh < 1.0f)
        return false;
    visible = Rectf(vx, vy, vw, vh);
    // The bounds are fractions of the whole rect. Clip (0, 0, 16, 16) with rect (-8, 0, 32, 16)
    // gives left 8/32 = 0.25 and right 1 - 8/32 = 0.75, the middle half. Bottom is 1 and top 0, so
    // y runs downwards as in the full-picture projection.
    bounds[0] = (vx - rect.x) / rect.width;
    bounds[1] = 1.0f - (rect.x + rect.width - (vx + vw)) / rect.width;
    bounds[2] = 1.0f - (rect.y + rect.height - (vy + vh)) / rect.height;
    bounds[3] = (vy - rect.y) / rect.height;
    return true;
}

// Sets no pass itself, so the caller must have applied one, as DoRenderBoundingBox does.
void RenderBoundingBox(GfxDevice& device, const AABB& box)
{
    const Vector3f c = box.GetCenter(), e = box.GetExtent();
    // Pushes the faces out by 1% of the extent, which keeps the lines off geometry that touches
    // the box: an extent of 2 is drawn at 2.02.
    const Vector3f lo = c - e - e * 0.01f, hi = c + e + e * 0.01f;
    const ChannelAssigns* channels = nullptr;
    const Vector3f bottom[4] = {Vector3f(lo.x, lo.y, lo.z), Vector3f(hi.x, lo.y, lo.z), Vector3f(hi.x, lo.y, hi.z), Vector3f(lo.x, lo.y, hi.z)};
    const Vector3f top[4] = {Vector3f(lo.x, hi.y, lo.z), Vector3f(hi.x, hi.y, lo.z), Vector3f(hi.x, hi.y, hi.z), Vector3f(lo.x, hi.y, hi.z)};
    auto edge = [&device](const Vector3f& a, const Vector3f& b) {
        device.ImmediateVertex(a.x, a.y, a.z);
        device.ImmediateVertex(b.x, b.y, b.z);
    };
    device.ImmediateBegin(kPrimitiveLines, channels);
    // The modulo closes the loop from the last corner back to the first.
    for (int i = 0; i < 4; ++i)
        edge(bottom[i], bottom[(i + 1) % 4]);
    device.ImmediateEnd();
    device.ImmediateBegin(kPrimitiveLines, channels);
    for (int i = 0; i < 4; ++i)
        edge(top[i], top[(i + 1) % 4]);
    for (int i = 0; i < 4; ++i)
        edge(bottom[i], top[i]);
    device.ImmediateEnd();
}

void DoRenderBoundingBox(const AABB& box)
{
    GfxDevice& device = *GetGfxDevice();
    // The box is in world space, so the object's matrix must not apply; view and projection stay
    // as they are.
    const Matrix4x4f saved = device.GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);
    if (ApplyColoredShader(kUVColor) != nullptr)
        RenderBoundingBox(device, box);
    device.SetWorldMatrix(saved);
}

void DoRenderUVOverlay(Texture2D* texture, int lightmapType, Object* object, int type, float scale)
{
    GfxDevice* devicePtr = GetGfxDevice();
    if (texture == nullptr || devicePtr == nullptr)
        return;
    GfxDevice& device = *devicePtr;
    SavedDeviceView saved(device);
    int screenWidth = 0, screenHeight = 0;
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screenWidth = screen->GetWidth();
        screenHeight = screen->GetHeight();
    }
    const RectInt picture = ComputeOverlayPictureRect(screenWidth, screenHeight, texture->GetDataWidth(), texture->GetDataHeight(), scale);
    // One pixel larger on every side. A 512 × 256 picture at (5, 5) gets a 514 × 258 frame at (4,
    // 4), and drawing the picture second leaves a one-pixel border.
    const RectInt frame(4, 4, picture.width + 2, picture.height + 2);
    SetOrtho(device, 0.0f, 1.0f, 1.0f, 0.0f);

    const ChannelAssigns* channels = ApplyColoredShader(scale <= 0.0f ? kPixelPerfectBoxColor : kBoxColor);
    if (channels == nullptr)
        return;
    SetViewport(device, frame);
    DrawUnitQuad(device, *channels);
    channels = ApplyTextureUVShader(texture, type, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    if (channels == nullptr)
        return;
    SetViewport(device, picture);
    DrawUnitQuad(device, *channels);
    // At the texture's own size no layout is drawn, even with an object given.
    if (object == nullptr || scale <= 0.0f)
        return;
    if (MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(object))
        DoRenderMeshRendererUVOverlay(lightmapType, renderer);
    else if (Terrain* terrain = dynamic_cast<Terrain*>(object))
        DoRenderTerrainUVOverlay(lightmapType, terrain);
}

void DrawTextureWithUVOverlay(Texture2D* texture, const Norvo::GameObject* gameObject, const Rectf& clipRect, const Rectf& rect, int type,
                              bool)
{
    GfxDevice* devicePtr = GetGfxDevice();
    Rectf visible;
    float bounds[4];
    if (texture == nullptr || devicePtr == nullptr || !ComputeClippedOverlay(clipRect, rect, visible, bounds))
        return;
    GfxDevice& device = *devicePtr;
    SavedDeviceView saved(device);
    // The viewport covers just the visible part and the bounds select the matching slice, so
    // texture and layout are cut alike and stay aligned.
    SetViewport(device, RectfToRectInt(visible));
    SetOrtho(device, bounds[0], bounds[1], bounds[2], bounds[3]);
    const ChannelAssigns* channels = ApplyTextureUVShader(texture, type, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    if (channels == nullptr)
        return;
    DrawUnitQuad(device, *channels);
    if (gameObject == nullptr)
        return;
    const LightmapType lightmapType = GetLightmapTypeFromGIType(type);
    // Draws the layout of every mesh renderer and terrain on the object; other components are
    // passed over.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Norvo::Component* component = gameObject->GetComponentPtrAtIndex(i);
        if (gameObject->GetComponentClassIDAtIndex(i) == MeshRenderer::kClassID)
            DoRenderMeshRendererUVOverlay(lightmapType, static_cast<MeshRenderer*>(component));
        else if (Terrain* terrain = dynamic_cast<Terrain*>(component))
            DoRenderTerrainUVOverlay(lightmapType, terrain);
    }
}
