#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/VertexLights.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>

SharedLightData::SharedLightData()
    : m_Owner(0), m_HasCookie(false), m_DrawHalo(false), m_ActuallyLightmapped(false), m_Events(kRenderLightEventCount),
      m_LocalToWorld(Matrix4x4f::identity), m_WorldToLocal(Matrix4x4f::identity)
{
    Reset();
}

SharedLightData::SharedLightData(const SharedLightData& other)
    : ThreadSharedObject(), m_Owner(other.m_Owner), m_Color(other.m_Color), m_CullingMask(other.m_CullingMask),
      m_Type(other.m_Type), m_Intensity(other.m_Intensity), m_Range(other.m_Range), m_SpotAngle(other.m_SpotAngle),
      m_CookieSize(other.m_CookieSize), m_SpotCotangent(other.m_SpotCotangent),
      m_SpotInverseCosine(other.m_SpotInverseCosine), m_RenderMode(other.m_RenderMode),
      m_Lightmapping(other.m_Lightmapping), m_HasCookie(other.m_HasCookie), m_DrawHalo(other.m_DrawHalo),
      m_ActuallyLightmapped(other.m_ActuallyLightmapped), m_Flare(other.m_Flare), m_Cookie(other.m_Cookie),
      m_Shadows(other.m_Shadows), m_VertexLight(other.m_VertexLight), m_FinalColor(other.m_FinalColor),
      m_Events(other.m_Events), m_LocalToWorld(other.m_LocalToWorld), m_WorldToLocal(other.m_WorldToLocal)
{
}

SharedLightData::~SharedLightData() = default;

void SharedLightData::Reset()
{
    m_Shadows.Reset();
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Type = kLightPoint;
    m_Intensity = 1.0F;
    m_Range = 10.0F;
    m_SpotAngle = 30.0F;
    m_CookieSize = 10.0F;
    m_SpotCotangent = 3.7320508F;
    m_SpotInverseCosine = 1.0352762F;
    m_RenderMode = kLightRenderModeAuto;
    m_Lightmapping = kLightmappingAuto;
    m_HasCookie = false;
    m_DrawHalo = false;
    m_CullingMask = ~0u;
    m_FinalColor = ColorRGBAf(1, 1, 1, 1);
}

void SharedLightData::CheckConsistency()
{
    if (!m_Cookie.IsNull())
    {
        if (Texture* cookie = m_Cookie)
        {
            const bool isCubemap = cookie->GetClassID() == Cubemap::kClassID;
            if ((m_Type == kLightPoint) != isCubemap)
            {
                m_Cookie = PPtr<Texture>();
            }
            else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
            {
                DebugStringToFile("Spotlight cookies must be square (width and height must be equal)", 0, __FILE__, __LINE__,
                                  kLogModeError, m_Owner);
                m_Cookie = PPtr<Texture>();
            }
        }
    }
    m_Type = std::clamp<int32_t>(m_Type, kLightSpot, kLightArea);
    if (m_Lightmapping != kLightmappingRealtimeOnly && m_Lightmapping != kLightmappingBakedOnly &&
        m_Lightmapping != kLightmappingAuto)
        m_Lightmapping = kLightmappingAuto;
    m_Range = std::max(m_Range, 0.0F);
    m_SpotAngle = std::max(std::min(m_SpotAngle, 179.0F), 1.0F);
    m_CookieSize = std::max(m_CookieSize, 0.0F);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0F, 10.0F);
    m_Shadows.m_NormalBias = std::clamp(m_Shadows.m_NormalBias, 0.0F, 3.0F);
    m_Shadows.m_NearPlane = std::clamp(m_Shadows.m_NearPlane, 0.1F, 10.0F);
}

void SharedLightData::UpdateSpotAngleValues()
{
    const float halfAngle = m_SpotAngle * 0.5F / 360.0F * 2.0F * 3.1415927F;
    m_SpotCotangent = std::cos(halfAngle) / std::sin(halfAngle);
    m_SpotInverseCosine = 1.0F / std::cos(halfAngle);
}

void SharedLightData::Precalc()
{
    m_HasCookie = !m_Cookie.IsNull() && static_cast<Texture*>(m_Cookie) != nullptr;
    // Always linear: this is the colour the light adds to an object's SH lighting.
    m_FinalColor = ColorRGBAf(GammaToLinearSpace(m_Color.r * m_Intensity), GammaToLinearSpace(m_Color.g * m_Intensity),
                              GammaToLinearSpace(m_Color.b * m_Intensity), m_Color.a * m_Intensity);
    UpdateSpotAngleValues();
    CalculateVertexLightData(*this, m_VertexLight);
}

void SharedLightData::UpdateTransform(Transform& transform)
{
    transform.GetLocalToWorldMatrixNoScale(m_LocalToWorld);
    transform.GetWorldToLocalMatrixNoScale(m_WorldToLocal);
}

int SharedLightData::GetFinalShadowResolution() const
{
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadowResolution : 0;
}
