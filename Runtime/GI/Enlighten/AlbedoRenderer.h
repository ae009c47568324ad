#pragma once
// Renders the albedo and emission of a GI system's objects through their
// materials' meta passes into an off-screen target laid out in the system's
// lightmap UV space, reads it back and reduces it to the kit's input size.
// Main thread only.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

class ChartMask;
class Image;
class ImageReference;

struct AlbedoRendererObject
{
    int instanceID = 0;
    // Places the object's realtime lightmap UVs inside the system.
    Vector4f lightmapST{1.0f, 1.0f, 0.0f, 0.0f};
    // A terrain chunk's part of the terrain's texture.
    Vector4f terrainChunkST{1.0f, 1.0f, 0.0f, 0.0f};
};

enum GIRenderType
{
    kGIRenderAlbedo = 1,
    kGIRenderRealtimeEmissive = 2,
    kGIRenderBakedEmissive = 4,
    kGIRenderBakedLightmapUVs = 8
};

enum eRenderTextureType
{
    kAlbedoTexture = 0,
    kEmissiveTexture = 1
};

// Draws every object filled, then in wireframe, into a width × height ARGB32
// target and reads it back into out as RGBA. False when no temporary target
// can be had or the read-back fails; a frame begun here is always ended.
bool RenderObjects(eRenderTextureType textureType, int width, int height, const dynamic_array<AlbedoRendererObject>& objects,
                   int renderType, Image& out);
// False, with an error, without a graphics device or on the null device.
bool RenderAlbedo(int width, int height, const dynamic_array<AlbedoRendererObject>& objects, ColorRGBA32* out, int downsampleSteps,
                  int dilationPasses, int renderType, bool postprocess, const ChartMask* chartMask);
bool RenderEmissive(int width, int height, const dynamic_array<AlbedoRendererObject>& objects, ColorRGBA32* out,
                    int downsampleSteps, int dilationPasses, int renderType, bool postprocess,
                    const ChartMask* chartMask);
