#pragma once
// The scalar kernels of dynamic and sprite batching: vertices transformed
// by an object matrix and packed into one batch buffer.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/StrideIterator.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include <cstdint>

enum
{
    kTransformVerticesDefaultNormal = 0x01,
    kTransformVerticesDefaultColor = 0x02,
    kTransformVerticesDefaultTexCoord = 0x04,
    kTransformVerticesDefaultTangent = 0x08,
    kTransformVerticesNormalInvertTranspose = 0x10,
    kTransformVerticesDefaultsMask = 0x0F,
};

class Matrix3x3f;

// Output per vertex: position, normal, colour, texcoord, extra words, tangent
// (whichever apply). A negative offset means the source lacks that channel.
void TransformVerticesStridedREF(uint8_t* dst, const Matrix4x4f& matrix, uint32_t vertexCount, const uint8_t* src,
                                 int normalOffset, int tangentOffset, uint32_t srcStride, const uint8_t* extraSrc,
                                 uint32_t extraStride, uint32_t extraSize, GfxTransformVerticesFlags flags);

template<bool kHasNormals, bool kHasTangents, bool kUseFlags>
void TransformVerticesInnerLoop(uint8_t* dst, const Matrix4x4f& matrix, const Matrix3x3f& normalMatrix, uint32_t vertexCount,
                                const uint8_t* src, int normalOffset, int tangentOffset, uint32_t srcStride,
                                const uint8_t* extraSrc, uint32_t extraStride, uint32_t extraSize,
                                GfxTransformVerticesFlags flags);

// Absent iterators add nothing to the output; dst ends after the last byte.
void TransformVerticesStridedSeparatePointersREF(uint8_t*& dst, const Matrix4x4f& matrix, uint32_t vertexCount,
                                                 StrideIterator<Vector3f> positions, StrideIterator<Vector3f> normals,
                                                 StrideIterator<ColorRGBA32> colors, StrideIterator<Vector2f> uv0,
                                                 StrideIterator<Vector2f> uv1, StrideIterator<Vector4f> tangents);
