/*
 * Turns animation curves into the muscle clip the animation core plays. The Add functions sort
 * each curve into a streamed, dense or constant set and insert its binding at the matching place.
 * PrepareClipBuilder then counts values and keys and finds where muscle curves land, and
 * BuildMuscleClip uses those counts to allocate and fill the clip, so the calls must come in that
 * order. PatchMuscleClipWithInfo afterwards copies the clip settings in and computes derived data,
 * and CstToAnimationClipSettings reads the settings back. Binding order and value order must agree
 * throughout, because nothing else links a value to its target.
 */
#include "Runtime/Animation/MuscleClipBuilder.h"

#include "Runtime/Animation/DenseClipBuilder.h"
#include "Runtime/Animation/StreamedClipBuilder.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include <cmath>
#include <limits>

namespace
{
// Compared with squared lengths, so it stands for a length of 1e-6, the same as the float
// tolerance: a difference of (0, 0, 2e-6) squares to 4e-12 and counts as a change.
const float kMuscleBuilderVectorTolerance = 1e-12f; // squared
const float kMuscleBuilderFloatTolerance = 1e-6f;

template<class T>
float MuscleBuilderSquaredLength(const T& value)
{
    float sum = 0.0f;
    for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
        sum += TToArray<T>::Index(value, c) * TToArray<T>::Index(value, c);
    return sum;
}

template<class T>
T MuscleBuilderDifference(const T& a, const T& b)
{
    T d = a;
    for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
        TToArray<T>::Index(d, c) = TToArray<T>::Index(a, c) - TToArray<T>::Index(b, c);
    return d;
}

template<class T>
T MuscleBuilderNegated(const T& a)
{
    T d = a;
    for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
        TToArray<T>::Index(d, c) = -TToArray<T>::Index(a, c);
    return d;
}

// NaN fails every comparison, so a NaN value or tangent is never constant.
bool MuscleBuilderSameValue(const float& a, const float& b) { return std::fabs(a - b) <= kMuscleBuilderFloatTolerance; }
// An infinite slope fails this test too, so a curve with such a tangent is not taken for a
// constant one even if all its values are equal.
bool MuscleBuilderFlatSlope(const float& s) { return std::fabs(s) <= kMuscleBuilderFloatTolerance; }
bool MuscleBuilderSameValue(const Vector3f& a, const Vector3f& b)
{
    return MuscleBuilderSquaredLength(MuscleBuilderDifference(a, b)) <= kMuscleBuilderVectorTolerance;
}
bool MuscleBuilderFlatSlope(const Vector3f& s) { return MuscleBuilderSquaredLength(s) <= kMuscleBuilderVectorTolerance; }
bool MuscleBuilderSameValue(const Quaternionf& a, const Quaternionf& b)
{
    // q and -q are one rotation.
    return MuscleBuilderSquaredLength(MuscleBuilderDifference(a, b)) <= kMuscleBuilderVectorTolerance ||
           MuscleBuilderSquaredLength(MuscleBuilderDifference(a, MuscleBuilderNegated(b))) <= kMuscleBuilderVectorTolerance;
}
bool MuscleBuilderFlatSlope(const Quaternionf& s) { return MuscleBuilderSquaredLength(s) <= kMuscleBuilderVectorTolerance; }

// One infinite or NaN component in either tangent is enough; ClassifyCurve then keeps the curve
// streamed instead of resampling it.
template<class T>
bool MuscleBuilderHasNonFiniteSlope(const KeyframeTpl<T>& key)
{
    for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
        if (!std::isfinite(TToArray<T>::Index(key.inSlope, c)) || !std::isfinite(TToArray<T>::Index(key.outSlope, c)))
            return true;
    return false;
}

// The target is identified by the hash of its path and not by the text. Attributes 1 to 4 stand
// for position, rotation, scale and Euler rotation, as passed by the Add functions below.
GenericBinding CreateTransformBinding(const NorvoStr& path, std::uint32_t attribute)
{
    GenericBinding binding;
    binding.path = kinetra::processCRC32(path.c_str());
    binding.attribute = attribute;
    binding.classID = 4;
    return binding;
}

// Counts whole keys, not components; PrepareClipBuilder multiplies the sum by 3 or 4 for vectors
// and quaternions.
template<class T>
std::uint32_t MuscleBuilderKeyCount(const std::vector<const AnimationCurveTpl<T>*>& curves)
{
    std::uint32_t keys = 0;
    for (const AnimationCurveTpl<T>* curve : curves)
        keys += std::uint32_t(curve->GetKeyCount());
    return keys;
}

template<class T>
void WriteConstantMuscleBuilderValues(const std::vector<const AnimationCurveTpl<T>*>& curves, float* values,
                                      std::uint32_t& valueIndex)
{
    // The first key can speak for the whole curve because ClassifyCurve found every key equal to
    // it within tolerance. It exists because empty curves never enter a set.
    for (const AnimationCurveTpl<T>* curve : curves)
    {
        const T& first = curve->GetKey(0).value;
        for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
            values[valueIndex + c] = TToArray<T>::Index(first, c);
        valueIndex += TToArray<T>::CoordinateCount;
    }
}

template<class T>
void AddMuscleBuilderStreamedCurves(const std::vector<const AnimationCurveTpl<T>*>& curves, StreamedClipBuilder& builder,
                                    std::uint32_t& valueIndex)
{
    // A curve takes one consecutive value index per component. The index is advanced in the
    // caller's variable, so the next call continues where this one ended.
    for (const AnimationCurveTpl<T>* curve : curves)
    {
        AddCurveToStreamedClip(builder, int(valueIndex), *curve);
        valueIndex += TToArray<T>::CoordinateCount;
    }
}

template<class T>
void AddMuscleBuilderDenseCurves(const std::vector<const AnimationCurveTpl<T>*>& curves, kinetra::animation::DenseClip& clip,
                                 std::uint32_t& valueIndex)
{
    for (const AnimationCurveTpl<T>* curve : curves)
    {
        AddCurveToDenseClip(clip, int(valueIndex), *curve);
        valueIndex += TToArray<T>::CoordinateCount;
    }
}

// Key j of the curve becomes the mapping's index of its reference.
void AddMappedPPtrCurveToStreamedClip(StreamedClipBuilder& builder, int curveIndex, const dynamic_array<PPtrKeyframe>& curve,
                                      dynamic_array<PPtr<Object>>& mapping)
{
    std::vector<float> times(curve.size());
    std::vector<std::int32_t> values(curve.size());
    for (size_t j = 0; j < curve.size(); ++j)
    {
        times[j] = curve[j].time;
        // The index is taken before the reference is appended, and equal references are not
        // merged: after a first curve with three keys, the next curve's keys store 3, 4 and so on.
        values[j] = std::int32_t(mapping.size());
        mapping.push_back(curve[j].value);
    }
    AddIntegerCurveToStreamedClip(builder, curveIndex, times.data(), values.data(), int(curve.size()));
}
} // namespace

