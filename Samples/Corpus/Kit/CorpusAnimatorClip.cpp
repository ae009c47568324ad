/*
 * Turns a plain description of a clip into an animation clip an animator can play. Muscle,
 * transform, property and root motion curves all go into one builder, each with a binding that
 * says what it drives; the builder is then prepared, built into a muscle clip and copied into the
 * clip together with its bindings. Curves and built data live in static stores that grow with each
 * clip and are not emptied here. The order matters: curves and times come before preparing, and
 * events are set last. A step that fails returns the clip unfinished rather than null.
 */
#include "Samples/Corpus/Kit/CorpusAnimatorClip.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/Lighting/LightAnimationBinding.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/MuscleCurveTable.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"

#include <deque>

namespace
{
    // The built clips point into these until the process ends.
    kinetra::memory::ChainedAllocator& BuiltClips()
    {
        static kinetra::memory::ChainedAllocator allocator(1 << 16);
        return allocator;
    }

    // A deque, because adding at its end leaves the earlier curves where they are. The references
    // that callers hold stay good, while a vector could move the curves as it grows.
    std::deque<AnimationCurveTpl<Vector3f>>& HeldVectorCurves()
    {
        static std::deque<AnimationCurveTpl<Vector3f>> curves;
        return curves;
    }

    std::deque<AnimationCurveTpl<float>>& HeldFloatCurves()
    {
        static std::deque<AnimationCurveTpl<float>> curves;
        return curves;
    }

    // The animator's curve at that index of the muscle table (MotionT.x ..
    // MotionT.z, MotionQ.x .. MotionQ.w, then the root, goals and muscles).
    GenericBinding MotionBinding(std::uint32_t index)
    {
        GenericBinding binding;
        binding.path = 0;
        binding.classID = 95;
        binding.customType = 8;
        // The table index itself, not a hash of a name as PropertyBinding stores.
        binding.attribute = index;
        return binding;
    }

    // A straight line from 0 to end over the clip, or a constant.
    AnimationCurveTpl<float>& Line(float length, float start, float end)
    {
        AnimationCurveTpl<float>& curve = HeldFloatCurves().emplace_back();
        KeyframeTpl<float> first(0.0f, start), last(length, end);
        // With both slopes equal to the rise over the length, the cubic between the keys is a
        // straight line: 0 to 3 over 2 seconds gives 1.5. Equal ends give a slope of 0, a
        // constant. The length divides, so it must be above zero.
        first.outSlope = last.inSlope = (end - start) / length;
        curve.GetKeys().push_back(first);
        curve.GetKeys().push_back(last);
        return curve;
    }

    // Flat at each key, as the editor's auto tangents leave a curve's peaks.
    AnimationCurveTpl<float>& Eased(const std::vector<std::pair<float, float>>& keys)
    {
        // The keys are stored as they come, so the description has to list them in order of time.
        AnimationCurveTpl<float>& curve = HeldFloatCurves().emplace_back();
        for (const std::pair<float, float>& key : keys)
            curve.GetKeys().push_back(KeyframeTpl<float>(key.first, key.second));
        return curve;
    }

    // As the editor binds a property: a light's and a material's through
    // their classes' own bindings, any other by its name's hash.
    GenericBinding PropertyBinding(const CorpusPropertyCurve& curve)
    {
        const int kLightClassID = 108;
        const int kScriptClassID = 114;
        GenericBinding binding;
        // Path and attribute are kept as hashes, so a misspelt name raises no error here; it just
        // yields another number.
        binding.path = kinetra::processCRC32(curve.path);
        // Stored in 16 bits, so the class ID must not exceed 65535.
        binding.classID = std::uint16_t(curve.classID);
        binding.attribute = kinetra::processCRC32(curve.attribute);
        const core::string attribute(curve.attribute);
        // The class is tested before the name, so a light's curve takes this way whatever its
        // attribute is called.
        if (curve.classID == kLightClassID)
        {
            LightPropertyBinding().GenerateBinding(attribute, false, binding);
            // Tells the animator which class's binding has to read the attribute.
            binding.customType = LightPropertyBinding::kCustomBindingType;
        }
        else if (attribute.find("material.") == 0)
        {
            // Only names that begin with the prefix come here; one that has it further on keeps
            // its plain hash.
            RendererMaterialAnimationBinding().GenerateBinding(attribute, false, binding);
            binding.customType = RendererMaterialAnimationBinding::kCustomBindingType;
        }
        else if (curve.classID == kScriptClassID && curve.script != nullptr)
            binding.script = PPtr<Object>(curve.script->GetInstanceID());
        return binding;
    }

