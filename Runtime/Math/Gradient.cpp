/*
 * Turns float keys into bytes and 16-bit times and bakes both lists into one table for faster
 * evaluation. Setting a list cuts the count, quantises into the shared key array, sorts by time
 * and then repairs a list shorter than two. Colour and alpha share m_Keys but have separate times
 * and counts, so the sorting swaps move only their own list's bytes. Loading reuses the count
 * limit and the repair. The table is filled by calling Evaluate at each distinct key time.
 */
#include "Runtime/Math/Gradient.h"
#include <utility>

namespace
{
    // 0 below 0 (and for NaN), 255 above 1, else v · 255 rounded.
    uint8_t QuantizeChannel(float value)
    {
        // Negated because NaN fails the comparison and so ends here; value <= 0.0F would let it
        // through to the cast.
        if (!(value > 0.0F))
            return 0;
        if (value > 1.0F)
            return 255;
        return (uint8_t)(value * 255.0F + 0.5F);
    }

    uint16_t QuantizeKeyTime(float time)
    {
        return (uint16_t)GradientFixedPoint::QuantizeTime(time);
    }

    // Stable: steps back after every exchange, so equal times keep their order.
    template<class Times, class Swap>
    void ExchangeSort(const Times& times, int count, Swap swap)
    {
        int i = 0;
        while (i < count - 1)
        {
            // Must be strict: exchanging equal times would step back and repeat forever. The swap
            // has to move the times too, since the loop reads them again.
            if (times[i + 1] < times[i])
            {
                swap(i, i + 1);
                if (i > 0)
                    --i;
            }
            else
                ++i;
        }
    }

    unsigned LimitKeyCount(unsigned count)
    {
        return count < (unsigned)GradientNEW::kMaxNumKeys ? count : (unsigned)GradientNEW::kMaxNumKeys;
    }
}

GradientNEW::GradientNEW()
    : m_ColorTimes{0, 65535}, m_AlphaTimes{0, 65535}, m_NumColorKeys(2), m_NumAlphaKeys(2)
{
    m_Keys[0] = ColorRGBA32(255, 255, 255, 255);
    m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
}

void GradientNEW::SetKeys(const ColorKey* colorKeys, unsigned colorCount, const AlphaKey* alphaKeys, unsigned alphaCount)
{
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

void GradientNEW::SetColorKeys(const ColorKey* keys, unsigned count)
{
    const unsigned n = LimitKeyCount(count);
    for (unsigned i = 0; i < n; ++i)
    {
        m_Keys[i].r = QuantizeChannel(keys[i].color.r);
        m_Keys[i].g = QuantizeChannel(keys[i].color.g);
        m_Keys[i].b = QuantizeChannel(keys[i].color.b);
        m_ColorTimes[i] = QuantizeKeyTime(keys[i].time);
    }
    m_NumColorKeys = (uint8_t)n;
    // Leaves the a bytes in place, because the a of entry i belongs to alpha key i, which has its
    // own time.
    ExchangeSort(m_ColorTimes, (int)n, [this](int i, int j) { SwapColorKeys(i, j); });
    ValidateColorKeys();
}

void GradientNEW::SetAlphaKeys(const AlphaKey* keys, unsigned count)
{
    const unsigned n = LimitKeyCount(count);
    for (unsigned i = 0; i < n; ++i)
    {
        m_Keys[i].a = QuantizeChannel(keys[i].alpha);
        m_AlphaTimes[i] = QuantizeKeyTime(keys[i].time);
    }
    m_NumAlphaKeys = (uint8_t)n;
    ExchangeSort(m_AlphaTimes, (int)n, [this](int i, int j) { SwapAlphaKeys(i, j); });
    ValidateAlphaKeys();
}

void GradientNEW::SwapColorKeys(int i, int j)
{
    std::swap(m_Keys[i].r, m_Keys[j].r);
    std::swap(m_Keys[i].g, m_Keys[j].g);
    std::swap(m_Keys[i].b, m_Keys[j].b);
    std::swap(m_ColorTimes[i], m_ColorTimes[j]);
}

void GradientNEW::SwapAlphaKeys(int i, int j)
{
    std::swap(m_Keys[i].a, m_Keys[j].a);
    std::swap(m_AlphaTimes[i], m_AlphaTimes[j]);
}

void GradientNEW::ValidateColorKeys()
{
    if (m_NumColorKeys >= 2)
        return;
    // With no keys given, entry 0 still holds its earlier colour, and that is what gets copied.
    m_NumColorKeys = 2;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTimes[0] = 0;
    m_ColorTimes[1] = 65535;
}

void GradientNEW::ValidateAlphaKeys()
{
    if (m_NumAlphaKeys >= 2)
        return;
    m_NumAlphaKeys = 2;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTimes[0] = 0;
    m_AlphaTimes[1] = 65535;
}

void GradientNEW::SetConstantColor(const ColorRGBA32& color)
{
    m_Keys[0] = color;
    m_NumColorKeys = 1;
    m_NumAlphaKeys = 1;
}

void GradientNEW::SetNumColorKeys(int count)
{
    // A negative count becomes 0 before the cast, which would otherwise turn -1 into a huge value
    // and so into eight. No repair follows, so a count of 0 or 1 stays.
    m_NumColorKeys = (uint8_t)LimitKeyCount(count < 0 ? 0 : (unsigned)count);
}

void GradientNEW::SetNumAlphaKeys(int count)
{
    m_NumAlphaKeys = (uint8_t)LimitKeyCount(count < 0 ? 0 : (unsigned)count);
}

void GradientNEW::ValidateAfterReading()
{
    // A stored count above eight would index past the key arrays.
    m_NumColorKeys = (uint8_t)LimitKeyCount(m_NumColorKeys);
    m_NumAlphaKeys = (uint8_t)LimitKeyCount(m_NumAlphaKeys);
    ValidateColorKeys();
    ValidateAlphaKeys();
}

unsigned GradientNEW::InitializeOptimized(OptimizedGradient& gradient) const
{
    uint32_t* times = gradient.times;
    int n = 0;
    for (int i = 0; i < m_NumColorKeys; ++i)
        times[n++] = m_ColorTimes[i];
    for (int i = 0; i < m_NumAlphaKeys; ++i)
        times[n++] = m_AlphaTimes[i];

    if (n >= 2)
    {
        // Each later duplicate is replaced by the last time, which is then
        // compared again.
        for (int i = 0; i < n; ++i)
        {
            for (int j = i + 1; j < n;)
            {
                if (times[j] == times[i])
                    times[j] = times[--n];
                else
                    ++j;
            }
        }
        // Removing duplicates breaks the order: 0, 30000, 65535, 0, 40000, 65535 shrinks to 0,
        // 30000, 65535, 40000 before this sort.
        ExchangeSort(times, n, [times](int i, int j) { std::swap(times[i], times[j]); });
    }

    for (int i = 0; i < n; ++i)
        gradient.colors[i] = Evaluate((float)times[i] / 65535.0F).GetPacked();
    gradient.keyCount = (uint32_t)n;

    // Distinct times keep the divisor above zero. The + 1 lets a full span reach 256: for 30000,
    // 559 + 1 = 560 and 30000 · 560 >> 16 = 256, while 559 would give 255.
    for (int k = 1; k < n; ++k)
        gradient.rcp[k] = (1u << 24) / (times[k] - times[k - 1]) + 1;
    return (unsigned)n;
}
