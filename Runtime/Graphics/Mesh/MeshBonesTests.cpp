/*
 * Checks the skinning and bounds code of Mesh on small meshes whose results can be worked out by
 * hand. The tests set bind poses, weights or shapes first and then ask for the derived data, since
 * that is built on request. Several set new weights on the same mesh and ask again, which also
 * shows that results kept from the earlier weights are not reused. The vertices of a line mesh lie
 * at x = 0, 1, 2 and so on, which the expected boxes build on.
 */
#include <UnitTest++/UnitTest++.h>
#include <vector>
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

namespace
{
    // Weights come first and bones second, as in BoneInfluence itself. The weights are stored as
    // given and need not add up to 1.
    BoneInfluence Influence(float w0, float w1, float w2, float w3, int b0 = 0, int b1 = 1, int b2 = 2, int b3 = 3)
    {
        return BoneInfluence{{w0, w1, w2, w3}, {b0, b1, b2, b3}};
    }

    Matrix4x4f Translation(float x, float y, float z)
    {
        // Get takes row, then column: the translation sits in the fourth column.
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(0, 3) = x;
        m.Get(1, 3) = y;
        m.Get(2, 3) = z;
        return m;
    }
}

SUITE(MeshBonesTests)
{
    TEST_FIXTURE(MeshFixture, ReducedWeights_AreRenormalisedOverTheFirstTwoBones)
    {
        struct Case
        {
            BoneInfluence in;
            float w0, w1;
        };
        // The third and fourth weights are dropped and the rest scaled to add up to 1: 0.5 / (0.5
        // + 0.3) = 0.625 and 0.3 / 0.8 = 0.375.
        const Case cases[] = {
            {Influence(0.5F, 0.3F, 0.2F, 0), 0.625F, 0.375F},
            {Influence(1, 0, 0, 0), 1, 0},
            // No weight on the first two bones: the first takes it all, not NaN.
            {Influence(0, 0, 0.5F, 0.5F), 1, 0},
        };
        Mesh* mesh = NewLine(3);
        const BoneInfluence weights[3] = {cases[0].in, cases[1].in, cases[2].in};
        CHECK(mesh->SetBoneWeights(weights, 3));
        // The result is untyped, so the cast has to match the number asked for. This pointer is
        // still read after the one-bone set has been built, so building one set must leave the
        // other in place.
        const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluence(2));
        const int* one = static_cast<const int*>(mesh->GetSkinInfluence(1));
        for (int i = 0; i < 3; ++i)
        {
            CHECK_CLOSE(cases[i].w0, two[i].weight[0], 1e-6F);
            CHECK_CLOSE(cases[i].w1, two[i].weight[1], 1e-6F);
            CHECK_EQUAL(1, two[i].boneIndex[1]);
            // The one-bone set names the first bone even where its weight was 0, as in the last
            // case.
            CHECK_EQUAL(0, one[i]);
        }
        // Four bones give the stored influences themselves, not a copy, and no set exists for
        // three.
        CHECK(mesh->GetSkinInfluence(4) == mesh->GetBoneWeights().data());
        CHECK(mesh->GetSkinInfluence(3) == nullptr);

        ExpectLogMessageTriggeredByTest(LogType_Error, "Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        CHECK(!mesh->SetBoneWeights(weights, 2));
        CHECK_EQUAL(3u, uint32_t(mesh->GetBoneWeights().size()));
    }

    TEST_FIXTURE(MeshFixture, BoneIndices_AreCheckedAgainstTheBindPoses)
    {
        Mesh* mesh = NewLine(2);
        const Matrix4x4f poses[3] = {Matrix4x4f::identity, Translation(0, 10, 0), Translation(0, 0, 5)};
        mesh->SetBindposes(poses, 3);
        // Vertex 0 follows bone 0 and names bone 2 with weight 0; vertex 1 is shared by bones 1
        // and 0. So bone 0 holds x from 0 to 1, and bone 1 holds just (1,0,0) moved to (1,10,0).
        const BoneInfluence inside[2] = {Influence(1, 0, 0, 0, 0, 2, 0, 0), Influence(0.5F, 0.5F, 0, 0, 1, 0, 0, 0)};
        mesh->SetBoneWeights(inside, 2);
        CHECK(mesh->VerifyBoneIndices(3));
        // The largest index is 2, and it counts although its weight is 0, so two bones are too
        // few.
        CHECK(!mesh->VerifyBoneIndices(2));

        // Each bone's box holds the vertices it moves with positive weight, in bone space.
        const dynamic_array<MinMaxAABB>& bones = mesh->GetCachedBonesBounds();
        CHECK_EQUAL(3u, uint32_t(bones.size()));
        CHECK_EQUAL(0.0F, bones[0].GetMin().x);
        CHECK_EQUAL(1.0F, bones[0].GetMax().x);
        CHECK_EQUAL(10.0F, bones[1].GetMin().y);
        CHECK_EQUAL(1.0F, bones[1].GetMin().x);
        CHECK(!bones[2].IsValid());  // weight 0 only

        // Index 3 is the first one past three bind poses. The largest index found for the earlier
        // weights was valid, so a kept value would wrongly pass.
        const BoneInfluence past[2] = {Influence(1, 0, 0, 0, 3, 0, 0, 0), Influence(1, 0, 0, 0)};
        mesh->SetBoneWeights(past, 2);
        CHECK(!mesh->VerifyBoneIndices(3));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Bone influences index is not within the number of bones.");
        CHECK(mesh->GetCachedBonesBounds().empty());

        const BoneInfluence negative[2] = {Influence(1, 0, 0, 0, -1, 0, 0, 0), Influence(1, 0, 0, 0)};
        mesh->SetBoneWeights(negative, 2);
        // A bone count of 100 is above every index used, which leaves the negative one as the only
        // reason to fail.
        CHECK(!mesh->VerifyBoneIndices(100));
    }

    // A bone's box holds the blend-shape targets of the vertices it moves,
    // for small meshes and for large ones alike.
    TEST_FIXTURE(MeshFixture, BoneBoxes_HoldTheBlendShapeTargets)
    {
        for (uint32_t count : {2u, 400u})
        {
            Mesh* mesh = NewLine(count);
            const Matrix4x4f poses[2] = {Matrix4x4f::identity, Translation(0, 10, 0)};
            mesh->SetBindposes(poses, 2);
            // Bone 0 moves every vertex but the last, which bone 1 moves.
            std::vector<BoneInfluence> weights(count, Influence(1, 0, 0, 0, 0, 0, 0, 0));
            weights[count - 1] = Influence(1, 0, 0, 0, 1, 0, 0, 0);
            mesh->SetBoneWeights(weights.data(), count);
            BlendShapeData shapes;
            shapes.vertices.push_back(BlendShapeVertex{{0, 0, 4}, {0, 0, 0}, {0, 0, 0}, 0});
            shapes.vertices.push_back(BlendShapeVertex{{0, -3, 0}, {0, 0, 0}, {0, 0, 0}, count - 1});
            // One frame covering both records. No channel or weight is set: the boxes are built
            // from the records alone.
            shapes.shapes.push_back(BlendShape{0, 2, false, false});
            mesh->SwapBlendShapeData(shapes);

            const dynamic_array<MinMaxAABB>& bones = mesh->GetCachedBonesBounds();
            REQUIRE CHECK_EQUAL(2u, uint32_t(bones.size()));
            CHECK(Vector3f(0, 0, 0) == bones[0].GetMin());
            // Vertex 0 reaches z 4 through its delta, and the furthest vertex of bone 0 is at x =
            // count - 2.
            CHECK(Vector3f(float(count - 2), 0, 4) == bones[0].GetMax());
            // The delta takes the last vertex to y -3, and the bind pose adds 10, giving 7;
            // undeformed it sits at 10.
            CHECK(Vector3f(float(count - 1), 7, 0) == bones[1].GetMin());
            CHECK(Vector3f(float(count - 1), 10, 0) == bones[1].GetMax());
        }
    }

    TEST_FIXTURE(MeshFixture, Bounds_CoverBlendShapeTargets_ButSubMeshBoundsDoNot)
    {
        Mesh* mesh = NewQuad();
        BlendShapeData shapes;
        BlendShapeVertex moved = {{0, 0, 4}, {0, 0, 0}, {0, 0, 0}, 2};
        shapes.vertices.push_back(moved);
        shapes.shapes.push_back(BlendShape{0, 1, false, false});
        mesh->SwapBlendShapeData(shapes);
        mesh->RecalculateBounds();
        // The extent is half the size: the target at z 4 makes the box span 0 to 4.
        CHECK_EQUAL(2.0F, mesh->GetLocalAABB().GetExtent().z);
        CHECK_EQUAL(0.0F, mesh->GetSubMesh(0).localAABB.GetExtent().z);
        CHECK_EQUAL(0.5F, mesh->GetSubMesh(0).localAABB.GetExtent().x);

        // With no vertices the boxes fall back to the default, centred on zero with no extent.
        Mesh* empty = NewMesh();
        empty->RecalculateBounds();
        CHECK_EQUAL(0.0F, empty->GetLocalAABB().GetExtent().x);
        CHECK_EQUAL(0.0F, empty->GetSubMesh(0).localAABB.GetCenter().x);
    }

    TEST_FIXTURE(MeshFixture, RecalculateNormals_GivesFaceNormals_AndZeroForUnusedVertices)
    {
        Mesh* mesh = NewLine(4);
        // The edges (0,0,1) and (1,0,0) have the cross product (0,1,0), hence normals along +y.
        // Vertex 3 belongs to no triangle and gets a zero normal.
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(5, 5, 5)};
        mesh->SetVertices(positions, 4);
        const uint32_t tri[3] = {0, 1, 2};
        mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
        mesh->RecalculateNormals();
        Vector3f normals[4];
        mesh->ExtractNormalArray(normals);
        CHECK_EQUAL(1.0F, normals[0].y);
        CHECK_EQUAL(1.0F, normals[2].y);
        CHECK_EQUAL(0.0F, SqrMagnitude(normals[3]));
    }

    TEST_FIXTURE(MeshFixture, CopyTransformed_MovesPositions_KeepsUnitNormals_AndTheSourceBounds)
    {
        Mesh* source = NewQuad();
        const Vector4f tangents[4] = {Vector4f(1, 0, 0, -1), Vector4f(1, 0, 0, -1), Vector4f(1, 0, 0, -1), Vector4f(1, 0, 0, -1)};
        source->SetTangents(tangents, 4);
        Mesh* copy = NewMesh();
        Matrix4x4f scale;
        // The scale halves normals through the inverse transpose and doubles tangents, so the unit
        // lengths checked below come from normalising.
        scale.SetScale(Vector3f(2, 2, 2));
        copy->CopyTransformed(*source, scale);

        CHECK_EQUAL(4u, copy->GetVertexCount());
        CHECK_EQUAL(source->GetAvailableChannels(), copy->GetAvailableChannels());
        CHECK_EQUAL(2.0F, PositionsOf(*copy)[2].y);
        Vector3f normals[4];
        copy->ExtractNormalArray(normals);
        CHECK_CLOSE(1.0F, Magnitude(normals[1]), 1e-6F);
        Vector4f copiedTangents[4];
        copy->ExtractTangentArray(copiedTangents);
        CHECK_CLOSE(1.0F, copiedTangents[0].x, 1e-6F);
        // The sign in w must survive the copy; it is -1 here so that a default of 1 would be
        // noticed.
        CHECK_EQUAL(-1.0F, copiedTangents[0].w);
        Vector2f uvs[4];
        copy->ExtractUvArray(0, &uvs[0].x, 2);
        CHECK_EQUAL(1.0F, uvs[2].x);
        // The bounds are the source's own, although the positions were doubled.
        CHECK_EQUAL(source->GetLocalAABB().GetExtent().x, copy->GetLocalAABB().GetExtent().x);
        CHECK(TrianglesOf(*source, 0) == TrianglesOf(*copy, 0));
        CHECK_EQUAL(0x03, copy->GetStateBits() & 0x03);
    }
}
