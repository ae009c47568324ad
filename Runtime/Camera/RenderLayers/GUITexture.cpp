/*
 * Draws textures as screen-space rectangles, either as an element of the GUI layer or through the
 * free DrawGUITexture functions, which the software cursor also uses. Both routes round the edges
 * to whole pixels, fill a chunk of the device's dynamic vertex buffer, release it and then draw it
 * once per usable shader pass. They share a built-in material, made on first demand by
 * GetGUITextureMaterial and cached with its shader. An element passes its texture in a property
 * sheet of its own, rebuilt when the texture's size or mip limit changes; the free functions write
 * the texture into the material's properties.
 */
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "PlatformDependent/OSX/WindowMode/PlayerCursorHost.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/SpriteStoredRect.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cmath>
#include <cstring>

namespace
{
    // The type-tree flag of the texture and the colour.
    const TransferMetaFlags kGUITextureMetaFlags = TransferMetaFlags(2048);
    const int kGUITextureHideFlags = 61;
    const int kGUITextureShaderClassID = 48;
    // Position, colour and the first texture coordinate.
    const uint32_t gGUI2DVertexFormat = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                        (1u << kShaderChannelTexCoord0);
    // The bordered form has 4 x 4 vertices and 3 x 3 cells of two triangles: 16 vertices and 9 * 6
    // = 54 indices.
    const uint32_t kGUIGridVertexCount = 16, kGUIGridIndexCount = 54;
    const uint32_t kGUIQuadVertexCount = 4, kGUIQuadIndexCount = 6;

    // Both pointers are filled together by GetGUITextureMaterial; the shader is the one the
    // material reports, and is null whenever the material is.
    Norvo::Material* gGUI2DMaterial = nullptr;
    Shader* gGUI2DShader = nullptr;

    ProfilerInformation gRenderGUITexture("GUITexture.Render", kGroupRender);
    ProfilerInformation gSubmitVBOProfileGUITexture("Mesh.SubmitVBO", kGroupRender);

    Prismal::FastPropertyName GUITextureMainTexName()
    {
        static Prismal::FastPropertyName kSLPropMainTex;
        if (!kSLPropMainTex.IsValid())
            kSLPropMainTex.Init("_MainTex");
        return kSLPropMainTex;
    }

    // Clearing the lowest set bit leaves 0 for a power of two: 16 & 15 is 0, 12 & 11 is 8. Zero
    // passes as well, so an empty texture does not ask for padding.
    bool GUITextureIsPowerOfTwo(int value) { return (value & (value - 1)) == 0; }

    // A texture without mip levels has no smaller level to fall back to, so the global limit does
    // not apply to it.
    int GUITextureMipLimit(const Texture& texture) { return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0; }

    // The data's share of the device texture at the mip limit.
    Vector2f GUITextureSizeRatio(const Texture& texture)
    {
        // Held to 0 to 30 so that the shifts stay defined. With a data width of 100 in a device
        // width of 128 and limit 1, the ratio is 50 / 64 = 0.78125; a device size shifted down to
        // 0 gives 1 and avoids the division.
        const int limit = std::max(0, std::min(GUITextureMipLimit(texture), 30));
        const int glWidth = texture.GetGLWidth() >> limit, glHeight = texture.GetGLHeight() >> limit;
        return Vector2f(glWidth > 0 ? float(texture.GetDataWidth() >> limit) / float(glWidth) : 1.0F,
                        glHeight > 0 ? float(texture.GetDataHeight() >> limit) / float(glHeight) : 1.0F);
    }

    // Sets "_MainTex" on a sheet that has it, scaled when the device pads
    // a non-power-of-two image of these sizes.
    void GUITextureSetMainTexScale(ShaderPropertySheet& sheet, Texture& texture, int width, int height)
    {
        const Prismal::FastPropertyName name = GUITextureMainTexName();
        // A sheet without the property is left alone, so callers set the texture before they ask
        // for its scale.
        if (sheet.FindTexturePropertyIndex(name) < 0)
            return;
        // Four conditions must hold for the padded scale: a 2D texture, a side that is not a power
        // of two, a device that does not take such sizes for it, and a usage mode other than the
        // padded one. Otherwise the scale is written back to 1, which clears what an earlier
        // texture may have left in the same sheet.
        if (texture.GetDimension() == kTexDim2D && (!GUITextureIsPowerOfTwo(width) || !GUITextureIsPowerOfTwo(height)) &&
            !texture.IsNPOTAllowed() && texture.GetUsageMode() != kTexUsageAlwaysPadded)
            sheet.SetTextureUnscaled(name, &texture, GUITextureSizeRatio(texture), Vector2f(0.0F, 0.0F));
        else
            sheet.SetTextureScaleAndOffset(name, Vector2f(1.0F, 1.0F), Vector2f(0.0F, 0.0F));
    }

