/*
 * Packs a rotation curve into integer time steps, quaternions and low-precision tangents, and
 * restores it. Both directions treat the key times separately from the rest, and the three vectors
 * must agree on the number of keys. Decompression checks and unpacks values and tangents into
 * temporaries before it writes to the curve.
 */
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

void CompressedAnimationCurve::CompressTimeKeys(const QuaternionCurve& curve)
{
    const int count = curve.GetKeyCount();
    // Starting from 0 means the base moves just for negative times: keys at -0.5 and 0.5 store 0
    // and 100, while a curve starting at 2 seconds stores 200 first.
    float base = 0.0F;
    for (int i = 0; i < count; ++i)
        base = std::min(base, curve.GetKey(i).time);
    dynamic_array<uint32_t> deltas(static_cast<size_t>(count), kMemTempAlloc);
    int32_t previous = 0;
    for (int i = 0; i < count; ++i)
    {
        // The cast cuts off, so 0.019 becomes 1. Differences are taken between the cut totals, so
        // the loss does not add up: 0, 0.5 and 1.25 give totals 0, 50, 125 and differences 0, 50,
        // 75.
        const int32_t hundredths = int32_t((curve.GetKey(i).time - base) * 100.0F);
        deltas[i] = uint32_t(hundredths - previous);
        previous = hundredths;
    }
    m_Times.PackInts(deltas.data(), deltas.size());
}

bool CompressedAnimationCurve::DecompressTimeKeys(QuaternionCurve& curve) const
{
    dynamic_array<uint32_t> deltas(m_Times.m_NumItems, kMemTempAlloc);
    if (!deltas.empty() && !m_Times.UnpackInts(deltas.data()))
        return false;
    curve.GetKeys().resize_initialized(deltas.size());
    // Summed as integers and scaled afterwards, so rounding does not build up along the curve.
    uint32_t total = 0;
    for (size_t i = 0; i < deltas.size(); ++i)
    {
        total += deltas[i];
        curve.GetKey(int(i)).time = float(double(total) * 0.01);
    }
    return true;
}

void CompressedAnimationCurve::CompressQuatCurve(const QuaternionCurve& curve, const core::string& path)
{
    CompressTimeKeys(curve);
    const int count = curve.GetKeyCount();
    dynamic_array<float> values(size_t(count) * 4, kMemTempAlloc);
    // In-tangents fill the first count * 4 entries and out-tangents the second half, so leaving
    // out the second half is just a matter of packing fewer values.
    dynamic_array<float> slopes(size_t(count) * 8, kMemTempAlloc);
    bool outDiffers = false;
    for (int i = 0; i < count; ++i)
    {
        const KeyframeTpl<Quaternionf>& key = curve.GetKey(i);
        for (int c = 0; c < 4; ++c)
        {
            values[i * 4 + c] = key.value[c];
            slopes[i * 4 + c] = key.inSlope[c];
            slopes[(count + i) * 4 + c] = key.outSlope[c];
            outDiffers |= key.inSlope[c] != key.outSlope[c];
        }
    }
    m_Values.PackQuats(values.data(), size_t(count));
    m_Slopes.PackFloats(slopes.data(), 1, 4, outDiffers ? count * 8 : count * 4, 6, false);
    m_PreInfinity = curve.GetInternalPreInfinity();
    m_PostInfinity = curve.GetInternalPostInfinity();
    m_Path = path;
}

bool CompressedAnimationCurve::DecompressQuatCurve(QuaternionCurve& curve, core::string& path) const
{
    // 64 bits keep keys * 8 from wrapping and matching a wrong tangent count.
    const uint64_t keys = m_Times.m_NumItems;
    const uint64_t slopeValues = m_Slopes.m_NumItems;
    if (m_Values.m_NumItems != keys || (slopeValues != keys * 4 && slopeValues != keys * 8) || !m_Times.IsValid() ||
        !m_Values.IsValid() || !m_Slopes.IsValid())
    {
        ErrorString("Compressed rotation curve has inconsistent key counts; the curve is left unchanged");
        return false;
    }
    dynamic_array<float> values(size_t(keys) * 4, kMemTempAlloc);
    dynamic_array<float> slopes(size_t(keys) * 8, kMemTempAlloc);
    if ((keys != 0 && !m_Values.UnpackQuats(values.data())) ||
        (slopeValues != 0 && !m_Slopes.UnpackFloats(slopes.data(), 1, 4)))
        return false;

    // Must come before the loop, as it resizes the key array that the loop fills.
    DecompressTimeKeys(curve);
    // With no keys both allowed tangent counts are 0, and there is nothing to read. Otherwise a
    // missing second half means out equals in.
    const bool hasOut = slopeValues == keys * 8 && keys != 0;
    for (size_t i = 0; i < keys; ++i)
    {
        KeyframeTpl<Quaternionf>& key = curve.GetKey(int(i));
        for (int c = 0; c < 4; ++c)
        {
            key.value[c] = values[i * 4 + c];
            key.inSlope[c] = slopes[i * 4 + c];
            key.outSlope[c] = hasOut ? slopes[(keys + i) * 4 + c] : key.inSlope[c];
        }
    }
    curve.SetPreInfinity(FromInternalInfinity(m_PreInfinity));
    curve.SetPostInfinity(FromInternalInfinity(m_PostInfinity));
    // The keys were written directly, so what the curve has cached no longer fits them.
    curve.InvalidateCache();
    path = m_Path;
    return true;
}