KinetraClipBuilder::KinetraClipBuilder()
    : startTime(std::numeric_limits<float>::infinity()), stopTime(-std::numeric_limits<float>::infinity())
{
    // -1 marks a muscle without a curve; PrepareClipBuilder overwrites the entries it finds curves
    // for.
    for (std::int32_t& index : muscleIndexArray)
        index = -1;
}

// Picks the cheapest storage that fits. Constant is tested first and wins even when exact is set;
// exact then rules out resampling and forces streaming. Curves left over are dense if their
// tangents are finite and their keys far enough apart.
template<class T>
ClipOptType ClassifyCurve(const AnimationCurveTpl<T>& curve, float sampleRate, bool exact)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return kInvalidCurve;
    const KeyframeTpl<T>& first = curve.GetKey(0);
    bool constant = true;
    // Starts at key 0 so that the first key's own tangents are tested as well; equal values with a
    // sloped tangent still make the curve move between keys.
    for (int i = 0; i < count && constant; ++i)
    {
        const KeyframeTpl<T>& key = curve.GetKey(i);
        constant = MuscleBuilderSameValue(key.value, first.value) && MuscleBuilderFlatSlope(key.inSlope) &&
                   MuscleBuilderFlatSlope(key.outSlope);
    }
    if (constant)
        return kConstantCurve;
    if (exact || MuscleBuilderHasNonFiniteSlope(first))
        return kStreamedCurve;
    if (count == 1)
        return kDenseCurve;
    // The 0.0005 s slack forgives rounding in key times. At 60 samples a second the period is
    // about 0.01667 s, so keys 0.0165 s apart stay dense while keys 0.01 s apart make the curve
    // streamed. The first key's tangents were tested above.
    for (int i = 1; i < count; ++i)
    {
        // Keys closer than a sample period cannot be resampled faithfully.
        if (MuscleBuilderHasNonFiniteSlope(curve.GetKey(i)) ||
            std::fabs(curve.GetKey(i).time - curve.GetKey(i - 1).time) - 1.0f / sampleRate < -0.0005f)
            return kStreamedCurve;
    }
    return kDenseCurve;
}

