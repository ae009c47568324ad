/*
 * Checks normals and surface area on small hand-made triangles whose results can be worked out on
 * paper. The normals tests write into interleaved vertices prefilled with marker values, so a
 * wrong stride or a write past the count shows up. The area test runs a table of index lists over
 * one right triangle.
 */
#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include "Runtime/Graphics/Mesh/MeshNormals.h"

namespace
{
    // Interleaved vertices so the stride is honoured on both sides.
    struct Vertex
    {
        Vector3f position;
        Vector3f normal;
        float padding;
    };

    // Both iterators step by the size of the whole Vertex, but start at different members.
    void Normals(Vertex* vertices, const unsigned int* indices, int vertexCount, int triangleCount)
    {
        CalculateNormals(StrideIterator<Vector3f>(&vertices[0].position, sizeof(Vertex)), indices, vertexCount,
                         triangleCount, StrideIterator<Vector3f>(&vertices[0].normal, sizeof(Vertex)));
    }

    dynamic_array<unsigned int> Indices(std::initializer_list<unsigned int> values)
    {
        dynamic_array<unsigned int> list(kMemTempAlloc);
        for (unsigned int v : values)
            list.push_back(v);
        return list;
    }
}

SUITE(MeshNormalsTests)
{
    TEST(CalculateNormals_WeighsFacesByArea_UnusedAndDegenerateGiveZero)
    {
        // Vertex 0 is shared by an xy triangle of area 1 and an xz triangle of
        // area 3 (facing +y); vertex 5 is unused; 6..8 are degenerate.
        Vertex v[9] = {};
        const Vector3f positions[9] = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 2}, {3, 0, 0},
                                       {7, 7, 7}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
        for (int i = 0; i < 9; ++i)
        {
            v[i].position = positions[i];
            // A non-zero start value shows that old normals are cleared and not added to.
            v[i].normal = Vector3f(9, 9, 9);
            v[i].padding = 42;
        }
        const unsigned int indices[] = {0, 1, 2, 0, 3, 4, 6, 7, 8};
        Normals(v, indices, 9, 3);
        // Vertex 0 collects (0, 0, 2) from the first triangle and (0, 6, 0) from the second. The
        // sum (0, 6, 2) has the direction (0, 3, 1), whose length is the root of 10.
        float length = std::sqrt(1.0F + 9.0F);
        CHECK_CLOSE(0.0F, v[0].normal.x, 1e-6F);
        CHECK_CLOSE(3.0F / length, v[0].normal.y, 1e-6F);
        CHECK_CLOSE(1.0F / length, v[0].normal.z, 1e-6F);
        CHECK_CLOSE(1.0F, v[1].normal.z, 1e-6F);
        CHECK_CLOSE(1.0F, v[3].normal.y, 1e-6F);
        for (int i : {5, 6, 7, 8})
            CHECK(v[i].normal == Vector3f(0, 0, 0));
        CHECK_EQUAL(42.0F, v[8].padding);

        // The same triangle with two corners swapped must face the other way.
        const unsigned int reversed[] = {0, 2, 1};
        Normals(v, reversed, 3, 1);
        CHECK_CLOSE(-1.0F, v[0].normal.z, 1e-6F);
    }

    TEST(CalculateNormals_SkipsTrianglesNamingMissingVertices)
    {
        Vertex v[4] = {};
        v[1].position = Vector3f(1, 0, 0);
        v[2].position = Vector3f(0, 1, 0);
        v[3].normal = Vector3f(5, 5, 5);  // just past the count: must stay
        // Index 3 equals the count of 3, so the first triangle is skipped whole and adds nothing
        // to vertices 0 and 1; the second still counts. The array does hold a fourth vertex, whose
        // normal would reveal a stray write.
        const unsigned int indices[] = {0, 1, 3, 0, 1, 2};
        Normals(v, indices, 3, 2);
        CHECK_CLOSE(1.0F, v[0].normal.z, 1e-6F);
        CHECK(v[3].normal == Vector3f(5, 5, 5));
    }

    TEST(CalculateSurfaceArea_TransformsThenSumsWholeTriangles)
    {
        struct Case { float scale; std::initializer_list<unsigned int> indices; float area; };
        const Case cases[] = {
            {1, {0, 1, 2}, 0.5F},
            {2, {0, 1, 2}, 2.0F},
            {2, {0, 1, 2, 1, 0}, 2.0F},   // the rest of two indices is ignored
            {2, {0}, 0.0F},
            {2, {0, 1}, 0.0F},
            {2, {0, 1, 5, 0, 1, 2}, 2.0F},  // a triangle naming a missing vertex adds nothing
        };
        for (const Case& c : cases)
        {
            // Rebuilt for each case, because the call moves the vertices in place and scales would
            // otherwise pile up.
            dynamic_array<Vector3f> vertices(kMemTempAlloc);
            vertices.push_back(Vector3f(0, 0, 0));
            vertices.push_back(Vector3f(1, 0, 0));
            vertices.push_back(Vector3f(0, 1, 0));
            Matrix4x4f m;
            m.SetScale(Vector3f(c.scale, c.scale, c.scale));
            CHECK_CLOSE(c.area, CalculateSurfaceArea(m, Indices(c.indices), vertices), 1e-6F);
            // Holds for the rows with fewer than three indices too, since the transform does not
            // depend on the triangles.
            CHECK(vertices[1] == Vector3f(c.scale, 0, 0));
        }
    }
}
