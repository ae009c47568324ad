#pragma once
// Drawing helpers of the GI debug overlay: the overlay materials, a box's
// edges, and a GI texture drawn into a screen rectangle with the lightmap
// UV layout of an object over it. Main thread only.
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

class AABB;
class ChannelAssigns;
class GfxDevice;
class MeshRenderer;
class Object;
class Terrain;
class Texture;
class Texture2D;
namespace Norvo { class GameObject; }

extern const ColorRGBAf kUVColor;
extern const ColorRGBAf kBoxColor;
extern const ColorRGBAf kPixelPerfectBoxColor;

bool IsBakedUV(int giTextureType);
LightmapType GetLightmapTypeFromGIType(int giTextureType);
void SetStaticAndDynamicLightmapScaleAndOffset(const Vector4f& st);

// Pass 0 of the overlay material set up for drawing, or null while its
// shader cannot be found.
// The materials are made on first use and kept; releasing them (for shaders
// that are replaced, as tests do) makes the next use find the shaders again.
void ReleaseOverlayMaterials();
const ChannelAssigns* ApplyTextureUVShader(Texture* texture, int giTextureType, const Vector4f& st);
const ChannelAssigns* ApplyColoredShader(const ColorRGBAf& color);
const ChannelAssigns* ApplyVertexColorsShader();
const ChannelAssigns* ApplyUVsAsPositionsShader(const ColorRGBAf& color, const Vector4f& st, int lightmapType);

// The texture's picture on a screen of width × height: its own size for
// scale ≤ 0, else as large as the screen less 10 pixels allows (times the
// scale) with the texture's aspect; always at (5, 5).
RectInt ComputeOverlayPictureRect(int screenWidth, int screenHeight, int textureWidth, int textureHeight, float scale);

// The part of rect inside clip, and the orthographic bounds (left, right,
// bottom, top) that map the unit square onto the whole rect; false when
// less than a pixel is visible.
bool ComputeClippedOverlay(const Rectf& clip, const Rectf& rect, Rectf& visible, float bounds[4]);

void RenderBoundingBox(GfxDevice& device, const AABB& box);
void DoRenderBoundingBox(const AABB& box);
void DoRenderUVOverlay(Texture2D* texture, int lightmapType, Object* object, int giTextureType, float scale);
void DrawTextureWithUVOverlay(Texture2D* texture, const Norvo::GameObject* gameObject, const Rectf& clipRect, const Rectf& rect,
                              int giTextureType, bool unused);
