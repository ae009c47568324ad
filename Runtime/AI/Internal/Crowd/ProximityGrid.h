#pragma once
// A spatial hash of rectangles in x and z: one 8-byte item per covered cell,
// at most 65535 items, nothing allocated after init. Queries visit cells in
// a spiral from the centre so a truncated answer keeps the nearest items.
#include <cstdint>

class dtProximityGrid
{
public:
    static constexpr int kMaxItems = 65535;
    static constexpr uint16_t kEndOfChain = 0xFFFF;

    dtProximityGrid();
    ~dtProximityGrid();
    dtProximityGrid(const dtProximityGrid&) = delete;
    dtProximityGrid& operator=(const dtProximityGrid&) = delete;

    bool init(int maxItems);
    void resetCellSize(float cellX, float cellY);
    void clear();
    void addItem(int id, const float* bounds);
    int queryItems(const float* bounds, uint16_t* ids, int maxIds) const;

    void getCellSize(float* out) const;
    void getBounds(int* out) const;
    int getItemCountAt(int x, int y) const;
    int getPoolSize() const { return m_poolSize; }
    int getBucketCount() const { return m_bucketsSize; }

private:
    struct Item
    {
        uint16_t id;
        uint16_t next;
        int16_t x;
        int16_t y;
    };

    int hashCell(int x, int y) const;
    void cellRange(const float* bounds, int* range) const;

    float m_invCellX;
    float m_invCellY;
    Item* m_pool;
    int m_poolHead;
    int m_poolSize;
    uint16_t* m_buckets;
    int m_bucketsSize;
    int m_bounds[4];
};

dtProximityGrid* dtAllocProximityGrid();
void dtFreeProximityGrid(dtProximityGrid* grid);
