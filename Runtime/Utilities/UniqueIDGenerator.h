#pragma once
// Small 32-bit IDs with reusable slots: bits 0-23 are the slot index, bits
// 24-31 a version that grows each time the slot is handed out again, so an ID
// kept past its destruction is recognised as stale. Not thread-safe: the
// owner serialises access.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

struct UniqueSmallID
{
    enum { kIndexBits = 24, kIndexMask = 0x00FFFFFF };

    UniqueSmallID() : value(0) {}
    explicit UniqueSmallID(uint32_t raw) : value(raw) {}
    UniqueSmallID(uint32_t index, uint32_t version) : value((version << kIndexBits) | (index & kIndexMask)) {}

    uint32_t GetIndex() const { return value & kIndexMask; }
    uint32_t GetVersion() const { return value >> kIndexBits; }

    bool operator==(const UniqueSmallID& other) const { return value == other.value; }
    bool operator!=(const UniqueSmallID& other) const { return value != other.value; }

    uint32_t value;
};

class UniqueIDGenerator
{
public:
    explicit UniqueIDGenerator(MemLabelId label);

    // The most recently freed slot first, a new one otherwise. A generator
    // with all 2^24 - 1 slots in use returns the null ID with an error.
    UniqueSmallID CreateID();
    // CreateID without the version.
    uint32_t CreatePureIndex() { return CreateID().GetIndex(); }

    // Frees the ID's slot for reuse. An ID that is not in use is refused with
    // an error: freeing a slot twice would hand it out twice.
    void DestroyID(UniqueSmallID id);
    void DestroyPureIndex(uint32_t index);
    // Frees every slot in use, in rising index order.
    void DestroyAllIndices();

    // True only for the exact ID (index and version) currently in use.
    bool Exists(UniqueSmallID id) const;

    // Frees the slots; the next CreateID starts over.
    void Cleanup();

    // Slots ever created, the reserved slot 0 included.
    size_t GetSlotCount() const { return m_Slots.size(); }

private:
    bool IsInUse(uint32_t index) const
    {
        return index != 0 && index < m_Slots.size() && (m_Slots[index] & UniqueSmallID::kIndexMask) == index;
    }
    void Free(uint32_t index);
    void AddReservedSlot();

    dynamic_array<uint32_t> m_Slots;
    // Equals the slot count when no slot is free.
    uint32_t m_FirstFree;
};
