#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include <algorithm>

namespace
{
    // The stored Vector3f node of the pivot carries this flag.
    const TransferMetaFlags kPivotNodeFlag = TransferMetaFlags(0x200000);

    const char* const kMeshSlotNames[kParticleSystemMaxMeshes] = {"m_Mesh", "m_Mesh1", "m_Mesh2", "m_Mesh3"};

    void OnRendererDidDeleteMesh(void* receiver, int, MessageData& data)
    {
        ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(receiver);
        renderer->OnDidDeleteMesh(static_cast<Mesh*>(data.GetData<Object*>()));
    }

    ParticleSystemRenderer* RendererOf(const ParticleSystem& system)
    {
        const Norvo::GameObject* gameObject = system.GetGameObjectPtr();
        if (gameObject == nullptr)
            return nullptr;
        return static_cast<ParticleSystemRenderer*>(
            gameObject->QueryComponentExactTypeImplementation(ParticleSystemRenderer::kClassID));
    }

    ParticleSystem* SystemOf(const Norvo::GameObject* gameObject)
    {
        if (gameObject == nullptr)
            return nullptr;
        return static_cast<ParticleSystem*>(gameObject->QueryComponentExactTypeImplementation(ParticleSystem::kClassID));
    }

    // The systems on the game objects of the transform's children.
    template<class Visit>
    void ForEachChildSystem(const ParticleSystem& system, Visit&& visit)
    {
        const Norvo::GameObject* gameObject = system.GetGameObjectPtr();
        const Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
        if (transform == nullptr)
            return;
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->GetChild(i);
            if (ParticleSystem* childSystem = child != nullptr ? SystemOf(child->GetGameObjectPtr()) : nullptr)
                visit(*childSystem);
        }
    }

    ParticleSystemRendererData DefaultSettings()
    {
        ParticleSystemRendererData data{};
        data.renderMode = kParticleRenderBillboard;
        data.sortMode = 0;
        data.minParticleSize = 0.0F;
        data.maxParticleSize = 0.5F;
        data.cameraVelocityScale = 0.0F;
        data.velocityScale = 0.0F;
        data.lengthScale = 2.0F;
        data.sortingFudge = 0.0F;
        data.normalDirection = 1.0F;
        data.renderAlignment = kParticleAlignView;
        data.pivot = Vector3f(0.0F, 0.0F, 0.0F);
        data.maxMeshExtent = 0.0F;
        return data;
    }

    // The one sub-mesh's triangles: lists as they are, strips converted,
    // anything else none.
    void FillTriangleList(const Mesh& mesh, dynamic_array<uint16_t>& out)
    {
        out.clear();
        const SubMesh& subMesh = mesh.GetSubMesh(0);
        const SharedMeshData& shared = mesh.GetSharedMeshData();
        const uint16_t* indices = shared.GetSubMeshIndices(subMesh);
        const uint32_t count = shared.GetReadableIndexCount(subMesh);
        if (indices == nullptr || count == 0)
            return;
        if (subMesh.topology == kPrimitiveTriangles)
        {
            out.assign(indices, indices + count);
        }
        else if (subMesh.topology == kPrimitiveTriangleStrip)
        {
            const int triangles = CountTrianglesInStrip(indices, int(count));
            if (triangles <= 0)
                return;
            out.resize_uninitialized(size_t(triangles) * 3);
            const int written = Destripify(indices, int(count), out.data(), int(out.size()));
            out.resize_uninitialized(size_t(std::max(written, 0)));
        }
    }

    void CombineBounds(ParticleSystem& system, MinMaxAABB& result, bool isRoot, const Transform* rootFrame)
    {
        const bool localSpace = system.GetReadOnlyState().moveWithTransform;
        // A child with a renderer of its own is bounded by it, with all below it.
        if (!isRoot && RendererOf(system) != nullptr)
            return;
        const MinMaxAABB& particleBox = system.GetState().minMaxAABB;
        AABB box(particleBox.GetCenter(), particleBox.GetExtent());
        // A world-space system goes into the root's frame; a child without a
        // renderer has no frame of its own, so the root's is used.
        if (!localSpace && rootFrame != nullptr)
        {
            AABB local;
            InverseTransformAABB(box, rootFrame->GetPosition(), rootFrame->GetRotation(), local);
            box = local;
        }
        if (isRoot)
            result = MinMaxAABB(box.GetMin(), box.GetMax());
        else
            result.Encapsulate(box);

        ForEachChildSystem(system, [&](ParticleSystem& child) { CombineBounds(child, result, false, rootFrame); });
    }
}

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererParticleSystem, label, mode),
      m_Data(DefaultSettings()),
      m_MeshIndices{dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray),
                    dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray)},
      m_LocalBounds(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F))
{
    for (MeshUserNode& node : m_MeshUserNodes)
        node.SetData(this);
    SetVisible(false);
}

