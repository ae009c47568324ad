/*
 * Checks the CPU skinning paths against one another and against values worked out by hand. The
 * first suite runs random records through SkinMesh, SkinMeshMathLib and SkinMeshOptimizedSSE2, and
 * checks the bytes, the summing order and the refusals of the last. The later suite uses a small
 * fixture with round numbers to drive DeformSkinnedMesh and the kernels, then tests the memory
 * layout of a record and what a scheduled job releases. Destinations are mostly filled with a
 * marker byte first, so that a stray write shows up.
 */
#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/SkinningSSE2.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Testing/NativeTestReporter.h"

namespace
{
    const int kMaxVertices = 100;
    // Watched behind each destination; a 16-byte store that ran past the last vertex would change
    // the first of these bytes.
    const int kGuardBytes = 128;
    // Room before the SSE2 destination, which also starts 4, 8 and 12 bytes
    // past a 16-byte boundary.
    const int kLeadGuardBytes = 16;

    // Counts the bytes that lost their marker. A stray write that happens to store the marker
    // value itself is not seen.
    int BytesOtherThan(const unsigned char* bytes, int count, unsigned char value)
    {
        int others = 0;
        for (int i = 0; i < count; ++i)
            others += bytes[i] != value;
        return others;
    }

    // Compares vertex by vertex and adds to the caller's counters, which run on across calls. An
    // offset of 0 means the channel is absent, which works because the position occupies offset 0.
    void CheckSkinnedVertices(const unsigned char* reference, const unsigned char* tested, int count, int normalOffset,
                              int tangentOffset, int stride, int& positionErrors, int& normalErrors, int& tangentErrors,
                              int& tangentWErrors)
    {
        static const float tolerance = Vector3f::epsilon;
        float squared = tolerance * tolerance;
        auto differs = [&](int offset) {
            float a[3], b[3];
            std::memcpy(a, reference + offset, 12);
            std::memcpy(b, tested + offset, 12);
            float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
            float sum = (dx * dx + dy * dy) + dz * dz;
            // Written as a negation so that a NaN in either vector counts as a difference: each
            // comparison with NaN is false.
            return !(squared >= sum);
        };
        for (int i = 0; i < count; ++i)
        {
            int base = i * stride;
            positionErrors += differs(base);
            if (normalOffset != 0)
                normalErrors += differs(base + normalOffset);
            if (tangentOffset != 0)
            {
                tangentErrors += differs(base + tangentOffset);
                float wa, wb;
                std::memcpy(&wa, reference + base + tangentOffset + 12, 4);
                std::memcpy(&wb, tested + base + tangentOffset + 12, 4);
                // The w is copied, not computed, so it must match exactly; no tolerance applies.
                tangentWErrors += !(wa == wb);
            }
        }
    }

    // Vectors too short to divide by become zero, which keeps NaN out of the comparisons.
    Vector3f Normalised(Vector3f v)
    {
        float length = std::sqrt(v.z * v.z + (v.y * v.y + v.x * v.x));
        return length > Vector3f::epsilon ? Vector3f(v.x / length, v.y / length, v.z / length) : Vector3f::zero;
    }

    // Stretches a draw from 0..1 to -1..1: 0.25 becomes -0.5.
    float Signed(Rand& rand) { return 2.0F * rand.GetFloat() - 1.0F; }
}

