/*
 * Starts particles on the vertices or triangles of a mesh, or at the emitter when the mesh gives
 * nothing to use. SetupParticles gathers the transform matrices and vertex pointers once per
 * emission, picks one of the modes, and sends each new particle through a setup method that draws
 * its life and chooses a mesh point. These paths meet in SetupParticleAt, which turns the point
 * and normal into position and velocity and draws the rest. All mesh emitters share one generator,
 * reset by a scene-load callback, and a hook lets a mesh filter hand over its mesh.
 */
#include "Runtime/ParticlesLegacy/MeshParticleEmitter.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticlesLegacy/LegacyEmissionShapes.h"
#include <cstring>

namespace
{
    // ResetRandSeedForMeshParticleEmitter has to use the same seed, so that a reset repeats the
    // sequence from startup.
    Rand gMeshEmitterRand(4);

    // Gives 0 to n - 1. n must not be 0, since the remainder would be undefined; callers check
    // their counts first.
    uint32_t RandomBelow(Rand& rand, uint32_t n) { return rand.Get() % n; }

    // Strips repeat indices to join separate pieces, and such a run of three covers no area.
    bool IsDegenerate(uint16_t a, uint16_t b, uint16_t c) { return a == b || b == c || a == c; }

    // Whether the strip has a triangle to place particles on; found once per emission.
    // A mesh filter beside the emitter hands it the filter's mesh.
    void TakeMeshFromFilter(Norvo::Component& component, int meshInstanceID, bool onlyWhenDifferent)
    {
        // The hook may pass any component; those that are not mesh emitters are ignored.
        MeshParticleEmitter* emitter = dynamic_cast<MeshParticleEmitter*>(&component);
        if (emitter == nullptr || (onlyWhenDifferent && emitter->GetMesh().GetInstanceID() == meshInstanceID))
            return;
        emitter->SetMesh(PPtr<Mesh>(meshInstanceID));
    }

    // Slides a window of three over the strip and stops at the first real triangle. Fewer than
    // three indices never enter the loop and give false.
    bool StripHasTriangle(const uint16_t* indices, int indexCount)
    {
        for (int i = 2; i < indexCount; ++i)
        {
            if (!IsDegenerate(indices[i - 2], indices[i - 1], indices[i]))
                return true;
        }
        return false;
    }
}

// Positions and normals read in place from the mesh's vertex bytes.
struct MeshParticleEmitter::VertexStreams
{
    // These pointers borrow the mesh's own memory. They hold only while its vertex data stays in
    // place, so the struct lives no longer than one SetupParticles call.
    const uint8_t* positions = nullptr;
    size_t positionStride = 0;
    const uint8_t* normals = nullptr;
    size_t normalStride = 0;
    uint32_t vertexCount = 0;

    // A damaged index past the vertices reads as the origin.
    Vector3f Read(const uint8_t* data, size_t stride, uint32_t vertex) const
    {
        // The stride steps over the other channels stored between two values: with a stride of 24,
        // vertex 2 starts at byte 48. Copying bytes avoids relying on the alignment of the data.
        Vector3f value(0, 0, 0);
        if (data != nullptr && vertex < vertexCount)
            memcpy(&value, data + stride * vertex, sizeof(value));
        return value;
    }
    Vector3f Position(uint32_t vertex) const { return Read(positions, positionStride, vertex); }
    Vector3f Normal(uint32_t vertex) const { return Read(normals, normalStride, vertex); }
};

// What one emission shares between its particles.
struct MeshParticleEmitter::Frame
{
    Vector3f velocityOffset;
    Matrix3x3f rotation;
    Matrix4x4f scale;
    Matrix3x3f normalMatrix;
    float deltaTime;
    bool hasNormals;
};

Rand& GetMeshEmitterRand() { return gMeshEmitterRand; }

MeshParticleEmitter::MeshParticleEmitter(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

MeshParticleEmitter::~MeshParticleEmitter() = default;

void MeshParticleEmitter::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<MeshParticleEmitter>(kClassConcrete);
}

void MeshParticleEmitter::ResetRandSeedForMeshParticleEmitter() { gMeshEmitterRand.SetSeed(4); }

void MeshParticleEmitter::InitializeClass()
{
    // From here on, a mesh filter's mesh can reach the emitters; CleanupClass takes the hook out
    // again.
    gEmitterMeshHandOffHook.Install(&TakeMeshFromFilter);
    if (!GlobalCallbacks::Get().loadSceneFromThread.IsRegistered(&ResetRandSeedForMeshParticleEmitter))
        GlobalCallbacks::Get().loadSceneFromThread.Register(&ResetRandSeedForMeshParticleEmitter);
}

