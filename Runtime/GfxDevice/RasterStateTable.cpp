/*
 * Interns raster states with two maps that must always agree: one leads from a description to its
 * record and hold count, the other from a record's address back to its description. Acquire adds
 * to both and Release removes from both.
 */
#include "Runtime/GfxDevice/RasterStateTable.h"
#include "Runtime/Allocator/MemoryMacros.h"

RasterStateTable::~RasterStateTable()
{
    for (auto& entry : m_ByDescription)
        NORVO_DELETE(entry.second.state, kMemGfxDevice);
}

RasterStateTable::RasterStateTable(RasterStateTable&& other) noexcept
{
    // The new table's maps start empty, so the swap leaves the source empty and each record with
    // one owner.
    m_ByDescription.swap(other.m_ByDescription);
    m_ByPointer.swap(other.m_ByPointer);
}

RasterStateTable& RasterStateTable::operator=(RasterStateTable&& other) noexcept
{
    m_ByDescription.swap(other.m_ByDescription);
    m_ByPointer.swap(other.m_ByPointer);
    return *this;
}

const DeviceRasterState* RasterStateTable::Acquire(const GfxRasterState& description)
{
    auto found = m_ByDescription.find(description);
    if (found != m_ByDescription.end())
    {
        // A count that reached its top stays there: that record is never freed.
        if (found->second.holds != kSaturatedHolds)
            ++found->second.holds;
        return found->second.state;
    }
    DeviceRasterState* state = NORVO_NEW(DeviceRasterState, kMemGfxDevice)();
    state->sourceState = description;
    m_ByDescription.emplace(description, Entry{state, 1});
    m_ByPointer.emplace(state, description);
    return state;
}

void RasterStateTable::Release(const DeviceRasterState* state, const DeviceRasterState*& current)
{
    // The pointer serves only as a key and is not read, so one whose record is already freed can
    // be looked up.
    auto known = m_ByPointer.find(state);
    if (known == m_ByPointer.end())
        return;
    auto entry = m_ByDescription.find(known->second);
    // Two holds drop to one and the record stays; one drops to zero and it is freed below. A
    // saturated count is not lowered.
    if (entry->second.holds == kSaturatedHolds || --entry->second.holds > 0)
        return;
    if (current == state)
    {
        // The description has to be copied before the record is deleted.
        m_RetiredCurrent.sourceState = state->sourceState;
        current = &m_RetiredCurrent;
    }
    NORVO_DELETE(entry->second.state, kMemGfxDevice);
    m_ByDescription.erase(entry);
    m_ByPointer.erase(known);
}
