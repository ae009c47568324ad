#pragma once
// How many particles a system emits: a rate over time or distance and up
// to four bursts.
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include <algorithm>
#include <cstdint>

class EmissionModule : public ParticleSystemModule
{
public:
    EmissionModule() : ParticleSystemModule(true) {}

    static const char* GetTypeString() { return "EmissionModule"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kCountNames[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kMaxNames[4] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
        static const char* const kTimeNames[4] = {"time0", "time1", "time2", "time3"};
        transfer.SetVersion(2);
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_EmissionData.type, "m_Type");
        transfer.Transfer(m_EmissionData.rate, "rate");
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(m_EmissionData.burstParticleCount[i], kCountNames[i]);
        const bool old = transfer.IsVersionSmallerOrEqual(1);
        for (int i = 0; i < 4; ++i)
        {
            if (old)
                m_EmissionData.burstParticleMaxCount[i] = m_EmissionData.burstParticleCount[i];
            else
                transfer.Transfer(m_EmissionData.burstParticleMaxCount[i], kMaxNames[i]);
        }
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(m_EmissionData.burstTime[i], kTimeNames[i]);
        transfer.Transfer(m_EmissionData.burstCount, "m_BurstCount");
        transfer.Align();
        // Only four slots exist, whatever the data says.
        if (transfer.IsReading())
            m_EmissionData.burstCount = std::min<uint8_t>(m_EmissionData.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
    }

    void CheckConsistency()
    {
        m_EmissionData.rate.SetScalar(std::max(0.0F, m_EmissionData.rate.scalar));
        m_EmissionData.burstCount = std::min<uint8_t>(m_EmissionData.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
        for (int i = 0; i < m_EmissionData.burstCount; ++i)
        {
            float& time = m_EmissionData.burstTime[i];
            time = time > 0.0F ? time : 0.0F;
            const float low = m_EmissionData.burstParticleCount[i];
            const float high = m_EmissionData.burstParticleMaxCount[i];
            m_EmissionData.burstParticleMaxCount[i] = (uint16_t)std::max(low, high);
        }
    }

    void AwakeFromLoad(const ParticleSystemReadOnlyState& readOnlyState) { ResetSeed(readOnlyState); }
    void ResetSeed(const ParticleSystemReadOnlyState& readOnlyState) { SeedModuleRandom(m_Random, readOnlyState.randomSeed); }
    Rand& GetRandom() { return m_Random; }

    // How many particles the window fromT..toT of the timeline yields:
    // amount in all, numContinuous of them from the rate. Type 1 emits by
    // distance travelled, as does every type other than 0 (time).
    static void Emit(ParticleSystemEmissionState& emissionState, uint32_t& amount, uint32_t& numContinuous,
                     Rand& random, const ParticleSystemEmissionData& data, const Vector3f& velocity, float fromT,
                     float toT, float dt, float length);
    // The summed counts of the bursts timed in fromT <= time < toT.
    static uint32_t AccumulateBursts(const ParticleSystemEmissionData& data, float fromT, float toT, Rand& random);

    ParticleSystemEmissionData& GetEmissionData() { return m_EmissionData; }
    const ParticleSystemEmissionData& GetEmissionData() const { return m_EmissionData; }

private:
    ParticleSystemEmissionData m_EmissionData;
    Rand m_Random;
};
