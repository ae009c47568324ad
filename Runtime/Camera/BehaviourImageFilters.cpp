// Script behaviours with "OnRenderImage" join the filter chain of the camera
// on their game object while they are enabled.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void CallOnRenderImage(Object* behaviour, RenderTexture* source, RenderTexture* destination)
    {
        MonoBehaviour::RenderImageFilter(behaviour, source, destination);
    }

    // Only a component of exactly the camera class counts.
    Camera* CameraBeside(MonoBehaviour& behaviour)
    {
        Norvo::GameObject* gameObject = behaviour.GetGameObjectPtr();
        if (gameObject == nullptr)
            return nullptr;
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Norvo::Component* component = gameObject->GetComponentPtrAtIndex(i);
            if (component != nullptr && component->GetClassID() == Camera::kClassID)
                return static_cast<Camera*>(component);
        }
        return nullptr;
    }

    ImageFilter FilterOf(MonoBehaviour& behaviour, bool transformsToLDR, bool opaque)
    {
        ImageFilter filter;
        filter.behaviour = &behaviour;
        filter.callback = &CallOnRenderImage;
        filter.transformsToLDR = transformsToLDR;
        filter.opaque = opaque;
        return filter;
    }

    void AddBehaviourFilter(MonoBehaviour& behaviour, bool transformsToLDR, bool opaque)
    {
        if (Camera* camera = CameraBeside(behaviour))
            camera->AddImageFilter(FilterOf(behaviour, transformsToLDR, opaque));
    }

    void RemoveBehaviourFilter(MonoBehaviour& behaviour)
    {
        if (Camera* camera = CameraBeside(behaviour))
            camera->RemoveImageFilter(FilterOf(behaviour, false, false));
    }

    void InstallHooks(void*)
    {
        MonoBehaviourImageFilterHooks hooks;
        hooks.add = &AddBehaviourFilter;
        hooks.remove = &RemoveBehaviourFilter;
        gMonoBehaviourImageFilterHooks.Install(hooks);
    }

    void RemoveHooks(void*) { gMonoBehaviourImageFilterHooks.Install(MonoBehaviourImageFilterHooks()); }

    RegisterRuntimeInitializeAndCleanup gBehaviourImageFilters(InstallHooks, RemoveHooks, 0, nullptr);
}
