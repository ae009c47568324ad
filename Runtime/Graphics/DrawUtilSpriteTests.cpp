/*
 * Checks the sprite path at two levels: the bytes TransformSprite writes into plain buffers, and
 * the vertices, indices and colour that DrawSpriteRaw brings to a recording device. The fixture
 * supplies a one-triangle sprite with the position channel bound, and restores the graphics
 * capabilities that a test may change.
 */
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/DrawUtilTestSuite.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/SpriteDrawDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <vector>

namespace
{
    // Position, colour and UV take 12, 4 and 8 bytes, 24 in all.
    const uint32_t kSpriteChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

    SpriteVertex Vertex(float x, float y, float u, float v)
    {
        SpriteVertex vertex;
        vertex.pos = Vector3f(x, y, 0.0F);
        vertex.uv = Vector2f(u, v);
        return vertex;
    }

    // count is in floats, not bytes. Copying avoids reading floats through a byte pointer that may
    // not be aligned for them.
    std::vector<float> Floats(const uint8_t* bytes, size_t count)
    {
        std::vector<float> values(count);
        memcpy(values.data(), bytes, count * sizeof(float));
        return values;
    }

    struct SpriteDrawFixture
    {
        SpriteDrawFixture() : savedCaps(GetGraphicsCaps())
        {
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
            const SpriteVertex corners[3] = {Vertex(-1, 1, 0, 1), Vertex(1, 1, 1, 1), Vertex(-1, -1, 0, 0)};
            const uint16_t triangle[3] = {0, 1, 2};
            sprite.SetVertices(corners, 3);
            sprite.SetIndices(triangle, 3);
        }
        ~SpriteDrawFixture()
        {
            // Runs before the members are destroyed, so the device is still installed when the
            // formats go.
            GetMeshVertexFormatManager().ReleaseAll();
            GetGraphicsCaps() = savedCaps;
        }

        SpriteDrawDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
        GraphicsCaps savedCaps;
        ChannelAssigns channels;
        SpriteRenderData sprite;
    };
}

namespace SuiteDrawUtilTests
{
    TEST(TransformSprite_WritesTheDefaultLayoutOfTheChannels)
    {
        const SpriteVertex vertices[2] = {Vertex(1, 2, 0.25F, 0.5F), Vertex(-3, 4, 1, 0)};
        // 65535 is the largest 16-bit index, so any offset makes it wrap.
        const uint16_t indices[3] = {0, 1, 65535};
        const ColorRGBA32 color(10, 20, 30, 40);
        Matrix4x4f mirror = Matrix4x4f::identity;
        // Mirrors x: the second vertex's -3 comes out as 3, while the expected normal stays 0, 0,
        // -1.
        mirror.Get(0, 0) = -1.0F;
        const uint32_t normal = 1u << kShaderChannelNormal, tangent = 1u << kShaderChannelTangent;
        const struct
        {
            uint32_t channels;
            const Matrix4x4f* matrix;
            size_t indexOffset;
            // Floats of the second vertex, colour excluded, in layout order.
            std::vector<float> second;
            // The last index after the offset, modulo 65536: 65535 + 5 gives 4, and 65535 + 1
            // gives 0.
            uint16_t lastIndex;
        } cases[] = {
            {kSpriteChannels, nullptr, 0, {-3, 4, 0, 1, 0}, 65535},
            {kSpriteChannels | normal, &mirror, 5, {3, 4, 0, 0, 0, -1, 1, 0}, 4},
            {kSpriteChannels | normal | tangent, nullptr, 1, {-3, 4, 0, 0, 0, -1, 1, 0, 1, 0, 0, -1}, 0},
        };
        for (const auto& test : cases)
        {
            // The colour counts as one more group of 4 bytes. The cases have 5, 8 and 12 floats,
            // so strides of 24, 36 and 52.
            const size_t stride = (test.second.size() + 1) * 4;
            // Four bytes more than needed, filled with 0xEE, to show a write past the end; the
            // fourth index serves the same purpose.
            std::vector<uint8_t> vertexBytes(stride * 2 + 4, 0xEE);
            std::vector<uint16_t> indexBytes(4, 0xEEEE);
            uint8_t* vertexOut = vertexBytes.data();
            uint16_t* indexOut = indexBytes.data();
            TransformSprite(vertexOut, indexOut, test.channels, test.matrix, vertices, 2, indices, 3, color, test.indexOffset);
            // TransformSprite moves both output pointers past what it wrote, here two vertices and
            // three indices.
            CHECK_EQUAL(stride * 2, size_t(vertexOut - vertexBytes.data()));
            CHECK_EQUAL(3, int(indexOut - indexBytes.data()));
            CHECK_EQUAL(0xEE, vertexBytes[stride * 2]);

            const uint8_t* second = vertexBytes.data() + stride;
            // Position, normal, then the colour's four bytes, then UV and tangent.
            const size_t colorOffset = (test.channels & normal) ? 24 : 12;
            std::vector<float> floats = Floats(second, colorOffset / 4);
            // Goes on after the colour, whose four packed bytes are not a float and are compared
            // on their own.
            const std::vector<float> rest = Floats(second + colorOffset + 4, (stride - colorOffset - 4) / 4);
            floats.insert(floats.end(), rest.begin(), rest.end());
            CHECK(floats == test.second);
            CHECK_ARRAY_EQUAL(&color.r, second + colorOffset, 4);
            CHECK_EQUAL(uint16_t(0 + test.indexOffset), indexBytes[0]);
            CHECK_EQUAL(test.lastIndex, indexBytes[2]);
            CHECK_EQUAL(0xEEEE, indexBytes[3]);
        }
    }

