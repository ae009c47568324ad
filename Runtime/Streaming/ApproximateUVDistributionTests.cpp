/*
 * Checks the mesh estimate on a quad under scaled positions and UVs, its fallback when no triangle
 * gives a ratio, and the edge-length measure on hand-made triangles.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Streaming/ApproximateUVDistribution.h"

SUITE(ApproximateUVDistributionTests)
{
    TEST_FIXTURE(MeshFixture, TheRatio_OfWorldToUvArea_FollowsTheTransform)
    {
        Mesh* quad = NewQuad();
        Matrix4x4f doubled;
        doubled.SetScale(Vector3f(2, 2, 1));
        struct Case
        {
            const Matrix4x4f* transform;
            Vector2f uvScale;
            float expected;
        };
        // Doubling x and y makes the world area four times as large, and halving both UV axes
        // makes the UV area a quarter, so either change alone turns the ratio of 1 into 4.
        const Case cases[] = {
            {nullptr, Vector2f(1, 1), 1.0F},
            {&doubled, Vector2f(1, 1), 4.0F},
            {nullptr, Vector2f(0.5F, 0.5F), 4.0F},
        };
        for (const Case& c : cases)
            CHECK_CLOSE(c.expected, ApproximateUVDistribution(c.transform, *quad, c.uvScale, 1e-9F, 0), 1e-4F);
        CHECK_CLOSE(1.0F, ApproximateUVDistribution(*quad, 0), 1e-4F);
    }

    TEST_FIXTURE(MeshFixture, WithoutUsableTriangles_TheDefaultMetricIsReturned)
    {
        Matrix4x4f scaled;
        scaled.SetScale(Vector3f(2, 3, 1));
        Mesh* empty = NewLine(3);
        CHECK_EQUAL(1.0F, ApproximateUVDistribution(*empty, 0));
        // With no ratios the result depends on the transform alone: (2 * 3 * 1) squared is 36, and
        // the call without a transform gives 1.
        CHECK_CLOSE(36.0F, ApproximateUVDistribution(&scaled, *empty, Vector2f(1, 1), 1e-9F, 0), 1e-4F);

        // All UVs equal: every UV area is below the minimum.
        Mesh* flat = NewQuad();
        const Vector2f same[4] = {Vector2f(0.5F, 0.5F), Vector2f(0.5F, 0.5F), Vector2f(0.5F, 0.5F), Vector2f(0.5F, 0.5F)};
        flat->SetUv(0, same, 4);
        CHECK_EQUAL(1.0F, ApproximateUVDistribution(*flat, 0));
    }

    TEST(EdgeLengthRatio_IsTheLargestOverTheEdges_IgnoringDegenerateOnes)
    {
        // The edges give 4, 1 and 2.5 (squared lengths of 5 over 2), so the first one wins.
        const float ratio = EvalTriUVUsingEdgeLen(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 1, 0), Vector2f(0, 0), Vector2f(1, 0),
                                                  Vector2f(0, 1), 0, 0);
        CHECK_CLOSE(4.0F, ratio, 1e-5F);
        // A collapsed UV edge counts nothing; the diagonal's ratio is 2.
        CHECK_CLOSE(2.0F, EvalTriUVUsingEdgeLen(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector2f(0, 0), Vector2f(0, 0),
                                                Vector2f(0, 1), 0, 0),
                    1e-5F);
    }
}
