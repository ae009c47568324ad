#pragma once
// Ages and moves the particles of the emitter on the same game object: five
// colour keys over each life, forces, damping, a turn about an axis, growth
// and spin; destroys its game object once the effect has run out
// (autodestruct). The emitter's update calls it; it has no update of its own.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/ParticlesLegacy/ParticleStructs.h"

class Rand;

class ParticleAnimator : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(ParticleAnimator, Norvo::Component, 12)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum AutodestructState
    {
        kAutodestructOff = 0,
        kAutodestructArmed = 1,
        // Armed, and particles have existed since.
        kAutodestructSeenParticles = 2
    };

    ParticleAnimator(MemLabelId label, ObjectCreationMode mode);
    ~ParticleAnimator() override;

    static void InitializeClass();
    static void CleanupClass();
    static void ResetRandSeed();

    void UpdateAnimator(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime);
    bool WillAutoDestructIfNoParticles(const PrivateParticleInfo& info) const;
    void UpdateParticles(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime) const;

    void GetColorAnimation(ColorRGBAf out[5]) const;
    void SetColorAnimation(const ColorRGBAf in[5]);
    const ColorRGBA32* GetColorKeys() const { return m_ColorAnimation; }

    int GetAutodestructState() const { return m_Autodestruct; }
    bool GetAutodestruct() const { return m_Autodestruct != kAutodestructOff; }
    // True always re-arms.
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct ? kAutodestructArmed : kAutodestructOff; }

    // Plain values the script API reads and writes unchecked.
    Vector3f worldRotationAxis = Vector3f(0, 0, 0);
    Vector3f localRotationAxis = Vector3f(0, 0, 0);
    Vector3f rndForce = Vector3f(0, 0, 0);
    Vector3f force = Vector3f(0, 0, 0);
    // Fraction of the velocity kept per second; each transfer holds it to 0..1.
    float damping = 1.0F;
    float sizeGrow = 0.0F;
    bool doesAnimateColor = true;
    bool stopSimulation = false;

private:
    ColorRGBA32 m_ColorAnimation[5];
    int m_Autodestruct = kAutodestructOff;
};

Rand& GetParticleAnimatorRand();

void RegisterClass_ParticleAnimator();