SUITE(MeshSkinningTests)
{
    TEST(MeshSkinning_AllFeatures)
    {
        // One heap block holds the large arrays, so they stay off the stack. The three arrays
        // before sse2 have sizes that are multiples of 16, so each array starts on a 16-byte
        // boundary and the offsets tried below are true misalignments.
        struct alignas(16) Buffers
        {
            unsigned char source[kMaxVertices * 40];
            unsigned char reference[kMaxVertices * 40 + kGuardBytes];
            unsigned char mathLib[kMaxVertices * 40 + kGuardBytes];
            // Holds the lead guard, a start shifted by up to 12 bytes, 100 vertices of 40 bytes
            // and the trailing guard; the last 16 bytes make room for the shift.
            unsigned char sse2[kLeadGuardBytes + kMaxVertices * 40 + kGuardBytes + 16];
            alignas(16) Matrix4x4f bones[64];
        };
        Buffers* buffers = static_cast<Buffers*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(Buffers), 32));

        for (int i = 0; i < 64; ++i)
        {
            float a = float(i);
            Matrix4x4f& m = buffers->bones[i];
            // Scale and translation alone leave one non-zero product in each output component, so
            // the order of the additions cannot show in the result. That is what allows a byte
            // comparison between paths that group their sums differently; general matrices have
            // their own test below.
            m.SetScale(Vector3f(std::sin(0.3F * a) * 0.5F + 1, std::sin(0.5F * a) * 0.5F + 1, std::sin(0.7F * a) * 0.5F + 1));
            m[12] = std::sin(a) * 100 - 2000;
            m[13] = std::sin(2.5F * a) * 100;
            m[14] = std::sin(3.3F * a) * 100 + 2000;
        }

        Rand rand(123);
        int one[kMaxVertices];
        BoneInfluence2 two[kMaxVertices];
        BoneInfluence four[kMaxVertices];
        for (int i = 0; i < kMaxVertices; ++i)
        {
            // The indices wrap at 64, the number of bones. Vertex 99 uses bone 35 alone, 35 and 59
            // as a pair, and 35, 59, 53 and 54 as four.
            one[i] = i % 64;
            float r = rand.GetFloat();
            two[i] = {{r, 1 - r}, {i % 64, (i / 2 + 10) % 64}};
            // Shares out what remains of 1. Draws of 0.2, 0.5 and 0.5 give weights of about 0.2,
            // 0.4, 0.2 and 0.2.
            float w0 = rand.GetFloat();
            float w1 = rand.GetFloat() * (1 - w0);
            float w2 = rand.GetFloat() * ((1 - w0) - w1);
            float w3 = ((1 - w0) - w1) - w2;
            four[i] = {{w0, w1, w2, w3}, {i % 64, (i / 2 + 10) % 64, (i / 3 + 20) % 64, (i / 4 + 30) % 64}};
        }

        SkinMeshInfo info;
        info.boneCount = 64;
        info.boneMatrices = buffers->bones;
        info.sourceVertices = buffers->source;
        info.normalOffset = 12;
        info.tangentOffset = 24;
        info.vertexCount = 1;

        int positionErrors = 0, normalErrors = 0, tangentErrors = 0, tangentWErrors = 0;
        // The three paths sum in the same order: equal bytes, not just close.
        int bitDifferences = 0;
        // The two arrays run in parallel: entry b of influences has the record type that a weight
        // count of boneCounts[b] makes the kernels read.
        const int boneCounts[] = {1, 2, 4};
        const void* influences[] = {one, two, four};
        for (int b = 0; b < 3; ++b)
            for (int layout = 0; layout < 3; ++layout)
            {
                info.weightsPerVertex = int8_t(boneCounts[b]);
                info.influences = influences[b];
                // Layout 0 is positions, 1 adds normals and 2 adds tangents as well.
                info.deformNormals = layout >= 1;
                info.deformTangents = layout == 2;
                // The nine combinations get 8, 15, 22 and so on up to 64 vertices, so both odd and
                // even counts occur.
                info.vertexCount += 7;
                while (info.vertexCount > kMaxVertices)
                    info.vertexCount -= 99;
                // Gives 12, 24 or 40 bytes, in line with the fixed offsets 12 and 24.
                int stride = 12 + (info.deformNormals ? 12 : 0) + (info.deformTangents ? 16 : 0);
                info.sourceStride = info.destStride = int16_t(stride);

                for (int v = 0; v < info.vertexCount; ++v)
                {
                    unsigned char* vertex = buffers->source + v * stride;
                    Vector3f p(Signed(rand) * 1000, Signed(rand) * 1000, Signed(rand) * 1000);
                    std::memcpy(vertex, &p, 12);
                    if (info.deformNormals)
                    {
                        Vector3f n = Normalised(Vector3f(Signed(rand), Signed(rand), Signed(rand)));
                        std::memcpy(vertex + 12, &n, 12);
                    }
                    if (info.deformTangents)
                    {
                        Vector3f t = Normalised(Vector3f(Signed(rand), Signed(rand), Signed(rand)));
                        float w = Signed(rand) < 0 ? -1.0F : 1.0F;
                        std::memcpy(vertex + 24, &t, 12);
                        std::memcpy(vertex + 36, &w, 4);
                    }
                }
                int used = stride * info.vertexCount;
                std::memset(buffers->reference, 0xCC, used + kGuardBytes);
                // A different marker from the reference buffer's: a byte inside the vertices that
                // neither path writes would then differ in the memcmp below instead of passing as
                // equal.
                std::memset(buffers->mathLib, 0xDD, used + kGuardBytes);

                info.destVertices = buffers->reference;
                SkinMesh(info);
                info.destVertices = buffers->mathLib;
                SkinMeshMathLib(info);
                // These bytes begin right after the last vertex, so they cover the spill of the
                // final four-wide store.
                CHECK_EQUAL(0, BytesOtherThan(buffers->reference + used, kGuardBytes, 0xCC));
                CHECK_EQUAL(0, BytesOtherThan(buffers->mathLib + used, kGuardBytes, 0xDD));
                CheckSkinnedVertices(buffers->reference, buffers->mathLib, info.vertexCount,
                                     info.deformNormals ? 12 : 0, info.deformTangents ? 24 : 0, stride, positionErrors,
                                     normalErrors, tangentErrors, tangentWErrors);
                // Adds one per run that differs, not one per byte.
                bitDifferences += std::memcmp(buffers->reference, buffers->mathLib, used) != 0;

                // The SSE2 path streams whole groups of vertices that fill
                // aligned 16-byte blocks and stores the rest one by one: every
                // destination start and every short run must give the
                // reference's bytes and nothing outside them.
                const int vertexCount = info.vertexCount;
                const int counts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, vertexCount};
                // Counts above the number of prepared vertices are skipped: with 8 vertices the
                // entry 9 does not run. Four start offsets are tried for each remaining count.
                for (int count : counts)
                    for (int offset = 0; offset < 16 && count <= vertexCount; offset += 4)
                    {
                        const int written = stride * count;
                        unsigned char* sse2 = buffers->sse2 + kLeadGuardBytes + offset;
                        // The whole buffer is marked again each time, so nothing from a longer
                        // earlier run can stand in for a missing write or trip the guards.
                        std::memset(buffers->sse2, 0xEE, sizeof(buffers->sse2));
                        info.vertexCount = count;
                        info.destVertices = sse2;
                        bool successSimd = SkinMeshOptimizedSSE2(info);
                        CHECK(successSimd);
                        // The bytes before the start matter as much as those after it, since
                        // rounding an unaligned start down to a 16-byte block would write here.
                        CHECK_EQUAL(0, BytesOtherThan(buffers->sse2, kLeadGuardBytes + offset, 0xEE));
                        CHECK_EQUAL(0, BytesOtherThan(sse2 + written, kGuardBytes, 0xEE));
                        // The reference was skinned with the full count. A vertex's result does
                        // not depend on how many follow it, so its first vertices serve for each
                        // shorter run.
                        CheckSkinnedVertices(buffers->reference, sse2, count, info.deformNormals ? 12 : 0,
                                             info.deformTangents ? 24 : 0, stride, positionErrors, normalErrors,
                                             tangentErrors, tangentWErrors);
                        bitDifferences += std::memcmp(buffers->reference, sse2, written) != 0;
                    }
                // The inner loops changed the count, and the next combination adds 7 to it.
                info.vertexCount = vertexCount;
            }
        CHECK_EQUAL(0, bitDifferences);
        CHECK_EQUAL(0, positionErrors);
        CHECK_EQUAL(0, normalErrors);
        CHECK_EQUAL(0, tangentErrors);
        CHECK_EQUAL(0, tangentWErrors);
        NORVO_FREE(kMemTempAlloc, buffers);
    }

    // With general matrices the order of the sums shows in the low bits: the
    // kernels form (x·c0 + c3) + (y·c1 + z·c2) for positions and
    // x·c0 + (y·c1 + z·c2) for normals and tangents.
    TEST(SkinMeshOptimizedSSE2_SumsInItsFixedOrder_ForGeneralMatrices)
    {
        const int kBones = 8;
        // 33 leaves one vertex over for groups of 2, 4, 8, 16 or 32.
        const int kVertices = 33;
        Matrix4x4f* bones = static_cast<Matrix4x4f*>(
            NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(Matrix4x4f) * kBones, 16));
        Rand rand(77);
        for (int b = 0; b < kBones; ++b)
        {
            // Fills all 16 elements, the bottom row included. That row must not reach the output,
            // so a kernel that let it into the tangent's w would fail.
            for (int e = 0; e < 16; ++e)
                bones[b][e] = Signed(rand) * 1.7F;
            // Translations up to 3000 are larger than most of the rotated values, so the step at
            // which they are added affects the rounding.
            bones[b][12] = Signed(rand) * 3000;
            bones[b][13] = Signed(rand) * 3000;
            bones[b][14] = Signed(rand) * 3000;
        }
        float source[kVertices * 10];
        for (float& f : source)
            f = Signed(rand);
        // A vertex is 10 floats: position, normal, and tangent with w. Only the first three are
        // enlarged.
        for (int v = 0; v < kVertices; ++v)
            for (int k = 0; k < 3; ++k)
                source[v * 10 + k] *= 900;
        BoneInfluence four[kVertices];
        BoneInfluence2 two[kVertices];
        int one[kVertices];
        for (int v = 0; v < kVertices; ++v)
        {
            // Four independent draws, so the weights need not add up to 1; the kernel and the
            // expected values both use them as they are.
            four[v] = {{rand.GetFloat(), rand.GetFloat(), rand.GetFloat(), rand.GetFloat()},
                       {v % kBones, (v + 3) % kBones, (v + 5) % kBones, (v + 6) % kBones}};
            // Repeats the first two influences of the four-bone record, so the expected blend
            // below can read from four in both cases.
            two[v] = {{four[v].weight[0], four[v].weight[1]}, {four[v].boneIndex[0], four[v].boneIndex[1]}};
            one[v] = v % kBones;
        }

        struct Case
        {
            int bones;
            const void* influences;
        };
        const Case cases[] = {{1, one}, {2, two}, {4, four}};
        int differingBytes = 0, otherOrderDiffers = 0;
        for (const Case& c : cases)
        {
            float dest[kVertices * 10];
            SkinMeshInfo info;
            info.weightsPerVertex = int8_t(c.bones);
            info.influences = c.influences;
            info.deformNormals = info.deformTangents = true;
            info.boneMatrices = bones;
            info.boneCount = kBones;
            info.sourceVertices = reinterpret_cast<const uint8_t*>(source);
            info.destVertices = reinterpret_cast<uint8_t*>(dest);
            info.sourceStride = info.destStride = 40;
            info.normalOffset = 12;
            info.tangentOffset = 24;
            info.vertexCount = kVertices;
            CHECK(SkinMeshOptimizedSSE2(info));
            for (int v = 0; v < kVertices; ++v)
            {
                float m[16];
                for (int e = 0; e < 16; ++e)
                {
                    // One bone uses its matrix directly. The influence record holds no weight for
                    // it.
                    if (c.bones == 1)
                    {
                        m[e] = bones[one[v]][e];
                        continue;
                    }
                    // Starts with the first product and adds the others in influence order, since
                    // the blend itself rounds too.
                    m[e] = four[v].weight[0] * bones[four[v].boneIndex[0]][e];
                    for (int i = 1; i < c.bones; ++i)
                        m[e] = m[e] + four[v].weight[i] * bones[four[v].boneIndex[i]][e];
                }
                const float* in = source + v * 10;
                float expected[10];
                for (int k = 0; k < 3; ++k)
                {
                    // Positions join the translation to the x product before the y and z sum is
                    // added. The normal and tangent lines below have no translation.
                    expected[k] = (in[0] * m[k] + m[12 + k]) + (in[1] * m[4 + k] + in[2] * m[8 + k]);
                    expected[3 + k] = in[3] * m[k] + (in[4] * m[4 + k] + in[5] * m[8 + k]);
                    expected[6 + k] = in[6] * m[k] + (in[7] * m[4 + k] + in[8] * m[8 + k]);
                    // The order of TransformPoint in the scalar family. The results that differ
                    // from it show that the input can tell the two orders apart.
                    float otherOrder = ((in[0] * m[k] + in[1] * m[4 + k]) + in[2] * m[8 + k]) + m[12 + k];
                    otherOrderDiffers += otherOrder != expected[k];
                }
                // Taken from the source as it is, although the bottom row of the blended matrix is
                // not zero.
                expected[9] = in[9];
                // Compares all 40 bytes, so even a difference in the last bit counts.
                differingBytes += std::memcmp(expected, dest + v * 10, sizeof(expected)) != 0;
            }
        }
        // The input is one where the order matters, or the check proves nothing.
        CHECK(otherOrderDiffers > 0);
        CHECK_EQUAL(0, differingBytes);
        NORVO_FREE(kMemTempAlloc, bones);
    }

    TEST(SkinMeshOptimizedSSE2_RefusesRecordsWithoutAKernelOrItsLayout_TouchingNothing)
    {
        alignas(16) Matrix4x4f bone;
        bone.SetIdentity();
        float source[10] = {1, 2, 3, 0, 1, 0, 1, 0, 0, 1};
        float dest[10];
        // One int, less than a two- or four-bone record needs. Refusal has to come before the
        // influences are read.
        const int indices[1] = {0};
        // Strides other than the kernel's layout are refused too (the last
        // vertex would be copied through 48 bytes of scratch).
        struct Case
        {
            int bones;
            bool normals, tangents;
            int sourceStride, destStride;
        };
        // The cases are tangents without normals, weight counts of 3, 0 and 5, and strides that do
        // not fit the channels: 12, 24 and 40 bytes are the packed sizes. One wrong stride of the
        // pair is enough to be refused, as in 40 to 400, and negative and zero strides are covered
        // as well.
        const Case cases[] = {{1, false, true, 40, 40}, {3, true, true, 40, 40},   {0, false, false, 40, 40},
                              {5, true, false, 40, 40}, {1, false, false, 40, 12}, {4, true, true, 40, 400},
                              {2, true, false, 24, -8}, {4, true, true, 4000, 40}, {1, false, false, 0, 0}};
        for (const Case& c : cases)
        {
            std::memset(dest, 0xEE, sizeof(dest));
            SkinMeshInfo info;
            info.weightsPerVertex = int8_t(c.bones);
            info.deformNormals = c.normals;
            info.deformTangents = c.tangents;
            info.boneMatrices = &bone;
            info.boneCount = 1;
            info.influences = indices;
            info.sourceVertices = reinterpret_cast<const uint8_t*>(source);
            info.destVertices = reinterpret_cast<uint8_t*>(dest);
            info.sourceStride = int16_t(c.sourceStride);
            info.destStride = int16_t(c.destStride);
            info.vertexCount = 1;
            // Kept to show that a refusal leaves the record as it was, so a caller can pass it on
            // to another path.
            SkinMeshInfo before = info;
            CHECK(!SkinMeshOptimizedSSE2(info));
            CHECK_EQUAL(0, std::memcmp(&before, &info, sizeof(info)));
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(dest);
            for (size_t i = 0; i < sizeof(dest); ++i)
                CHECK_EQUAL(0xEE, bytes[i]);
        }
    }
}

