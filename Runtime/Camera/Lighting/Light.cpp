/*
 * Carries a change to a light from its setter to the halo and flare managers. A typical setter
 * gets a private record from GetWritableLightData, writes the field and calls Precalc, which
 * recomputes the derived values and then runs SetupHalo and SetupFlare. Those two compare the
 * record and the active state with the stored handles, and add, update or delete the registration
 * to match. Transform changes take the same path once the light has been added to its manager.
 * Transfer reads and writes the record's fields and upgrades older data, and AwakeFromLoad then
 * brings the derived state up to date.
 */
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/Lighting/LightAnimationBinding.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/StoredCullingMask.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include <algorithm>

namespace
{
    // The flare's occlusion ray skips layers 1 and 2.
    const uint32_t kFlareIgnoredLayers = 6;

    // Matches the message system's handler signature. InitializeClass registers it under the Light
    // class ID, which is what makes the unchecked cast of the receiver valid.
    void OnLightTransformChangedMessage(void* receiver, int, MessageData&)
    {
        static_cast<Light*>(receiver)->TransformChanged();
    }

    // Maps 0..1 to a byte with rounding: 0.5 gives 127.5 + 0.5 = 128. Values above 1 are caught
    // first because converting an out-of-range float to uint8_t is undefined. Zero has to stay the
    // first argument of std::max, so that not-a-number compares false and yields 0.
    uint8_t HaloChannelByte(float value)
    {
        if (value > 1.0F)
            return 255;
        return uint8_t(std::max(0.0F, value) * 255.0F + 0.5F);
    }

    // Wraps the settings by reference, so a read lands directly in the light's record and nothing
    // needs copying back. The quoted names are the stored field names; renaming one would stop
    // existing data from matching it.
    struct StoredShadowSettings
    {
        ShadowSettings& settings;
        static const char* GetTypeString() { return "ShadowSettings"; }
        static bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(settings.m_Type, "m_Type");
            transfer.Transfer(settings.m_Resolution, "m_Resolution");
            transfer.Transfer(settings.m_Strength, "m_Strength");
            transfer.Transfer(settings.m_Bias, "m_Bias");
            transfer.Transfer(settings.m_NormalBias, "m_NormalBias");
            transfer.Transfer(settings.m_NearPlane, "m_NearPlane");
        }
    };
}

LightEffectSettings& GetLightEffectSettings()
{
    // One instance shared by all lights, built on first use. Writing through the returned
    // reference does not touch halos or flares already registered; they pick up new values the
    // next time SetupHalo or SetupFlare runs.
    static LightEffectSettings settings;
    return settings;
}

// The two "not registered" marks differ: 0 for the halo handle and -1 for the flare handle. Tests
// and resets elsewhere depend on each keeping its own value.
Light::Light(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ListNode(this), m_LightData(new SharedLightData()), m_BounceIntensity(1.0F),
      m_HaloHandle(0), m_FlareHandle(-1)
{
}

Light::~Light()
{
    // The pointer is already null when MainThreadCleanup ran first, so the reference is given up
    // just once.
    if (m_LightData != nullptr)
        m_LightData->Release();
}

void Light::RegisterClass()
{
    RegisterObjectClass<Light>(kClassSealed);
}

void Light::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnLightTransformChangedMessage, kMessageParamInt);
    // Lets data saved under the name m_IndirectIntensity load into m_BounceIntensity.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_IndirectIntensity", "m_BounceIntensity");
    InitializeLightAnimationBindingInterface();
}

void Light::CleanupClass()
{
    CleanupLightAnimationBindingInterface();
}

// A count of 1 means this light is the sole holder and may write in place. Otherwise the light
// moves to a copy and drops its reference to the old record, which lives on unchanged for its
// other holders. References taken from the light before this call may therefore point to the old
// record.
void Light::UnshareLightData()
{
    if (m_LightData == nullptr || m_LightData->GetRefCount() == 1)
        return;
    SharedLightData* copy = new SharedLightData(*m_LightData);
    m_LightData->Release();
    m_LightData = copy;
}

// Needs a live record: UnshareLightData tolerates null, but the dereference here does not, so this
// must not be called after MainThreadCleanup. Fetch the reference anew for later changes instead
// of keeping it, since a new holder may appear in between.
SharedLightData& Light::GetWritableLightData()
{
    UnshareLightData();
    return *m_LightData;
}

bool Light::IsEnabledAndActive() const
{
    const Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && GetEnabled();
}

// Null when the light has no game object; callers then leave the transform in the record as it
// was.
Transform* Light::GetTransformPtr() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponentTransform()) : nullptr;
}

// The record is made private first because its own Precalc writes to it. Halo and flare come last
// since they are built from the updated record.
void Light::Precalc()
{
    UnshareLightData();
    m_LightData->Precalc();
    SetupHalo();
    SetupFlare();
}

void Light::SetType(LightType type)
{
    GetWritableLightData().m_Type = type;
    Precalc();
}