    // 1 / size, 0 for an empty texture so that borders add no coordinate.
    float GUITextureInverse(int size) { return size > 0 ? 1.0F / float(size) : 0.0F; }

    // Rows follow ys and columns follow xs, so the caller chooses by the order of ys and vs which
    // way up the image lies. The arrays must have room for 16 vertices and 54 indices.
    void GUITextureWriteGrid(GUITextureVertex* vertices, uint16_t* indices, const float xs[4], const float us[4],
                             const float ys[4], const float vs[4], uint32_t color)
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                vertices[row * 4 + column] = GUITextureVertex{xs[column], ys[row], 0.0F, color, us[column], vs[row]};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                // The cell at row 1, column 2 starts at vertex 6 and gets the triangles 6, 10, 7
                // and 7, 10, 11, where + 4 steps to the next row.
                const uint16_t i = uint16_t(4 * row + column);
                const uint16_t cell[6] = {i, uint16_t(i + 4), uint16_t(i + 1), uint16_t(i + 1), uint16_t(i + 4), uint16_t(i + 5)};
                std::memcpy(indices, cell, sizeof(cell));
                indices += 6;
            }
    }

    // The two pointers are typed views into the handle's memory; they are for writing between
    // GetChunk and ReleaseChunk, while the handle goes on to the draw.
    struct GUITextureChunk
    {
        DynamicVBOChunkHandle handle;
        GUITextureVertex* vertices = nullptr;
        uint16_t* indices = nullptr;
    };

    // False, with nothing held, when the buffer refuses.
    bool GUITextureGetChunk(DynamicVBO& vbo, uint32_t vertexCount, uint32_t indexCount, GUITextureChunk& chunk)
    {
        if (!vbo.GetChunk(sizeof(GUITextureVertex), vertexCount, indexCount, kPrimitiveTriangles, &chunk.handle))
            return false;
        // A granted chunk that lacks a pointer is still given back, with zero counts, so that the
        // get is matched by a release.
        if (chunk.handle.vbPtr == nullptr || chunk.handle.ibPtr == nullptr)
        {
            vbo.ReleaseChunk(chunk.handle, 0, 0);
            return false;
        }
        chunk.vertices = static_cast<GUITextureVertex*>(chunk.handle.vbPtr);
        chunk.indices = static_cast<uint16_t*>(chunk.handle.ibPtr);
        return true;
    }

    // Expects a chunk already released with its final counts. It may run several times on one
    // chunk, once per pass.
    void GUITextureDrawChunk(DynamicVBO& vbo, const DynamicVBOChunkHandle& chunk, const ChannelAssigns& channels)
    {
        MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(gGUI2DVertexFormat);
        vbo.DrawChunk(chunk, channels, gGUI2DVertexFormat,
                      format != nullptr ? format->GetVertexDeclaration(gGUI2DVertexFormat, nullptr) : nullptr, nullptr);
        gpu_time_sample();
    }

    uint32_t GUITexturePackedColor(ColorRGBA32 color)
    {
        // Copies the four bytes in memory order, so a channel swap has to happen before this call.
        uint32_t packed;
        std::memcpy(&packed, &color, sizeof(packed));
        return packed;
    }

    // The software cursor draws through the window shell's host, which
    // cannot reach this library: it gets the routine at start-up.
    Matrix4x4f s_CursorSavedMatrices[3];

    // There is one set of saved matrices, so begin and end must come in pairs and cannot nest: a
    // second begin would overwrite the frame's matrices with the cursor's.
    void GUITextureBeginCursorDrawing()
    {
        GfxDevice& device = *GetGfxDevice();
        s_CursorSavedMatrices[0] = device.GetWorldMatrix();
        s_CursorSavedMatrices[1] = device.GetViewMatrix();
        s_CursorSavedMatrices[2] = device.GetProjectionMatrix();
        device.SetWorldMatrix(Matrix4x4f::identity);
        device.SetViewMatrix(Matrix4x4f::identity);
        // The whole screen, whatever viewport the frame's last camera left.
        SetupPixelCorrectCoordinates();
    }

    void GUITextureEndCursorDrawing()
    {
        GfxDevice& device = *GetGfxDevice();
        device.SetWorldMatrix(s_CursorSavedMatrices[0]);
        device.SetViewMatrix(s_CursorSavedMatrices[1]);
        device.SetProjectionMatrix(s_CursorSavedMatrices[2]);
    }

    // A null object, or one that is not a texture, becomes a null texture, for which
    // DrawGUITexture logs an error and draws nothing.
    void GUITextureDrawCursor(float x, float y, float width, float height, Object* texture, const std::uint8_t tint[4])
    {
        DrawGUITexture(Rectf(x, y, width, height), dynamic_cast<Texture*>(texture),
                       ColorRGBA32(tint[0], tint[1], tint[2], tint[3]), nullptr);
    }

    void InstallGUITextureCursorDrawing(void*)
    {
        // The three routines are installed as one value, since draw relies on the matrices that
        // begin sets and end restores.
        PlayerCursorDrawing drawing;
        drawing.begin = &GUITextureBeginCursorDrawing;
        drawing.end = &GUITextureEndCursorDrawing;
        drawing.draw = &GUITextureDrawCursor;
        gPlayerCursorDrawingHooks.Install(drawing);
    }

    void RemoveGUITextureCursorDrawing(void*)
    {
        gPlayerCursorDrawingHooks.Install(PlayerCursorDrawing());
    }

    RegisterRuntimeInitializeAndCleanup s_RegisterGUITextureCursorDrawing(InstallGUITextureCursorDrawing,
                                                                          RemoveGUITextureCursorDrawing);
}

