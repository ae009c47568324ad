#pragma once
// Cloth on the skinned mesh of its game object: each welded vertex is one
// particle of a layer cloth in the separate cloth scene. Coefficients say how
// far a particle may leave its skinned place and how far it stays off the
// skinned surface; the cloth meets only the sphere and capsule colliders it
// lists. Once a frame the renderer hands over its skinned vertices, the scene
// steps, and the simulated vertices go back into the renderer's buffer.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <utility>
#include <vector>

class CapsuleCollider;
class SkinnedMeshRenderer;
class SphereCollider;
class Transform;

namespace physicssdk
{
    class Cloth;
    class ClothScene;
    struct ClothSphere;
}

class Cloth : public Behaviour
{
    DECLARE_OBJECT_CLASS(Cloth, Behaviour, 183)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Per particle; the largest float in a field turns that constraint off.
    struct ClothConstrainCoefficients
    {
        float maxDistance = 3.4028235e38F;
        float collisionSphereDistance = 3.4028235e38F;
        static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
        static bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(maxDistance, "maxDistance");
            transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
        }
    };
    typedef std::pair<PPtr<SphereCollider>, PPtr<SphereCollider> > SphereColliderPair;

    Cloth(MemLabelId label, ObjectCreationMode mode);
    ~Cloth() override;
    static void InitializeClass() {}
    static void CleanupClass() {}

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(Norvo::DeactivateOperation operation) override;
    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void Create();
    void Cleanup();
    void ApplyConfiguration();
    void SetEnabledFading(bool enabled, float interpolationTime);
    void ClearTransformMotion();

    // The renderer's skinned buffers, in the particles' frame.
    void SetUpSkinnedBuffers(void* vertices, void* normals, void* tangents, size_t stride);
    void ReadBackSkinnedBuffers();
    void UpdateNormals();
    // The collision spheres and capsules afresh from the live colliders.
    void SetupColliders();
    // Moves the spheres with their colliders; a collider of the set that
    // went away sets the colliders up afresh, so capsules keep their spheres.
    void UpdateColliders();
    bool GetWorldBounds(AABB& out) const;

    void SetStretchingStiffness(float value);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetBendingStiffness(float value);
    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetUseTethers(bool value);
    bool GetUseTethers() const { return m_UseTethers; }
    void SetUseGravity(bool value);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetDamping(float value);
    float GetDamping() const { return m_Damping; }
    void SetExternalAcceleration(const Vector3f& value);
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetRandomAcceleration(const Vector3f& value);
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    void SetWorldVelocityScale(float value);
    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    void SetWorldAccelerationScale(float value);
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetFriction(float value);
    float GetFriction() const { return m_Friction; }
    void SetCollisionMassScale(float value);
    float GetCollisionMassScale() const { return m_CollisionMassScale; }
    void SetUseContinuousCollision(bool value);
    bool GetUseContinuousCollision() const { return m_UseContinuousCollision; }
    void SetUseVirtualParticles(bool value);
    bool GetUseVirtualParticles() const { return m_UseVirtualParticles; }
    void SetSolverFrequency(uint32_t value);
    uint32_t GetSolverFrequency() const { return m_SolverFrequency; }
    void SetSleepThreshold(float value);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    // Copies as many entries as the cloth has coefficients.
    void SetCoefficients(const ClothConstrainCoefficients* coefficients);
    const dynamic_array<ClothConstrainCoefficients>& GetCoefficients() const { return m_Coefficients; }

    const dynamic_array<Vector3f>& GetParticlePositions() const { return m_ParticlePositions; }
    const dynamic_array<Vector3f>& GetParticleNormals() const { return m_ParticleNormals; }
    std::vector<PPtr<CapsuleCollider> >& GetCapsuleColliders() { return m_CapsuleColliders; }
    std::vector<SphereColliderPair>& GetSphereColliders() { return m_SphereColliders; }

    physicssdk::Cloth* GetLayerCloth() const { return m_Cloth; }
    uint32_t GetNumParticles() const { return m_NumParticles; }
    float GetFadeValue() const { return m_FadeValue; }

private:
    SkinnedMeshRenderer* GetRenderer() const;
    Transform* GetRootBone() const;
    // False when a collider of the set is gone.
    bool CollectCollisionSpheres();
    void ApplySleepRule();
    void ApplyTethers();

    float m_StretchingStiffness;
    float m_BendingStiffness;
    bool m_UseTethers;
    bool m_UseGravity;
    float m_Damping;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    float m_Friction;
    float m_CollisionMassScale;
    bool m_UseContinuousCollision;
    bool m_UseVirtualParticles;
    uint32_t m_SolverFrequency;
    float m_SleepThreshold;
    dynamic_array<ClothConstrainCoefficients> m_Coefficients;
    std::vector<PPtr<CapsuleCollider> > m_CapsuleColliders;
    std::vector<SphereColliderPair> m_SphereColliders;

    physicssdk::Cloth* m_Cloth;
    physicssdk::ClothScene* m_ClothScene;
    int m_CreatedFromMesh;
    uint32_t m_NumParticles;
    uint32_t m_NumMeshVertices;
    dynamic_array<uint16_t> m_VertexToParticle;
    dynamic_array<uint16_t> m_Triangles;
    dynamic_array<Vector3f> m_ParticlePositions;
    dynamic_array<Vector3f> m_ParticleNormals;
    // The colliders the spheres stand for, as set up: the sphere colliders
    // in order, then two spheres per capsule collider.
    dynamic_array<int> m_SphereColliderIDs;
    dynamic_array<int> m_CapsuleColliderIDs;
    std::vector<physicssdk::ClothSphere> m_CollisionSpheres;
    void* m_SkinnedVertices;
    void* m_SkinnedNormals;
    size_t m_SkinnedStride;
    AABB m_WorldBounds;
    float m_FadeValue;
    float m_FadeTarget;
    float m_FadeTime;
    int m_SuspendCount;
    bool m_SleptBySuspension;
    bool m_NeedsWakeUp;
    bool m_NeedsTeleport;
    bool m_HasFixedParticles;
    Vector3f m_LastRootPosition;
    ListNode<Behaviour> m_LateUpdateNode;
};

// The cloth scene: made on first use with the manager's gravity, stepped
// once a frame by the skinned-cloth slot, released when no cloth is left
// in it or with the main world.
physicssdk::ClothScene* GetClothingScene();
physicssdk::ClothScene* ClothingSceneIfCreated();
void UpdateCloths();
void SimulateClothingScene(physicssdk::ClothScene& scene);
// Paused frames (delta 0) step nothing but still read back.
void SimulateClothingScene(physicssdk::ClothScene& scene, float frameDelta);
void CleanupClothingScene();
void SetClothingSceneGravity(const Vector3f& gravity);

void RegisterClass_Cloth();