// The template body lives in this source file, so other files can link against these three
// instantiations alone; a further curve type needs its own line here.
template ClipOptType ClassifyCurve<float>(const AnimationCurveTpl<float>&, float, bool);
template ClipOptType ClassifyCurve<Vector3f>(const AnimationCurveTpl<Vector3f>&, float, bool);
template ClipOptType ClassifyCurve<Quaternionf>(const AnimationCurveTpl<Quaternionf>&, float, bool);

namespace
{
// This is also the place of the first float binding in a set, since the four transform kinds come
// before the floats.
size_t BuilderTransformCurveCount(const KinetraClipBuilder::CurveSet& set)
{
    return set.positionCurves.size() + set.rotationCurves.size() + set.eulerCurves.size() + set.scaleCurves.size();
}

// A set lays its values out kind by kind (positions, rotations, Euler
// rotations, scales, floats, references), whatever order the curves came
// in: each binding goes last among those of its kind and the kinds before
// it, so the binding at each place names the values there. kindEnd counts
// the curves of those kinds, the new one included.
void InsertBuilderBinding(KinetraClipBuilder::CurveSet& set, const GenericBinding& binding, size_t kindEnd)
{
    // With two positions and one rotation present, a third position has kindEnd 3 and is inserted
    // at place 2, ahead of the rotation. The curve must already be in its list, or the count would
    // be one short.
    set.bindings.insert(set.bindings.begin() + std::ptrdiff_t(kindEnd - 1), binding);
}
} // namespace

void AddPositionCurveToClipBuilder(const AnimationCurveTpl<Vector3f>& curve, const NorvoStr& path, KinetraClipBuilder& builder, bool exact)
{
    // Classification reads the sample rate, so it has to be set in the builder before curves are
    // added.
    const ClipOptType type = ClassifyCurve(curve, builder.sampleRate, exact);
    if (type == kInvalidCurve)
        return;
    KinetraClipBuilder::CurveSet& set = builder.curves[type];
    // The set keeps a pointer, not a copy: the curve must stay alive and unmoved until
    // BuildMuscleClip has read its keys. The same holds for the other Add functions.
    set.positionCurves.push_back(&curve);
    InsertBuilderBinding(set, CreateTransformBinding(path, 1), set.positionCurves.size());
}

