#pragma once
// A textured, tinted screen rectangle placed by its transform (position and
// scale in viewport units) plus a pixel inset, with optional nine-slice
// borders, and the drawing routine it shares with the software cursor, the
// immediate-mode GUI styles and the script call DrawTexture.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Math/Color.h"
#include <cstdint>

class Shader;
class ShaderPropertySheet;
class Texture;
namespace Norvo { class Material; }

class GUITexture : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUITexture, GUIElement, 131)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Left, right, top, bottom, in texture pixels.
    struct Borders
    {
        int32_t left = 0;
        int32_t right = 0;
        int32_t top = 0;
        int32_t bottom = 0;
    };

    GUITexture(MemLabelId label, ObjectCreationMode mode);
    ~GUITexture() override;
    void ThreadedCleanup();

    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    // Plain fields: the next draw uses them.
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    const Borders& GetBorders() const { return m_Borders; }
    void SetBorders(const Borders& borders) { m_Borders = borders; }

    // Draws into screenRect (pixels of the loaded matrices) with the
    // element's borders, colour and sheet.
    void DrawGUITexture(const Rectf& screenRect);

    // Null until a texture could be resolved.
    const ShaderPropertySheet* GetPropertySheet() const { return m_Sheet; }

private:
    void BuildSheet();
    void ReleaseSheet();

    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
    Borders m_Borders;

    ShaderPropertySheet* m_Sheet = nullptr;
    int32_t m_SheetDataWidth = 0;
    int32_t m_SheetDataHeight = 0;
    int32_t m_SheetMipLimit = 0;
};

// The vertex of every GUI texture draw: position (z 0), packed device
// colour, texture coordinate.
struct GUITextureVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(GUITextureVertex) == 24, "the GUI vertex layout is 24 bytes");

// The engine's float-to-integer floor: truncation of v at or above 0, of
// v - 0.99999994 below. Non-finite and huge values are held to +-2^24.
int GUITextureFloorToInt(float value);

// The built-in GUI material ("Internal-GUITexture.shader"), made on first
// need; null when the shader is missing.
Norvo::Material* GetGUITextureMaterial();

// Sets "_MainTex" and its scale: the data's share of the device texture
// when a power-of-two-only 2D device texture pads a non-power-of-two image.
void HandleGUITextureProps(ShaderPropertySheet* sheet, Texture* texture);

// Draw one textured, coloured rectangle now. sourceRect is in texture
// coordinates, borders in texture pixels; a null material is the built-in
// GUI material.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Norvo::Material* material = nullptr);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Norvo::Material* material = nullptr);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBA32 color, Norvo::Material* material = nullptr);

void RegisterClass_GUITexture();
