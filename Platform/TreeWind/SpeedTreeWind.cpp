/*
 * Simulates the wind of a tree and fills the table of floats its shader reads.
 * SetDirectionAndStrength only stores a request; each Advance eases the current wind towards it,
 * works out how far every oscillator moves in this step and rebuilds the table from the response
 * curves at the current strength. The running oscillation times belong to the caller, who adds the
 * step with ComputeOscillationTimes, so the table holds 0 in the slots meant for them. The curve
 * names come from separate tables built once.
 */
#include "Platform/TreeWind/SpeedTreeWind.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
    // Closer than this, current and requested values count as equal.
    constexpr float kSettleTolerance = 1e-4f;
    // Longer frame gaps are stepped as this much, so a stall does not fling the wind.
    constexpr double kMaxStep = 1.0;

    // Sized for the longest list; a list of ten leaves the remaining strings empty.
    struct NameTable
    {
        std::string names[100];
    };

    // With twoDigits the index is split into tens and units: 37 gives "Oscillation3_7". Otherwise
    // it is appended as it is.
    NameTable MakeNames(const char* prefix, int count, bool twoDigits)
    {
        NameTable table;
        for (int i = 0; i < count; ++i)
        {
            char buffer[64];
            if (twoDigits)
                std::snprintf(buffer, sizeof(buffer), "%s%d_%d", prefix, i / 10, i % 10);
            else
                std::snprintf(buffer, sizeof(buffer), "%s%d", prefix, i);
            table.names[i] = buffer;
        }
        return table;
    }

    // The enum's value is the index, so the rows must stay in the order of SpeedTreeWindNameList.
    const NameTable& TableFor(SpeedTreeWindNameList list)
    {
        // Built on first use; safe from the loading thread.
        static const std::array<NameTable, 12> tables = {
            MakeNames("Oscillation", 100, true),
            MakeNames("m_afGlobalDistance_", 10, false),
            MakeNames("m_afGlobalDirectionAdherence_", 10, false),
            MakeNames("m_afDistance_", 10, false),
            MakeNames("m_afDirectionAdherence_", 10, false),
            MakeNames("m_afWhip_", 10, false),
            MakeNames("m_afRippleDistance_", 10, false),
            MakeNames("m_afTumbleFlip_", 10, false),
            MakeNames("m_afTumbleTwist_", 10, false),
            MakeNames("m_afTumbleDirectionAdherence_", 10, false),
            MakeNames("m_afTwitchThrow_", 10, false),
            MakeNames("m_afFrondRippleDistance_", 10, false),
        };
        return tables[static_cast<int>(list)];
    }

    // A curve of ten samples over strength 0..1, linearly interpolated.
    float Sample(const float (&curve)[SpeedTreeWind::kCurveSamples], float strength)
    {
        const float s = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 0.0f;
        const float x = s * float(SpeedTreeWind::kCurveSamples - 1);
        // The cap keeps i + 1 inside the curve. Strength 0.5 gives x = 4.5, halfway between
        // samples 4 and 5; strength 1 gives x = 9, read as i = 8 with t = 1, which is exactly the
        // last sample.
        const int i = std::min(int(x), SpeedTreeWind::kCurveSamples - 2);
        const float t = x - float(i);
        return curve[i] + (curve[i + 1] - curve[i]) * t;
    }

    // The share of the remaining way covered in dt at this response rate.
    float EaseFactor(double dt, float response)
    {
        // Written as a negation so that NaN lands here too. Such a rate means no easing: the
        // request is reached at once, even with dt 0.
        if (!(response > 0.0f))
            return 1.0f;
        // A dt of 0.02 at rate 5 covers a tenth of the way. The limit of 1 keeps a long step from
        // overshooting the request.
        return float(std::min(1.0, dt * double(response)));
    }

    bool Near(float a, float b) { return std::fabs(a - b) <= kSettleTolerance; }
}

// The pointer stays valid for the rest of the run, since the tables are static. The index is not
// checked and must lie within the list.
const char* SpeedTreeWindFieldName(SpeedTreeWindNameList list, int index)
{
    return TableFor(list).names[index].c_str();
}

