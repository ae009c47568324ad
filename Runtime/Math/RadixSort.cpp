#include "Runtime/Math/RadixSort.h"
#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace
{
    const int kBuckets = 256;
    const uint32_t kFirstNegativeByte = 128;

    inline uint32_t ByteOf(uint32_t key, int byteIndex) { return (key >> (8 * byteIndex)) & 0xFF; }

    inline bool InOrder(uint32_t previous, uint32_t key, bool signedKeys, bool floatKeys)
    {
        if (floatKeys)
            return !(std::bit_cast<float>(key) < std::bit_cast<float>(previous));
        if (signedKeys)
            return static_cast<int32_t>(previous) <= static_cast<int32_t>(key);
        return previous <= key;
    }
}

RadixSorter::RadixSorter()
    : histograms(new uint32_t[4 * kBuckets]), offsets(new uint32_t[kBuckets]),
      capacity(0), ranks(nullptr), ranks2(nullptr), lastCount(0)
{
}

RadixSorter::~RadixSorter()
{
    delete[] ranks2;
    delete[] ranks;
    delete[] offsets;
    delete[] histograms;
}

void RadixSorter::ResetIndices()
{
    for (uint32_t i = 0; i < capacity; ++i)
        ranks[i] = i;
}

RadixSorter& RadixSorter::Sort(const uint32_t* keys, uint32_t count, bool signedKeys)
{
    return SortKeys(keys, count, signedKeys ? kSignedKeys : kUnsignedKeys);
}

RadixSorter& RadixSorter::Sort(const float* keys, uint32_t count)
{
    return SortKeys(reinterpret_cast<const uint32_t*>(keys), count, kFloatKeys);
}

bool RadixSorter::PrepareRanks(uint32_t count)
{
    if (capacity < count)
    {
        delete[] ranks;
        delete[] ranks2;
        ranks = new uint32_t[count];
        ranks2 = new uint32_t[count];
        if (ranks == nullptr || ranks2 == nullptr)
        {
            delete[] ranks;
            delete[] ranks2;
            ranks = ranks2 = nullptr;
            capacity = lastCount = 0;
            return false;
        }
        capacity = count;
        lastCount = ~count;  // forces the identity below
    }
    // Ranks left by a sort of another length would name keys that are not
    // there (or miss some): only equal lengths chain.
    if (count != lastCount)
    {
        for (uint32_t i = 0; i < count; ++i)
            ranks[i] = i;
        lastCount = count;
    }
    return true;
}

RadixSorter& RadixSorter::SortKeys(const uint32_t* keys, uint32_t count, KeyKind kind)
{
    if (keys == nullptr && count != 0)
        return *this;
    if (histograms == nullptr || offsets == nullptr || !PrepareRanks(count) || count == 0)
        return *this;
    if (CountBytesAndCheckOrder(keys, count, kind))
        return *this;
    for (int byteIndex = 0; byteIndex < 4; ++byteIndex)
        Distribute(keys, count, byteIndex, kind);
    return *this;
}

bool RadixSorter::CountBytesAndCheckOrder(const uint32_t* keys, uint32_t count, KeyKind kind)
{
    std::memset(histograms, 0, 4 * kBuckets * sizeof(uint32_t));
    uint32_t* h0 = histograms;
    uint32_t* h1 = histograms + kBuckets;
    uint32_t* h2 = histograms + 2 * kBuckets;
    uint32_t* h3 = histograms + 3 * kBuckets;
    bool sorted = true;
    uint32_t previous = keys[ranks[0]];
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t key = keys[ranks[i]];
        ++h0[ByteOf(key, 0)];
        ++h1[ByteOf(key, 1)];
        ++h2[ByteOf(key, 2)];
        ++h3[ByteOf(key, 3)];
        if (sorted && !InOrder(previous, key, kind == kSignedKeys, kind == kFloatKeys))
            sorted = false;
        previous = key;
    }
    return sorted;
}

void RadixSorter::Distribute(const uint32_t* keys, uint32_t count, int byteIndex, KeyKind kind)
{
    const uint32_t* counts = histograms + byteIndex * kBuckets;
    const bool signPass = byteIndex == 3 && kind != kUnsignedKeys;

    // All keys share this byte: the pass would keep the order, except the
    // float sign pass over negatives, which has to reverse it.
    uint32_t sharedByte = ByteOf(keys[ranks[0]], byteIndex);
    if (counts[sharedByte] == count && !(kind == kFloatKeys && signPass && sharedByte >= kFirstNegativeByte))
        return;

    if (!signPass)
    {
        offsets[0] = 0;
        for (int v = 1; v < kBuckets; ++v)
            offsets[v] = offsets[v - 1] + counts[v - 1];
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t id = ranks[i];
            ranks2[offsets[ByteOf(keys[id], byteIndex)]++] = id;
        }
        SwapRanks();
        return;
    }

    uint32_t negatives = 0;
    for (uint32_t v = kFirstNegativeByte; v < kBuckets; ++v)
        negatives += counts[v];
    // Non-negative values follow all negative ones, in ascending order.
    offsets[0] = negatives;
    for (uint32_t v = 1; v < kFirstNegativeByte; ++v)
        offsets[v] = offsets[v - 1] + counts[v - 1];

    if (kind == kSignedKeys)
    {
        // Two's complement: a larger top byte is a larger negative value.
        offsets[kFirstNegativeByte] = 0;
        for (uint32_t v = kFirstNegativeByte + 1; v < kBuckets; ++v)
            offsets[v] = offsets[v - 1] + counts[v - 1];
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t id = ranks[i];
            ranks2[offsets[ByteOf(keys[id], byteIndex)]++] = id;
        }
    }
    else
    {
        // Sign and magnitude: a larger top byte is a smaller value, and within
        // a bucket a larger magnitude is too, so negative buckets are laid out
        // in reverse and filled from their end. offsets holds each end here.
        offsets[kBuckets - 1] = counts[kBuckets - 1];
        for (uint32_t v = kBuckets - 1; v > kFirstNegativeByte; --v)
            offsets[v - 1] = offsets[v] + counts[v - 1];
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t id = ranks[i];
            uint32_t byte = ByteOf(keys[id], byteIndex);
            if (byte < kFirstNegativeByte)
                ranks2[offsets[byte]++] = id;
            else
                ranks2[--offsets[byte]] = id;
        }
    }
    SwapRanks();
}

void RadixSorter::SwapRanks()
{
    std::swap(ranks, ranks2);
}
