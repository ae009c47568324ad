// Forcing a level of a group, and fitting a group's reference point and size
// to the bounds of its renderers, measured in the group's own local space.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/GameObjectRendererBounds.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>

namespace
{
    // Without an owner or a transform the identity is used, so local and world space coincide.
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

    // A fresh box has minimum +infinity and maximum -infinity on each axis; one differing value
    // means something was added.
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

// A negative level passes the check and yields mask 0, which lifts the forcing; level 2 yields 1
// << 2 = 4. The group must hold a manager index.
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
            // ID 0 is an unset entry. The null check below also catches an ID that resolves to no
            // object.
            if (entry.renderer.GetInstanceID() == 0)
                continue;
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr || renderer->GetGameObjectPtr() == nullptr)
                continue;
            AABB local;
            if (!CalculateLocalAABB(GameObjectRendererBounds(*renderer->GetGameObjectPtr()), local))
                continue;
            const Matrix4x4f rendererToWorld = LocalToWorldOf(*renderer);
            Matrix4x4f rendererToGroup;
            // The right-hand matrix applies first: renderer space to world, then world to group
            // space.
            MultiplyMatrices4x4REF(&groupWorldToLocal, &rendererToWorld, &rendererToGroup);
            AABB inGroup;
            TransformAABBSlow(local, rendererToGroup, inGroup);
            // Two opposite corners are enough for an axis-aligned box. A renderer listed in
            // several levels is added again without changing the result.
            out.Encapsulate(inGroup.m_Center - inGroup.m_Extent);
            out.Encapsulate(inGroup.m_Center + inGroup.m_Extent);
        }
    }
}

void CalculateLODGroupBoundingBox(LODGroup& group)
{
    MinMaxAABB bounds;
    GetLODGroupAABB(bounds, group);
    // Without this branch, adding the infinities of an empty box would give a NaN reference point.
    if (IsEmpty(bounds))
    {
        group.SetLocalReferencePoint(Vector3f(0, 0, 0));
        group.SetSize(1.0f);
        return;
    }
    group.SetLocalReferencePoint((bounds.m_Min + bounds.m_Max) * 0.5f);
    const Vector3f edges = ((bounds.m_Max - bounds.m_Min) * 0.5f) * 2.0f;
    // The size is the longest edge. A box from (-1, 0, 0) to (1, 3, 0.5) has centre (0, 1.5,
    // 0.25), edges 2, 3 and 0.5, and so size 3.
    group.SetSize(std::max(edges.x, std::max(edges.y, edges.z)));
}
