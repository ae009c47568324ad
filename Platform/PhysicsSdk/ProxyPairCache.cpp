/*
 * Lets Bullet's hashed cache do the storing and enters each new pair in a partner list under both
 * of its proxies. Adding and removing call the base class first and then follow the change in the
 * array's length, which keeps the lists in step with the array. Work on one proxy walks its list
 * and looks each pair up again, ordered by address, which within the one array is index order. The
 * lists hold proxies, not pairs, because a removal moves pairs about.
 */
#include "Platform/PhysicsSdk/ProxyPairCache.h"

#include <algorithm>
#include <vector>

namespace physicssdk::detail
{
    btBroadphasePair* ProxyPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1)
    {
        // Only a new pair grows the array; a known one is answered as it is.
        const int before = getNumOverlappingPairs();
        btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
        if (getNumOverlappingPairs() > before)
        {
            link(proxy0, proxy1);
            link(proxy1, proxy0);
        }
        return pair;
    }

    void* ProxyPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                                btDispatcher* dispatcher)
    {
        // Only a pair that was there shrinks the array.
        const int before = getNumOverlappingPairs();
        void* userData = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
        if (getNumOverlappingPairs() < before)
        {
            unlink(proxy0, proxy1);
            unlink(proxy1, proxy0);
        }
        return userData;
    }

    void ProxyPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
    {
        const btAlignedObjectArray<btBroadphaseProxy*>* partners = partnersOf(proxy);
        if (partners == nullptr)
            return;
        // Cleaning moves no pair: Bullet's sweep meets them in array order.
        std::vector<btBroadphasePair*> pairs;
        for (int i = 0; i < partners->size(); ++i)
            if (btBroadphasePair* pair = findPair(proxy, (*partners)[i]))
                pairs.push_back(pair);
        std::sort(pairs.begin(), pairs.end());
        for (btBroadphasePair* pair : pairs)
            cleanOverlappingPair(*pair, dispatcher);
    }

    void ProxyPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
    {
        // A removal moves the last pair into the hole, where Bullet's sweep
        // looks next: the lowest index left is always the next one it takes.
        while (btBroadphasePair* pair = lowestPairOf(proxy))
            removeOverlappingPair(pair->m_pProxy0, pair->m_pProxy1, dispatcher);
    }

    const btAlignedObjectArray<btBroadphaseProxy*>* ProxyPairCache::partnersOf(btBroadphaseProxy* proxy) const
    {
        auto it = m_Partners.find(proxy);
        return it == m_Partners.end() ? nullptr : &it->second.proxies;
    }

    void ProxyPairCache::link(btBroadphaseProxy* from, btBroadphaseProxy* to)
    {
        PartnerList& partners = m_Partners[from];
        partners.proxies.push_back(to);
        const int size = partners.proxies.size();
        // A non-empty positions map marks the list as indexed. The 33rd partner builds it for all
        // 33, later ones add an entry each, and it is kept when the list shrinks below the
        // threshold again.
        if (!partners.positions.empty())
            partners.positions[to] = size - 1;
        else if (size > PartnerList::kIndexedFrom)
            for (int i = 0; i < size; ++i)
                partners.positions[partners.proxies[i]] = i;
    }

    void ProxyPairCache::unlink(btBroadphaseProxy* from, btBroadphaseProxy* to)
    {
        auto it = m_Partners.find(from);
        if (it == m_Partners.end())
            return;
        PartnerList& partners = it->second;
        // One past the end means not found; a failed linear search returns the same value.
        int index = partners.proxies.size();
        if (partners.positions.empty())
            index = partners.proxies.findLinearSearch(to);
        else if (auto position = partners.positions.find(to); position != partners.positions.end())
        {
            index = position->second;
            partners.positions.erase(position);
        }
        const int last = partners.proxies.size() - 1;
        if (index <= last)
        {
            // The last partner fills the hole, so the order is not kept: dropping B from A, B, C,
            // D leaves A, D, C, and D's position becomes 1. If the dropped partner was last,
            // nothing moved and index is already past the end.
            partners.proxies.swap(index, last);
            partners.proxies.pop_back();
            if (index < last && !partners.positions.empty())
                partners.positions[partners.proxies[index]] = index;
        }
        // Dropping the empty list is what lets partnersOf answer null for a proxy without pairs.
        if (partners.proxies.size() == 0)
            m_Partners.erase(it);
    }

    btBroadphasePair* ProxyPairCache::lowestPairOf(btBroadphaseProxy* proxy)
    {
        // Searched afresh on each call, since a removal may have moved these pairs. Clearing a
        // proxy of k pairs this way takes about k * k / 2 lookups.
        const btAlignedObjectArray<btBroadphaseProxy*>* partners = partnersOf(proxy);
        btBroadphasePair* lowest = nullptr;
        for (int i = 0; partners != nullptr && i < partners->size(); ++i)
        {
            btBroadphasePair* pair = findPair(proxy, (*partners)[i]);
            if (pair != nullptr && (lowest == nullptr || pair < lowest))
                lowest = pair;
        }
        return lowest;
    }
}
