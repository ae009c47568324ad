// The legacy component's sampling pass: bindings, state order, the masks of
// the states that animate each property, layer weights and the writers.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectTableVersion.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
ProfilerInformation gBlendSampleMarker("Animation.Sample", kGroupAnimation, false);
ProfilerInformation gBlendRebuildMarker("Animation.RebuildInternalState", kGroupAnimation, false);
ProfilerInformation gBlendValidateMarker("ValidateBoundCurves", kGroupAnimation, false);
ProfilerInformation gBlendDestroyClipMarker("Animation.DestroyAnimationClip [Triggers RebuildInternalState]", kGroupAnimation, true);

// The comparisons with it are strict, so a weight of exactly 0.0001 counts as none. It also guards
// the division by the total in WeighByLayer.
const float kBlendWeightThreshold = 0.0001f;

// Additive states are left out here because BlendAdditive applies them afterwards. Whether the
// state has a curve for a given binding is not asked; callers test that themselves.
bool StateTakesPart(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kBlendWeightThreshold &&
           state.GetBlendMode() == AnimationState::kBlend;
}

// Higher layers come first, and WeighByLayer depends on it: it hands out weight in state order and
// takes neighbours of equal layer as one bucket. Within a layer names run in descending byte
// order, so "walk" precedes "run" and "runFast" precedes "run". Equal names compare false both
// ways, which leaves their existing order to the stable sort.
bool GreaterLayer(const AnimationState* a, const AnimationState* b)
{
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    const NorvoStr& an = a->GetName();
    const NorvoStr& bn = b->GetName();
    const size_t common = std::min(an.size(), bn.size());
    const int order = std::memcmp(an.c_str(), bn.c_str(), common);
    if (order != 0)
        return order > 0;
    return an.size() > bn.size();
}

// The kind of curve a bound type reads.
enum CurveKind
{
    kCurveKindNone,
    kCurveKindQuaternion,
    kCurveKindVector3,
    kCurveKindFloat,
};

// The transform kinds are tested first, so the numeric test sees just what is left over. A type
// that falls through reads no curve, and RebuildStateForEverything then leaves the state's slot
// empty.
CurveKind KindOfBoundType(std::uint32_t type)
{
    if (type == kBindTransformRotation)
        return kCurveKindQuaternion;
    if (type == kBindTransformPosition || type == kBindTransformScale)
        return kCurveKindVector3;
    if (type >= 4)
        return kCurveKindFloat;
    return kCurveKindNone;
}

// Scales weights[0..count) by layer buckets; included[k] tells which count.
void WeighByLayer(AnimationState* const* states, int count, const bool* included, float* weights)
{
    // The share of the result that higher layers have left over. Take a state of weight 0.25 on
    // layer 1 above two of weight 1 on layer 0. The upper one keeps 0.25 and leaves 0.75; the
    // lower sum of 2 is scaled by 0.75 / 2, giving 0.375 each, and nothing remains for layers
    // below.
    float remaining = 1.0f;
    int k = 0;
    // Buckets are runs of included states with the same layer, in state order.
    int bucketStart = -1;
    float layerSum = 0.0f;
    int previousLayer = 0;
    bool any = false;
    // Settles the bucket that ends before end. A layer sum above 1 is shared out, while a sum
    // below 1 is not scaled up here, so the rest passes to the next layer. The clamp at zero stops
    // an overfull layer from leaving a negative share.
    auto closeBucket = [&](int end) {
        const float scale = remaining / std::max(layerSum, 1.0f);
        for (int j = bucketStart; j < end; ++j)
            if (included[j])
                weights[j] *= scale;
        remaining = std::max(remaining - layerSum * remaining, 0.0f);
    };
    for (k = 0; k < count; ++k)
    {
        // Excluded states are given an explicit zero because the scratch may hold old values and
        // the total below adds up every entry.
        weights[k] = included[k] ? states[k]->GetWeight() : 0.0f;
        if (!included[k])
            continue;
        // The any flag is needed beside previousLayer, since layer 0 is a real layer and could not
        // mark the start by itself.
        if (!any || states[k]->GetLayer() != previousLayer)
        {
            if (any)
                closeBucket(k);
            bucketStart = k;
            layerSum = 0.0f;
            any = true;
            previousLayer = states[k]->GetLayer();
        }
        layerSum += weights[k];
    }
    if (any)
        closeBucket(count);
    // The weights are finally brought to a sum of 1, so a lone state of weight 0.5 ends at 1 and
    // sets the property outright instead of fading towards the transform's old value. With no
    // meaningful total all weights become zero and nothing is divided by a tiny number.
    float total = 0.0f;
    for (k = 0; k < count; ++k)
        total += weights[k];
    for (k = 0; k < count; ++k)
        weights[k] = total > kBlendWeightThreshold ? weights[k] / total : 0.0f;
}

