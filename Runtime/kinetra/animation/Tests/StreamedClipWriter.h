#pragma once
// Test-only writer of streamed clip words. Curves go in as Hermite keys and come
// out as the builder lays them: a constant key at -FLT_MAX, one cubic key per
// segment at its start, a constant key at the last time; keys sorted by time and
// curve, one frame per distinct time, closed by a +infinity frame. Raw keys and
// the word vector itself are open to tests that need damaged streams.
#include "Runtime/kinetra/animation/Clip.h"
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>
#include <vector>

namespace kinetratest
{
struct HermiteKey
{
    float time;
    float value;
    float inSlope;
    float outSlope;
};

struct StreamedKey
{
    float time;
    std::uint32_t curve;
    float a, b, c, d;
};

// The cubic of the segment from k0 to k1 in powers of (t - k0.time).
inline void HermiteSegmentCoefficients(const HermiteKey& k0, const HermiteKey& k1, float& a, float& b, float& c, float& d)
{
    const float dx = k1.time - k0.time;
    const float m0 = k0.outSlope, m1 = k1.inSlope;
    const float dv = k1.value - k0.value;
    if (dx <= 0.0f)
    {
        a = b = c = 0.0f;
        d = k0.value;
        return;
    }
    d = k0.value;
    c = m0;
    b = (3.0f * dv / dx - 2.0f * m0 - m1) / dx;
    a = (m0 + m1 - 2.0f * dv / dx) / (dx * dx);
}

class StreamedClipWriter
{
public:
    explicit StreamedClipWriter(std::uint32_t curveCount) : m_CurveCount(curveCount) {}

    std::uint32_t CurveCount() const { return m_CurveCount; }
    const std::vector<StreamedKey>& Keys() const { return m_Keys; }

    void AddKey(float time, std::uint32_t curve, float a, float b, float c, float d)
    {
        m_Keys.push_back(StreamedKey{time, curve, a, b, c, d});
    }

    void AddCurve(std::uint32_t curve, const HermiteKey* keys, std::size_t count)
    {
        if (count == 0)
            return;
        if (keys[0].time != -FLT_MAX)
            AddKey(-FLT_MAX, curve, 0.0f, 0.0f, 0.0f, keys[0].value);
        for (std::size_t i = 0; i + 1 < count; ++i)
        {
            float a, b, c, d;
            HermiteSegmentCoefficients(keys[i], keys[i + 1], a, b, c, d);
            AddKey(keys[i].time, curve, a, b, c, d);
        }
        AddKey(keys[count - 1].time, curve, 0.0f, 0.0f, 0.0f, keys[count - 1].value);
    }

    // The stream's words; without the closing frame when asked, to build damaged data.
    std::vector<std::uint32_t> Words(bool closingFrame = true) const
    {
        std::vector<StreamedKey> keys = m_Keys;
        std::stable_sort(keys.begin(), keys.end(), [](const StreamedKey& x, const StreamedKey& y) {
            return x.time < y.time || (x.time == y.time && x.curve < y.curve);
        });
        std::vector<std::uint32_t> words;
        for (std::size_t i = 0; i < keys.size();)
        {
            std::size_t j = i;
            while (j < keys.size() && keys[j].time == keys[i].time)
                ++j;
            PushFloat(words, keys[i].time);
            words.push_back(std::uint32_t(j - i));
            for (; i < j; ++i)
            {
                words.push_back(keys[i].curve);
                PushFloat(words, keys[i].a);
                PushFloat(words, keys[i].b);
                PushFloat(words, keys[i].c);
                PushFloat(words, keys[i].d);
            }
        }
        if (closingFrame)
        {
            PushFloat(words, std::numeric_limits<float>::infinity());
            words.push_back(0);
        }
        return words;
    }

    // Gives clip a copy of words from alloc, with this writer's curve count.
    void Install(kinetra::animation::StreamedClip& clip, const std::vector<std::uint32_t>& words, kinetra::memory::Allocator& alloc) const
    {
        InstallWords(clip, words, m_CurveCount, alloc);
    }
    void Install(kinetra::animation::StreamedClip& clip, kinetra::memory::Allocator& alloc) const { Install(clip, Words(), alloc); }

    static void InstallWords(kinetra::animation::StreamedClip& clip, const std::vector<std::uint32_t>& words, std::uint32_t curveCount,
                             kinetra::memory::Allocator& alloc)
    {
        kinetra::animation::DestroyStreamedClip(clip, alloc);
        clip.curveCount = curveCount;
        if (words.empty())
            return;
        std::uint32_t* data = static_cast<std::uint32_t*>(alloc.Allocate(words.size() * sizeof(std::uint32_t), 16));
        std::memcpy(data, words.data(), words.size() * sizeof(std::uint32_t));
        clip.data = data;
        clip.dataSize = std::uint32_t(words.size());
    }

    static void PushFloat(std::vector<std::uint32_t>& words, float value)
    {
        std::uint32_t word;
        std::memcpy(&word, &value, sizeof(word));
        words.push_back(word);
    }

private:
    std::uint32_t m_CurveCount;
    std::vector<StreamedKey> m_Keys;
};
} // namespace kinetratest