void AddRotationCurveToClipBuilder(const AnimationCurveTpl<Quaternionf>& curve, const NorvoStr& path, KinetraClipBuilder& builder, bool exact)
{
    const ClipOptType type = ClassifyCurve(curve, builder.sampleRate, exact);
    if (type == kInvalidCurve)
        return;
    KinetraClipBuilder::CurveSet& set = builder.curves[type];
    set.rotationCurves.push_back(&curve);
    // Rotations follow all positions of the same set, so both counts make up the end of this kind.
    InsertBuilderBinding(set, CreateTransformBinding(path, 2), set.positionCurves.size() + set.rotationCurves.size());
}

void AddScaleCurveToClipBuilder(const AnimationCurveTpl<Vector3f>& curve, const NorvoStr& path, KinetraClipBuilder& builder, bool exact)
{
    const ClipOptType type = ClassifyCurve(curve, builder.sampleRate, exact);
    if (type == kInvalidCurve)
        return;
    KinetraClipBuilder::CurveSet& set = builder.curves[type];
    set.scaleCurves.push_back(&curve);
    // Scales are laid out after Euler rotations although their attribute number is the lower one;
    // the place follows the value layout, not the attribute.
    InsertBuilderBinding(set, CreateTransformBinding(path, 3),
                         set.positionCurves.size() + set.rotationCurves.size() + set.eulerCurves.size() +
                             set.scaleCurves.size());
}

void AddEulerCurveToClipBuilder(const AnimationCurveTpl<Vector3f>& curve, const NorvoStr& path, KinetraClipBuilder& builder, bool exact)
{
    const ClipOptType type = ClassifyCurve(curve, builder.sampleRate, exact);
    if (type == kInvalidCurve)
        return;
    KinetraClipBuilder::CurveSet& set = builder.curves[type];
    set.eulerCurves.push_back(&curve);
    GenericBinding binding = CreateTransformBinding(path, 4);
    // The curve's rotation order travels with the binding, shifted by 10: an order of 4 is stored
    // as 14.
    binding.customType = std::uint8_t(int(curve.GetRotationOrder()) + 10);
    InsertBuilderBinding(set, binding, set.positionCurves.size() + set.rotationCurves.size() + set.eulerCurves.size());
}

void AddGenericCurveToClipBuilder(const AnimationCurveTpl<float>& curve, const GenericBinding& binding, KinetraClipBuilder& builder, bool exact)
{
    const ClipOptType type = ClassifyCurve(curve, builder.sampleRate, exact);
    // Tested before the empty-curve exit, so a Transform binding is reported even if its curve has
    // no keys.
    if (binding.classID == 4)
    {
        WarningString("Cannot bind generic curve on Transform component, only position, rotation and scale curve are supported.");
        return;
    }
    if (type == kInvalidCurve)
        return;
    KinetraClipBuilder::CurveSet& set = builder.curves[type];
    set.floatCurves.push_back(&curve);
    InsertBuilderBinding(set, binding, BuilderTransformCurveCount(set) + set.floatCurves.size());
}

void AddPPtrCurveToClipBuilder(const dynamic_array<PPtrKeyframe>& curve, const GenericBinding& binding, KinetraClipBuilder& builder)
{
    // Empty curves and Transform bindings are dropped here without a warning, unlike float curves.
    if (curve.empty() || binding.classID == 4)
        return;
    // References skip classification and go straight to the streamed set, the one set whose
    // reference curves BuildMuscleClip writes out.
    KinetraClipBuilder::CurveSet& set = builder.curves[kStreamedCurve];
    set.pptrCurves.push_back(&curve);
    InsertBuilderBinding(set, binding,
                         BuilderTransformCurveCount(set) + set.floatCurves.size() + set.pptrCurves.size());
}

