/*
 * Turns a sprite's rectangle on a texture into outlines, a triangle mesh, bounds and the transform
 * back to texture pixels, and offers smaller helpers for outlines and boxes. The main path crops
 * the rectangle to whole pixels, feeds a mesh generator with given outlines or with traced pixels,
 * then fills whichever outputs the caller supplied. Positions pass through three spaces: texture
 * pixels, pixels of the working area, and units around the pivot. Failures return early and leave
 * the remaining outputs untouched.
 */
#include "Runtime/Graphics/SpriteUtility.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
    const unsigned kMaxGeneratorExtrude = 32;

    bool IsFinite(const Rectf& rect)
    {
        return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
    }

    // Pixel bounds of the rectangle inside one pixel of tolerance; false when
    // it starts before the texture or ends more than a pixel past it.
    // Computed in double so that no far-off value is converted to int.
    bool CropToTexture(const Rectf& rect, int textureWidth, int textureHeight, int& x0, int& y0, int& x1, int& y1)
    {
        // NaN would slip through the comparisons below, which are all false for it, and reach the
        // conversions to int.
        if (!IsFinite(rect))
            return false;
        // Rounds outwards so that partly covered pixels count: x = 10.5 with width 20 spans pixels
        // 10 to 31.
        const double left = std::floor(double(rect.x)), bottom = std::floor(double(rect.y));
        const double right = std::ceil(double(rect.x) + double(rect.width));
        const double top = std::ceil(double(rect.y) + double(rect.height));
        // On a 64-pixel texture an end of 65 passes and 66 does not. The result can thus lie one
        // pixel past the texture, and callers clip it before using it.
        if (left < 0.0 || bottom < 0.0 || right > textureWidth + 1.0 || top > textureHeight + 1.0)
            return false;
        // Only a negative size starts past its end; such a rectangle covers nothing.
        if (left > textureWidth + 1.0 || bottom > textureHeight + 1.0)
            return false;
        x0 = int(left);
        y0 = int(bottom);
        x1 = int(right);
        y1 = int(top);
        return true;
    }

    // Moves the points by shift, here the rectangle's origin, so that they become relative to the
    // sprite's rectangle.
    SpriteMeshGenerator::path PathFromPoints(const OutlinePath& points, const Vector2f& shift, int width, int height)
    {
        SpriteMeshGenerator::path result;
        result.vertices.reserve(points.size());
        for (const Vector2f& point : points)
            result.vertices.push_back(SpriteMeshGenerator::vertex(point - shift));
        result.SetSizeUnOptimized(width, height);
        return result;
    }

    // Traces the working area; false (nothing traced) when the texture's
    // pixels cannot be read.
    bool TraceWorkingArea(const Texture2D& texture, int x0, int y0, int w, int h, const SpriteOutlineSettings& settings,
                          SpriteMeshGenerator& generator)
    {
        const int textureWidth = texture.GetDataWidth();
        // Multiplied as size_t, since the product of two ints could overflow before the limit
        // check below.
        const size_t texturePixels = size_t(textureWidth) * size_t(texture.GetDataHeight());
        dynamic_array<ColorRGBA32> pixels(kMemDefault);
        pixels.resize_uninitialized(texturePixels);
        // The count is passed on as an int, hence the upper limit; the size comparison catches a
        // buffer that did not grow as asked. Reading comes last because it writes into that
        // buffer.
        if (texturePixels > size_t(INT32_MAX) || pixels.size() != texturePixels ||
            !texture.GetPixels32(0, pixels.data(), int(texturePixels)))
        {
            ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture "
                        "readable?");
            return false;
        }
        // MakeShape gets a width and height but no row stride, so the rows of the area have to be
        // copied into a block without gaps.
        dynamic_array<ColorRGBA32> area(kMemDefault);
        area.resize_uninitialized(size_t(w) * size_t(h));
        for (int row = 0; row < h; ++row)
        {
            // On a 64-pixel-wide texture with the area at (16, 8), row 0 starts at pixel 8 * 64 +
            // 16 = 528.
            const ColorRGBA32* source = pixels.data() + size_t(y0 + row) * size_t(textureWidth) + size_t(x0);
            std::copy(source, source + w, area.data() + size_t(row) * size_t(w));
        }
        // Releases the copy of the whole texture before tracing, so that both need not be held in
        // memory together.
        pixels.clear_and_free();
        generator.MakeShape(area.data(), w, h, SpriteOutlineToleranceForDetail(settings.detail), settings.alphaTolerance,
                            settings.holeDetection, SpriteOutlineExtrudeForGenerator(settings.extrude), 1.0F, settings.shapeMode);
        return true;
    }

    void WriteMesh(const SpriteMeshGenerator& generator, const SpriteOutlineSettings& settings, const Vector2f& pivot,
                   const SpriteOutlineOutputs& outputs)
    {
        dynamic_array<Vector2f> positions(kMemTempAlloc);
        dynamic_array<uint16_t> triangles(kMemTempAlloc);
        generator.Decompose(positions, triangles, !settings.useGivenOutlines);
        // Without triangles the caller's vertices and indices keep their old contents instead of
        // being cleared.
        if (triangles.empty())
            return;
        outputs.vertices->clear();
        outputs.vertices->reserve(positions.size());
        for (const Vector2f& point : positions)
        {
            SpriteVertex vertex;
            // From pixels of the working area to units around the pivot: with the pivot at 16 and
            // 100 pixels per unit, x = 0 becomes -0.16. Texture coordinates keep their default.
            vertex.pos = Vector3f((point.x - pivot.x) / settings.pixelsToUnits, (point.y - pivot.y) / settings.pixelsToUnits, 0.0F);
            outputs.vertices->push_back(vertex);
        }
        if (outputs.indices != nullptr)
        {
            // Reversed: the generator winds its triangles the other way round.
            outputs.indices->resize_uninitialized(triangles.size());
            // Reversing the whole list flips each triangle and also their order: 0 1 2, 2 1 3
            // becomes 3 1 2, 2 1 0.
            std::reverse_copy(triangles.begin(), triangles.end(), outputs.indices->begin());
        }
    }

    // An edge with the direction it has in the triangle that first used it, and the number of
    // triangles using it.
    struct EdgeUse
    {
        uint16_t first;
        uint16_t second;
        int triangles;
    };
}

