#pragma once
// Draws a mesh deformed by bones and blend shapes. The bones are transforms,
// or (with none) nodes of an ancestor animator's skeleton found through a
// cached binding. Renderers that are visible, enabled and active sit in one
// list that the frame's skinning pass walks; each skins into a vertex buffer
// of its own, which drawing puts in place of the mesh's first stream.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"
#include "Runtime/Utilities/dynamic_array.h"

class Cloth;
class GfxBuffer;
class GfxDevice;
class GPUSkinPoseBuffer;
class JobBatchDispatcher;
class Transform;
struct GeometryJobInstruction;

// What the animation module's matrix function reads: count skeleton nodes,
// their poses relative to the root node's position and rotation (or in world
// space), times the bind poses when shared mesh data is given. The function
// frees the task with DestroySkinMatricesTask.
struct CalculateSkinMatricesTask
{
    Norvo::Component* animator = nullptr;
    const uint16_t* skeletonIndices = nullptr;
    uint16_t rootIndex = 0;
    int boneCount = 0;
    SharedMeshData* sharedMeshData = nullptr;
    bool worldSpace = false;
    Matrix4x4f* output = nullptr;
};
typedef void (*CalculateAnimatorSkinMatricesFunc)(void* task);
// Installed by the animation module while it is initialised; null without it.
extern CalculateAnimatorSkinMatricesFunc gCalculateAnimatorSkinMatricesFunc;
void DestroySkinMatricesTask(CalculateSkinMatricesTask* task);

class SkinnedMeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer, 137)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum UpdateType
    {
        kUpdateCloth = 0,
        kUpdateNonCloth = 1,
    };
    enum SkinPrepareFlags
    {
        kSkinPrepareNoVertexBuffer = 1,
        kSkinPrepareToCache = 2,
        kSkinPrepareAllowGPU = 8,
    };
    typedef dynamic_array<PPtr<Transform> > BoneArray;

    SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void Deactivate(Norvo::DeactivateOperation operation) override;
    void UpdateRenderer() override;
    void UpdateTransformInfo() override;
    virtual void BecameVisible();
    virtual void BecameInvisible();
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int list, int index, int tag) override;
    uint32_t GetMeshIDSmall() const override;

    // Mesh and bones.
    void SetMesh(Mesh* mesh);
    Mesh* GetMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void Setup(Mesh* mesh, const BoneArray& bones);
    void SetBones(const BoneArray& bones);
    const BoneArray& GetBones() const { return m_Bones; }
    void SetRootBone(Transform* root);
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    Transform& GetActualRootBone();
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update);
    // 1, 2 or 4: m_Quality, or the quality level's when it is 0 or negative.
    int GetBonesPerVertexCount() const;
    int GetBindposeCount() const;
    void UpdateCachedMesh();
    static int GetVisibleSkinnedMeshRendererCount();
    bool IsInActiveList() const { return m_ActiveNode.IsInList(); }
    bool IsVisibleForSkinning() const { return m_Visible; }
    bool NeedsImmediateSkin() const { return m_NeedsImmediateSkin; }
    const Mesh::ObjectUserNode& GetMeshUserNode() const { return m_MeshUserNode; }

    // Blend-shape weights, one per channel of the mesh.
    float GetBlendShapeWeight(unsigned index) const;
    void SetBlendShapeWeight(unsigned index, float weight);
    int GetValidBlendShapeWeightCount() const;
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }

    // Bounds in the root bone's space.
    bool CalculateBoneBasedBounds(const Matrix4x4f* boneMatrices, int count, MinMaxAABB& out);
    bool CalculateRootLocalSpaceBounds(MinMaxAABB& out);
    void GetSkinnedMeshLocalAABB(AABB& out);
    void SetLocalAABB(const AABB& box);
    const AABB& GetStoredAABB() const { return m_AABB; }
    bool IsAABBDirty() const { return m_DirtyAABB; }

    // Bone poses and the animator binding.
    bool CalculateAnimatedPoses(Matrix4x4f* out, int count);
    bool CalculateAnimatedPosesWithRoot(const Matrix4x4f& root, Matrix4x4f* out, int count);
    CalculateSkinMatricesTask* CreateSkinMatricesTask(Matrix4x4f* out, int count, bool withBindPoses, bool worldSpace);
    void CreateCachedAnimatorBinding();
    void ClearCachedAnimatorBinding();
    const dynamic_array<uint16_t>& GetOptBones();
    dynamic_array<uint16_t>& GetOptBonesWritable();
    uint16_t GetRootBoneAnimatorIndex() const { return m_RootBoneAnimatorIndex; }
    Norvo::Component* GetCachedAnimator() const { return m_CachedAnimator; }
    static void AnimatorModifiedCallback(void* renderer, void* sender, int event);

    // Skinning.
    static void UpdateAllSkinnedMeshes(UpdateType type, dynamic_array<SkinnedMeshRenderer*>* outRenderers);
    SkinMeshInfo* PrepareSkinCommon(int flags, JobBatchDispatcher* dispatcher);
    bool DoesQualifyForGPUSkinning() const;
    void SkinMesh(SkinMeshInfo* info, bool lastGPUSkinThisFrame, GfxDevice& device, GeometryJobInstruction* instructions,
                  int& instructionCount);
    bool SkinMeshImmediate();
    void EndCurrentSkinningInstance();
    GfxBuffer* GetSkinnedVertexBuffer() const { return m_SkinnedVertexBuffer; }
    UniqueSmallID GetGeometryJobID() const { return m_GeometryJobID; }
    void ThreadedCleanup();

    // Device resources, dropped and made again when the device recreates its own.
    void UnloadFromGfxDevice();
    void ReloadToGfxDevice();
    // What a device that recreated its resources runs on every renderer.
    static void RecreateAllDeviceResources();

    // Baking, the matrices-only preparation and the cloth hooks.
    void BakeMesh(Mesh& target);
    SkinMeshInfo* PrepareSkinCustom(const Matrix4x4f& world);
    void UpdateClothData();
    void ReadSkinningDataForCloth(const SkinMeshInfo& info, bool refresh);
    static void UploadCloths(const dynamic_array<SkinnedMeshRenderer*>& renderers);
    // The cloth component sets and clears it.
    void SetCloth(Cloth* cloth) { m_Cloth = cloth; }
    Cloth* GetCloth() const { return m_Cloth; }
    const dynamic_array<uint8_t>& GetCachedSkinnedVertices() const { return m_CachedSkinnedVertices; }
    dynamic_array<uint8_t>& GetCachedSkinnedVerticesWritable() { return m_CachedSkinnedVertices; }

    // The message handlers' effects.
    void DidDeleteMesh();
    void DidModifyMesh();
    static void FinishSkinningOfMesh(Mesh& mesh);