// Call it after the last curve is added and before BuildMuscleClip, which relies on these counts
// for its allocations. It returns false if there are no values at all, unless the builder allows a
// clip without curves.
bool PrepareClipBuilder(KinetraClipBuilder& builder)
{
    // Index of the current set's first value in the whole clip, as the sets' values follow one
    // another in the order of the builder's array.
    std::uint32_t offset = 0;
    builder.totalBindingCount = 0;
    builder.totalCurveCount = 0;
    for (KinetraClipBuilder::CurveSet& set : builder.curves)
    {
        // Vectors take three values and quaternions four. One position and one rotation give 7
        // transform values; with two floats the set holds 9.
        const std::uint32_t transformValues = 3 * std::uint32_t(set.positionCurves.size()) + 4 * std::uint32_t(set.rotationCurves.size()) +
                                              3 * std::uint32_t(set.eulerCurves.size()) + 3 * std::uint32_t(set.scaleCurves.size());
        set.valueCount = transformValues + std::uint32_t(set.floatCurves.size()) + std::uint32_t(set.pptrCurves.size());
        std::uint32_t pptrKeys = 0;
        for (const dynamic_array<PPtrKeyframe>* curve : set.pptrCurves)
            pptrKeys += std::uint32_t(curve->size());
        // Counts a key once per component, so a position curve with 5 keys adds 15. This total
        // sizes the streamed clip builder.
        set.keyCount = 3 * (MuscleBuilderKeyCount(set.positionCurves) + MuscleBuilderKeyCount(set.eulerCurves) +
                            MuscleBuilderKeyCount(set.scaleCurves)) +
                       4 * MuscleBuilderKeyCount(set.rotationCurves) + MuscleBuilderKeyCount(set.floatCurves) + pptrKeys;

        const size_t transformCurves =
            set.positionCurves.size() + set.rotationCurves.size() + set.eulerCurves.size() + set.scaleCurves.size();
        for (size_t j = 0; j < set.floatCurves.size(); ++j)
        {
            // Bindings count curves while the muscle index counts values. With one position, one
            // rotation and two floats, the second float has binding 3 but value offset + 8.
            const size_t bindingIndex = transformCurves + j;
            if (bindingIndex >= set.bindings.size())
                break;
            // If several float curves bind the same muscle, the last one visited sets its index.
            const GenericBinding& binding = set.bindings[bindingIndex];
            // An attribute past the table would land outside the index; the curve stays a plain value.
            if (NorvoEngine::Animation::IsMuscleBinding(binding) && binding.attribute < std::uint32_t(kinetra::animation::kLastMuscleCurve))
                builder.muscleIndexArray[binding.attribute] = std::int32_t(offset + transformValues + j);
        }
        offset += set.valueCount;
        builder.totalBindingCount += std::uint32_t(set.bindings.size());
    }
    builder.totalCurveCount = offset;
    return builder.totalCurveCount != 0 || builder.buildWithoutCurves;
}

