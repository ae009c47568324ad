#pragma once
// A light's parameters, derived values, world matrices and event command
// buffers in one reference-counted record. The light replaces its record by
// a private copy before any change while someone else holds it, so a held
// record is a stable snapshot for render jobs.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/ShadowSettings.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include <cstdint>

class Texture;
class Transform;
class Flare;

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    // Not lit at run time.
    kLightArea = 3
};

enum LightRenderMode : int32_t
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,
    kLightRenderModeNotImportant = 2
};

// Exactly one of these bits is a valid lightmapping mode.
enum LightmappingMode : int32_t
{
    kLightmappingRealtimeOnly = 1,
    kLightmappingBakedOnly = 2,
    kLightmappingAuto = 4
};

// A light as fixed-function vertex lighting sees it; the forward light set-up fills it.
struct GfxVertexLight
{
    Vector4f position{0, 0, 0, 1};
    Vector4f spotDirection{0, 0, 1, 1};
    Vector4f color{0, 0, 0, 1};
    float range = 0;
    float quadAtten = 0;
    float spotAngle = 0;
    int32_t type = kLightDirectional;
};

class alignas(16) SharedLightData : public ThreadSharedObject
{
public:
    SharedLightData();
    // Every field; the events share the source's buffers.
    SharedLightData(const SharedLightData& other);
    SharedLightData& operator=(const SharedLightData&) = delete;
    ~SharedLightData() override;

    void Reset();
    // ownerInstanceID names the light in the cookie message.
    void CheckConsistency();
    void Precalc();
    void UpdateSpotAngleValues();
    void UpdateTransform(Transform& transform);
    int GetFinalShadowResolution() const;
    void MainThreadCleanup() { m_Events.RemoveAllCommandBuffers(); }

    int m_Owner;
    ColorRGBAf m_Color;
    uint32_t m_CullingMask;
    int32_t m_Type;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    float m_SpotCotangent;
    float m_SpotInverseCosine;
    int32_t m_RenderMode;
    int32_t m_Lightmapping;
    bool m_HasCookie;
    bool m_DrawHalo;
    bool m_ActuallyLightmapped;
    PPtr<Flare> m_Flare;
    PPtr<Texture> m_Cookie;
    ShadowSettings m_Shadows;
    GfxVertexLight m_VertexLight;
    ColorRGBAf m_FinalColor;
    RenderEventsContext m_Events;
    Matrix4x4f m_LocalToWorld;
    Matrix4x4f m_WorldToLocal;
};
