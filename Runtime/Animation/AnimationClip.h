#pragma once
// The keyframed animation asset: curves grouped by kind, events, sample rate,
// wrap mode, bounds, the legacy flag, and the run-time muscle clip (a
// relocatable blob in the clip's own chained allocator) with the bindings
// that map its curves to targets. The player loads the muscle clip; editing
// curves discards it for good.
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Interfaces/IAnimationBinding.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include <cstdint>
#include <utility>
#include <vector>

class AnimationState;
class CompressedAnimationCurve;
namespace kinetra { namespace animation { struct ClipMuscleConstant; } }

// Streams written for the unused-asset collector's dependency walk leave the
// packed rotation curves out; such a stream must be read with the bit set.
const TransferInstructionFlags kInstrSkipCompressedRotationCurves = TransferInstructionFlags(1u << 25);

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    PPtrKeyframe() = default;
    PPtrKeyframe(float t, PPtr<Object> v) : time(t), value(v) {}

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(time);
        TRANSFER(value);
    }
};

namespace NorvoEngine
{
namespace Animation
{
struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings;
    dynamic_array<PPtr<Object>> pptrCurveMapping;

    AnimationClipBindingConstant() : genericBindings(kMemAnimation), pptrCurveMapping(kMemAnimation) {}

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(genericBindings);
        TRANSFER(pptrCurveMapping);
    }
};
} // namespace Animation
} // namespace NorvoEngine

// Curve statistics the animator sums for its debug text.
struct AnimationClipStats
{
    std::int32_t muscleClipBytes;
    std::int32_t posCount;
    std::int32_t quatCount;
    std::int32_t eulerCount;
    std::int32_t scaleCount;
    std::int32_t muscleCount;
    std::int32_t genericCount;
    std::int32_t pptrCount;
    std::int32_t floatCount;
    std::int32_t constantCount;
    std::int32_t denseCount;
    std::int32_t streamCount;
};

class AnimationClip : public Motion
{
    DECLARE_OBJECT_CLASS(AnimationClip, Motion, 74)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef AnimationCurveTpl<Quaternionf> QuaternionCurveType;
    typedef AnimationCurveTpl<Vector3f> Vector3CurveType;
    typedef AnimationCurveTpl<float> FloatCurveType;

    struct QuaternionCurve
    {
        NorvoStr path;
        QuaternionCurveType curve;
        std::uint32_t hash = 0;

        QuaternionCurve() = default;
        QuaternionCurve(const QuaternionCurveType& c, const NorvoStr& p) : path(p), curve(c) {}
        static const char* GetTypeString() { return "QuaternionCurve"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(curve);
            TRANSFER(path);
        }
    };

    // The x, y and z bits of a vector record's components.
    static constexpr std::uint8_t kAllVectorComponents = 7;

    struct Vector3Curve
    {
        NorvoStr path;
        Vector3CurveType curve;
        std::uint32_t hash = 0;
        // The components the record was given values for: a clip a script
        // builds one component at a time holds zeros in the others, which
        // must not be written over the transform's own. Copies of the clip
        // keep it; files do not hold it, a clip read from one holds all three.
        std::uint8_t components = kAllVectorComponents;

        Vector3Curve() = default;
        Vector3Curve(const Vector3CurveType& c, const NorvoStr& p) : path(p), curve(c) {}
        static const char* GetTypeString() { return "Vector3Curve"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(curve);
            TRANSFER(path);
            if (transfer.IsCopyingObject())
            {
                TRANSFER(components);
                transfer.Align();
            }
        }
    };

    struct FloatCurve
    {
        NorvoStr path;
        NorvoStr attribute;
        std::int32_t classID = 0;
        PPtr<MonoScript> script;
        FloatCurveType curve;
        std::uint32_t hash = 0;

        static const char* GetTypeString() { return "FloatCurve"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(curve);
            TRANSFER(attribute);
            TRANSFER(path);
            TRANSFER(classID);
            TRANSFER(script);
        }
    };

    struct PPtrCurve
    {
        NorvoStr path;
        NorvoStr attribute;
        std::int32_t classID = 0;
        PPtr<MonoScript> script;
        dynamic_array<PPtrKeyframe> curve;

        PPtrCurve() : curve(kMemAnimation) {}
        static const char* GetTypeString() { return "PPtrCurve"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(curve);
            TRANSFER(attribute);
            TRANSFER(path);
            TRANSFER(classID);
            TRANSFER(script);
        }
    };

    typedef std::vector<QuaternionCurve> QuaternionCurves;
    typedef std::vector<Vector3Curve> Vector3Curves;
    typedef std::vector<FloatCurve> FloatCurves;
    typedef std::vector<PPtrCurve> PPtrCurves;
    typedef std::vector<AnimationEvent> Events;
    typedef List<ListNode<AnimationState>> AnimationStateList;
    // Told with the clip when it changed, and with no clip when it is going
    // away (gClipModifiedHook).
    typedef void ClipModifiedCallback(AnimationClip* clip, AnimationStateList& states);

