/*
 * Connects the curves of an animation set to the scene objects they drive and prepares the default
 * values the controller evaluates with. One creation path binds transform channels directly to
 * Transforms; the other binds none and maps channels to skeleton nodes instead. Both count the
 * channels worth keeping, bind float and reference curves, build the controller binding, register
 * for the destruction of bound objects and fill in defaults, in that order. Value indices are
 * never stored with the channels: they follow from walking the channels in order with
 * ChannelCounters. Teardown unregisters from the objects before memory goes back to the allocator.
 */
#include "Runtime/Animation/AnimatorGenericBindings.h"

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AvatarBinding.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/ClipValues.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/human/Human.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace NorvoEngine
{
namespace Animation
{
namespace
{
const int kObjectDestroyedEvent = 2;
const int kRectTransformClassID = 224;
// Largest absolute difference, for each component, at which a constant curve still counts as equal
// to the value already held.
const float kConstantTolerance = 1e-5f;
const float kRadiansToDegrees = 57.29578f;

// Only the size is compared here. The order of the position, rotation and scale indices has to
// agree as well, because InitializeDefaultValues reinterprets the array.
static_assert(sizeof(kinetra::animation::NodeValueIndex) == sizeof(kinetra::animation::SkeletonTQSMap),
              "node value indices are read as the core's pose-to-value map");

const kinetra::skeleton::Skeleton* SkeletonOf(const kinetra::animation::AvatarConstant* avatar)
{
    return avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
}

// Gives 0 without an avatar or a skeleton, so a node index found to be below this count also
// proves that the skeleton exists.
std::uint32_t NodeCountOf(const kinetra::animation::AvatarConstant* avatar)
{
    const kinetra::skeleton::Skeleton* skeleton = SkeletonOf(avatar);
    return skeleton != nullptr ? skeleton->m_Count : 0;
}

// Human bones are written by the human pose, never by generic curves.
bool IsHumanBone(const kinetra::animation::AvatarConstant* avatar, int node)
{
    if (avatar == nullptr || node < 0 || avatar->m_Human.IsNull() || avatar->m_Human->m_Skeleton.IsNull() ||
        avatar->m_Human->m_Skeleton->m_Count == 0 || avatar->m_HumanSkeletonReverseIndexArray.IsNull() ||
        std::uint32_t(node) >= avatar->m_HumanSkeletonReverseIndexCount)
        return false;
    // An entry of -1 marks an avatar node that has no counterpart in the human skeleton.
    return avatar->m_HumanSkeletonReverseIndexArray[node] != -1;
}

// One counter per value type; rotation and Euler rotation share one.
struct ChannelCounters
{
    // Turns channel order into value indices: channels 1, 2, 1, 4 get 0, 0, 1, 1. Next has to be
    // called for every channel in order, even one that ends up unbound, or all later indices of
    // that type shift.
    std::int32_t positions = 0, rotations = 0, scales = 0;

    // The value index of a channel, advancing its counter; -1 for no channel.
    std::int32_t Next(std::uint32_t channel)
    {
        switch (channel)
        {
            case 1: return positions++;
            case 2:
            case 4: return rotations++;
            case 3: return scales++;
            default: return -1;
        }
    }
};

// Returns null both for a count of zero and for a failed allocation. NewGenericConstant then
// records a count of 0, so loops over the curves never touch the null array.
BoundCurve* NewCurves(std::uint32_t count, kinetra::memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    BoundCurve* curves = static_cast<BoundCurve*>(allocator.Allocate(sizeof(BoundCurve) * count, alignof(BoundCurve)));
    if (curves != nullptr)
        for (std::uint32_t i = 0; i < count; ++i)
            new (curves + i) BoundCurve();
    return curves;
}

// Writes four floats for channel 2 and three for channels 1, 3 and 4, so out needs room for four.
// An unknown channel leaves out as it was.
void ChannelValue(std::uint32_t channel, const math::trsX& x, float* out)
{
    switch (channel)
    {
        case 1: out[0] = x.t.x; out[1] = x.t.y; out[2] = x.t.z; break;
        case 2: out[0] = x.q.x; out[1] = x.q.y; out[2] = x.q.z; out[3] = x.q.w; break;
        case 3: out[0] = x.s.x; out[1] = x.s.y; out[2] = x.s.z; break;
        case 4:
        {
            // Euler curves hold degrees, while the scene value is a quaternion, so it is converted
            // before the two can be compared.
            const Vector3f euler = QuaternionToEuler(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), math::kRotationOrderZXY);
            out[0] = euler.x * kRadiansToDegrees;
            out[1] = euler.y * kRadiansToDegrees;
            out[2] = euler.z * kRadiansToDegrees;
            break;
        }
        default: break;
    }
}

math::trsX LocalTRSOf(const Transform& transform)
{
    math::trsX x = math::trsIdentity();
    const Vector3f& t = transform.GetLocalPosition();
    const Quaternionf& q = transform.GetLocalRotation();
    const Vector3f& s = transform.GetLocalScale();
    x.t = math::_float4(t.x, t.y, t.z, 0.0f);
    x.q = math::_float4(q.x, q.y, q.z, q.w);
    x.s = math::_float4(s.x, s.y, s.z, 1.0f);
    return x;
}

// The number of leading transform channels that must be written: a constant
// channel whose value the scene does not already hold keeps every channel up to it.
std::uint32_t CalculateTransformBindingSizeBasedOnConstantOptimization(const AnimationSetBindings& setBindings,
                                                                       const dynamic_array<BoundTransform>& map,
                                                                       const int* mapIndex,
                                                                       const kinetra::animation::AvatarConstant* avatar,
                                                                       bool useTransforms)
{
    // Animated channels come first in the set and always have to be written, so the result never
    // drops below their count. Only the constant channels behind them are examined.
    std::uint32_t size = setBindings.animatedTransformCount;
    // Position in constantValues, counted in floats and not in channels: a position, a rotation
    // and a scale in a row start at 0, 3 and 7.
    std::uint32_t offset = 0;
    const kinetra::skeleton::Skeleton* skeleton = SkeletonOf(avatar);
    const kinetra::skeleton::SkeletonPose* pose = avatar != nullptr ? avatar->m_AvatarSkeletonPose.Get() : nullptr;
    for (std::uint32_t i = setBindings.animatedTransformCount; i < setBindings.transformChannelCount; ++i)
    {
        const TransformChannel& channel = setBindings.transformChannels[i];
        const std::uint32_t n = std::uint32_t(GetCurveCountForBindingType(channel.attribute));
        math::trsX current;
        bool found = false;
        if (useTransforms)
        {
            // An index of -1 means that no transform will be written for this channel, so its
            // constant cannot force the channel to be kept.
            if (mapIndex[i] != -1)
            {
                current = LocalTRSOf(*map[std::size_t(mapIndex[i])].transform);
                found = true;
            }
        }
        else if (skeleton != nullptr && pose != nullptr)
        {
            // Without transforms, the avatar's default pose stands for what the scene already
            // holds.
            const int node = kinetra::skeleton::SkeletonFindNode(skeleton, channel.path);
            if (node >= 0 && std::uint32_t(node) < pose->m_Count)
            {
                current = pose->m_X[node];
                found = true;
            }
        }
        if (found && offset + n <= setBindings.constantValueCount)
        {
            float value[4] = {0, 0, 0, 0};
            ChannelValue(channel.attribute, current, value);
            for (std::uint32_t k = 0; k < n; ++k)
            {
                const float difference = std::fabs(setBindings.constantValues[offset + k] - value[k]);
                // The negated form also treats NaN as a difference, since every comparison with
                // NaN is false. A plain greater-than test would let such a channel be dropped.
                if (!(difference <= kConstantTolerance))
                {
                    // With 4 animated channels and constants at 4, 5 and 6, a difference at 5
                    // alone gives 6: channel 4 is kept along with it and channel 6 is dropped. The
                    // break leaves only the component loop, so a later channel can still raise the
                    // size.
                    size = i + 1;
                    break;
                }
            }
        }
        // Advances for channels that were not found too, otherwise the following channels would be
        // compared with the wrong constants.
        offset += n;
    }
    return size;
}

// Visits once for each bound curve, not once for each object, so a transform with position and
// rotation curves is passed to visit twice.
template<class Visit>
void ForEachOwner(AnimatorGenericBindingConstant& binding, Visit visit)
{
    const struct
    {
        BoundCurve* curves;
        std::uint32_t count;
    } arrays[] = {{binding.transformCurves, binding.transformCurveCount},
                  {binding.floatCurves, binding.floatCurveCount},
                  {binding.objectCurves, binding.objectCurveCount}};
    for (const auto& array : arrays)
        for (std::uint32_t i = 0; i < array.count; ++i)
            if (array.curves[i].owner != nullptr)
                visit(*array.curves[i].owner);
}

void RegisterGenericBindingObjects(AnimatorGenericBindingConstant& binding)
{
    ForEachOwner(binding, [&binding](Object& owner) {
        // Several curves often share an owner. The check keeps it to one registration for each
        // object and binding.
        if (!owner.HasEvent(GenericBindingCallback, &binding))
            owner.AddEvent(GenericBindingCallback, &binding);
    });
}

// Needs the controller binding and the bound curves in place, because it reads current values
// through the curves and writes them into the binding's default array. Without such an array there
// is nothing to fill.
void InitializeDefaultValues(AnimatorGenericBindingConstant& binding, const kinetra::animation::AvatarConstant* avatar, bool useTransforms)
{
    kinetra::animation::ControllerBindingConstant* controller = binding.controllerBinding;
    kinetra::ValueArray* defaults = controller != nullptr ? controller->m_DefaultValueArray : nullptr;
    if (defaults == nullptr)
        return;
    if (useTransforms)
    {
        ChannelCounters counters;
        for (std::uint32_t i = 0; i < binding.transformCurveCount; ++i)
        {
            const BoundCurve& curve = binding.transformCurves[i];
            // Taken before the skip below, so a curve without a transform still uses up its index
            // and the curves after it keep theirs.
            const std::int32_t index = counters.Next(std::uint32_t(curve.targetKind));
            Transform* transform = static_cast<Transform*>(curve.owner);
            if (transform == nullptr || index < 0)
                continue;
            const math::trsX x = LocalTRSOf(*transform);
            // The default array may have been laid out for fewer values than there are curves, so
            // each index is checked against the count of its own type. Rotations are stored as
            // quaternions even for Euler channels.
            if (curve.targetKind == 1 && std::uint32_t(index) < defaults->m_PositionCount)
                defaults->m_PositionValues[index] = x.t;
            else if (curve.targetKind == 3 && std::uint32_t(index) < defaults->m_ScaleCount)
                defaults->m_ScaleValues[index] = x.s;
            else if ((curve.targetKind == 2 || curve.targetKind == 4) && std::uint32_t(index) < defaults->m_QuaternionCount)
                defaults->m_QuaternionValues[index] = x.q;
        }
    }
    else if (controller->m_NodeValueIndices != nullptr && avatar != nullptr && !avatar->m_AvatarSkeletonPose.IsNull())
        kinetra::animation::ValueFromSkeletonPose(*SkeletonOf(avatar), *avatar->m_AvatarSkeletonPose,
                                                  reinterpret_cast<const kinetra::animation::SkeletonTQSMap*>(controller->m_NodeValueIndices),
                                                  *defaults);
    // Curve i belongs to float value i. Unbound curves are skipped and leave the value the array
    // was created with.
    for (std::uint32_t i = 0; i < binding.floatCurveCount && i < defaults->m_FloatCount; ++i)
        if (binding.floatCurves[i].targetKind != kTargetUnbound)
            defaults->m_FloatValues[i] = GetBoundCurveFloatValue(binding.floatCurves[i]);
    for (std::uint32_t i = 0; i < binding.objectCurveCount && i < defaults->m_IntCount; ++i)
        if (binding.objectCurves[i].targetKind != kTargetUnbound)
            defaults->m_IntValues[i] = GetBoundCurveIntValue(binding.objectCurves[i]);
    // Comes last so that the controller's own parameter defaults replace whatever was read above
    // for values that parameter curves drive.
    const kinetra::animation::ControllerConstant* controllerConstant = controller->m_ControllerConstant;
    const kinetra::animation::AnimationSet* set = controller->m_AnimationSetConstant;
    if (controllerConstant != nullptr && set != nullptr && set->m_ParameterCurveIndexArray != nullptr &&
        !controllerConstant->m_DefaultValues.IsNull())
        kinetra::ValueArrayReverseCopy(controllerConstant->m_Values.Get(), controllerConstant->m_DefaultValues.Get(), controller->m_ValueLayout,
                                       defaults, set->m_ParameterCurveIndexArray);
}

AnimatorGenericBindingConstant* NewGenericConstant(const AnimationSetBindings& setBindings, std::uint32_t size,
                                                   kinetra::memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(AnimatorGenericBindingConstant), alignof(AnimatorGenericBindingConstant));
    if (block == nullptr)
        return nullptr;
    AnimatorGenericBindingConstant* binding = new (block) AnimatorGenericBindingConstant();
    // Zeroes the whole record, so its members must stay plain data. The root indices are then set
    // to -1 by hand, because 0 is a valid value index.
    std::memset(binding, 0, sizeof(*binding));
    // Each count is taken from the result of its allocation. A failed curve array therefore leaves
    // that kind of curve empty, and only a failure of the record itself returns null.
    binding->transformCurves = NewCurves(size, allocator);
    binding->transformCurveCount = binding->transformCurves != nullptr ? size : 0;
    binding->floatCurves = NewCurves(setBindings.floatBindingCount, allocator);
    binding->floatCurveCount = binding->floatCurves != nullptr ? setBindings.floatBindingCount : 0;
    binding->objectCurves = NewCurves(setBindings.objectBindingCount, allocator);
    binding->objectCurveCount = binding->objectCurves != nullptr ? setBindings.objectBindingCount : 0;
    binding->rootPositionIndex = -1;
    binding->rootRotationIndex = -1;
    binding->rootScaleIndex = -1;
    return binding;
}

// Curve i is bound from binding i. A path for which transformFor gives null leaves its curve in
// the default state from NewCurves, and without a cache that holds for all of them.
void BindValueCurves(const AnimationSetBindings& setBindings, AnimatorGenericBindingConstant& binding,
                     Transform* (*transformFor)(const void* context, std::uint32_t path), const void* context)
{
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    if (cache == nullptr)
        return;
    for (std::uint32_t i = 0; i < binding.floatCurveCount; ++i)
        if (Transform* transform = transformFor(context, setBindings.floatBindings[i].path))
            cache->BindGeneric(setBindings.floatBindings[i], *transform, binding.floatCurves[i]);
    for (std::uint32_t i = 0; i < binding.objectCurveCount; ++i)
        if (Transform* transform = transformFor(context, setBindings.objectBindings[i].path))
            cache->BindPPtrGeneric(setBindings.objectBindings[i], *transform, binding.objectCurves[i]);
}

// Passed as an untyped context so that both path lookups fit one function pointer type. It only
// borrows the map and the avatar, and lives on the stack of the function creating the binding.
struct MapLookup
{
    const dynamic_array<BoundTransform>* map;
    const kinetra::animation::AvatarConstant* avatar;
};

Transform* TransformByPath(const void* context, std::uint32_t path)
{
    const MapLookup& lookup = *static_cast<const MapLookup*>(context);
    const int index = FindTransformBindingIndexByBindingHash(*lookup.map, path);
    return index != -1 ? (*lookup.map)[std::size_t(index)].transform : nullptr;
}

// Goes from path to skeleton node and from node to map entry. A path unknown to the skeleton and a
// node without a transform in the map both give null.
Transform* TransformBySkeletonNode(const void* context, std::uint32_t path)
{
    const MapLookup& lookup = *static_cast<const MapLookup*>(context);
    const kinetra::skeleton::Skeleton* skeleton = SkeletonOf(lookup.avatar);
    const int node = skeleton != nullptr ? kinetra::skeleton::SkeletonFindNode(skeleton, path) : -1;
    const int index = node != -1 ? FindTransformBindingIndexBySkeletonIndex(*lookup.map, node) : -1;
    return index != -1 ? (*lookup.map)[std::size_t(index)].transform : nullptr;
}

// Rotation and Euler rotation fill the same slot, matching the counter they share in
// ChannelCounters.
void SetNodeValueIndex(kinetra::animation::NodeValueIndex& node, std::uint32_t channel, std::int32_t index)
{
    if (channel == 1)
        node.positionIndex = index;
    else if (channel == 2 || channel == 4)
        node.rotationIndex = index;
    else if (channel == 3)
        node.scaleIndex = index;
}

// Each dropped channel takes one value with it: 20 values with 12 channels cut to 9 leave 17. If
// more would be dropped than exist the result is 0, since the unsigned subtraction would wrap
// around.
std::uint32_t ValueCountFor(const AnimationSetBindings& setBindings, std::uint32_t size)
{
    const kinetra::ValueArrayConstant* values = setBindings.set != nullptr ? setBindings.set->m_DynamicValuesConstant : nullptr;
    const std::uint32_t total = values != nullptr ? values->m_Count : 0;
    const std::uint32_t dropped = setBindings.transformChannelCount - size;
    return total >= dropped ? total - dropped : 0;
}

// Binds the float and reference curves, makes the controller binding for the
// kept values and enters the first size channels' value indices for the nodes
// nodeOfChannel names.
template<class NodeOfChannel>
void BindValuesAndController(const AnimationSetBindings& setBindings, AnimatorGenericBindingConstant& binding,
                             Transform* (*transformFor)(const void*, std::uint32_t), const MapLookup& lookup,
                             const kinetra::animation::ControllerConstant* controller, std::uint32_t size,
                             kinetra::memory::Allocator& allocator, NodeOfChannel nodeOfChannel)
{
    BindValueCurves(setBindings, binding, transformFor, &lookup);
    binding.controllerBinding = CreateControllerBindingConstant(controller, setBindings.set,
                                                                setBindings.set != nullptr ? setBindings.set->m_DynamicValuesConstant : nullptr,
                                                                ValueCountFor(setBindings, size), lookup.avatar, allocator);
    // Null when the avatar has no skeleton or an allocation failed. The curves stay bound in that
    // case, and only the mapping from nodes to values is left out.
    kinetra::animation::NodeValueIndex* nodes = binding.controllerBinding != nullptr ? binding.controllerBinding->m_NodeValueIndices : nullptr;
    if (nodes == nullptr)
        return;
    const std::uint32_t nodeCount = NodeCountOf(lookup.avatar);
    ChannelCounters counters;
    // Reads the channels from the set and not from the binding's transform curves, because
    // CreateAnimatorGenericBindingsOpt makes none of those.
    for (std::uint32_t i = 0; i < size; ++i)
    {
        const std::uint32_t channel = setBindings.transformChannels[i].attribute;
        const std::int32_t valueIndex = counters.Next(channel);
        const int node = nodeOfChannel(i);
        // The index was already drawn from the counter, so skipping a channel without a usable
        // node does not disturb the others.
        if (node >= 0 && std::uint32_t(node) < nodeCount && valueIndex != -1)
            SetNodeValueIndex(nodes[node], channel, valueIndex);
    }
}
} // namespace

