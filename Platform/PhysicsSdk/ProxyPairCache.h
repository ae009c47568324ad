#pragma once
// Bullet's hashed pair cache, which also keeps each proxy's pairs, so that
// taking a body out of the world (and waking what it touched) visits that
// body's own pairs instead of every pair of the scene. Pairs are removed and
// cleaned in the order Bullet's own sweep takes them (lowest array index
// first), so the pair and manifold arrays end as they would without it.
#include <btBulletCollisionCommon.h>

#include <unordered_map>

namespace physicssdk::detail
{
    class ProxyPairCache final : public btHashedOverlappingPairCache
    {
    public:
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
        void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                    btDispatcher* dispatcher) override;
        void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

        // The proxies that share a pair with `proxy` (null when none).
        const btAlignedObjectArray<btBroadphaseProxy*>* partnersOf(btBroadphaseProxy* proxy) const;

    private:
        // One proxy's partners. A long list (the ground under a crowd of
        // bodies) also knows where each partner sits, so that dropping one
        // costs the same however many it holds.
        struct PartnerList
        {
            enum { kIndexedFrom = 32 };
            btAlignedObjectArray<btBroadphaseProxy*> proxies;
            std::unordered_map<btBroadphaseProxy*, int> positions;
        };

        void link(btBroadphaseProxy* from, btBroadphaseProxy* to);
        void unlink(btBroadphaseProxy* from, btBroadphaseProxy* to);
        // The pair of `proxy` with the lowest index in the pair array; null when it has none.
        btBroadphasePair* lowestPairOf(btBroadphaseProxy* proxy);

        std::unordered_map<btBroadphaseProxy*, PartnerList> m_Partners;
    };
}