namespace
{
    // Hot-stream vertices: position, normal, tangent with w; 40 bytes.
    struct HotVertex
    {
        float position[3];
        float normal[3];
        float tangent[4];
    };

    // Eight simple vertices, four bones and a record that joins them. The record points into the
    // fixture's own arrays, so tests can change those after construction. Weight count and
    // influences are left for each test to set.
    struct SkinningFixture
    {
        SkinningFixture()
        {
            // Aligned for the 16-byte column loads of the SIMD kernels.
            matrices = static_cast<Matrix4x4f*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(Matrix4x4f) * 4, 16));
            for (int i = 0; i < 4; ++i)
            {
                matrices[i].SetIdentity();
                // Bones 0, 1 and 2 move x by 1, 2 and 3 and change nothing else.
                matrices[i][12] = float(i + 1);
            }
            // Bone 3 scales by 2, 3 and 4 and moves x by 10, so vertex v lands at (2v + 10, 3,
            // -8).
            matrices[3].SetScale(Vector3f(2, 3, 4));
            matrices[3][12] = 10;
            // Vertex v sits at (v, 1, -2) with its normal along y and its tangent along x. The w
            // alternates in sign, so a value taken from a neighbour would be noticed.
            for (int v = 0; v < 8; ++v)
                source[v] = {{float(v), 1, -2}, {0, 1, 0}, {1, 0, 0, v % 2 ? -1.0F : 1.0F}};
            std::memset(dest, 0xAB, sizeof(dest));
            info.sourceVertices = reinterpret_cast<const uint8_t*>(source);
            info.destVertices = reinterpret_cast<uint8_t*>(dest);
            info.sourceStride = info.destStride = sizeof(HotVertex);
            info.normalOffset = 12;
            info.tangentOffset = 24;
            info.deformNormals = true;
            info.deformTangents = true;
            info.boneMatrices = matrices;
            info.boneCount = 4;
            info.vertexCount = 8;
        }
        ~SkinningFixture() { NORVO_FREE(kMemTempAlloc, matrices); }

        // Points the record at oneBone, so a test can still change a single entry afterwards, as
        // the out-of-range test does.
        void UseOneBone(int bone)
        {
            for (int& b : oneBone)
                b = bone;
            info.weightsPerVertex = 1;
            info.influences = oneBone;
        }

        // Includes the spare ninth vertex, so it also catches writes past the end.
        bool DestUntouched() const
        {
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(dest);
            for (size_t i = 0; i < sizeof(dest); ++i)
                if (bytes[i] != 0xAB)
                    return false;
            return true;
        }

        Matrix4x4f* matrices;
        HotVertex source[8];
        HotVertex dest[9];  // one spare vertex catches writes past the last
        int oneBone[8];
        SkinMeshInfo info;
    };
}

