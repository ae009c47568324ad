#pragma once
// Test only: small RGBA images and outline measures for the sprite mesh
// generator suites.
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include <vector>

class TestSpriteImage
{
public:
    TestSpriteImage(int width, int height) : m_Width(width), m_Height(height), m_Pixels((size_t)width * height) {}

    // Sets the alpha of the rectangle of pixels from (x, y), w x h.
    TestSpriteImage& Fill(int x, int y, int w, int h, uint8_t alpha = 255)
    {
        for (int row = y; row < y + h; ++row)
        {
            for (int column = x; column < x + w; ++column)
                m_Pixels[(size_t)column + (size_t)row * m_Width] = ColorRGBA32(255, 255, 255, alpha);
        }
        return *this;
    }

    // Solid pixels whose centres lie within radius of (cx, cy).
    TestSpriteImage& Disc(float cx, float cy, float radius)
    {
        for (int row = 0; row < m_Height; ++row)
        {
            for (int column = 0; column < m_Width; ++column)
            {
                const float dx = column + 0.5F - cx;
                const float dy = row + 0.5F - cy;
                if (dx * dx + dy * dy <= radius * radius)
                    m_Pixels[(size_t)column + (size_t)row * m_Width] = ColorRGBA32(255, 255, 255, 255);
            }
        }
        return *this;
    }

    bool IsSolid(int x, int y) const { return m_Pixels[(size_t)x + (size_t)y * m_Width].a != 0; }
    const ColorRGBA32* Pixels() const { return m_Pixels.data(); }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

private:
    int m_Width;
    int m_Height;
    std::vector<ColorRGBA32> m_Pixels;
};

// Sum of (x_i * y_i+1 - y_i * x_i+1) / 2: positive for outer outlines.
inline float SignedOutlineArea(const SpriteMeshGenerator::vertex_list& vertices)
{
    double sum = 0.0;
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const Vector2f& a = vertices[i].pos;
        const Vector2f& b = vertices[(i + 1) % vertices.size()].pos;
        sum += (double)a.x * b.y - (double)a.y * b.x;
    }
    return (float)(sum / 2.0);
}

// Winding number of the outline around point (non-zero: inside).
inline int OutlineWinding(const SpriteMeshGenerator::vertex_list& vertices, const Vector2f& point)
{
    int winding = 0;
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const Vector2f& a = vertices[i].pos;
        const Vector2f& b = vertices[(i + 1) % vertices.size()].pos;
        const float side = (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y);
        if (a.y <= point.y && b.y > point.y && side > 0.0F)
            ++winding;
        else if (a.y > point.y && b.y <= point.y && side < 0.0F)
            --winding;
    }
    return winding;
}

inline SpriteMeshGenerator::vertex_list MakeVertexList(std::initializer_list<Vector2f> points)
{
    SpriteMeshGenerator::vertex_list list;
    for (const Vector2f& point : points)
        list.push_back(SpriteMeshGenerator::vertex(point));
    return list;
}
