#pragma once
// The renderer of a particle system: its render settings, the meshes of mesh
// particles with their triangle lists, the system's bounds for culling, and
// what the per-camera geometry jobs left for drawing. Geometry is written by
// ParticleSystemGeometryJob; this class prepares the jobs' records and
// submits the finished chunk.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/ParticleSystem/ParticleSystemRendererTypes.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class Mesh;
class ParticleSystem;
class ParticleSystemParticles;
struct ParticleSystemParticlesTempData;
struct ParticleSystemRenderModules;

// What the geometry jobs of the last camera left for drawing.
struct ParticleSystemRendererGeometry
{
    DynamicVBOChunkHandle chunkHandle;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
    uint32_t particleCount = 0;
    Matrix4x4f drawMatrix = Matrix4x4f::identity;
    ParticleSystemTempMeshData meshDataCopy{};
    int32_t lastCameraInstanceID = 0;
};

class ParticleSystemRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer, 199)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef ListNode<Object> MeshUserNode;

    ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void UpdateRenderer() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    float GetSortingFudge() const override { return m_Data.sortingFudge; }
    bool AllowsBatching() const override { return true; }
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;

    // Settings. The setters store what they are given; CheckConsistency
    // brings sizes and normal bending into range.
    const ParticleSystemRendererData& GetData() const { return m_Data; }
    int GetRenderMode() const { return m_Data.renderMode; }
    void SetRenderMode(int mode) { m_Data.renderMode = uint16_t(mode); }
    int GetSortMode() const { return m_Data.sortMode; }
    void SetSortMode(int mode) { m_Data.sortMode = uint16_t(mode); }
    void SetMinParticleSize(float size) { m_Data.minParticleSize = size; }
    void SetMaxParticleSize(float size) { m_Data.maxParticleSize = size; }
    void SetCameraVelocityScale(float scale) { m_Data.cameraVelocityScale = scale; }
    void SetVelocityScale(float scale) { m_Data.velocityScale = scale; }
    void SetLengthScale(float scale) { m_Data.lengthScale = scale; }
    void SetSortingFudge(float fudge) { m_Data.sortingFudge = fudge; }
    void SetNormalDirection(float direction) { m_Data.normalDirection = direction; }
    void SetRenderAlignment(int alignment) { m_Data.renderAlignment = alignment; }
    void SetPivot(const Vector3f& pivot) { m_Data.pivot = pivot; }

    // Mesh slots 0 to 3; out-of-range slots are ignored. Setting one does
    // not re-resolve the cache: UpdateCachedMesh does.
    PPtr<Mesh> GetMesh(int slot) const;
    void SetMesh(int slot, PPtr<Mesh> mesh);
    // Packs the slots' one-submesh meshes to the front of the cache with
    // their triangle lists, and links this renderer into their user lists.
    void UpdateCachedMesh();
    // Drops every cached pointer to the mesh.
    void OnDidDeleteMesh(Mesh* mesh);
    const dynamic_array<uint16_t>& GetMeshIndices(int entry) const { return m_MeshIndices[entry]; }
    bool IsMeshUserNodeLinked(int entry) const { return m_MeshUserNodes[entry].IsInList(); }

    // Bounds in the frame of the transform's position and rotation.
    void Update(const AABB& bounds);
    void GetLocalAABB(AABB& bounds) const { bounds = m_LocalBounds; }
    void GetWorldAABB(AABB& bounds);
    // Merges the bounds of a system and of its child systems that have no
    // renderer of their own.
    static void CombineBoundsRec(ParticleSystem& system, MinMaxAABB& result, bool isRoot);
    static void SetUsesAxisOfRotationRec(ParticleSystem& system, bool isRoot);

    // Per camera: the main-thread part of a job's values, the mesh layout and
    // chunk table of mesh particles, and the part a job derives itself.
    void PrepareForRender(const ParticleSystem& system, const Camera& camera, float farWidth,
                          const ParticleSystemParticles& particles, ParticleSystemTempData& tempData) const;
    void PrepareForMeshRender(ParticleSystemTempMeshData& meshData, const ParticleSystem& system) const;
    static void PrepareForRenderThreaded(const ParticleSystemRenderModules& modules, ParticleSystemParticlesTempData& particlesTemp,
                                         ParticleSystemParticles& particles, ParticleSystemTempData& tempData,
                                         const ParticleSystemRendererData& rendererData);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    void RenderMultiple(const RenderMultipleMeshData& batch, const ChannelAssigns& channels) override;

    ParticleSystemRendererGeometry& GetGeometry() { return m_Geometry; }
    const ParticleSystemRendererGeometry& GetGeometry() const { return m_Geometry; }

private:
    ParticleSystemRendererData m_Data;
    MeshUserNode m_MeshUserNodes[kParticleSystemMaxMeshes];
    dynamic_array<uint16_t> m_MeshIndices[kParticleSystemMaxMeshes];
    PPtr<Mesh> m_Mesh[kParticleSystemMaxMeshes];
    AABB m_LocalBounds;
    ParticleSystemRendererGeometry m_Geometry;
};

// The settings of the system's renderer, null without one.
const ParticleSystemRenderer* GetParticleSystemRenderer(const ParticleSystem& system);

void RegisterClass_ParticleSystemRenderer();
