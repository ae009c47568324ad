// Runs both skinning families over a fixed workload of 100 jobs of 2000 to
// 4999 vertices, 1000 times. Registered in the performance list: the runner's
// timing is the measurement.
#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstring>
#include <unordered_map>
#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Testing/PerformanceTestFixture.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
    const int kJobCount = 100;
    // Enough for the largest job, which has 4999 vertices; each job gets this many records
    // whatever its vertex count.
    const int kInfluenceRecords = 5000;

    // Draws x, y and z from -1 to 1 and divides by the length. A draw too short to divide by gives
    // the zero vector, so no infinity or NaN enters the workload.
    Vector3f NormalisedDraw(Rand& rand)
    {
        float x = 2 * rand.GetFloat() - 1, y = 2 * rand.GetFloat() - 1, z = 2 * rand.GetFloat() - 1;
        float length = std::sqrt(z * z + (y * y + x * x));
        return length > Vector3f::epsilon ? Vector3f(x / length, y / length, z / length) : Vector3f::zero;
    }

    // Builds the whole workload in its constructor and frees it in its destructor, so Run contains
    // nothing but kernel calls. The jobs hold raw pointers into the blocks, which stay where they
    // are when the job array grows. The default label lets the test macro construct the fixture
    // without arguments.
    template<int Bones, bool Normals, bool Tangents>
    class MeshSkinningPerformance
    {
    public:
        // The jobs' storage under `jobsLabel`; the other blocks under skinning's.
        explicit MeshSkinningPerformance(MemLabelId jobsLabel = kMemSkinning) : jobs(jobsLabel), blocks(kMemSkinning)
        {
            jobs.reserve(1);
            blocks.reserve(1);
            // One generator with a fixed seed feeds the jobs in turn, so a given instance has the
            // same vertex counts and data in each run. Adding or moving a draw changes everything
            // drawn after it.
            Rand rand(123);
            for (int j = 0; j < kJobCount; ++j)
                SetupSkinMeshInfo(rand);
        }

        // The blocks were allocated under kMemSkinning and must go back under that label, even
        // when the job array itself uses another one.
        ~MeshSkinningPerformance()
        {
            for (void* block : blocks)
                free_alloc_internal(block, kMemSkinning);
        }

        // Makes 1000 x 100 = 100000 calls through the pointer. The kernels read the source and
        // write only the destination, so each pass repeats the same work on the same input.
        void Run(void (*path)(SkinMeshInfo&))
        {
            for (int pass = 0; pass < 1000; ++pass)
                for (SkinMeshInfo& job : jobs)
                    path(job);
        }

        const dynamic_array<SkinMeshInfo, 64>& Jobs() const { return jobs; }
        size_t BlockCount() const { return blocks.size(); }

    private:
        // Records the block so that the destructor can free it; memory obtained any other way
        // would not be released there.
        void* Block(size_t size, int align)
        {
            void* block = NORVO_MALLOC_ALIGNED(kMemSkinning, size, align);
            blocks.push_back(block);
            return block;
        }

        void SetupSkinMeshInfo(Rand& rand)
        {
            // Sized for the largest case: 4999 vertices of 40 bytes take 199960 bytes, which fits
            // 200000. The destination has 128 bytes more for the guard that follows the last
            // vertex. Both sizes are fixed, so a wider stride or a higher vertex count needs
            // larger blocks.
            uint8_t* source = static_cast<uint8_t*>(Block(200000, 16));
            uint8_t* dest = static_cast<uint8_t*>(Block(200128, 16));
            SkinMeshInfo info;
            info.sourceVertices = source;
            // The remainder is 0 to 2999, giving 2000 to 4999 vertices.
            info.vertexCount = int(rand.Get() % 3000u + 2000u);
            info.normalOffset = 12;
            info.tangentOffset = 24;

            // 64 matrices of 64 bytes. The SSE2 column loads need at least 16-byte alignment,
            // which 32 satisfies.
            Matrix4x4f* matrices = static_cast<Matrix4x4f*>(Block(4096, 32));
            for (int i = 0; i < 64; ++i)
            {
                float a = float(i);
                matrices[i].SetScale(Vector3f(std::sin(0.3F * a) * 0.5F + 1, std::sin(0.5F * a) * 0.5F + 1,
                                              std::sin(0.7F * a) * 0.5F + 1));
                // Elements 12 to 14 are the translation. They are written after SetScale so that
                // nothing it stores there remains.
                matrices[i][12] = std::sin(a) * 100 - 2000;
                matrices[i][13] = std::sin(2.5F * a) * 100;
                matrices[i][14] = std::sin(3.3F * a) * 100 + 2000;
            }
            info.boneMatrices = matrices;
            info.boneCount = 64;
            info.weightsPerVertex = Bones;

            // Must equal the size of the record type chosen in the loop below, since the block is
            // sized from it and then indexed as that type.
            const size_t recordSize = Bones == 1 ? 4 : Bones == 2 ? 16 : 32;
            void* influences = Block(recordSize * kInfluenceRecords, 32);
            for (int i = 0; i < kInfluenceRecords; ++i)
            {
                // Taking indices modulo 64 keeps them below boneCount, which the kernels check
                // before skinning. The divisors make the influences drift apart: with four bones,
                // record 100 uses bones 36, 60, 53 and 55.
                if constexpr (Bones == 1)
                    static_cast<int*>(influences)[i] = i % 64;
                else if constexpr (Bones == 2)
                {
                    float r = rand.GetFloat();
                    static_cast<BoneInfluence2*>(influences)[i] = {{r, 1 - r}, {i % 64, (i / 2 + 10) % 64}};
                }
                else
                {
                    // Each weight is a share of what the earlier ones left, and the last takes the
                    // rest, so they add up to about 1. Draws of 0.5, 0.5 and 0.5 give 0.5, 0.25,
                    // 0.125 and 0.125.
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
            // Packed layouts: 12 bytes of position, 12 more for the normal, and 16 more for the
            // tangent with its w. The offsets 12 and 24 set above rely on this packing.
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
                    // The sign in w is drawn apart from the direction, and the kernels pass it
                    // through unchanged.
                    float w = 2 * rand.GetFloat() - 1 < 0 ? -1.0F : 1.0F;
                    std::memcpy(vertex + 24, &t, 12);
                    std::memcpy(vertex + 36, &w, 4);
                }
            }
            // Marks the vertices and the 128 bytes behind them. The workload test reads that tail
            // at stride x vertexCount.
            std::memset(dest, 0xCC, size_t(stride) * info.vertexCount + 128);
            info.destVertices = dest;
            jobs.push_back(info);
        }

        // Each job starts its own cache line, as the measurement assumes.
        dynamic_array<SkinMeshInfo, 64> jobs;
        dynamic_array<void*> blocks;
    };
}