    AnimationClip(MemLabelId label, ObjectCreationMode mode);
    ~AnimationClip() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}
    void SetName(const char* name) override;

    static void InitializeClass();

    // Settings.
    float GetSampleRate() const { return m_SampleRate; }
    // Rates below 0.00001 are refused with a message; the old rate stays.
    void SetSampleRate(float rate);
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }
    void SetUseHighQualityCurve(bool value) { m_UseHighQualityCurve = value; }
    bool GetLegacy() const { return m_Legacy; }
    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }

    // (start, stop) over every curve's keys and the events; (0, 1) for a clip
    // with neither. Cached until the next change.
    std::pair<float, float> GetRange();
    void ClearCachedRange();
    float GetLength();

    // Tells users and legacy states that the clip changed; with curvesChanged
    // the muscle clip and bindings are discarded.
    void ClipWasModified(bool curvesChanged = true);

    // Curve editing.
    void SetCurve(const NorvoStr& path, int classID, PPtr<MonoScript> script, const NorvoStr& propertyName,
                  const FloatCurveType* curve, bool unusedFlag, bool notify);
    bool GetCurve(const NorvoStr& path, int classID, PPtr<MonoScript> script, const NorvoStr& propertyName,
                  FloatCurveType& outCurve);
    void AddQuaternionCurve(const QuaternionCurveType& curve, const NorvoStr& path);
    void AddEulerCurve(const Vector3CurveType& curve, const NorvoStr& path);
    void AddPositionCurve(const Vector3CurveType& curve, const NorvoStr& path);
    void AddScaleCurve(const Vector3CurveType& curve, const NorvoStr& path);
    void AddFloatCurve(const FloatCurveType& curve, const NorvoStr& path, int classID, const NorvoStr& attribute);
    void ClearCurves();
    void EnsureQuaternionContinuity();
    void CompressCurves(std::vector<CompressedAnimationCurve>& out);
    void DecompressCurves(const std::vector<CompressedAnimationCurve>& in);

    // Events.
    void SetRuntimeEvents(const Events& events);
    void AddRuntimeEvent(const AnimationEvent& event);
    const Events& GetEvents() const { return m_Events; }
    bool HasEvents() const { return !m_Events.empty(); }
    // Sends the events passed over when the clip's time moved from fromTime
    // to toTime (forwards, or backwards with reverse, each wrapping once).
    void FireAnimationEvents(float fromTime, float toTime, Norvo::Component& receiver, AnimatorStateInfo* stateInfo,
                             AnimatorClipInfo* clipInfo, bool reverse);
    // What FireAnimationEvents calls per event (gClipEventSenderHook).
    typedef bool EventSender(AnimationEvent& event, Norvo::Component& receiver, AnimationState* state,
                             AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo);

    // Motion queries.
    float GetAverageDuration() const override;
    float GetAverageAngularSpeed() const override;
    Vector3f GetAverageSpeed() const override;
    float GetApparentSpeed() const override;
    bool IsHumanMotion() const override;
    bool IsLooping() const override;
    bool IsLegacy() const override { return m_Legacy; }
    virtual dynamic_array<PPtr<AnimationClip>> GetAnimationClips();
    void GetStats(AnimationClipStats& stats) const;

    // The run-time muscle clip, or null without runtime data.
    const kinetra::animation::ClipMuscleConstant* GetRuntimeAsset() const;
    kinetra::animation::ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClip; }
    std::uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    // Builders record the byte size of the blob they built; 0 means none.
    void SetMuscleClipSize(std::uint32_t size) { m_MuscleClipSize = size; }
    const kinetra::memory::ChainedAllocator& GetClipAllocator() const { return m_ClipAllocator; }
    const NorvoEngine::Animation::AnimationClipBindingConstant& GetBindingConstant() const { return m_ClipBindingConstant; }
    // Tests and builders: a default muscle clip in the clip's allocator.
    kinetra::animation::ClipMuscleConstant& EnsureMuscleClip();

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetEulerCurves() { return m_EulerCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    NorvoEngine::Animation::AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    AnimationStateList& GetAnimationStateList() { return m_AnimationStateList; }

private:
    // Tells the playing states of a change, or with no clip that it is going away.
    void TellAnimationStates(AnimationClip* clip);
    void DiscardRuntimeData();
    void DiscardMuscleClipOnly();
    void NotifyEventsChanged();
    template<class TransferFunction> void TransferRotationCurves(TransferFunction& transfer);
    template<class TransferFunction> void TransferMuscleClip(TransferFunction& transfer);

    kinetra::memory::ChainedAllocator m_ClipAllocator;
    AnimationStateList m_AnimationStateList;
    float m_SampleRate;
    bool m_Compressed;
    bool m_UseHighQualityCurve;
    int m_WrapMode;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_EulerCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    Events m_Events;
    bool m_Legacy;
    kinetra::animation::ClipMuscleConstant* m_MuscleClip;
    std::uint32_t m_MuscleClipSize;
    NorvoEngine::Animation::AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange;
    AABB m_Bounds;
};

// Installed by the legacy animation state class, which keeps its states in
// step with their clips.
extern HookSlot<AnimationClip::ClipModifiedCallback*> gClipModifiedHook;
// FireEvent; suites watch the sends.
extern HookSlot<AnimationClip::EventSender*> gClipEventSenderHook;

void RegisterClass_AnimationClip();