kinetra::animation::ControllerBindingConstant* CreateControllerBindingConstant(
    const kinetra::animation::ControllerConstant* controller, const kinetra::animation::AnimationSet* set,
    kinetra::ValueArrayConstant* setValues, std::uint32_t valueCount, const kinetra::animation::AvatarConstant* avatar,
    kinetra::memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(kinetra::animation::ControllerBindingConstant), alignof(kinetra::animation::ControllerBindingConstant));
    if (block == nullptr)
        return nullptr;
    kinetra::animation::ControllerBindingConstant* binding = new (block) kinetra::animation::ControllerBindingConstant();
    // The avatar, the controller and the set are only pointed to, and
    // DestroyControllerBindingConstant does not free them. They have to outlive the binding.
    binding->m_AvatarConstant = avatar;
    binding->m_ControllerConstant = controller;
    binding->m_AnimationSetConstant = set;
    const std::uint32_t nodes = NodeCountOf(avatar);
    if (nodes != 0)
    {
        binding->m_NodeValueIndices = static_cast<kinetra::animation::NodeValueIndex*>(
            allocator.Allocate(sizeof(kinetra::animation::NodeValueIndex) * nodes, alignof(kinetra::animation::NodeValueIndex)));
        // -1 in a slot says that no value drives that part of the node. BindValuesAndController
        // later overwrites the slots that have a channel.
        if (binding->m_NodeValueIndices != nullptr)
            std::fill_n(binding->m_NodeValueIndices, nodes, kinetra::animation::NodeValueIndex{-1, -1, -1});
    }
    if (setValues != nullptr)
    {
        // The layout is a copy cut to the kept values, limited to what the set has. The default
        // array is made from this copy, so the two agree in size.
        binding->m_ValueLayout = kinetra::CreateValueArrayConstantCopy(setValues, std::min(valueCount, setValues->m_Count), allocator);
        binding->m_DefaultValueArray = kinetra::CreateValueArray(binding->m_ValueLayout, allocator);
    }
    if (controller != nullptr && controller->m_LayerCount != 0)
    {
        // One byte for each layer, telling whether the layer's mask lets the root motion bone
        // through.
        binding->m_LayerPassesRootMotionBone = static_cast<bool*>(allocator.Allocate(controller->m_LayerCount, 1));
        const kinetra::skeleton::Skeleton* skeleton = SkeletonOf(avatar);
        const std::int32_t rootBone = avatar != nullptr ? avatar->m_RootMotionBoneIndex : -1;
        // Falls back to 0 when the avatar names no root motion bone or one outside its skeleton.
        const std::uint32_t boneID =
            rootBone != -1 && skeleton != nullptr && std::uint32_t(rootBone) < skeleton->m_Count ? skeleton->m_ID[rootBone] : 0;
        for (std::uint32_t i = 0; binding->m_LayerPassesRootMotionBone != nullptr && i < controller->m_LayerCount; ++i)
        {
            const kinetra::animation::LayerConstant* layer = controller->m_LayerArray.IsNull() ? nullptr : controller->m_LayerArray[i].Get();
            const kinetra::skeleton::SkeletonMask* mask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
            // A layer without a mask, or with an empty one, lets every bone through. Otherwise the
            // first entry with the bone's hash decides: weight 0.5 passes and weight 0 does not. A
            // bone missing from the mask does not pass.
            bool passes = mask == nullptr || mask->m_Count == 0;
            for (std::uint32_t e = 0; !passes && e < mask->m_Count; ++e)
                if (mask->m_Data[e].m_PathHash == boneID)
                {
                    passes = mask->m_Data[e].m_Weight > 0.0f;
                    break;
                }
            binding->m_LayerPassesRootMotionBone[i] = passes;
        }
    }
    return binding;
}