template<bool kUseMask>
void CalculateWeights(AnimationState* const* states, int count, int curveIndex, float* weights, std::uint32_t mask, bool* included)
{
    // With a mask the decision was already taken by RebuildBoundStateMask, and bit k must refer to
    // states[k] of the same active list; curveIndex is then unused. Without one each state is
    // tested afresh, which also works for more states than a mask has bits.
    for (int k = 0; k < count; ++k)
    {
        if (kUseMask)
            included[k] = (mask & (1u << k)) != 0;
        else
            included[k] = StateTakesPart(*states[k]) && states[k]->GetCurves() != nullptr &&
                          states[k]->GetCurves()[curveIndex] != nullptr;
    }
    WeighByLayer(states, count, included, weights);
}

// Scratch for one float and one flag per state, on the stack when small.
struct BlendScratch
{
    enum { kStackStates = 64 };
    float stackWeights[kStackStates];
    bool stackIncluded[kStackStates];
    std::vector<float> heapWeights;
    std::vector<char> heapIncluded;
    float* weights;
    bool* included;

    // The two pointers refer to storage inside this object, so they are good only while the
    // scratch lives. The stack arrays start uninitialised; the weighing code fills both before
    // reading. The heap flags are chars because std::vector<bool> packs its bits and has no array
    // of bool to point at.
    explicit BlendScratch(size_t count)
    {
        if (count <= kStackStates)
        {
            weights = stackWeights;
            included = stackIncluded;
        }
        else
        {
            heapWeights.resize(count);
            heapIncluded.resize(count);
            weights = heapWeights.data();
            included = reinterpret_cast<bool*>(heapIncluded.data());
        }
    }
};

// The blend writes local values only; the sample then notifies each
// affected root once, and that walk reaches every written transform with
// its own change bits. A notifying setter here would walk the written
// transform's whole subtree on every write, so that a deep rig costs the
// square of its depth. Equal values are left alone, as the notifying setters
// leave them.
void WriteLocalPosition(Transform& transform, const Vector3f& value)
{
    const Vector3f& current = transform.GetLocalPosition();
    if (!(value.x == current.x && value.y == current.y && value.z == current.z))
        transform.SetLocalPositionWithoutNotification(value);
}

// The comparison is by component, so a quaternion and its negation count as different and the
// write goes through, although they mean the same rotation.
void WriteLocalRotation(Transform& transform, const Quaternionf& value)
{
    const Quaternionf& current = transform.GetLocalRotation();
    if (!(value.x == current.x && value.y == current.y && value.z == current.z && value.w == current.w))
        transform.SetLocalRotationWithoutNotification(value);
}

// Callers follow this with RecalculateTransformType, which this function leaves to them.
void WriteLocalScale(Transform& transform, const Vector3f& value)
{
    const Vector3f& current = transform.GetLocalScale();
    if (!(value.x == current.x && value.y == current.y && value.z == current.z))
        transform.SetLocalScaleWithoutNotification(value);
}

