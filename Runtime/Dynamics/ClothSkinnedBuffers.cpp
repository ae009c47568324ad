// The cloth's exchange with its renderer's skinned buffer, its particle
// normals and its colliders.
#include "Runtime/Dynamics/Cloth.h"
#include "Platform/PhysicsSdk/Cloth.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>
#include <cstring>

namespace
{
    // A coefficient at this value, the largest finite float, counts as switched off. Adding a
    // small distance to it rounds back to the same float, so such a sum is still not below it.
    const float kClothOff = 3.4028235e38F;

    ProfilerInformation gClothSetUpSkinnedBuffersMarker("Cloth.SetUpSkinnedBuffers", kGroupPhysics);

    // Copies bytes because a stride need not keep the vectors aligned. Index 2 at a stride of 24
    // reads from byte 48, whatever else the vertex holds in between.
    Vector3f ReadVector(const void* base, size_t stride, size_t index)
    {
        Vector3f value;
        std::memcpy(&value, static_cast<const char*>(base) + stride * index, sizeof(value));
        return value;
    }

    void WriteVector(void* base, size_t stride, size_t index, const Vector3f& value)
    {
        std::memcpy(static_cast<char*>(base) + stride * index, &value, sizeof(value));
    }

    // The cloth keeps instance IDs rather than pointers, so a destroyed object turns up here as
    // null instead of a dangling pointer. ID 0 and an object of another type also give null.
    template<class T>
    T* Resolve(int instanceID)
    {
        return instanceID != 0 ? dynamic_cast<T*>(Object::IDToPointer(instanceID)) : nullptr;
    }
}

// Takes the skinned vertices as the targets for the coming step. Several vertices can share one
// particle; the loops then write that particle's entry more than once and the last vertex wins.
void Cloth::SetUpSkinnedBuffers(void* vertices, void* normals, void*, size_t stride)
{
    PROFILER_AUTO(gClothSetUpSkinnedBuffersMarker);
    SkinnedMeshRenderer* renderer = GetRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    Mesh* created = Resolve<Mesh>(m_CreatedFromMesh);
    // The particle map and the coefficients fit only the mesh they were made from, so another
    // mesh, a destroyed one or a changed vertex count forces a rebuild before any index is used.
    if (mesh != created || created == nullptr || created->GetVertexCount() != m_NumMeshVertices)
        Create();
    if (m_Cloth == nullptr || vertices == nullptr)
        return;
    // Resolved again because Create may have stored another mesh ID, and the bounds below must
    // belong to that mesh.
    created = Resolve<Mesh>(m_CreatedFromMesh);
    Transform& root = renderer->GetActualRootBone();
    Vector3f rootPosition;
    Quaternionf rootRotation;
    root.GetPositionAndRotation(rootPosition, rootRotation);
    const physicssdk::Pose pose = ToSdkPose(rootPosition, rootRotation);
    m_Cloth->setTargetPose(pose);
    // The vertex count matches the mesh the cloth was made from.
    const size_t vertexCount = std::min<size_t>(m_NumMeshVertices, m_VertexToParticle.size());

    if (m_NeedsTeleport || !IsWorldPlaying())
    {
        m_NeedsTeleport = false;
        // The particles are read first so that only their positions are replaced and their weights
        // stay. Passing one array as both current and previous state leaves no velocity, and
        // setting the global pose and clearing interpolation keep the jump from being felt as
        // motion.
        dynamic_array<physicssdk::ClothParticle> particles(kMemTempAlloc);
        particles.resize_uninitialized(m_NumParticles);
        m_Cloth->getParticles(particles.data());
        for (size_t i = 0; i < vertexCount; ++i)
            particles[m_VertexToParticle[i]].pos = ToSdk(ReadVector(vertices, stride, i));
        m_Cloth->setParticles(particles.data(), particles.data());
        m_Cloth->setGlobalPose(pose);
        m_Cloth->clearInterpolation();
    }

    const Vector3f lossy = root.GetWorldScaleLossy();
    // One factor stands for all three axes, since a sphere has a single radius: scales of 1, 2 and
    // 3 give 2, and a maxDistance of 0.5 becomes a radius of 1.
    const float s = (lossy.x + lossy.y + lossy.z) / 3.0F;
    dynamic_array<physicssdk::ClothSphere> constraints(kMemTempAlloc);
    constraints.resize_initialized(m_NumParticles, physicssdk::ClothSphere());
    bool motion = false;
    for (size_t i = 0; i < vertexCount; ++i)
    {
        const uint16_t k = m_VertexToParticle[i];
        constraints[k].pos = ToSdk(ReadVector(vertices, stride, i));
        float radius = m_Coefficients[k].maxDistance;
        if (radius < kClothOff)
        {
            radius *= s;
            motion = true;
        }
        constraints[k].radius = radius;
    }
    // A fade in progress keeps the constraints even when no particle is limited, because
    // ReadBackSkinnedBuffers fetches their centres to blend from.
    if (motion || m_FadeValue != 1.0F)
        m_Cloth->setMotionConstraints(constraints.data());
    else if (m_Cloth->getNbMotionConstraints() != 0)
        m_Cloth->setMotionConstraints(nullptr);

    bool separation = false;
    // The mesh the cloth was made from may be gone: then no separation.
    if (normals != nullptr && created != nullptr)
    {
        const float h = Magnitude(created->GetLocalAABB().GetExtent());
        for (size_t i = 0; i < vertexCount; ++i)
        {
            const uint16_t k = m_VertexToParticle[i];
            // For a flat grid 0.9 wide and long, h is about 0.636. With maxDistance off, doubling
            // gives infinity and r becomes 0.636; a collisionSphereDistance of 0.1 makes d about
            // 0.736. At scale 1 the sphere's surface then lies 0.1 behind the skin.
            const float r = std::min(h, 2.0F * m_Coefficients[k].maxDistance);
            const float d = m_Coefficients[k].collisionSphereDistance + r;
            constraints[k].pos = ToSdk(FromSdk(constraints[k].pos) - ReadVector(normals, stride, i) * d);
            if (d < kClothOff)
            {
                constraints[k].radius = r * s;
                separation = true;
            }
            else
                constraints[k].radius = r;
        }
    }
    if (separation)
        m_Cloth->setSeparationConstraints(constraints.data());
    else if (m_Cloth->getNbSeparationConstraints() != 0)
        m_Cloth->setSeparationConstraints(nullptr);

    // Only the raw pointers are kept. The buffers must stay alive and in place until
    // ReadBackSkinnedBuffers has written through them.
    m_SkinnedVertices = vertices;
    m_SkinnedNormals = normals;
    m_SkinnedStride = stride;
    UpdateColliders();
    if (!m_CollisionSpheres.empty())
        m_Cloth->setCollisionSpheres(m_CollisionSpheres.data(), uint32_t(m_CollisionSpheres.size()));
}

