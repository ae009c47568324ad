/*
 * Finds the ids registered near a place by sorting flat rectangles into uniform hashed cells.
 * addItem writes a pool entry for each cell a rectangle covers and links it into a bucket chain,
 * and queryItems walks the chains of the cells it is asked about. Different cells can share a
 * bucket, so readers compare the stored coordinates as well. init must succeed before anything can
 * be stored; clear or resetCellSize then starts each new round by dropping the entries.
 */
#include "Runtime/AI/Internal/Crowd/ProximityGrid.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
    // Cell coordinates are kept in 16 bits; far-away or non-finite input is
    // clamped first so the conversion stays defined.
    int CellCoordinate(float value, float inverse)
    {
        // Rounding down keeps cells equally wide around zero: with inverse 0.25, the value -1
        // falls in cell -1 and 1 in cell 0.
        const float scaled = std::floor(value * inverse);
        // The comparison is negated so that NaN, which fails every ordered comparison, is caught
        // here too.
        if (!(scaled > -2147483648.0F))
            return INT32_MIN / 2;
        if (!(scaled < 2147483648.0F))
            return INT32_MAX / 2;
        return (int)scaled;
    }
}

dtProximityGrid::dtProximityGrid()
    : m_invCellX(1.0F), m_invCellY(1.0F), m_pool(nullptr), m_poolHead(0), m_poolSize(0), m_buckets(nullptr), m_bucketsSize(0),
      m_bounds{0, 0, 0, 0}
{
}

dtProximityGrid::~dtProximityGrid()
{
    dtFree(m_buckets);
    dtFree(m_pool);
}

// Both new arrays are obtained before the old ones are freed, so a failure leaves the grid as it
// was.
bool dtProximityGrid::init(int maxItems)
{
    const int poolSize = std::max(0, std::min(maxItems, kMaxItems));
    int buckets = 1;
    // hashCell masks instead of dividing and needs a power of two; 100 items give 128 buckets.
    while (buckets < poolSize)
        buckets <<= 1;
    uint16_t* newBuckets = (uint16_t*)dtAllocArray((size_t)buckets, sizeof(uint16_t));
    if (newBuckets == nullptr)
        return false;
    Item* newPool = (Item*)dtAllocArray((size_t)std::max(poolSize, 1), sizeof(Item));
    if (newPool == nullptr)
    {
        dtFree(newBuckets);
        return false;
    }
    dtFree(m_buckets);
    dtFree(m_pool);
    m_buckets = newBuckets;
    m_bucketsSize = buckets;
    m_pool = newPool;
    m_poolSize = poolSize;
    m_invCellX = 1.0F;
    m_invCellY = 1.0F;
    clear();
    return true;
}

// Stored entries are in units of the old cells, so they have to go when the size changes. A size
// of 4 is kept as its inverse, 0.25.
void dtProximityGrid::resetCellSize(float cellX, float cellY)
{
    clear();
    m_invCellX = 1.0F / cellX;
    m_invCellY = 1.0F / cellY;
}

void dtProximityGrid::clear()
{
    for (int i = 0; i < m_bucketsSize; ++i)
        m_buckets[i] = kEndOfChain;
    m_poolHead = 0;
    // The bounds start out reversed, so the first rectangle replaces them and a query on an empty
    // grid is left with an empty range.
    m_bounds[0] = 65535;
    m_bounds[1] = 65535;
    m_bounds[2] = -65535;
    m_bounds[3] = -65535;
}

int dtProximityGrid::hashCell(int x, int y) const
{
    // Unsigned arithmetic keeps negative coordinates and wraparound well defined.
    const uint32_t h = ((uint32_t)x * 73856093u) ^ ((uint32_t)y * 19349663u);
    return (int)(h & (uint32_t)(m_bucketsSize - 1));
}

void dtProximityGrid::cellRange(const float* bounds, int* range) const
{
    range[0] = CellCoordinate(bounds[0], m_invCellX);
    range[1] = CellCoordinate(bounds[1], m_invCellY);
    range[2] = CellCoordinate(bounds[2], m_invCellX);
    range[3] = CellCoordinate(bounds[3], m_invCellY);
}

