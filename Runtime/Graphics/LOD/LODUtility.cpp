// Forcing a level of a group, and fitting a group's reference point and size
// to the bounds of its renderers, measured in the group's own local space.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>

namespace
{
    class RendererBounds : public RendererBoundsSource
    {
    public:
        // Bounds are fitted on request, rarely: refresh the cached transform
        // info rather than trust that every transform change reached it.
        explicit RendererBounds(Renderer& renderer) : m_Renderer(renderer) { m_Renderer.SetTransformInfoDirty(); }
        bool IsSkinnedMeshRenderer() const override { return m_Renderer.IsDerivedFrom(ClassIDType(kSkinnedMeshRendererClassID)); }
        void GetWorldAABB(AABB& bounds) override { m_Renderer.GetWorldAABB(bounds); }
        void GetLocalAABB(AABB& bounds) override { m_Renderer.GetLocalAABB(bounds); }
        const Matrix4x4f& GetWorldMatrix() const override { return m_Renderer.GetCachedTransformInfo().worldMatrix; }
        Matrix4x4f GetTransformLocalToWorldMatrix() const override
        {
            Norvo::GameObject* owner = m_Renderer.GetGameObjectPtr();
            Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
            return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        }

    private:
        Renderer& m_Renderer;
    };

    class GameObjectBounds : public GameObjectBoundsSource
    {
    public:
        explicit GameObjectBounds(Norvo::GameObject& gameObject) : m_GameObject(gameObject)
        {
            for (int i = 0; i < gameObject.GetComponentCount() && m_Renderer == nullptr; ++i)
            {
                Norvo::Component* component = gameObject.GetComponentPtrAtIndex(i);
                if (component != nullptr && component->IsDerivedFrom(Renderer::kClassID))
                    m_Renderer = static_cast<Renderer*>(component);
            }
            if (m_Renderer != nullptr)
                m_Bounds = new (&m_Storage) RendererBounds(*m_Renderer);
        }

        RendererBoundsSource* QueryRenderer() const override { return m_Bounds; }
        Matrix4x4f GetWorldToLocalMatrix() const override
        {
            Transform* transform = m_GameObject.GetTransformPtr();
            return transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
        }

    private:
        Norvo::GameObject& m_GameObject;
        Renderer* m_Renderer = nullptr;
        alignas(RendererBounds) unsigned char m_Storage[sizeof(RendererBounds)];
        RendererBounds* m_Bounds = nullptr;
    };

    Matrix4x4f WorldToLocalOf(const Norvo::Component& component)
    {
        Norvo::GameObject* owner = component.GetGameObjectPtr();
        Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
        return transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    }

    Matrix4x4f LocalToWorldOf(const Norvo::Component& component)
    {
        Norvo::GameObject* owner = component.GetGameObjectPtr();
        Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
        return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    }

    bool IsEmpty(const MinMaxAABB& box)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            if (box.m_Min[axis] != INFINITY || box.m_Max[axis] != -INFINITY)
                return false;
        }
        return true;
    }
}

void ForceLODLevel(const LODGroup& group, int level)
{
    if (level >= group.GetLODCount() || group.GetLODGroupManagerIndex() < 0)
    {
        WarningString("SetLODs: Attempting to force a LOD outside the number available LODs");
        return;
    }
    GetLODGroupManager().SetForceLODMask(group.GetLODGroupManagerIndex(), level < 0 ? 0u : 1u << level);
}

void GetLODGroupAABB(MinMaxAABB& out, LODGroup& group)
{
    out = MinMaxAABB();
    const Matrix4x4f groupWorldToLocal = WorldToLocalOf(group);
    for (int i = 0; i < group.GetLODCount(); ++i)
    {
        for (const LODGroup::LODRenderer& entry : group.GetLOD(i).renderers)
        {
            if (entry.renderer.GetInstanceID() == 0)
                continue;
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr || renderer->GetGameObjectPtr() == nullptr)
                continue;
            AABB local;
            if (!CalculateLocalAABB(GameObjectBounds(*renderer->GetGameObjectPtr()), local))
                continue;
            const Matrix4x4f rendererToWorld = LocalToWorldOf(*renderer);
            Matrix4x4f rendererToGroup;
            MultiplyMatrices4x4REF(&groupWorldToLocal, &rendererToWorld, &rendererToGroup);
            AABB inGroup;
            TransformAABBSlow(local, rendererToGroup, inGroup);
            out.Encapsulate(inGroup.m_Center - inGroup.m_Extent);
            out.Encapsulate(inGroup.m_Center + inGroup.m_Extent);
        }
    }
}

void CalculateLODGroupBoundingBox(LODGroup& group)
{
    MinMaxAABB bounds;
    GetLODGroupAABB(bounds, group);
    if (IsEmpty(bounds))
    {
        group.SetLocalReferencePoint(Vector3f(0, 0, 0));
        group.SetSize(1.0f);
        return;
    }
    group.SetLocalReferencePoint((bounds.m_Min + bounds.m_Max) * 0.5f);
    const Vector3f edges = ((bounds.m_Max - bounds.m_Min) * 0.5f) * 2.0f;
    group.SetSize(std::max(edges.x, std::max(edges.y, edges.z)));
}