SpeedTreeWind::SpeedTreeWind()
    : m_afCurrentDirection{1.0f, 0.0f, 0.0f}, m_fCurrentStrength(0.0f), m_afRequestedDirection{1.0f, 0.0f, 0.0f},
      m_fRequestedStrength(0.0f), m_dLastTime(0.0), m_bHasTime(false), m_afIncrements{}, m_afShaderTable{}
{
}

// Copies the settings alone. Wind, clock, increments and shader table stay this object's own, and
// the table shows the new settings only after the next Advance.
void SpeedTreeWind::CopySettingsFrom(const SpeedTreeWind& other)
{
    m_sParams = other.m_sParams;
    std::copy(other.m_afBranchWindAnchor, other.m_afBranchWindAnchor + 3, m_afBranchWindAnchor);
    m_fMaxBranchLevel1Length = other.m_fMaxBranchLevel1Length;
    std::copy(other.m_abOptions, other.m_abOptions + kOptionCount, m_abOptions);
}

// The first three floats are the direction, the fourth is the strength. The current wind does not
// move until Advance.
void SpeedTreeWind::SetDirectionAndStrength(const float directionAndStrength[4])
{
    for (int i = 0; i < 3; ++i)
        m_afRequestedDirection[i] = directionAndStrength[i];
    m_fRequestedStrength = directionAndStrength[3];
}

// Exact comparison can work here because Advance sets the current values equal to the requested
// ones once they are near.
bool SpeedTreeWind::InTransition() const
{
    if (m_fCurrentStrength != m_fRequestedStrength)
        return true;
    for (int i = 0; i < 3; ++i)
    {
        if (m_afCurrentDirection[i] != m_afRequestedDirection[i])
            return true;
    }
    return false;
}

void SpeedTreeWind::Advance(bool enabled, double time)
{
    double dt = 0.0;
    // The first call, and a clock that stands still or runs backwards, give a step of 0.
    if (m_bHasTime && time > m_dLastTime)
        dt = std::min(time - m_dLastTime, kMaxStep);
    m_dLastTime = time;
    m_bHasTime = true;
    if (!enabled)
    {
        // Zero increments hold the caller's times where they are. The eased wind is left alone,
        // and as the clock was already moved on, enabling again does not count the pause.
        std::fill(m_afIncrements, m_afIncrements + kOscillatorCount, 0.0f);
        StillTable();
        return;
    }

    const float strengthStep = EaseFactor(dt, m_sParams.m_fStrengthResponse);
    m_fCurrentStrength += (m_fRequestedStrength - m_fCurrentStrength) * strengthStep;
    // Easing alone only creeps closer, so the last bit is closed by assignment. The same line
    // recovers from a current strength that has become infinite or NaN.
    if (Near(m_fCurrentStrength, m_fRequestedStrength) || !std::isfinite(m_fCurrentStrength))
        m_fCurrentStrength = m_fRequestedStrength;

    const float directionStep = EaseFactor(dt, m_sParams.m_fDirectionResponse);
    float eased[3];
    for (int i = 0; i < 3; ++i)
        eased[i] = m_afCurrentDirection[i] + (m_afRequestedDirection[i] - m_afCurrentDirection[i]) * directionStep;
    const float length = std::sqrt(eased[0] * eased[0] + eased[1] * eased[1] + eased[2] * eased[2]);
    bool settled = true;
    for (int i = 0; i < 3; ++i)
    {
        // Blending two directions shortens the vector, so it is brought back to length 1. Halfway
        // between opposite directions the length is 0, and the requested direction is taken
        // instead of dividing by it.
        m_afCurrentDirection[i] = length > 1e-6f ? eased[i] / length : m_afRequestedDirection[i];
        settled = settled && Near(m_afCurrentDirection[i], m_afRequestedDirection[i]);
    }
    if (settled)
        std::copy(m_afRequestedDirection, m_afRequestedDirection + 3, m_afCurrentDirection);

    // Uses the strength just eased, so it must come after the easing above. The curve gives the
    // oscillator's speed, and dt turns it into this step's advance.
    for (int o = 0; o < kOscillatorCount; ++o)
        m_afIncrements[o] = float(dt) * Sample(m_sParams.m_afOscillation[o], m_fCurrentStrength);
    BuildTable();
}

