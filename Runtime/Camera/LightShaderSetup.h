#pragma once
// What one light hands the shaders: its colour, cookie or fall-off texture,
// light-type keyword and world-to-light matrix, and the scissor rectangle of
// its screen area.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;
class SharedLightData;
class Texture;
class ShaderKeywordSet;
struct ShaderPassContext;

// Built-in keyword indices of the light set-up. The five light-type keywords
// are the lowest bits and always replaced as a group.
enum LightKeyword
{
    kLightKeywordSpot = 0,
    kLightKeywordDirectional = 1,
    kLightKeywordDirectionalCookie = 2,
    kLightKeywordPoint = 3,
    kLightKeywordPointCookie = 4,
    kLightKeywordTypeCount = 5,
    kLightKeywordVertexLightOn = 24,
};

void ClearLightTypeKeywords(ShaderKeywordSet& keywords);

// The texture a light hands _LightTexture0: its cookie, else its type's
// fall-off or default cookie; null leaves the previous binding.
Texture* LightTextureOf(const SharedLightData& light);
// _LightColor0 and the texture _LightTexture0.
void SetupLightShaderProperties(const SharedLightData& light, float fade, ShaderPassContext& context);
// Replaces the light-type keywords by the light's.
void SetupLightShaderKeyword(const SharedLightData& light, ShaderPassContext& context);
// Directional lights without a cookie, and lights of other types, leave out
// as it is and give false.
bool CalculateLightMatrix(const SharedLightData& light, Matrix4x4f* out);

// lightRect in viewport units; without viewportRelative the viewport's
// position is added.
RectInt LightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool viewportRelative, const GfxDevice& device);
// Sets the device's scissor to LightScissorRect.
void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool viewportRelative, GfxDevice& device);
void ClearScissorRect(bool restore, const RectInt& previous, GfxDevice& device);
