/*
 * Runs the combiner on small meshes, and on one of 40000 vertices for the 16-bit limit, with
 * expected values that can be worked out by hand. Each test fills a list of instances, combines it
 * into a target through CombineMeshes and reads the target back through the fixture's helpers or
 * the mesh's own accessors. Expected log messages are declared before the call that triggers them.
 * The last test also runs the two static batching passes, vertices before indices.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/MeshCombiner.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <vector>

namespace
{
    typedef std::vector<uint32_t> IndexList;

    // The other fields keep their defaults: submesh 0, no additional streams, a lightmap transform
    // that changes nothing and vertex offset 0. A test that needs another value sets it after the
    // push.
    CombineInstance Instance(Mesh* mesh, const Matrix4x4f& transform = Matrix4x4f::identity)
    {
        CombineInstance instance;
        instance.mesh = mesh;
        instance.transform = transform;
        return instance;
    }

    Matrix4x4f Scale(float x, float y, float z)
    {
        Matrix4x4f m;
        m.SetScale(Vector3f(x, y, z));
        return m;
    }
}

SUITE(MeshCombinerTests)
{
    TEST_FIXTURE(MeshFixture, TwoQuads_CombineIntoOneOrTwoSubMeshes)
    {
        for (bool merge : {true, false})
        {
            Mesh* target = NewMesh();
            CombineInstances instances(kMemTempAlloc);
            instances.push_back(Instance(NewQuad()));
            instances.push_back(Instance(NewQuad(5, 0)));
            CombineMeshes(instances, *target, merge, true);

            CHECK_EQUAL(8u, target->GetVertexCount());
            CHECK_EQUAL(merge ? 1u : 2u, target->GetSubMeshCount());
            const IndexList all = IndicesOf(*target, merge ? 0 : 1);
            // The second quad's indices are shifted by the first quad's 4 vertices, so 0, 1, 2
            // becomes 4, 5, 6. The shift applies without merging too, because both submeshes index
            // one shared vertex array.
            const IndexList expected = merge ? IndexList{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7} : IndexList{4, 5, 6, 4, 6, 7};
            CHECK(expected == all);
            // Vertex 5 is the second quad's vertex 1: its own x of 1 plus the quad's offset of 5.
            CHECK_EQUAL(6.0F, PositionsOf(*target)[5].x);
            // The bounds must span both quads, from x = 0 to x = 6; the second quad alone would
            // give 5.5.
            CHECK_EQUAL(3.0F, target->GetLocalAABB().GetCenter().x);
        }
    }

    TEST_FIXTURE(MeshFixture, Transforms_MoveVertices_MirrorsReverseTheWinding)
    {
        Mesh* target = NewMesh();
        CombineInstances instances(kMemTempAlloc);
        instances.push_back(Instance(NewQuad(), Scale(-1, 1, 1)));
        CombineMeshes(instances, *target, true, true);
        // A negative scale on one axis turns the triangles' facing around, so the winding has to
        // flip back. The list 0, 1, 2, 0, 2, 3 comes out read backwards, which also swaps the
        // order of the two triangles.
        CHECK(IndexList({3, 2, 0, 2, 1, 0}) == IndicesOf(*target, 0));
        // The vertices keep their order; vertex 1 only moves from x = 1 to x = -1.
        CHECK_EQUAL(-1.0F, PositionsOf(*target)[1].x);
    }

    TEST_FIXTURE(MeshFixture, Normals_StayUnitLength_UnderUniformScale_AndFollowTheInverseTransposeOtherwise)
    {
        Mesh* source = NewQuad();
        const float s = 0.70710678F;
        const Vector3f slanted[4] = {Vector3f(s, s, 0), Vector3f(s, s, 0), Vector3f(s, s, 0), Vector3f(s, s, 0)};
        source->SetNormals(slanted, 4);
        struct Case
        {
            Matrix4x4f transform;
            Vector3f normal;
        };
        // Scaling y by 2 multiplies the normal's y by 1/2 under the inverse transpose. (s, s, 0)
        // becomes (s, s/2, 0), and dividing by its length s * sqrt(1.25) gives about (0.894,
        // 0.447, 0). Using the scale matrix itself would tilt the normal towards y instead.
        const float n = 1.0F / std::sqrt(1.25F);
        const Case cases[] = {
            {Scale(2, 2, 2), Vector3f(s, s, 0)},
            {Scale(1, 2, 1), Vector3f(n, 0.5F * n, 0)},
        };
        for (const Case& c : cases)
        {
            Mesh* target = NewMesh();
            CombineInstances instances(kMemTempAlloc);
            instances.push_back(Instance(source, c.transform));
            CombineMeshes(instances, *target, true, true);
            // ExtractNormalArray writes one entry per vertex, so the array has to match the
            // target's vertex count.
            Vector3f normals[4];
            target->ExtractNormalArray(normals);
            CHECK_CLOSE(c.normal.x, normals[0].x, 1e-5F);
            CHECK_CLOSE(c.normal.y, normals[0].y, 1e-5F);
        }
    }

    TEST_FIXTURE(MeshFixture, MissingChannels_GetDefaults_AndLightmapsMapUvSet1)
    {
        Mesh* plain = NewQuad();
        Mesh* colored = NewQuad();
        const ColorRGBA32 red[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255),
                                    ColorRGBA32(255, 0, 0, 255)};
        colored->SetColors(red, 4);
        Mesh* bare = NewLine(4);
        // The triangle leaves vertex 3 unused, yet that vertex is still copied: the target gets 4
        // + 4 + 4 = 12.
        const uint32_t tri[3] = {0, 1, 2};
        bare->SetIndices(tri, 3, 0, kPrimitiveTriangles);

        Mesh* target = NewMesh();
        CombineInstances instances(kMemTempAlloc);
        instances.push_back(Instance(plain));
        instances.back().lightmapScaleOffset = Vector4f(0.5F, 0.5F, 0.25F, 0);
        instances.push_back(Instance(colored));
        instances.push_back(Instance(bare));
        CombineMeshes(instances, *target, true, false);

        CHECK_EQUAL(12u, target->GetVertexCount());
        ColorRGBA32 colors[12];
        target->ExtractColorArray(colors);
        // Vertices 0 to 3 come from the plain quad, 4 to 7 from the colored one and 8 to 11 from
        // the bare mesh. Once one instance brings colors, the others are filled with opaque white.
        CHECK_EQUAL(0xFFFFFFFFu, colors[0].GetPacked());
        CHECK_EQUAL(red[0].GetPacked(), colors[4].GetPacked());
        Vector3f normals[12];
        target->ExtractNormalArray(normals);
        // Vertex 9 belongs to the bare mesh, which brings no normals and gets a default one with y
        // = 1.
        CHECK_EQUAL(1.0F, normals[9].y);
        Vector2f uv1[12];
        target->ExtractUvArray(1, &uv1[0].x, 2);
        CHECK_EQUAL(0.75F, uv1[2].x);  // (1, 1) * 0.5 + (0.25, 0)
        CHECK_EQUAL(0.5F, uv1[2].y);
        CHECK_EQUAL(1.0F, uv1[6].x);   // no lightmap: set 0 as it is
    }

    TEST_FIXTURE(MeshFixture, BadInstances_AreSkippedWithAWarning_AndTheTargetAmongThemIsAnError)
    {
        Mesh* quad = NewQuad();
        quad->SetName("Quad");
        Mesh* target = NewQuad();
        target->SetName("Target");

        CombineInstances instances(kMemTempAlloc);
        instances.push_back(Instance(nullptr));
        instances.push_back(Instance(quad));
        instances.back().subMeshIndex = 5;
        instances.push_back(Instance(quad));
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Combine mesh instance 0 is null.");
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Submesh index 5 is invalid for mesh Quad.");
        CombineMeshes(instances, *target, true, true);
        CHECK_EQUAL(4u, target->GetVertexCount());

        instances.push_back(Instance(target));
        // Read before the refused call, to compare with the same vertex afterwards.
        const Vector3f before = PositionsOf(*target)[2];
        // The two bad instances are still in the list, so their warnings are due again along with
        // the error.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Combine mesh instance 0 is null.");
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Submesh index 5 is invalid for mesh Quad.");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot combine into a mesh that is also in the CombineInstances input: Target");
        CombineMeshes(instances, *target, true, true);
        CHECK_EQUAL(before.x, PositionsOf(*target)[2].x);
    }

    TEST_FIXTURE(MeshFixture, SkinnedMeshes_AppendBindPoses_AndShiftBoneIndices)
    {
        Mesh* first = NewQuad();
        Mesh* second = NewQuad();
        const Matrix4x4f poses[3] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity};
        // The pose counts 3 and 2 differ from the vertex count 4, so a shift by the wrong count
        // would show in the bone indices.
        first->SetBindposes(poses, 3);
        second->SetBindposes(poses, 2);
        // Each entry holds four weights, then the four bone indices they belong to.
        const BoneInfluence weights[4] = {{{1, 0, 0, 0}, {2, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}},
                                          {{0.5F, 0.5F, 0, 0}, {1, 0, 0, 0}}};
        first->SetBoneWeights(weights, 4);
        second->SetBoneWeights(weights, 4);
        const uint32_t names[3] = {11, 12, 13};
        first->GetBoneNameHashes().assign(names, names + 3);

        Mesh* target = NewMesh();
        CombineInstances instances(kMemTempAlloc);
        instances.push_back(Instance(first));
        instances.push_back(Instance(second));
        CombineMeshes(instances, *target, true, true);
        CHECK_EQUAL(5u, uint32_t(target->GetBindposes().size()));
        CHECK_EQUAL(8u, uint32_t(target->GetBoneWeights().size()));
        CHECK_EQUAL(2, target->GetBoneWeights()[0].boneIndex[0]);
        // Vertex 4 is the second mesh's vertex 0: bone 2 plus the first mesh's 3 poses gives 5.
        // Vertex 7 goes from bone 1 to 4 in the same way.
        CHECK_EQUAL(5, target->GetBoneWeights()[4].boneIndex[0]);
        CHECK_EQUAL(4, target->GetBoneWeights()[7].boneIndex[0]);
        const dynamic_array<uint32_t>& hashes = target->GetBoneNameHashes();
        // The second mesh has no name hashes, so zeros fill the places of its two poses and the
        // hashes stay parallel to the bind poses.
        CHECK(std::vector<uint32_t>({11, 12, 13, 0, 0}) == std::vector<uint32_t>(hashes.begin(), hashes.end()));
    }

    TEST_FIXTURE(MeshFixture, MoreVerticesThan16BitIndicesAddress_AreRefused)
    {
        Mesh* big = NewLine(40000);
        // The triangle uses the last vertex, so a shift of the indices reaches the limit as early
        // as it can.
        const uint32_t tri[3] = {0, 1, 39999};
        big->SetIndices(tri, 3, 0, kPrimitiveTriangles);
        Mesh* target = NewQuad();
        CombineInstances instances(kMemTempAlloc);
        instances.push_back(Instance(big));
        instances.push_back(Instance(big));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot combine 80000 vertices into one mesh");
        CombineMeshes(instances, *target, true, true);
        CHECK_EQUAL(4u, target->GetVertexCount());

        // The static batching index pass checks offsets from the caller.
        instances.resize_uninitialized(1);
        // 30000 + 39999 = 69999 does not fit in 16 bits, although the triangle's other two indices
        // would.
        instances[0].vertexOffset = 30000;
        Mesh* batch = NewLine(4);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot combine indices past vertex 65535");
        CHECK(!CombineMeshIndicesForStaticBatching(instances, *batch, false, true));
        CHECK_EQUAL(0u, batch->GetTotalIndexCount());

        instances[0].vertexOffset = 0;
        // The vertex pass goes first: until then the batch has 4 vertices, and index 39999 needs
        // all 40000.
        CHECK(CombineMeshVerticesForStaticBatching(instances, "Batch", *batch, false));
        CHECK(CombineMeshIndicesForStaticBatching(instances, *batch, false, true));
        CHECK_EQUAL(std::string("Batch"), std::string(batch->GetName()));
        CHECK(IndexList({0, 1, 39999}) == IndicesOf(*batch, 0));
    }
}