// Weighted sums of quaternions are not of unit length, so they are normalized here: (0, 0, 0, 2)
// becomes (0, 0, 0, 1). A sum with next to no length has no direction to keep and becomes the
// identity instead of a division by almost zero.
Quaternionf FinishRotation(const Quaternionf& sum)
{
    const float length = Magnitude(sum);
    if (length < 0.00001f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return sum / length;
}

// A vector some of whose curves leave components out (a clip a script built
// one component at a time): each component is mixed from the states whose
// curves animate it, weighed among them as a curve of its own would be; one
// that no state animates keeps the transform's value.
Vector3f BlendGivenComponents(Vector3f value, int j, AnimationState* const* states, int count, const bool* included)
{
    // Own scratch, because the caller's weights must survive: BlendOptimized reuses them for the
    // following targets with the same mask.
    BlendScratch scratch{size_t(count)};
    for (int c = 0; c < 3; ++c)
    {
        bool any = false;
        for (int k = 0; k < count; ++k)
        {
            scratch.included[k] = included[k] && states[k]->GetCurves()[j] != nullptr &&
                                  (states[k]->GetCurveComponents()[j] & (1u << c)) != 0;
            any = any || scratch.included[k];
        }
        if (!any)
            continue;
        // Weighed again for each component. If one state gives x alone and another of equal weight
        // and layer gives x, y and z, x is mixed half and half, while y and z come from the second
        // state at full weight.
        WeighByLayer(states, count, scratch.included, scratch.weights);
        float sum = 0.0f;
        for (int k = 0; k < count; ++k)
        {
            if (!scratch.included[k])
                continue;
            const auto* curve = static_cast<const AnimationCurveTpl<Vector3f>*>(states[k]->GetCurves()[j]);
            // The whole vector is evaluated and one component taken; the values of components the
            // curve leaves out are never added.
            sum += curve->EvaluateClamp(states[k]->GetWrappedTime())[c] * scratch.weights[k];
        }
        value[c] = sum;
    }
    return value;
}

// Writes one bound curve from the states whose weight is set; false when no
// state contributed.
bool WriteBlendedCurve(const BoundCurveDeprecated& bound, int j, AnimationState* const* states, int count, const float* weights,
                       const bool* included, Object*& lastAwakened)
{
    const std::uint32_t type = bound.GetType();
    if (type == kUnbound)
        return false;
    bool contributed = false;
    if (type == kBindTransformRotation)
    {
        // Starting from zero makes the first dot product 0, so the first contribution is added
        // with its own sign and sets the side for the rest.
        Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
        for (int k = 0; k < count; ++k)
        {
            if (!included[k] || states[k]->GetCurves()[j] == nullptr)
                continue;
            const auto* curve = static_cast<const AnimationCurveTpl<Quaternionf>*>(states[k]->GetCurves()[j]);
            const Quaternionf q = curve->EvaluateClamp(states[k]->GetWrappedTime());
            // A quaternion and its negation are one rotation, but summed they would cancel. With a
            // sum of (0, 0, 0, 0.5) and q = (0, 0, 0, -1) at weight 0.5, the dot is negative, the
            // weight becomes -0.5 and the sum grows to (0, 0, 0, 1).
            const float w = Dot(sum, q) < 0.0f ? -weights[k] : weights[k];
            sum += q * w;
            contributed = true;
        }
        if (contributed)
            WriteLocalRotation(*static_cast<Transform*>(bound.targetPtr), FinishRotation(sum));
        return contributed;
    }
    if (type == kBindTransformPosition || type == kBindTransformScale)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        std::uint32_t givenByAll = AnimationClip::kAllVectorComponents;
        for (int k = 0; k < count; ++k)
        {
            if (!included[k] || states[k]->GetCurves()[j] == nullptr)
                continue;
            const auto* curve = static_cast<const AnimationCurveTpl<Vector3f>*>(states[k]->GetCurves()[j]);
            sum += curve->EvaluateClamp(states[k]->GetWrappedTime()) * weights[k];
            // Keeps just the components that all contributing states give; one state with x alone
            // is enough to clear the bits of y and z.
            givenByAll &= states[k]->GetCurveComponents()[j];
            contributed = true;
        }
        if (!contributed)
            return false;
        Transform& transform = *static_cast<Transform*>(bound.targetPtr);
        // The plain sum is right only when every contributor gives every component. Otherwise it
        // is thrown away and mixed anew, starting from the transform's present value.
        if (givenByAll != AnimationClip::kAllVectorComponents)
            sum = BlendGivenComponents(type == kBindTransformPosition ? transform.GetLocalPosition()
                                                                      : transform.GetLocalScale(),
                                       j, states, count, included);
        if (type == kBindTransformPosition)
            WriteLocalPosition(transform, sum);
        else
        {
            WriteLocalScale(transform, sum);
            transform.RecalculateTransformType();
        }
        return true;
    }
    float sum = 0.0f;
    for (int k = 0; k < count; ++k)
    {
        if (!included[k] || states[k]->GetCurves()[j] == nullptr)
            continue;
        const auto* curve = static_cast<const AnimationCurveTpl<float>*>(states[k]->GetCurves()[j]);
        sum += curve->EvaluateClamp(states[k]->GetWrappedTime()) * weights[k];
        contributed = true;
    }
    if (!contributed)
        return false;
    AnimationBinder::SetFloatValue(bound, sum);
    // lastAwakened holds the object that was written but still waits for its awakening. It is
    // awakened when a field of another object is written, so neighbouring curves of one object
    // cost one call: for targets A, A, B, A is awakened on reaching B. The last one is left
    // pending, and the caller must awaken it after its loop.
    if ((type == kBindFloatField || type == kBindBoolField) && bound.targetObject != lastAwakened)
    {
        if (lastAwakened != nullptr)
            lastAwakened->AwakeFromLoad(kAwakeDefault);
        lastAwakened = bound.targetObject;
    }
    return true;
}

