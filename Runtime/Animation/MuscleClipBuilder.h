#pragma once
// Builds the run-time form of a clip from its curves: each curve goes to the
// constant, dense (resampled) or streamed (exact) part of one clip, float
// curves on muscles get their entry in the muscle index, and the bindings
// say which property each value drives. For authoring and import code; the
// player loads ready-built muscle clips.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/memory/Allocator.h"
#include <cstdint>
#include <vector>

// The settings a built muscle clip carries.
struct AnimationClipSettings
{
    PPtr<AnimationClip> m_ReferencePoseClip;
    float m_ReferencePoseTime = 0.0f;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_HasReferencePose = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;
    bool m_Mirror = false;
};

// Where a curve goes: -1 nowhere (no keys).
enum ClipOptType
{
    kInvalidCurve = -1,
    kStreamedCurve = 0,
    kDenseCurve = 1,
    kConstantCurve = 2,
    kClipOptCount = 3
};

// Refers to the caller's curves; they must stay alive until the build.
struct KinetraClipBuilder
{
    struct CurveSet
    {
        std::vector<const AnimationCurveTpl<Vector3f>*> positionCurves;
        std::vector<const AnimationCurveTpl<Vector3f>*> eulerCurves;
        std::vector<const AnimationCurveTpl<Quaternionf>*> rotationCurves;
        std::vector<const AnimationCurveTpl<Vector3f>*> scaleCurves;
        std::vector<const AnimationCurveTpl<float>*> floatCurves;
        std::vector<const dynamic_array<PPtrKeyframe>*> pptrCurves;
        std::uint32_t valueCount = 0;
        std::uint32_t keyCount = 0;
        std::vector<GenericBinding> bindings;
    };

    std::int32_t muscleIndexArray[kinetra::animation::kLastMuscleCurve];
    CurveSet curves[kClipOptCount];
    std::uint32_t totalBindingCount = 0;
    std::uint32_t totalCurveCount = 0;
    bool buildWithoutCurves = false;
    float startTime;
    float stopTime;
    float sampleRate = 30.0f;

    KinetraClipBuilder();
};

template<class T>
ClipOptType ClassifyCurve(const AnimationCurveTpl<T>& curve, float sampleRate, bool exact);

void AddPositionCurveToClipBuilder(const AnimationCurveTpl<Vector3f>& curve, const NorvoStr& path, KinetraClipBuilder& builder, bool exact);
void AddRotationCurveToClipBuilder(const AnimationCurveTpl<Quaternionf>& curve, const NorvoStr& path, KinetraClipBuilder& builder, bool exact);
void AddScaleCurveToClipBuilder(const AnimationCurveTpl<Vector3f>& curve, const NorvoStr& path, KinetraClipBuilder& builder, bool exact);
void AddEulerCurveToClipBuilder(const AnimationCurveTpl<Vector3f>& curve, const NorvoStr& path, KinetraClipBuilder& builder, bool exact);
// Refuses Transform bindings with a warning.
void AddGenericCurveToClipBuilder(const AnimationCurveTpl<float>& curve, const GenericBinding& binding, KinetraClipBuilder& builder, bool exact);
void AddPPtrCurveToClipBuilder(const dynamic_array<PPtrKeyframe>& curve, const GenericBinding& binding, KinetraClipBuilder& builder);

// Counts values and keys and fills the muscle index; true when there is a clip to build.
bool PrepareClipBuilder(KinetraClipBuilder& builder);
kinetra::animation::ClipMuscleConstant* BuildMuscleClip(const KinetraClipBuilder& builder, const AnimationClipSettings& settings,
                                                        bool isHuman, NorvoEngine::Animation::AnimationClipBindingConstant& outBindings,
                                                        kinetra::memory::Allocator& allocator);
// Fills constant's reference pose (the additive base) from referenceConstant,
// the run-time form of reference, at time. It needs the two clips' set
// bindings, which the animator library builds, so that library installs it.
typedef void (*ReferencePoseBuilder)(AnimationClip& clip, AnimationClip& reference, kinetra::animation::ClipMuscleConstant& constant,
                                     const kinetra::animation::ClipMuscleConstant& referenceConstant, float time,
                                     kinetra::memory::Allocator& allocator);
extern HookSlot<ReferencePoseBuilder> gReferencePoseBuilderHook;

// Writes the settings into the constant and computes its start and stop
// values, and for human clips the delta pose and average speed. With a
// reference pose clip that loads and has a run-time form, the constant also
// gets its reference pose (through the installed builder).
void PatchMuscleClipWithInfo(AnimationClip* clip, const AnimationClipSettings& settings, bool isHuman,
                             kinetra::animation::ClipMuscleConstant* constant, kinetra::memory::Allocator& allocator);
void CstToAnimationClipSettings(const kinetra::animation::ClipMuscleConstant* constant, AnimationClipSettings& settings);