void Light::SetColor(const ColorRGBAf& color)
{
    GetWritableLightData().m_Color = color;
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    GetWritableLightData().m_Intensity = std::clamp(intensity, 0.0F, 8.0F);
    Precalc();
}

void Light::SetShadowType(int type)
{
    GetWritableLightData().m_Shadows.m_Type = type;
}

void Light::SetActuallyLightmapped(bool lightmapped)
{
    // Comparing first avoids copying a shared record when the value would stay the same.
    if (m_LightData->m_ActuallyLightmapped != lightmapped)
        GetWritableLightData().m_ActuallyLightmapped = lightmapped;
}

Flare* Light::GetFlare() const
{
    return m_LightData->m_Flare;
}

Texture* Light::GetCookie() const
{
    return m_LightData->m_Cookie;
}

void Light::SetFlare(Flare* flare)
{
    if (static_cast<Flare*>(m_LightData->m_Flare) == flare)
        return;
    GetWritableLightData().m_Flare = flare;
    // An inactive light just stores the flare; AddToManager registers it later. On an active
    // light, passing null makes SetupFlare delete the current registration.
    if (IsEnabledAndActive())
        SetupFlare();
}

void Light::SetCookie(Texture* cookie)
{
    if (static_cast<Texture*>(m_LightData->m_Cookie) == cookie)
        return;
    GetWritableLightData().m_Cookie = cookie;
    // Runs before Precalc so that derived values come from fields already brought into a
    // consistent state.
    CheckConsistency();
    Precalc();
}

void Light::Reset()
{
    Super::Reset();
    GetWritableLightData().Reset();
    // Bounce intensity lives in the component and not in the shared record, so the record's Reset
    // does not cover it.
    m_BounceIntensity = 1.0F;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    GetWritableLightData().CheckConsistency();
}

void Light::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SharedLightData& data = GetWritableLightData();
    // The owner ID is kept in the record because ExecuteCommandBuffers passes it along with the
    // event's buffers.
    data.m_Owner = GetInstanceID();
    // Objects read from a file carry bit 0; their transform arrives with AddToManager.
    if ((mode & 1) == 0 && IsEnabledAndActive())
        if (Transform* transform = GetTransformPtr())
            data.UpdateTransform(*transform);
    Precalc();
}

void Light::TransformChanged()
{
    // Nothing is lost by returning here: AddToManager reads the current transform itself.
    if (!IsAddedToManager())
        return;
    if (Transform* transform = GetTransformPtr())
        GetWritableLightData().UpdateTransform(*transform);
    Precalc();
}

void Light::AddToManager()
{
    UnshareLightData();
    // The transform has to be in the record before SetupHalo and SetupFlare, which take position
    // and direction from it.
    if (Transform* transform = GetTransformPtr())
        m_LightData->UpdateTransform(*transform);
    GetLightManager().AddLight(this);
    SetupHalo();
    SetupFlare();
}

void Light::RemoveFromManager()
{
    // Each part is tested on its own because a light may be listed without having a halo or flare.
    // Resetting both handles afterwards keeps a repeated call, or a later setup, from using
    // deleted ones.
    if (m_ListNode.IsInList())
        GetLightManager().RemoveLight(this);
    if (m_HaloHandle != 0)
        GetHaloManager().DeleteHalo(m_HaloHandle, this);
    if (m_FlareHandle != -1)
        GetFlareManager().DeleteFlare(m_FlareHandle);
    m_HaloHandle = 0;
    m_FlareHandle = -1;
}

void Light::MainThreadCleanup()
{
    Super::MainThreadCleanup();
    if (m_LightData == nullptr)
        return;
    m_LightData->MainThreadCleanup();
    m_LightData->Release();
    // Null tells the destructor that the reference is gone, and makes later SetupHalo and
    // SetupFlare calls return at once. The plain getters do not check for it.
    m_LightData = nullptr;
}

void Light::SetupHalo()
{
    if (m_LightData == nullptr)
        return;
    const SharedLightData& data = *m_LightData;
    const Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (data.m_DrawHalo && IsEnabledAndActive())
    {
        const float strength = GetLightEffectSettings().haloStrength;
        if (m_HaloHandle == 0)
            m_HaloHandle = GetHaloManager().AddHalo();
        // Zero after AddHalo means no halo was obtained. The light goes on without one, and the
        // next SetupHalo call tries again.
        if (m_HaloHandle == 0)
            return;
        // Strength enters twice: gamma-converted in the colour scale, and unconverted in the size
        // below. With strength 0.5 and range 10, the size passed is 5.
        const float scale = data.m_Intensity * LinearToGammaSpace(strength);
        const ColorRGBA32 color(HaloChannelByte(data.m_Color.r * scale), HaloChannelByte(data.m_Color.g * scale),
                                HaloChannelByte(data.m_Color.b * scale), HaloChannelByte(data.m_Color.a * scale));
        // The layer becomes a one-bit mask, so layer 8 gives 256. The game object is known to be
        // non-null here because IsEnabledAndActive checked it.
        GetHaloManager().UpdateHalo(m_HaloHandle, data.m_LocalToWorld.GetPosition(), color, strength * data.m_Range,
                                    1u << gameObject->GetLayer(), this);
    }
    else if (m_HaloHandle != 0)
    {
        GetHaloManager().DeleteHalo(m_HaloHandle, this);
        m_HaloHandle = 0;
    }
}

