#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CubemapOrthoBases.h"
#include "Runtime/Camera/SkyboxGenerator.h"
#include "Runtime/Math/Vector3.h"
#include <cmath>

using namespace SkyboxGenerator;

SUITE(SkyboxGenerator)
{
    TEST(Sphere_VertexCountsPerRefinement_UnitCornersWithMatchingUVW_OneWindingThroughout)
    {
        const int expected[] = {1536, 2880, 5040};
        for (int refinements = 0; refinements <= 2; ++refinements)
        {
            dynamic_array<CubemapSkyboxVertex> vertices(kMemTempAlloc);
            BuildCubemapSkyboxVertices(vertices, refinements);
            CHECK_EQUAL(expected[refinements], int(vertices.size()));
            int inward = 0;
            for (size_t i = 0; i + 2 < vertices.size(); i += 3)
            {
                const Vector3f& a = vertices[i].position;
                const Vector3f& b = vertices[i + 1].position;
                const Vector3f& c = vertices[i + 2].position;
                // The octahedron's triangles face the centre; every split keeps that.
                const Vector3f normal = Cross(b - a, c - a);
                if (Dot(normal, a + b + c) < 0.0F && SqrMagnitude(normal) > 1e-12F)
                    ++inward;
            }
            CHECK_EQUAL(int(vertices.size() / 3), inward);
            for (const CubemapSkyboxVertex& v : vertices)
            {
                CHECK_CLOSE(1.0F, Magnitude(v.position), 1e-5F);
                CHECK(v.uvw == v.position);
                CHECK_EQUAL(0xFFFFFFFFu, v.color);
            }
        }
    }

    TEST(Sphere_HorizonBandIsDenser_PolesKeepTheSubdividedTriangles)
    {
        // Triangles reaching above |y| = 0.5 are left as three subdivisions
        // made them; the band below gets the extra splits.
        dynamic_array<CubemapSkyboxVertex> coarse(kMemTempAlloc), fine(kMemTempAlloc);
        BuildCubemapSkyboxVertices(coarse, 0);
        BuildCubemapSkyboxVertices(fine, 2);
        const auto countHigh = [](const dynamic_array<CubemapSkyboxVertex>& v) {
            int high = 0;
            for (size_t i = 0; i + 2 < v.size(); i += 3)
                if (std::max(std::max(std::fabs(v[i].position.y), std::fabs(v[i + 1].position.y)),
                             std::fabs(v[i + 2].position.y)) > 0.5F)
                    ++high;
            return high;
        };
        CHECK_EQUAL(countHigh(coarse), countHigh(fine));
        CHECK_EQUAL(1680, int(fine.size() / 3));
    }

    TEST(SixFaceTable_864Bytes_EachFaceOnItsPlaneWithCornerTexcoords)
    {
        CHECK_EQUAL(864u, sizeof(kSkyboxVB));
        struct Face
        {
            int axis;
            float value;
        };
        // +Z, -Z, +X, -X, +Y, -Y.
        const Face faces[6] = {{2, 1}, {2, -1}, {0, 1}, {0, -1}, {1, 1}, {1, -1}};
        for (int f = 0; f < 6; ++f)
        {
            for (int v = 0; v < 6; ++v)
            {
                const SixFaceSkyboxVertex& vertex = kSkyboxVB[f * 6 + v];
                CHECK_EQUAL(faces[f].value, vertex.position[faces[f].axis]);
                CHECK_EQUAL(0xFFFFFFFFu, vertex.color);
                CHECK(vertex.uv.x == 0.0F || vertex.uv.x == 1.0F);
            }
            // TL, TR, BR, TL, BR, BL.
            CHECK(kSkyboxVB[f * 6].position == kSkyboxVB[f * 6 + 3].position);
            CHECK(kSkyboxVB[f * 6 + 2].position == kSkyboxVB[f * 6 + 4].position);
            CHECK_EQUAL(0.0F, kSkyboxVB[f * 6 + 5].uv.x);
            CHECK_EQUAL(0.0F, kSkyboxVB[f * 6 + 5].uv.y);
        }
    }

    TEST(CubemapOrthoBases_OrthonormalRows_EachFaceLooksAlongItsAxis)
    {
        const Vector3f axes[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                  Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
        for (int f = 0; f < 6; ++f)
        {
            const Vector3f* basis = kCubemapOrthoBases[f];
            CHECK(-basis[2] == axes[f]);
            CHECK_EQUAL(0.0F, Dot(basis[0], basis[1]));
            CHECK_EQUAL(0.0F, Dot(basis[0], basis[2]));
            CHECK_EQUAL(1.0F, SqrMagnitude(basis[0]));
            CHECK_EQUAL(1.0F, SqrMagnitude(basis[1]));
        }
    }
}