// Expects a builder that went through PrepareClipBuilder. The settings argument is ignored here;
// PatchMuscleClipWithInfo writes the settings into the result. Returns null when the clip or its
// muscle constant cannot be created.
kinetra::animation::ClipMuscleConstant* BuildMuscleClip(const KinetraClipBuilder& builder, const AnimationClipSettings&, bool,
                                                        NorvoEngine::Animation::AnimationClipBindingConstant& outBindings,
                                                        kinetra::memory::Allocator& allocator)
{
    outBindings.genericBindings.clear();
    outBindings.genericBindings.reserve(builder.totalBindingCount);
    outBindings.pptrCurveMapping.clear();
    // Joined in the same set order in which PrepareClipBuilder added up its offsets, so the
    // bindings line up with the clip's values.
    for (const KinetraClipBuilder::CurveSet& set : builder.curves)
        for (const GenericBinding& binding : set.bindings)
            outBindings.genericBindings.push_back(binding);

    const KinetraClipBuilder::CurveSet& streamedSet = builder.curves[kStreamedCurve];
    const KinetraClipBuilder::CurveSet& denseSet = builder.curves[kDenseCurve];
    const KinetraClipBuilder::CurveSet& constantSet = builder.curves[kConstantCurve];
    // On a null return here outBindings has already been replaced, so its former content is gone.
    kinetra::animation::Clip* clip = kinetra::animation::CreateClipSimple(builder.totalCurveCount, allocator);
    if (clip == nullptr)
        return nullptr;
    // A temporary work object, not part of the finished clip; it is converted and destroyed
    // further down.
    StreamedClipBuilder* streamed = CreateStreamedClipBuilder(streamedSet.valueCount, streamedSet.keyCount);
    kinetra::animation::CreateConstantClip(clip->m_ConstantClip, constantSet.valueCount, allocator);
    CreateDenseClip(clip->m_DenseClip, denseSet.valueCount, builder.startTime, builder.stopTime, builder.sampleRate, allocator);

    // Each of the three clips numbers its own values from 0. The kinds must be added in the order
    // InsertBuilderBinding keeps, or values would reach the wrong targets.
    std::uint32_t index = 0;
    AddMuscleBuilderStreamedCurves(streamedSet.positionCurves, *streamed, index);
    AddMuscleBuilderStreamedCurves(streamedSet.rotationCurves, *streamed, index);
    AddMuscleBuilderStreamedCurves(streamedSet.eulerCurves, *streamed, index);
    AddMuscleBuilderStreamedCurves(streamedSet.scaleCurves, *streamed, index);
    AddMuscleBuilderStreamedCurves(streamedSet.floatCurves, *streamed, index);
    // A reference curve takes a single value index, whatever it points to, and comes after the
    // floats.
    for (const dynamic_array<PPtrKeyframe>* curve : streamedSet.pptrCurves)
        AddMappedPPtrCurveToStreamedClip(*streamed, int(index++), *curve, outBindings.pptrCurveMapping);

    index = 0;
    AddMuscleBuilderDenseCurves(denseSet.positionCurves, clip->m_DenseClip, index);
    AddMuscleBuilderDenseCurves(denseSet.rotationCurves, clip->m_DenseClip, index);
    AddMuscleBuilderDenseCurves(denseSet.eulerCurves, clip->m_DenseClip, index);
    AddMuscleBuilderDenseCurves(denseSet.scaleCurves, clip->m_DenseClip, index);
    AddMuscleBuilderDenseCurves(denseSet.floatCurves, clip->m_DenseClip, index);

    // Without value storage there is nothing to fill, and the constant curves are skipped.
    if (float* values = clip->m_ConstantClip.data.Get())
    {
        index = 0;
        WriteConstantMuscleBuilderValues(constantSet.positionCurves, values, index);
        WriteConstantMuscleBuilderValues(constantSet.rotationCurves, values, index);
        WriteConstantMuscleBuilderValues(constantSet.eulerCurves, values, index);
        WriteConstantMuscleBuilderValues(constantSet.scaleCurves, values, index);
        WriteConstantMuscleBuilderValues(constantSet.floatCurves, values, index);
    }

    // Must come after the last streamed curve was added and before the builder is destroyed, since
    // it reads the collected keys from it.
    CreateStreamClipConstant(*streamed, clip->m_StreamedClip, allocator);
    DestroyStreamedClipBuilder(streamed);

    kinetra::animation::ClipMuscleConstant* constant = kinetra::animation::CreateClipMuscleConstant(clip, allocator);
    if (constant == nullptr)
        return nullptr;
    // Muscles without a curve keep their -1 here.
    for (int m = 0; m < kinetra::animation::kLastMuscleCurve; ++m)
        constant->m_IndexArray[m] = builder.muscleIndexArray[m];
    return constant;
}

// Lets the reference pose code be plugged in from elsewhere; while the slot is empty, clips are
// patched without it. Being constinit, it is ready before any dynamic initializer runs.
constinit HookSlot<ReferencePoseBuilder> gReferencePoseBuilderHook;

