/*
 * Checks the two batching kernels by running one or two vertices through them and comparing the
 * packed bytes with values worked out by hand. The strided tests cover output order, default
 * channels, the normal matrix choice and the rounding of extra data; the last test covers separate
 * channel pointers. Several buffers are filled with 0xCD first, so a byte that still holds it
 * shows where writing stopped.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/TransformVertex.h"
#include <cstring>
#include <vector>

namespace
{
    Matrix4x4f Scale(float x, float y, float z)
    {
        Matrix4x4f m;
        m.SetIdentity();
        m.Get(0, 0) = x;
        m.Get(1, 1) = y;
        m.Get(2, 2) = z;
        return m;
    }

    // The offsets go in column 3, where the kernels read translation.
    Matrix4x4f Translation(float x, float y, float z)
    {
        Matrix4x4f m;
        m.SetIdentity();
        m.Get(0, 3) = x;
        m.Get(1, 3) = y;
        m.Get(2, 3) = z;
        return m;
    }

    // Copies the bytes out, so a packed vertex can be read at any offset without an aligned float
    // pointer.
    std::vector<float> Floats(const uint8_t* bytes, size_t count)
    {
        std::vector<float> values(count);
        memcpy(values.data(), bytes, count * sizeof(float));
        return values;
    }
}

SUITE(TransformVertexTests)
{
    // Each output vertex is position 12, colour 4 and uv 8, which makes 24 bytes.
    TEST(Strided_PositionsOnlyWithExtraAndDefaultColour_Packs24Bytes)
    {
        // position (3 floats) + uv (2 floats) per source vertex.
        const float src[10] = {1, 2, 3, 0.25f, 0.75f, 4, 5, 6, 0.5f, 1};
        uint8_t dst[64];
        memset(dst, 0xCD, sizeof(dst));
        // The extra stream points into the same source array, three floats in. Both streams
        // therefore share the 20-byte stride, and the 8 extra bytes are the uv.
        TransformVerticesStridedREF(dst, Translation(10, 0, 0), 2, reinterpret_cast<const uint8_t*>(src), -1, -1, 20,
                                    reinterpret_cast<const uint8_t*>(src + 3), 20, 8, kTransformVerticesDefaultColor);
        for (int v = 0; v < 2; ++v)
        {
            const uint8_t* vertex = dst + v * 24;
            const std::vector<float> position = Floats(vertex, 3);
            CHECK_EQUAL(src[v * 5] + 10, position[0]);
            CHECK_EQUAL(src[v * 5 + 2], position[2]);
            for (int i = 12; i < 16; ++i)
                CHECK_EQUAL(0xFF, vertex[i]);
            CHECK(memcmp(vertex + 16, src + v * 5 + 3, 8) == 0);
        }
        // Two vertices fill bytes 0 to 47, so byte 48 must keep the fill value.
        CHECK_EQUAL(0xCD, dst[48]);
    }

    // The output floats are position 0 to 2, normal 3 to 5 and tangent 6 to 9. Scaling x by 2
    // doubles the position and tangent, halves the normal through the inverse transpose and leaves
    // the tangent's fourth component at -1.
    TEST(Strided_InvertTransposeFlag_HalvesNormalDoublesTangent)
    {
        // position, normal, tangent.
        const float src[10] = {1, 1, 1, 1, 0, 0, 1, 0, 0, -1};
        uint8_t dst[40];
        TransformVerticesStridedREF(dst, Scale(2, 1, 1), 1, reinterpret_cast<const uint8_t*>(src), 12, 24, 40, nullptr, 0, 0,
                                    kTransformVerticesNormalInvertTranspose);
        const std::vector<float> out = Floats(dst, 10);
        CHECK_EQUAL(2.0f, out[0]);
        CHECK_EQUAL(0.5f, out[3]);
        CHECK_EQUAL(2.0f, out[6]);
        CHECK_EQUAL(-1.0f, out[9]);

        // Without the flag the normal takes the matrix itself, unnormalised.
        TransformVerticesStridedREF(dst, Scale(2, 1, 1), 1, reinterpret_cast<const uint8_t*>(src), 12, 24, 40, nullptr, 0, 0,
                                    0);
        CHECK_EQUAL(2.0f, Floats(dst, 4)[3]);
    }

    TEST(Strided_ExtraCopiesWholeWordsOnly)
    {
        const float src[3] = {0, 0, 0};
        const uint8_t extra[6] = {1, 2, 3, 4, 5, 6};
        uint8_t dst[24];
        memset(dst, 0xCD, sizeof(dst));
        // Of the 6 extra bytes only one whole word is copied, so the vertex is 12 + 4 = 16 bytes
        // and byte 16 stays untouched.
        TransformVerticesStridedREF(dst, Scale(1, 1, 1), 1, reinterpret_cast<const uint8_t*>(src), -1, -1, 12, extra, 6, 6, 0);
        CHECK(memcmp(dst + 12, extra, 4) == 0);
        CHECK_EQUAL(0xCD, dst[16]);

        // With a vertex count of zero nothing may be written, even when all default flags are set.
        memset(dst, 0xCD, sizeof(dst));
        TransformVerticesStridedREF(dst, Scale(1, 1, 1), 0, reinterpret_cast<const uint8_t*>(src), -1, -1, 12, extra, 6, 6,
                                    kTransformVerticesDefaultsMask);
        CHECK_EQUAL(0xCD, dst[0]);
    }

    TEST(Strided_MissingNormalAndTangent_DefaultsAroundTheExtra)
    {
        const float src[3] = {1, 2, 3};
        const float extra[1] = {7};
        uint8_t dst[44];
        TransformVerticesStridedREF(dst, Scale(1, 1, 1), 1, reinterpret_cast<const uint8_t*>(src), -1, -1, 12,
                                    reinterpret_cast<const uint8_t*>(extra), 4, 4,
                                    kTransformVerticesDefaultNormal | kTransformVerticesDefaultTangent);
        const std::vector<float> out = Floats(dst, 11);
        // Position, default normal (0, 0, 1), the extra word 7, then default tangent (1, 0, 0, 1):
        // the extra data lies between the two defaults.
        const float expected[11] = {1, 2, 3, 0, 0, 1, 7, 1, 0, 0, 1};
        CHECK_ARRAY_EQUAL(expected, out.data(), 11);
    }

    TEST(SeparatePointers_NormalsScaledByInverseFirstColumnLength)
    {
        const Vector3f positions[2] = {Vector3f(1, 1, 1), Vector3f(0, 0, 0)};
        const Vector3f normals[2] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        const ColorRGBA32 colours[2] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8)};
        const Vector2f uvs[2] = {Vector2f(0.5f, 0.25f), Vector2f(1, 0)};
        const Vector4f tangents[2] = {Vector4f(0, 0, 1, -1), Vector4f(1, 0, 0, 1)};

        struct Case { Matrix4x4f matrix; float normal1Y; float tangent0Z; };
        // In both cases the first column has length 2, so directions are multiplied by 0.5.
        // Uniform scale brings the y normal and z tangent back to 1, while (2, 1, 1) never
        // enlarged those axes and leaves them at 0.5.
        const Case cases[] = {
            {Scale(2, 2, 2), 1.0f, 1.0f},
            {Scale(2, 1, 1), 0.5f, 0.5f},
        };
        for (const Case& c : cases)
        {
            // The second texcoord iterator is null and takes no room, so a vertex is 52 bytes.
            const size_t vertexSize = 12 + 12 + 4 + 8 + 16;
            uint8_t buffer[2 * vertexSize];
            uint8_t* dst = buffer;
            TransformVerticesStridedSeparatePointersREF(
                dst, c.matrix, 2, StrideIterator<Vector3f>(positions, sizeof(Vector3f)),
                StrideIterator<Vector3f>(normals, sizeof(Vector3f)), StrideIterator<ColorRGBA32>(colours, 4),
                StrideIterator<Vector2f>(uvs, sizeof(Vector2f)), StrideIterator<Vector2f>(),
                StrideIterator<Vector4f>(tangents, sizeof(Vector4f)));
            // position 12, normal 12, colour 4, uv 8, tangent 16.
            CHECK_EQUAL(ptrdiff_t(2 * vertexSize), dst - buffer);
            // The normal starts at byte 12 of a vertex; this reads y of the second one.
            CHECK_EQUAL(c.normal1Y, Floats(buffer + vertexSize + 12, 3)[1]);
            // The tangent starts at 12 + 12 + 4 + 8 = 36.
            CHECK_EQUAL(c.tangent0Z, Floats(buffer + 36, 4)[2]);
            CHECK_EQUAL(-1.0f, Floats(buffer + 36, 4)[3]);
            CHECK(memcmp(buffer + vertexSize + 24, &colours[1], 4) == 0);
        }

        // Only positions: 12 bytes a vertex, nothing else.
        uint8_t buffer[24];
        uint8_t* dst = buffer;
        // Each empty brace pair makes a null iterator, which the kernel skips.
        TransformVerticesStridedSeparatePointersREF(dst, Scale(1, 1, 1), 2,
                                                    StrideIterator<Vector3f>(positions, sizeof(Vector3f)), {}, {}, {}, {}, {});
        CHECK_EQUAL(ptrdiff_t(24), dst - buffer);
    }
}