void MeshParticleEmitter::CleanupClass()
{
    gEmitterMeshHandOffHook.Install(nullptr);
    GlobalCallbacks::Get().loadSceneFromThread.Unregister(&ResetRandSeedForMeshParticleEmitter);
}

void MeshParticleEmitter::Reset()
{
    Super::Reset();
    // The mesh and the systematic vertex position are not touched by these lines.
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0F;
    m_MaxNormalVelocity = 0.0F;
}

// Two independent draws cover a square, half of which lies outside the triangle. Mirroring that
// half back keeps the spread even and the third weight from going negative: (0.9, 0.6) becomes
// (0.1, 0.4), leaving 0.5 for the third corner.
void MeshParticleEmitter::FoldBarycentric(float& w1, float& w2)
{
    if (w1 + w2 > 1.0F)
    {
        w1 = 1.0F - w1;
        w2 = 1.0F - w2;
    }
}

void MeshParticleEmitter::SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset,
                                         const Matrix3x3f& localRotation, int firstIndex)
{
    Frame frame;
    frame.velocityOffset = velocityOffset;
    frame.rotation = localRotation;
    // Stays the identity when there is no game object or transform, so mesh points are then used
    // unscaled.
    frame.scale = Matrix4x4f::identity;
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransformPtr() : nullptr;
    if (transform != nullptr)
        transform->CalculateTransformMatrixScaleDelta(frame.scale);
    // Normals need the inverse transpose to stay at right angles to a surface under uneven scale.
    // With no rotation and a scale of (2, 0.5, 1), the normal (0, 1, 0) becomes (0, 2, 0);
    // SetupParticleAt brings it back to unit length.
    frame.normalMatrix = localRotation;
    frame.normalMatrix *= Matrix3x3f(frame.scale);
    frame.normalMatrix.InvertTranspose();
    frame.deltaTime = GetTimeManager().GetDeltaTime();
    frame.hasNormals = false;

    const size_t first = size_t(firstIndex);
    Mesh* mesh = m_Mesh;
    VertexStreams streams;
    // The order matters: the null test guards the calls after it, and submesh 0 may be asked for
    // only once the count is known to be above 0.
    bool usable = mesh != nullptr && mesh->GetSubMeshCount() > 0 && mesh->GetSubMesh(0).indexCount != 0 &&
                  mesh->GetVertexData().GetDataPtr() != nullptr;
    if (usable)
    {
        const VertexData& vertices = mesh->GetVertexData();
        const ChannelInfo& position = vertices.GetChannel(kShaderChannelVertex);
        // Positions of another format are not read: such a mesh counts as none.
        if (position.format == kChannelFormatFloat && position.dimension >= 3)
        {
            streams.positions = vertices.GetChannelPointer(kShaderChannelVertex);
            streams.positionStride = vertices.GetStream(position.stream).stride;
        }
        usable = streams.positions != nullptr;
        const ChannelInfo& normal = vertices.GetChannel(kShaderChannelNormal);
        // Normals are optional. Without float normals the pointer stays null, and particles get no
        // speed along the normal.
        if (usable && normal.format == kChannelFormatFloat && normal.dimension >= 3)
        {
            streams.normals = vertices.GetChannelPointer(kShaderChannelNormal);
            streams.normalStride = vertices.GetStream(normal.stream).stride;
        }
        streams.vertexCount = vertices.GetVertexCount();
    }
    frame.hasNormals = streams.normals != nullptr;

    // Particles are still set up in full here, so a missing or unreadable mesh changes where they
    // start, not whether they live.
    if (!usable)
    {
        for (size_t i = first; i < particles.size(); ++i)
        {
            SetupParticleAtEmitter(particles[i], frame);
            m_PrivateInfo.aabb.Encapsulate(particles[i].position);
        }
        return;
    }

    const uint32_t vertexCount = streams.vertexCount;
    if (m_Systematic)
    {
        if (vertexCount == 0)
            return;
        // The index is kept between emissions, and the mesh may have been swapped for a smaller
        // one since, so it is checked before use.
        if (m_VertexIndex < 0 || uint32_t(m_VertexIndex) >= vertexCount)
            m_VertexIndex = 0;
        for (size_t i = first; i < particles.size(); ++i)
        {
            SetupParticle(m_VertexIndex, particles[i], frame, streams);
            m_PrivateInfo.aabb.Encapsulate(particles[i].position);
            // Wraps after the last vertex: with four vertices, 3 is followed by 0. The next
            // emission carries on from there.
            if (uint32_t(++m_VertexIndex) >= vertexCount)
                m_VertexIndex = 0;
        }
        return;
    }
    if (!m_InterpolateTriangles)
    {
        // RandomBelow must not be given 0, so a mesh without vertices leaves the new particles as
        // they are.
        if (vertexCount == 0)
            return;
        for (size_t i = first; i < particles.size(); ++i)
        {
            SetupParticle(int(RandomBelow(gMeshEmitterRand, vertexCount)), particles[i], frame, streams);
            m_PrivateInfo.aabb.Encapsulate(particles[i].position);
        }
        return;
    }

    const SubMesh& subMesh = mesh->GetSubMesh(0);
    const uint16_t* indices = mesh->GetSubMeshBuffer16(0);
    // A missing index buffer, or a count too large for int, becomes 0, which leads to the case
    // without a triangle below. For plain triangles, leftover indices are ignored: 7 indices make
    // 2 triangles.
    const int indexCount = indices != nullptr && subMesh.indexCount <= 0x7FFFFFFFu ? int(subMesh.indexCount) : 0;
    // Without a triangle to pick, particles start at the emitter.
    bool hasTriangle = false;
    if (subMesh.topology == kPrimitiveTriangleStrip)
        hasTriangle = indexCount >= 3 && StripHasTriangle(indices, indexCount);
    else if (subMesh.topology == kPrimitiveTriangles)
        hasTriangle = indexCount / 3 > 0;
    else
        return;
    for (size_t i = first; i < particles.size(); ++i)
    {
        if (!hasTriangle)
            SetupParticleAtEmitter(particles[i], frame);
        else if (subMesh.topology == kPrimitiveTriangleStrip)
            SetupParticleStrip(particles[i], frame, streams, indices, indexCount);
        else
            SetupParticleTri(particles[i], frame, streams, indices, indexCount / 3);
        m_PrivateInfo.aabb.Encapsulate(particles[i].position);
    }
}

