#pragma once
// The parameter types of the particle modules: a float (MinMaxCurve) or a
// colour (MinMaxGradient) that is a constant, a curve over normalized time,
// or a per-particle random pick between two of them.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include <bit>
#include <cstdint>
#include <type_traits>

enum MinMaxCurveState
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3
};

enum MinMaxGradientState
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGRandomBetweenTwoColors = 2,
    kMMGRandomBetweenTwoGradients = 3
};

// How a module loop evaluates a curve, chosen once per update.
enum ParticleSystemCurveEvalMode
{
    kEMScalar = 0,
    kEMOptimized = 1,
    kEMOptimizedMinMax = 2,
    kEMSlow = 3
};

// The first float draw of a generator seeded with x, without the generator.
inline uint32_t ParticleRandomWord(uint32_t x)
{
    const uint32_t w = x * 0x6AB51B9Du + 0x714ACB3Fu;
    const uint32_t t = x ^ (x << 11);
    return w ^ (w >> 19) ^ t ^ (t >> 8);
}

// The [0, 1] fraction of one generator word, as Rand::GetFloat makes it.
inline float RandomWordFraction(uint32_t word)
{
    return float(word & 0x7FFFFFu) * std::bit_cast<float>(0x34000001u);
}

// The colour byte of one generator word.
inline uint32_t RandomWordByte(uint32_t word)
{
    return (word >> 15) & 0xFFu;
}

inline float GenerateRandom(uint32_t x)
{
    return RandomWordFraction(ParticleRandomWord(x));
}

inline uint32_t GenerateRandomByte(uint32_t x)
{
    return (ParticleRandomWord(x) & 0x7FFFFFu) >> 15;
}

struct MinMaxAnimationCurves
{
    AnimationCurve max;
    AnimationCurve min;
};

struct MinMaxOptimizedPolyCurves
{
    OptimizedPolynomialCurve max;
    OptimizedPolynomialCurve min;

    void Integrate();
    void DoubleIntegrate();
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
};

struct MinMaxPolyCurves
{
    PolynomialCurve max;
    PolynomialCurve min;

    void Integrate();
    void DoubleIntegrate();
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
};

bool BuildCurves(MinMaxOptimizedPolyCurves& out, const MinMaxAnimationCurves& curves, float scalar, int16_t state);
void BuildCurves(MinMaxPolyCurves& out, const MinMaxAnimationCurves& curves, float scalar, int16_t state);
bool CurvesSupportProcedural(const MinMaxAnimationCurves& curves, int16_t state);
// Widens range to hold every value the curve takes between its keys.
void CalculateCurveRangesValue(Vector2f& range, const AnimationCurve& curve);

class MinMaxCurve
{
public:
    MinMaxOptimizedPolyCurves polyCurves;
    float scalar;
    int16_t minMaxState;
    bool isOptimizedCurve;
    MinMaxAnimationCurves editorCurves;

    MinMaxCurve();

    static const char* GetTypeString() { return "MinMaxCurve"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(editorCurves.max, "maxCurve");
        transfer.Transfer(editorCurves.min, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if (transfer.IsReading())
            BuildCurves();
    }

    AnimationCurve& GetMaxCurve() { return editorCurves.max; }
    const AnimationCurve& GetMaxCurve() const { return editorCurves.max; }
    AnimationCurve& GetMinCurve() { return editorCurves.min; }
    const AnimationCurve& GetMinCurve() const { return editorCurves.min; }

    // Rebuilds the fast form from the curves and the scalar.
    void BuildCurves();
    void SetScalar(float value)
    {
        scalar = value;
        BuildCurves();
    }

    // The value at normalized time t for the random value r in [0, 1].
    float Evaluate(float t, float r) const;
    ParticleSystemCurveEvalMode GetEvalMode() const;

    // Range of the value over the curve, for bounds; not reordered for a
    // negative scalar.
    Vector2f FindMinMax() const;
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
};

struct OptimizedMinMaxGradient
{
    OptimizedGradient max;
    OptimizedGradient min;
};

class MinMaxGradient
{
public:
    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    int16_t minMaxState;

    MinMaxGradient();

    static const char* GetTypeString() { return "MinMaxGradient"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }

    void InitializeOptimized(OptimizedMinMaxGradient& out) const;
    // The colour at t for the 8-bit random value r8, by state.
    ColorRGBA32 Evaluate(float t, uint32_t r8) const;
};

// One curve value in a mode chosen once per loop; the mode must fit the
// curve (GetEvalMode, or a weaker mode the caller settled for).
template<ParticleSystemCurveEvalMode Mode>
inline float EvaluateInMode(const MinMaxCurve& curve, float t, float r)
{
    if constexpr (Mode == kEMScalar)
        return curve.scalar;
    else if constexpr (Mode == kEMOptimized)
        return curve.polyCurves.max.Evaluate(t);
    else if constexpr (Mode == kEMOptimizedMinMax)
        return (1.0F - r) * curve.polyCurves.min.Evaluate(t) + r * curve.polyCurves.max.Evaluate(t);
    else
    {
        const float v = curve.editorCurves.max.Evaluate(t) * curve.scalar;
        if (curve.minMaxState != kMMCTwoCurves)
            return v;
        return (1.0F - r) * (curve.editorCurves.min.Evaluate(t) * curve.scalar) + r * v;
    }
}

// Calls body with the mode as a compile-time constant, so that each mode
// runs its own loop without branches on it.
template<class Body>
inline void WithCurveEvalMode(ParticleSystemCurveEvalMode mode, Body&& body)
{
    switch (mode)
    {
        case kEMScalar:
            body(std::integral_constant<ParticleSystemCurveEvalMode, kEMScalar>());
            break;
        case kEMOptimized:
            body(std::integral_constant<ParticleSystemCurveEvalMode, kEMOptimized>());
            break;
        case kEMOptimizedMinMax:
            body(std::integral_constant<ParticleSystemCurveEvalMode, kEMOptimizedMinMax>());
            break;
        default:
            body(std::integral_constant<ParticleSystemCurveEvalMode, kEMSlow>());
            break;
    }
}

// Whether a mode blends by a per-particle random value.
constexpr bool CurveEvalModeUsesRandom(ParticleSystemCurveEvalMode mode)
{
    return mode == kEMOptimizedMinMax || mode == kEMSlow;
}

ColorRGBA32 EvaluateRandomGradient(const MinMaxGradient& gradient, float t, uint32_t r8);