void PatchMuscleClipWithInfo(AnimationClip* clip, const AnimationClipSettings& settings, bool isHuman,
                             kinetra::animation::ClipMuscleConstant* constant, kinetra::memory::Allocator& allocator)
{
    // Lets a failed BuildMuscleClip result be passed straight in.
    if (constant == nullptr)
        return;
    // The settings go in first because the Init calls below receive just the constant, not the
    // settings.
    constant->m_StartTime = settings.m_StartTime;
    constant->m_StopTime = settings.m_StopTime;
    constant->m_OrientationOffsetY = settings.m_OrientationOffsetY;
    constant->m_Level = settings.m_Level;
    constant->m_CycleOffset = settings.m_CycleOffset;
    constant->m_LoopTime = settings.m_LoopTime;
    constant->m_LoopBlend = settings.m_LoopBlend;
    constant->m_LoopBlendOrientation = settings.m_LoopBlendOrientation;
    constant->m_LoopBlendPositionY = settings.m_LoopBlendPositionY;
    constant->m_LoopBlendPositionXZ = settings.m_LoopBlendPositionXZ;
    constant->m_KeepOriginalOrientation = settings.m_KeepOriginalOrientation;
    constant->m_KeepOriginalPositionY = settings.m_KeepOriginalPositionY;
    constant->m_KeepOriginalPositionXZ = settings.m_KeepOriginalPositionXZ;
    constant->m_HeightFromFeet = settings.m_HeightFromFeet;
    constant->m_Mirror = settings.m_Mirror;
    // The delta pose and average speed are computed for human clips alone, the delta values for
    // every clip.
    if (isHuman)
    {
        kinetra::animation::InitClipMuscleDeltaPose(*constant);
        kinetra::animation::InitClipMuscleAverageSpeed(*constant, 20);
    }
    kinetra::animation::InitClipMuscleDeltaValues(*constant);

    if (!settings.m_HasReferencePose || settings.m_ReferencePoseClip.IsNull() || clip == nullptr)
        return;
    // Dereferencing loads the clip when it is not in memory yet.
    AnimationClip* reference = settings.m_ReferencePoseClip;
    // A reference clip that fails to load or has no runtime asset ends the work quietly; the
    // settings copied above stay in place.
    const kinetra::animation::ClipMuscleConstant* referenceConstant = reference != nullptr ? reference->GetRuntimeAsset() : nullptr;
    const ReferencePoseBuilder buildReferencePose = gReferencePoseBuilderHook.Get();
    if (referenceConstant != nullptr && buildReferencePose != nullptr)
        buildReferencePose(*clip, *reference, *constant, *referenceConstant, settings.m_ReferencePoseTime, allocator);
}

// The reverse of the copying in PatchMuscleClipWithInfo. The reference pose flag, clip and time
// are not filled in, so the caller's values for them survive; a null constant leaves all settings
// unchanged.
void CstToAnimationClipSettings(const kinetra::animation::ClipMuscleConstant* constant, AnimationClipSettings& settings)
{
    if (constant == nullptr)
        return;
    settings.m_StartTime = constant->m_StartTime;
    settings.m_StopTime = constant->m_StopTime;
    settings.m_OrientationOffsetY = constant->m_OrientationOffsetY;
    settings.m_Level = constant->m_Level;
    settings.m_CycleOffset = constant->m_CycleOffset;
    settings.m_LoopTime = constant->m_LoopTime;
    settings.m_LoopBlend = constant->m_LoopBlend;
    settings.m_LoopBlendOrientation = constant->m_LoopBlendOrientation;
    settings.m_LoopBlendPositionY = constant->m_LoopBlendPositionY;
    settings.m_LoopBlendPositionXZ = constant->m_LoopBlendPositionXZ;
    settings.m_KeepOriginalOrientation = constant->m_KeepOriginalOrientation;
    settings.m_KeepOriginalPositionY = constant->m_KeepOriginalPositionY;
    settings.m_KeepOriginalPositionXZ = constant->m_KeepOriginalPositionXZ;
    settings.m_HeightFromFeet = constant->m_HeightFromFeet;
    settings.m_Mirror = constant->m_Mirror;
}