// Detail and tolerance run in opposite directions: 0.25 gives 0.75, and 1 or more gives 0. A
// negative detail is handed on unchanged.
float SpriteOutlineToleranceForDetail(float detail)
{
    return detail >= 0.0F ? 1.0F - std::min(detail, 1.0F) : detail;
}

// Keeps the generator's extrude between 1 and 32: 0 becomes 1, 5 stays 5 and 100 becomes 32.
unsigned SpriteOutlineExtrudeForGenerator(unsigned extrude)
{
    return extrude == 0 ? 1 : std::min(extrude, kMaxGeneratorExtrude);
}

void GenerateSpriteOutline(PPtr<Texture2D> texturePtr, const SpriteOutlineSettings& settings, const SpriteOutlineOutputs& outputs)
{
    const Texture2D* texture = texturePtr;
    if (texture == nullptr)
        return;
    const int textureWidth = texture->GetDataWidth(), textureHeight = texture->GetDataHeight();
    int x0, y0, x1, y1;
    if (!CropToTexture(settings.rect, textureWidth, textureHeight, x0, y0, x1, y1))
        return;
    // Takes off the extra pixel that cropping tolerates. A rectangle starting in that pixel gets a
    // negative width and is refused below.
    const int w = std::min(textureWidth, x1) - x0;
    const int h = std::min(textureHeight, y1) - y0;
    // A request for given outlines without any falls back to tracing the texture.
    const bool fromGivenOutlines = settings.useGivenOutlines && settings.givenOutlines != nullptr && !settings.givenOutlines->empty();
    // No negative area at all, and nothing to trace in an empty one.
    if (w < 0 || h < 0 || (!fromGivenOutlines && (w == 0 || h == 0)))
        return;

    // The pivot in pixels of the working area. The rectangle (16, 8, 32, 16) without offset gives
    // (16, 8).
    const Vector2f pivot(float(w) * 0.5F + settings.offset.x - (settings.rect.x - float(x0)),
                         float(h) * 0.5F + settings.offset.y - (settings.rect.y - float(y0)));
    // Maps mesh positions back to texture pixels as position * scale + offset; for the rectangle
    // above the offsets are 32 and 16. It is written before tracing, so it is set even if the
    // pixels turn out to be unreadable.
    if (outputs.uvTransform != nullptr)
        *outputs.uvTransform = Vector4f(settings.pixelsToUnits, settings.rect.x + pivot.x, settings.pixelsToUnits, settings.rect.y + pivot.y);

    SpriteMeshGenerator generator;
    if (fromGivenOutlines)
    {
        // Given outlines are in texture pixels, so the rectangle's origin is subtracted from each
        // point. This branch does not write outputs.outlines.
        const Vector2f origin(settings.rect.x, settings.rect.y);
        for (const OutlinePath& outline : *settings.givenOutlines)
            generator.AddPath(PathFromPoints(outline, origin, w, h));
    }
    else
    {
        if (!TraceWorkingArea(*texture, x0, y0, w, h, settings, generator))
            return;
        if (outputs.outlines != nullptr)
        {
            OutlinePathList& outlines = *outputs.outlines;
            // Resizing keeps the paths already in the list, so each one is cleared before it is
            // refilled.
            outlines.resize(size_t(generator.GetPathCount()), OutlinePath(kMemDynamicArray));
            for (int i = 0; i < generator.GetPathCount(); ++i)
            {
                const SpriteMeshGenerator::path optimized = generator.GetOptimizedPath(i);
                OutlinePath& outline = outlines[size_t(i)];
                outline.clear();
                outline.reserve(optimized.vertices.size());
                // Relative to the pivot but still in pixels, unlike the mesh vertices, which are
                // divided down to units.
                for (const SpriteMeshGenerator::vertex& vertex : optimized.vertices)
                    outline.push_back(vertex.pos - pivot);
            }
        }
    }

    // Indices are produced along with vertices only; asking for indices alone yields nothing.
    if (outputs.vertices != nullptr)
        WriteMesh(generator, settings, pivot, outputs);
    // Bounds are relative to the working area, and the whole area is reported when the generator
    // finds none.
    if (outputs.rect != nullptr && !generator.FindBounds(*outputs.rect))
        *outputs.rect = Rectf(0.0F, 0.0F, float(w), float(h));
}

