#pragma once
// Axis-aligned boxes in two forms: centre/extent (AABB), which transforms
// cheaply, and corners (MinMaxAABB), which accumulates points cheaply.
#include "Runtime/Math/Vector3.h"

class Matrix4x4f;
struct Quaternionf;
class MinMaxAABB;

class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() {}
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    explicit AABB(const MinMaxAABB& box) { FromMinMaxAABB(box); }

    static const char* GetTypeString() { return "AABB"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }

    void SetCenterAndExtent(const Vector3f& center, const Vector3f& extent)
    {
        m_Center = center;
        m_Extent = extent;
    }

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f& GetCenter() { return m_Center; }
    Vector3f& GetExtent() { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    // Bounds queries return AABB::zero for "no bounds"; any extent other than
    // exactly zero (NaN included) counts as bounds.
    bool HasBounds() const { return m_Extent != Vector3f::zero; }

    void FromMinMaxAABB(const MinMaxAABB& box);

    void Encapsulate(const Vector3f& point);
    void Expand(float amount) { m_Extent += Vector3f(amount, amount, amount); }

    // Inclusive: points on a face are inside.
    bool IsInside(const Vector3f& point) const;

    // Corner i has +x for bit 0, +y for bit 1, +z for bit 2 of i.
    void CalculateVertices(Vector3f outVertices[8]) const;

    bool operator==(const AABB& other) const { return m_Center == other.m_Center && m_Extent == other.m_Extent; }
    bool operator!=(const AABB& other) const { return !(*this == other); }

    static const AABB zero;
};

inline constexpr AABB AABB::zero = AABB(Vector3f::zero, Vector3f::zero);

class MinMaxAABB
{
public:
    Vector3f m_Min;
    Vector3f m_Max;

    // Empty: min +infinity, max -infinity, so the first point encapsulated
    // becomes the whole box.
    MinMaxAABB() { Init(); }
    MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box) { FromAABB(box); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }

    void Init()
    {
        m_Min = Vector3f::infinityVec;
        m_Max = -Vector3f::infinityVec;
    }

    void FromAABB(const AABB& box)
    {
        m_Min = box.GetMin();
        m_Max = box.GetMax();
    }

    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5F; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5F; }
    Vector3f GetSize() const { return m_Max - m_Min; }

    // False only for a box that has not been grown since Init.
    bool IsValid() const { return m_Min != Vector3f::infinityVec && m_Max != -Vector3f::infinityVec; }

    void Encapsulate(const Vector3f& point)
    {
        m_Min = Min(m_Min, point);
        m_Max = Max(m_Max, point);
    }
    void Encapsulate(const AABB& box)
    {
        m_Min = Min(m_Min, box.GetMin());
        m_Max = Max(m_Max, box.GetMax());
    }
    // Encapsulating an empty box changes nothing.
    void Encapsulate(const MinMaxAABB& box)
    {
        m_Min = Min(m_Min, box.m_Min);
        m_Max = Max(m_Max, box.m_Max);
    }

    void Expand(float amount) { Expand(Vector3f(amount, amount, amount)); }
    void Expand(const Vector3f& amount)
    {
        m_Min -= amount;
        m_Max += amount;
    }

    // Inclusive: points on a face are inside; an empty box holds nothing.
    bool IsInside(const Vector3f& point) const;

    // Corners 0-3 walk round the z = min face, 4-7 round the z = max face in
    // the same order.
    void CalculateVertices(Vector3f outVertices[8]) const;
};

inline void AABB::FromMinMaxAABB(const MinMaxAABB& box)
{
    m_Center = (box.m_Min + box.m_Max) * 0.5F;
    m_Extent = (box.m_Max - box.m_Min) * 0.5F;
}

// Closest point of the box to the point and the squared distance; a point
// inside or on the box comes back unchanged with distance 0.
void CalculateClosestPoint(const Vector3f& point, const AABB& box, Vector3f& outClosestPoint, float& outSqrDistance);
// 0 inside the box.
float CalculateSqrDistance(const Vector3f& point, const AABB& box);

// Encloses the box carried by the affine part of the matrix (row 3 ignored);
// exact for affine matrices.
void TransformAABB(const AABB& box, const Matrix4x4f& matrix, AABB& result);
// Rotates, then moves the box.
void TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result);
// The box in the local space of position and (unit) rotation.
void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result);
// Encloses the eight transformed corners; no perspective divide.
void TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix, AABB& result);
void TransformAABBSlow(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& result);

// Touching faces count as contained.
bool IsContainedInAABB(const AABB& inner, const AABB& outer);