ParticleSystemRenderer::~ParticleSystemRenderer() = default;

void ParticleSystemRenderer::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<ParticleSystemRenderer>(kClassSealed);
}

void ParticleSystemRenderer::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMesh, &OnRendererDidDeleteMesh, Mesh::kClassID);
}

void ParticleSystemRenderer::CleanupClass() {}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    Mesh* const cached[kParticleSystemMaxMeshes] = {m_Data.cachedMeshes[0], m_Data.cachedMeshes[1], m_Data.cachedMeshes[2],
                                                    m_Data.cachedMeshes[3]};
    m_Data = DefaultSettings();
    std::copy(cached, cached + kParticleSystemMaxMeshes, m_Data.cachedMeshes);
    m_LocalBounds = AABB(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F));
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    m_Data.minParticleSize = m_Data.minParticleSize > 0.0F ? m_Data.minParticleSize : 0.0F;
    m_Data.maxParticleSize = m_Data.maxParticleSize > m_Data.minParticleSize ? m_Data.maxParticleSize : m_Data.minParticleSize;
    m_Data.normalDirection = m_Data.normalDirection < 0.0F ? 0.0F : std::min(1.0F, m_Data.normalDirection);
}

void ParticleSystemRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
}

void ParticleSystemRenderer::MainThreadCleanup()
{
    for (MeshUserNode& node : m_MeshUserNodes)
        node.RemoveFromList();
    Super::MainThreadCleanup();
}

void ParticleSystemRenderer::UpdateRenderer()
{
    const Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (SystemOf(gameObject) != nullptr)
    {
        SetVisible(true);
        BoundsChanged();
    }
    else
    {
        UpdateManagerState(false);
    }
    Super::UpdateRenderer();
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    const int selfID = GetInstanceID();
    Super::RendererBecameVisible();
    // A script told may have destroyed the system's object at once.
    if (Object::IDToPointer(selfID) != this)
        return;
    if (ParticleSystem* system = SystemOf(GetGameObjectPtr()))
        system->RendererBecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    const int selfID = GetInstanceID();
    Super::RendererBecameInvisible();
    if (Object::IDToPointer(selfID) != this)
        return;
    if (ParticleSystem* system = SystemOf(GetGameObjectPtr()))
        system->RendererBecameInvisible();
}

PPtr<Mesh> ParticleSystemRenderer::GetMesh(int slot) const
{
    return slot >= 0 && slot < kParticleSystemMaxMeshes ? m_Mesh[slot] : PPtr<Mesh>();
}

void ParticleSystemRenderer::SetMesh(int slot, PPtr<Mesh> mesh)
{
    if (slot >= 0 && slot < kParticleSystemMaxMeshes)
        m_Mesh[slot] = mesh;
}

