// Runs both skinning families over a fixed workload of 100 jobs of 2000 to
// 4999 vertices, 1000 times. Registered in the performance list: the runner's
// timing is the measurement.
#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstring>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Testing/PerformanceTestFixture.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
    const int kJobCount = 100;
    const int kInfluenceRecords = 5000;

    Vector3f NormalisedDraw(Rand& rand)
    {
        float x = 2 * rand.GetFloat() - 1, y = 2 * rand.GetFloat() - 1, z = 2 * rand.GetFloat() - 1;
        float length = std::sqrt(z * z + (y * y + x * x));
        return length > Vector3f::epsilon ? Vector3f(x / length, y / length, z / length) : Vector3f::zero;
    }

    template<int Bones, bool Normals, bool Tangents>
    class MeshSkinningPerformance
    {
    public:
        MeshSkinningPerformance() : jobs(kMemSkinning), blocks(kMemSkinning)
        {
            jobs.reserve(1);
            blocks.reserve(1);
            Rand rand(123);
            for (int j = 0; j < kJobCount; ++j)
                SetupSkinMeshInfo(rand);
        }

        ~MeshSkinningPerformance()
        {
            for (void* block : blocks)
                free_alloc_internal(block, kMemSkinning);
        }

        void Run(void (*path)(SkinMeshInfo&))
        {
            for (int pass = 0; pass < 1000; ++pass)
                for (SkinMeshInfo& job : jobs)
                    path(job);
        }

        const dynamic_array<SkinMeshInfo, 64>& Jobs() const { return jobs; }
        size_t BlockCount() const { return blocks.size(); }

    private:
        void* Block(size_t size, int align)
        {
            void* block = NORVO_MALLOC_ALIGNED(kMemSkinning, size, align);
            blocks.push_back(block);
            return block;
        }

        void SetupSkinMeshInfo(Rand& rand)
        {
            uint8_t* source = static_cast<uint8_t*>(Block(200000, 16));
            uint8_t* dest = static_cast<uint8_t*>(Block(200128, 16));
            SkinMeshInfo info;
            info.sourceVertices = source;
            info.vertexCount = int(rand.Get() % 3000u + 2000u);
            info.normalOffset = 12;
            info.tangentOffset = 24;

            Matrix4x4f* matrices = static_cast<Matrix4x4f*>(Block(4096, 32));
            for (int i = 0; i < 64; ++i)
            {
                float a = float(i);
                matrices[i].SetScale(Vector3f(std::sin(0.3F * a) * 0.5F + 1, std::sin(0.5F * a) * 0.5F + 1,
                                              std::sin(0.7F * a) * 0.5F + 1));
                matrices[i][12] = std::sin(a) * 100 - 2000;
                matrices[i][13] = std::sin(2.5F * a) * 100;
                matrices[i][14] = std::sin(3.3F * a) * 100 + 2000;
            }
            info.boneMatrices = matrices;
            info.boneCount = 64;
            info.weightsPerVertex = Bones;

            const size_t recordSize = Bones == 1 ? 4 : Bones == 2 ? 16 : 32;
            void* influences = Block(recordSize * kInfluenceRecords, 32);
            for (int i = 0; i < kInfluenceRecords; ++i)
            {
                if constexpr (Bones == 1)
                    static_cast<int*>(influences)[i] = i % 64;
                else if constexpr (Bones == 2)
                {
                    float r = rand.GetFloat();
                    static_cast<BoneInfluence2*>(influences)[i] = {{r, 1 - r}, {i % 64, (i / 2 + 10) % 64}};
                }
                else
                {
                    float w0 = rand.GetFloat();
                    float w1 = rand.GetFloat() * (1 - w0);
                    float w2 = rand.GetFloat() * ((1 - w0) - w1);
                    static_cast<BoneInfluence*>(influences)[i] = {
                        {w0, w1, w2, ((1 - w0) - w1) - w2},
                        {i % 64, (i / 2 + 10) % 64, (i / 3 + 20) % 64, (i / 4 + 30) % 64}};
                }
            }
            info.influences = influences;
            info.deformNormals = Normals;
            info.deformTangents = Tangents;
            const int stride = Tangents ? 40 : Normals ? 24 : 12;
            info.sourceStride = info.destStride = int16_t(stride);

            for (int v = 0; v < info.vertexCount; ++v)
            {
                uint8_t* vertex = source + v * stride;
                float p[3];
                for (float& c : p)
                    c = (2 * rand.GetFloat() - 1) * 1000;
                std::memcpy(vertex, p, 12);
                if (Normals)
                {
                    Vector3f n = NormalisedDraw(rand);
                    std::memcpy(vertex + 12, &n, 12);
                }
                if (Tangents)
                {
                    Vector3f t = NormalisedDraw(rand);
                    float w = 2 * rand.GetFloat() - 1 < 0 ? -1.0F : 1.0F;
                    std::memcpy(vertex + 24, &t, 12);
                    std::memcpy(vertex + 36, &w, 4);
                }
            }
            std::memset(dest, 0xCC, size_t(stride) * info.vertexCount + 128);
            info.destVertices = dest;
            jobs.push_back(info);
        }

        // Each job starts its own cache line, as the measurement assumes.
        dynamic_array<SkinMeshInfo, 64> jobs;
        dynamic_array<void*> blocks;
    };
}

