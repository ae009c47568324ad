#pragma once
// The bridge between sprites and the shape generator: traces a sprite's
// pixels into outlines and a triangle mesh, turns a mesh back into its
// outline, and builds regular polygon outlines.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/SpriteOutlineSource.h"
#include "Runtime/Graphics/SharedSpriteRenderData.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"
#include <cstdint>

class AABB;
class Texture2D;

// What the outline generation writes; every output may be null.
struct SpriteOutlineOutputs
{
    // The traced outlines in pixels relative to the pivot; not written when
    // the mesh comes from given outlines.
    OutlinePathList* outlines = nullptr;
    dynamic_array<SpriteVertex>* vertices = nullptr;
    dynamic_array<uint16_t>* indices = nullptr;
    Rectf* rect = nullptr;
    Vector4f* uvTransform = nullptr;
};

struct SpriteOutlineSettings
{
    float pixelsToUnits = 100.0F;
    Rectf rect;
    // The pivot's offset from the rectangle's centre, in pixels.
    Vector2f offset;
    // Negative: chosen by the generator.
    float detail = -1.0F;
    uint8_t alphaTolerance = 0;
    bool holeDetection = true;
    unsigned extrude = 0;
    int shapeMode = 1;
    // With useGivenOutlines and a non-empty list, the mesh is triangulated
    // from these paths (points in texture pixels) instead of traced.
    bool useGivenOutlines = false;
    const OutlinePathList* givenOutlines = nullptr;
};

void GenerateSpriteOutline(PPtr<Texture2D> texture, const SpriteOutlineSettings& settings, const SpriteOutlineOutputs& outputs);

// The generator's tolerance for a detail setting, and the extrude it is
// given (at least 1, at most 32).
float SpriteOutlineToleranceForDetail(float detail);
unsigned SpriteOutlineExtrudeForGenerator(unsigned extrude);

// The mesh's boundary edges chained into one outline. Triangles with an
// index past the vertices are skipped.
void GenerateOutlineFromMeshData(const dynamic_array<uint16_t>& indices, const dynamic_array<SpriteVertex>& vertices,
                                 OutlinePath& outline);

// A regular polygon (0 sides: a square) filling a width x height pixel
// rectangle whose lower-left corner is the origin.
void GeneratePolygonOutlineVerticesOfSize(int sides, OutlinePath& outline, int width, int height);

// Corners (min x, min y), (max x, min y), (min x, max y), (max x, max y) at
// the depth of the box's centre.
void GetAABBVerticesForSprite(const AABB& box, Vector3f out[4]);

// The pixel bounds of rect with right and top clamped to the texture; true
// when the rectangle is unusable (outside the texture by more than a pixel,
// of negative size, or not finite).
bool GetSpriteMeshRectPixelBounds(int textureWidth, int textureHeight, const Rectf& rect, int& left, int& bottom, int& right,
                                  int& top);
