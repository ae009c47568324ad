#pragma once
// Where new particles are born and which way they start.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include <algorithm>
#include <cstddef>

class ParticleSystemParticles;
class SharedMeshData;
struct SkinMeshInfo;

// One triangle a mesh shape emits from, with its sub-mesh's colour.
struct MeshTriangleData
{
    ColorRGBA32 color;
    float area;
    uint16_t indices[3];
};

class ShapeModule : public ParticleSystemModule
{
public:
    enum
    {
        kSphere = 0,
        kSphereShell = 1,
        kHemiSphere = 2,
        kHemiSphereShell = 3,
        kCone = 4,
        kBox = 5,
        kMesh = 6,
        kConeShell = 7,
        kConeVolume = 8,
        kConeVolumeShell = 9,
        kCircle = 10,
        kCircleEdge = 11,
        kSingleSidedEdge = 12,
        kMeshRenderer = 13,
        kSkinnedMeshRenderer = 14,
        kMaxShapeType = 14
    };

    ShapeModule()
        : ParticleSystemModule(true), type(4), radius(1.0F), angle(25.0F), length(5.0F), boxX(1.0F), boxY(1.0F),
          boxZ(1.0F), arc(360.0F), placementMode(0), m_MeshMaterialIndex(0), m_MeshNormalOffset(0.0F),
          randomDirection(false), m_UseMeshMaterialIndex(false), m_UseMeshColors(true), m_TotalArea(0.0F),
          m_CachedMesh(nullptr), m_SharedMeshData(nullptr), m_Triangles(kMemParticles), m_SkinInfo(nullptr)
    {
    }
    ~ShapeModule() override;

    // Settings only: the generator and the mesh bookkeeping stay.
    ShapeModule& operator=(const ShapeModule& other)
    {
        enabled = other.enabled;
        type = other.type;
        radius = other.radius;
        angle = other.angle;
        length = other.length;
        boxX = other.boxX;
        boxY = other.boxY;
        boxZ = other.boxZ;
        arc = other.arc;
        placementMode = other.placementMode;
        m_Mesh = other.m_Mesh;
        m_MeshRenderer = other.m_MeshRenderer;
        m_SkinnedMeshRenderer = other.m_SkinnedMeshRenderer;
        m_MeshMaterialIndex = other.m_MeshMaterialIndex;
        m_MeshNormalOffset = other.m_MeshNormalOffset;
        randomDirection = other.randomDirection;
        m_UseMeshMaterialIndex = other.m_UseMeshMaterialIndex;
        m_UseMeshColors = other.m_UseMeshColors;
        return *this;
    }
    ShapeModule(const ShapeModule&) = delete;

    static const char* GetTypeString() { return "ShapeModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(arc, "arc");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_MeshRenderer, "m_MeshRenderer");
        transfer.Transfer(m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer");
        transfer.Transfer(m_MeshMaterialIndex, "m_MeshMaterialIndex");
        transfer.Transfer(m_MeshNormalOffset, "m_MeshNormalOffset");
        transfer.Transfer(m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
        transfer.Transfer(m_UseMeshColors, "m_UseMeshColors");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
        if (transfer.IsVersionSmallerOrEqual(1) && type == 4)
            randomDirection = true;
    }

    void CheckConsistency()
    {
        type = std::clamp(type, 0, (int)kMaxShapeType);
        placementMode = std::clamp(placementMode, 0, 2);
        angle = std::clamp(angle, 0.0F, 90.0F);
        arc = std::clamp(arc, 0.0F, 360.0F);
        radius = radius > 0.01F ? radius : 0.01F;
        length = length > 0.0F ? length : 0.0F;
        boxX = boxX > 0.0F ? boxX : 0.0F;
        boxY = boxY > 0.0F ? boxY : 0.0F;
        boxZ = boxZ > 0.0F ? boxZ : 0.0F;
    }

    // Places the particles from firstIndex to the end of the store on the
    // shape and turns their velocity into its direction, keeping the speed.
    // A shape without data to emit from leaves them as they are.
    void Start(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
               ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, size_t firstIndex,
               bool setAxisOfRotation);
    // The region particles reach when they travel distanceRange (near, far)
    // along their start direction from the shape scaled by scale.
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& scale, const Vector2f& distanceRange) const;

    void AwakeFromLoad(const ParticleSystemReadOnlyState& readOnlyState)
    {
        ResetSeed(readOnlyState);
        if (IsMeshShape())
            UpdateCachedMesh();
    }
    void ResetSeed(const ParticleSystemReadOnlyState& readOnlyState) { SeedModuleRandom(m_Random, readOnlyState.randomSeed); }
    Rand& GetRandom() { return m_Random; }

    // Mesh shapes, main thread: which mesh to use (rebuilding the triangle
    // table), and the mesh data a frame's job reads.
    bool IsMeshShape() const { return type == kMesh || type == kMeshRenderer || type == kSkinnedMeshRenderer; }
    void UpdateCachedMesh();
    void DidModifyMeshData();
    // The cached mesh's bounds changed without its data.
    void DidModifyMeshBounds();
    void DidDeleteMesh();
    void AcquireMeshData();
    void ReleaseMeshData();
    bool HoldsMeshData() const { return m_SharedMeshData != nullptr; }
    void MainThreadCleanup();
    // The object told about changes of the cached mesh.
    void SetMeshUser(Object* owner) { m_MeshUserNode.SetData(owner); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    const dynamic_array<MeshTriangleData>& GetMeshTriangles() const { return m_Triangles; }
    float GetMeshTotalArea() const { return m_TotalArea; }

    int type;
    float radius;
    float angle;
    float length;
    float boxX;
    float boxY;
    float boxZ;
    float arc;
    int placementMode;
    PPtr<Mesh> m_Mesh;
    PPtr<MeshRenderer> m_MeshRenderer;
    PPtr<SkinnedMeshRenderer> m_SkinnedMeshRenderer;
    int m_MeshMaterialIndex;
    float m_MeshNormalOffset;
    bool randomDirection;
    bool m_UseMeshMaterialIndex;
    bool m_UseMeshColors;

private:
    // Mesh shapes in the job: from the data acquired for the frame.
    void StartMesh(const ParticleSystemState& state, ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix,
                   size_t firstIndex, bool setAxisOfRotation);
    void ForgetCachedMesh();
    // The mesh the shape number and references name now.
    Mesh* ResolveMesh() const;

    Rand m_Random;
    float m_TotalArea;
    Mesh* m_CachedMesh;
    // The cached mesh's local bounds, copied on the main thread for the
    // bounds the update job computes; zero without a cached mesh.
    AABB m_CachedMeshBounds = AABB::zero;
    SharedMeshData* m_SharedMeshData;
    dynamic_array<MeshTriangleData> m_Triangles;
    Mesh::ObjectUserNode m_MeshUserNode;
    SkinMeshInfo* m_SkinInfo;
};
