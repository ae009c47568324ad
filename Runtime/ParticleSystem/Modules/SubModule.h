#pragma once
// Sub-emitters: systems that emit at a particle's birth, collision or death.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

#include <cstddef>

class ParticleSystem;
class ParticleSystemParticles;

class SubModule : public ParticleSystemModule
{
public:
    enum { kSlotsPerType = 2 };

    SubModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SubModule"; }

    // Instantiated where ParticleSystem is complete.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(subEmitterBirth, "subEmitterBirth");
        transfer.Transfer(subEmitterBirth1, "subEmitterBirth1");
        transfer.Transfer(subEmitterCollision, "subEmitterCollision");
        transfer.Transfer(subEmitterCollision1, "subEmitterCollision1");
        transfer.Transfer(subEmitterDeath, "subEmitterDeath");
        transfer.Transfer(subEmitterDeath1, "subEmitterDeath1");
    }

    // The usable targets of one event in slot order, compacted (a target's
    // index is its place in this list); returns how many.
    int GetSubEmitterPtrs(ParticleSystemSubType type, ParticleSystem* targets[kSlotsPerType]) const;
    int GetSubEmitterPtrsBirth(ParticleSystem* targets[kSlotsPerType]) const
    {
        return GetSubEmitterPtrs(kParticleSystemSubTypeBirth, targets);
    }
    int GetSubEmitterPtrsCollision(ParticleSystem* targets[kSlotsPerType]) const
    {
        return GetSubEmitterPtrs(kParticleSystemSubTypeCollision, targets);
    }
    int GetSubEmitterPtrsDeath(ParticleSystem* targets[kSlotsPerType]) const
    {
        return GetSubEmitterPtrs(kParticleSystemSubTypeDeath, targets);
    }
    // All six slots compacted, birth first; out[0..5] is cleared first.
    int GetSubEmitterPtrs(ParticleSystem* targets[3 * kSlotsPerType]) const;
    // Usable targets of an event; 0 for an unknown event.
    int GetSubEmitterTypeCount(int type) const;

    // Records the birth emissions of particles [fromIndex, toIndex) for a
    // step of dt; each parent particle carries its own fraction.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt) const;

    PPtr<ParticleSystem> subEmitterBirth;
    PPtr<ParticleSystem> subEmitterBirth1;
    PPtr<ParticleSystem> subEmitterCollision;
    PPtr<ParticleSystem> subEmitterCollision1;
    PPtr<ParticleSystem> subEmitterDeath;
    PPtr<ParticleSystem> subEmitterDeath1;
};
