/*
 * Turns one light's shared data into shader state: a faded colour and a texture, one of five
 * light-type keywords, a matrix from world space to the light's texture space, and a pixel scissor
 * rectangle. The property and keyword functions write separate state, so they can run in either
 * order. Both branch on m_HasCookie, which keeps the chosen texture and the enabled keyword in
 * step.
 */
#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
    const Prismal::FastPropertyName& LightTexture0Name()
    {
        // The lambda fills the function-local static, so Init runs once, on first use, and later
        // calls return the same object.
        static const Prismal::FastPropertyName name = [] {
            Prismal::FastPropertyName n;
            n.Init("_LightTexture0");
            return n;
        }();
        return name;
    }

    // w is scaled as well: a fade of 0.5 turns (1, 0.8, 0.6, 1) into (0.5, 0.4, 0.3, 0.5).
    Vector4f LightSetupScaled(const Vector4f& v, float s) { return Vector4f(v.x * s, v.y * s, v.z * s, v.w * s); }
}

void ClearLightTypeKeywords(ShaderKeywordSet& keywords)
{
    // Relies on the type keywords being indices 0 to 4; kLightKeywordVertexLightOn at 24 keeps its
    // state.
    for (int k = 0; k < kLightKeywordTypeCount; ++k)
        keywords.Disable(k);
}

Texture* LightTextureOf(const SharedLightData& light)
{
    Texture* texture = nullptr;
    if (light.m_HasCookie)
    {
        // A cookie that no longer resolves keeps the previous binding.
        texture = light.m_Cookie;
    }
    else if (light.m_Type == kLightPoint)
        texture = builtintex::GetAttenuationTexture();
    else if (light.m_Type == kLightSpot)
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        // The default cookie is a render setting, so a spot light without its own cookie yields
        // null when there are no settings.
        texture = settings != nullptr ? settings->GetDefaultSpotCookie() : nullptr;
    }
    return texture;
}

void SetupLightShaderProperties(const SharedLightData& light, float fade, ShaderPassContext& context)
{
    GetGfxDevice()->GetBuiltinParamValues().SetVectorParam(kShaderVecLightColor0,
                                                           LightSetupScaled(light.m_VertexLight.color, fade));
    Texture* texture = LightTextureOf(light);
    if (texture != nullptr)
        context.properties.SetTexture(LightTexture0Name(), texture);
}

void SetupLightShaderKeyword(const SharedLightData& light, ShaderPassContext& context)
{
    // The set may still hold another light's type, so it is cleared first. A type that the switch
    // does not name ends with none of the five enabled.
    ClearLightTypeKeywords(context.keywords);
    switch (light.m_Type)
    {
        case kLightPoint:
            context.keywords.Enable(light.m_HasCookie ? kLightKeywordPointCookie : kLightKeywordPoint);
            break;
        case kLightDirectional:
            context.keywords.Enable(light.m_HasCookie ? kLightKeywordDirectionalCookie : kLightKeywordDirectional);
            break;
        case kLightSpot:
            // Spots always sample a cookie, the default one when they have none.
            context.keywords.Enable(kLightKeywordSpot);
            break;
        default:
            break;
    }
}

bool CalculateLightMatrix(const SharedLightData& light, Matrix4x4f* out)
{
    const Matrix4x4f& worldToLight = light.m_WorldToLocal;
    Matrix4x4f scale;
    switch (light.m_Type)
    {
        case kLightPoint:
            // Puts the edge of the light at distance 1: with a range of 10, a point 5 units away
            // ends at length 0.5.
            scale.SetScale(Vector3f(1.0F / light.m_Range, 1.0F / light.m_Range, 1.0F / light.m_Range));
            *out = scale * worldToLight;
            return true;
        case kLightDirectional:
        {
            if (!light.m_HasCookie)
                return false;
            const float inverseSize = 1.0F / light.m_CookieSize;
            Matrix4x4f translate;
            // Moves the cookie's square to 0..1: with a size of 10, light-space x of -5, 0 and 5
            // becomes 0, 0.5 and 1. The scale flattens z to 0, as the lookup does not depend on
            // depth.
            translate.SetTranslate(Vector3f(0.5F, 0.5F, 0.0F));
            scale.SetScale(Vector3f(inverseSize, inverseSize, 0.0F));
            *out = translate * scale * worldToLight;
            return true;
        }
        case kLightSpot:
        {
            // w = 2 tan(half angle) z: the cookie's projection.
            Matrix4x4f projection = Matrix4x4f::identity;
            projection.Get(3, 0) = 0.0F;
            projection.Get(3, 1) = 0.0F;
            // Makes w grow with z, so the divide by w narrows the cookie towards the light. With a
            // cotangent of 1, the cone's edge x = z gives x / w = 0.5. The centre stays at 0,
            // since no half offset is added as for directional lights.
            projection.Get(3, 2) = 2.0F / light.m_SpotCotangent;
            projection.Get(3, 3) = 0.0F;
            scale.SetScale(Vector3f(1.0F / light.m_Range, 1.0F / light.m_Range, 1.0F / light.m_Range));
            *out = projection * scale * worldToLight;
            return true;
        }
        default: return false;
    }
}

RectInt LightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool viewportRelative, const GfxDevice& device)
{
    // lightRect holds fractions of the viewport: x = 0.25 at a width of 800 is pixel 200, or 300
    // once a viewport x of 100 is added.
    Rectf rect(lightRect.x * viewport.width, lightRect.y * viewport.height, lightRect.width * viewport.width,
               lightRect.height * viewport.height);
    if (!viewportRelative)
    {
        rect.x += viewport.x;
        rect.y += viewport.y;
    }
    RectInt pixels = RectfToRectInt(rect);
    ApplyViewportOffsetIfNeeded(device, pixels);
    return pixels;
}

void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool viewportRelative, GfxDevice& device)
{
    device.SetScissorRect(LightScissorRect(lightRect, viewport, viewportRelative, device));
}

void ClearScissorRect(bool restore, const RectInt& previous, GfxDevice& device)
{
    // previous is read only when restore is true.
    if (restore)
        device.SetScissorRect(previous);
    else
        device.DisableScissor();
}
