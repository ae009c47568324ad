/*
 * Merges the bindings of a list of clips into one set of typed value slots and records, per clip,
 * which curve feeds each slot. A first pass over the clips collects the distinct bindings in a
 * sorted map and finds out which transform channels hold one constant value. The map entries are
 * then numbered, animated ones first, and only after that can the per-clip index arrays be sized
 * and filled. The value list, parameter links and gravity index follow from the same order, and
 * the controller overloads add layer masks at the end. The numbering order is shared by all these
 * steps, so a change to it must be made in each.
 */
#include "Runtime/Animation/AnimationSetBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/ClipMuscleCurves.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/KeywordTable.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace NorvoEngine
{
namespace Animation
{
namespace
{
const int kTransformClassID = 4;
const int kAnimatorClassID = 95;

// A binding's state moves only upwards, from not seen to constant to animated; once it is
// animated, no later clip takes it back.
enum SampleState
{
    kNotSeen = 0,
    kConstant = 2,
    kAnimated = 3
};

// What the union knows about one binding. AddClipToUnion fills the state and stored values while
// clips are merged; the slot type and index are set later, when the entries are numbered, and an
// index of -1 means the binding has no slot.
struct BoundIndex
{
    int slotType = kinetra::kValueUnset;
    int slotIndex = -1;
    int sampleState = kNotSeen;
    float storedValues[4] = {0, 0, 0, 0};
};

struct KeyLess
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const { return AnimationSetKeyLess(a, b); }
};

// Bindings that compare equal share one entry, and the key kept is the one inserted first. For a
// rotation the key's attribute is therefore 2 or 4 depending on the first clip that bound it.
typedef std::map<GenericBinding, BoundIndex, KeyLess> BindingMap;

bool IsTransformBinding(const GenericBinding& binding)
{
    return binding.classID == kTransformClassID;
}

// Folds Euler rotation (4) onto quaternion rotation (2), so that a path rotated by quaternion in
// one clip and by Euler angles in another ends up with a single slot.
std::uint32_t RotationAsOne(std::uint32_t channel)
{
    return channel == 4 ? 2 : channel;
}

// Position 6, rotation 7 (quaternion and Euler together), scale 8.
int TransformValueType(std::uint32_t channel)
{
    switch (channel)
    {
        case 1: return kinetra::kValuePosition;
        case 2:
        case 4: return kinetra::kValueQuaternion;
        case 3: return kinetra::kValueScale;
        default: return kinetra::kValueUnset;
    }
}

const kinetra::animation::Clip* RuntimeClipOf(const AnimationClip* clip)
{
    const kinetra::animation::ClipMuscleConstant* constant = clip != nullptr ? clip->GetRuntimeAsset() : nullptr;
    return constant != nullptr ? constant->m_Clip.Get() : nullptr;
}

std::uint32_t CurveTotal(const AnimationClip& clip)
{
    // Summed in 64 bits and clamped on return, so a huge total cannot wrap round to a small number
    // and pass the curve limit.
    std::uint64_t total = 0;
    for (const GenericBinding& binding : clip.GetBindingConstant().genericBindings)
        total += std::uint64_t(GetCurveCountForBinding(binding));
    return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(total);
}

// A clip whose curves cannot all be indexed in 16 bits binds nothing.
bool IsUsableClip(const AnimationClip* clip)
{
    // A null clip or one without runtime data is refused without a log message. Passing this test
    // is what lets AddClipToUnion dereference the runtime clip unchecked.
    if (RuntimeClipOf(clip) == nullptr)
        return false;
    const std::uint32_t total = CurveTotal(*clip);
    if (total <= std::uint32_t(kMaxBindableClipCurves))
        return true;
    ErrorStringObject(("Animation clip '" + std::string(clip->GetName()) + "' has " + std::to_string(total) +
                       " curves; at most 32767 can be bound, so it animates nothing.").c_str(),
                      clip);
    return false;
}

// Call it only for clips accepted by IsUsableClip. Curves are numbered by walking the bindings in
// order, with c as the first curve of the current one; the streamed and dense curves come first
// and the constant curves follow.
void AddClipToUnion(const AnimationClip& clip, BindingMap& map)
{
    const kinetra::animation::Clip& runtime = *RuntimeClipOf(&clip);
    const std::uint32_t animatedCurves = runtime.m_StreamedClip.curveCount + runtime.m_DenseClip.m_CurveCount;
    const std::uint32_t constantCurves = runtime.m_ConstantClip.curveCount;
    std::uint32_t c = 0;
    for (const GenericBinding& binding : clip.GetBindingConstant().genericBindings)
    {
        const std::uint32_t n = std::uint32_t(GetCurveCountForBinding(binding));
        BoundIndex& index = map[binding];
        // The binding's whole run of curves must lie in the constant block. With 10 animated and 7
        // constant curves, a rotation at c = 13 fits because 3 + 4 = 7, while a scale at c = 17
        // does not because 7 + 3 = 10. The first test keeps the unsigned subtraction from
        // wrapping.
        const bool inConstants = c >= animatedCurves && c - animatedCurves + n <= constantCurves && !runtime.m_ConstantClip.data.IsNull();
        // Only transform channels can be constant in the union; any other binding counts as
        // animated even when its curve sits in the constant block.
        if (c < animatedCurves || !IsTransformBinding(binding) || !inConstants)
            index.sampleState = kAnimated;
        else
        {
            const float* values = runtime.m_ConstantClip.data.Get() + (c - animatedCurves);
            // The first clip to hold the channel constant stores its values, and a later clip with
            // different bytes turns it into an animated one: scale (1,1,1) in one clip and (2,2,2)
            // in the next needs sampling. A clip that lacks the channel leaves the state alone.
            if (index.sampleState == kNotSeen)
            {
                index.sampleState = kConstant;
                std::memcpy(index.storedValues, values, sizeof(float) * n);
            }
            else if (index.sampleState == kConstant && std::memcmp(index.storedValues, values, sizeof(float) * n) != 0)
                index.sampleState = kAnimated;
        }
        c += n;
    }
}

// Copies raw bytes without running constructors, so T must be a type that can be copied that way.
// Returns null for an empty list as well as for a failed allocation.
template<class T>
T* CopyToAllocator(const std::vector<T>& items, kinetra::memory::Allocator& allocator)
{
    if (items.empty())
        return nullptr;
    T* copy = static_cast<T*>(allocator.Allocate(sizeof(T) * items.size(), alignof(T)));
    if (copy != nullptr)
        std::memcpy(copy, items.data(), sizeof(T) * items.size());
    return copy;
}

// Callers fill curve index arrays with -1, which marks a slot the clip has no curve for. A count
// of zero yields null, so users of the arrays test the pointer first.
std::int16_t* CreateIndexArray(std::uint32_t count, std::int16_t fill, kinetra::memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    std::int16_t* array = static_cast<std::int16_t*>(allocator.Allocate(sizeof(std::int16_t) * count, 2));
    if (array != nullptr)
        std::fill_n(array, count, fill);
    return array;
}

// Serves as the next free slot of each type during numbering and, once that is done, as the length
// of each clip's index arrays.
struct ValueCounts
{
    std::uint32_t floats = 0, integers = 0, positions = 0, rotations = 0, scales = 0;
};

// Needs the final slot numbers and counts. Every clip gets arrays as long as the union, whatever
// it binds itself: if the union has three positions and this clip has only the second, starting at
// curve 0, its position array reads -1, 0, -1.
void FillClipEntry(const AnimationClip& clip, const BindingMap& map, const ValueCounts& counts,
                   kinetra::animation::AnimationSetClip& entry, kinetra::memory::Allocator& allocator)
{
    kinetra::animation::ClipBindings& out = entry.m_Bindings;
    out.m_PositionIndex = CreateIndexArray(counts.positions, -1, allocator);
    out.m_QuaternionIndex = CreateIndexArray(counts.rotations, -1, allocator);
    out.m_EulerIndex = CreateIndexArray(counts.rotations, -1, allocator);
    out.m_EulerRotationOrder = CreateIndexArray(counts.rotations, 0, allocator);
    out.m_ScaleIndex = CreateIndexArray(counts.scales, -1, allocator);
    out.m_FloatIndex = CreateIndexArray(counts.floats, -1, allocator);
    out.m_IntIndex = CreateIndexArray(counts.integers, -1, allocator);
    std::uint32_t c = 0;
    std::uint32_t used = 0;
    for (const GenericBinding& binding : clip.GetBindingConstant().genericBindings)
    {
        const std::uint32_t n = std::uint32_t(GetCurveCountForBinding(binding));
        // The lookup cannot miss, because AddClipToUnion has entered every binding of each usable
        // clip under the same ordering.
        const BindingMap::const_iterator found = map.find(binding);
        const BoundIndex& index = found->second;
        // Fits in 16 bits because IsUsableClip has limited the clip's total curve count to 32767.
        const std::int16_t curve = std::int16_t(c);
        const int slot = index.slotIndex;
        switch (index.slotType)
        {
            case kinetra::kValueFloat: if (out.m_FloatIndex) out.m_FloatIndex[slot] = curve; break;
            case kinetra::kValueInt: if (out.m_IntIndex) out.m_IntIndex[slot] = curve; break;
            case kinetra::kValuePosition: if (out.m_PositionIndex) out.m_PositionIndex[slot] = curve; break;
            case kinetra::kValueScale: if (out.m_ScaleIndex) out.m_ScaleIndex[slot] = curve; break;
            case kinetra::kValueQuaternion:
                // The clip's own attribute decides here, not the map key's, since the key may come
                // from a clip that stores the rotation in the other form. Both arrays use the same
                // slot number, and the one not written keeps -1.
                if (binding.attribute == 4 && out.m_EulerIndex != nullptr)
                {
                    out.m_EulerIndex[slot] = curve;
                    out.m_EulerRotationOrder[slot] = std::int16_t(int(binding.customType) - 10);
                }
                else if (binding.attribute == 2 && out.m_QuaternionIndex != nullptr)
                    out.m_QuaternionIndex[slot] = curve;
                break;
            default: break;
        }
        c += n;
        // c has already moved past this binding, so the count ends after the last curve that needs
        // sampling. An animated position on curves 0 to 2 followed by a constant rotation on 3 to
        // 6 gives 3. The state is the union's, so a curve constant in this clip still counts when
        // another clip varies that channel.
        if (index.sampleState == kAnimated)
            used = c;
    }
    if (const kinetra::animation::ClipMuscleConstant* muscle = clip.GetRuntimeAsset())
        for (std::int32_t muscleIndex : muscle->m_IndexArray)
            used = std::max(used, std::uint32_t(std::max(muscleIndex + 1, 0)));
    entry.m_UsedCurveCount = used;
    const dynamic_array<PPtr<Object>>& mapping = clip.GetBindingConstant().pptrCurveMapping;
    // Points into the clip's own mapping instead of copying it, so the clip must keep that array
    // alive and in place for as long as the set is used.
    out.m_IntegerRemap = mapping.empty() ? nullptr : reinterpret_cast<const std::int32_t*>(mapping.data());
    out.m_IntegerRemapCount = std::uint32_t(mapping.size());
}

static_assert(sizeof(PPtr<Object>) == sizeof(std::int32_t), "the clip's reference mapping is read as instance IDs");

// A missing or empty mask lets everything through, and float values pass under any mask. Otherwise
// one matching element with positive weight is enough: with path 7 at weight 1 and path 9 at
// weight 0, the transform at 7 passes and the one at 9 is blocked. An ID of 0 passes as soon as
// some element has positive weight.
bool LayerPassesValue(const kinetra::skeleton::SkeletonMask* mask, const kinetra::ValueConstant& value)
{
    if (mask == nullptr || mask->m_Count == 0 || value.m_Type == kinetra::kValueFloat)
        return true;
    for (std::uint32_t e = 0; e < mask->m_Count; ++e)
    {
        const kinetra::skeleton::SkeletonMaskElement& element = mask->m_Data[e];
        if (element.m_Weight > 0.0f && (value.m_ID == 0 || value.m_ID == element.m_PathHash))
            return true;
    }
    return false;
}

// Returns null for an index beyond the mask's array or for a type without one, such as a transform
// channel of unset type; the caller then skips the value.
bool* MaskSlot(kinetra::ValueArrayMask& mask, const kinetra::ValueConstant& value)
{
    switch (value.m_Type)
    {
        case kinetra::kValueFloat: return value.m_Index < mask.m_FloatCount ? &mask.m_FloatValues[value.m_Index] : nullptr;
        case kinetra::kValueInt: return value.m_Index < mask.m_IntCount ? &mask.m_IntValues[value.m_Index] : nullptr;
        case kinetra::kValuePosition: return value.m_Index < mask.m_PositionCount ? &mask.m_PositionValues[value.m_Index] : nullptr;
        case kinetra::kValueQuaternion: return value.m_Index < mask.m_QuaternionCount ? &mask.m_QuaternionValues[value.m_Index] : nullptr;
        case kinetra::kValueScale: return value.m_Index < mask.m_ScaleCount ? &mask.m_ScaleValues[value.m_Index] : nullptr;
        default: return nullptr;
    }
}

// Reads the set's value list both to size the masks and to fill them, so it must run after that
// list has been built.
void CreateLayerMasks(const kinetra::animation::ControllerConstant& controller, kinetra::animation::AnimationSet& set,
                      kinetra::memory::Allocator& allocator)
{
    const kinetra::ValueArrayConstant* values = set.m_DynamicValuesConstant;
    const std::uint32_t layers = std::min(controller.m_LayerCount, set.m_LayerMaskCount);
    for (std::uint32_t i = 0; i < layers; ++i)
    {
        kinetra::ValueArrayMask* mask = kinetra::CreateValueArrayMask(values, allocator);
        set.m_LayerMaskArray[i] = mask;
        if (mask == nullptr || values == nullptr)
            continue;
        const kinetra::animation::LayerConstant* layer = controller.m_LayerArray[i].Get();
        // A null layer is treated like a layer without a skeleton mask, so all its values are let
        // through.
        const kinetra::skeleton::SkeletonMask* skeletonMask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
        for (std::uint32_t j = 0; j < values->m_Count; ++j)
        {
            const kinetra::ValueConstant& value = values->m_ValueArray[j];
            if (bool* slot = MaskSlot(*mask, value))
                *slot = LayerPassesValue(skeletonMask, value);
        }
    }
}
} // namespace

// Euler rotation (4) takes three curves although it shares a slot with the four-curve quaternion
// (2). Every running curve index in this code depends on these counts matching the clip's curve
// layout.
int GetCurveCountForBindingType(unsigned channel)
{
    if (channel == 2)
        return 4;
    return channel == 1 || channel == 3 || channel == 4 ? 3 : 1;
}

int GetCurveCountForBinding(const GenericBinding& binding)
{
    // The attribute is a transform channel only for transform bindings; attribute 2 on any other
    // class still means a single curve.
    return IsTransformBinding(binding) ? GetCurveCountForBindingType(binding.attribute) : 1;
}

// Two bindings of which neither is less than the other share one slot. Transforms compare by
// channel and path alone, so differing custom types, such as two Euler orders on one path, do not
// split them; other classes must agree in every field compared below.
bool AnimationSetKeyLess(const GenericBinding& a, const GenericBinding& b)
{
    const bool aTransform = IsTransformBinding(a);
    const bool bTransform = IsTransformBinding(b);
    if (aTransform != bTransform)
        return aTransform;
    if (aTransform)
    {
        const std::uint32_t aChannel = RotationAsOne(a.attribute);
        const std::uint32_t bChannel = RotationAsOne(b.attribute);
        if (aChannel != bChannel)
            return aChannel < bChannel;
        return a.path < b.path;
    }
    if (a.classID != b.classID)
        return a.classID < b.classID;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    // Other classes keep attributes 2 and 4 apart (material slots are small numbers).
    return a.attribute < b.attribute;
}

// The caller owns the result and must release it with DestroyAnimationSetBindings and the same
// allocator. Returns null when the set or the result struct cannot be allocated. A negative layer
// count is taken as zero, and without controller values there are no parameters to link.
AnimationSetBindings* CreateAnimationSetBindings(const dynamic_array<AnimationClip*>& clips, int layerCount,
                                                 const kinetra::ValueArrayConstant* controllerValues, kinetra::memory::Allocator& allocator)
{
    const std::uint32_t clipCount = std::uint32_t(clips.size());
    const std::uint32_t parameterCount = controllerValues != nullptr ? controllerValues->m_Count : 0;
    kinetra::animation::AnimationSet* set =
        kinetra::animation::CreateAnimationSet(clipCount, std::uint32_t(std::max(layerCount, 0)), parameterCount, allocator);
    if (set == nullptr)
        return nullptr;
    set->m_IntegerRemapStride = 4;

    std::vector<bool> usable(clipCount, false);
    BindingMap map;
    for (std::uint32_t i = 0; i < clipCount; ++i)
    {
        AnimationClip* clip = clips[i];
        // A clip without runtime data keeps its pointer in the set, while one over the curve limit
        // is replaced by null. Either way its entry stays in place, so clip indices match the
        // input list.
        usable[i] = IsUsableClip(clip);
        // A clip that binds nothing must not be sampled against the set's arrays.
        set->m_ClipConstant[i].m_AnimationClip = usable[i] || (clip != nullptr && RuntimeClipOf(clip) == nullptr) ? clip : nullptr;
        if (!usable[i])
            continue;
        set->m_HasMotionCurves |= kinetra::animation::HasMotionCurves(*clip->GetRuntimeAsset());
        AddClipToUnion(*clip, map);
    }

    // Animated entries come first and constant ones last, each group in key order. If path A's
    // position is constant and path B's is animated, B gets position slot 0 and A slot 1. The
    // stored iterators stay valid because nothing is added to the map from here on.
    std::vector<BindingMap::iterator> order;
    order.reserve(map.size());
    for (int pass : {int(kAnimated), int(kConstant)})
        for (BindingMap::iterator it = map.begin(); it != map.end(); ++it)
            if (it->second.sampleState == pass)
                order.push_back(it);

    ValueCounts counts;
    std::vector<GenericBinding> floatBindings, objectBindings;
    std::vector<TransformChannel> transformChannels;
    std::vector<float> constantValues;
    std::uint32_t animatedTransformCount = 0;
    for (BindingMap::iterator it : order)
    {
        const GenericBinding& key = it->first;
        BoundIndex& index = it->second;
        if (IsTransformBinding(key))
        {
            index.slotType = TransformValueType(key.attribute);
            if (index.slotType == kinetra::kValuePosition)
                index.slotIndex = int(counts.positions++);
            else if (index.slotType == kinetra::kValueQuaternion)
                index.slotIndex = int(counts.rotations++);
            else if (index.slotType == kinetra::kValueScale)
                index.slotIndex = int(counts.scales++);
            // A channel of unknown type is listed too, although it gets no slot, so the transform
            // list stays in step with the value list built below.
            transformChannels.push_back(TransformChannel{key.path, key.attribute});
            // Constant values are appended in channel order without gaps, so a reader finds them
            // by adding up curve counts: a position followed by a quaternion takes 3 + 4 = 7
            // floats. As animated channels lead, the list size at the last animated one is their
            // count.
            if (index.sampleState != kAnimated)
                constantValues.insert(constantValues.end(), index.storedValues,
                                      index.storedValues + GetCurveCountForBindingType(key.attribute));
            else
                animatedTransformCount = std::uint32_t(transformChannels.size());
        }
        else if (IsPPtrAnimation(key))
        {
            index.slotType = kinetra::kValueInt;
            index.slotIndex = int(counts.integers++);
            objectBindings.push_back(key);
        }
        else if (IsMuscleBinding(key))
        {
            // Muscle bindings get no slot and appear in neither binding list. FillClipEntry still
            // steps over their curves, which keeps the indices of the bindings after them right.
            index.slotType = kinetra::kValueUnset;
            index.slotIndex = -1;
        }
        else
        {
            index.slotType = kinetra::kValueFloat;
            index.slotIndex = int(counts.floats++);
            floatBindings.push_back(key);
        }
    }

    // A separate pass, because the counts that size each clip's arrays are final only once the
    // whole union has been numbered.
    for (std::uint32_t i = 0; i < clipCount; ++i)
        if (usable[i])
            FillClipEntry(*clips[i], map, counts, set->m_ClipConstant[i], allocator);

    const std::uint32_t F = std::uint32_t(floatBindings.size());
    const std::uint32_t P = std::uint32_t(objectBindings.size());
    const std::uint32_t T = std::uint32_t(transformChannels.size());
    // Floats come first, then object references, then transforms: with F = 2, P = 1 and T = 3 the
    // transforms occupy entries 3 to 5. The last field of an entry is its slot within its own
    // type, not its place in this list.
    kinetra::ValueArrayConstant* values = kinetra::CreateValueArrayConstant(kinetra::kValueFloat, F + P + T, allocator);
    set->m_DynamicValuesConstant = values;
    if (values != nullptr && values->m_Count == F + P + T)
    {
        for (std::uint32_t k = 0; k < F; ++k)
            values->m_ValueArray[k] = kinetra::ValueConstant{floatBindings[k].attribute, 0, kinetra::kValueFloat, k};
        for (std::uint32_t k = 0; k < P; ++k)
            values->m_ValueArray[F + k] = kinetra::ValueConstant{objectBindings[k].attribute, 0, kinetra::kValueInt, k};
        // Repeats the numbering used for the map entries. It walks the channels in the same order,
        // so the slots agree with those written into the clips' index arrays.
        std::uint32_t positions = 0, rotations = 0, scales = 0;
        for (std::uint32_t k = 0; k < T; ++k)
        {
            const int type = TransformValueType(transformChannels[k].attribute);
            std::uint32_t slot = 0xFFFFFFFFu;
            if (type == kinetra::kValuePosition)
                slot = positions++;
            else if (type == kinetra::kValueQuaternion)
                slot = rotations++;
            else if (type == kinetra::kValueScale)
                slot = scales++;
            values->m_ValueArray[F + P + k] = kinetra::ValueConstant{transformChannels[k].path, 0, std::uint32_t(type), slot};
        }
    }

    if (controllerValues != nullptr && F != 0)
        for (std::uint32_t k = 0; k < F; ++k)
            if (floatBindings[k].classID == kAnimatorClassID)
            {
                // Links a controller parameter to the float curve on the Animator class whose
                // attribute equals the parameter's ID. The stored k is also the float slot, as
                // floats are numbered in list order. Should several curves match one parameter,
                // the last one wins.
                const std::int32_t j = kinetra::FindValueIndex(controllerValues, floatBindings[k].attribute);
                if (j >= 0 && std::uint32_t(j) < set->m_ParameterCount)
                    set->m_ParameterCurveIndexArray[j] = std::int32_t(k);
            }

    const std::int32_t gravity = values != nullptr ? kinetra::FindValueIndex(values, kinetra::CRCKey(kinetra::eGravityWeight)) : -1;
    // Stores the slot within the value's type rather than the list position returned by the
    // search, or -1 when no clip binds the gravity weight.
    set->m_GravityWeightIndex = gravity >= 0 ? std::int32_t(values->m_ValueArray[gravity].m_Index) : -1;

    AnimationSetBindings* result = static_cast<AnimationSetBindings*>(allocator.Allocate(sizeof(AnimationSetBindings), alignof(AnimationSetBindings)));
    if (result == nullptr)
    {
        // No result exists yet to own the set, so it has to be released here.
        kinetra::animation::DestroyAnimationSet(set, allocator);
        return nullptr;
    }
    result->floatBindingCount = F;
    result->floatBindings = CopyToAllocator(floatBindings, allocator);
    result->objectBindingCount = P;
    result->objectBindings = CopyToAllocator(objectBindings, allocator);
    result->animatedTransformCount = animatedTransformCount;
    result->transformChannelCount = T;
    result->transformChannels = CopyToAllocator(transformChannels, allocator);
    result->constantValueCount = std::uint32_t(constantValues.size());
    result->constantValues = CopyToAllocator(constantValues, allocator);
    result->set = set;
    return result;
}

// For clips played without a controller: one layer, and no parameters to link.
AnimationSetBindings* CreateAnimationSetBindings(const dynamic_array<AnimationClip*>& clips, kinetra::memory::Allocator& allocator)
{
    return CreateAnimationSetBindings(clips, 1, nullptr, allocator);
}

AnimationSetBindings* CreateAnimationSetBindings(const kinetra::animation::ControllerConstant* controller,
                                                 const dynamic_array<AnimationClip*>& clips, kinetra::memory::Allocator& allocator)
{
    if (controller == nullptr)
        return nullptr;
    AnimationSetBindings* bindings =
        CreateAnimationSetBindings(clips, int(controller->m_LayerCount), controller->m_Values.Get(), allocator);
    // Masks come last because they are sized from the value list that the call above creates; the
    // set holds them.
    if (bindings != nullptr && bindings->set != nullptr && controller->m_LayerCount != 0 && !controller->m_LayerArray.IsNull())
        CreateLayerMasks(*controller, *bindings->set, allocator);
    return bindings;
}

AnimationSetBindings* CreateAnimationSetBindings(const kinetra::animation::ControllerConstant* controller,
                                                 const dynamic_array<PPtr<AnimationClip>>& clips, kinetra::memory::Allocator& allocator)
{
    dynamic_array<AnimationClip*> resolved(kMemTempAlloc);
    resolved.reserve(clips.size());
    // A reference that resolves to null keeps its place in the list, so clip indices still line up
    // with the caller's; such an entry binds nothing.
    for (const PPtr<AnimationClip>& clip : clips)
        resolved.push_back(static_cast<AnimationClip*>(clip));
    return CreateAnimationSetBindings(controller, resolved, allocator);
}

// Accepts null. The allocator must be the one the bindings were created with, and the struct
// itself goes last because the pointers to be released are read from it.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinetra::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    allocator.Deallocate(bindings->floatBindings);
    allocator.Deallocate(bindings->objectBindings);
    allocator.Deallocate(bindings->transformChannels);
    allocator.Deallocate(bindings->constantValues);
    kinetra::animation::DestroyAnimationSet(bindings->set, allocator);
    allocator.Deallocate(bindings);
}
} // namespace Animation
} // namespace NorvoEngine
