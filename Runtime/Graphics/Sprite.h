#pragma once
// The sprite asset as far as layout code reads it: its rectangle in texture
// pixels, its pixels per world unit and its pivot. Geometry and packing
// come with the sprite subsystem.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class Sprite : public NamedObject
{
    DECLARE_OBJECT_CLASS(Sprite, NamedObject, 213)
    DECLARE_OBJECT_SERIALIZE()
public:
    Sprite(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;

    const Rectf& GetRect() const { return m_Rect; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    void SetPixelsToUnits(float pixelsToUnits) { m_PixelsToUnits = pixelsToUnits; }
    // Normalised in the rectangle; (0.5, 0.5) is its centre.
    const Vector2f& GetPivot() const { return m_Pivot; }
    void SetPivot(const Vector2f& pivot) { m_Pivot = pivot; }

    // The rectangle in units around the pivot, moved by offset, with a small
    // minimum depth.
    AABB GetBounds(const Vector2f& offset = Vector2f(0.0F, 0.0F)) const;

private:
    Rectf m_Rect;
    float m_PixelsToUnits;
    Vector2f m_Pivot;
};

void RegisterClass_Sprite();