void Cloth::ReadBackSkinnedBuffers()
{
    if (m_SkinnedVertices == nullptr || m_Cloth == nullptr)
        return;
    dynamic_array<physicssdk::ClothParticle> particles(kMemTempAlloc);
    particles.resize_uninitialized(m_NumParticles);
    m_Cloth->getParticles(particles.data());
    const float f = m_FadeValue;
    dynamic_array<physicssdk::ClothSphere> centres(kMemTempAlloc);
    bool blend = false;
    // With a fade of 0.25 a vertex lands three quarters at its skinned centre and one quarter at
    // the simulated particle. At 1, or when no centres can be fetched, the particle's position is
    // used alone.
    if (f != 1.0F && m_Cloth->getNbMotionConstraints() != 0)
    {
        centres.resize_uninitialized(m_NumParticles);
        blend = m_Cloth->getMotionConstraints(centres.data());
    }
    m_ParticlePositions.resize_initialized(m_NumParticles, Vector3f::zero);
    const size_t vertexCount = std::min<size_t>(m_NumMeshVertices, m_VertexToParticle.size());
    for (size_t i = 0; i < vertexCount; ++i)
    {
        const uint16_t k = m_VertexToParticle[i];
        Vector3f p = FromSdk(particles[k].pos);
        if (blend)
            p = FromSdk(centres[k].pos) * (1.0F - f) + p * f;
        // Kept in particle order because UpdateNormals works on particles, not on the renderer's
        // vertices; it must run after this loop.
        m_ParticlePositions[k] = p;
        WriteVector(m_SkinnedVertices, m_SkinnedStride, i, p);
    }
    if (m_SkinnedNormals != nullptr)
    {
        UpdateNormals();
        for (size_t i = 0; i < vertexCount; ++i)
            WriteVector(m_SkinnedNormals, m_SkinnedStride, i, m_ParticleNormals[m_VertexToParticle[i]]);
    }
    physicssdk::Bounds3 bounds = m_Cloth->getWorldBounds(1.0F);
    m_WorldBounds = AABB((FromSdk(bounds.minimum) + FromSdk(bounds.maximum)) * 0.5F,
                         (FromSdk(bounds.maximum) - FromSdk(bounds.minimum)) * 0.5F);
}

void Cloth::UpdateNormals()
{
    m_ParticleNormals.resize_uninitialized(m_NumParticles);
    std::fill(m_ParticleNormals.begin(), m_ParticleNormals.end(), Vector3f::zero);
    const size_t count = std::min<size_t>(m_NumParticles, m_ParticlePositions.size());
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
    {
        const uint16_t a = m_Triangles[t], b = m_Triangles[t + 1], c = m_Triangles[t + 2];
        if (a >= count || b >= count || c >= count)
            continue;
        // The cross product keeps its full length, twice the triangle's area, so larger triangles
        // weigh more in the sum.
        const Vector3f n = Cross(m_ParticlePositions[b] - m_ParticlePositions[a], m_ParticlePositions[c] - m_ParticlePositions[a]);
        m_ParticleNormals[a] += n;
        m_ParticleNormals[b] += n;
        m_ParticleNormals[c] += n;
    }
    for (Vector3f& normal : m_ParticleNormals)
    {
        const float length = Magnitude(normal);
        normal = length > Vector3f::epsilon ? normal / length : Vector3f::zero;
    }
}

