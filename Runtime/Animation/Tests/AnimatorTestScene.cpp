/*
 * Builds transform hierarchies and animation clips in code and destroys them with the fixture.
 * Clips come in two kinds: Clip sets only bindings and curve counts on a run-time clip, with
 * values for the constant curves, while BuiltClip sends a real position curve through the clip
 * builder. In both cases the AnimationClip points at data owned by the scene, so the destructor
 * body destroys the clips before the members that hold that data go.
 */
#include "Runtime/Animation/Tests/AnimatorTestScene.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/generic/KeywordTable.h"
#include "Runtime/kinetra/generic/ValueArray.h"

namespace animatortest
{
GenericBinding TransformKey(const char* path, int channel)
{
    GenericBinding binding;
    NorvoEngine::Animation::CreateTransformBinding(core::string(path), channel, binding);
    return binding;
}

// Path and attribute are hashed by the same function, and classID has to fit in 16 bits because it
// is stored that way.
GenericBinding PropertyKey(int classID, const char* path, const char* attribute, bool pptrCurve)
{
    GenericBinding binding;
    binding.path = NorvoEngine::Animation::ComputePathHash(path);
    binding.attribute = NorvoEngine::Animation::ComputePathHash(attribute);
    binding.classID = std::uint16_t(classID);
    binding.isPPtrCurve = pptrCurve ? 1 : 0;
    return binding;
}

AnimatorTestScene::AnimatorTestScene() : allocator(kMemAnimation), m_BuiltClips(1 << 16)
{
    Norvo::GameObject& gameObject = CreateGameObject("Root", "Transform", nullptr);
    m_GameObjects.push_back(gameObject.GetInstanceID());
    root = gameObject.GetTransformPtr();
}

AnimatorTestScene::~AnimatorTestScene()
{
    // Clips go before the run-time curves they point at.
    for (int id : m_Clips)
        DestroyObjectHighLevel(Object::IDToPointer(id), true);
    // Newest first, so children go before the parents they were added under; objects that are
    // already gone are skipped.
    for (std::size_t i = m_GameObjects.size(); i-- > 0;)
        if (Object* object = Object::IDToPointer(m_GameObjects[i]))
            DestroyObjectHighLevel(object, true);
}

Transform& AnimatorTestScene::Add(const char* name, Transform* parent, const char* component)
{
    // The argument list ends at the first null, so a null component simply leaves the object with
    // its Transform.
    Norvo::GameObject& gameObject = CreateGameObject(name, "Transform", component, nullptr);
    m_GameObjects.push_back(gameObject.GetInstanceID());
    Transform& transform = *gameObject.GetTransformPtr();
    transform.SetParent(parent != nullptr ? parent : root, kLocalPositionStays);
    return transform;
}

Norvo::GameObject& AnimatorTestScene::GameObjectOf(Transform& transform)
{
    return *transform.GetGameObjectPtr();
}

AnimationClip* AnimatorTestScene::Clip(const char* name, const std::vector<GenericBinding>& bindings, std::uint32_t animatedCurves,
                                       const std::vector<float>& constants)
{
    AnimationClip* clip = NewTestObject<AnimationClip>(false);
    m_Clips.push_back(clip->GetInstanceID());
    clip->SetName(name);
    for (const GenericBinding& binding : bindings)
        clip->GetBindingConstant().genericBindings.push_back(binding);
    // Both containers are deques because the clip keeps pointers into their elements, and
    // appending to a deque does not move the earlier ones.
    m_ConstantData.push_back(constants);
    m_RuntimeClips.emplace_back();
    kinetra::animation::Clip& runtime = m_RuntimeClips.back();
    // Counts are in floats, and animated curves come first. A position binding that moves followed
    // by one that is held takes animatedCurves 3 and three constants.
    runtime.m_DenseClip.m_CurveCount = animatedCurves;
    runtime.m_ConstantClip.curveCount = std::uint32_t(constants.size());
    if (!constants.empty())
        runtime.m_ConstantClip.data = m_ConstantData.back().data();
    kinetra::animation::ClipMuscleConstant& muscle = clip->EnsureMuscleClip();
    muscle.m_Clip = &runtime;
    clip->SetMuscleClipSize(1);
    return clip;
}

AnimationClip* AnimatorTestScene::BuiltClip(const char* name, const char* path, const Vector3f& position)
{
    // Equal keys at both ends hold the path still for the whole second.
    return BuiltClip(name, path, position, position);
}

AnimationClip* AnimatorTestScene::BuiltClip(const char* name, const char* path, const Vector3f& position,
                                            const Vector3f& end)
{
    AnimationClip* clip = NewTestObject<AnimationClip>(false);
    m_Clips.push_back(clip->GetInstanceID());
    clip->SetName(name);
    AnimationCurveTpl<Vector3f> curve;
    curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, position));
    curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, end));
    KinetraClipBuilder builder;
    AddPositionCurveToClipBuilder(curve, path, builder, false);
    builder.startTime = 0.0f;
    builder.stopTime = 1.0f;
    // If preparing or building fails, the caller still gets a clip, named and destroyed with the
    // scene but without bindings or muscle data.
    if (!PrepareClipBuilder(builder))
        return clip;
    NorvoEngine::Animation::AnimationClipBindingConstant bindings;
    kinetra::animation::ClipMuscleConstant* built = BuildMuscleClip(builder, AnimationClipSettings(), false, bindings,
                                                                    m_BuiltClips);
    if (built == nullptr)
        return clip;
    PatchMuscleClipWithInfo(nullptr, AnimationClipSettings(), false, built, m_BuiltClips);
    // Stored clips also list their values in the clip's own value constants.
    const std::uint32_t pathHash = bindings.genericBindings[0].path;
    const kinetra::eString kinds[] = {kinetra::ePositionX, kinetra::ePositionY, kinetra::ePositionZ};
    kinetra::ValueConstant* values = static_cast<kinetra::ValueConstant*>(
        m_BuiltClips.Allocate(sizeof(kinetra::ValueConstant) * 3, 4));
    // The three values share one ID and are told apart by type: i = 0 is ePositionX at index 0, i
    // = 2 is ePositionZ at index 2.
    for (int i = 0; i < 3; ++i)
    {
        values[i] = kinetra::ValueConstant();
        values[i].m_ID = pathHash;
        values[i].m_TypeID = kinetra::CRCKey(kinds[i]);
        values[i].m_Type = kinetra::kValueFloat;
        values[i].m_Index = std::uint32_t(i);
    }
    // Placed in m_BuiltClips like the values it points to, so it is not deleted by itself and
    // lasts as long as the scene's allocator.
    kinetra::ValueArrayConstant* valueArray = new (m_BuiltClips.Allocate(sizeof(kinetra::ValueArrayConstant), 4))
        kinetra::ValueArrayConstant();
    valueArray->m_Count = 3;
    valueArray->m_ValueArray = values;
    built->m_Clip->m_Binding = valueArray;
    clip->GetBindingConstant().genericBindings = bindings.genericBindings;
    // Copies the muscle constant's own fields only; the curves behind m_Clip stay in m_BuiltClips.
    clip->EnsureMuscleClip() = *built;
    clip->SetMuscleClipSize(1);
    return clip;
}
} // namespace animatortest
