#pragma once
// A sphere as centre and radius, four packed floats: the 4-wide culling tests
// read it as (x, y, z, radius).
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Sphere
{
public:
    Vector3f m_Center;
    float m_Radius;

    Sphere() : m_Radius(0.0F) {}
    Sphere(const Vector3f& center, float radius) : m_Center(center), m_Radius(radius) {}

    const Vector3f& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }
    Vector3f& GetCenter() { return m_Center; }
    float& GetRadius() { return m_Radius; }

    void Set(const Vector3f& center, float radius)
    {
        m_Center = center;
        m_Radius = radius;
    }
    // The point itself, radius 0.
    void Set(const Vector3f& point)
    {
        m_Center = point;
        m_Radius = 0.0F;
    }
    // The sphere with the segment between the points as its diameter.
    void Set(const Vector3f& p0, const Vector3f& p1);
    // Centred at the origin of the points' space (not at their centroid), just
    // large enough to hold them; no points give radius 0.
    void Set(const Vector3f* points, uint32_t count);

    // This sphere lies inside the other one; touching from inside counts, an
    // identical sphere does not.
    bool IsInside(const Sphere& other) const;
    // The spheres share volume; touching from outside at one point does not count.
    bool Intersect(const Sphere& other) const;
};

static_assert(sizeof(Sphere) == 4 * sizeof(float), "spheres are read as four packed floats");
