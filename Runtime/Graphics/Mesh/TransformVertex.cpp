/*
 * Transforms vertices on the CPU and packs them tightly into an output stream, with two entry
 * points for two kinds of source. The strided one reads interleaved vertices, builds the normal
 * matrix once and picks one of eight instantiations of a shared loop through a table. The other
 * takes one iterator per channel and rescales directions by the length of the matrix's first
 * column. Both append channel after channel through a moving dst pointer, so the order of the
 * store calls is the output vertex layout.
 */
#include "Runtime/Graphics/Mesh/TransformVertex.h"
#include "Runtime/Math/Matrix3x3.h"
#include <cmath>
#include <cstring>

namespace
{
    // Sources and destinations are byte streams: no alignment is assumed.
    inline Vector3f LoadVector3(const uint8_t* p)
    {
        float v[3];
        memcpy(v, p, sizeof(v));
        return Vector3f(v[0], v[1], v[2]);
    }

    // Returns the position just past the written floats, so callers chain stores by assigning the
    // result back to dst.
    inline uint8_t* StoreFloats(uint8_t* dst, const float* values, int count)
    {
        memcpy(dst, values, count * sizeof(float));
        return dst + count * sizeof(float);
    }

    inline uint8_t* StoreVector3(uint8_t* dst, const Vector3f& v)
    {
        const float values[3] = {v.x, v.y, v.z};
        return StoreFloats(dst, values, 3);
    }

    // Column 3 holds the translation. The point's w is taken as 1 and there is no perspective
    // divide, so the matrix is expected to be affine.
    inline Vector3f TransformPoint(const Matrix4x4f& m, const Vector3f& v)
    {
        return Vector3f(m.Get(0, 0) * v.x + m.Get(0, 1) * v.y + m.Get(0, 2) * v.z + m.Get(0, 3),
                        m.Get(1, 0) * v.x + m.Get(1, 1) * v.y + m.Get(1, 2) * v.z + m.Get(1, 3),
                        m.Get(2, 0) * v.x + m.Get(2, 1) * v.y + m.Get(2, 2) * v.z + m.Get(2, 3));
    }

    // Leaves out column 3, so translation does not move a direction. The result is not normalised:
    // a scale of 2 in x turns (1, 0, 0) into (2, 0, 0).
    inline Vector3f TransformDirection(const Matrix4x4f& m, const Vector3f& v)
    {
        return Vector3f(m.Get(0, 0) * v.x + m.Get(0, 1) * v.y + m.Get(0, 2) * v.z,
                        m.Get(1, 0) * v.x + m.Get(1, 1) * v.y + m.Get(1, 2) * v.z,
                        m.Get(2, 0) * v.x + m.Get(2, 1) * v.y + m.Get(2, 2) * v.z);
    }
}

// The template arguments turn the per-vertex channel tests into compile-time constants. An offset
// is read only when its kHas argument is true and must then be non-negative. A channel the source
// has wins over its default flag, and without kUseFlags the default flags are ignored.
template<bool kHasNormals, bool kHasTangents, bool kUseFlags>
void TransformVerticesInnerLoop(uint8_t* dst, const Matrix4x4f& matrix, const Matrix3x3f& normalMatrix, uint32_t vertexCount,
                                const uint8_t* src, int normalOffset, int tangentOffset, uint32_t srcStride,
                                const uint8_t* extraSrc, uint32_t extraStride, uint32_t extraSize,
                                GfxTransformVerticesFlags flags)
{
    // Rounds down to whole 4-byte words: an extraSize of 6 copies 4 bytes. The source still
    // advances by the full extraStride.
    const uint32_t extraBytes = (extraSize / 4) * 4;
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        dst = StoreVector3(dst, TransformPoint(matrix, LoadVector3(src)));

        if (kHasNormals)
        {
            dst = StoreVector3(dst, normalMatrix.MultiplyVector3(LoadVector3(src + normalOffset)));
        }
        else if (kUseFlags && (flags & kTransformVerticesDefaultNormal))
        {
            const float normal[3] = {0.0f, 0.0f, 1.0f};
            dst = StoreFloats(dst, normal, 3);
        }

        if (kUseFlags && (flags & kTransformVerticesDefaultColor))
        {
            memset(dst, 0xFF, 4);
            dst += 4;
        }
        if (kUseFlags && (flags & kTransformVerticesDefaultTexCoord))
        {
            const float uv[2] = {0.0f, 0.0f};
            dst = StoreFloats(dst, uv, 2);
        }

        // The extra words sit between the texcoord and the tangent, so moving this block changes
        // the vertex layout. A null extraSrc adds no bytes.
        if (extraSrc != nullptr)
        {
            memcpy(dst, extraSrc, extraBytes);
            dst += extraBytes;
            extraSrc += extraStride;
        }

        if (kHasTangents)
        {
            float tangent[4];
            memcpy(tangent, src + tangentOffset, sizeof(tangent));
            // Tangents lie along the surface, so they take the object matrix even when normals
            // take its inverse transpose. The fourth component is a sign, not a coordinate, and
            // passes through unchanged.
            const Vector3f xyz = TransformDirection(matrix, Vector3f(tangent[0], tangent[1], tangent[2]));
            const float out[4] = {xyz.x, xyz.y, xyz.z, tangent[3]};
            dst = StoreFloats(dst, out, 4);
        }
        else if (kUseFlags && (flags & kTransformVerticesDefaultTangent))
        {
            const float tangent[4] = {1.0f, 0.0f, 0.0f, 1.0f};
            dst = StoreFloats(dst, tangent, 4);
        }

        src += srcStride;
    }
}

