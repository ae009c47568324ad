#pragma once
// Test support for skinned mesh renderers: a recording device, renderers on
// game objects, bone transforms, a two-bone quad, and stand-ins for the
// animation and physics modules.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/CRC.h"
#include <cstring>
#include <map>
#include <string>
#include <vector>

// The CRC-32 of a text: how bone paths and blend-shape names are hashed.
inline uint32_t Crc(const char* text)
{
    return CRCDone(CRCFeed(CRCBegin(), text, std::strlen(text)));
}

// A device with a pose buffer, so the GPU branch can be reached.
class SkinningTestDevice : public GfxDeviceRecording
{
public:
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override
    {
        GfxDeviceRecording::CreateGPUSkinPoseBuffer();
        return withPoseBuffer ? reinterpret_cast<GPUSkinPoseBuffer*>(&m_PoseBuffer) : nullptr;
    }
    bool withPoseBuffer = false;

private:
    int m_PoseBuffer = 0;
};

struct SkinningDeviceScope
{
    ~SkinningDeviceScope() { GetMeshVertexFormatManager().ReleaseAll(); }
    SkinningTestDevice device;
    ScopedGfxDeviceForTests scope{&device, &device};
};

// The animation module as far as skinning reaches it: a skeleton of path
// hashes, the requests it got and the bindings registered with it.
class FakeAnimation : public IAnimation
{
public:
    FakeAnimation() : m_Previous(GetIAnimation()) { SetIAnimation(this); }
    ~FakeAnimation() override { SetIAnimation(m_Previous); }
    FakeAnimation(const FakeAnimation&) = delete;
    FakeAnimation& operator=(const FakeAnimation&) = delete;

    bool PathHashesToIndices(Norvo::Component&, const unsigned* hashes, unsigned long count, unsigned short* indices) override
    {
        requests.emplace_back(hashes, hashes + count);
        for (unsigned long i = 0; i < count; ++i)
        {
            auto found = skeleton.find(hashes[i]);
            if (found == skeleton.end())
                return false;
            indices[i] = found->second;
        }
        return true;
    }
    void RegisterIAnimationBinding(int classID, int slot, IAnimationBinding* binding) override
    {
        registered.push_back({classID, slot});
        lastBinding = binding;
    }
    JobFence& GetReadWriteGlobalSpaceSkeletonPoseFence(Norvo::Component*) override { return poseFence; }

    std::map<uint32_t, uint16_t> skeleton;
    std::vector<std::vector<uint32_t> > requests;
    std::vector<std::pair<int, int> > registered;
    IAnimationBinding* lastBinding = nullptr;
    JobFence poseFence{};

private:
    IAnimation* m_Previous;
};

// The module's matrix function: node n's pose is a translation by n + 1 along
// x, times the bind pose when asked.
inline void FakeSkinMatrices(void* data)
{
    CalculateSkinMatricesTask* task = static_cast<CalculateSkinMatricesTask*>(data);
    for (int i = 0; i < task->boneCount; ++i)
    {
        Matrix4x4f pose = Matrix4x4f::identity;
        pose.SetTranslate(Vector3f(float(task->skeletonIndices[i] + 1), 0, 0));
        if (task->sharedMeshData != nullptr)
            pose = pose * task->sharedMeshData->m_Skinning.bindPose[size_t(i)];
        task->output[i] = pose;
    }
    DestroySkinMatricesTask(task);
}

struct ScopedSkinMatricesFunc
{
    ScopedSkinMatricesFunc() : previous(gCalculateAnimatorSkinMatricesFunc) { gCalculateAnimatorSkinMatricesFunc = &FakeSkinMatrices; }
    ~ScopedSkinMatricesFunc() { gCalculateAnimatorSkinMatricesFunc = previous; }
    CalculateAnimatorSkinMatricesFunc previous;
};

// The physics module's cloth side: what each hand-over passed, and bounds.
class FakeClothPhysics : public IPhysics
{
public:
    FakeClothPhysics() : m_Previous(GetIPhysics()) { SetIPhysics(this); }
    ~FakeClothPhysics() override { SetIPhysics(m_Previous); }
    FakeClothPhysics(const FakeClothPhysics&) = delete;
    FakeClothPhysics& operator=(const FakeClothPhysics&) = delete;

