#include "Runtime/Animation/AvatarBinding.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/generic/Crc32.h"

#include <new>
#include <unordered_map>
#include <vector>

namespace NorvoEngine
{
namespace Animation
{
namespace
{
// Name hash to the first transform carrying it, in pre-order from root.
void CollectTransformsByNameHash(Transform& root, std::unordered_map<std::uint32_t, std::int32_t>& byHash)
{
    std::vector<Transform*> pending(1, &root);
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        byHash.emplace(kinetra::processCRC32(transform->GetName()), transform->GetInstanceID());
        for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
    }
}

Transform* BoundTransform(const AvatarBindingConstant& binding, std::uint32_t node)
{
    const std::int32_t id = binding.skeletonBindings[node];
    return id != 0 ? dynamic_cast<Transform*>(Object::IDToPointer(id)) : nullptr;
}
} // namespace

AvatarBindingConstant* CreateAvatarBindingConstant(Transform& root, const kinetra::animation::AvatarConstant* constant,
                                                   kinetra::memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(AvatarBindingConstant), alignof(AvatarBindingConstant));
    if (block == nullptr)
        return nullptr;
    AvatarBindingConstant* binding = new (block) AvatarBindingConstant{0, nullptr};
    const kinetra::skeleton::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    const std::uint32_t count = skeleton != nullptr ? skeleton->m_Count : 0;
    if (count == 0)
        return binding;
    binding->skeletonBindings = static_cast<std::int32_t*>(allocator.Allocate(sizeof(std::int32_t) * count, 4));
    if (binding->skeletonBindings == nullptr)
        return binding;
    binding->skeletonBindingsCount = count;
    std::unordered_map<std::uint32_t, std::int32_t> byHash;
    CollectTransformsByNameHash(root, byHash);
    const std::uint32_t names = constant->m_SkeletonNameIDArray.IsNull() ? 0 : constant->m_SkeletonNameIDCount;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto found = i < names ? byHash.find(constant->m_SkeletonNameIDArray[i]) : byHash.end();
        binding->skeletonBindings[i] = found != byHash.end() ? found->second : 0;
    }
    return binding;
}

void DestroyAvatarBindingConstant(AvatarBindingConstant* binding, kinetra::memory::Allocator& allocator)
{
    if (binding == nullptr)
        return;
    allocator.Deallocate(binding->skeletonBindings);
    allocator.Deallocate(binding);
}

void GetHumanTransformPropertyValues(const AvatarBindingConstant& binding, kinetra::skeleton::SkeletonPose& pose)
{
    const std::uint32_t count = binding.skeletonBindingsCount < pose.m_Count ? binding.skeletonBindingsCount : pose.m_Count;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = BoundTransform(binding, i);
        if (transform == nullptr)
            continue;
        const Vector3f& t = transform->GetLocalPosition();
        const Quaternionf& q = transform->GetLocalRotation();
        pose.m_X[i].t = math::_float4(t.x, t.y, t.z, 0.0f);
        pose.m_X[i].q = math::_float4(q.x, q.y, q.z, q.w);
    }
}

void SetHumanTransformPropertyValues(const AvatarBindingConstant& binding, const kinetra::skeleton::SkeletonPose& pose, bool skipRoot)
{
    const std::uint32_t count = binding.skeletonBindingsCount < pose.m_Count ? binding.skeletonBindingsCount : pose.m_Count;
    for (std::uint32_t i = skipRoot ? 1 : 0; i < count; ++i)
    {
        Transform* transform = BoundTransform(binding, i);
        if (transform == nullptr)
            continue;
        const math::trsX& x = pose.m_X[i];
        const math::_float4 q = math::normalize(x.q);
        transform->SetLocalPositionOnCompareWithoutNotification(Vector3f(x.t.x, x.t.y, x.t.z));
        transform->SetLocalRotationOnCompareWithoutNotification(Quaternionf(q.x, q.y, q.z, q.w));
    }
}
} // namespace Animation
} // namespace NorvoEngine

std::uint32_t ProccessString(Avatar::TOSMap& table, const NorvoStr& text)
{
    const std::uint32_t hash = kinetra::processCRC32(text.c_str());
    table.emplace(hash, text);
    return hash;
}