private:
    void UpdateVisibleSkinnedMeshQueue(bool active);
    bool IsGameObjectActive() const;
    bool FollowsBonesEveryFrame() const { return m_UpdateWhenOffscreen || !m_RootBone.IsNull(); }
    // Draws need a skinned buffer: the immediate skin when asked for, then
    // the pending job's fence. False when nothing can be drawn.
    bool PrepareBufferForDrawing();
    bool IsSkinned() const;
    bool FillAnimatorSkinMatrices(SkinMeshInfo& info, JobBatchDispatcher* dispatcher);
    void UpdateSkinnedVertexBuffer(bool onGPU, uint32_t size);
    void DeleteDeviceResources();

    // Stored.
    int m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    PPtr<Mesh> m_Mesh;
    BoneArray m_Bones;
    dynamic_array<float> m_BlendShapeWeights;
    PPtr<Transform> m_RootBone;
    AABB m_AABB;
    bool m_DirtyAABB = true;

    // Run time.
    Mesh* m_CachedMesh = nullptr;
    int m_CachedBlendShapeChannelCount = 0;
    JobFence m_SkinMatricesFence{};
    UniqueSmallID m_GeometryJobID{};
    GfxBuffer* m_SkinnedVertexBuffer = nullptr;
    GPUSkinPoseBuffer* m_GPUSkinPoseBuffer = nullptr;
    dynamic_array<uint8_t> m_CachedSkinnedVertices;
    uint32_t m_CachedChannelMask = 0;
    bool m_Visible = false;
    bool m_NeedsImmediateSkin = false;
    Cloth* m_Cloth = nullptr;
    Norvo::Component* m_CachedAnimator = nullptr;
    dynamic_array<uint16_t> m_AnimatorBoneIndices;
    uint16_t m_RootBoneAnimatorIndex = 0;
    Mesh::ObjectUserNode m_MeshUserNode;
    ListNode<SkinnedMeshRenderer> m_ActiveNode;
};

void RegisterClass_SkinnedMeshRenderer();