// How the optimised blend writes a binding.
enum BlendForm
{
    kBlendFormRotation,
    kBlendFormPosition,
    kBlendFormScale,
    // Floats and objects, and vectors some of whose curves leave components
    // out: the full writer takes these.
    kBlendFormGeneric,
};

// Components matter for vectors only. A position or scale that some state gives in part falls
// through to the generic form, because the direct sums cannot leave a component alone.
BlendForm FormOfBinding(std::uint32_t type, std::uint32_t componentsGivenByAll)
{
    if (type == kBindTransformRotation)
        return kBlendFormRotation;
    const bool whole = componentsGivenByAll == AnimationClip::kAllVectorComponents;
    if (type == kBindTransformPosition && whole)
        return kBlendFormPosition;
    if (type == kBindTransformScale && whole)
        return kBlendFormScale;
    return kBlendFormGeneric;
}

// The sums of the full writer, term by term in state order.
Quaternionf BlendRotations(const AnimationBlendSource* source, const AnimationBlendSource* end,
                           AnimationState* const* states, const float* weights)
{
    // Sources are stored in state order, and that order matters: the sign chosen for each term
    // depends on the sum so far. Another order could give a result that differs from the full
    // writer's.
    Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
    for (; source != end; ++source)
    {
        const auto* curve = static_cast<const AnimationCurveTpl<Quaternionf>*>(source->curve);
        const Quaternionf q = curve->EvaluateClamp(states[source->state]->GetWrappedTime());
        const float w = Dot(sum, q) < 0.0f ? -weights[source->state] : weights[source->state];
        sum += q * w;
    }
    return sum;
}

Vector3f BlendVectors(const AnimationBlendSource* source, const AnimationBlendSource* end,
                      AnimationState* const* states, const float* weights)
{
    // Valid only where every source gives all three components, which FormOfBinding has made sure
    // of before choosing the position or scale form.
    Vector3f sum(0.0f, 0.0f, 0.0f);
    for (; source != end; ++source)
    {
        const auto* curve = static_cast<const AnimationCurveTpl<Vector3f>*>(source->curve);
        sum += curve->EvaluateClamp(states[source->state]->GetWrappedTime()) * weights[source->state];
    }
    return sum;
}

template<class Record>
std::uint32_t RecordHash(Record& record, const CurveID& id)
{
    // Zero stands for a hash not yet worked out. The result is kept in the clip's record, so later
    // rebuilds skip the work; an ID whose hash really is zero is merely computed again. The hash
    // is calculated on a copy since id is const.
    if (record.hash == 0)
    {
        CurveID hashed = id;
        hashed.CalculateHash();
        record.hash = hashed.hash;
    }
    return record.hash;
}

// Visits every curve of the clip in binding order with its ID and kind.
template<class Visit>
void ForEachClipCurve(AnimationClip& clip, Visit&& visit)
{
    const std::uint8_t all = AnimationClip::kAllVectorComponents;
    for (AnimationClip::QuaternionCurve& record : clip.GetRotationCurves())
    {
        // The ID is built with a zero hash and completed on the next line, before the visitor sees
        // it. Whether the curve has keys is passed along and not filtered here, since the two
        // passes of RebuildStateForEverything treat that differently.
        CurveID id(record.path.c_str(), Transform::kClassID, "m_LocalRotation", nullptr, 0);
        id.hash = RecordHash(record, id);
        visit(id, static_cast<const void*>(&record.curve), kCurveKindQuaternion, record.curve.GetKeyCount() != 0, all);
    }
    struct VectorList
    {
        AnimationClip::Vector3Curves* list;
        const char* attribute;
    };
    const VectorList vectors[] = {{&clip.GetEulerCurves(), "m_LocalEuler"},
                                  {&clip.GetPositionCurves(), "m_LocalPosition"},
                                  {&clip.GetScaleCurves(), "m_LocalScale"}};
    for (const VectorList& entry : vectors)
        for (AnimationClip::Vector3Curve& record : *entry.list)
        {
            CurveID id(record.path.c_str(), Transform::kClassID, entry.attribute, nullptr, 0);
            id.hash = RecordHash(record, id);
            visit(id, static_cast<const void*>(&record.curve), kCurveKindVector3, record.curve.GetKeyCount() != 0,
                  record.components);
        }
    for (AnimationClip::FloatCurve& record : clip.GetFloatCurves())
    {
        MonoScript* script = record.script;
        CurveID id(record.path.c_str(), record.classID, record.attribute.c_str(), script, 0);
        id.hash = RecordHash(record, id);
        visit(id, static_cast<const void*>(&record.curve), kCurveKindFloat, record.curve.GetKeyCount() != 0, all);
    }
}
} // namespace

