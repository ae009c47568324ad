// Cube face geometry: layout tables, texel directions and solid angles, the
// normaliser cube and the seam fix-up.
#include "Runtime/Graphics/CubemapProcessor.h"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

// Owns the float storage of cube faces and converts between texels and directions on the unit
// sphere. The layout tables drive both: FacePointToVect turns a face position into a direction
// through sgFace2DMapping, and VectToTexelCoord goes back through the same axes.
// BuildNormalizerSolidAngleCubemap stores these directions with their solid angles for the
// filters. FixupCubeEdges makes borders match across faces, either by blending texels in modes 1
// to 4 or, in modes 5 to 7, by relying on directions that TexelCoordToVect has already shifted.
CImageSurface::~CImageSurface()
{
    delete[] data;
}

// Frees the old storage first, so pointers from GetSurfaceTexelPtr go stale. Test data to learn
// whether there is storage: a non-positive size returns with data null but the sizes as passed.
void Init(CImageSurface& surface, int width, int height, int channels)
{
    delete[] surface.data;
    surface.data = nullptr;
    surface.width = width;
    surface.height = height;
    surface.channels = channels;
    if (width <= 0 || height <= 0 || channels <= 0)
        return;
    const size_t limit = SIZE_MAX / sizeof(float);
    size_t count = size_t(width);
    // Dividing the limit instead of multiplying the sizes keeps the check itself from wrapping,
    // and the second product is formed only once the first is known to fit.
    if (count > limit / size_t(height) || count * size_t(height) > limit / size_t(channels) ||
        (surface.data = new (std::nothrow) float[count * size_t(height) * size_t(channels)]) == nullptr)
        surface.width = surface.height = surface.channels = 0;
}

void Clear(CImageSurface& surface)
{
    delete[] surface.data;
    surface.data = nullptr;
    surface.width = surface.height = surface.channels = 0;
}

// No bounds check. With width 8 and 4 channels, texel (1, 2) starts at float (1 + 2 * 8) * 4 = 68.
float* GetSurfaceTexelPtr(const CImageSurface& surface, int x, int y)
{
    return surface.data + (size_t(x) + size_t(y) * size_t(surface.width)) * size_t(surface.channels);
}

// An inverted box counts as empty, and the first Augment sets both bounds to its point.
void CBBoxInt32::Clear()
{
    for (int i = 0; i < 3; ++i)
    {
        min[i] = 2147483647;
        max[i] = -2147483647 - 1;
    }
}

// Bounds are inclusive, so min equal to max still holds one texel.
bool CBBoxInt32::Empty() const
{
    return max[0] < min[0] || max[1] < min[1] || max[2] < min[2];
}

void CBBoxInt32::Augment(int32_t x, int32_t y, int32_t z)
{
    const int32_t p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
    {
        min[i] = std::min(min[i], p[i]);
        max[i] = std::max(max[i], p[i]);
    }
}

void CBBoxInt32::ClampMin(int32_t x, int32_t y, int32_t z)
{
    min[0] = std::max(min[0], x);
    min[1] = std::max(min[1], y);
    min[2] = std::max(min[2], z);
}

// Lowers max alone, so a box wholly outside turns empty: 5..9 clamped to 3 becomes 5..3. ClampMin
// does the same from below.
void CBBoxInt32::ClampMax(int32_t x, int32_t y, int32_t z)
{
    max[0] = std::min(max[0], x);
    max[1] = std::min(max[1], y);
    max[2] = std::min(max[2], z);
}

