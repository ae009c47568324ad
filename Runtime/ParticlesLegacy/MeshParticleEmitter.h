#pragma once
// The legacy emitter that places particles on a mesh: at its vertices, in
// order or at random, or at random points of its triangles, optionally
// pushed out along the normals.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"

class Matrix4x4f;
class Mesh;

class MeshParticleEmitter : public ParticleEmitter
{
    DECLARE_OBJECT_CLASS(MeshParticleEmitter, ParticleEmitter, 87)
    DECLARE_OBJECT_SERIALIZE()
public:
    MeshParticleEmitter(MemLabelId label, ObjectCreationMode mode);
    ~MeshParticleEmitter() override;

    static void InitializeClass();
    static void CleanupClass();
    static void ResetRandSeedForMeshParticleEmitter();

    void Reset() override;

    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    bool GetInterpolateTriangles() const { return m_InterpolateTriangles; }
    void SetInterpolateTriangles(bool interpolate) { m_InterpolateTriangles = interpolate; }
    bool GetSystematic() const { return m_Systematic; }
    void SetSystematic(bool systematic) { m_Systematic = systematic; }
    void SetNormalVelocity(float minimum, float maximum)
    {
        m_MinNormalVelocity = minimum;
        m_MaxNormalVelocity = maximum;
    }
    int GetVertexIndex() const { return m_VertexIndex; }

    // Where a point of weights (w1, w2, 1 - w1 - w2) lands: pairs beyond the
    // triangle are folded back into it.
    static void FoldBarycentric(float& w1, float& w2);

    struct VertexStreams;

protected:
    void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& localRotation,
                        int firstIndex) override;

private:
    struct Frame;
    void SetupParticle(int vertexIndex, Particle& particle, const Frame& frame, const VertexStreams& streams);
    void SetupParticleTri(Particle& particle, const Frame& frame, const VertexStreams& streams, const uint16_t* indices,
                          int triangleCount);
    void SetupParticleStrip(Particle& particle, const Frame& frame, const VertexStreams& streams, const uint16_t* indices,
                            int indexCount);
    void SetupParticleOnTriangle(Particle& particle, const Frame& frame, const VertexStreams& streams, uint16_t a, uint16_t b,
                                 uint16_t c);
    // As for a vertex at the origin without a normal.
    void SetupParticleAtEmitter(Particle& particle, const Frame& frame);
    void SetupParticleAt(Particle& particle, const Frame& frame, const Vector3f& point, const Vector3f& normal);

    bool m_InterpolateTriangles = false;
    bool m_Systematic = false;
    float m_MinNormalVelocity = 0.0F;
    float m_MaxNormalVelocity = 0.0F;
    PPtr<Mesh> m_Mesh;
    // The next vertex of systematic emission.
    int m_VertexIndex = 0;
};

Rand& GetMeshEmitterRand();

void RegisterClass_MeshParticleEmitter();