// Takes the allocator the binding was created with. The default array goes before the layout it
// was made from.
void DestroyControllerBindingConstant(kinetra::animation::ControllerBindingConstant* binding, kinetra::memory::Allocator& allocator)
{
    if (binding == nullptr)
        return;
    kinetra::DestroyValueArray(binding->m_DefaultValueArray, allocator);
    kinetra::DestroyValueArrayConstant(binding->m_ValueLayout, allocator);
    allocator.Deallocate(binding->m_NodeValueIndices);
    allocator.Deallocate(binding->m_LayerPassesRootMotionBone);
    allocator.Deallocate(binding);
}

// Binds each kept channel to the Transform at its path below root. The map of transforms is
// temporary: the curves keep the Transform pointers, not indices into it. Returns null only if the
// binding record cannot be allocated.
AnimatorGenericBindingConstant* CreateAnimatorGenericBindings(const AnimationSetBindings& setBindings, Transform& root,
                                                              const kinetra::animation::AvatarConstant* avatar,
                                                              const kinetra::animation::ControllerConstant* controller,
                                                              bool allowConstantCurveOptimization, kinetra::memory::Allocator& allocator,
                                                              Animator*)
{
    dynamic_array<BoundTransform> map(kMemTempAlloc);
    GenerateTransformBindingMapRecursive(root, CRCBegin(), map, avatar, true);
    const std::uint32_t channels = setBindings.transformChannelCount;
    dynamic_array<int> mapIndex(channels, kMemTempAlloc);
    for (std::uint32_t i = 0; i < channels; ++i)
    {
        int index = FindTransformBindingIndexByBindingHash(map, setBindings.transformChannels[i].path);
        // A human bone is treated like a missing transform, so its generic curves neither get an
        // owner nor keep a constant channel alive.
        if (index != -1 && IsHumanBone(avatar, map[std::size_t(index)].nodeIndex))
            index = -1;
        mapIndex[i] = index;
    }
    const std::uint32_t size = allowConstantCurveOptimization
                                   ? CalculateTransformBindingSizeBasedOnConstantOptimization(setBindings, map, mapIndex.data(), avatar, true)
                                   : channels;
    AnimatorGenericBindingConstant* binding = NewGenericConstant(setBindings, size, allocator);
    if (binding == nullptr)
        return nullptr;
    // True only if no constant channel has to be written. With 4 animated channels out of 10, a
    // size of 4 sets it and a size of 6 does not.
    binding->skipConstantCurves = allowConstantCurveOptimization && size == setBindings.animatedTransformCount;
    binding->boundRectTransform = root.IsDerivedFrom(ClassIDType(kRectTransformClassID));
    ChannelCounters counters;
    for (std::uint32_t i = 0; i < binding->transformCurveCount; ++i)
    {
        const std::uint32_t channel = setBindings.transformChannels[i].attribute;
        BoundCurve& curve = binding->transformCurves[i];
        // Set for unbound channels too, because InitializeDefaultValues feeds targetKind to its
        // counters to work out the same value indices again.
        curve.targetKind = int(channel);
        const std::int32_t valueIndex = counters.Next(channel);
        if (mapIndex[i] == -1)
            continue;
        Transform* transform = map[std::size_t(mapIndex[i])].transform;
        curve.owner = transform;
        binding->boundRectTransform |= transform->IsDerivedFrom(ClassIDType(kRectTransformClassID));
        // Collects bits over all bound channels: positions and rotations alone give 3, and a scale
        // channel makes it 11.
        binding->changedTransformMask |= 3u | (channel == 3 ? 8u : 0u);
        // Only channels on the root itself go on to set the root indices, which otherwise stay at
        // -1.
        if (transform != &root)
            continue;
        if (channel == 1)
            binding->rootPositionIndex = valueIndex;
        else if (channel == 2 || channel == 4)
            binding->rootRotationIndex = valueIndex;
        else if (channel == 3)
            binding->rootScaleIndex = valueIndex;
    }
    const MapLookup lookup{&map, avatar};
    BindValuesAndController(setBindings, *binding, TransformByPath, lookup, controller, size, allocator, [&](std::uint32_t i) {
        return mapIndex[i] != -1 ? map[std::size_t(mapIndex[i])].nodeIndex : -1;
    });
    // Has to follow the binding of all curves, since it registers with the owners found in them.
    RegisterGenericBindingObjects(*binding);
    InitializeDefaultValues(*binding, avatar, true);
    return binding;
}

