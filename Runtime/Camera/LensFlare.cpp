/*
 * Mirrors component state into the flare manager. A lens flare takes a slot when it joins the
 * manager and gives it back when it leaves; in between, its setters, transform messages and
 * non-file awakes resend the complete state. The handle, -1 without a slot, decides whether a
 * change is sent or just stored. The flare layer holds no state of its own: it registers the
 * camera on its object, and the render function checks that the layer is there and enabled.
 */
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/StoredCullingMask.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
    // The type-tree flag of the component's asset and colour.
    const TransferMetaFlags kLensFlareMetaFlags = TransferMetaFlags(2048);

    void OnLensFlareTransformChanged(void* receiver, int, MessageData&)
    {
        static_cast<LensFlare*>(receiver)->TransformChanged();
    }

    Camera* FlareLayerCamera(const FlareLayer& layer)
    {
        Norvo::GameObject* gameObject = layer.GetGameObjectPtr();
        return gameObject != nullptr ? dynamic_cast<Camera*>(gameObject->QueryComponentImplementation(Camera::kClassID))
                                     : nullptr;
    }
}

// The order of these calls is the order of the stored form, in which the directional flag comes
// last; moving a field changes how existing data is read.
template<class TransferFunction>
void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", kLensFlareMetaFlags);
    transfer.Transfer(m_Color, "m_Color", kLensFlareMetaFlags);
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
    StoredCullingMask ignoreLayers{m_IgnoreLayers};
    transfer.Transfer(ignoreLayers, "m_IgnoreLayers");
    transfer.Transfer(m_Directional, "m_Directional");
}

IMPLEMENT_OBJECT_SERIALIZE(LensFlare)

LensFlare::LensFlare(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void LensFlare::RegisterClass() { RegisterObjectClass<LensFlare>(kClassConcrete); }

void LensFlare::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnLensFlareTransformChanged, kMessageParamInt);
}

// Changes just the fields set here: the asset stays, and no push to the slot is made from this
// body.
void LensFlare::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 0.0F);
    m_Brightness = 1.0F;
    m_FadeSpeed = 3.0F;
    m_IgnoreLayers = 6;
    m_Directional = false;
}

// Reading the stored form fills the fields without touching the slot, so a component that already
// holds one has to send them again here.
void LensFlare::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A file's component has just pushed its state when it joined the manager.
    if ((mode & kAwakeLoadedFromFile) == 0 && m_Handle != -1)
        UpdateFlare();
}

void LensFlare::AddToManager()
{
    // The handle has to be set before the push, because UpdateFlare uses it without checking it.
    m_Handle = GetFlareManager().AddFlare();
    UpdateFlare();
}

void LensFlare::RemoveFromManager()
{
    if (m_Handle != -1)
        GetFlareManager().DeleteFlare(m_Handle);
    // With the handle back at -1, a second removal does nothing and later setters no longer write
    // to the released slot.
    m_Handle = -1;
}

Flare* LensFlare::GetFlare() const { return m_Flare; }

void LensFlare::SetFlare(Flare* flare)
{
    // Without a slot the new value just waits here; AddToManager sends it with everything else.
    m_Flare = flare;
    if (m_Handle != -1)
        UpdateFlare();
}

void LensFlare::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    if (m_Handle != -1)
        UpdateFlare();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    if (m_Handle != -1)
        UpdateFlare();
}

void LensFlare::SetFadeSpeed(float fadeSpeed)
{
    m_FadeSpeed = fadeSpeed;
    if (m_Handle != -1)
        UpdateFlare();
}

// Callers make sure that a slot is held. Without a game object or transform nothing is sent, and
// the slot keeps its previous state.
void LensFlare::UpdateFlare()
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponentTransform()) : nullptr;
    if (transform == nullptr)
        return;
    // For a directional flare the position argument carries the world forward axis instead of a
    // place: an object turned 90 degrees about y sends about (1, 0, 0).
    const Vector3f position = m_Directional ? transform->TransformDirection(Vector3f(0.0F, 0.0F, 1.0F))
                                            : transform->GetPosition();
    const Flare* flare = m_Flare;
    // The manager gets the layer as a single bit, so layer 31 becomes 0x80000000; the mask with 31
    // keeps the shift within the 32-bit value.
    GetFlareManager().UpdateFlare(m_Handle, flare, position, m_Directional, m_Brightness, m_Color, m_FadeSpeed,
                                  1u << (gameObject->GetLayer() & 31), m_IgnoreLayers);
}

void LensFlare::TransformChanged()
{
    if (m_Handle != -1)
        UpdateFlare();
}

template<class TransferFunction>
void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

void FlareLayer::RegisterClass() { RegisterObjectClass<FlareLayer>(kClassConcrete); }

void FlareLayer::AddToManager()
{
    // Without a camera the entry is one no render asks for.
    if (Camera* camera = FlareLayerCamera(*this))
        GetFlareManager().AddCamera(*camera);
}

// The camera is looked up afresh, not remembered from AddToManager, so nothing is removed when the
// object no longer has one.
void FlareLayer::RemoveFromManager()
{
    if (Camera* camera = FlareLayerCamera(*this))
        GetFlareManager().RemoveCamera(*camera);
}

void RenderCameraFlareLayer(Camera& camera)
{
    Norvo::GameObject* gameObject = camera.GetGameObjectPtr();
    const FlareLayer* layer =
        gameObject != nullptr ? dynamic_cast<const FlareLayer*>(gameObject->QueryComponentImplementation(FlareLayer::kClassID))
                              : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        GetFlareManager().RenderFlares();
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(LensFlare)

NORVO_DEFINE_CLASS_REGISTRATION(FlareLayer)