// The template body is visible only in this source file, so every combination that other files may
// call has to be instantiated here.
#define NORVO_INSTANTIATE_TRANSFORM_LOOP(n, t, f)                                                                         \
    template void TransformVerticesInnerLoop<n, t, f>(uint8_t*, const Matrix4x4f&, const Matrix3x3f&, uint32_t,         \
                                                      const uint8_t*, int, int, uint32_t, const uint8_t*, uint32_t,    \
                                                      uint32_t, GfxTransformVerticesFlags);
NORVO_INSTANTIATE_TRANSFORM_LOOP(false, false, false)
NORVO_INSTANTIATE_TRANSFORM_LOOP(true, false, false)
NORVO_INSTANTIATE_TRANSFORM_LOOP(false, true, false)
NORVO_INSTANTIATE_TRANSFORM_LOOP(true, true, false)
NORVO_INSTANTIATE_TRANSFORM_LOOP(false, false, true)
NORVO_INSTANTIATE_TRANSFORM_LOOP(true, false, true)
NORVO_INSTANTIATE_TRANSFORM_LOOP(false, true, true)
NORVO_INSTANTIATE_TRANSFORM_LOOP(true, true, true)
#undef NORVO_INSTANTIATE_TRANSFORM_LOOP

void TransformVerticesStridedREF(uint8_t* dst, const Matrix4x4f& matrix, uint32_t vertexCount, const uint8_t* src,
                                 int normalOffset, int tangentOffset, uint32_t srcStride, const uint8_t* extraSrc,
                                 uint32_t extraStride, uint32_t extraSize, GfxTransformVerticesFlags flags)
{
    Matrix3x3f normalMatrix(matrix);
    // Under uneven scale the inverse transpose keeps normals perpendicular to the surface. With a
    // scale of (2, 1, 1) the normal (1, 0, 0) becomes (0.5, 0, 0), still not unit length.
    if (flags & kTransformVerticesNormalInvertTranspose)
        normalMatrix.InvertTranspose();

    typedef void (*Loop)(uint8_t*, const Matrix4x4f&, const Matrix3x3f&, uint32_t, const uint8_t*, int, int, uint32_t,
                         const uint8_t*, uint32_t, uint32_t, GfxTransformVerticesFlags);
    // The order must match the index bits below: bit 0 for normals, bit 1 for tangents, bit 2 for
    // defaults.
    static const Loop kLoops[8] = {
        TransformVerticesInnerLoop<false, false, false>, TransformVerticesInnerLoop<true, false, false>,
        TransformVerticesInnerLoop<false, true, false>,  TransformVerticesInnerLoop<true, true, false>,
        TransformVerticesInnerLoop<false, false, true>,  TransformVerticesInnerLoop<true, false, true>,
        TransformVerticesInnerLoop<false, true, true>,   TransformVerticesInnerLoop<true, true, true>,
    };
    // A normal offset of 12, no tangent and the default colour flag give 1 | 0 | 4 = 5, the <true,
    // false, true> loop. The inverse-transpose flag lies outside the defaults mask, so alone it
    // does not select a flag-testing loop.
    const int index = (normalOffset >= 0 ? 1 : 0) | (tangentOffset >= 0 ? 2 : 0) |
        ((flags & kTransformVerticesDefaultsMask) != 0 ? 4 : 0);
    kLoops[index](dst, matrix, normalMatrix, vertexCount, src, normalOffset, tangentOffset, srcStride, extraSrc, extraStride,
                  extraSize, flags);
}

void TransformVerticesStridedSeparatePointersREF(uint8_t*& dst, const Matrix4x4f& matrix, uint32_t vertexCount,
                                                 StrideIterator<Vector3f> positions, StrideIterator<Vector3f> normals,
                                                 StrideIterator<ColorRGBA32> colors, StrideIterator<Vector2f> uv0,
                                                 StrideIterator<Vector2f> uv1, StrideIterator<Vector4f> tangents)
{
    // The first column's length stands for the scale of the whole matrix, which is exact only for
    // uniform scale. With (2, 1, 1) the normal (0, 1, 0) comes out as (0, 0.5, 0).
    const float columnLength = std::sqrt(matrix.Get(0, 0) * matrix.Get(0, 0) + matrix.Get(1, 0) * matrix.Get(1, 0) +
                                         matrix.Get(2, 0) * matrix.Get(2, 0));
    // A collapsed first column would divide by almost zero, so its directions are left unscaled.
    const float scale = columnLength > 1e-6f ? 1.0f / columnLength : 1.0f;

    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        Vector3f position;
        memcpy(&position, positions.GetPointer(), sizeof(position));
        dst = StoreVector3(dst, TransformPoint(matrix, position));
        ++positions;
        if (!normals.IsNull())
        {
            Vector3f normal;
            memcpy(&normal, normals.GetPointer(), sizeof(normal));
            dst = StoreVector3(dst, TransformDirection(matrix, normal) * scale);
            ++normals;
        }
        if (!colors.IsNull())
        {
            memcpy(dst, colors.GetPointer(), 4);
            dst += 4;
            ++colors;
        }
        // Loops over pointers because the increment has to advance the iterators themselves;
        // copies would leave each vertex reading the first texcoord.
        for (StrideIterator<Vector2f>* uv : {&uv0, &uv1})
        {
            if (uv->IsNull())
                continue;
            memcpy(dst, uv->GetPointer(), 8);
            dst += 8;
            ++*uv;
        }
        if (!tangents.IsNull())
        {
            float tangent[4];
            memcpy(tangent, tangents.GetPointer(), sizeof(tangent));
            const Vector3f xyz = TransformDirection(matrix, Vector3f(tangent[0], tangent[1], tangent[2])) * scale;
            const float out[4] = {xyz.x, xyz.y, xyz.z, tangent[3]};
            dst = StoreFloats(dst, out, 4);
            ++tangents;
        }
    }
}
