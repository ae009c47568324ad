/*
 * Refuses every six-axis joint request with an invalid-operation report and null, leaving its
 * arguments unread.
 */
#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk
{
    D6Joint* createD6Joint(Sdk&, RigidActor*, const Pose&, RigidActor*, const Pose&)
    {
        PHYSICSSDK_REPORT(kErrorInvalidOperation, "createD6Joint: not available yet");
        return nullptr;
    }
}