// An edge used by exactly one triangle lies on the border. Those edges are collected and chained
// end to start. For the quad 0 1 2, 2 1 3 the edge 1-2 is used twice and drops out, and the rest
// chain to the outline 0, 1, 3, 2.
void GenerateOutlineFromMeshData(const dynamic_array<uint16_t>& indices, const dynamic_array<SpriteVertex>& vertices,
                                 OutlinePath& outline)
{
    // Edges in the order first met, keyed by their two indices in either order.
    dynamic_array<EdgeUse> edges(kMemTempAlloc);
    std::unordered_map<uint32_t, size_t> edgeIndex;
    edgeIndex.reserve(32);
    const size_t vertexCount = vertices.size();
    // Indices left over after the last full triangle are ignored.
    for (size_t t = 0; t + 3 <= indices.size(); t += 3)
    {
        const uint16_t corners[3] = {indices[t], indices[t + 1], indices[t + 2]};
        // Skips the whole triangle, because its corners are later used to index the vertices.
        if (corners[0] >= vertexCount || corners[1] >= vertexCount || corners[2] >= vertexCount)
            continue;
        for (int e = 0; e < 3; ++e)
        {
            const uint16_t a = corners[e], b = corners[(e + 1) % 3];
            // The smaller index goes into the upper 16 bits, so 1-2 and 2-1 share the key
            // 0x00010002 and neighbouring triangles meet in one entry.
            const uint32_t key = (uint32_t(std::min(a, b)) << 16) | std::max(a, b);
            auto found = edgeIndex.find(key);
            if (found != edgeIndex.end())
            {
                ++edges[found->second].triangles;
                continue;
            }
            edgeIndex.emplace(key, edges.size());
            edges.push_back(EdgeUse{a, b, 1});
        }
    }

    dynamic_array<EdgeUse> boundary(kMemTempAlloc);
    for (const EdgeUse& edge : edges)
    {
        if (edge.triangles == 1)
            boundary.push_back(edge);
    }
    // Puts at place i the edge that starts where the previous one ends. If there is none, the edge
    // already there begins a new stretch, so separate loops follow one another in the same list.
    for (size_t i = 1; i < boundary.size(); ++i)
    {
        for (size_t j = i; j < boundary.size(); ++j)
        {
            // Compares in one direction only, which relies on the triangles winding the same way.
            if (boundary[j].first == boundary[i - 1].second)
            {
                std::swap(boundary[i], boundary[j]);
                break;
            }
        }
    }

    outline.clear();
    outline.reserve(boundary.size());
    for (const EdgeUse& edge : boundary)
    {
        // The start point is enough, since an edge's end is the start of the next; the outline
        // closes implicitly.
        const Vector3f& position = vertices[edge.first].pos;
        outline.push_back(Vector2f(position.x, position.y));
    }
}

