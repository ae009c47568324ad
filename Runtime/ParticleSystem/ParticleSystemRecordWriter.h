#pragma once
// Test support: the stored record of a particle system as a struct of the
// test's own, in the current layout or in the first one (start delay as a
// plain number, no scaling mode, an initial module that still holds the old
// inherit-velocity value). Written in either byte order with the
// stored-form helpers beside the serialized file builder, or read safely
// against its own type tree.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

struct StoredInitialModuleV1 : InitialModule
{
    static const char* GetTypeString() { return "InitialModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        ParticleSystemModule::Transfer(transfer);
        TransferStartValues(transfer);
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
};

struct ParticleSystemStoredRecord
{
    // 2 is the current layout, 1 the first one.
    int version = 2;
    PPtr<Norvo::GameObject> gameObject;
    ParticleSystemReadOnlyState main;
    // The start delay of a version-1 record.
    float oldStartDelay = 0.0F;
    InitialModule initial;
    StoredInitialModuleV1 oldInitial;
    ShapeModule shape;
    EmissionModule emission;
    SizeModule size;
    RotationModule rotation;
    ColorModule color;
    UVModule uv;
    VelocityModule velocity;
    InheritVelocityModule inheritVelocity;
    ForceModule force;
    ExternalForcesModule externalForces;
    ClampVelocityModule clampVelocity;
    SizeBySpeedModule sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule colorBySpeed;
    CollisionModule collision;
    SubModule sub;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(gameObject, "m_GameObject", kOwnerLinkMetaFlags);
        transfer.Transfer(main.lengthInSec, "lengthInSec");
        if (version >= 2)
            transfer.Transfer(main.startDelay, "startDelay");
        else
            transfer.Transfer(oldStartDelay, "startDelay");
        transfer.Transfer(main.speed, "speed");
        transfer.Transfer(main.randomSeed, "randomSeed");
        transfer.Transfer(main.looping, "looping");
        transfer.Transfer(main.prewarm, "prewarm");
        transfer.Transfer(main.playOnAwake, "playOnAwake");
        transfer.Transfer(main.moveWithTransform, "moveWithTransform");
        if (version >= 2)
        {
            transfer.Transfer(main.scalingMode, "scalingMode");
            transfer.Transfer(initial, "InitialModule");
        }
        else
            transfer.Transfer(oldInitial, "InitialModule");
        transfer.Transfer(shape, "ShapeModule");
        transfer.Transfer(emission, "EmissionModule");
        transfer.Transfer(size, "SizeModule");
        transfer.Transfer(rotation, "RotationModule");
        transfer.Transfer(color, "ColorModule");
        transfer.Transfer(uv, "UVModule");
        transfer.Transfer(velocity, "VelocityModule");
        transfer.Transfer(inheritVelocity, "InheritVelocityModule");
        transfer.Transfer(force, "ForceModule");
        transfer.Transfer(externalForces, "ExternalForcesModule");
        transfer.Transfer(clampVelocity, "ClampVelocityModule");
        transfer.Transfer(sizeBySpeed, "SizeBySpeedModule");
        transfer.Transfer(rotationBySpeed, "RotationBySpeedModule");
        transfer.Transfer(colorBySpeed, "ColorBySpeedModule");
        transfer.Transfer(collision, "CollisionModule");
        transfer.Transfer(sub, "SubModule");
    }
};
