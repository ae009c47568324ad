#pragma once
// The object table's map type: open addressing with quadratic probing over a
// power-of-two bucket array allocated under the label "STL".
#include "Runtime/Geometry/SparseHashAllocator.h"
#include <cstdint>
#include <functional>
#include <sparsehash/dense_hash_map>
#include <utility>

class Object;

// Robert Jenkins' 32-bit integer hash; the bucket is the hash masked by the
// bucket count, which decides the order find-by-type reports.
struct InstanceIDHashFunctor
{
    static uint32_t Hash(uint32_t a)
    {
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c23cu) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4f09u) ^ (a >> 16);
        return a;
    }
    size_t operator()(int instanceID) const { return Hash(uint32_t(instanceID)); }
};

enum : int
{
    // Neither is ever a valid instance ID.
    kInstanceIDEmptyKey = -1,
    kInstanceIDDeletedKey = -2,
    // The table starts with exactly this many buckets.
    kObjectTableInitialBuckets = 131072
};

// Keys the table can hold: 0 and the two reserved keys cannot.
inline bool IsInstanceIDTableKey(int instanceID)
{
    return instanceID != 0 && instanceID != kInstanceIDEmptyKey && instanceID != kInstanceIDDeletedKey;
}

typedef google::dense_hash_map<int, Object*, InstanceIDHashFunctor, std::equal_to<int>,
                               sparsehash_stl_allocator<std::pair<const int, Object*>, kMemSTLId> >
    InstanceIDHashMapBase;

// A class rather than a typedef so headers can declare it.
class InstanceIdToObjectPtrHashMap : public InstanceIDHashMapBase
{
public:
    // A map sized for n entries gets the smallest power of two above 2n
    // buckets, so n = buckets / 2 - 1 gives exactly the requested count.
    explicit InstanceIdToObjectPtrHashMap(size_t bucketCount) : InstanceIDHashMapBase(bucketCount / 2 - 1)
    {
        set_empty_key(kInstanceIDEmptyKey);
        set_deleted_key(kInstanceIDDeletedKey);
    }
};