void MeshParticleEmitter::SetupParticle(int vertexIndex, Particle& particle, const Frame& frame, const VertexStreams& streams)
{
    InitParticleEnergy(gMeshEmitterRand, particle, frame.deltaTime, m_Settings);
    const uint32_t vertex = uint32_t(vertexIndex);
    const Vector3f normal = frame.hasNormals ? streams.Normal(vertex) : Vector3f(0, 0, 0);
    SetupParticleAt(particle, frame, streams.Position(vertex), normal);
}

void MeshParticleEmitter::SetupParticleTri(Particle& particle, const Frame& frame, const VertexStreams& streams,
                                           const uint16_t* indices, int triangleCount)
{
    InitParticleEnergy(gMeshEmitterRand, particle, frame.deltaTime, m_Settings);
    // Triangles are picked by number and not by area, so a small one gets about as many particles
    // as a large one. Number 2 uses indices 6, 7 and 8.
    const uint32_t k = RandomBelow(gMeshEmitterRand, uint32_t(triangleCount));
    const uint16_t a = indices[3 * k], b = indices[3 * k + 1], c = indices[3 * k + 2];
    SetupParticleOnTriangle(particle, frame, streams, a, b, c);
}

// Requires at least three indices and one real triangle in the strip; SetupParticles checks both.
// With less, the subtraction below would give no valid range, or the search would not end.
void MeshParticleEmitter::SetupParticleStrip(Particle& particle, const Frame& frame, const VertexStreams& streams,
                                             const uint16_t* indices, int indexCount)
{
    InitParticleEnergy(gMeshEmitterRand, particle, frame.deltaTime, m_Settings);
    const uint32_t triangles = uint32_t(indexCount - 2);
    // A strip of n indices has n - 2 runs of three, so i goes from 2 to n - 1: with 8 indices,
    // from 2 to 7.
    uint32_t i = 2 + RandomBelow(gMeshEmitterRand, triangles);
    uint16_t a = indices[i - 2], b = indices[i - 1], c = indices[i];
    // The strip has a triangle (checked per emission), so random restarts
    // end; a bound keeps a strip of very few good triangles from spinning.
    for (int attempt = 0; IsDegenerate(a, b, c); ++attempt)
    {
        uint32_t j = RandomBelow(gMeshEmitterRand, triangles);
        a = indices[j];
        b = indices[j + 1];
        c = indices[j + 2];
        // Slides forward from the random start until the run is a real triangle or the strip ends.
        // In 1, 2, 3, 3, 4, 4, 5, 6 a start at j = 1 moves from (2, 3, 3) on to (4, 5, 6).
        // Reaching the end without one leads to another random start.
        for (uint32_t k = j + 3; IsDegenerate(a, b, c) && k < uint32_t(indexCount); ++k)
        {
            a = b;
            b = c;
            c = indices[k];
        }
        // A strip whose single real triangle is at the front is found only from j = 0, which can
        // take many tries. From attempt 64 on, a failed try is followed by a scan from the front
        // that takes the first real triangle.
        if (attempt >= 64 && IsDegenerate(a, b, c))
        {
            for (uint32_t k = 2; k < uint32_t(indexCount); ++k)
            {
                a = indices[k - 2];
                b = indices[k - 1];
                c = indices[k];
                if (!IsDegenerate(a, b, c))
                    break;
            }
        }
    }
    SetupParticleOnTriangle(particle, frame, streams, a, b, c);
}