void Animation::CleanupBoundCurves()
{
    // Set before the early return, so the next validation looks at the targets again even when
    // there was nothing to drop.
    m_BoundCurvesCheckedVersion = ~std::uint64_t(0);
    ForgetBlendTargets();
    if (m_BoundCurves.empty())
        return;
    // The swap frees the memory, which clear() would keep. The dirty flag then makes the next
    // sample rebuild; with no bindings to begin with, the flag is left as it was.
    std::vector<BoundCurveDeprecated>().swap(m_BoundCurves);
    m_DirtyMask |= kDirtyBindings;
}

void Animation::ValidateBoundCurves()
{
    PROFILER_AUTO(gBlendValidateMarker);
    // While no object came or went, every target answers as it did: the
    // lookups, one a curve and each a likely cache miss, are left out.
    const std::uint64_t version = GetObjectTableVersion();
    if (version == m_BoundCurvesCheckedVersion)
        return;
    for (const BoundCurveDeprecated& bound : m_BoundCurves)
    {
        // A binding without an instance ID resolves to null and so matches a null target instead
        // of counting as lost.
        Object* current = bound.targetInstanceID != 0 ? Object::IDToPointer(bound.targetInstanceID) : nullptr;
        if (current != bound.targetObject)
        {
            PROFILER_AUTO(gBlendDestroyClipMarker);
            // One lost target drops all bindings. The return must follow at once, as the vector
            // being walked has just been emptied, and the version stays unrecorded.
            CleanupBoundCurves();
            return;
        }
    }
    // Recorded only after every target has passed, so a partial check is never taken for a full
    // one.
    m_BoundCurvesCheckedVersion = version;
}

// Works in two passes over the clips. The first collects the IDs of all curves so that BindCurves
// can give each a binding; the second stores each state's curves at the index the lookup holds for
// them. The index is thus shared by m_BoundCurves and the curve arrays of all states, which is
// what lets the blend read slot j of any state.
void Animation::RebuildStateForEverything()
{
    PROFILER_AUTO(gBlendRebuildMarker);
    m_BoundCurvesCheckedVersion = ~std::uint64_t(0);
    CurveIDLookup lookup;
    AnimationBinder::InitCurveIDLookup(lookup);
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (root != nullptr)
    {
        for (AnimationState* state : m_AnimationStates)
            if (state->GetClip() != nullptr)
                ForEachClipCurve(*state->GetClip(), [&](const CurveID& id, const void*, CurveKind, bool, std::uint8_t) {
                    AnimationBinder::InsertCurveIDIntoLookup(lookup, id);
                });
        GetAnimationBinder().BindCurves(lookup, *root, m_BoundCurves, m_AffectedRootTransforms, m_TransformChangeMask);
        const int entries = int(lookup.size());
        // Every state gets arrays of the full size, even one without a clip, so that indexing by
        // binding stays in range for all of them.
        for (AnimationState* state : m_AnimationStates)
        {
            state->CleanupCurves();
            state->AllocateCurves(entries);
        }
        for (AnimationState* state : m_AnimationStates)
        {
            if (state->GetClip() == nullptr)
                continue;
            ForEachClipCurve(*state->GetClip(), [&](const CurveID& id, const void* curve, CurveKind kind, bool hasKeys,
                                                    std::uint8_t components) {
                // A curve without keys has taken part in the binding but is not stored, so its
                // slot stays empty and the blend treats the state as not animating that property.
                if (!hasKeys)
                    return;
                auto found = lookup.find(id);
                if (found == lookup.end() || found->second >= m_BoundCurves.size())
                    return;
                const BoundCurveDeprecated& bound = m_BoundCurves[found->second];
                const std::uint32_t type = bound.GetType();
                // A curve of another kind under the same name is never read
                // as this binding's kind.
                if (KindOfBoundType(type) != kind)
                    return;
                // A state that is not to mix this transform leaves its slot empty, which keeps it
                // out of the masks and out of the weighing for that property. The range test
                // covers rotation as well as position and scale.
                if (type >= kBindTransformPosition && type <= kBindTransformScale &&
                    !state->ShouldMixTransform(*static_cast<Transform*>(bound.targetPtr)))
                    return;
                // The slot points at the curve inside the clip's own record, not at a copy, so it
                // holds only as long as that record stays in place.
                state->GetCurves()[found->second] = const_cast<void*>(curve);
                state->GetCurveComponents()[found->second] = components;
            });
        }
    }
    else
    {
        // Without a transform to bind against, bindings and state arrays are both brought to zero
        // length, so that neither can be indexed by the other's old size.
        m_BoundCurves.clear();
        for (AnimationState* state : m_AnimationStates)
        {
            state->CleanupCurves();
            state->AllocateCurves(0);
        }
    }
    // The active states may well be the same as before, so the count is zeroed to make
    // RebuildBoundStateMask work out the masks for the new bindings.
    m_ActiveStateCount = 0;
    ForgetBlendTargets();
    m_DirtyMask &= ~std::uint32_t(kDirtyBindings);
}