namespace MeshSkinningPerformanceTestsDetail
{
    // Aligns a block to what is asked and never further (a request for 16
    // bytes lands 16 past a 32-byte boundary), where the engine's heaps
    // often give more: storage on a cache line is there only when asked for.
    class OnlyAsAlignedAsAskedAllocator : public BaseAllocator
    {
    public:
        OnlyAsAlignedAsAskedAllocator() : BaseAllocator("OnlyAsAlignedAsAsked") {}
        // Releases blocks that were not given back, using the raw addresses, because the block
        // addresses lie inside those allocations.
        ~OnlyAsAlignedAsAskedAllocator() override
        {
            for (const auto& [block, raw] : m_Raw)
                MemoryManager::LowLevelFree(raw, 0);
        }

        // Rounds the end of the header up to twice the alignment and adds the alignment once, so
        // the result is a multiple of the request but not of its double. With align 16 and a
        // header ending at 1000, that gives 1024 + 16 = 1040, which is 16 past a multiple of 32.
        // Rounding adds at most 31 and the step 16, together 47, so the extra 3 x 16 bytes are
        // enough.
        void* Allocate(size_t size, int align) override
        {
            const uintptr_t alignment = uintptr_t(align);
            void* raw = MemoryManager::LowLevelAllocate(size + AllocationHeader::kHeaderSize + 3 * alignment);
            if (raw == nullptr)
                return nullptr;
            const uintptr_t afterHeader = reinterpret_cast<uintptr_t>(raw) + AllocationHeader::kHeaderSize;
            const uintptr_t start = (afterHeader + 2 * alignment - 1) / (2 * alignment) * (2 * alignment) + alignment;
            void* block = AllocationHeader::InitUnpadded(reinterpret_cast<void*>(start - AllocationHeader::kHeaderSize),
                                                         size);
            m_Raw[block] = raw;
            return block;
        }
        // Moves the data in every case, so the new block gets the requested alignment too. A
        // failed allocation returns null and leaves the old block valid; a null block acts as a
        // plain allocation. The copy is limited to the smaller of the two sizes.
        void* Reallocate(void* block, size_t size, int align) override
        {
            void* moved = Allocate(size, align);
            if (moved == nullptr || block == nullptr)
                return moved;
            const size_t oldSize = GetRequestedPtrSize(block);
            memcpy(moved, block, oldSize < size ? oldSize : size);
            Deallocate(block);
            return moved;
        }
        // An address that is not in the map, null included, is ignored.
        void Deallocate(void* block) override
        {
            const auto found = m_Raw.find(block);
            if (found == m_Raw.end())
                return;
            MemoryManager::LowLevelFree(found->second, 0);
            m_Raw.erase(found);
        }
        bool Contains(const void* block) const override { return m_Raw.count(const_cast<void*>(block)) != 0; }
        size_t GetPtrSize(const void* block) const override { return GetRequestedPtrSize(block); }
        size_t GetRequestedPtrSize(const void* block) const override
        {
            return AllocationHeader::GetHeader(block)->GetRequestedSize();
        }
        ProfilerAllocationHeader* GetProfilerHeader(const void* block) const override
        {
            return AllocationHeader::GetProfilerHeader(block);
        }

