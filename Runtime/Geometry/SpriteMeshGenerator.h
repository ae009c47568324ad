#pragma once
// Turns the pixels of a sprite into outline paths that cover every solid pixel
// with few vertices, and into a triangle mesh of the area they enclose.
//
// Coordinates are pixel corners: x along a row, y with the row number, so
// corner (x, y) is the top-left corner of pixel (x, y) with row 0 on top. Outer
// outlines run with positive signed area, holes with negative.
//
// A generator serves one image on one thread and is then destroyed.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/dynamic_bitset.h"
#include <cstdint>

class SpriteMeshGenerator
{
public:
    // Sign values of outlines: an outer boundary or a hole.
    static constexpr int kOuter = '+';
    static constexpr int kHole = '-';

    // The neighbour offsets of the outline search, in search order.
    static const int dt[8][2];
    // The dt index to start searching at for the step from previous to current:
    // the one after previous's own direction. -1 when both are the same point.
    static int search_start(const Vector2f& previous, const Vector2f& current);

    struct vertex
    {
        vertex() = default;
        explicit vertex(const Vector2f& position) : pos(position) {}

        Vector2f pos;
        Vector2f normal;
        // +1: a notch, removed by joining its neighbours; -1: a corner, removed
        // by pushing its neighbours outward.
        int convexity = 0;
        // Accumulated cost of removed neighbours.
        float penalty = 0.0F;
        // Removal cost; negative while the vertex may not be removed.
        float cost = 0.0F;
        // How far a corner's neighbours move along their normals on removal.
        float offset = 0.0F;
    };
    typedef dynamic_array<vertex> vertex_list;

    // The corners of an image's pixel grid: a corner is set when one of the
    // up to four pixels touching it is solid.
    class mask
    {
    public:
        mask() = default;
        // Pixels are w x h, row-major; alpha above alphaTolerance is solid.
        // extrude grows the solid pixels by that city-block distance first.
        mask(const ColorRGBA32* pixels, int w, int h, uint8_t alphaTolerance, unsigned int extrude);

        // Sets every pixel within distance of a set pixel of the width x
        // height grid. False (nothing done) for an empty grid.
        bool dilate(int distance, dynamic_bitset& pixels) const;
        // City-block distance of every pixel to the nearest set one; pixels
        // with no set pixel get width + height. False without an output.
        bool mdist(unsigned int* out, const dynamic_bitset& pixels) const;

        // Cells outside the grid read as clear and ignore writes.
        bool test(int x, int y) const { return inside(x, y) && bits.test(index(x, y)); }
        void set(int x, int y, bool value);
        void toggle(int x, int y);
        // The first set cell in row-major order; false when none is set.
        bool find_first(int& x, int& y) const;

        int width = 0;
        int height = 0;
        dynamic_bitset bits = dynamic_bitset(kMemDefault);

    private:
        bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
        size_t index(int x, int y) const { return (size_t)x + (size_t)y * (size_t)width; }
    };

    // A range of a closed vertex list running forward from first to last,
    // with the vertex farthest from its chord. Heaps order it by span alone.
    struct path_segment
    {
        path_segment(const vertex_list& vertices, int first, int last);

        // Sets span; returns the farthest vertex of the range (the later one
        // on ties), -1 for an empty range.
        int max_distance(const vertex_list& vertices, int first, int last);

        bool operator<(const path_segment& other) const { return span < other.span; }

        int first;
        int last;
        int split;
        // Vertices from first up to but excluding last.
        int span;
    };

    // One traced outline. Indices into its lists wrap around.
    class path
    {
    public:
        path() = default;
        // Turns the corner chain into a polyline pushed offset along its
        // normals, keeps its bounds and remembers it in optimized.
        path(const vertex_list& traced, int width, int height, int sign, float area, float offset);

        // Polyline of the corner chain, pushed along the normals. False
        // (nothing done) with fewer than 3 vertices.
        bool opt(float offset);
        // Appends the kept indices of the range first..last to out.
        void fit(dynamic_array<int>& out, int first, int last) const;
        // Recompute one vertex's normal / convexity; false with fewer than 3 vertices.
        bool dec(int index);
        bool inf(int index);
        // Bounds of vertices, clamped into the image.
        void bbox();
        // For paths made from given points rather than traced.
        void SetSizeUnOptimized(int width, int height);
        // The vertex farthest from index (the later one on ties), -1 when empty.
        int find_max_distance(int index) const;