// Mask bits are positions in the sorted order, so a new order makes them stale; zeroing the active
// count forces them to be redone.
void Animation::SortAnimationStates()
{
    std::stable_sort(m_AnimationStates.begin(), m_AnimationStates.end(), &GreaterLayer);
    m_DirtyMask &= ~std::uint32_t(kDirtyStateOrder);
    m_ActiveStateCount = 0;
}

// Collects the active states in sorted order and refreshes the masks when that list has changed. A
// change of weight alone, above the threshold, costs no rebuild. False means there are too many
// states for the masks, and the caller must take the generic blend.
bool Animation::RebuildBoundStateMask()
{
    int taken = 0;
    bool changed = false;
    for (size_t i = 0; i < m_AnimationStates.size(); ++i)
    {
        AnimationState* state = m_AnimationStates[i];
        if (!StateTakesPart(*state))
            continue;
        if (taken == kMaxActiveStates)
        {
            // More than the masks can hold: the next pass that fits redoes them.
            m_ActiveStateCount = 0;
            return false;
        }
        // Entries past the old count may be leftovers, but then the count differs as well and the
        // test below still catches the change. Going from A, B to A alone shows no changed entry,
        // yet 1 is not 2 and the masks are rebuilt.
        if (m_ActiveStates[taken] != state)
            changed = true;
        m_ActiveStates[taken++] = state;
    }
    if (!changed && taken == m_ActiveStateCount)
        return true;
    m_ActiveStateCount = taken;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        // Bit k is set when active state k has a curve for this binding: states 0 and 2 give 1 | 4
        // = 5.
        std::uint32_t mask = 0;
        for (int k = 0; k < taken; ++k)
            if (m_ActiveStates[k]->GetCurves() != nullptr && m_ActiveStates[k]->GetCurves()[j] != nullptr)
                mask |= 1u << k;
        m_BoundCurves[j].stateMask = mask;
    }
    RebuildBlendTargets();
    return true;
}

// With the bindings gone or rebuilt, a blend still running (a float
// target's awakening may rebind) reads no target of the old ones.
void Animation::ForgetBlendTargets()
{
    m_BlendTargets.clear();
    m_BlendSources.clear();
}

// Flattens the bindings that something animates into a list of targets, each with a half-open
// range in one shared source array. Masks 5 and 2 give the ranges 0 to 2 (states 0 and 2) and 2 to
// 3 (state 1). Bindings with no state are left out, so the blend need not test for them.
void Animation::RebuildBlendTargets()
{
    ForgetBlendTargets();
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        const BoundCurveDeprecated& bound = m_BoundCurves[j];
        if (bound.stateMask == 0 || bound.GetType() == kUnbound)
            continue;
        AnimationBlendTarget target;
        target.boundIndex = int(j);
        target.stateMask = bound.stateMask;
        target.targetPtr = bound.targetPtr;
        // An index and not a pointer, because the source array may move as it grows.
        target.firstSource = int(m_BlendSources.size());
        std::uint32_t givenByAll = AnimationClip::kAllVectorComponents;
        for (int k = 0; k < m_ActiveStateCount; ++k)
            if ((bound.stateMask & (1u << k)) != 0)
            {
                // The mask bit was set only for a non-null curve, so sources need no null test
                // when they are blended.
                m_BlendSources.push_back({m_ActiveStates[k]->GetCurves()[j], k});
                givenByAll &= m_ActiveStates[k]->GetCurveComponents()[j];
            }
        target.endSource = int(m_BlendSources.size());
        target.form = FormOfBinding(bound.GetType(), givenByAll);
        m_BlendTargets.push_back(target);
    }
}

