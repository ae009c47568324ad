#pragma once
// Baked occlusion data as the kit holds it: one contiguous block whose bytes
// are also its stored form. This host's kit only knows its own layout (all
// words little-endian 32-bit):
//   0  magic "NTOM"       4  version (1)       8  total size in bytes
//   12 object count       16 cluster count     20 gate count
//   24 object user IDs, then gate user IDs (signed, one word each)
// Bytes of any other layout load as a tome of status 1, holding nothing.
#include <cstddef>
#include <cstdint>

namespace Umbra
{
    class Allocator;

    class Tome
    {
    public:
        static const uint32_t kMagic = 0x4D4F544Eu; // "NTOM"
        static const uint32_t kVersion = 1;
        static const size_t kHeaderSize = 24;
        // More clusters than this is damage, not data.
        static const uint32_t kMaxClusterCount = 1u << 16;

        // 0 for usable data, 1 for data this kit cannot use.
        int getStatus() const;
        size_t getSize() const;
        int getObjectCount() const;
        int getClusterCount() const;
        int getGateCount() const;
        // Indices outside the counts answer -1.
        int getObjectUserID(int object) const;
        int getGateUserID(int gate) const;
        // Bytes a gate-state vector of this tome needs: one bit per gate,
        // whole 32-bit words.
        size_t getGateStateSize() const;

    private:
        Tome() = delete;
        uint32_t Word(size_t index) const;
    };

    class TomeLoader
    {
    public:
        // Never null for a non-null buffer: rejected bytes give a tome of
        // status 1. Null bytes or a size of 0 give null.
        static const Tome* loadFromBuffer(const uint8_t* bytes, size_t size, Allocator* allocator = nullptr);
        static void freeTome(const Tome* tome, Allocator* allocator = nullptr);
        // Whether the bytes are a whole tome of the current layout.
        static bool isValidTome(const uint8_t* bytes, size_t size);
    };
}
