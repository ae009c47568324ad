#pragma once
// Raster states interned per description, each with a count of holders.
// Every Acquire is one hold and every Release lets one go; the last frees
// the record. Depth biases come from material values, so without freeing
// an animated offset would add a record every frame.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>

class RasterStateTable
{
public:
    RasterStateTable() = default;
    ~RasterStateTable();
    RasterStateTable(const RasterStateTable&) = delete;
    RasterStateTable& operator=(const RasterStateTable&) = delete;
    // A device's state is reset by assignment: the records change hands and
    // the emptied table frees what this one held.
    RasterStateTable(RasterStateTable&& other) noexcept;
    RasterStateTable& operator=(RasterStateTable&& other) noexcept;

    // Equal descriptions give one pointer.
    const DeviceRasterState* Acquire(const GfxRasterState& description);
    // A pointer this table did not give is ignored. When the freed record is
    // the device's current one, current moves to a private copy of its
    // description: the device can still compare against what it last applied,
    // and a new record at the freed address never matches it.
    void Release(const DeviceRasterState* state, const DeviceRasterState*& current);
    size_t Size() const { return m_ByDescription.size(); }

private:
    // Callers that never release (a pass that makes its states every frame)
    // must not wrap the count round to a free.
    static constexpr uint32_t kSaturatedHolds = 0xFFFFFFFFu;
    struct Entry
    {
        DeviceRasterState* state;
        uint32_t holds;
    };
    std::map<GfxRasterState, Entry> m_ByDescription;
    std::unordered_map<const DeviceRasterState*, GfxRasterState> m_ByPointer;
    DeviceRasterState m_RetiredCurrent;
};