// Variant that works on the avatar's skeleton: transform channels reach their nodes through the
// controller binding's node indices and get no curves. Float and reference curves still bind to
// real objects, looked up by skeleton node.
AnimatorGenericBindingConstant* CreateAnimatorGenericBindingsOpt(const AnimationSetBindings& setBindings, Transform& root,
                                                                 const kinetra::animation::AvatarConstant* avatar,
                                                                 const kinetra::animation::ControllerConstant* controller,
                                                                 const AvatarBindingConstant& avatarBinding,
                                                                 bool allowConstantCurveOptimization, kinetra::memory::Allocator& allocator,
                                                                 Animator*)
{
    dynamic_array<BoundTransform> map(kMemTempAlloc);
    GenerateTransformBindingMapRecursive(root, CRCBegin(), map, avatar, false);
    const std::uint32_t channels = setBindings.transformChannelCount;
    // The null index array is never read, because constants are compared with the avatar's pose
    // when transforms are not used.
    const std::uint32_t size = allowConstantCurveOptimization
                                   ? CalculateTransformBindingSizeBasedOnConstantOptimization(setBindings, map, nullptr, avatar, false)
                                   : channels;
    // Asks for 0 transform curves. The computed size still limits the values and the node indices
    // further down.
    AnimatorGenericBindingConstant* binding = NewGenericConstant(setBindings, 0, allocator);
    if (binding == nullptr)
        return nullptr;
    binding->skipConstantCurves = allowConstantCurveOptimization && size == setBindings.animatedTransformCount;
    const kinetra::skeleton::Skeleton* skeleton = SkeletonOf(avatar);
    const std::uint32_t nodeCount = NodeCountOf(avatar);
    if (avatarBinding.exposedCount != 0)
    {
        dynamic_array<std::uint8_t> nodeFlags(nodeCount, kMemTempAlloc);
        std::fill(nodeFlags.begin(), nodeFlags.end(), std::uint8_t(0));
        // Marks nodes that have a scale channel of their own. All channels count here, including
        // constant ones beyond the kept size.
        for (std::uint32_t i = 0; i < channels; ++i)
        {
            if (setBindings.transformChannels[i].attribute != 3 || skeleton == nullptr)
                continue;
            const int node = kinetra::skeleton::SkeletonFindNode(skeleton, setBindings.transformChannels[i].path);
            if (node != -1)
                nodeFlags[std::size_t(node)] = 1;
        }
        // Hands the mark down in one pass, which relies on parents standing before their children.
        // A human bone clears its mark and so stops the inheritance: in a chain 0, 1, 2, 3 with
        // scale on 1 and a human bone at 2, the flags end as 0, 1, 0, 0.
        for (std::uint32_t node = 1; node < nodeCount; ++node)
        {
            const std::int32_t parent = skeleton->m_Node[node].m_ParentId;
            if (IsHumanBone(avatar, int(node)))
                nodeFlags[node] = 0;
            else if (parent >= 0 && std::uint32_t(parent) < nodeCount && nodeFlags[std::size_t(parent)] == 1)
                nodeFlags[node] = 1;
        }
        binding->exposedScaleFlags = static_cast<std::uint8_t*>(allocator.Allocate(avatarBinding.exposedCount, 1));
        for (std::uint32_t k = 0; binding->exposedScaleFlags != nullptr && k < avatarBinding.exposedCount; ++k)
        {
            const std::int32_t node = avatarBinding.exposed[k].nodeIndex;
            // Entry k answers for exposed entry k, not for node k. An exposed entry without a
            // valid node gets 0.
            binding->exposedScaleFlags[k] = node >= 0 && std::uint32_t(node) < nodeCount ? nodeFlags[std::size_t(node)] : 0;
        }
    }
    const MapLookup lookup{&map, avatar};
    BindValuesAndController(setBindings, *binding, TransformBySkeletonNode, lookup, controller, size, allocator, [&](std::uint32_t i) {
        return skeleton != nullptr ? kinetra::skeleton::SkeletonFindNode(skeleton, setBindings.transformChannels[i].path) : -1;
    });
    RegisterGenericBindingObjects(*binding);
    // Passing false takes the transform defaults from the avatar's pose, as there are no transform
    // curves to read them through.
    InitializeDefaultValues(*binding, avatar, false);
    return binding;
}

