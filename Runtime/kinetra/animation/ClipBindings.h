#pragma once
// How one clip's sampled curves feed the values of an animation set: per
// value of each kind the clip-output index of its first curve, -1 when the
// clip does not animate it. The arrays are as long as the set's runs of that
// kind; the integer-remap table belongs to the clip asset.
#include <cstdint>

namespace kinetra
{
namespace animation
{
struct ClipBindings
{
    std::int16_t* m_PositionIndex = nullptr;
    std::int16_t* m_QuaternionIndex = nullptr;
    std::int16_t* m_EulerIndex = nullptr;
    std::int16_t* m_EulerRotationOrder = nullptr;
    std::int16_t* m_ScaleIndex = nullptr;
    std::int16_t* m_FloatIndex = nullptr;
    std::int16_t* m_IntIndex = nullptr;
    const std::int32_t* m_IntegerRemap = nullptr;
    // Entries of m_IntegerRemap: a curve value selecting outside keeps the default.
    std::uint32_t m_IntegerRemapCount = 0;
};
} // namespace animation
} // namespace kinetra
