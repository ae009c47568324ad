#pragma once
// Incoming light as spherical-harmonics coefficients per colour channel:
// order 2 (nine coefficients) for full probes, order 1 (four) where only the
// constant and linear terms are kept.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

namespace SphericalHarmonics
{
enum ColorChannel
{
    kChannelRed = 0,
    kChannelGreen = 1,
    kChannelBlue = 2,
    kChannelCount = 3
};

const int kL2CoefficientCount = 9;
const int kL1CoefficientCount = 4;
} // namespace SphericalHarmonics

struct SphericalHarmonicsL2;

// Per channel the L2 coefficients 0, 3, 1, 2: the constant term, then x, y, z.
struct SphericalHarmonicsL1
{
    float sh[SphericalHarmonics::kChannelCount * SphericalHarmonics::kL1CoefficientCount];

    void SetZero();
    void AddWeighted(const SphericalHarmonicsL1& other, float weight);
    // The constant and linear coefficients of l2.
    void Shrink(const SphericalHarmonicsL2& l2);

    float* GetPtr(SphericalHarmonics::ColorChannel channel) { return sh + channel * SphericalHarmonics::kL1CoefficientCount; }
    const float* GetPtr(SphericalHarmonics::ColorChannel channel) const { return sh + channel * SphericalHarmonics::kL1CoefficientCount; }
};

// Channel-major: coefficients 0-8 of red, then of green, then of blue.
struct SphericalHarmonicsL2
{
    float sh[SphericalHarmonics::kChannelCount * SphericalHarmonics::kL2CoefficientCount];

    void SetZero();
    SphericalHarmonicsL2& operator+=(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // Coefficients 0-3 of each channel gain l1·weight; 4-8 are unchanged.
    void AddWeighted(const SphericalHarmonicsL1& l1, float weight);
    // Coefficients 0-3 from l1, 4-8 zero.
    void Expand(const SphericalHarmonicsL1& l1);

    // Adds the colour, unscaled, to coefficient 0 of each channel.
    void AddAmbientLight(const ColorRGBAf& color);
    // Light from the unit direction (not normalised here); alpha is ignored.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);

    float* GetPtr(SphericalHarmonics::ColorChannel channel) { return sh + channel * SphericalHarmonics::kL2CoefficientCount; }
    const float* GetPtr(SphericalHarmonics::ColorChannel channel) const { return sh + channel * SphericalHarmonics::kL2CoefficientCount; }
    float& GetCoefficient(SphericalHarmonics::ColorChannel channel, int index) { return GetPtr(channel)[index]; }
    float GetCoefficient(SphericalHarmonics::ColorChannel channel, int index) const { return GetPtr(channel)[index]; }

    static const float kNormalizationConstants[SphericalHarmonics::kL2CoefficientCount];

    // Stored as 27 floats "sh[ 0]" .. "sh[26]", one blank before a single digit.
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < SphericalHarmonics::kChannelCount * SphericalHarmonics::kL2CoefficientCount; ++i)
            transfer.Transfer(sh[i], kNames[i]);
    }
};

// The nine basis functions of a unit direction, in coefficient order.
void EvaluateSphericalHarmonicsBasisL2(const Vector3f& direction, float basis[SphericalHarmonics::kL2CoefficientCount]);