void UnregisterGenericBindingObjects(AnimatorGenericBindingConstant* binding)
{
    if (binding == nullptr)
        return;
    ForEachOwner(*binding, [binding](Object& owner) { owner.RemoveEvent(GenericBindingCallback, binding); });
}

void DestroyAnimatorGenericBindings(AnimatorGenericBindingConstant* binding, kinetra::memory::Allocator& allocator)
{
    if (binding == nullptr)
        return;
    // Must come first: the owners are found through the curve arrays freed below, and they hold
    // this binding as callback data, so a later destruction would reach freed memory.
    UnregisterGenericBindingObjects(binding);
    DestroyControllerBindingConstant(binding->controllerBinding, allocator);
    allocator.Deallocate(binding->transformCurves);
    allocator.Deallocate(binding->floatCurves);
    allocator.Deallocate(binding->objectCurves);
    allocator.Deallocate(binding->exposedScaleFlags);
    allocator.Deallocate(binding);
}

// Runs when a bound object sends an event. The binding must stay at the same address while
// registered, because userData is the pointer given at registration.
void GenericBindingCallback(void* userData, void* object, int event)
{
    if (event != kObjectDestroyedEvent)
        return;
    AnimatorGenericBindingConstant& binding = *static_cast<AnimatorGenericBindingConstant*>(userData);
    Object* destroyed = static_cast<Object*>(object);
    // Every curve is checked without stopping at the first match, since one object can own many.
    // Float and reference curves go back to the state NewCurves gave them.
    for (std::uint32_t i = 0; i < binding.floatCurveCount; ++i)
        if (binding.floatCurves[i].owner == destroyed)
            binding.floatCurves[i] = BoundCurve();
    for (std::uint32_t i = 0; i < binding.objectCurveCount; ++i)
        if (binding.objectCurves[i].owner == destroyed)
            binding.objectCurves[i] = BoundCurve();
    // Only the owner is cleared. The channel in targetKind stays, so counting through the curves
    // still gives the remaining ones their proper value indices.
    for (std::uint32_t i = 0; i < binding.transformCurveCount; ++i)
        if (binding.transformCurves[i].owner == destroyed)
            binding.transformCurves[i].owner = nullptr;
}
} // namespace Animation
} // namespace NorvoEngine
