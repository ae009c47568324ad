/*
 * Keeps the global set of GUI elements, draws it through a camera's layer and finds the element
 * under a point. Elements enter and leave through QueueElementChange, which parks the change;
 * RenderGUILayer applies the queue before it walks the set, while HitTest reads the set as the
 * last render left it. Both take depth and layer from the element's game object through the same
 * helpers. At start-up the camera rendering hooks are pointed at RenderCameraGUILayer, which looks
 * up the layer on the camera's object and renders it when enabled.
 */
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>
#include <limits>

GUILayer::ElementSet* GUILayer::ms_GUIElements = nullptr;

namespace
{
    ProfilerInformation gGUILayerProfile("Camera.GUILayer", kGroupRender);

    float GUIElementDepth(const GUIElement& element)
    {
        Norvo::GameObject* gameObject = element.GetGameObjectPtr();
        // An element without a game object or transform counts as depth 0 instead of being left
        // out.
        const Transform* transform =
            gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
        return transform != nullptr ? transform->GetLocalPosition().z : 0.0F;
    }

    unsigned GUIElementLayer(const GUIElement& element)
    {
        Norvo::GameObject* gameObject = element.GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->GetLayer() : 0;
    }

    // The range check comes first because shifting a 32-bit value by 32 or more is undefined. Mask
    // 0x21 holds layers 0 and 5, so layer 5 gives true and layer 2 false.
    bool GUILayerMaskHas(uint32_t mask, unsigned layer) { return layer < 32 && (mask & (1u << layer)) != 0; }

    void InstallGUILayerHook(void*)
    {
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.renderGUILayer = &RenderCameraGUILayer;
        gCameraRenderingHooks.Install(hooks);
    }

    void RemoveGUILayerHook(void*)
    {
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.renderGUILayer = nullptr;
        gCameraRenderingHooks.Install(hooks);
    }

    RegisterRuntimeInitializeAndCleanup s_RegisterGUILayerHook(InstallGUILayerHook, RemoveGUILayerHook);
}

template<class TransferFunction>
void GUILayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

void GUILayer::RegisterClass() { RegisterObjectClass<GUILayer>(kClassConcrete); }

void GUILayer::InitializeClass()
{
    // A second call keeps the existing set together with its queued changes.
    if (ms_GUIElements == nullptr)
        ms_GUIElements = new ElementSet();
}

void GUILayer::CleanupClass()
{
    delete ms_GUIElements;
    // Null again, so that a later InitializeClass makes a fresh set and code that tests the
    // pointer sees there is none.
    ms_GUIElements = nullptr;
}

void GUILayer::QueueElementChange(bool add, GUIElement* element)
{
    // Elements may come alive before the classes are initialised (tests).
    InitializeClass();
    if (add)
        ms_GUIElements->add_delayed(PPtr<GUIElement>(element));
    else
        ms_GUIElements->remove_delayed(PPtr<GUIElement>(element));
}

Camera* GUILayer::GetLayerCamera() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? dynamic_cast<Camera*>(gameObject->QueryComponentImplementation(Camera::kClassID))
                                 : nullptr;
}

void GUILayer::RenderGUILayer()
{
    PROFILER_AUTO_OBJECT(gGUILayerProfile, this);
    GfxDevice& device = *GetGfxDevice();
    device.BeginProfileEvent("Camera.GUILayer");
    Camera* camera = GetLayerCamera();
    if (ms_GUIElements != nullptr)
    {
        // Applied before the camera is tested, so even a layer without a camera brings the shared
        // set up to date.
        ms_GUIElements->apply_delayed();
        if (!ms_GUIElements->empty() && camera != nullptr)
        {
            std::vector<GUIElement*> elements;
            elements.reserve(ms_GUIElements->size());
            // A reference resolves to null when its element is gone; such an entry stays in the
            // set and is skipped here.
            for (const PPtr<GUIElement>& reference : *ms_GUIElements)
                if (GUIElement* element = reference)
                    elements.push_back(element);
            // std::sort is not stable, so the drawing order among elements of equal depth is
            // unspecified.
            std::sort(elements.begin(), elements.end(), [](const GUIElement* a, const GUIElement* b) {
                return GUIElementDepth(*a) < GUIElementDepth(*b);
            });
            const uint32_t cullingMask = camera->GetCullingMask();
            const Rectf cameraRect = camera->GetCameraRect();
            const bool sRGBWrite = device.GetSRGBWrite();
            // Elements draw with the sRGB write state off; the former state is put back after the
            // loop so that later drawing keeps it.
            device.SetSRGBWrite(false);
            for (GUIElement* element : elements)
                if (GUILayerMaskHas(cullingMask, GUIElementLayer(*element)))
                    element->RenderGUIElement(cameraRect);
            device.SetSRGBWrite(sRGBWrite);
        }
    }
    device.EndProfileEvent();
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    Camera* camera = GetLayerCamera();
    ScreenManager* screen = GetScreenManagerPtr();
    if (camera == nullptr || screen == nullptr || ms_GUIElements == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    // Written as a negated test so that a NaN coordinate is rejected as well.
    if (!(viewport.x >= 0.0F && viewport.x < 1.0F && viewport.y >= 0.0F && viewport.y < 1.0F))
        return nullptr;
    const Rectf cameraRect = camera->GetCameraRect();
    const Vector2f point(float(screen->GetWidth()) * viewport.x, float(screen->GetHeight()) * viewport.y);
    // Layer 2 never takes part in hit tests.
    const uint32_t mask = camera->GetCullingMask() & ~(1u << 2);
    GUIElement* best = nullptr;
    float bestDepth = -std::numeric_limits<float>::infinity();
    for (const PPtr<GUIElement>& reference : *ms_GUIElements)
    {
        GUIElement* element = reference;
        if (element == nullptr || !GUILayerMaskHas(mask, GUIElementLayer(*element)) || !element->HitTest(point, cameraRect))
            continue;
        const float depth = GUIElementDepth(*element);
        // The strict comparison keeps the first of equal depths in set order: depths 1, 3, 3 give
        // the second element.
        if (depth > bestDepth)
        {
            best = element;
            bestDepth = depth;
        }
    }
    return best;
}

void RenderCameraGUILayer(Camera& camera)
{
    Norvo::GameObject* gameObject = camera.GetGameObjectPtr();
    GUILayer* layer =
        gameObject != nullptr ? dynamic_cast<GUILayer*>(gameObject->QueryComponentImplementation(GUILayer::kClassID)) : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        layer->RenderGUILayer();
}

void RegisterClass_GUILayer()
{
    RegisterInitializeClassCallback(GUILayer::kClassID, &GUILayer::RegisterClass, &GUILayer::InitializeClass, nullptr,
                                    &GUILayer::CleanupClass);
}
