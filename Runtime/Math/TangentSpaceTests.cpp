/*
 * Runs the tangent computation on small meshes whose frames can be worked out by hand. Most tests
 * alter one aspect of a shared quad, such as its texture coordinates, indices or counts, and then
 * compare the basis columns of the affected vertices. The output starts with a marker value, which
 * tells an unwritten matrix from a computed one.
 */
#include "Runtime/Math/TangentSpace.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <vector>

namespace
{
// A unit square in the z = 0 plane of four vertices and two triangles, plus
// one vertex that no triangle uses.
struct QuadMesh
{
    std::vector<Vector3f> positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0), Vector3f(5, 5, 5)};
    // The first four coordinates equal the positions' x and y, so the unmodified quad has its
    // tangent along X and its binormal along Y.
    std::vector<Vector2f> uvs = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1), Vector2f(0.5F, 0.5F)};
    std::vector<Vector3f> normals = std::vector<Vector3f>(5, Vector3f::zAxis);
    std::vector<int> indices = {0, 1, 2, 0, 2, 3};
    std::vector<Matrix3x3f> out = std::vector<Matrix3x3f>(5, Matrix3x3f(7, 7, 7, 7, 7, 7, 7, 7, 7));

    // Takes the counts separately from the arrays, so a test can pass zero or negative ones while
    // the data stays valid.
    void Compute(int vertexCount, int triangleCount)
    {
        CreateTangentSpaceTangents(positions.data(), uvs.data(), normals.data(), out.data(), vertexCount, indices.data(), triangleCount);
    }
    void Compute() { Compute((int)positions.size(), (int)indices.size() / 3); }
};

bool IsBasis(const Matrix3x3f& m, const Vector3f& tangent, const Vector3f& binormal, const Vector3f& normal)
{
    return CompareApproximately(m.GetColumn(0), tangent) && CompareApproximately(m.GetColumn(1), binormal)
           && CompareApproximately(m.GetColumn(2), normal);
}
} // namespace

SUITE(TangentSpaceTests)
{
    TEST(UnitRightTriangle_GivesTheIdentityBasis)
    {
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        const Vector2f uvs[3] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
        const Vector3f normals[3] = {Vector3f::zAxis, Vector3f::zAxis, Vector3f::zAxis};
        const int indices[3] = {0, 1, 2};
        Matrix3x3f out[3];
        CreateTangentSpaceTangents(positions, uvs, normals, out, 3, indices, 1);
        for (const Matrix3x3f& basis : out)
            CHECK(basis.IsIdentity(1e-6F));
    }

    TEST(TangentsFollowTheTextureDirectionsNotTheEdges)
    {
        QuadMesh mesh;
        // U runs down the square, V to the left; the normal is kept as given.
        for (Vector2f& uv : mesh.uvs)
            uv = Vector2f(-uv.y, uv.x);
        // A normal of length 3 shows that the third column is copied without normalising.
        mesh.normals[0] = Vector3f(0, 0, 3);
        mesh.Compute();
        // Here U = -y and V = x, so U grows along (0, -1, 0) and V along (1, 0, 0). Vertex 4 is
        // left out because no triangle reaches it.
        for (int v = 0; v < 4; ++v)
            CHECK(IsBasis(mesh.out[v], Vector3f(0, -1, 0), Vector3f(1, 0, 0), mesh.normals[v]));
    }

    TEST(DegenerateAndUnreferencedVertices_GetTheFallbackBasis)
    {
        QuadMesh mesh;
        // The second triangle's coordinates collapse: vertex 3 has no usable triangle.
        mesh.uvs[3] = mesh.uvs[0];
        mesh.uvs[2] = mesh.uvs[0];
        // Both triangles use only vertices with identical texture coordinates, so their
        // determinant is 0 and they add nothing to the sums.
        mesh.indices = {0, 2, 3, 0, 2, 3};
        mesh.Compute();
        // With the binormal on Y and the normal on Z, the fallback tangent is Y x Z = X.
        for (int v : {0, 2, 3, 4})
            CHECK(IsBasis(mesh.out[v], Vector3f::xAxis, Vector3f::yAxis, Vector3f::zAxis));
    }

    TEST(MirroredU_ReversesTangentsAndKeepsBinormals)
    {
        QuadMesh mesh;
        // Bending the quad gives its two triangles different directions, so vertices 0 and 2 test
        // a sum of unequal vectors.
        mesh.positions[2] = Vector3f(1.3F, 0.8F, 0.4F);
        mesh.uvs[2] = Vector2f(0.9F, 0.7F);
        mesh.Compute();
        const std::vector<Matrix3x3f> original = mesh.out;

        // Replacing u by 1 - u negates both U differences and so the determinant. The tangent's
        // numerator uses only V differences and flips with it; the binormal's numerator changes
        // sign too, which cancels.
        for (Vector2f& uv : mesh.uvs)
            uv.x = 1.0F - uv.x;
        mesh.Compute();
        for (int v = 0; v < 4; ++v)
        {
            CHECK(CompareApproximately(mesh.out[v].GetColumn(0), -original[v].GetColumn(0)));
            CHECK(CompareApproximately(mesh.out[v].GetColumn(1), original[v].GetColumn(1)));
        }
    }

    TEST(TrianglesWithIndicesOutsideTheMesh_AreSkipped)
    {
        QuadMesh reference;
        // Keeps just the first triangle, the result expected once the second is skipped.
        reference.indices.resize(3);
        reference.Compute();

        // One below the range, the first value past it (5 vertices end at 4), and one far beyond.
        for (int badIndex : {-1, 5, 1 << 30})
        {
            QuadMesh mesh;
            mesh.indices[4] = badIndex;
            // Registered before Compute, since the error is logged during that call.
            ExpectLogMessageTriggeredByTest(LogType_Error, "skipped 1 of 2 triangles with a vertex index outside 0..4");
            mesh.Compute();
            for (int v = 0; v < 5; ++v)
                CHECK_ARRAY_EQUAL(reference.out[v].m_Data, mesh.out[v].m_Data, 9);
        }
    }

    TEST(NoVertices_WritesNothing)
    {
        // The triangle count stays positive, so the vertex count alone has to stop the work.
        const int counts[][2] = {{0, 2}, {-3, 2}};
        for (const int* count : counts)
        {
            QuadMesh mesh;
            mesh.Compute(count[0], count[1]);
            for (const Matrix3x3f& m : mesh.out)
                CHECK_EQUAL(7.0F, m.m_Data[0]);
        }
    }

    TEST(NoTriangles_GiveEveryVertexTheFallbackBasis)
    {
        // A negative count must act like zero: the frames are still written, replacing the 7s.
        for (int triangleCount : {0, -1})
        {
            QuadMesh mesh;
            mesh.Compute(5, triangleCount);
            for (const Matrix3x3f& m : mesh.out)
                CHECK(IsBasis(m, Vector3f::xAxis, Vector3f::yAxis, Vector3f::zAxis));
        }
    }
}
