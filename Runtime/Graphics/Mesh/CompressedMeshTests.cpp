/*
 * Packs small meshes into CompressedMesh records and unpacks them again, pinning down both the
 * stored numbers and the records that must be refused. The round-trip tests run Compress, look at
 * the packed fields, then Decompress into a second mesh and read its channels back. Other tests
 * fill or damage a record by hand before decompressing it, to reach states such as UVs without
 * info, mismatched counts and signs without pairs. The packed fields are also what Transfer
 * serialises, so a change that alters the expected numbers here changes the meaning of stored data
 * too.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <functional>
#include <limits>
#include <vector>

namespace
{
    // Unpacks the whole vector so that it can be compared in one go. An empty one skips the call,
    // because data() of an empty std::vector may be null.
    std::vector<uint32_t> Values(const PackedIntVector& vector)
    {
        std::vector<uint32_t> out(vector.m_NumItems);
        if (!out.empty())
            vector.UnpackInts(out.data());
        return out;
    }

    // Bones 4 to 7 differ from the slot numbers 0 to 3, so storing a slot in place of its bone
    // would fail the comparison.
    BoneInfluence InfluenceOfBones4To7(float w0, float w1, float w2, float w3)
    {
        return BoneInfluence{{w0, w1, w2, w3}, {4, 5, 6, 7}};
    }
}

SUITE(CompressedMeshTests)
{
    TEST(Quality_TableRows)
    {
        // Level 0 gives -1 for positions, which cannot be a real width. From there a higher level
        // means fewer bits: positions go from 16 at level 2 to 10 at level 3.
        const CompressedMeshQuality& off = CompressedMesh::GetQuality(0);
        const CompressedMeshQuality& medium = CompressedMesh::GetQuality(2);
        CHECK_EQUAL(-1, off.positions);
        CHECK_EQUAL(16, medium.positions);
        CHECK_EQUAL(8, medium.normals);
        CHECK_EQUAL(10, medium.uvs);
        CHECK_EQUAL(6, medium.colors);
        CHECK_EQUAL(10, CompressedMesh::GetQuality(3).positions);
    }

    TEST_FIXTURE(MeshFixture, RoundTrip_GivesTheGeometryBackWithinTheQuantisation)
    {
        Mesh* source = NewQuad();
        // The first tangent has a negative w and the second a negative z, so both kinds of sign
        // have to survive the trip.
        const Vector4f tangents[4] = {Vector4f(1, 0, 0, -1), Vector4f(0, 0, -1, 1), Vector4f(1, 0, 0, 1), Vector4f(1, 0, 0, 1)};
        source->SetTangents(tangents, 4);
        // All four normals share x = 0 and y = 0. Only the stored sign tells the first, with z =
        // -1, from the others.
        const Vector3f down[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
        source->SetNormals(down, 4);
        // Each channel is 0 or 255, the two ends of the range, which quantisation can give back
        // exactly. That is why the colour check below needs no tolerance.
        const ColorRGBA32 colors[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                       ColorRGBA32(0, 0, 0, 0)};
        source->SetColors(colors, 4);

        CompressedMesh compressed;
        compressed.Compress(*source, CompressedMesh::GetQuality(1));
        // Each UV set has four bits: 4 marks it as present and the low two bits hold its dimension
        // minus one. One set of two components is 4 + 1 = 5.
        CHECK_EQUAL(5u, compressed.m_UVInfo);
        CHECK(compressed.Validate());

        Mesh* target = NewMesh();
        CHECK(compressed.Decompress(*target));
        CHECK_EQUAL(4u, target->GetVertexCount());
        CHECK(std::vector<uint32_t>({0, 1, 2, 0, 2, 3}) == IndicesFromBuffer(*target));
        CHECK_CLOSE(1.0F, PositionsOf(*target)[2].y, 1e-5F);
        Vector3f normals[4];
        target->ExtractNormalArray(normals);
        CHECK_CLOSE(-1.0F, normals[0].z, 1e-5F);
        Vector4f backTangents[4];
        target->ExtractTangentArray(backTangents);
        CHECK_CLOSE(-1.0F, backTangents[1].z, 0.01F);
        CHECK_EQUAL(-1.0F, backTangents[0].w);
        ColorRGBA32 backColors[4];
        target->ExtractColorArray(backColors);
        CHECK_EQUAL(colors[1].GetPacked(), backColors[1].GetPacked());
        // Colours that all lie between 0 and 1 come back in the byte format, although the record
        // packs them as floats.
        CHECK_EQUAL(int(kChannelFormatColor), int(target->GetVertexData().GetChannel(kShaderChannelColor).format));
        Vector2f uvs[4];
        target->ExtractUvArray(0, &uvs[0].x, 2);
        CHECK_CLOSE(1.0F, uvs[2].x, 1e-4F);
    }

    TEST_FIXTURE(MeshFixture, UvInfo_RecordsSetsAndDimensions_AndColoursOutsideTheUnitRangeStayFloat)
    {
        Mesh* mesh = NewLine(2);
        const float uv4[8] = {0, 0, 0, 0, 1, 1, 1, 1};
        // Only the second set is filled, with four components, so the info must record both which
        // set it is and how wide.
        mesh->SetUv(1, uv4, 4, 2);
        // A red of 1.5 does not fit a byte colour, so this one value decides that the channel
        // stays float.
        const ColorRGBAf colors[2] = {ColorRGBAf(1.5F, 0, 0, 1), ColorRGBAf(0, 0, 0, 1)};
        mesh->SetColors(colors, 2);
        CompressedMesh compressed;
        compressed.Compress(*mesh, CompressedMesh::GetQuality(2));
        // The second set uses the next four bits: (4 + 3) << 4 = 0x70. The low digit stays 0
        // because the first set is absent.
        CHECK_EQUAL(0x70u, compressed.m_UVInfo);
        Mesh* target = NewMesh();
        CHECK(compressed.Decompress(*target));
        CHECK_EQUAL(int(kChannelFormatFloat), int(target->GetVertexData().GetChannel(kShaderChannelColor).format));
        CHECK_EQUAL(4, int(target->GetVertexData().GetChannel(kShaderChannelTexCoord1).dimension));
        // The set must keep its number and not slide down into the free first place.
        CHECK(!target->GetVertexData().HasChannel(kShaderChannelTexCoord0));
        ColorRGBAf back[2];
        target->ExtractColorArray(back);
        // Level 2 packs colours in 6 bits. Over a range of 1.5 a step is 1.5 / 63, about 0.024,
        // well within the tolerance.
        CHECK_CLOSE(1.5F, back[0].r, 0.05F);
    }

    // With m_UVInfo left at 0 the layout has to follow from the counts. Two vertices with 4 floats
    // make one set of two components, and with 8 floats they make two sets.
    TEST_FIXTURE(MeshFixture, UvDataWithoutInfo_DecompressesIntoOneOrTwoSetsOfTwo)
    {
        for (int sets : {1, 2})
        {
            CompressedMesh compressed;
            const float positions[6] = {0, 0, 0, 1, 1, 1};
            compressed.m_Vertices.PackFloats(positions, 3, 12, 2, 16, false);
            std::vector<float> uvs(size_t(sets) * 4, 0.5F);
            // One value differs from the rest so that the packed range is 0.5 and not zero.
            uvs[0] = 0;
            compressed.m_UV.PackFloats(uvs.data(), int(uvs.size()), 0, 1, 10, false);
            Mesh* target = NewMesh();
            CHECK(compressed.Decompress(*target));
            CHECK(target->GetVertexData().HasChannel(kShaderChannelTexCoord0));
            CHECK_EQUAL(sets == 2, target->GetVertexData().HasChannel(kShaderChannelTexCoord1));
        }
    }

    TEST_FIXTURE(MeshFixture, Weights_AreStoredInThirtyFirsts_WithTheLastImplied)
    {
        // One influence, the weights and bones expected in the record, and the weights expected
        // after decompression.
        struct Case
        {
            BoneInfluence in;
            std::vector<uint32_t> weights;
            std::vector<uint32_t> bones;
            float back[4];
        };
        // A vertex ends once its weights add up to 31, as in 15 + 16, and nothing is stored for
        // its remaining slots. In the third case 12 + 9 + 6 = 27, so the fourth weight is implied
        // as 31 - 27 = 4. Its bone still has to be stored, which gives three weights but four
        // bones.
        const Case cases[] = {
            {InfluenceOfBones4To7(1, 0, 0, 0), {31}, {4}, {1, 0, 0, 0}},
            {InfluenceOfBones4To7(0.5F, 0.5F, 0, 0), {15, 16}, {4, 5}, {15.0F / 31, 16.0F / 31, 0, 0}},
            {InfluenceOfBones4To7(0.4F, 0.3F, 0.2F, 0.1F), {12, 9, 6}, {4, 5, 6, 7}, {12.0F / 31, 9.0F / 31, 6.0F / 31, 4.0F / 31}},
            // Weights over 1: the first already fills the vertex.
            {InfluenceOfBones4To7(1, 0.5F, 0, 0), {31}, {4}, {1, 0, 0, 0}},
        };
        for (const Case& c : cases)
        {
            Mesh* mesh = NewLine(1);
            mesh->SetBoneWeights(&c.in, 1);
            CompressedMesh compressed;
            compressed.Compress(*mesh, CompressedMesh::GetQuality(1));
            CHECK(c.weights == Values(compressed.m_Weights));
            CHECK(c.bones == Values(compressed.m_BoneIndices));
            Mesh* target = NewMesh();
            CHECK(compressed.Decompress(*target));
            CHECK_EQUAL(1u, uint32_t(target->GetBoneWeights().size()));
            for (int i = 0; i < 4; ++i)
                CHECK_CLOSE(c.back[i], target->GetBoneWeights()[0].weight[i], 1e-6F);
        }
    }

    TEST_FIXTURE(MeshFixture, InconsistentData_IsRefused_AndTheMeshStaysAsItWas)
    {
        typedef std::function<void(CompressedMesh&)> Damage;
        // Each entry breaks one rule of a valid four-vertex record. The vertex count of 13 is no
        // multiple of three, and the normals drop below two values per vertex. Eight extra indices
        // need at least one more byte at any non-zero width, so spare bits in the last byte cannot
        // hide them.
        const Damage damages[] = {
            [](CompressedMesh& c) { c.m_Vertices.m_NumItems += 1; },
            [](CompressedMesh& c) { c.m_Normals.m_NumItems -= 2; },
            [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems = 0; },
            [](CompressedMesh& c) { c.m_UVInfo = 0x7; },                 // dimension 4 against two per vertex
            [](CompressedMesh& c) { c.m_FloatColors.m_BitSize = 40; },
            [](CompressedMesh& c) { c.m_Triangles.m_NumItems += 8; },    // past its bytes
            [](CompressedMesh& c) {                                      // an index past the vertices
                // Four vertices allow indices 0 to 3, so 4 is the first bad value.
                const uint16_t indices[3] = {0, 1, 4};
                c.m_Triangles = PackedIntVector();
                c.m_Triangles.PackInts(indices, 3);
            },
            [](CompressedMesh& c) {                                      // weights for one vertex too few
                // Each 31 completes a vertex, so three of them leave the fourth vertex without
                // weights.
                const uint32_t weights[3] = {31, 31, 31};
                c.m_Weights = PackedIntVector();
                c.m_Weights.PackInts(weights, 3);
            },
            [](CompressedMesh& c) {                                      // bone indices run out
                // The four full weights need one bone each, and only two are there.
                const uint32_t bones[2] = {1, 2};
                c.m_BoneIndices = PackedIntVector();
                c.m_BoneIndices.PackInts(bones, 2);
            },
            [](CompressedMesh& c) { c.m_FloatColors.m_Start = std::numeric_limits<float>::quiet_NaN(); },
            [](CompressedMesh& c) {                                      // ends past the largest float
                // Start and range are each finite, but their sum overflows to infinity, so testing
                // the two separately is not enough.
                c.m_Vertices.m_Start = 1e38F;
                c.m_Vertices.m_Range = std::numeric_limits<float>::max();
            },
            [](CompressedMesh& c) {                                      // more vertices than 16 bits address
                c.m_Vertices = PackedFloatVector();
                c.m_Vertices.m_NumItems = 3 * 65536;
            },
        };
        Mesh* source = NewQuad();
        // Colours and weights are added because some of the damages change those streams.
        const ColorRGBA32 colors[4] = {};
        source->SetColors(colors, 4);
        const BoneInfluence weights[4] = {InfluenceOfBones4To7(1, 0, 0, 0), InfluenceOfBones4To7(1, 0, 0, 0), InfluenceOfBones4To7(1, 0, 0, 0), InfluenceOfBones4To7(1, 0, 0, 0)};
        source->SetBoneWeights(weights, 4);
        for (const Damage& damage : damages)
        {
            // A new record for each damage keeps the damages from adding up, and the check before
            // it shows that the refusal comes from the damage alone.
            CompressedMesh compressed;
            compressed.Compress(*source, CompressedMesh::GetQuality(2));
            CHECK(compressed.Validate());
            damage(compressed);
            CHECK(!compressed.Validate());

            // The target has two vertices and the source four, so even a partly applied record
            // would show in the checks below.
            Mesh* target = NewLine(2);
            ExpectLogMessageTriggeredByTest(LogType_Error, "Corrupt compressed mesh");
            CHECK(!compressed.Decompress(*target));
            CHECK_EQUAL(2u, target->GetVertexCount());
            CHECK_EQUAL(1.0F, PositionsOf(*target)[1].x);
            CHECK(target->GetBoneWeights().empty());
        }
    }

    // Signs without their pairs are never read: a zero-width run of billions
    // of them costs no bytes in the file and must cost no memory either.
    TEST_FIXTURE(MeshFixture, SignsWithoutTheirPairs_AreIgnored_WhateverTheirCount)
    {
        Mesh* source = NewQuad();
        CompressedMesh compressed;
        compressed.Compress(*source, CompressedMesh::GetQuality(2));
        compressed.m_Normals = PackedFloatVector();
        compressed.m_Tangents = PackedFloatVector();
        compressed.m_NormalSigns = PackedIntVector();
        // Unpacking this many signs into 32-bit integers would take about 16 GB.
        compressed.m_NormalSigns.m_NumItems = 0xFFFFFFFFu;
        compressed.m_TangentSigns = PackedIntVector();
        compressed.m_TangentSigns.m_NumItems = 0xFFFFFFFFu;

        Mesh* target = NewLine(2);
        CHECK(compressed.Decompress(*target));
        CHECK_EQUAL(4u, target->GetVertexCount());
        CHECK(!target->GetVertexData().HasChannel(kShaderChannelNormal));
    }

    TEST_FIXTURE(MeshFixture, AnEmptyRecord_DecompressesToAnEmptyMesh)
    {
        // A record without data counts as valid, not corrupt. The target starts as a quad, so the
        // zero counts prove that its old geometry is removed.
        CompressedMesh empty;
        Mesh* target = NewQuad();
        CHECK(empty.Decompress(*target));
        CHECK_EQUAL(0u, target->GetVertexCount());
        CHECK_EQUAL(0u, target->GetTotalIndexCount());
    }
}
