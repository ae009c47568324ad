#pragma once
// Radix sorter over 32-bit keys: unsigned, signed or float. It never moves the
// keys; it gives the permutation that sorts them ("ranks"), which it keeps so
// that sorting the same number of keys again by another key gives a stable
// multi-key order (the last key sorted is the primary one).
#include <cstdint>

class RadixSorter
{
public:
    RadixSorter();
    ~RadixSorter();
    RadixSorter(const RadixSorter&) = delete;
    RadixSorter& operator=(const RadixSorter&) = delete;

    // Integer keys, compared as signed when signedKeys is set.
    RadixSorter& Sort(const uint32_t* keys, uint32_t count, bool signedKeys = false);
    RadixSorter& Sort(const float* keys, uint32_t count);

    // ranks[i] is the index of the i-th smallest key of the last sort.
    const uint32_t* GetRanks() const { return ranks; }
    // Starts the next sort from the identity order.
    void ResetIndices();

private:
    enum KeyKind { kUnsignedKeys, kSignedKeys, kFloatKeys };

    RadixSorter& SortKeys(const uint32_t* keys, uint32_t count, KeyKind kind);
    bool PrepareRanks(uint32_t count);
    bool CountBytesAndCheckOrder(const uint32_t* keys, uint32_t count, KeyKind kind);
    void Distribute(const uint32_t* keys, uint32_t count, int byteIndex, KeyKind kind);
    void SwapRanks();

    uint32_t* histograms;  // 4 x 256 counters, one histogram per key byte
    uint32_t* offsets;     // 256 write positions of the current pass
    uint32_t capacity;
    uint32_t* ranks;
    uint32_t* ranks2;
    // Kept ranks only mean something for the same number of keys.
    uint32_t lastCount;
};