    // The curve's index in the muscle table, -1 for a name it lacks.
    int MuscleCurveIndex(const char* name)
    {
        // The names are read from tables that have to be set up first.
        kinetra::animation::InitializeMuscleClipTables();
        for (int index = 0; index < kinetra::animation::kLastMuscleCurve; ++index)
            if (std::string(kinetra::animation::GetMuscleCurveName(index)) == name)
                return index;
        return -1;
    }
}

AnimationClip* MakeCorpusAnimatorClip(const CorpusClip& description)
{
    // Made and named before anything can fail, so callers get a clip in each case and cannot tell
    // a failure by a null.
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
    clip->SetName(description.name);
    KinetraClipBuilder builder;
    // One muscle curve is enough to make the whole clip a human one, for the build and for the
    // patch after it.
    const bool human = !description.muscles.empty();
    for (const CorpusMuscleCurve& curve : description.muscles)
    {
        const int index = MuscleCurveIndex(curve.name);
        // One unknown muscle name gives up the whole clip: it comes back with its name but without
        // curves or events.
        if (index < 0)
            return clip;
        AddGenericCurveToClipBuilder(Eased(curve.keys), MotionBinding(std::uint32_t(index)), builder, false);
    }
    for (const CorpusClipCurve& curve : description.curves)
    {
        AnimationCurveTpl<Vector3f>& held = HeldVectorCurves().emplace_back();
        for (const CorpusClipKey& key : curve.keys)
            held.GetKeys().push_back(KeyframeTpl<Vector3f>(key.time, key.value));
        // A transform curve is either Euler angles or a position; there is no case for scale.
        if (curve.euler)
            AddEulerCurveToClipBuilder(held, curve.path, builder, false);
        else
            AddPositionCurveToClipBuilder(held, curve.path, builder, false);
    }
    for (const CorpusPropertyCurve& curve : description.properties)
        AddGenericCurveToClipBuilder(Eased(curve.keys), PropertyBinding(curve), builder, false);
    // A clip without root motion gets no motion curves at all, instead of constant ones.
    if (description.rootMotion != Vector3f(0, 0, 0))
    {
        const Vector3f& motion = description.rootMotion;
        const float position[3] = {motion.x, motion.y, motion.z};
        // Indices 0 to 2 of the muscle table are MotionT.x to MotionT.z.
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            AddGenericCurveToClipBuilder(Line(description.length, 0.0f, position[axis]), MotionBinding(axis), builder,
                                         false);
        // The rotation is held at identity, so the root travels without turning. Its four parts
        // follow the position in the table, at indices 3 to 6.
        const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (std::uint32_t axis = 0; axis < 4; ++axis)
            AddGenericCurveToClipBuilder(Line(description.length, identity[axis], identity[axis]),
                                         MotionBinding(3 + axis), builder, false);
    }
    // The builder needs its time range before it is prepared.
    builder.startTime = 0.0f;
    builder.stopTime = description.length;
    builder.buildWithoutCurves = true;
    if (!PrepareClipBuilder(builder))
        return clip;
    AnimationClipSettings settings;
    settings.m_StopTime = description.length;
    settings.m_LoopTime = description.loop;
    NorvoEngine::Animation::AnimationClipBindingConstant bindings;
    // The result is allocated from BuiltClips and is not freed here.
    kinetra::animation::ClipMuscleConstant* built = BuildMuscleClip(builder, settings, human, bindings, BuiltClips());
    if (built == nullptr)
        return clip;
    PatchMuscleClipWithInfo(nullptr, settings, human, built, BuiltClips());
    clip->GetBindingConstant().genericBindings = bindings.genericBindings;
    // Copies the top structure only. What it points to stays in the allocator, which therefore has
    // to outlive the clip.
    clip->EnsureMuscleClip() = *built;
    clip->SetMuscleClipSize(1);

    // Collected first and handed over in one call, in the order of the description.
    AnimationClip::Events events;
    for (const CorpusClipEvent& event : description.events)
    {
        AnimationEvent stored;
        stored.time = event.time;
        stored.functionName = NorvoStr(event.function);
        stored.data = NorvoStr(event.text.c_str());
        stored.floatParameter = event.number;
        stored.intParameter = event.whole;
        events.push_back(stored);
    }
    clip->SetRuntimeEvents(events);
    return clip;
}
