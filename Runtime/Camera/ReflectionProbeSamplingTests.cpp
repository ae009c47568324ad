/*
 * Checks probe choice and weights by building probes, filling the slot arrays and comparing the
 * outcome with overlap volumes worked out by hand. Several tests send one setup through both
 * GetSample and GetClosestProbes, since these read different data but share their ranking and
 * weights. Two measures of size are in use: a probe takes its full size and an AABB its half size,
 * so a probe of size 2 and an AABB of extent 1 are equally large. The Sample helper refreshes the
 * slots first; direct calls to GetSample rely on an earlier refresh.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/ReflectionProbeAnchor.h"
#include "Runtime/Camera/ReflectionProbeTestFixture.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include <cstring>

using namespace probetest;

namespace
{
    // Hands out one box for every terrain component.
    struct FakeTerrainManager : ITerrainManager
    {
        void CullAllTerrains(const Camera&, SceneCullingParameters&) override {}
        void CollectTreeRenderers(const Camera&, CullResults&) override {}
        // Sets the box and reports success for whatever component comes in, so in these tests the
        // terrain rule depends only on the anchor object having the component.
        bool GetWorldAABB(const Norvo::Component&, AABB& bounds) override
        {
            bounds = box;
            return true;
        }
        AABB box;
    };

    // Swaps in a terrain manager for one scope. The old pointer is read in the initialiser list,
    // before the body replaces it, and the destructor puts it back, also when a failed REQUIRE
    // leaves the test early.
    struct ScopedTerrainManager
    {
        explicit ScopedTerrainManager(ITerrainManager* manager) : previous(GetITerrainManager())
        {
            SetITerrainManager(manager);
        }
        ~ScopedTerrainManager() { SetITerrainManager(previous); }
        ITerrainManager* previous;
    };

    struct SamplingFixture : ProbeFixture
    {
        // A baked cube probe with its own cube texture, box centred on the
        // position.
        ReflectionProbe* NewBoxProbe(const char* name, const Vector3f& center, const Vector3f& size, int importance = 1)
        {
            ReflectionProbe* probe = NewProbe(name, center);
            probe->SetBoxSize(size);
            probe->SetImportance(importance);
            // The cube gives the probe a texture ID of its own, which is how the tests tell which
            // probe ended up in an entry.
            Cubemap* cube = NewTestObject<Cubemap>(true);
            cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0);
            probe->SetBakedTexture(PPtr<Texture>(cube));
            return probe;
        }

        ReflectionSample Sample(const AABB& bounds, int usage, PPtr<Transform> anchor = PPtr<Transform>())
        {
            // GetSample reads the slot arrays and not the probes, so probes made since the last
            // update would otherwise go unseen.
            GetReflectionProbes().UpdateSampleData();
            ReflectionSample sample;
            GetReflectionProbes().GetSample(bounds, anchor, usage, sample);
            return sample;
        }

        static TextureID TextureOf(const ReflectionProbe& probe) { return probe.GetTexture()->GetTextureID(); }
    };

    bool SameBytes(const ReflectionSampleEntry& a, const ReflectionSampleEntry& b)
    {
        return std::memcmp(&a, &b, sizeof(a)) == 0;
    }

    // The unit box around the origin is the object in most cases.
    const AABB kObject(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
}

SUITE(ReflectionProbeSamplingTests)
{
    TEST_FIXTURE(SamplingFixture, NoProbes_GiveTheDefaultSample_AndNoClosestProbes)
    {
        ReflectionProbes& manager = GetReflectionProbes();
        const ReflectionSample sample = Sample(kObject, kProbeUsageBlend);
        const ReflectionSample expected = manager.GetDefaultSample();
        CHECK(std::memcmp(&expected, &sample, sizeof(sample)) == 0);

        dynamic_array<ReflectionProbeBlendInfo> closest(kMemTempAlloc);
        // A stale entry goes in first, to show that the list is emptied even when there is nothing
        // to add.
        closest.push_back(ReflectionProbeBlendInfo{nullptr, 3.0F});
        manager.GetClosestProbes(kObject, nullptr, kProbeUsageBlend, closest);
        CHECK(closest.empty());
        // Usage none leaves the list alone.
        closest.push_back(ReflectionProbeBlendInfo{nullptr, 3.0F});
        manager.GetClosestProbes(kObject, nullptr, kProbeUsageNone, closest);
        CHECK_EQUAL(1u, closest.size());
    }

    TEST_FIXTURE(SamplingFixture, OneProbeOverHalfTheObject_WeighsByUsage)
    {
        // The probe spans 0 to 2 in x and the object -1 to 1, so they share 1 * 2 * 2 = 4 of the
        // object's 8 units.
        ReflectionProbe* probe = NewBoxProbe("probe", Vector3f(1, 0, 0), Vector3f(2, 2, 2));
        struct Case
        {
            int usage;
            float weight;
        };
        // Only the blend with the default looks at the overlap, 4 / 8; a lone probe gets 1 for the
        // others. Usage none still fills a sample here, unlike in GetClosestProbes, which returns
        // at once.
        for (const Case& c : {Case{kProbeUsageBlend, 1.0F}, Case{kProbeUsageBlendWithDefault, 0.5F},
                              Case{kProbeUsageSingle, 1.0F}, Case{kProbeUsageNone, 1.0F}})
        {
            const ReflectionSample sample = Sample(kObject, c.usage);
            CHECK_EQUAL(c.weight, sample.blendWeight);
            CHECK_EQUAL(TextureOf(*probe).m_ID, sample.first.texture.m_ID);
            CHECK(sample.first.box.GetCenter() == Vector3f(1, 0, 0));
            CHECK(sample.first.probePosition == Vector3f(1, 0, 0));
            CHECK(SameBytes(GetReflectionProbes().GetDefaultSample().second, sample.second));
        }

        dynamic_array<ReflectionProbeBlendInfo> closest(kMemTempAlloc);
        GetReflectionProbes().GetClosestProbes(kObject, nullptr, kProbeUsageBlendWithDefault, closest);
        REQUIRE CHECK_EQUAL(1u, closest.size());
        CHECK(closest[0].probe == probe);
        CHECK_EQUAL(0.5F, closest[0].weight);
    }

    TEST_FIXTURE(SamplingFixture, TwoProbes_AreOrderedAndWeighedByImportanceContainmentAndOverlap)
    {
        struct ProbeSetup
        {
            Vector3f center, size;
            int importance;
        };
        struct Case
        {
            ProbeSetup a, b;
            AABB object;
            int firstIndex;
            float weight;
        };
        const Case cases[] = {
            // a holds all 8 of the object, b (inside a) 6: 1 - 6/8, not 8/14.
            {{{0, 0, 0}, {8, 8, 8}, 1}, {{0, 0, 0}, {2, 2, 2}, 1}, AABB({0.5F, 0, 0}, {1, 1, 1}), 0, 0.25F},
            // b is more important with half the overlap: first, at its share.
            {{{0, 0, 0}, {8, 8, 8}, 1}, {{1, 0, 0}, {2, 2, 2}, 2}, kObject, 1, 0.5F},
            // Neither contains the other: the ratio of the influences.
            {{{-1.5F, 0, 0}, {2, 2, 2}, 1}, {{1, 0, 0}, {2, 2, 2}, 1}, kObject, 1, 4.0F / 6.0F},
            // b only touches the object: influence epsilon, after a.
            {{{0, 0, 0}, {2, 2, 2}, 1}, {{2, 0, 0}, {2, 2, 2}, 1}, kObject, 0, 8.0F / (8.0F + 1e-5F)},
            // Equal influence: the box centre nearer the object's comes first.
            {{{0.5F, 0, 0}, {20, 20, 20}, 1}, {{0.1F, 0, 0}, {20, 20, 20}, 1}, kObject, 1, 0.5F},
        };
        for (const Case& c : cases)
        {
            ReflectionProbe* a = NewBoxProbe("a", c.a.center, c.a.size, c.a.importance);
            ReflectionProbe* b = NewBoxProbe("b", c.b.center, c.b.size, c.b.importance);
            ReflectionProbe* first = c.firstIndex == 0 ? a : b;
            ReflectionProbe* second = c.firstIndex == 0 ? b : a;
            const ReflectionSample sample = Sample(c.object, kProbeUsageBlend);
            CHECK_EQUAL(TextureOf(*first).m_ID, sample.first.texture.m_ID);
            CHECK_EQUAL(TextureOf(*second).m_ID, sample.second.texture.m_ID);
            // The tolerance is just fine enough for the touching case: 8 / 8.00001 lies about
            // 1.25e-6 below 1, so a plain 1 would fail.
            CHECK_CLOSE(c.weight, sample.blendWeight, 1e-6F);

            dynamic_array<ReflectionProbeBlendInfo> closest(kMemTempAlloc);
            GetReflectionProbes().GetClosestProbes(c.object, nullptr, kProbeUsageBlend, closest);
            REQUIRE CHECK_EQUAL(2u, closest.size());
            CHECK(closest[0].probe == first);
            CHECK_CLOSE(c.weight, closest[0].weight, 1e-6F);
            CHECK_CLOSE(1.0F - c.weight, closest[1].weight, 1e-6F);
            // Both probes go before the next case, or their boxes would join its candidates.
            DestroyObjectHighLevel(a->GetGameObjectPtr());
            DestroyObjectHighLevel(b->GetGameObjectPtr());
        }
    }

    TEST_FIXTURE(SamplingFixture, BoxProjectedEntries_GrowToHoldTheObject)
    {
        ReflectionProbe* probe = NewBoxProbe("probe", Vector3f::zero, Vector3f(2, 2, 2));
        probe->SetBoxProjection(true);
        // The object spans 0.5 to 2.5 in x and the probe's box -1 to 1. Together that is -1 to
        // 2.5, so centre 0.75 and extent 1.75, with y and z unchanged.
        const ReflectionSample sample = Sample(AABB(Vector3f(1.5F, 0, 0), Vector3f(1, 1, 1)), kProbeUsageBlend);
        CHECK_EQUAL(1.0F, sample.first.boxProjection);
        CHECK(sample.first.box.GetCenter() == Vector3f(0.75F, 0, 0));
        CHECK(sample.first.box.GetExtent() == Vector3f(1.75F, 1, 1));

        probe->SetBoxProjection(false);
        const ReflectionSample plain = Sample(AABB(Vector3f(1.5F, 0, 0), Vector3f(1, 1, 1)), kProbeUsageBlend);
        CHECK(plain.first.box.GetExtent() == Vector3f(1, 1, 1));
    }

    TEST_FIXTURE(SamplingFixture, AnchorWithAProbe_GivesThatProbeAlone)
    {
        // This probe covers the object and is more important, 5 against 1, while the anchor's own
        // lies 50 units away and does not overlap; by ranking alone the anchor's would lose.
        NewBoxProbe("over the object", Vector3f::zero, Vector3f(4, 4, 4), 5);
        ReflectionProbe* anchored = NewBoxProbe("anchor", Vector3f(50, 0, 0), Vector3f(2, 2, 2));
        PPtr<Transform> anchor(anchored->GetTransformPtr());
        const ReflectionSample sample = Sample(kObject, kProbeUsageBlendWithDefault, anchor);
        CHECK_EQUAL(TextureOf(*anchored).m_ID, sample.first.texture.m_ID);
        CHECK_EQUAL(1.0F, sample.blendWeight);

        dynamic_array<ReflectionProbeBlendInfo> closest(kMemTempAlloc);
        GetReflectionProbes().GetClosestProbes(kObject, anchored->GetTransformPtr(), kProbeUsageBlend, closest);
        REQUIRE CHECK_EQUAL(1u, closest.size());
        CHECK(closest[0].probe == anchored);
        CHECK_EQUAL(1.0F, closest[0].weight);

        // Render nodes keep the anchor's slot from when they were queued.
        AABB bounds = kObject;
        // Needs the lookup to be installed: without it the slot would be -1 and the bounds would
        // move to x = 50.
        const ProbeAnchorResult result = FindProbeFromAnchor(anchored->GetTransformPtr(), bounds);
        CHECK_EQUAL(anchored->GetSampleSlot(), result.slot);
        CHECK_EQUAL(1, result.importance);
        CHECK(bounds.GetCenter() == kObject.GetCenter());
        ReflectionSample fromNode;
        GetReflectionProbes().GetSample(kObject, bounds, uint32_t(result.slot), result.importance, kProbeUsageBlend, fromNode);
        CHECK_EQUAL(TextureOf(*anchored).m_ID, fromNode.first.texture.m_ID);
        // A slot beyond the slots of this frame counts as none.
        GetReflectionProbes().GetSample(kObject, bounds, 2, 1, kProbeUsageBlend, fromNode);
        // Two probes fill slots 0 and 1, so 2 is out of range and the overlap search runs instead.
        // It finds the probe of importance 5 at the origin, the one in slot 0.
        CHECK_EQUAL(5, GetReflectionProbes().GetCubeData()[0].importance);
        CHECK(fromNode.first.box.GetCenter() == Vector3f::zero);
    }

    TEST_FIXTURE(SamplingFixture, AnchorWithoutAProbe_MovesTheBounds_OrTakesTheTerrainsBox)
    {
        // Neither box touches the object at the origin, so whichever probe turns up shows where
        // the anchor rule put the bounds.
        ReflectionProbe* far = NewBoxProbe("far", Vector3f(10, 0, 0), Vector3f(2, 2, 2));
        ReflectionProbe* terrainProbe = NewBoxProbe("terrain", Vector3f(0, 30, 0), Vector3f(2, 2, 2));
        Camera* anchorObject = NewCamera("anchor");
        Transform& anchor = TransformOf(*anchorObject);
        anchor.SetPosition(Vector3f(10, 0, 0));
        const ReflectionSample moved = Sample(kObject, kProbeUsageBlend, PPtr<Transform>(&anchor));
        CHECK_EQUAL(TextureOf(*far).m_ID, moved.first.texture.m_ID);

        FakeTerrainManager terrains;
        terrains.box = AABB(Vector3f(0, 30, 0), Vector3f(1, 1, 1));
        // Declared after terrains and so destroyed before it, which takes the pointer back while
        // the object still lives.
        ScopedTerrainManager scope(&terrains);
        // Without a terrain component the terrain manager is not asked.
        CHECK_EQUAL(TextureOf(*far).m_ID, Sample(kObject, kProbeUsageBlend, PPtr<Transform>(&anchor)).first.texture.m_ID);
        std::string error;
        // The same class id that the anchor rule queries. From here on the terrain's box wins over
        // the anchor's position, though the anchor has not moved.
        REQUIRE CHECK(AddComponent(*anchor.GetGameObjectPtr(), 218, nullptr, &error) != nullptr);
        CHECK_EQUAL(TextureOf(*terrainProbe).m_ID,
                    Sample(kObject, kProbeUsageBlend, PPtr<Transform>(&anchor)).first.texture.m_ID);
        AABB bounds = kObject;
        // No probe sits on the anchor, so the slot is -1, but the bounds still come back changed
        // to the terrain's box.
        CHECK_EQUAL(-1, FindProbeFromAnchor(&anchor, bounds).slot);
        CHECK(bounds.GetCenter() == Vector3f(0, 30, 0));
    }
}