// Moves the clock only, so the next Advance does not count the time skipped here. Increments and
// table keep their last values.
void SpeedTreeWind::AdvanceWithoutUpdate(double time)
{
    m_dLastTime = time;
    m_bHasTime = true;
}

// Adds to the caller's array in place, so call it once per Advance for each set of times; a second
// call would add the same step again.
void SpeedTreeWind::ComputeOscillationTimes(float times[kOscillatorCount]) const
{
    for (int o = 0; o < kOscillatorCount; ++o)
        times[o] += m_afIncrements[o];
}

void SpeedTreeWind::StillTable()
{
    std::fill(m_afShaderTable, m_afShaderTable + kShaderTableFloats, 0.0f);
}

void SpeedTreeWind::BuildTable()
{
    const SParams& p = m_sParams;
    const float s = m_fCurrentStrength;
    // The position of each value is the layout the shader reads, in groups of four. Too many
    // values fail to compile, but a missing one silently shifts all that follow and leaves zeros
    // at the end. A global height of 0 gives a reciprocal of 0 instead of a division by zero.
    const float table[kShaderTableFloats] = {
        // wind vector
        m_afCurrentDirection[0], m_afCurrentDirection[1], m_afCurrentDirection[2], s,
        // global sway (x is the caller's time)
        0.0f, p.m_fGlobalHeight > 0.0f ? 1.0f / p.m_fGlobalHeight : 0.0f, Sample(p.m_afGlobalDistance, s),
        p.m_fGlobalHeightExponent,
        // branch sway (x and z are the caller's times)
        0.0f, Sample(p.m_sBranch[0].m_afDistance, s), 0.0f, Sample(p.m_sBranch[1].m_afDistance, s),
        // branch twitch
        p.m_sBranch[0].m_fTwitch, p.m_sBranch[0].m_fTwitchFreqScale, p.m_sBranch[1].m_fTwitch,
        p.m_sBranch[1].m_fTwitchFreqScale,
        // branch whip
        Sample(p.m_sBranch[0].m_afWhip, s), Sample(p.m_sBranch[1].m_afWhip, s), 0.0f, 0.0f,
        // branch anchor
        m_afBranchWindAnchor[0], m_afBranchWindAnchor[1], m_afBranchWindAnchor[2],
        m_fMaxBranchLevel1Length * p.m_fAnchorDistanceScale + p.m_fAnchorOffset,
        // direction adherences
        Sample(p.m_afGlobalDirectionAdherence, s), Sample(p.m_sBranch[0].m_afDirectionAdherence, s),
        Sample(p.m_sBranch[1].m_afDirectionAdherence, s), 0.0f,
        // turbulences
        p.m_sBranch[0].m_fTurbulence * s, p.m_sBranch[1].m_fTurbulence * s, 0.0f, 0.0f,
        // leaf group 1: ripple, tumble, twitch
        0.0f, Sample(p.m_sLeaf[0].m_afRippleDistance, s), 0.0f, 0.0f,
        0.0f, Sample(p.m_sLeaf[0].m_afTumbleFlip, s), Sample(p.m_sLeaf[0].m_afTumbleTwist, s),
        Sample(p.m_sLeaf[0].m_afTumbleDirectionAdherence, s),
        Sample(p.m_sLeaf[0].m_afTwitchThrow, s), p.m_sLeaf[0].m_fTwitchSharpness, 0.0f, 0.0f,
        // leaf group 2
        0.0f, Sample(p.m_sLeaf[1].m_afRippleDistance, s), 0.0f, 0.0f,
        0.0f, Sample(p.m_sLeaf[1].m_afTumbleFlip, s), Sample(p.m_sLeaf[1].m_afTumbleTwist, s),
        Sample(p.m_sLeaf[1].m_afTumbleDirectionAdherence, s),
        Sample(p.m_sLeaf[1].m_afTwitchThrow, s), p.m_sLeaf[1].m_fTwitchSharpness, 0.0f, 0.0f,
        // frond ripple
        0.0f, Sample(p.m_afFrondRippleDistance, s), p.m_fFrondRippleTile, p.m_fFrondRippleLightingScalar,
    };
    std::copy(table, table + kShaderTableFloats, m_afShaderTable);
}
