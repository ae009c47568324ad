/*
 * Checks the wind object through its public interface: the state at rest, easing toward a request,
 * disabled and clock-only advances, copying of settings, and field names. The timed tests first
 * call Advance at 0.0 to set the clock, so that the next call has a known step. Each test builds
 * its own winds and shares nothing with the others.
 */
#include "Platform/TreeWind/SpeedTreeWind.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>

namespace
{
    // Compares exactly, so one tiny leftover value fails the check, and so does a NaN, which is
    // unequal to 0.
    bool TableIsStill(const SpeedTreeWind& wind)
    {
        for (int i = 0; i < SpeedTreeWind::kShaderTableFloats; ++i)
        {
            if (wind.GetShaderTable()[i] != 0.0f)
                return false;
        }
        return true;
    }

    // Packs the arguments in the layout the setter reads, with strength as the fourth float.
    void Request(SpeedTreeWind& wind, float x, float y, float z, float strength)
    {
        const float request[4] = {x, y, z, strength};
        wind.SetDirectionAndStrength(request);
    }
}

SUITE(SpeedTreeWindTests)
{
    TEST(NewWind_IsAtRestAlongX_WithTheStoredDefaults)
    {
        SpeedTreeWind wind;
        CHECK(!wind.InTransition());
        CHECK_EQUAL(0.0f, wind.GetCurrentStrength());
        CHECK_EQUAL(1.0f, wind.GetRequestedDirection()[0]);
        CHECK_EQUAL(0.0f, wind.GetRequestedDirection()[2]);
        CHECK_EQUAL(5.0f, wind.m_sParams.m_fStrengthResponse);
        // The second level and the second leaf group are read on purpose, to show that the
        // defaults reach both array elements.
        CHECK_EQUAL(0.75f, wind.m_sParams.m_sBranch[1].m_fTwitch);
        CHECK_EQUAL(0.005f, wind.m_sParams.m_sLeaf[1].m_fRollSeparation);
        CHECK_EQUAL(-0.5f, wind.m_sParams.m_fRollingBranchVerticalOffset);
        CHECK(TableIsStill(wind));
    }

    TEST(Request_EasesCurrentTowardIt_AndSettlesExactly)
    {
        SpeedTreeWind wind;
        wind.Advance(true, 0.0);
        Request(wind, 0.0f, 0.0f, 1.0f, 2.0f);
        CHECK(wind.InTransition());
        wind.Advance(true, 0.05);
        // Part of the way after one short step, in the requested sense.
        CHECK(wind.GetCurrentStrength() > 0.0f && wind.GetCurrentStrength() < 2.0f);
        CHECK(wind.GetCurrentDirection()[2] > 0.0f);
        CHECK(wind.InTransition());
        // Frames 0 and 1 were the calls at 0.0 and 0.05, so counting resumes at 2, time 0.1. The
        // bound of 200 ends the loop at 9.95 if the wind never settles, and the check below then
        // fails.
        for (int frame = 2; frame < 200 && wind.InTransition(); ++frame)
            wind.Advance(true, frame * 0.05);
        CHECK(!wind.InTransition());
        // Exact comparison is intended: an easing that only came ever closer to 2 would not pass.
        CHECK_EQUAL(2.0f, wind.GetCurrentStrength());
        CHECK_EQUAL(1.0f, wind.GetCurrentDirection()[2]);
        CHECK_EQUAL(2.0f, wind.GetShaderTable()[3]);
    }

    TEST(DisabledAdvance_StillsTheTable_AndAddsNoOscillation)
    {
        SpeedTreeWind wind;
        // Each row is flat, so its frequency is o + 1 at whatever strength the curve is sampled.
        // Over a step of 0.5, row 0 adds 0.5 and row 9 adds 5.
        for (int o = 0; o < SpeedTreeWind::kOscillatorCount; ++o)
            for (int i = 0; i < SpeedTreeWind::kCurveSamples; ++i)
                wind.m_sParams.m_afOscillation[o][i] = float(o + 1);
        Request(wind, 1.0f, 0.0f, 0.0f, 1.0f);
        wind.Advance(true, 0.0);
        wind.Advance(true, 0.5);
        CHECK(!TableIsStill(wind));
        float times[10] = {};
        wind.ComputeOscillationTimes(times);
        // Each oscillator integrates its own frequency over the step.
        CHECK_CLOSE(0.5f, times[0], 1e-6f);
        CHECK_CLOSE(5.0f, times[9], 1e-6f);
        wind.Advance(false, 1.0);
        CHECK(TableIsStill(wind));
        wind.ComputeOscillationTimes(times);
        // The call above adds to the same array, so increments left over from the enabled step
        // would make this 10.
        CHECK_CLOSE(5.0f, times[9], 1e-6f);
    }

    TEST(AdvanceWithoutUpdate_MovesOnlyTheClock)
    {
        SpeedTreeWind wind;
        // A flat frequency of 1 makes the first increment equal to the length of the step.
        for (float& sample : wind.m_sParams.m_afOscillation[0])
            sample = 1.0f;
        wind.Advance(true, 0.0);
        Request(wind, 1.0f, 0.0f, 0.0f, 0.5f);
        float before[SpeedTreeWind::kShaderTableFloats];
        std::memcpy(before, wind.GetShaderTable(), sizeof(before));
        wind.AdvanceWithoutUpdate(10.0);
        // Compares the bytes, so even a change from 0 to negative 0 would show.
        CHECK_EQUAL(0, std::memcmp(before, wind.GetShaderTable(), sizeof(before)));
        CHECK_EQUAL(0.0f, wind.GetCurrentStrength());
        // The next step starts from the recorded clock, not from 0.
        wind.Advance(true, 10.1);
        float times[10] = {};
        wind.ComputeOscillationTimes(times);
        CHECK_CLOSE(0.1f, times[0], 1e-5f);
    }

    TEST(CopySettingsFrom_TakesTheBlockButNotTheState)
    {
        SpeedTreeWind source;
        source.m_sParams.m_fGlobalHeight = 12.0f;
        source.m_sParams.m_sLeaf[1].m_afTwitchThrow[4] = 3.0f;
        source.m_afBranchWindAnchor[1] = 7.0f;
        source.m_abOptions[SpeedTreeWind::ROLLING] = true;
        // Gives the source a pending request. If the copy took the state as well, it would report
        // strength 4 and be in transition.
        Request(source, 0.0f, 1.0f, 0.0f, 4.0f);
        SpeedTreeWind copy;
        copy.CopySettingsFrom(source);
        CHECK_EQUAL(12.0f, copy.m_sParams.m_fGlobalHeight);
        CHECK_EQUAL(3.0f, copy.m_sParams.m_sLeaf[1].m_afTwitchThrow[4]);
        CHECK_EQUAL(7.0f, copy.m_afBranchWindAnchor[1]);
        CHECK(copy.m_abOptions[SpeedTreeWind::ROLLING]);
        CHECK_EQUAL(0.0f, copy.GetRequestedStrength());
        CHECK(!copy.InTransition());
    }

    TEST(FieldNames_NumberTheirEntries)
    {
        // Given two C strings, CHECK_EQUAL compares their characters, not their addresses.
        CHECK_EQUAL("Oscillation0_0", SpeedTreeWindFieldName(SpeedTreeWindNameList::kOscillation, 0));
        CHECK_EQUAL("Oscillation3_7", SpeedTreeWindFieldName(SpeedTreeWindNameList::kOscillation, 37));
        CHECK_EQUAL("Oscillation9_9", SpeedTreeWindFieldName(SpeedTreeWindNameList::kOscillation, 99));
        CHECK_EQUAL("m_afTumbleDirectionAdherence_9",
                    SpeedTreeWindFieldName(SpeedTreeWindNameList::kTumbleDirectionAdherence, 9));
    }
}
