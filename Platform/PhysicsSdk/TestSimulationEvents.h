#pragma once
// The simulation's events a physics suite's recorder does not listen to:
// a recorder derives from this and overrides only the ones it hears.
#include "Platform/PhysicsSdk/SimulationEvents.h"

namespace physicssdk::testing
{
    struct SimulationEventsIgnored : SimulationEventCallback
    {
        void onConstraintBreak(ConstraintInfo*, uint32_t) override {}
        void onWake(Actor**, uint32_t) override {}
        void onSleep(Actor**, uint32_t) override {}
        void onContact(const ContactPairHeader&, const ContactPair*, uint32_t) override {}
        void onTrigger(TriggerPair*, uint32_t) override {}
    };
}