// Builds a shape around the origin, then stretches it to the requested pixel size. Zero sides
// stand for a rectangle.
void GeneratePolygonOutlineVerticesOfSize(int sides, OutlinePath& outline, int width, int height)
{
    if (sides == 0)
    {
        const Vector2f square[4] = {Vector2f(-0.5F, -0.5F), Vector2f(-0.5F, 0.5F), Vector2f(0.5F, 0.5F), Vector2f(0.5F, -0.5F)};
        outline.assign(square, square + 4);
    }
    else
    {
        Polygon2D polygon;
        polygon.GenerateNSidedPolygon(sides, Vector2f(0.5F, 0.5F), Vector2f(0.0F, 0.0F));
        outline = polygon.GetPath(0);
    }
    // Moves the range -0.5 to 0.5 onto 0 to the full size: with width 64, -0.5 becomes 0 and 0.5
    // becomes 64.
    const float w = float(width), h = float(height);
    for (Vector2f& point : outline)
        point = Vector2f(point.x * w + w * 0.5F, point.y * h + h * 0.5F);
}

// Flattens the box onto its centre depth. The corners run lower left, lower right, upper left,
// upper right, which callers must match in their indices.
void GetAABBVerticesForSprite(const AABB& box, Vector3f out[4])
{
    const Vector3f& center = box.GetCenter();
    const Vector3f low = box.GetMin(), high = box.GetMax();
    out[0] = Vector3f(low.x, low.y, center.z);
    out[1] = Vector3f(high.x, low.y, center.z);
    out[2] = Vector3f(low.x, high.y, center.z);
    out[3] = Vector3f(high.x, high.y, center.z);
}

// Returns true when the rectangle is unusable, not when it succeeds. A zero-sized rectangle that
// fits still counts as usable.
bool GetSpriteMeshRectPixelBounds(int textureWidth, int textureHeight, const Rectf& rect, int& left, int& bottom, int& right,
                                  int& top)
{
    // Zeroed because cropping leaves them alone when it fails, and the outputs are written in
    // either case.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const bool usable = CropToTexture(rect, textureWidth, textureHeight, x0, y0, x1, y1);
    left = x0;
    bottom = y0;
    right = std::min(x1, textureWidth);
    top = std::min(y1, textureHeight);
    // A rectangle of negative size within the tolerance covers nothing either.
    return !usable || right < left || top < bottom;
}