// Gives 2 for 2.7 and -3 for -2.5. The result is clamped to plus or minus 2^24, the range in which
// a float holds whole numbers exactly, so the conversion to int cannot overflow and callers can
// turn it back into a float without loss.
int GUITextureFloorToInt(float value)
{
    const float kLimit = 16777216.0F;
    // The negated comparison is true for NaN too; comparing the value with itself then tells NaN,
    // which gives 0, from a value at or below the lower limit.
    if (!(value > -kLimit))
        return value != value ? 0 : -int(kLimit);
    if (value > kLimit)
        return int(kLimit);
    // A true floor: subtracting just under one before truncating rounds to
    // the next integer below for whole negative values (-2 gave -3).
    return int(std::floor(value));
}

Norvo::Material* GetGUITextureMaterial()
{
    if (gGUI2DMaterial != nullptr)
        return gGUI2DMaterial;
    Shader* shader = dynamic_cast<Shader*>(
        GetBuiltinResourceManager().GetResource(kGUITextureShaderClassID, "Internal-GUITexture.shader"));
    // Nothing is cached on this path, so the next call looks for the shader again.
    if (shader == nullptr)
        return nullptr;
    gGUI2DMaterial = Norvo::Material::CreateMaterial(*shader, kGUITextureHideFlags, false);
    gGUI2DShader = gGUI2DMaterial != nullptr ? gGUI2DMaterial->GetShader() : nullptr;
    return gGUI2DMaterial;
}

// The texture goes in first, because the scale is written only to a sheet that already has the
// property. A null texture replaces the old one but leaves the scale as it was.
void HandleGUITextureProps(ShaderPropertySheet* sheet, Texture* texture)
{
    if (sheet == nullptr)
        return;
    sheet->SetTexture(GUITextureMainTexName(), texture);
    if (texture != nullptr)
        GUITextureSetMainTexScale(*sheet, *texture, texture->GetDataWidth(), texture->GetDataHeight());
}

template<class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    // The sheet and the sizes recorded for it are not transferred; AwakeFromLoad makes the sheet
    // anew from the loaded texture.
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", kGUITextureMetaFlags);
    transfer.Transfer(m_Color, "m_Color", kGUITextureMetaFlags);
    SpriteStoredRect inset(m_PixelInset);
    transfer.Transfer(inset, "m_PixelInset");
    transfer.Transfer(m_Borders.left, "m_LeftBorder");
    transfer.Transfer(m_Borders.right, "m_RightBorder");
    transfer.Transfer(m_Borders.top, "m_TopBorder");
    transfer.Transfer(m_Borders.bottom, "m_BottomBorder");
}

IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

