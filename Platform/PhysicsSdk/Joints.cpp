#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk
{
    RevoluteJoint* createRevoluteJoint(Sdk&, RigidActor*, const Pose&, RigidActor*, const Pose&)
    {
        PHYSICSSDK_REPORT(kErrorInvalidOperation, "createRevoluteJoint: not available yet");
        return nullptr;
    }
    FixedJoint* createFixedJoint(Sdk&, RigidActor*, const Pose&, RigidActor*, const Pose&)
    {
        PHYSICSSDK_REPORT(kErrorInvalidOperation, "createFixedJoint: not available yet");
        return nullptr;
    }
    DistanceJoint* createDistanceJoint(Sdk&, RigidActor*, const Pose&, RigidActor*, const Pose&)
    {
        PHYSICSSDK_REPORT(kErrorInvalidOperation, "createDistanceJoint: not available yet");
        return nullptr;
    }
    D6Joint* createD6Joint(Sdk&, RigidActor*, const Pose&, RigidActor*, const Pose&)
    {
        PHYSICSSDK_REPORT(kErrorInvalidOperation, "createD6Joint: not available yet");
        return nullptr;
    }
}