// Two draws pick the point; the normal is weighted like the position.
void MeshParticleEmitter::SetupParticleOnTriangle(Particle& particle, const Frame& frame, const VertexStreams& streams, uint16_t a,
                                                  uint16_t b, uint16_t c)
{
    float w1 = Random01(gMeshEmitterRand);
    float w2 = Random01(gMeshEmitterRand);
    // Must come before w3 is computed, which relies on w1 + w2 being at most 1.
    FoldBarycentric(w1, w2);
    const float w3 = 1.0F - w1 - w2;
    const Vector3f point = streams.Position(a) * w1 + streams.Position(b) * w2 + streams.Position(c) * w3;
    Vector3f normal(0, 0, 0);
    // A blend of unit normals is usually shorter than 1; SetupParticleAt normalizes it after the
    // transform.
    if (frame.hasNormals)
        normal = streams.Normal(a) * w1 + streams.Normal(b) * w2 + streams.Normal(c) * w3;
    SetupParticleAt(particle, frame, point, normal);
}

void MeshParticleEmitter::SetupParticleAtEmitter(Particle& particle, const Frame& frame)
{
    InitParticleEnergy(gMeshEmitterRand, particle, frame.deltaTime, m_Settings);
    // The zero point adds nothing to the emitter's position, and the zero normal adds no speed.
    SetupParticleAt(particle, frame, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// The rest of a particle, once its life is drawn and its mesh point chosen.
void MeshParticleEmitter::SetupParticleAt(Particle& particle, const Frame& frame, const Vector3f& point, const Vector3f& meshNormal)
{
    Rand& rand = gMeshEmitterRand;
    Vector3f normal = frame.normalMatrix.MultiplyVector3(meshNormal);
    const float lengthSquared = SqrMagnitude(normal);
    // A zero normal, used when there is none, stays zero instead of being divided by its length.
    if (lengthSquared != 0.0F)
        normal = normal * (1.0F / sqrtf(lengthSquared));

    particle.position = m_PrevEmitterPos;
    particle.position += frame.velocityOffset * RangedRandom(rand, 0.0F, frame.deltaTime);
    particle.position += (m_EmitterPos - m_PrevEmitterPos) * Random01(rand);
    // Scale comes first, then rotation. The emitter's place is already in the sum through
    // m_PrevEmitterPos and m_EmitterPos, so these matrices need to supply only the offset from it.
    particle.position += frame.rotation.MultiplyVector3(frame.scale.MultiplyPoint3(point));

    // Drawn even when the normal is zero, so the number of draws per particle does not depend on
    // whether the mesh has normals.
    const float normalSpeed = RangedRandom(rand, m_MinNormalVelocity, m_MaxNormalVelocity);
    particle.velocity = frame.velocityOffset + normal * normalSpeed;
    particle.velocity += frame.rotation.MultiplyVector3(RandomPointInScaledBall(rand, m_Settings.rndVelocity));
    InitParticleSpin(rand, particle, m_Settings);
    InitParticleColorAndSize(rand, particle, m_Settings);
}

template<class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    // The two flags before this need not end on an aligned boundary, so padding comes before the
    // floats. The order of these calls has to stay the same for data that is read by position.
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(MeshParticleEmitter)