void Animation::BlendOptimized()
{
    const int count = m_ActiveStateCount;
    BlendScratch scratch{size_t(count)};
    Object* lastAwakened = nullptr;
    std::uint32_t previousMask = 0;
    bool computed = false;
    // By index: a float target's awakening runs its object's code, which
    // may rebind this component.
    for (size_t t = 0; t < m_BlendTargets.size(); ++t)
    {
        const AnimationBlendTarget& target = m_BlendTargets[t];
        const std::uint32_t mask = target.stateMask;
        // Weights here depend on nothing but the mask, so runs of targets with the same mask share
        // one calculation; a rig whose curves are all animated by the same states is weighed once.
        // The computed flag makes the first target calculate whatever its mask.
        if (!computed || mask != previousMask)
        {
            CalculateWeights<true>(m_ActiveStates, count, target.boundIndex, scratch.weights, mask, scratch.included);
            previousMask = mask;
            computed = true;
        }
        const AnimationBlendSource* first = m_BlendSources.data() + target.firstSource;
        const AnimationBlendSource* end = m_BlendSources.data() + target.endSource;
        switch (target.form)
        {
            case kBlendFormRotation:
                WriteLocalRotation(*static_cast<Transform*>(target.targetPtr),
                                   FinishRotation(BlendRotations(first, end, m_ActiveStates, scratch.weights)));
                break;
            case kBlendFormPosition:
                WriteLocalPosition(*static_cast<Transform*>(target.targetPtr),
                                   BlendVectors(first, end, m_ActiveStates, scratch.weights));
                break;
            case kBlendFormScale:
            {
                Transform& transform = *static_cast<Transform*>(target.targetPtr);
                WriteLocalScale(transform, BlendVectors(first, end, m_ActiveStates, scratch.weights));
                transform.RecalculateTransformType();
                break;
            }
            default:
                // Passes the weights and flags of the current mask, so partial vectors and floats
                // are blended under the same shares as the direct forms.
                WriteBlendedCurve(m_BoundCurves[size_t(target.boundIndex)], target.boundIndex, m_ActiveStates, count,
                                  scratch.weights, scratch.included, lastAwakened);
                break;
        }
    }
    // The loop awakens an object only on meeting the next one, so the last object written is still
    // waiting here.
    if (lastAwakened != nullptr)
        lastAwakened->AwakeFromLoad(kAwakeDefault);
}

// The slower path for more active states than the masks can hold: it goes over all states and
// weighs them separately for every binding.
void Animation::BlendGeneric()
{
    const int count = int(m_AnimationStates.size());
    BlendScratch scratch{size_t(count)};
    Object* lastAwakened = nullptr;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        CalculateWeights<false>(m_AnimationStates.data(), count, int(j), scratch.weights, 0, scratch.included);
        // States whose final share is negligible are not evaluated. A layer at full weight leaves
        // those below it with zero, so their curves are skipped.
        for (int k = 0; k < count; ++k)
            scratch.included[k] = scratch.included[k] && scratch.weights[k] > kBlendWeightThreshold;
        WriteBlendedCurve(m_BoundCurves[j], int(j), m_AnimationStates.data(), count, scratch.weights, scratch.included,
                          lastAwakened);
    }
    if (lastAwakened != nullptr)
        lastAwakened->AwakeFromLoad(kAwakeDefault);
}