SUITE(MeshSkinningPerformanceWorkloadTests)
{
    // The workload the timed tests measure: 100 jobs on cache-line aligned
    // storage, four blocks each, every destination guarded past its end.
    TEST(Workload_Holds100AlignedJobsOfFourBlocks_GuardedPastTheirEnd)
    {
        MeshSkinningPerformance<4, true, true> workload;
        CHECK_EQUAL(size_t(kJobCount), workload.Jobs().size());
        CHECK_EQUAL(size_t(4 * kJobCount), workload.BlockCount());
        CHECK_EQUAL(0u, unsigned(reinterpret_cast<uintptr_t>(workload.Jobs().data()) % 64));
        int outOfRange = 0, unguarded = 0;
        for (const SkinMeshInfo& job : workload.Jobs())
        {
            outOfRange += job.vertexCount < 2000 || job.vertexCount > 4999;
            const uint8_t* end = job.destVertices + 40 * job.vertexCount;
            for (int i = 0; i < 128; ++i)
                unguarded += end[i] != 0xCC;
        }
        CHECK_EQUAL(0, outOfRange);
        CHECK_EQUAL(0, unguarded);
    }
}

SUITE(MeshSkinningPerformanceTests)
{
#define SKINNING_PERFORMANCE_TEST(Path, Function, Bones, Layout, Normals, Tangents)                            \
    typedef MeshSkinningPerformance<Bones, Normals, Tangents> Fixture_##Path##_##Bones##_##Layout;           \
    PERFORMANCE_TEST_FIXTURE(Fixture_##Path##_##Bones##_##Layout, MeshSkinningPerformance_##Path##_##Bones##Bone_##Layout) \
    {                                                                                                        \
        Run(&Function);                                                                                      \
    }

    SKINNING_PERFORMANCE_TEST(Generic, SkinMesh, 1, Pos, false, false)
    SKINNING_PERFORMANCE_TEST(Generic, SkinMesh, 2, Pos, false, false)
    SKINNING_PERFORMANCE_TEST(Generic, SkinMesh, 4, Pos, false, false)
    SKINNING_PERFORMANCE_TEST(Generic, SkinMesh, 1, PosNormal, true, false)
    SKINNING_PERFORMANCE_TEST(Generic, SkinMesh, 2, PosNormal, true, false)
    SKINNING_PERFORMANCE_TEST(Generic, SkinMesh, 4, PosNormal, true, false)
    SKINNING_PERFORMANCE_TEST(Generic, SkinMesh, 1, PosTangent, true, true)
    SKINNING_PERFORMANCE_TEST(Generic, SkinMesh, 2, PosTangent, true, true)
    SKINNING_PERFORMANCE_TEST(Generic, SkinMesh, 4, PosTangent, true, true)
    SKINNING_PERFORMANCE_TEST(MathLib, SkinMeshMathLib, 1, Pos, false, false)
    SKINNING_PERFORMANCE_TEST(MathLib, SkinMeshMathLib, 2, Pos, false, false)
    SKINNING_PERFORMANCE_TEST(MathLib, SkinMeshMathLib, 4, Pos, false, false)
    SKINNING_PERFORMANCE_TEST(MathLib, SkinMeshMathLib, 1, PosNormal, true, false)
    SKINNING_PERFORMANCE_TEST(MathLib, SkinMeshMathLib, 2, PosNormal, true, false)
    SKINNING_PERFORMANCE_TEST(MathLib, SkinMeshMathLib, 4, PosNormal, true, false)
    SKINNING_PERFORMANCE_TEST(MathLib, SkinMeshMathLib, 1, PosTangent, true, true)
    SKINNING_PERFORMANCE_TEST(MathLib, SkinMeshMathLib, 2, PosTangent, true, true)
    SKINNING_PERFORMANCE_TEST(MathLib, SkinMeshMathLib, 4, PosTangent, true, true)
#undef SKINNING_PERFORMANCE_TEST
}