GUITexture::GUITexture(MemLabelId label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_PixelInset(0.0F, 0.0F, 0.0F, 0.0F), m_SheetMipLimit(Texture::GetMasterTextureLimit())
{
}

GUITexture::~GUITexture() { ReleaseSheet(); }

// Releases the sheet ahead of the destructor, whose own call then finds a null pointer and does
// nothing.
void GUITexture::ThreadedCleanup() { ReleaseSheet(); }

void GUITexture::RegisterClass() { RegisterObjectClass<GUITexture>(kClassConcrete); }

// Forgets the material and shader without destroying them; the next GetGUITextureMaterial looks
// the shader up and makes a new material.
void GUITexture::CleanupClass()
{
    gGUI2DMaterial = nullptr;
    gGUI2DShader = nullptr;
}

void GUITexture::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F);
    m_PixelInset = Rectf(0.0F, 0.0F, 0.0F, 0.0F);
    m_Borders = Borders();
}

void GUITexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The recorded sizes may not match the loaded texture yet; RenderGUIElement compares them
    // before drawing and rebuilds the sheet if they differ.
    BuildSheet();
}

void GUITexture::ReleaseSheet()
{
    // The sheet's count is atomic: a sheet may be shared with draws in flight.
    if (ShaderPropertySheet* sheet = m_Sheet)
    {
        // The member is cleared before the count is dropped, so it does not point to a sheet that
        // the release may have freed.
        m_Sheet = nullptr;
        sheet->Release();
    }
}

Texture* GUITexture::GetTexture() const { return m_Texture; }

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
    if (texture != nullptr)
    {
        // Recorded before BuildSheet runs, because the sheet's texture scale is worked out from
        // these members.
        m_SheetDataWidth = texture->GetDataWidth();
        m_SheetDataHeight = texture->GetDataHeight();
        m_SheetMipLimit = GUITextureMipLimit(*texture);
    }
    else
    {
        m_SheetMipLimit = Texture::GetMasterTextureLimit();
    }
    BuildSheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    // The sheet holds no colour: this value is packed into the vertices at the next draw.
    m_Color = color;
    BuildSheet();
}

void GUITexture::BuildSheet()
{
    // Called for its side effect of filling gGUI2DShader, which the next test reads.
    GetGUITextureMaterial();
    if (m_Texture.GetInstanceID() == 0 || gGUI2DShader == nullptr)
        return;
    // A nonzero ID can still resolve to null when the texture is gone. On the early returns the
    // present sheet is kept.
    Texture* texture = m_Texture;
    if (texture == nullptr)
        return;
    ReleaseSheet();
    // A new sheet is made instead of changing the old one, since draws in flight may still be
    // reading that.
    m_Sheet = NORVO_NEW(ShaderPropertySheet, GetMemoryLabel())(GetMemoryLabel());
    m_Sheet->SetTexture(GUITextureMainTexName(), texture);
    GUITextureSetMainTexScale(*m_Sheet, *texture, m_SheetDataWidth, m_SheetDataHeight);
}

// The transform's position and scale are fractions of the camera's size, and the inset then shifts
// and widens the result in pixels. Position 0.5 and scale 0.5 on a width of 640 give 160 to 480;
// an inset with x 10 and width 20 makes that 170 to 510. The camera rectangle's own x and y are
// left out, as the result counts from its corner.
Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    const Rectf& inset = m_PixelInset;
    const float xMin = (position.x - 0.5F * scale.x) * cameraRect.width + inset.x;
    const float xMax = (position.x + 0.5F * scale.x) * cameraRect.width + inset.x + inset.width;
    const float yMin = (position.y - 0.5F * scale.y) * cameraRect.height + inset.y;
    const float yMax = (position.y + 0.5F * scale.y) * cameraRect.height + inset.y + inset.height;
    return Rectf(xMin, yMin, xMax - xMin, yMax - yMin);
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = GetTexture();
    if (texture == nullptr)
        return;
    const int mipLimit = GUITextureMipLimit(*texture);
    // A texture can change size after it was set, and the global mip limit can change too; either
    // makes the scale in the sheet stale.
    if (texture->GetDataWidth() != m_SheetDataWidth || texture->GetDataHeight() != m_SheetDataHeight ||
        mipLimit != m_SheetMipLimit)
    {
        m_SheetDataWidth = texture->GetDataWidth();
        m_SheetDataHeight = texture->GetDataHeight();
        m_SheetMipLimit = mipLimit;
        BuildSheet();
    }
    GfxDevice& device = *GetGfxDevice();
    // Lives to the end of the method, so that the pixel matrix does not outlast this element's
    // draw.
    DeviceMVPMatricesState savedMatrices(device);
    // Starts at 0, 0 to match GetScreenRect, which counts from the camera's corner.
    LoadPixelMatrix(Rectf(0.0F, 0.0F, cameraRect.width, cameraRect.height), device, true, false);
    DrawGUITexture(GetScreenRect(cameraRect));
}

