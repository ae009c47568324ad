#pragma once
// A body collider of a humanoid: its transform in the bone's joint frame (scale
// is its size, x along the bone), its kind, motion types and angle limits.
#include "Runtime/Math/Simd/Xform.h"

namespace math
{
struct Collider
{
    trsX m_X;
    unsigned int m_Type;
    unsigned int m_XMotionType;
    unsigned int m_YMotionType;
    unsigned int m_ZMotionType;
    // Degrees.
    float m_MinLimitX;
    float m_MaxLimitX;
    float m_MaxLimitY;
    float m_MaxLimitZ;

    Collider()
        : m_X(trsIdentity()), m_Type(1), m_XMotionType(0), m_YMotionType(0), m_ZMotionType(0), m_MinLimitX(0.0f),
          m_MaxLimitX(0.0f), m_MaxLimitY(0.0f), m_MaxLimitZ(0.0f)
    {
    }
};
} // namespace math