    private:
        // Maps each block handed out to the raw allocation that contains it. Contains answers from
        // the keys, and freeing needs the values.
        std::unordered_map<void*, void*> m_Raw;
    };
}

SUITE(MeshSkinningPerformanceWorkloadTests)
{
    using namespace MeshSkinningPerformanceTestsDetail;

    // The workload the timed tests measure: 100 jobs on cache-line aligned
    // storage, four blocks each, every destination guarded past its end. The
    // jobs' storage comes from an allocator that aligns no further than it is
    // asked, so the line is the workload's own request.
    TEST(Workload_Holds100AlignedJobsOfFourBlocks_GuardedPastTheirEnd)
    {
        OnlyAsAlignedAsAskedAllocator allocator;
        MemoryManager& manager = GetMemoryManager();
        const MemLabelId label = manager.AddCustomAllocator(&allocator);
        // Proves that the allocator really withholds extra alignment. A 16-byte request lands 16
        // past a multiple of 32, so its remainder modulo 64 is 16 or 48. Without this check the
        // alignment test below could pass by luck.
        void* probe = NORVO_MALLOC_ALIGNED(label, 64, 16);
        CHECK(reinterpret_cast<uintptr_t>(probe) % 64 != 0);
        NORVO_FREE(label, probe);

        {
            // Lives in an inner scope so that its job array is freed through the label before the
            // allocator is removed.
            MeshSkinningPerformance<4, true, true> workload(label);
            CHECK_EQUAL(size_t(kJobCount), workload.Jobs().size());
            // Per job: source, destination, matrices and influences.
            CHECK_EQUAL(size_t(4 * kJobCount), workload.BlockCount());
            CHECK_EQUAL(0u, unsigned(reinterpret_cast<uintptr_t>(workload.Jobs().data()) % 64));
            int outOfRange = 0, unguarded = 0;
            for (const SkinMeshInfo& job : workload.Jobs())
            {
                outOfRange += job.vertexCount < 2000 || job.vertexCount > 4999;
                // 40 is the stride of this instance, which has normals and tangents, so end is the
                // first guard byte.
                const uint8_t* end = job.destVertices + 40 * job.vertexCount;
                for (int i = 0; i < 128; ++i)
                    unguarded += end[i] != 0xCC;
            }
            CHECK_EQUAL(0, outOfRange);
            CHECK_EQUAL(0, unguarded);
        }
        // Done while the allocator still exists, since the manager was given its address.
        manager.RemoveCustomAllocator(label);
    }
}

SUITE(MeshSkinningPerformanceTests)
{
// The typedef turns the template arguments into a single name, because their commas would
// otherwise split the argument list of the inner macro. Pasting Generic, 1 and Pos gives the test
// name MeshSkinningPerformance_Generic_1Bone_Pos. Run is the fixture's own method.
#define SKINNING_PERFORMANCE_TEST(Path, Function, Bones, Layout, Normals, Tangents)                            \
    typedef MeshSkinningPerformance<Bones, Normals, Tangents> Fixture_##Path##_##Bones##_##Layout;           \
    PERFORMANCE_TEST_FIXTURE(Fixture_##Path##_##Bones##_##Layout, MeshSkinningPerformance_##Path##_##Bones##Bone_##Layout) \
    {                                                                                                        \
        Run(&Function);                                                                                      \
    }

    // Two families, three bone counts and three layouts make 18 tests. Normals and Tangents must
    // match the Layout word, which only goes into the names.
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