void GUITexture::DrawGUITexture(const Rectf& screenRect)
{
    PROFILER_AUTO_OBJECT(gRenderGUITexture, this);
    GetGUITextureMaterial();
    Texture* texture = GetTexture();
    // The shader is null when the built-in resource was not found, and then the element is
    // skipped.
    Prismal::IntShader* runtime = gGUI2DShader != nullptr ? gGUI2DShader->GetShader() : nullptr;
    if (texture == nullptr || runtime == nullptr)
        return;
    const uint32_t color = DrawUtil::PackVertexColor(m_Color, GetGraphicsCaps().swizzleVertexColors);
    // The edges are rounded, not the width, so rectangles that share an edge still meet. With x
    // 10.4 and width 5.3 the edges become 10 and 16.
    const float x0 = float(GUITextureFloorToInt(screenRect.x + 0.5F));
    const float x1 = float(GUITextureFloorToInt(screenRect.x + screenRect.width + 0.5F));
    const float y0 = float(GUITextureFloorToInt(screenRect.y + 0.5F));
    const float y1 = float(GUITextureFloorToInt(screenRect.y + screenRect.height + 0.5F));

    GfxDevice& device = *GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    GUITextureChunk chunk;
    if (!GUITextureGetChunk(vbo, kGUIGridVertexCount, kGUIGridIndexCount, chunk))
        return;
    const float invW = GUITextureInverse(texture->GetDataWidth()), invH = GUITextureInverse(texture->GetDataHeight());
    const Borders& b = m_Borders;
    // A border takes as many pixels on screen as texels in the image, so corners keep their size
    // while the middle stretches. For edges 160 and 480, a width of 16 and borders of 4, xs is
    // 160, 164, 476, 480 and us is 0, 0.25, 0.75, 1. Zero borders give outer cells of no area.
    const float xs[4] = {x0, x0 + float(b.left), x1 - float(b.right), x1};
    const float us[4] = {0.0F, float(b.left) * invW, 1.0F - float(b.right) * invW, 1.0F};
    // Here y grows upward: the lowest row takes the bottom border and v 0.
    const float ys[4] = {y0, y0 + float(b.bottom), y1 - float(b.top), y1};
    const float vs[4] = {0.0F, float(b.bottom) * invH, 1.0F - float(b.top) * invH, 1.0F};
    GUITextureWriteGrid(chunk.vertices, chunk.indices, xs, us, ys, vs, color);
    // The chunk must be released with the counts written before it can be drawn; the pointers are
    // not used after this.
    vbo.ReleaseChunk(chunk.handle, kGUIGridVertexCount, kGUIGridIndexCount);

    const int subShaderIndex = gGUI2DShader->GetActiveSubShaderIndex();
    // The index comes from the Shader and the count from its runtime object, so it is checked
    // before use; a negative index draws nothing.
    if (subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
        return;
    Prismal::SubShader& subShader = runtime->GetSubShader(subShaderIndex);
    for (int p = 0; p < subShader.GetValidPassCount(); ++p)
    {
        device.AddSetPassStat();
        PROFILER_AUTO_OBJECT(gSubmitVBOProfileGUITexture, this);
        const ChannelAssigns* channels = subShader.GetPass(p)->ApplyPass(0, m_Sheet, *g_SharedPassContext, gGUI2DShader,
                                                                         p);
        // A pass that yields no channels is skipped, and the remaining passes draw the same chunk.
        if (channels != nullptr)
            GUITextureDrawChunk(vbo, chunk.handle, *channels);
    }
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Norvo::Material* material)
{
    // The source is the whole texture, and with zero borders the draw takes the plain four-vertex
    // form.
    DrawGUITexture(screenRect, texture, Rectf(0.0F, 0.0F, 1.0F, 1.0F), 0, 0, 0, 0, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Norvo::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0F, 0.0F, 1.0F, 1.0F), leftBorder, rightBorder, topBorder, bottomBorder,
                   color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBA32 color, Norvo::Material* material)
{
    // Run even when the caller brings a material; without one, the draw below falls back on the
    // cached pointer that this fills.
    GetGUITextureMaterial();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    // The colour was passed by value, so the swap does not reach the caller.
    if (GetGraphicsCaps().swizzleVertexColors)
        std::swap(color.r, color.b);
    const uint32_t packed = GUITexturePackedColor(color);
    const float x0 = float(GUITextureFloorToInt(screenRect.x + 0.5F));
    const float x1 = float(GUITextureFloorToInt(screenRect.x + screenRect.width + 0.5F));
    const float y0 = float(GUITextureFloorToInt(screenRect.y + 0.5F));
    const float y1 = float(GUITextureFloorToInt(screenRect.y + screenRect.height + 0.5F));
    const float sx = sourceRect.x, sy = sourceRect.y, sw = sourceRect.width, sh = sourceRect.height;

    GfxDevice& device = *GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    GUITextureChunk chunk;
    uint32_t vertexCount, indexCount;
    // One nonzero border is enough for the grid; without borders a single quad covers the same
    // area with 4 vertices instead of 16.
    if (leftBorder != 0 || rightBorder != 0 || topBorder != 0 || bottomBorder != 0)
    {
        vertexCount = kGUIGridVertexCount;
        indexCount = kGUIGridIndexCount;
        if (!GUITextureGetChunk(vbo, vertexCount, indexCount, chunk))
            return;
        const float invW = GUITextureInverse(texture->GetDataWidth()), invH = GUITextureInverse(texture->GetDataHeight());
        const float xs[4] = {x0, x0 + float(leftBorder), x1 - float(rightBorder), x1};
        // Borders are measured in texels of the whole texture, not of the source rectangle. With
        // sx 0.5, sw 0.5, a width of 16, a left border of 4 and a right border of 2, us is 0.5,
        // 0.75, 0.875, 1.
        const float us[4] = {sx, sx + float(leftBorder) * invW, sx + sw - float(rightBorder) * invW, sx + sw};
        // The row at the rectangle's far y edge takes the source's lower edge.
        const float ys[4] = {y1, y1 - float(bottomBorder), y0 + float(topBorder), y0};
        const float vs[4] = {sy, sy + float(bottomBorder) * invH, sy + sh - float(topBorder) * invH, sy + sh};
        GUITextureWriteGrid(chunk.vertices, chunk.indices, xs, us, ys, vs, packed);
    }
    else
    {
        vertexCount = kGUIQuadVertexCount;
        indexCount = kGUIQuadIndexCount;
        if (!GUITextureGetChunk(vbo, vertexCount, indexCount, chunk))
            return;
        // As in the grid, y1 is paired with the source's lower edge, so the image stands upright
        // where y grows downward, unlike in the element's own draw.
        chunk.vertices[0] = GUITextureVertex{x0, y1, 0.0F, packed, sx, sy};
        chunk.vertices[1] = GUITextureVertex{x1, y1, 0.0F, packed, sx + sw, sy};
        chunk.vertices[2] = GUITextureVertex{x0, y0, 0.0F, packed, sx, sy + sh};
        chunk.vertices[3] = GUITextureVertex{x1, y0, 0.0F, packed, sx + sw, sy + sh};
        // The two triangles share the edge from vertex 1 to vertex 2 and wind the same way as the
        // grid's cells.
        const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
        std::memcpy(chunk.indices, indices, sizeof(indices));
    }
    vbo.ReleaseChunk(chunk.handle, vertexCount, indexCount);

    // Without a caller's material and without the built-in one nothing is drawn; the chunk has
    // been released by then, so this return leaves nothing held.
    Norvo::Material* drawMaterial = material != nullptr ? material : gGUI2DMaterial;
    if (drawMaterial == nullptr)
        return;
    // Writes into the material itself, so a caller's material keeps this texture and scale after
    // the draw.
    HandleGUITextureProps(&drawMaterial->GetWritableProperties(), texture);
    Shader* shader = drawMaterial->GetShader();
    const int subShaderIndex = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const int passCount = drawMaterial->GetPassCount();
    for (int p = 0; p < passCount; ++p)
    {
        const ChannelAssigns* channels = drawMaterial->SetPassSlow(p, *g_SharedPassContext, subShaderIndex, true);
        // Skipped ahead of the profiler scope, so a pass that cannot be set is not counted as a
        // submission.
        if (channels == nullptr)
            continue;
        PROFILER_AUTO(gSubmitVBOProfileGUITexture);
        GUITextureDrawChunk(vbo, chunk.handle, *channels);
    }
}

void RegisterClass_GUITexture()
{
    // No initialise callback is given, because the material is made on first use; clean-up is
    // needed to forget the cached pointers.
    RegisterInitializeClassCallback(GUITexture::kClassID, &GUITexture::RegisterClass, nullptr, nullptr,
                                    &GUITexture::CleanupClass);
}
