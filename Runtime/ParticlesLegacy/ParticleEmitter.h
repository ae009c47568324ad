#pragma once
// The base of the legacy emitters: owns one effect's particles, decides each
// step how many to emit, has the subclass place them, and then runs the
// animator, the world collider and the renderer found on its game object.
// Every emitter on an active game object is linked into one list that the
// module walks once per frame.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/ParticlesLegacy/ParticleStructs.h"
#include "Runtime/Utilities/LinkedList.h"

class Matrix3x3f;
class Rand;

struct ParticleEmitterSettings
{
    float minSize = 0.1F;
    float maxSize = 0.1F;
    float minEnergy = 3.0F;
    float maxEnergy = 3.0F;
    float minEmission = 50.0F;
    float maxEmission = 50.0F;
    Vector3f worldVelocity = Vector3f(0, 0, 0);
    Vector3f localVelocity = Vector3f(0, 0, 0);
    Vector3f rndVelocity = Vector3f(0, 0, 0);
    // Share of the emitter's own speed given to new particles (world space).
    float emitterVelocityScale = 0.05F;
    // Only the ellipsoid emitter reads it.
    Vector3f tangentVelocity = Vector3f(0, 0, 0);
    // Degrees per second.
    float angularVelocity = 0.0F;
    float rndAngularVelocity = 0.0F;
    bool rndRotation = false;
    bool useWorldSpace = true;
    // A whole burst whenever the emitter holds no particles.
    bool oneShot = false;
};

class ParticleEmitter : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(ParticleEmitter, Norvo::Component, 88)
    DECLARE_OBJECT_SERIALIZE()
public:
    ParticleEmitter(MemLabelId label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    static void InitializeClass();
    static void CleanupClass();
    static void ResetRandSeedForEmitter();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Norvo::DeactivateOperation operation) override;

    // Every listed emitter, earliest linked first.
    static void UpdateAllParticleSystems();
    void UpdateParticleSystem(float deltaTime);
    void TimedEmit(float deltaTime);
    // Appends count zero records (never past the cap) and has the subclass
    // place them.
    void Emit(unsigned count, float invDeltaTime);
    // One particle of explicit values; degrees and degrees per second.
    void Emit(const Vector3f& position, const Vector3f& velocity, float size, float energy, const ColorRGBA32& color,
              float rotation, float angularVelocity);
    void ClearParticles();
    void ResetEmitterPos();

    // Script particle arrays. A read outside the array logs and copies
    // nothing; a write keeps the particles whose energy is above 0.
    void ReadParticles(SimpleParticle* out, int first, int count) const;
    void WriteParticles(const SimpleParticle* in, int count);

    bool IsEmitting() const { return m_Emit; }
    void SetEmit(bool emit);
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    ParticleEmitterSettings& GetSettings() { return m_Settings; }
    const ParticleEmitterSettings& GetSettings() const { return m_Settings; }

    ParticleArray& GetParticles() { return m_Particles; }
    const ParticleArray& GetParticles() const { return m_Particles; }
    int GetParticleCount() const { return int(m_Particles.size()); }
    PrivateParticleInfo& GetPrivateInfo() { return m_PrivateInfo; }
    const PrivateParticleInfo& GetPrivateInfo() const { return m_PrivateInfo; }
    const Vector3f& GetEmitterPosition() const { return m_EmitterPos; }
    const Vector3f& GetPreviousEmitterPosition() const { return m_PrevEmitterPos; }
    bool IsListed() const { return m_ActiveNode.IsInList(); }

    // Links or unlinks; callers pass whether the game object is active.
    void UpdateManagerState(bool active);

    // How many emitters are listed (tests).
    static size_t GetActiveEmitterCount();

protected:
    // Fills every particle from firstIndex on and grows the bounds by each.
    virtual void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& localRotation,
                                int firstIndex) = 0;

    void CalcOffsets(Vector3f* velocityOffset, Matrix3x3f* localRotation, float invDeltaTime);
    static void InitParticleEnergy(Rand& rand, Particle& particle, float deltaTime, const ParticleEmitterSettings& settings);
    // The shapes share these draws; their order keeps emission repeatable.
    static void InitParticleSpin(Rand& rand, Particle& particle, const ParticleEmitterSettings& settings);
    static void InitParticleColorAndSize(Rand& rand, Particle& particle, const ParticleEmitterSettings& settings);
    bool HasActiveGameObject() const;
    // The transform's world position, or zero while simulating locally.
    Vector3f CurrentEmitterPosition() const;

    ParticleEmitterSettings m_Settings;
    ParticleArray m_Particles;
    PrivateParticleInfo m_PrivateInfo;
    Vector3f m_EmitterPos = Vector3f(0, 0, 0);
    Vector3f m_PrevEmitterPos = Vector3f(0, 0, 0);

private:
    bool m_Enabled = true;
    bool m_Emit = true;
    float m_EmitAccumulator = 0.0F;
    bool m_FirstEmit = true;
    ListNode<ParticleEmitter> m_ActiveNode;
};

// The shared generator of the emission rates.
Rand& GetEmitterRand();

void RegisterClass_ParticleEmitter();