    void CapsuleColliderSetHeight(Norvo::Component&, float) override {}
    void SetUpSkinnedBuffersOnSkinnedCloth(Cloth&, void* vertices, void* normals, void*, size_t stride, bool refresh) override
    {
        handOffs.push_back({vertices, normals, stride, refresh});
    }
    bool GetClothWorldBounds(Cloth&, AABB& out) override
    {
        out = worldBounds;
        return true;
    }

    struct HandOff
    {
        void* vertices;
        void* normals;
        size_t stride;
        bool refresh;
    };
    std::vector<HandOff> handOffs;
    AABB worldBounds;

private:
    IPhysics* m_Previous;
};

// Stands in for the cloth component; the renderer only compares it to null.
inline Cloth* FakeCloth()
{
    static int cloth;
    return reinterpret_cast<Cloth*>(&cloth);
}

struct SkinnedRendererFixture : SkinningDeviceScope, MeshFixture
{
    ~SkinnedRendererFixture() override
    {
        for (auto it = gameObjects.rbegin(); it != gameObjects.rend(); ++it)
            DestroyObjectHighLevel(Object::IDToPointer(*it), true);
    }

    Norvo::GameObject& NewObject(const char* name, const char* component = nullptr, const char* second = nullptr)
    {
        Norvo::GameObject& gameObject = CreateGameObject(name, "Transform", component, second, nullptr);
        gameObjects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    SkinnedMeshRenderer& NewRenderer(const char* name = "Body")
    {
        Norvo::GameObject& gameObject = NewObject(name, "SkinnedMeshRenderer");
        return *static_cast<SkinnedMeshRenderer*>(gameObject.QueryComponentImplementation(SkinnedMeshRenderer::kClassID));
    }

    Transform& NewBone(const char* name, const Vector3f& position, Transform* parent = nullptr)
    {
        Transform& bone = *NewObject(name).GetTransformPtr();
        if (parent != nullptr)
            bone.SetParent(parent);
        bone.SetPosition(position);
        return bone;
    }

    static Transform& TransformOf(Norvo::Component& component) { return *component.GetGameObjectPtr()->GetTransformPtr(); }

    // The unit quad with two identity bind poses: vertices 0 and 1 follow
    // bone 0, vertices 2 and 3 bone 1.
    Mesh* NewTwoBoneQuad()
    {
        Mesh* mesh = NewQuad();
        const Matrix4x4f bindPoses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        mesh->SetBindposes(bindPoses, 2);
        BoneInfluence weights[4] = {};
        for (int v = 0; v < 4; ++v)
        {
            weights[v].weight[0] = 1.0f;
            weights[v].boneIndex[0] = v < 2 ? 0 : 1;
        }
        mesh->SetBoneWeights(weights, 4);
        return mesh;
    }

    // Renderer with the two-bone quad and bones at the given positions.
    SkinnedMeshRenderer& NewSkinnedQuadRenderer(const Vector3f& bone0, const Vector3f& bone1)
    {
        SkinnedMeshRenderer& renderer = NewRenderer();
        SkinnedMeshRenderer::BoneArray bones(kMemTempAlloc);
        bones.push_back(PPtr<Transform>(&NewBone("Bone0", bone0)));
        bones.push_back(PPtr<Transform>(&NewBone("Bone1", bone1)));
        renderer.Setup(NewTwoBoneQuad(), bones);
        return renderer;
    }

    // The positions in the renderer's skinned vertex buffer (all jobs done).
    std::vector<Vector3f> SkinnedPositions(SkinnedMeshRenderer& renderer)
    {
        renderer.EndCurrentSkinningInstance();
        std::vector<Vector3f> positions;
        GfxBuffer* buffer = renderer.GetSkinnedVertexBuffer();
        const Mesh* mesh = renderer.GetCachedMesh();
        if (buffer == nullptr || mesh == nullptr)
            return positions;
        const uint8_t* bytes = static_cast<const uint8_t*>(device.BeginBufferWrite(buffer, 0, buffer->GetBufferSize()));
        const uint32_t stride = mesh->GetVertexData().GetStream(0).stride;
        for (uint32_t v = 0; bytes != nullptr && v < mesh->GetVertexCount(); ++v)
        {
            Vector3f p;
            std::memcpy(&p, bytes + v * stride, sizeof(p));
            positions.push_back(p);
        }
        return positions;
    }

    std::vector<int> gameObjects;
};
