/*
 * Stores lighting as nine coefficients per colour channel and converts it to and from a
 * four-coefficient form. Directional light passes through the basis evaluation, is multiplied by a
 * per-coefficient constant and then summed into the probe, while ambient light is added to the
 * constant term directly. One index table drives each conversion between the two forms, so both
 * directions agree on the order. Accumulating calls add to whatever the floats hold, so a new
 * probe needs SetZero or Expand first.
 */
#include "Runtime/Math/SphericalHarmonics.h"
#include <bit>
#include <cstdint>

using namespace SphericalHarmonics;

// Given by their bits so the table is the same on every compiler.
const float SphericalHarmonicsL2::kNormalizationConstants[kL2CoefficientCount] = {
    std::bit_cast<float>(0x3E906EBAu), std::bit_cast<float>(0xBEA6C6BCu), std::bit_cast<float>(0x3EA6C6BCu),
    std::bit_cast<float>(0xBEA6C6BCu), std::bit_cast<float>(0x3E8BD8A0u), std::bit_cast<float>(0xBE8BD8A0u),
    std::bit_cast<float>(0x3DA17B01u), std::bit_cast<float>(0xBE8BD8A0u), std::bit_cast<float>(0x3E0BD8A0u)};

namespace
{
// Where each L1 float lives among a channel's L2 coefficients.
const int kL1ToL2Index[kL1CoefficientCount] = {0, 3, 1, 2};

const float kBand0 = 0.2820948F;
// Multiplied by the matching normalization constant this gives 0.977205 x 0.325735 = 0.31831, or
// 1/pi, so changing either number alone rescales the linear terms.
const float kBand1 = 2.0F * std::bit_cast<float>(0x3EFA2A1Cu); // 2 x 0.48860252
const float kBand2XY = 1.0925485F;
// Three times 0.3153916, the usual factor of 3z² - 1, which lets the basis use z² - 1/3.
const float kBand2ZZ = 0.9461747F;
const float kBand2XXYY = 0.54627424F;
// 16·pi/17: the factor that turns a directional light into its irradiance terms.
const float kDirectionalLightScale = 2.956793F;
} // namespace

// Expects a unit vector: at length 2 the linear terms double and the products quadruple, but the
// 1/3 in term 6 stays fixed, so the result is no longer a plain multiple.
void EvaluateSphericalHarmonicsBasisL2(const Vector3f& d, float basis[kL2CoefficientCount])
{
    basis[0] = kBand0;
    basis[1] = -kBand1 * d.y;
    basis[2] = kBand1 * d.z;
    basis[3] = -kBand1 * d.x;
    basis[4] = kBand2XY * d.x * d.y;
    basis[5] = -kBand2XY * d.y * d.z;
    basis[6] = kBand2ZZ * (d.z * d.z - 0.33333334F);
    basis[7] = -kBand2XY * d.x * d.z;
    basis[8] = kBand2XXYY * (d.x * d.x - d.y * d.y);
}

void SphericalHarmonicsL1::SetZero()
{
    for (float& f : sh)
        f = 0.0F;
}

void SphericalHarmonicsL1::AddWeighted(const SphericalHarmonicsL1& other, float weight)
{
    // A copy keeps the result right when other is this probe.
    const SphericalHarmonicsL1 source = other;
    for (int i = 0; i < kChannelCount * kL1CoefficientCount; ++i)
        sh[i] += source.sh[i] * weight;
}

void SphericalHarmonicsL1::Shrink(const SphericalHarmonicsL2& l2)
{
    for (int channel = 0; channel < kChannelCount; ++channel)
    {
        // The table offsets are within one channel: green's second L1 float, sh[5], comes from L2
        // float 9 + 3 = 12.
        const float* from = l2.GetPtr((ColorChannel)channel);
        float* to = GetPtr((ColorChannel)channel);
        for (int i = 0; i < kL1CoefficientCount; ++i)
            to[i] = from[kL1ToL2Index[i]];
    }
}

void SphericalHarmonicsL2::SetZero()
{
    for (float& f : sh)
        f = 0.0F;
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator+=(const SphericalHarmonicsL2& other)
{
    const SphericalHarmonicsL2 source = other;
    for (int i = 0; i < kChannelCount * kL2CoefficientCount; ++i)
        sh[i] += source.sh[i];
    return *this;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    const SphericalHarmonicsL2 source = other;
    for (int i = 0; i < kChannelCount * kL2CoefficientCount; ++i)
        sh[i] += source.sh[i] * weight;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL1& l1, float weight)
{
    for (int channel = 0; channel < kChannelCount; ++channel)
    {
        const float* from = l1.GetPtr((ColorChannel)channel);
        float* to = GetPtr((ColorChannel)channel);
        for (int i = 0; i < kL1CoefficientCount; ++i)
            to[kL1ToL2Index[i]] += from[i] * weight;
    }
}

void SphericalHarmonicsL2::Expand(const SphericalHarmonicsL1& l1)
{
    for (int channel = 0; channel < kChannelCount; ++channel)
    {
        const float* from = l1.GetPtr((ColorChannel)channel);
        float* to = GetPtr((ColorChannel)channel);
        for (int i = 0; i < kL1CoefficientCount; ++i)
            to[kL1ToL2Index[i]] = from[i];
        // The table's targets are exactly 0-3, so starting at 4 overwrites the rest and no earlier
        // quadratic term survives.
        for (int i = kL1CoefficientCount; i < kL2CoefficientCount; ++i)
            to[i] = 0.0F;
    }
}

void SphericalHarmonicsL2::AddAmbientLight(const ColorRGBAf& color)
{
    GetPtr(kChannelRed)[0] += color.r;
    GetPtr(kChannelGreen)[0] += color.g;
    GetPtr(kChannelBlue)[0] += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
{
    float basis[kL2CoefficientCount];
    EvaluateSphericalHarmonicsBasisL2(direction, basis);
    for (int channel = 0; channel < kChannelCount; ++channel)
    {
        // ColorChannel values double as colour indices, 0 to 2 for r, g and b. A red of 1 adds
        // 2.956793 x 0.2820948 x 0.2820948 = 4/17 to coefficient 0.
        const float intensity = color[channel] * kDirectionalLightScale;
        float* coefficients = GetPtr((ColorChannel)channel);
        // Terms 1, 3, 5 and 7 are negative in both the constants and the basis, so the signs
        // cancel; flipping one table alone would reverse the light on those terms.
        for (int i = 0; i < kL2CoefficientCount; ++i)
            coefficients[i] += intensity * kNormalizationConstants[i] * basis[i];
    }
}
