#pragma once
// The sprite asset: one 2D image cut from a texture, with its pivot, its
// nine-slice border, its scale in pixels per world unit and the mesh it is
// drawn with (a quad over its rectangle, or a tight mesh traced from the
// texture's alpha or triangulated from a given polygon).
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/SpriteOutlineSource.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

class Texture2D;

class Sprite : public NamedObject, public SpriteOutlineSource
{
    DECLARE_OBJECT_CLASS(Sprite, NamedObject, 213)
    DECLARE_OBJECT_SERIALIZE()
public:
    // A sprite mesh is indexed with 16 bits.
    static const int kMaxVertexCount = 65535;

    Sprite(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // pivot is normalised to rect; outlines (paths in texture pixels) are
    // read only for polygon sprites. The texture must not be null.
    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, unsigned extrude,
                    SpriteMeshType meshType, const Vector4f& border, bool isPolygon, const OutlinePathList* outlines = nullptr);
    // The pivot's offset from rect's centre, in pixels.
    static Vector2f PivotToOffset(const Rectf& rect, const Vector2f& pivot);

    const Rectf& GetRect() const { return m_Rect; }
    // The rectangle alone; the mesh stays as it was until Initialize.
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    unsigned GetExtrude() const { return m_Extrude; }
    bool IsPolygon() const { return m_IsPolygon; }

    // In pixels from the rectangle's lower-left corner.
    Vector2f GetPivot() const;
    // Normalised to the covered texture rectangle.
    Vector2f GetSourcePivot() const;
    // The transparent margins trimmed away: left, bottom, right, top.
    Vector4f GetPadding(bool = false) const;
    // The argument selects nothing: every caller gets the same record.
    SpriteRenderData& GetRenderData(bool = false) { return m_RD; }
    const SpriteRenderData& GetRenderData(bool = false) const { return m_RD; }
    SpriteRenderData& GetRenderDataForPlayMode() { return m_RD; }
    // (0, 0, 1, 1) without a texture.
    Vector4f GetOuterUVs(bool = false) const;
    Vector4f GetInnerUVs(bool = false) const;
    // The rectangle in units around the pivot, moved by offset, 0.2 deep.
    AABB GetBounds(const Vector2f& offset = Vector2f(0.0F, 0.0F)) const;
    // Only tight sprites hand their mesh to scripts.
    bool CanAccessFromScript() const { return (m_RD.settingsRaw & kSpriteSettingMeshTight) != 0; }

    // Vertices in pixels relative to the rectangle's lower-left corner. False,
    // with an error and nothing changed, for input a sprite cannot draw.
    bool OverrideGeometry(const Vector2f* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount);
    // Replaces paths by the outline in units relative to the pivot. A
    // negative extrude means the sprite's own.
    void GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, OutlinePathList& paths, int extrude) override;

    // Texture sizes changed: every loaded sprite recomputes its UVs on next use.
    static void ReloadAll();
    // Install and remove the textures' reload hook.
    static void InitializeClass();
    static void CleanupClass();

private:
    // Stored arrays that would index past their vertices are not drawn.
    void RefuseInconsistentStoredGeometry();
    bool CheckGeometryCounts(size_t vertexCount, const uint16_t* indices, size_t indexCount) const;

    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    SpriteRenderData m_RD;
    float m_PixelsToUnits;
    unsigned m_Extrude;
    bool m_IsPolygon;
};

void RegisterClass_Sprite();