        // Removal costs of a notch / a corner vertex. False with fewer than 3 / 5 vertices.
        bool cve_cost(int index);
        bool cvx_cost(int index);
        // The removable vertex of least penalty + cost (first on ties), -1 when none.
        int min_cost() const;
        // Removes the cheapest vertex whose removal keeps the outline from
        // crossing itself. False when none can go or with fewer than 5 vertices.
        bool select();
        // Whether segment a-b crosses an edge of the outline; edges sharing an
        // end point with it and parallel edges do not count.
        bool self_intersect(const Vector2f& a, const Vector2f& b) const;
        // Restarts from optimized and reduces vertices towards (1 - tolerance)
        // of its count. Mode 1 removes vertices while covering every solid
        // pixel, then clips outer outlines to their bounds; other modes keep
        // the most significant vertices by subdivision.
        void simplify(float tolerance, int mode);

        // Sides: 1 left (x >= minX), 2 right (x <= maxX), 4 bottom (y <= maxY),
        // 8 top (y >= minY).
        bool clip_test(const Vector2f& point, int side) const;
        // Where the line through a (inside) and b meets the side's bound.
        Vector2f clip_isec(const Vector2f& a, const Vector2f& b, int side) const;
        void clip_edge(int side);
        void clip();

        vertex_list vertices;
        int width = 0;
        int height = 0;
        int sign = kOuter;
        float area = 0.0F;
        float minX = 0.0F;
        float minY = 0.0F;
        float maxX = 0.0F;
        float maxY = 0.0F;
        // The polyline as built; every simplification starts again from it.
        vertex_list optimized;
        // Vertices whose normal, convexity and cost are out of date.
        dynamic_array<int> dirty;

    private:
        int wrap(int index) const { return wrap(index, (int)vertices.size()); }
        static int wrap(int index, int count) { return ((index % count) + count) % count; }
        vertex& at(int index) { return vertices[wrap(index)]; }
        const vertex& at(int index) const { return vertices[wrap(index)]; }
    };
    typedef dynamic_array<path> path_list;

    // Traces the image, keeps the outlines (holes only with holeDetection),
    // simplifies them with tolerance (negative: chosen from the area, and
    // small holes dropped) and rounds them to whole pixels. Adds to the paths
    // already held.
    void MakeShape(const ColorRGBA32* pixels, int width, int height, float tolerance, uint8_t alphaTolerance,
                   bool holeDetection, unsigned int extrude, float offset, int mode);
    // Triangulates the paths by the non-zero rule into indexed triangles.
    // Without paths the outputs are untouched; when the tessellation fails or
    // needs more positions than 16-bit indices reach, they are left empty.
    void Decompose(dynamic_array<Vector2f>& positions, dynamic_array<uint16_t>& indices, bool roundToPixels) const;
    // A copy of path index without its collinear vertices; an empty path for
    // an index outside the paths.
    path GetOptimizedPath(int index) const;
    // Bounds of all paths as built; false (rect untouched) without paths.
    bool FindBounds(Rectf& rect) const;
    // 1 - area * factor / weight, clamped to [0, 1], where the weight counts
    // the vertices of the paths held.
    float evaluateLOD(float area, float factor) const;

    // The next traced contour of the work mask, its sign and absolute area.
    // Contours of area below 4 are dropped. False when no corner is left.
    bool contour(vertex_list& out, int& sign, float& area);
    // Inverts the interior of a traced contour in the work mask.
    void invmask(const vertex_list& contour);
    // One step of the outline search on the work mask; false with (-1, -1).
    bool trace(const Vector2f& previous, const Vector2f& current, Vector2f& next) const;

    int GetPathCount() const { return (int)m_Outlines.size(); }
    const path& GetPath(int index) const { return m_Outlines[index]; }
    path& GetPath(int index) { return m_Outlines[index]; }
    // For callers that already have outlines (see path::SetSizeUnOptimized).
    void AddPath(const path& outline) { m_Outlines.push_back(outline); }

    // Both masks are built from the same pixels; tracing consumes the work one.
    void BuildMasks(const ColorRGBA32* pixels, int width, int height, uint8_t alphaTolerance, unsigned int extrude);
    const mask& GetSourceMask() const { return m_SourceMask; }
    const mask& GetWorkMask() const { return m_WorkMask; }

private:
    path_list m_Outlines;
    mask m_SourceMask;
    mask m_WorkMask;
};

// Removes each vertex for which predicate(previous, vertex, next) holds,
// walking the list once and then checking across its two ends.
void ProcessVertices(SpriteMeshGenerator::vertex_list& vertices,
                     bool (*predicate)(const SpriteMeshGenerator::vertex& previous, const SpriteMeshGenerator::vertex& current,
                                       const SpriteMeshGenerator::vertex& next));
// The predicate of the generator: current lies within 1e-4 of the segment
// between its neighbours.
bool IsCollinearVertex(const SpriteMeshGenerator::vertex& previous, const SpriteMeshGenerator::vertex& current,
                       const SpriteMeshGenerator::vertex& next);