    TEST_FIXTURE(SpriteDrawFixture, DrawSpriteRaw_CopiesTheMeshAndPacksTheColourInTheDevicesOrder)
    {
        // The colour drawn is (1.5, -0.2, 0.5, 1): 1.5 is limited to 255, -0.2 to 0, and 0.5
        // rounds to 128. Swizzling swaps the first and third byte.
        const struct
        {
            bool swizzle;
            uint8_t color[4];
        } cases[] = {{false, {255, 0, 128, 255}}, {true, {128, 0, 255, 255}}};
        for (const auto& test : cases)
        {
            GetGraphicsCaps().swizzleVertexColors = test.swizzle;
            device.draws.clear();
            DrawUtil::DrawSpriteRaw(channels, sprite, ColorRGBAf(1.5F, -0.2F, 0.5F, 1.0F));
            REQUIRE CHECK_EQUAL(1u, device.draws.size());
            const SpriteDrawDevice::Draw& draw = device.draws[0];
            CHECK_EQUAL(3u, draw.range.vertexCount);
            CHECK_EQUAL(3u, draw.range.indexCount);
            // Position, colour, UV: 24 bytes a vertex.
            REQUIRE CHECK_EQUAL(72u, draw.vertexBytes.size());
            // Looks at the second vertex: 24 bytes skip the first one and 12 more its position.
            CHECK_ARRAY_EQUAL(test.color, draw.vertexBytes.data() + 24 + 12, 4);
            const std::vector<float> position = Floats(draw.vertexBytes.data() + 24, 3);
            // The corner (1, 1, 0) arrives unchanged, as DrawSpriteRaw passes no matrix.
            CHECK(position == std::vector<float>({1, 1, 0}));
            const std::vector<uint16_t> triangle = {0, 1, 2};
            CHECK(draw.indices == triangle);
        }
        // The draw held the block only while drawing.
        CHECK_EQUAL(1, sprite.GetSharedData()->GetRefCount());
    }

    TEST_FIXTURE(SpriteDrawFixture, DrawSpriteRaw_AddsNormalAndTangentTheShaderReads)
    {
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
        channels.Bind(kShaderChannelTangent, VertexComponent(kVertexCompTexCoord0 + 1));
        DrawUtil::DrawSpriteRaw(channels, sprite, ColorRGBAf(1, 1, 1, 1));
        REQUIRE CHECK_EQUAL(1u, device.draws.size());
        // Normal adds 12 bytes and tangent 16 to the usual 24, so 52 for each of the three
        // vertices.
        CHECK_EQUAL(3u * 52u, device.draws[0].vertexBytes.size());
    }

    TEST_FIXTURE(SpriteDrawFixture, DrawSpriteRaw_WithoutIndices_DrawsNothing)
    {
        // The three vertices stay, so the missing indices alone have to stop the draw; the second
        // sprite has neither.
        sprite.SetIndices(nullptr, 0);
        DrawUtil::DrawSpriteRaw(channels, sprite, ColorRGBAf(1, 1, 1, 1));
        SpriteRenderData empty;
        DrawUtil::DrawSpriteRaw(channels, empty, ColorRGBAf(1, 1, 1, 1));
        CHECK_EQUAL(0u, device.draws.size());
    }
}
