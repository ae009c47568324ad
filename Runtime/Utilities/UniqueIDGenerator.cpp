#include "Runtime/Utilities/UniqueIDGenerator.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Slot 0 points nowhere and is never handed out, so the null ID never exists.
    const uint32_t kReservedSlotWord = 0x00FFFFFF;
    const uint32_t kCleanedUp = 0xFFFFFFFF;
    const uint32_t kMaxSlots = UniqueSmallID::kIndexMask + 1;
}

UniqueIDGenerator::UniqueIDGenerator(MemLabelId label) : m_Slots(label), m_FirstFree(kCleanedUp)
{
    AddReservedSlot();
}

void UniqueIDGenerator::AddReservedSlot()
{
    m_Slots.push_back(kReservedSlotWord);
    m_FirstFree = 1;
}

UniqueSmallID UniqueIDGenerator::CreateID()
{
    if (m_FirstFree == kCleanedUp)
        AddReservedSlot();
    uint32_t index;
    if (m_FirstFree == m_Slots.size())
    {
        if (m_Slots.size() >= kMaxSlots)
        {
            ErrorString("UniqueIDGenerator has no free slot left");
            return UniqueSmallID();
        }
        // A new slot at version 0; no slot is free after it.
        index = (uint32_t)m_Slots.size();
        m_Slots.push_back(0);
        m_FirstFree = (uint32_t)m_Slots.size();
    }
    else
    {
        index = m_FirstFree;
        // Link 0 (slot 0 is never free) ends the list at the array's end,
        // which the 24 index bits cannot hold once all slots exist.
        const uint32_t link = m_Slots[index] & UniqueSmallID::kIndexMask;
        m_FirstFree = link != 0 ? link : (uint32_t)m_Slots.size();
    }
    const uint32_t word = m_Slots[index];
    const uint32_t version = ((word >> UniqueSmallID::kIndexBits) + 1) & 0xFF;
    const UniqueSmallID id(index, version);
    m_Slots[index] = id.value;
    return id;
}

void UniqueIDGenerator::Free(uint32_t index)
{
    // Keeps the version; the index bits link to the previous first free slot.
    m_Slots[index] = (m_Slots[index] & ~(uint32_t)UniqueSmallID::kIndexMask) | (m_FirstFree & UniqueSmallID::kIndexMask);
    m_FirstFree = index;
}

void UniqueIDGenerator::DestroyID(UniqueSmallID id)
{
    if (!Exists(id))
    {
        ErrorString(Format("UniqueIDGenerator: ID %u (index %u, version %u) is not in use", id.value, id.GetIndex(),
                           id.GetVersion()).c_str());
        return;
    }
    Free(id.GetIndex());
}

void UniqueIDGenerator::DestroyPureIndex(uint32_t index)
{
    if (!IsInUse(index))
    {
        ErrorString(Format("UniqueIDGenerator: index %u is not in use", index).c_str());
        return;
    }
    Free(index);
}

void UniqueIDGenerator::DestroyAllIndices()
{
    for (uint32_t index = 1; index < m_Slots.size(); ++index)
    {
        if (IsInUse(index))
            Free(index);
    }
}

bool UniqueIDGenerator::Exists(UniqueSmallID id) const
{
    const uint32_t index = id.GetIndex();
    return IsInUse(index) && m_Slots[index] == id.value;
}

void UniqueIDGenerator::Cleanup()
{
    m_Slots.clear_and_free();
    m_FirstFree = kCleanedUp;
}