void ParticleSystemRenderer::UpdateCachedMesh()
{
    // Geometry jobs of the last frames read the index lists rebuilt here;
    // on the render thread they may run until the next frame's scripts.
    ParticleSystem::SyncRenderJobs();
    m_Data.maxMeshExtent = 0.0F;
    int packed = 0;
    for (int slot = 0; slot < kParticleSystemMaxMeshes; ++slot)
    {
        m_Data.cachedMeshes[slot] = nullptr;
        m_MeshUserNodes[slot].RemoveFromList();
    }
    for (int slot = 0; slot < kParticleSystemMaxMeshes; ++slot)
    {
        Mesh* mesh = m_Mesh[slot].IsNull() ? nullptr : static_cast<Mesh*>(m_Mesh[slot]);
        if (mesh == nullptr)
            continue;
        if (mesh->GetSubMeshCount() != 1)
        {
            m_MeshIndices[slot].clear();
            continue;
        }
        m_Data.cachedMeshes[packed] = mesh;
        FillTriangleList(*mesh, m_MeshIndices[packed]);
        // One node of this renderer in a mesh's list is enough for the
        // deletion to reach it.
        bool linked = false;
        for (int other = 0; other < kParticleSystemMaxMeshes; ++other)
            linked = linked || (m_MeshUserNodes[other].IsInList() && m_Data.cachedMeshes[other] == mesh);
        if (!linked)
            mesh->GetObjectUsers().push_front(m_MeshUserNodes[packed]);
        m_Data.maxMeshExtent = std::max(m_Data.maxMeshExtent, Magnitude(mesh->GetLocalAABB().GetExtent()));
        ++packed;
    }
}

void ParticleSystemRenderer::OnDidDeleteMesh(Mesh* mesh)
{
    for (int entry = 0; entry < kParticleSystemMaxMeshes; ++entry)
    {
        if (m_Data.cachedMeshes[entry] != mesh)
            continue;
        m_Data.cachedMeshes[entry] = nullptr;
        m_MeshUserNodes[entry].RemoveFromList();
    }
}

void ParticleSystemRenderer::Update(const AABB& bounds)
{
    m_LocalBounds = bounds;
    UpdateManagerState(true);
}

void ParticleSystemRenderer::GetWorldAABB(AABB& bounds)
{
    const Transform& transform = GetTransform();
    TransformAABB(m_LocalBounds, transform.GetPosition(), transform.GetRotation(), bounds);
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    GetLocalAABB(m_TransformInfo.localAABB);
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    Super::UpdateTransformInfo();
    // The bounds are kept without scale.
    GetWorldAABB(m_TransformInfo.worldAABB);
}

void ParticleSystemRenderer::CombineBoundsRec(ParticleSystem& system, MinMaxAABB& result, bool isRoot)
{
    const Norvo::GameObject* gameObject = system.GetGameObjectPtr();
    const Transform* frame = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    CombineBounds(system, result, isRoot, frame);
}

void ParticleSystemRenderer::SetUsesAxisOfRotationRec(ParticleSystem& system, bool isRoot)
{
    if (!isRoot && RendererOf(system) != nullptr)
        return;
    if (!system.GetParticles().usesAxisOfRotation)
        system.GetParticles().SetUsesAxisOfRotation();
    if (!system.GetStagingBuffer().usesAxisOfRotation)
        system.GetStagingBuffer().SetUsesAxisOfRotation();
    ForEachChildSystem(system, [](ParticleSystem& child) { SetUsesAxisOfRotationRec(child, false); });
}

const ParticleSystemRenderer* GetParticleSystemRenderer(const ParticleSystem& system)
{
    return RendererOf(system);
}

template<class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Data.renderMode, "m_RenderMode");
    transfer.Transfer(m_Data.sortMode, "m_SortMode");
    transfer.Transfer(m_Data.minParticleSize, "m_MinParticleSize");
    transfer.Transfer(m_Data.maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_Data.cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_Data.velocityScale, "m_VelocityScale");
    transfer.Transfer(m_Data.lengthScale, "m_LengthScale");
    transfer.Transfer(m_Data.sortingFudge, "m_SortingFudge");
    transfer.Transfer(m_Data.normalDirection, "m_NormalDirection");
    transfer.Transfer(m_Data.renderAlignment, "m_RenderAlignment");
    transfer.Transfer(m_Data.pivot, "m_Pivot", kPivotNodeFlag);
    for (int slot = 0; slot < kParticleSystemMaxMeshes; ++slot)
        transfer.Transfer(m_Mesh[slot], kMeshSlotNames[slot]);
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(ParticleSystemRenderer)