// Faces run +X, -X, +Y, -Y, +Z, -Z. On face 0, s = 1 and t = 0 give the point (1, 0, -1) before
// normalising.
const float sgFace2DMapping[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}},
    {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
    {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
};

// The table is symmetric: face 0 left leads to face 4 right, and face 4 right leads back. An edit
// has to change both entries.
const int sg_CubeNgh[6][4][2] = {
    {{4, kCubeEdgeRight}, {5, kCubeEdgeLeft}, {2, kCubeEdgeRight}, {3, kCubeEdgeRight}},
    {{5, kCubeEdgeRight}, {4, kCubeEdgeLeft}, {2, kCubeEdgeLeft}, {3, kCubeEdgeLeft}},
    {{1, kCubeEdgeTop}, {0, kCubeEdgeTop}, {5, kCubeEdgeTop}, {4, kCubeEdgeTop}},
    {{1, kCubeEdgeBottom}, {0, kCubeEdgeBottom}, {4, kCubeEdgeBottom}, {5, kCubeEdgeBottom}},
    {{1, kCubeEdgeRight}, {0, kCubeEdgeLeft}, {2, kCubeEdgeBottom}, {3, kCubeEdgeTop}},
    {{0, kCubeEdgeRight}, {1, kCubeEdgeLeft}, {2, kCubeEdgeTop}, {3, kCubeEdgeBottom}},
};

// Listing an edge twice would apply its fade twice.
const int sg_CubeEdgeList[12][2] = {
    {0, kCubeEdgeLeft}, {0, kCubeEdgeRight}, {0, kCubeEdgeTop}, {0, kCubeEdgeBottom},
    {1, kCubeEdgeLeft}, {1, kCubeEdgeRight}, {1, kCubeEdgeTop}, {1, kCubeEdgeBottom},
    {4, kCubeEdgeTop}, {4, kCubeEdgeBottom}, {5, kCubeEdgeTop}, {5, kCubeEdgeBottom},
};

// A corner number adds 4 for positive x, 2 for positive y and 1 for positive z, so (1, 1, -1) is
// 6. Each number occurs on exactly three faces.
const int sg_CubeCornerList[6][4] = {
    {7, 6, 5, 4}, {2, 3, 0, 1}, {2, 6, 3, 7}, {1, 5, 0, 4}, {3, 7, 1, 5}, {6, 2, 4, 0},
};

namespace
{
    // The texel centre mapped to -1..1.
    inline float TexelCentreToFace(float u, int size)
    {
        // For size 4 the centres run from -0.75 to 0.75, half a texel short of the face edges.
        return (u + 0.5f + u + 0.5f) / float(size) - 1.0f;
    }

    void FacePointToVect(int face, float s, float t, float* out)
    {
        const float(&m)[3][3] = sgFace2DMapping[face];
        float p[3];
        for (int i = 0; i < 3; ++i)
            p[i] = m[0][i] * s + m[1][i] * t + m[2][i];
        // The point lies on a cube face at distance 1 from the centre, so the length is never
        // zero.
        float inverse = 1.0f / std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (int i = 0; i < 3; ++i)
            out[i] = p[i] * inverse;
    }

    inline float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

    // Border texels pushed out by an angle that grows with the face size.
    void EdgeTiltedVect(int face, float u, float v, int size, float* out)
    {
        const float n = float(size);
        const float s = TexelCentreToFace(u, size), t = TexelCentreToFace(v, size);
        float d[3];
        FacePointToVect(face, s, t, d);
        float corner[3], cornerTexel[3];
        FacePointToVect(face, s < 0 ? -1.0f : 1.0f, t < 0 ? -1.0f : 1.0f, corner);
        const float ks = (s < 0 ? 1.0f : 2.0f * (n - 1.0f) + 1.0f) / n - 1.0f;
        const float kt = (t < 0 ? 1.0f : 2.0f * (n - 1.0f) + 1.0f) / n - 1.0f;
        FacePointToVect(face, ks, kt, cornerTexel);
        // The angle between the centre of the quadrant's corner texel and the true cube corner.
        const float alpha = std::acos(Dot3(corner, cornerTexel));
        const float levels = std::log(std::min(n, 128.0f)) / std::log(2.0f);
        // Truncation leaves 1 for the first and last texel and 0 for those between, so inner
        // texels get tau = 1 and keep direction d.
        const int eu = std::abs(int(2.0f * u / (n - 1.0f) - 1.0f));
        const int ev = std::abs(int(2.0f * v / (n - 1.0f) - 1.0f));
        const float* normal = sgFace2DMapping[face][2];
        const float theta = std::acos(Dot3(normal, d));
        if (theta == 0.0f)
        {
            for (int i = 0; i < 3; ++i)
                out[i] = normal[i];
            return;
        }
        const double beta = double(alpha) * 0.5;
        // The push is the whole of alpha at size 2, where each texel lands on its cube corner, and
        // falls to half of alpha at size 128 and above.
        const double g = (double(levels) - 1.0) / -6.0 + 1.0;
        const double e = (double(alpha) - beta) * g + beta;
        const double tau = (double(std::max(eu, ev)) * e) / double(theta) + 1.0;
        const double sinTheta = std::sin(double(theta));
        // Interpolates along the arc from the normal through d; tau above 1 runs past d, to angle
        // theta + e for a border texel.
        const double wn = std::sin((1.0 - tau) * theta) / sinTheta;
        const double wd = std::sin(tau * theta) / sinTheta;
        for (int i = 0; i < 3; ++i)
            out[i] = float(normal[i] * wn + d[i] * wd);
    }

    // The step points into the face, so a fade can walk inwards from whichever edge it starts at.
    void FaceEdgeTexel(int edge, int k, int size, int* x, int* y, int* stepX, int* stepY)
    {
        switch (edge)
        {
            case kCubeEdgeLeft: *x = 0, *y = k, *stepX = 1, *stepY = 0; break;
            case kCubeEdgeRight: *x = size - 1, *y = k, *stepX = -1, *stepY = 0; break;
            case kCubeEdgeTop: *x = k, *y = 0, *stepX = 0, *stepY = 1; break;
            default: *x = k, *y = size - 1, *stepX = 0, *stepY = -1; break;
        }
    }
}

// The shifting modes need size above 1, since they divide by size - 1; a single texel uses its
// plain centre.
void TexelCoordToVect(int face, float u, float v, int size, float* direction, int fixupMode)
{
    if (size > 1 && fixupMode == 5)
    {
        EdgeTiltedVect(face, u, v, size, direction);
        return;
    }
    float s, t;
    const float n = float(size);
    if (size > 1 && fixupMode == 7)
    {
        // Puts the outer texels exactly on the face edges, so neighbouring faces share border
        // directions.
        s = 2.0f * u / (n - 1.0f) - 1.0f;
        t = 2.0f * v / (n - 1.0f) - 1.0f;
    }
    else
    {
        s = TexelCentreToFace(u, size);
        t = TexelCentreToFace(v, size);
        if (size > 1 && fixupMode == 6)
        {
            // Chosen so that the outermost centre reaches 1: for size 4, 0.75 cubed * 16 / 27 =
            // 0.25, added to 0.75. Texels near the middle barely move.
            const float warp = n * n / ((n - 1.0f) * (n - 1.0f) * (n - 1.0f));
            s = std::pow(s, 3.0f) * warp + s;
            t = std::pow(t, 3.0f) * warp + t;
        }
    }
    FacePointToVect(face, s, t, direction);
}

void VectToTexelCoord(const float* direction, int size, int* face, int* x, int* y)
{
    const float ax = std::fabs(direction[0]), ay = std::fabs(direction[1]), az = std::fabs(direction[2]);
    float magnitude;
    if (ax >= ay && ax >= az)
        *face = direction[0] >= 0 ? 0 : 1, magnitude = ax;
    else if (ay >= az)
        *face = direction[1] >= 0 ? 2 : 3, magnitude = ay;
    else
        *face = direction[2] >= 0 ? 4 : 5, magnitude = az;
    // The negated test also catches a NaN magnitude; face is already set by then.
    if (!(magnitude > 0.0f) || size < 1)
    {
        *x = *y = 0;
        return;
    }
    const float inverse = 1.0f / magnitude;
    const float q[3] = {direction[0] * inverse, direction[1] * inverse, direction[2] * inverse};
    // Maps -1..1 to 0..size - 1 and rounds down: with size 4, s = 0.5 gives 1.5 * 1.5 = 2.25, so
    // column 2.
    const float half = float(size - 1) * 0.5f;
    const float fx = std::floor((Dot3(q, sgFace2DMapping[*face][0]) + 1.0f) * half);
    const float fy = std::floor((Dot3(q, sgFace2DMapping[*face][1]) + 1.0f) * half);
    *x = std::clamp(int(std::clamp(fx, 0.0f, float(size - 1))), 0, size - 1);
    *y = std::clamp(int(std::clamp(fy, 0.0f, float(size - 1))), 0, size - 1);
}

float* GetCubeMapTexelPtr(const float* direction, const CImageSurface* cube)
{
    int face, x, y;
    VectToTexelCoord(direction, cube[0].width, &face, &x, &y);
    return GetSurfaceTexelPtr(cube[face], x, y);
}

// Adds and subtracts the signed areas from the face centre to the four texel corners. A face of
// size 1 gives 4 * pi / 6, a sixth of the sphere; by symmetry the face index does not matter.
float TexelCoordSolidAngle(int, float u, float v, int size)
{
    const float s = TexelCentreToFace(u, size), t = TexelCentreToFace(v, size);
    const float h = 1.0f / float(size);
    auto area = [](float x, float y) { return std::atan2(x * y, std::sqrt(x * x + y * y + 1.0f)); };
    const float x0 = s - h, x1 = s + h, y0 = t - h, y1 = t + h;
    return area(x0, y0) - area(x0, y1) - area(x1, y0) + area(x1, y1);
}

// Channels 0 to 2 take the direction, channel 3 the solid angle. The mode shifts directions but
// not solid angles. A face that gets no storage is left null for callers to test.
void BuildNormalizerSolidAngleCubemap(int size, CImageSurface* cube, int fixupMode)
{
    for (int face = 0; face < 6; ++face)
    {
        Init(cube[face], size, size, 4);
        if (cube[face].data == nullptr)
            continue;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                float* texel = GetSurfaceTexelPtr(cube[face], x, y);
                TexelCoordToVect(face, float(x), float(y), size, texel, fixupMode);
                texel[3] = TexelCoordSolidAngle(face, float(x), float(y), size);
            }
    }
}

