#pragma once
// SpookyHash version 2 (Bob Jenkins): 128-bit non-cryptographic hash, the
// engine's content hash for large data. Input is read as little-endian words.
#include <cstddef>
#include <cstdint>

class SpookyHash
{
public:
    // hash1 and hash2 are the seeds on entry and the result's halves on return.
    static void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
    static uint64_t Hash64(const void* message, size_t length, uint64_t seed);
    static uint32_t Hash32(const void* message, size_t length, uint32_t seed);

    // The path of messages shorter than kBufferSize bytes.
    static void Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);

    // Streaming form: any split of the message gives the one-shot result.
    SpookyHash() { Init(0, 0); }
    void Init(uint64_t seed1, uint64_t seed2);
    void Update(const void* message, size_t length);
    void Final(uint64_t* hash1, uint64_t* hash2) const;

    static constexpr size_t kStateWords = 12;
    static constexpr size_t kBlockSize = kStateWords * 8;
    static constexpr size_t kBufferSize = 2 * kBlockSize;

private:
    uint8_t m_Buffer[kBufferSize];
    uint64_t m_State[kStateWords];
    size_t m_Length;
    uint8_t m_Buffered;
};