void Light::SetupFlare()
{
    if (m_LightData == nullptr)
        return;
    const SharedLightData& data = *m_LightData;
    Flare* flare = data.m_Flare;
    if (flare != nullptr && IsEnabledAndActive())
    {
        const bool directional = data.m_Type == kLightDirectional;
        const Vector4f forward = data.m_LocalToWorld.GetColumn(2);
        // A directional light has no meaningful location, so its forward axis, the matrix's third
        // column, is passed in place of a position; the directional flag tells the flare manager
        // which of the two it gets.
        const Vector3f position = directional ? Vector3f(forward.x, forward.y, forward.z) : data.m_LocalToWorld.GetPosition();
        if (m_FlareHandle == -1)
            m_FlareHandle = GetFlareManager().AddFlare();
        const LightEffectSettings& settings = GetLightEffectSettings();
        // Unlike the halo colour this stays in floats and is not clamped: red 0.8 at intensity 2
        // is passed as 1.6.
        const ColorRGBAf color(data.m_Color.r * data.m_Intensity, data.m_Color.g * data.m_Intensity,
                               data.m_Color.b * data.m_Intensity, data.m_Color.a * data.m_Intensity);
        GetFlareManager().UpdateFlare(m_FlareHandle, *flare, position, directional, settings.flareStrength, color,
                                      settings.flareFadeSpeed, 1u << GetGameObjectPtr()->GetLayer(), kFlareIgnoredLayers);
    }
    else if (m_FlareHandle != -1)
    {
        GetFlareManager().DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::AddCommandBuffer(int event, RenderingCommandBuffer* buffer)
{
    GetWritableLightData().m_Events.AddCommandBuffer(event, buffer);
}

void Light::RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer)
{
    GetWritableLightData().m_Events.RemoveCommandBuffer(event, buffer);
}

void Light::RemoveCommandBuffers(int event)
{
    GetWritableLightData().m_Events.RemoveCommandBuffers(event);
}

void Light::RemoveAllCommandBuffers()
{
    GetWritableLightData().m_Events.RemoveAllCommandBuffers();
}

void Light::ExecuteCommandBuffers(int event, ShaderPassContext& context) const
{
    m_LightData->m_Events.ExecuteCommandBuffers(event, context, kProfilerBlocksForRenderLightEvents, m_LightData->m_Owner);
}

template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    // A held record is never written: reads and remaps go to a private copy.
    if (transfer.IsReading() || transfer.IsRemapPPtrTransfer())
        UnshareLightData();
    Super::Transfer(transfer);
    // Raise this number when the stored meaning of a field changes, and add an upgrade step below
    // for older data.
    transfer.SetVersion(6);
    SharedLightData& data = *m_LightData;
    transfer.Transfer(data.m_Type, "m_Type");
    transfer.Transfer(data.m_Color, "m_Color");
    transfer.Transfer(data.m_Intensity, "m_Intensity");
    transfer.Transfer(data.m_Range, "m_Range");
    transfer.Transfer(data.m_SpotAngle, "m_SpotAngle");
    transfer.Transfer(data.m_CookieSize, "m_CookieSize");
    StoredShadowSettings shadows{data.m_Shadows};
    transfer.Transfer(shadows, "m_Shadows");
    transfer.Transfer(data.m_Cookie, "m_Cookie");
    transfer.Transfer(data.m_DrawHalo, "m_DrawHalo");
    transfer.Transfer(data.m_ActuallyLightmapped, "m_ActuallyLightmapped");
    // Realigns the stream after the two flags. Reading and writing share this code, so the field
    // order and this call together define the layout.
    transfer.Align();
    transfer.Transfer(data.m_Flare, "m_Flare");
    transfer.Transfer(data.m_RenderMode, "m_RenderMode");
    StoredCullingMask cullingMask{data.m_CullingMask};
    transfer.Transfer(cullingMask, "m_CullingMask");
    transfer.Transfer(data.m_Lightmapping, "m_Lightmapping");
    transfer.Transfer(m_BounceIntensity, "m_BounceIntensity");

    // Older files had no cookie size, and stored half the intensity.
    if (transfer.IsVersionSmallerOrEqual(2))
        data.m_CookieSize = data.m_SpotAngle * 2.0F;
    // Version 2 data passes through both upgrades. A spot angle of 30 gives a cookie size of 60,
    // and an intensity of 1 becomes 2, which is converted further when the active colour space is
    // linear.
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        data.m_Intensity *= 2.0F;
        if (GetActiveColorSpace() == kColorSpaceLinear)
            data.m_Intensity = LinearToGammaSpace(data.m_Intensity);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Light)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Light)