// Ranges include both ends: cells (0, 0) to (2, 1) take 3 x 2 = 6 pool entries.
void dtProximityGrid::addItem(int id, const float* bounds)
{
    if (m_buckets == nullptr)
        return;
    int r[4];
    cellRange(bounds, r);
    // Both corner cells count, even for a reversed rectangle.
    m_bounds[0] = std::min(m_bounds[0], std::min(r[0], r[2]));
    m_bounds[1] = std::min(m_bounds[1], std::min(r[1], r[3]));
    m_bounds[2] = std::max(m_bounds[2], std::max(r[0], r[2]));
    m_bounds[3] = std::max(m_bounds[3], std::max(r[1], r[3]));
    if (r[2] < r[0] || r[3] < r[1])
        return;
    for (int64_t y = r[1]; y <= r[3]; ++y)
    {
        for (int64_t x = r[0]; x <= r[2]; ++x)
        {
            // Once the pool is full the remaining cells are skipped without notice, so an item may
            // be found in only some of its cells.
            if (m_poolHead >= m_poolSize)
                return;
            const int index = m_poolHead++;
            Item& item = m_pool[index];
            item.id = (uint16_t)id;
            item.x = (int16_t)x;
            item.y = (int16_t)y;
            const int h = hashCell((int)x, (int)y);
            item.next = m_buckets[h];
            m_buckets[h] = (uint16_t)index;
        }
    }
}

// Clips the rectangle to the occupied bounds, then visits cells from the centre outwards, so
// central ids win when maxIds is reached.
int dtProximityGrid::queryItems(const float* bounds, uint16_t* ids, int maxIds) const
{
    if (m_buckets == nullptr || maxIds <= 0)
        return 0;
    int r[4];
    cellRange(bounds, r);
    const int x0 = std::max(r[0], m_bounds[0]);
    const int y0 = std::max(r[1], m_bounds[1]);
    const int x1 = std::min(r[2], m_bounds[2]);
    const int y1 = std::min(r[3], m_bounds[3]);
    int n = 0;

    // One addItem call enters a cell at most once, so a single cell is read without the duplicate
    // check used below.
    if (x0 == x1 && y0 == y1)
    {
        for (uint16_t i = m_buckets[hashCell(x0, y0)]; i != kEndOfChain && n < maxIds; i = m_pool[i].next)
        {
            const Item& item = m_pool[i];
            if (item.x == (int16_t)x0 && item.y == (int16_t)y0)
                ids[n++] = item.id;
        }
        return n;
    }
    if (x1 < x0 || y1 < y0)
        return 0;

    // An odd side lets the spiral centre on one cell: a range 4 wide gets side 5 and 25 steps, and
    // cells outside the range are passed over.
    const int64_t side = std::max((int64_t)((x1 - x0 + 1) | 1), (int64_t)((y1 - y0 + 1) | 1));
    const int cx = (x0 + x1) / 2;
    const int cy = (y0 + y1) / 2;
    int64_t ox = 0, oy = 0, dx = 0, dy = -1;
    const int64_t steps = side * side;
    for (int64_t s = 0; s < steps && n < maxIds; ++s)
    {
        const int64_t x = cx + ox, y = cy + oy;
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
        {
            for (uint16_t i = m_buckets[hashCell((int)x, (int)y)]; i != kEndOfChain && n < maxIds; i = m_pool[i].next)
            {
                const Item& item = m_pool[i];
                if (item.x != (int16_t)x || item.y != (int16_t)y)
                    continue;
                bool seen = false;
                // An item that spans several cells turns up in each of them but is reported once.
                for (int k = 0; k < n && !seen; ++k)
                    seen = ids[k] == item.id;
                if (!seen)
                    ids[n++] = item.id;
            }
        }
        // Turns at the corners of the spiral. The offsets run (0,0), (1,0), (1,1), (0,1), (-1,1),
        // (-1,0), (-1,-1), (0,-1), (1,-1), completing 3 x 3 cells before the next ring.
        if (ox == oy || (ox < 0 && ox == -oy) || (ox > 0 && ox == 1 - oy))
        {
            const int64_t t = dx;
            dx = -dy;
            dy = t;
        }
        ox += dx;
        oy += dy;
    }
    return n;
}

void dtProximityGrid::getCellSize(float* out) const
{
    out[0] = 1.0F / m_invCellX;
    out[1] = 1.0F / m_invCellY;
}

void dtProximityGrid::getBounds(int* out) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = m_bounds[i];
}

// Counts entries rather than distinct ids, so an id added twice to the cell counts twice.
int dtProximityGrid::getItemCountAt(int x, int y) const
{
    if (m_buckets == nullptr)
        return 0;
    int n = 0;
    for (uint16_t i = m_buckets[hashCell(x, y)]; i != kEndOfChain; i = m_pool[i].next)
        if (m_pool[i].x == (int16_t)x && m_pool[i].y == (int16_t)y)
            ++n;
    return n;
}

dtProximityGrid* dtAllocProximityGrid()
{
    void* memory = dtAlloc((int)sizeof(dtProximityGrid));
    return memory != nullptr ? new (memory) dtProximityGrid() : nullptr;
}

// Pairs with dtAllocProximityGrid: the destructor releases the arrays before the object's own
// storage goes.
void dtFreeProximityGrid(dtProximityGrid* grid)
{
    if (grid == nullptr)
        return;
    grid->~dtProximityGrid();
    dtFree(grid);
}
