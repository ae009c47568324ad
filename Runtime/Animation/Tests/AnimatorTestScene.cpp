#include "Runtime/Animation/Tests/AnimatorTestScene.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"

namespace animatortest
{
GenericBinding TransformKey(const char* path, int channel)
{
    GenericBinding binding;
    NorvoEngine::Animation::CreateTransformBinding(core::string(path), channel, binding);
    return binding;
}

GenericBinding PropertyKey(int classID, const char* path, const char* attribute, bool pptrCurve)
{
    GenericBinding binding;
    binding.path = NorvoEngine::Animation::ComputePathHash(path);
    binding.attribute = NorvoEngine::Animation::ComputePathHash(attribute);
    binding.classID = std::uint16_t(classID);
    binding.isPPtrCurve = pptrCurve ? 1 : 0;
    return binding;
}

AnimatorTestScene::AnimatorTestScene() : allocator(kMemAnimation)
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
    for (std::size_t i = m_GameObjects.size(); i-- > 0;)
        if (Object* object = Object::IDToPointer(m_GameObjects[i]))
            DestroyObjectHighLevel(object, true);
}

Transform& AnimatorTestScene::Add(const char* name, Transform* parent, const char* component)
{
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
    m_ConstantData.push_back(constants);
    m_RuntimeClips.emplace_back();
    kinetra::animation::Clip& runtime = m_RuntimeClips.back();
    runtime.m_DenseClip.m_CurveCount = animatedCurves;
    runtime.m_ConstantClip.curveCount = std::uint32_t(constants.size());
    if (!constants.empty())
        runtime.m_ConstantClip.data = m_ConstantData.back().data();
    kinetra::animation::ClipMuscleConstant& muscle = clip->EnsureMuscleClip();
    muscle.m_Clip = &runtime;
    clip->SetMuscleClipSize(1);
    return clip;
}
} // namespace animatortest