void Cloth::SetupColliders()
{
    if (m_Cloth == nullptr)
        return;
    m_SphereColliderIDs.clear();
    dynamic_array<uint32_t> capsules(kMemTempAlloc);
    // An ID not yet listed gives the list's size, which is also the index it gets when pushed
    // next. So i1 and i2 are right before their push, provided the first is pushed before the
    // second is looked up.
    auto indexOf = [this](int id) -> uint32_t {
        auto found = std::find(m_SphereColliderIDs.begin(), m_SphereColliderIDs.end(), id);
        return uint32_t(found - m_SphereColliderIDs.begin());
    };
    for (const SphereColliderPair& pair : m_SphereColliders)
    {
        const int first = pair.first.GetInstanceID(), second = pair.second.GetInstanceID();
        const bool firstLive = Resolve<SphereCollider>(first) != nullptr;
        const uint32_t i1 = indexOf(first);
        if (firstLive && i1 == m_SphereColliderIDs.size())
            m_SphereColliderIDs.push_back(first);
        const bool secondLive = Resolve<SphereCollider>(second) != nullptr;
        const uint32_t i2 = indexOf(second);
        if (secondLive && i2 == m_SphereColliderIDs.size())
            m_SphereColliderIDs.push_back(second);
        if (firstLive && secondLive && second != first)
        {
            capsules.push_back(i1);
            capsules.push_back(i2);
        }
    }
    m_CapsuleColliderIDs.clear();
    // Each capsule collider becomes two end spheres placed after those of the sphere colliders.
    // With three spheres the first capsule joins 3 and 4, the next 5 and 6, which holds only while
    // CollectCollisionSpheres appends in this same order.
    uint32_t j = uint32_t(m_SphereColliderIDs.size());
    for (const PPtr<CapsuleCollider>& capsule : m_CapsuleColliders)
    {
        if (Resolve<CapsuleCollider>(capsule.GetInstanceID()) == nullptr)
            continue;
        m_CapsuleColliderIDs.push_back(capsule.GetInstanceID());
        capsules.push_back(j);
        capsules.push_back(j + 1);
        j += 2;
    }
    CollectCollisionSpheres();
    // Capsules name spheres by index: set them afresh with the spheres.
    m_Cloth->removeCollisionCapsules();
    m_Cloth->setCollisionSpheres(m_CollisionSpheres.data(), uint32_t(m_CollisionSpheres.size()));
    for (size_t c = 0; c + 1 < capsules.size(); c += 2)
        m_Cloth->addCollisionCapsule(capsules[c], capsules[c + 1]);
}

void Cloth::UpdateColliders()
{
    if (!CollectCollisionSpheres())
        SetupColliders();
}

// Rebuilds the sphere list in the root's space from the stored IDs. False means an ID no longer
// resolves and the list is only partly filled, which makes UpdateColliders call SetupColliders. A
// missing root gives true with an empty list, as a rebuild could not supply one.
bool Cloth::CollectCollisionSpheres()
{
    m_CollisionSpheres.clear();
    Transform* root = GetRootBone();
    if (root == nullptr)
        return true;
    Matrix4x4f toLocal;
    root->GetWorldToLocalMatrixNoScale(toLocal);
    for (int id : m_SphereColliderIDs)
    {
        SphereCollider* sphere = Resolve<SphereCollider>(id);
        if (sphere == nullptr)
            return false;
        physicssdk::ClothSphere record;
        record.pos = ToSdk(toLocal.MultiplyPoint3(sphere->GetGlobalCenter()));
        record.radius = sphere->GetScaledRadius(Vector3f::one);
        m_CollisionSpheres.push_back(record);
    }
    for (int id : m_CapsuleColliderIDs)
    {
        CapsuleCollider* capsule = Resolve<CapsuleCollider>(id);
        if (capsule == nullptr)
            return false;
        const Vector2f extents = capsule->GetGlobalExtents(Vector3f::one);
        Matrix4x4f transform = toLocal;
        transform *= capsule->CalculateTransform();
        physicssdk::ClothSphere end;
        end.radius = extents.x;
        end.pos = ToSdk(transform.MultiplyPoint3(Vector3f(extents.y * 0.5F, 0, 0)));
        m_CollisionSpheres.push_back(end);
        end.pos = ToSdk(transform.MultiplyPoint3(Vector3f(-extents.y * 0.5F, 0, 0)));
        m_CollisionSpheres.push_back(end);
    }
    return true;
}