// Adds on top of what the transforms hold after the blend, so it has to run after it. Only
// position, rotation and scale are handled; additive states have no effect on float bindings.
void Animation::BlendAdditive()
{
    std::vector<AnimationState*> additive;
    for (AnimationState* state : m_AnimationStates)
        if (state->GetBlendMode() == AnimationState::kAdditive && state->GetClip() != nullptr && state->GetEnabled() &&
            state->GetWeight() > kBlendWeightThreshold && state->GetCurves() != nullptr)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        const BoundCurveDeprecated& bound = m_BoundCurves[j];
        const std::uint32_t type = bound.GetType();
        if (type < kBindTransformPosition || type > kBindTransformScale)
            continue;
        Transform& transform = *static_cast<Transform*>(bound.targetPtr);
        bool contributed = false;
        if (type == kBindTransformRotation)
        {
            Quaternionf value = transform.GetLocalRotation();
            for (AnimationState* state : additive)
            {
                const auto* curve = static_cast<const AnimationCurveTpl<Quaternionf>*>(state->GetCurves()[j]);
                if (curve == nullptr || curve->GetKeyCount() == 0)
                    continue;
                // An additive weight does not pass through the layer weighing, so it is limited
                // here: 1.5 acts as 1.
                const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
                // The change since the curve's first key, not the sampled pose itself. A curve
                // that sits at its first key therefore adds nothing.
                Quaternionf delta = Conjugate(curve->GetKey(0).value) * curve->EvaluateClamp(state->GetWrappedTime());
                // Of the two quaternions for the same change the one with positive w is taken, so
                // the scaling below goes the short way round.
                if (delta.w < 0.0f)
                    delta = -delta;
                // Moves from the identity towards the change by w. With w = 0.5 and delta.w = 0.6,
                // the new w is (0.6 - 1) * 0.5 + 1 = 0.8; the result is off unit length, hence the
                // normalization on the next step.
                const Quaternionf scaled(delta.x * w, delta.y * w, delta.z * w, (delta.w - 1.0f) * w + 1.0f);
                value = value * FinishRotation(scaled);
                contributed = true;
            }
            if (contributed)
                WriteLocalRotation(transform, FinishRotation(value));
            continue;
        }
        Vector3f value = type == kBindTransformPosition ? transform.GetLocalPosition() : transform.GetLocalScale();
        for (AnimationState* state : additive)
        {
            const auto* curve = static_cast<const AnimationCurveTpl<Vector3f>*>(state->GetCurves()[j]);
            if (curve == nullptr || curve->GetKeyCount() == 0)
                continue;
            const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
            // A curve that starts at 2 and now reads 5 adds 1.5 at weight 0.5. Scale is treated
            // the same way, as a sum and not a product.
            value += (curve->EvaluateClamp(state->GetWrappedTime()) - curve->GetKey(0).value) * w;
            contributed = true;
        }
        if (!contributed)
            continue;
        if (type == kBindTransformPosition)
            WriteLocalPosition(transform, value);
        else
        {
            WriteLocalScale(transform, value);
            transform.RecalculateTransformType();
        }
    }
}

// The steps build on each other: validation may mark the bindings dirty, rebuilding and sorting
// both reset the active count, and the masks are then made from the bindings and order that
// result. Transforms are written silently first and notified after all writing is done.
void Animation::SampleInternal()
{
    PROFILER_AUTO(gBlendSampleMarker);
    ValidateBoundCurves();
    if ((m_DirtyMask & kDirtyBindings) != 0)
        RebuildStateForEverything();
    if ((m_DirtyMask & kDirtyStateOrder) != 0)
        SortAnimationStates();
    if (m_BoundCurves.empty())
        return;
    // Three outcomes: too many states go to the generic blend, some active states to the optimised
    // one, and none to neither. The additive pass runs in each case.
    if (!RebuildBoundStateMask())
        BlendGeneric();
    else if (m_ActiveStateCount != 0)
        BlendOptimized();
    BlendAdditive();
    const int mask = m_TransformChangeMask | (m_AnimatePhysics ? 16 : 0);
    // Taken before the notices, because a receiver may destroy this component, and its ID could
    // not then be read from it.
    const int selfID = GetInstanceID();
    const std::uint64_t versionBeforeNotices = GetObjectTableVersion();
    for (Transform* transform : m_AffectedRootTransforms)
        transform->SendTransformChanged(mask);
    const bool tableChanged = GetObjectTableVersion() != versionBeforeNotices;
    // The lookup is made only if objects came or went. If the ID no longer leads to this
    // component, the function leaves without touching another member.
    if (tableChanged && Object::IDToPointer(selfID) != this)
        return;
    NotifyWritesOutsideTheRoots(mask, tableChanged);
}

void Animation::NotifyWritesOutsideTheRoots(int mask, bool receiversChangedTheTable)
{
    // The roots' walk clears what it reaches. A written transform that still
    // has changes pending was moved out from under every root since the
    // binding (the bindings follow paths only when rebuilt): it is told on
    // its own, or its world pose would stay cached. The walk's receivers may
    // have destroyed a target: then each is looked up before it is touched.
    for (const BoundCurveDeprecated& bound : m_BoundCurves)
    {
        const std::uint32_t type = bound.GetType();
        if (type < kBindTransformPosition || type > kBindTransformScale)
            continue;
        // The ID is compared with the remembered pointer before anything is read through it, so a
        // destroyed target is passed over. When the table did not change, the lookup per binding
        // is saved.
        if (receiversChangedTheTable && Object::IDToPointer(bound.targetInstanceID) != bound.targetObject)
            continue;
        Transform& transform = *static_cast<Transform*>(bound.targetPtr);
        if (transform.GetPendingChangeMask() != 0)
            transform.SendTransformChanged(mask);
    }
}
