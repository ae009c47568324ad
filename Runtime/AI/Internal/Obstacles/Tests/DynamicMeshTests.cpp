/*
 * Exercises DynamicMesh by adding polygons, cutting hulls out of them, merging the pieces and
 * linking neighbours, then reading back counts, vertices and links. The fixture's two triangles
 * halve the unit square along the diagonal from (0, 0) to (1, 1), so the same pair serves the
 * merging and neighbour tests. ClipPolys removes what lies inside a hull, where Dot(normal, point)
 * + distance is at most zero for each plane, and keeps the rest. Each test gets its own fixture
 * and so starts with an empty mesh.
 */
#include "Runtime/AI/Internal/Obstacles/DynamicMesh.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <vector>

namespace
{
    // Corner order matters: clockwise, with x right and z up, gives an area normal along +y, which
    // the area tests expect.
    DynamicMesh::Polygon Triangle(const Vector3f& a, const Vector3f& b, const Vector3f& c)
    {
        DynamicMesh::Polygon polygon(kMemTempAlloc);
        polygon.push_back(a);
        polygon.push_back(b);
        polygon.push_back(c);
        return polygon;
    }

    struct DynamicMeshTestFixture
    {
        DynamicMesh mesh{0.01F};
        // Only whether the two values differ matters here, since that decides if merging may join
        // the polygons.
        uint8_t firstData = 0;
        uint8_t secondData = 2;
        DynamicMesh::Polygon triangleA =
            Triangle(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 1.0F), Vector3f(1.0F, 0.0F, 1.0F));
        DynamicMesh::Polygon triangleB =
            Triangle(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 0.0F, 1.0F), Vector3f(1.0F, 0.0F, 0.0F));

        // Clips triangle A by the plane facing -z through the point.
        void ClipTriangleABehind(const Vector3f& position);
    };

    // The distance puts the position on the plane, and a single plane makes the hull a half-space.
    // Normal (0, 0, -1) through z = 0.5 gets distance 0.5 and so covers z >= 0.5.
    DynamicMesh::HullList HullsFromNormalAndPosition(const Vector3f& normal, const Vector3f& position)
    {
        DynamicMesh::HullList hulls(1, DynamicMesh::Hull(kMemTempAlloc));
        hulls[0].push_back(Plane(normal, -Dot(normal, position)));
        return hulls;
    }

    Vector3f CheckSingleTriangleGetAreaNormal(DynamicMesh& mesh)
    {
        CHECK_EQUAL(1, (int)mesh.PolyCount());
        // CHECK_EQUAL reports a failure and carries on, so this return is what prevents reading a
        // missing polygon. The zero vector then fails the caller's comparison too.
        if (mesh.PolyCount() < 1)
            return Vector3f::zero;
        const DynamicMesh::Poly& poly = mesh.GetPoly(0);
        CHECK_EQUAL(3, (int)poly.m_VertexCount);
        if (poly.m_VertexCount < 3)
            return Vector3f::zero;
        const Vector3f& a = mesh.GetVertex(poly.m_VertexIDs[0]);
        const Vector3f& b = mesh.GetVertex(poly.m_VertexIDs[1]);
        const Vector3f& c = mesh.GetVertex(poly.m_VertexIDs[2]);
        // The length is the area and the direction the facing. For the whole of triangle A,
        // Cross((0, 0, 1), (1, 0, 1)) is (0, 1, 0), halved to 0.5 along y.
        return 0.5F * Cross(b - a, c - a);
    }

    void DynamicMeshTestFixture::ClipTriangleABehind(const Vector3f& position)
    {
        mesh.AddPolygon(triangleA, firstData);
        mesh.ClipPolys(HullsFromNormalAndPosition(-Vector3f::zAxis, position));
    }

    bool HasNeighbor(const DynamicMesh::Poly& poly, int value)
    {
        for (int k = 0; k < poly.m_VertexCount; ++k)
            if (poly.m_Neighbours[k] == value)
                return true;
        return false;
    }

    // One plane per rectangle edge, normals facing out.
    DynamicMesh::Hull HullFromRectangle(const Vector3f* corners)
    {
        DynamicMesh::Hull hull(kMemTempAlloc);
        // Begins with the closing edge. The corners must run clockwise with x right and z up; the
        // other way round the normals would face in.
        const int order[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
        for (const auto& edge : order)
        {
            const Vector3f& p = corners[edge[0]];
            const Vector3f& q = corners[edge[1]];
            const float dx = q.x - p.x;
            const float dz = q.z - p.z;
            const float length = std::sqrt(dx * dx + dz * dz);
            // The edge direction turned a quarter: (0.25, 0) to (0.25, 0.75) gives (-1, 0, 0), out
            // of the left side. Neighbouring corners must differ, or the length is zero.
            const Vector3f normal(-dz / length, 0.0F, dx / length);
            hull.push_back(Plane(normal, -Dot(normal, p)));
        }
        // There is no top or bottom plane, so the hull is unbounded in y.
        return hull;
    }
}

