#pragma once
// Colour over a normalised time 0-1: up to eight colour keys and eight alpha
// keys in 8-bit channels and 16-bit times, evaluated in fixed point.
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include <cstdint>

// The two key lists merged into one, with reciprocals precomputed so that
// evaluating it per particle needs no division. A snapshot: rebuild it after
// the gradient changes.
struct OptimizedGradient
{
    enum { kMaxKeys = 16 };

    uint32_t colors[kMaxKeys]; // ColorRGBA32 packed as little-endian words
    uint32_t times[kMaxKeys];  // 0-65535, strictly increasing
    uint32_t rcp[kMaxKeys];    // entry k >= 1: 2^24 / (times[k] - times[k-1]) + 1
    uint32_t keyCount;

    inline ColorRGBA32 Evaluate(float time) const;
};

class GradientNEW
{
public:
    enum { kMaxNumKeys = 8 };

    struct ColorKey
    {
        ColorRGBAf color;
        float time;

        ColorKey() : time(0.0F) {}
        ColorKey(const ColorRGBAf& inColor, float inTime) : color(inColor), time(inTime) {}
    };

    struct AlphaKey
    {
        float alpha;
        float time;

        AlphaKey() : alpha(0.0F), time(0.0F) {}
        AlphaKey(float inAlpha, float inTime) : alpha(inAlpha), time(inTime) {}
    };

    // Two white, opaque keys at 0 and 1 in both lists.
    GradientNEW();
    ~GradientNEW() {}

    static const char* GetTypeString() { return "GradientNEW"; }

    // At most eight keys are taken; channels and times are limited to [0, 1]
    // and the keys sorted by time, equal times keeping their given order.
    // Fewer than two keys become two keys of the first one's value.
    void SetKeys(const ColorKey* colorKeys, unsigned colorCount, const AlphaKey* alphaKeys, unsigned alphaCount);
    void SetColorKeys(const ColorKey* keys, unsigned count);
    void SetAlphaKeys(const AlphaKey* keys, unsigned count);

    void SwapColorKeys(int i, int j);
    void SwapAlphaKeys(int i, int j);
    void ValidateColorKeys();
    void ValidateAlphaKeys();

    // A one-key gradient that only GetConstantColor reads; it does not
    // survive a save and load.
    void SetConstantColor(const ColorRGBA32& color);
    ColorRGBA32 GetConstantColor() const { return m_Keys[0]; }

