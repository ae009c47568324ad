// Outline tracing on the work mask: one closed contour at a time, outer
// boundaries first, then the holes their inversion uncovers, then islands.
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include <algorithm>
#include <cmath>

const int SpriteMeshGenerator::dt[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

namespace
{
    int Sign(float value)
    {
        return (value > 0.0F) - (value < 0.0F);
    }

    // Indexed by 4 + 3 * sign(dx) - sign(dy) of previous relative to current.
    const int kSearchStart[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};

    bool NextCorner(const SpriteMeshGenerator::mask& corners, const Vector2f& previous, const Vector2f& current, Vector2f& next)
    {
        const int start = SpriteMeshGenerator::search_start(previous, current);
        if (start < 0)
            return false;
        const int x = (int)current.x;
        const int y = (int)current.y;
        for (int j = 0; j < 8; ++j)
        {
            const int* offset = SpriteMeshGenerator::dt[(start + j) % 8];
            if (corners.test(x + offset[0], y + offset[1]))
            {
                next = Vector2f((float)(x + offset[0]), (float)(y + offset[1]));
                return true;
            }
        }
        return false;
    }
}

int SpriteMeshGenerator::search_start(const Vector2f& previous, const Vector2f& current)
{
    return kSearchStart[4 + 3 * Sign(previous.x - current.x) - Sign(previous.y - current.y)];
}

bool SpriteMeshGenerator::trace(const Vector2f& previous, const Vector2f& current, Vector2f& next) const
{
    if (NextCorner(m_WorkMask, previous, current, next))
        return true;
    next = Vector2f(-1.0F, -1.0F);
    return false;
}

bool SpriteMeshGenerator::contour(vertex_list& out, int& sign, float& area)
{
    const size_t cornerCount = (size_t)m_WorkMask.width * (size_t)m_WorkMask.height;
    // A contour visits a corner a few times at most; the limits only guard
    // against a mask that would never run empty.
    const size_t maxLength = 8 * cornerCount + 8;
    for (size_t attempt = 0; attempt <= cornerCount; ++attempt)
    {
        out.clear();
        int startX, startY;
        if (!m_WorkMask.find_first(startX, startY))
            return false;
        const Vector2f start((float)startX, (float)startY);
        sign = m_SourceMask.test(startX, startY) ? kOuter : kHole;
        area = 0.0F;

        Vector2f previous(start.x - 1.0F, start.y);
        Vector2f current = start;
        for (;;)
        {
            out.push_back(vertex(current));
            Vector2f next;
            if (!NextCorner(m_WorkMask, previous, current, next))
                break;
            area += (current.x * next.y - current.y * next.x) / 2.0F;
            if (next == start || out.size() >= maxLength)
                break;
            previous = current;
            current = next;
        }
        invmask(out);

        if (std::fabs(area) < 4.0F)
        {
            area = 0.0F;
            continue;
        }
        if ((area < 0.0F && sign == kOuter) || (area > 0.0F && sign == kHole))
            std::reverse(out.begin(), out.end());
        area = std::fabs(area);
        return true;
    }
    m_WorkMask.bits.clear();
    out.clear();
    return false;
}

void SpriteMeshGenerator::invmask(const vertex_list& contour)
{
    const size_t n = contour.size();
    if (n == 0)
        return;
    // Toggling from a fixed column to the contour's crossing of each row flips
    // every cell inside an odd number of times.
    const int x0 = (int)contour[0].pos.x;
    float previousRow = contour[n - 1].pos.y;
    size_t i = 0;
    do
    {
        Vector2f anchor = contour[i].pos;
        ++i;
        while (i < n && contour[i].pos.y == anchor.y)
        {
            const Vector2f& p = contour[i].pos;
            if ((p.x > anchor.x && anchor.y > previousRow) || (p.x < anchor.x && anchor.y < previousRow))
                anchor = p;
            ++i;
        }
        const int row = (int)anchor.y;
        const int from = std::min(x0, (int)anchor.x);
        const int to = std::max(x0, (int)anchor.x);
        for (int x = from; x < to; ++x)
            m_WorkMask.toggle(x, row);
        // A row the contour only touched before turning back stays as it was.
        if (i < n && previousRow != anchor.y && contour[i].pos.y == previousRow && from < to)
        {
            for (int x = from; x < to; ++x)
                m_WorkMask.toggle(x, row);
        }
        previousRow = anchor.y;
    }
    while (i < n);

    for (size_t k = 0; k < n; ++k)
        m_WorkMask.set((int)contour[k].pos.x, (int)contour[k].pos.y, false);
}
