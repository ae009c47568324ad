// The pair cache that knows each proxy's pairs, against Bullet's own hashed
// cache as the reference: the same pairs in the same array order while
// proxies come and go, and each proxy's partners exactly the pairs it is in.
#include <UnitTest++/UnitTest++.h>

#include "Platform/PhysicsSdk/ProxyPairCache.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ProxyPairCacheTestsDetail
{
    typedef std::vector<std::pair<int, int>> PairList;

    // A square of unit boxes 0.9 apart, each overlapping its eight neighbours,
    // in a broadphase over `cache` (null: Bullet's own).
    struct BoxField
    {
        explicit BoxField(btOverlappingPairCache* cache) : broadphase(cache) {}
        ~BoxField()
        {
            for (btBroadphaseProxy* proxy : proxies)
                if (proxy)
                    broadphase.destroyProxy(proxy, &dispatcher);
        }
        void Fill(int side)
        {
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                {
                    const btVector3 low(0.9f * (float)x, 0.9f * (float)y, 0), high = low + btVector3(1, 1, 1);
                    proxies.push_back(
                        broadphase.createProxy(low, high, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
                }
            broadphase.calculateOverlappingPairs(&dispatcher);
        }
        // A flat plate under the whole field, overlapping every box, as a
        // ground under a crowd of bodies.
        void AddPlate(int side)
        {
            const btVector3 low(-1, -1, -0.5f), high(0.9f * (float)side + 1, 0.9f * (float)side + 1, 0.5f);
            proxies.push_back(broadphase.createProxy(low, high, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
            broadphase.calculateOverlappingPairs(&dispatcher);
        }
        void Remove(size_t index)
        {
            broadphase.destroyProxy(proxies[index], &dispatcher);
            proxies[index] = nullptr;
            broadphase.calculateOverlappingPairs(&dispatcher);
        }
        // Past its margin, so the broad phase offers the box's pairs again,
        // the ones it keeps among them.
        void Move(size_t index, const btVector3& by)
        {
            btVector3 low, high;
            broadphase.getAabb(proxies[index], low, high);
            broadphase.setAabb(proxies[index], low + by, high + by, &dispatcher);
            broadphase.calculateOverlappingPairs(&dispatcher);
        }
        // The pairs by their proxies' ids, in array order.
        PairList Pairs()
        {
            PairList pairs;
            btBroadphasePairArray& array = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
            for (int i = 0; i < array.size(); ++i)
                pairs.emplace_back(array[i].m_pProxy0->m_uniqueId, array[i].m_pProxy1->m_uniqueId);
            return pairs;
        }

        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher{&configuration};
        btDbvtBroadphase broadphase;
        std::vector<btBroadphaseProxy*> proxies;
    };

    // How many live proxies of the field have partners other than the
    // proxies they share a pair with.
    size_t PartnerMismatches(const physicssdk::detail::ProxyPairCache& cache, BoxField& field)
    {
        const PairList pairs = field.Pairs();
        size_t mismatched = 0;
        for (btBroadphaseProxy* proxy : field.proxies)
        {
            if (!proxy)
                continue;
            std::vector<int> partners, inPairs;
            if (const btAlignedObjectArray<btBroadphaseProxy*>* list = cache.partnersOf(proxy))
                for (int i = 0; i < list->size(); ++i)
                    partners.push_back((*list)[i]->m_uniqueId);
            for (const std::pair<int, int>& pair : pairs)
                if (pair.first == proxy->m_uniqueId || pair.second == proxy->m_uniqueId)
                    inPairs.push_back(pair.first == proxy->m_uniqueId ? pair.second : pair.first);
            std::sort(partners.begin(), partners.end());
            std::sort(inPairs.begin(), inPairs.end());
            mismatched += partners != inPairs;
        }
        return mismatched;
    }
}

SUITE(ProxyPairCacheTests)
{
    using namespace ProxyPairCacheTestsDetail;

    TEST(RemovedProxies_LeaveThePairsBulletsOwnCacheLeaves_AndEveryPartnerIsAPair)
    {
        physicssdk::detail::ProxyPairCache cache;
        BoxField ours(&cache), bullets(nullptr);
        ours.Fill(12);
        bullets.Fill(12);
        REQUIRE CHECK(ours.Pairs().size() > 300);
        CHECK(ours.Pairs() == bullets.Pairs());
        for (size_t index : {0, 77, 30, 143, 5, 78, 66})
        {
            ours.Remove(index);
            bullets.Remove(index);
            CHECK(ours.Pairs() == bullets.Pairs());
        }
        CHECK_EQUAL(0u, PartnerMismatches(cache, ours));
    }

    TEST(ProxiesLeavingAPlateUnderThemAll_LeaveThePairsBulletsOwnCacheLeaves)
    {
        physicssdk::detail::ProxyPairCache cache;
        BoxField ours(&cache), bullets(nullptr);
        const int side = 10;
        ours.Fill(side);
        bullets.Fill(side);
        ours.AddPlate(side);
        bullets.AddPlate(side);
        const btAlignedObjectArray<btBroadphaseProxy*>* plate = cache.partnersOf(ours.proxies.back());
        REQUIRE CHECK(plate != nullptr && plate->size() == side * side);
        CHECK(ours.Pairs() == bullets.Pairs());
        // Most boxes leave, in an order that is not the order they came in,
        // so that the plate's list shrinks through every position.
        for (size_t step = 0; step < 90; ++step)
        {
            const size_t index = (step * 37) % (side * side);
            ours.Remove(index);
            bullets.Remove(index);
            CHECK(ours.Pairs() == bullets.Pairs());
        }
        CHECK_EQUAL(0u, PartnerMismatches(cache, ours));
        // The plate moved past its margin keeps each pair once.
        ours.Move(side * side, btVector3(0.05f, 0, 0));
        bullets.Move(side * side, btVector3(0.05f, 0, 0));
        CHECK(ours.Pairs() == bullets.Pairs());
        CHECK_EQUAL(0u, PartnerMismatches(cache, ours));
    }

    TEST(MovedProxies_KeepEachPairOnce_AsBulletsOwnCacheDoes)
    {
        physicssdk::detail::ProxyPairCache cache;
        BoxField ours(&cache), bullets(nullptr);
        ours.Fill(8);
        bullets.Fill(8);
        for (size_t index : {9, 27, 9, 36})
        {
            const btVector3 by(0.3f, -0.2f, 0);
            ours.Move(index, by);
            bullets.Move(index, by);
            CHECK(ours.Pairs() == bullets.Pairs());
        }
        CHECK_EQUAL(0u, PartnerMismatches(cache, ours));
    }
}