    inline ColorRGBA32 Evaluate(float time) const;
    // Returns the optimized key count.
    unsigned InitializeOptimized(OptimizedGradient& gradient) const;

    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }
    // Counts above eight are cut to eight.
    void SetNumColorKeys(int count);
    void SetNumAlphaKeys(int count);

    // Raw storage: r, g, b of key i are colour key i, its a is alpha key i.
    ColorRGBA32& GetKey(int i) { return m_Keys[i]; }
    const ColorRGBA32& GetKey(int i) const { return m_Keys[i]; }
    uint16_t& GetColorTime(int i) { return m_ColorTimes[i]; }
    uint16_t GetColorTime(int i) const { return m_ColorTimes[i]; }
    uint16_t& GetAlphaTime(int i) { return m_AlphaTimes[i]; }
    uint16_t GetAlphaTime(int i) const { return m_AlphaTimes[i]; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // Bounds the counts and repairs short lists, for data read from a stream.
    void ValidateAfterReading();

    ColorRGBA32 m_Keys[kMaxNumKeys];
    uint16_t m_ColorTimes[kMaxNumKeys];
    uint16_t m_AlphaTimes[kMaxNumKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};

namespace GradientFixedPoint
{
    // 0 below 0 (and for NaN), 65535 above 1, else t · 65535 rounded, in float.
    inline uint32_t QuantizeTime(float time)
    {
        if (!(time > 0.0F))
            return 0;
        if (time > 1.0F)
            return 65535;
        return (uint32_t)(time * 65535.0F + 0.5F);
    }

    // The segment [times[k-1], times[k]] holding the time already clamped to
    // the first and last time: the first k from 1 up whose time is not below.
    template<class TimeType>
    inline int FindSegment(const TimeType* times, int count, uint32_t time)
    {
        int k = 1;
        while (k < count - 1 && times[k] < time)
            ++k;
        return k;
    }

    inline uint32_t ClampTime(uint32_t time, uint32_t first, uint32_t last)
    {
        if (time < first)
            time = first;
        return time > last ? last : time;
    }

    // 0-256. Keys at the same time divide by 1; the clamp keeps unsorted
    // loaded times from leaving the range.
    inline int Fraction(uint32_t time, uint32_t start, uint32_t end)
    {
        int64_t span = (int64_t)end - (int64_t)start;
        if (span == 0)
            span = 1;
        const int64_t f = (((int64_t)time - (int64_t)start) * 65536 / span) / 256;
        return f < 0 ? 0 : (f > 256 ? 256 : (int)f);
    }

    // All four bytes of two packed colours at once: red and blue in one word,
    // green and alpha in another. Equal to a + (((b - a) · f) >> 8) per byte.
    inline uint32_t LerpPacked(uint32_t from, uint32_t to, uint32_t f)
    {
        const uint32_t redBlue = ((from & 0x00FF00FF) + ((((to & 0x00FF00FF) - (from & 0x00FF00FF)) * f) >> 8)) & 0x00FF00FF;
        const uint32_t greenAlpha =
            ((from & 0xFF00FF00) + ((((to >> 8) & 0x00FF00FF) - ((from >> 8) & 0x00FF00FF)) * f)) & 0xFF00FF00;
        return redBlue | greenAlpha;
    }

    inline uint8_t LerpByte(int from, int to, int f)
    {
        return (uint8_t)(from + (((to - from) * f) >> 8));
    }
}

inline ColorRGBA32 GradientNEW::Evaluate(float time) const
{
    using namespace GradientFixedPoint;
    const uint32_t t = QuantizeTime(time);
    ColorRGBA32 result(255, 255, 255, 255);

    const int colorCount = m_NumColorKeys;
    if (colorCount > 1)
    {
        const uint32_t clamped = ClampTime(t, m_ColorTimes[0], m_ColorTimes[colorCount - 1]);
        const int k = FindSegment(m_ColorTimes, colorCount, clamped);
        const int f = Fraction(clamped, m_ColorTimes[k - 1], m_ColorTimes[k]);
        result = ColorRGBA32::FromPacked(LerpPacked(m_Keys[k - 1].GetPacked(), m_Keys[k].GetPacked(), (uint32_t)f));
    }

    const int alphaCount = m_NumAlphaKeys;
    if (alphaCount > 1)
    {
        const uint32_t clamped = ClampTime(t, m_AlphaTimes[0], m_AlphaTimes[alphaCount - 1]);
        const int k = FindSegment(m_AlphaTimes, alphaCount, clamped);
        const int f = Fraction(clamped, m_AlphaTimes[k - 1], m_AlphaTimes[k]);
        result.a = LerpByte(m_Keys[k - 1].a, m_Keys[k].a, f);
    }
    return result;
}

inline ColorRGBA32 OptimizedGradient::Evaluate(float time) const
{
    using namespace GradientFixedPoint;
    if (keyCount < 2)
        return ColorRGBA32(255, 255, 255, 255);
    const uint32_t t = ClampTime(QuantizeTime(time), times[0], times[keyCount - 1]);
    const int k = FindSegment(times, (int)keyCount, t);
    const uint32_t f = ((t - times[k - 1]) * rcp[k]) >> 16;
    return ColorRGBA32::FromPacked(LerpPacked(colors[k - 1], colors[k], f));
}

template<class TransferFunction>
void GradientNEW::Transfer(TransferFunction& transfer)
{
    // Every field is stored but never shown on its own.
    const TransferMetaFlags kFieldFlags = kMetaHidden;
    static const char* const kKeyNames[kMaxNumKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[kMaxNumKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                             "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[kMaxNumKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                             "atime4", "atime5", "atime6", "atime7"};

    for (int i = 0; i < kMaxNumKeys; ++i)
        transfer.Transfer(m_Keys[i], kKeyNames[i], kFieldFlags);
    for (int i = 0; i < kMaxNumKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], kFieldFlags);
    for (int i = 0; i < kMaxNumKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], kFieldFlags);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kFieldFlags);
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kFieldFlags);
    transfer.Align();

    if (transfer.IsReading())
        ValidateAfterReading();
}