void FixupCubeEdges(CImageSurface* cube, int fixupMode, int width)
{
    // Modes outside 0..7 are treated as 0.
    if (fixupMode <= 0 || fixupMode > 7 || width == 0)
        return;
    const int n = cube[0].width, channels = cube[0].channels;
    if (n < 1)
        return;
    // These modes have shifted the sampling directions instead, so only the single-texel case
    // needs averaging.
    if (fixupMode >= 5 && n != 1)
        return;
    if (n == 1)
    {
        for (int c = 0; c < channels; ++c)
        {
            float sum = 0.0f;
            for (int face = 0; face < 6; ++face)
                sum += cube[face].data[c];
            float mean = sum / 6.0f;
            for (int face = 0; face < 6; ++face)
                cube[face].data[c] = mean;
        }
        return;
    }

    // Corners: the three face texels of each cube corner get their mean.
    float* corners[8][3];
    int filled[8] = {};
    for (int face = 0; face < 6; ++face)
    {
        const int xs[4] = {0, n - 1, 0, n - 1}, ys[4] = {0, 0, n - 1, n - 1};
        for (int i = 0; i < 4; ++i)
        {
            int corner = sg_CubeCornerList[face][i];
            corners[corner][filled[corner]++] = GetSurfaceTexelPtr(cube[face], xs[i], ys[i]);
        }
    }
    // Corners are settled apart from the edges because three faces meet there, not two.
    for (int corner = 0; corner < 8; ++corner)
        for (int c = 0; c < channels; ++c)
        {
            float mean = (0.0f + corners[corner][0][c] + corners[corner][1][c] + corners[corner][2][c]) * 0.33333334f;
            for (int i = 0; i < 3; ++i)
                corners[corner][i][c] = mean;
        }

    // Stopping at half the face keeps fades from opposite edges apart: size 8 and width 10 give
    // depth 4.
    const int depth = std::min(width, n / 2);
    for (const int(&edge)[2] : sg_CubeEdgeList)
    {
        const int faceA = edge[0], edgeA = edge[1];
        const int faceB = sg_CubeNgh[faceA][edgeA][0], edgeB = sg_CubeNgh[faceA][edgeA][1];
        // Some edge pairs run in opposite directions: equal edges, left with bottom, and right
        // with top. Along face 0's top z falls while along face 2's right it rises, so k pairs
        // with n - 1 - k.
        const bool reversed = edgeA == edgeB || edgeA + edgeB == 3;
        for (int k = 1; k <= n - 2; ++k)
        {
            int ax, ay, adx, ady, bx, by, bdx, bdy;
            FaceEdgeTexel(edgeA, k, n, &ax, &ay, &adx, &ady);
            FaceEdgeTexel(edgeB, reversed ? n - 1 - k : k, n, &bx, &by, &bdx, &bdy);
            float* p = GetSurfaceTexelPtr(cube[faceA], ax, ay);
            float* q = GetSurfaceTexelPtr(cube[faceB], bx, by);
            for (int c = 0; c < channels; ++c)
            {
                // Modes 1 and 2 need the values from before the averaging.
                const float pv = p[c], qv = q[c];
                const float mean = (pv + qv) * 0.5f;
                p[c] = q[c] = mean;
                for (int i = 1; i < depth; ++i)
                {
                    // With depth 4, r runs 0.75, 0.5, 0.25, and h smooths it to about 0.84, 0.5,
                    // 0.16.
                    const float r = float(depth - i) / float(depth);
                    const float h = float((double(r) * -2.0 + 3.0) * double(r) * double(r));
                    float& ai = GetSurfaceTexelPtr(cube[faceA], ax + adx * i, ay + ady * i)[c];
                    float& bi = GetSurfaceTexelPtr(cube[faceB], bx + bdx * i, by + bdy * i)[c];
                    // Modes 1 and 2 pass on the border's own correction and so keep inner detail;
                    // 3 and 4 pull texels towards the mean. With pv 10, mean 8, ai 12 and r 0.5,
                    // mode 1 gives 11 and mode 3 gives 10.
                    switch (fixupMode)
                    {
                        case 1: ai -= (pv - mean) * r; bi -= (qv - mean) * r; break;
                        case 2: ai -= (pv - mean) * h; bi -= (qv - mean) * h; break;
                        case 3: ai -= (ai - mean) * r; bi -= (bi - mean) * r; break;
                        default: ai -= (ai - mean) * h; bi -= (bi - mean) * h; break;
                    }
                }
            }
        }
    }
}

// Expects unit vectors, as the dot product goes straight to acos.
void slerp(float* out, const float* a, const float* b, float t)
{
    const float theta = std::acos(Dot3(a, b));
    if (theta == 0.0f)
    {
        for (int i = 0; i < 3; ++i)
            out[i] = a[i];
        return;
    }
    // Opposite vectors have no unique arc between them, so the result is a zero vector.
    if (theta == float(M_PI))
    {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    const float sinTheta = std::sin(theta);
    const float wa = float(std::sin((1.0 - double(t)) * theta)) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] * wa + b[i] * wb;
}