SUITE(DynamicMeshTests)
{
    TEST_FIXTURE(DynamicMeshTestFixture, Construction)
    {
        CHECK_EQUAL(0, (int)mesh.PolyCount());
        CHECK_EQUAL(0, (int)mesh.VertexCount());
    }

    TEST_FIXTURE(DynamicMeshTestFixture, AddPolygon)
    {
        mesh.AddPolygon(triangleA, firstData);
        CHECK_EQUAL(1, (int)mesh.PolyCount());
        CHECK_EQUAL(3, (int)mesh.VertexCount());
    }

    TEST_FIXTURE(DynamicMeshTestFixture, AddPolygon_SameTwice)
    {
        mesh.AddPolygon(triangleA, firstData);
        mesh.AddPolygon(triangleA, firstData);
        // Equal corners share a vertex, but a repeated polygon is kept as a second one.
        CHECK_EQUAL(2, (int)mesh.PolyCount());
        CHECK_EQUAL(3, (int)mesh.VertexCount());
    }

    TEST_FIXTURE(DynamicMeshTestFixture, MergePolygonsWithSameData)
    {
        mesh.AddPolygon(triangleA, firstData);
        mesh.AddPolygon(triangleB, firstData);
        mesh.MergePolygons();
        CHECK_EQUAL(1, (int)mesh.PolyCount());
        CHECK_EQUAL(4, (int)mesh.VertexCount());
    }

    TEST_FIXTURE(DynamicMeshTestFixture, DontMergePolygonsWithDifferentData)
    {
        mesh.AddPolygon(triangleA, firstData);
        mesh.AddPolygon(triangleB, secondData);
        mesh.MergePolygons();
        CHECK_EQUAL(2, (int)mesh.PolyCount());
        CHECK_EQUAL(4, (int)mesh.VertexCount());
    }

    TEST_FIXTURE(DynamicMeshTestFixture, ClipTriangleWithPlane_Result_ClippedTriangle)
    {
        ClipTriangleABehind(Vector3f(0.0F, 0.0F, 0.5F));
        const Vector3f triangleAreaNormal = CheckSingleTriangleGetAreaNormal(mesh);
        // Everything from z = 0.5 up is removed, leaving a right triangle with legs of 0.5: 0.5 *
        // 0.5 * 0.5 = 0.125.
        const Vector3f expectedAreaNormal(0.0F, 0.125F, 0.0F);
        CHECK(CompareApproximately(expectedAreaNormal, triangleAreaNormal));
    }

    TEST_FIXTURE(DynamicMeshTestFixture, ClipTriangleWithPlane_Result_OriginalTriangle)
    {
        // The hull touches only the edge at z = 1, so the area stays whole.
        ClipTriangleABehind(Vector3f(0.0F, 0.0F, 1.0F));
        const Vector3f triangleAreaNormal = CheckSingleTriangleGetAreaNormal(mesh);
        const Vector3f expectedAreaNormal(0.0F, 0.5F, 0.0F);
        CHECK(CompareApproximately(expectedAreaNormal, triangleAreaNormal));
    }

    TEST_FIXTURE(DynamicMeshTestFixture, ClipTriangleWithPlane_Result_NoTriangle)
    {
        ClipTriangleABehind(Vector3f(0.0F, 0.0F, 0.0F));
        CHECK_EQUAL(0, (int)mesh.PolyCount());
    }

    TEST_FIXTURE(DynamicMeshTestFixture, SplitTriangleIntoTwoPolygons)
    {
        DynamicMesh::HullList hulls(1, DynamicMesh::Hull(kMemTempAlloc));
        // One plane admits z >= 0.5 and the other z <= 0.5, so the hull has no thickness. It
        // removes no area yet still splits the triangle.
        hulls[0].push_back(Plane(Vector3f(0.0F, 0.0F, -1.0F), 0.5F));
        hulls[0].push_back(Plane(Vector3f(0.0F, 0.0F, 1.0F), -0.5F));
        mesh.AddPolygon(triangleA, firstData);
        mesh.ClipPolys(hulls);
        CHECK_EQUAL(2, (int)mesh.PolyCount());
    }

    TEST_FIXTURE(DynamicMeshTestFixture, CheckMeshConnectivity)
    {
        mesh.AddPolygon(triangleA, firstData);
        mesh.AddPolygon(triangleB, secondData);
        mesh.MergePolygons();
        mesh.FindNeighbors();
        CHECK_EQUAL(2, (int)mesh.PolyCount());
        CHECK_EQUAL(4, (int)mesh.VertexCount());
        if (mesh.PolyCount() < 2)
            return;
        const DynamicMesh::Poly& pa = mesh.GetPoly(0);
        const DynamicMesh::Poly& pb = mesh.GetPoly(1);
        // Neighbours are stored as the polygon's index plus one: polygon 0 lists 2 for polygon 1,
        // and polygon 1 lists 1 for polygon 0.
        CHECK(HasNeighbor(pa, 2));
        CHECK(HasNeighbor(pb, 1));
    }

    TEST_FIXTURE(DynamicMeshTestFixture, CutTriangleWithRectangle)
    {
        const Vector3f rectangle[4] = {Vector3f(0.25F, 0.0F, 0.0F), Vector3f(0.25F, 0.0F, 0.75F),
                                       Vector3f(1.0F, 0.0F, 0.75F), Vector3f(1.0F, 0.0F, 0.0F)};
        DynamicMesh::HullList hulls;
        hulls.push_back(HullFromRectangle(rectangle));
        mesh.AddPolygon(triangleA, firstData);
        mesh.ClipPolys(hulls);
        CHECK(mesh.PolyCount() > 1);
        // What remains has the corners (0, 0), (0, 1), (1, 1), (0.75, 0.75), (0.25, 0.75) and
        // (0.25, 0.25) in x and z. The count of six leaves no room for an extra vertex along an
        // edge.
        CHECK_EQUAL(6, (int)mesh.VertexCount());
    }
}