SUITE(MeshSkinningDeformTests)
{
    // Zero vertices must leave the destination alone. The single vertex then has to match SkinMesh
    // byte for byte and the worked values: x = 0 x 2 + 10, y = 1 x 3, z = -2 x 4.
    TEST_FIXTURE(SkinningFixture, VertexCountZero_WritesNothing_OneVertex_MatchesScalar)
    {
        UseOneBone(3);
        info.vertexCount = 0;
        DeformSkinnedMesh(info);
        CHECK(DestUntouched());

        info.vertexCount = 1;
        DeformSkinnedMesh(info);
        HotVertex scalar[2];
        std::memset(scalar, 0xAB, sizeof(scalar));
        // A copy of the record with another destination, so both runs have the same input.
        SkinMeshInfo reference = info;
        reference.destVertices = reinterpret_cast<uint8_t*>(scalar);
        SkinMesh(reference);
        CHECK_EQUAL(0, std::memcmp(&scalar[0], &dest[0], sizeof(HotVertex)));
        CHECK_EQUAL(10.0F, dest[0].position[0]);
        CHECK_EQUAL(3.0F, dest[0].position[1]);
        CHECK_EQUAL(-8.0F, dest[0].position[2]);
        // The normal is scaled by the same matrix as the position and is not brought back to
        // length 1.
        CHECK_EQUAL(3.0F, dest[0].normal[1]);
        unsigned char* spare = reinterpret_cast<unsigned char*>(&dest[1]);
        for (size_t i = 0; i < sizeof(HotVertex); ++i)
            CHECK_EQUAL(0xAB, spare[i]);
    }

    TEST_FIXTURE(SkinningFixture, TangentW_IsKept_ByBothFamilies_ForEveryBoneCount)
    {
        BoneInfluence2 two[8];
        BoneInfluence four[8];
        for (int v = 0; v < 8; ++v)
        {
            // The chosen weights are exact in binary and add up to 1. The test reads nothing but
            // w, so the blended positions do not matter.
            two[v] = {{0.5F, 0.5F}, {1, 2}};
            four[v] = {{0.25F, 0.25F, 0.25F, 0.25F}, {0, 1, 2, 3}};
        }
        UseOneBone(2);
        const void* influences[] = {oneBone, two, four};
        const int8_t counts[] = {1, 2, 4};
        for (int c = 0; c < 3; ++c)
            for (int family = 0; family < 2; ++family)
            {
                // Cleared before each run, so a w left by the previous family cannot satisfy the
                // check.
                std::memset(dest, 0xAB, sizeof(dest));
                info.weightsPerVertex = counts[c];
                info.influences = influences[c];
                family == 0 ? SkinMesh(info) : SkinMeshMathLib(info);
                for (int v = 0; v < 8; ++v)
                    CHECK_EQUAL(v % 2 ? -1.0F : 1.0F, dest[v].tangent[3]);
            }
    }

    // Without bones the matrix pointer decides. Null gives a plain copy of the vertices; otherwise
    // the upper 3x3 part of that matrix is applied to the positions and the other channels are
    // copied.
    TEST_FIXTURE(SkinningFixture, NoBonesNoShapes_CopiesBytes_OrAppliesTheMatrix3x3ToPositions)
    {
        info.boneCount = 0;
        info.boneMatrices = nullptr;
        DeformSkinnedMesh(info);
        CHECK_EQUAL(0, std::memcmp(source, dest, sizeof(source)));

        info.boneMatrices = &matrices[3];
        DeformSkinnedMesh(info);
        for (int v = 0; v < 8; ++v)
        {
            CHECK_EQUAL(2.0F * v, dest[v].position[0]);  // translation ignored
            CHECK_EQUAL(3.0F, dest[v].position[1]);
            CHECK_EQUAL(-8.0F, dest[v].position[2]);
            // 28 bytes are the 12 of the normal and the 16 of the tangent with w. The matrix
            // scales y by 3, so a deformed normal would show here.
            CHECK_EQUAL(0, std::memcmp(source[v].normal, dest[v].normal, 28));
        }
    }

    TEST_FIXTURE(SkinningFixture, Weights_AreUsedAsStored)
    {
        // Removes the x translation of 1, so the halved weights are the only effect left.
        matrices[0].SetIdentity();
        BoneInfluence half[8];
        BoneInfluence2 sameBone[8];
        for (int v = 0; v < 8; ++v)
        {
            // The weights add up to 0.5 and are not normalised: position (v, 1, -2) shrinks to
            // (0.5v, 0.5, -1). Normalised weights would give back the source.
            half[v] = {{0.5F, 0, 0, 0}, {0, 0, 0, 0}};
            // Two shares of the same bone add up to that bone, so the result must be the one for
            // bone 3 alone.
            sameBone[v] = {{0.25F, 0.75F}, {3, 3}};
        }
        info.weightsPerVertex = 4;
        info.influences = half;
        DeformSkinnedMesh(info);
        for (int v = 0; v < 8; ++v)
        {
            CHECK_EQUAL(0.5F * v, dest[v].position[0]);
            CHECK_EQUAL(-1.0F, dest[v].position[2]);
            CHECK_EQUAL(0.5F, dest[v].normal[1]);
        }

        info.weightsPerVertex = 2;
        info.influences = sameBone;
        DeformSkinnedMesh(info);
        for (int v = 0; v < 8; ++v)
        {
            CHECK_CLOSE(2.0F * v + 10, dest[v].position[0], 1e-5F);
            CHECK_CLOSE(3.0F, dest[v].position[1], 1e-5F);
            CHECK_CLOSE(-8.0F, dest[v].position[2], 1e-5F);
            CHECK_CLOSE(2.0F, dest[v].tangent[0], 1e-5F);
        }
    }

    // A weight count of 3 passes the index check, which tests only 1, 2 and 4, and then matches no
    // case in SkinMesh. Nothing is reported, so no log message is expected here.
    TEST_FIXTURE(SkinningFixture, UnsupportedWeightCount_LeavesDestinationUntouched)
    {
        UseOneBone(0);
        info.weightsPerVertex = 3;
        DeformSkinnedMesh(info);
        SkinMesh(info);
        CHECK(DestUntouched());
    }

    TEST_FIXTURE(SkinningFixture, DifferentStrides_AreEachHonoured)
    {
        // Positions only, packed 12-byte source into the 40-byte destination.
        float packed[8][3];
        for (int v = 0; v < 8; ++v)
            std::memcpy(packed[v], source[v].position, 12);
        // Bone 0 moves x by 1, so vertex v ends at v + 1. A destination stepped by the source's 12
        // bytes would put the later vertices in the wrong place.
        UseOneBone(0);
        info.sourceVertices = reinterpret_cast<const uint8_t*>(packed);
        info.sourceStride = 12;
        info.deformNormals = info.deformTangents = false;
        SkinMeshMathLib(info);
        for (int v = 0; v < 8; ++v)
        {
            CHECK_EQUAL(v + 1.0F, dest[v].position[0]);
            CHECK_EQUAL(1.0F, dest[v].position[1]);
        }
    }

    TEST_FIXTURE(SkinningFixture, StrideBeyondTheScratchVertex_FallsBackToScalar)
    {
        // 13 floats make 52 bytes, just over the 48 that the four-wide path accepts.
        struct WideVertex
        {
            float position[3];
            float padding[10];
        };
        WideVertex wideSource[3] = {{{1, 2, 3}, {}}, {{4, 5, 6}, {}}, {{7, 8, 9}, {}}};
        WideVertex wideDest[3];
        std::memset(wideDest, 0xAB, sizeof(wideDest));
        UseOneBone(0);
        info.sourceVertices = reinterpret_cast<const uint8_t*>(wideSource);
        info.destVertices = reinterpret_cast<uint8_t*>(wideDest);
        info.sourceStride = info.destStride = sizeof(WideVertex);
        info.vertexCount = 3;
        info.deformNormals = info.deformTangents = false;
        // The fallback reports itself before it skins, so the message has to be announced first.
        ExpectLogMessageTriggeredByTest(LogType_Assert, "Skinned vertex strides and offsets must fit a 48-byte vertex");
        SkinMeshMathLib(info);
        // The last vertex is skinned in spite of the message: 7 + 1 = 8. Its padding keeps the
        // marker because the scalar path stores just 12 bytes for a position.
        CHECK_EQUAL(8.0F, wideDest[2].position[0]);
        CHECK_EQUAL(0xABu, reinterpret_cast<unsigned char*>(wideDest[2].padding)[0]);
    }

    TEST_FIXTURE(SkinningFixture, BoneIndexBeyondBoneCount_IsReported_AndNothingWritten)
    {
        UseOneBone(1);
        // Index 4 is the first invalid one for four bones. It sits in the middle of the array, so
        // a kernel that checked as it went would already have written vertices 0 to 4.
        oneBone[5] = 4;
        // Announced twice because each of the two families reports the record once.
        ExpectLogMessageTriggeredByTest(LogType_Assert, "Skinned mesh bone index out of range");
        ExpectLogMessageTriggeredByTest(LogType_Assert, "Skinned mesh bone index out of range");
        SkinMesh(info);
        SkinMeshMathLib(info);
        CHECK(DestUntouched());
    }

    TEST_FIXTURE(SkinningFixture, BlendShapesWithoutBones_CopyTheBlendedVertices)
    {
        // Stands in for the blend shape code through a plain function pointer, which is why Apply
        // is static. It treats the buffer as packed HotVertex records.
        struct Hook
        {
            static void Apply(const SkinMeshInfo& record, uint8_t* buffer)
            {
                for (int v = 0; v < record.vertexCount; ++v)
                    reinterpret_cast<HotVertex*>(buffer)[v].position[1] += record.blendShapeWeights[0];
            }
        };
        float weight = 5;
        // The record still points at bone 0, whose 3x3 part is the identity, so applying that
        // matrix to the positions would not change the expected values.
        info.boneCount = 0;
        info.blendShapeWeights = &weight;
        info.blendShapeWeightCount = 1;
        {
            // The inner scope ends the life of the hook object right after the call, before any
            // check runs.
            ScopedHook blendShapes(gApplyBlendShapesHook, &Hook::Apply);
            DeformSkinnedMesh(info);
        }
        for (int v = 0; v < 8; ++v)
        {
            // The source y of 1 plus the weight of 5. The normal and tangent come through as they
            // were.
            CHECK_EQUAL(6.0F, dest[v].position[1]);
            CHECK_EQUAL(0, std::memcmp(source[v].normal, dest[v].normal, 28));
        }
    }

    TEST_FIXTURE(SkinningFixture, BlendShapesWithBones_SkinTheBlendedVertices_SourceUntouched)
    {
        struct Hook
        {
            static void Apply(const SkinMeshInfo& record, uint8_t* buffer)
            {
                for (int v = 0; v < record.vertexCount; ++v)
                    reinterpret_cast<HotVertex*>(buffer)[v].position[2] += 2;
            }
        };
        float weight = 1;
        UseOneBone(3);
        info.blendShapeWeights = &weight;
        info.blendShapeWeightCount = 1;
        {
            ScopedHook blendShapes(gApplyBlendShapesHook, &Hook::Apply);
            DeformSkinnedMesh(info);
        }
        for (int v = 0; v < 8; ++v)
        {
            // Shows the order of the two steps: shapes added after skinning would give -8 + 2 =
            // -6.
            CHECK_EQUAL(0.0F, dest[v].position[2]);  // (-2 + 2) x 4
            CHECK_EQUAL(2.0F * v + 10, dest[v].position[0]);
            // The hook wrote to a separate buffer. Changing the source itself would add the shape
            // again on the next call.
            CHECK_EQUAL(-2.0F, source[v].position[2]);
        }
    }

    TEST(Allocate_LaysOutMatricesAndWeightsBehindTheHead)
    {
        struct Case { int bones, weights, matrices; };
        // Each row holds the bones and weights asked for and the matrices expected. Without
        // either, there is still room for one matrix, which the deform test above applies to
        // positions; with weights alone there is none.
        const Case cases[] = {{0, 0, 1}, {3, 0, 3}, {0, 2, 0}, {2, 5, 2}};
        for (const Case& c : cases)
        {
            SkinMeshInfo* info = SkinMeshInfo::Allocate(c.bones, c.weights);
            uint8_t* head = reinterpret_cast<uint8_t*>(info);
            CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(head) % 64);
            // The matrices start 128 bytes after the head and take 64 bytes each. For 2 bones and
            // 5 weights, the weights begin at 128 + 2 x 64 = 256.
            CHECK(info->boneMatrices == (c.matrices ? reinterpret_cast<Matrix4x4f*>(head + 128) : nullptr));
            CHECK(info->blendShapeWeights ==
                  (c.weights ? reinterpret_cast<float*>(head + 128 + 64 * c.matrices) : nullptr));
            // Allocate reserves room for the bones but leaves the count at 0, so the caller has to
            // set it, as the job test below does.
            CHECK_EQUAL(0, info->boneCount);
            if (c.weights)
                info->blendShapeWeights[c.weights - 1] = 1;  // the whole block is ours
            SkinMeshInfo::Deallocate(info);
        }
        // Null is accepted.
        SkinMeshInfo::Deallocate(nullptr);
    }

    TEST(ScheduledJob_FreesItsRecord_AndDropsOneMeshReference)
    {
        SharedMeshData* shared = NORVO_NEW(SharedMeshData, kMemVertexData)();
        // This second reference is the one the job gives up. The test keeps the first and releases
        // it at the end.
        shared->AddRef();
        float source[2][3] = {{1, 2, 3}, {4, 5, 6}};
        float dest[2][3] = {};
        float plain[2][3] = {};
        SkinMeshInfo* info = SkinMeshInfo::Allocate(1, 0);
        info->boneCount = 1;
        info->boneMatrices[0].SetIdentity();
        info->boneMatrices[0][13] = 10;
        static const int zeros[2] = {0, 0};
        info->influences = zeros;
        info->weightsPerVertex = 1;
        info->sourceVertices = reinterpret_cast<const uint8_t*>(source);
        // The record gets two destinations on purpose: plain here and dest through geometryJob.
        // Only dest may receive vertices.
        info->destVertices = reinterpret_cast<uint8_t*>(plain);
        info->geometryJob.vertexData = dest;
        info->sourceStride = info->destStride = 12;
        info->vertexCount = 2;
        info->meshDataRef = shared;
        JobFence fence;
        ScheduleJobInternal(fence, reinterpret_cast<JobFunc>(&DeformSkinnedMeshJob), info);
        // Waits before the arrays are read. The job frees the record, so info must not be used
        // from the scheduling call onwards.
        SyncFence(fence);
        CHECK_EQUAL(1, shared->GetRefCount());
        // The second vertex has y = 5, and the bone adds 10.
        CHECK_EQUAL(15.0F, dest[1][1]);
        CHECK_EQUAL(0.0F, plain[1][1]);  // the mapped range wins
        shared->Release();
    }
}
