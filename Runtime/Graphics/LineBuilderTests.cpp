/*
 * Checks the strip builder against values worked out by hand: Build3DLine fills plain memory, and
 * the tests compare the positions, texture coordinates or colours it left there. Vertex colours
 * follow a byte order held in the global graphics caps, so the tests that check built vertices run
 * under a fixture that fixes this order first and restores the caps afterwards. The gradient is
 * tested through EvaluateLineColor alone, whose result does not depend on the caps.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/LineBuilder.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <cmath>
#include <vector>

namespace
{
    // Built into a buffer of the right size, with the colour order of the caps.
    std::vector<LineVertex> BuildLine(LineParameters parameters, const std::vector<Vector3f>& positions)
    {
        std::vector<LineVertex> vertices(positions.size() * 2);
        // The parameters came by value, so this pointer stays out of the caller's copy and can't
        // be used there after the vector is gone.
        parameters.outVertices = vertices.data();
        Build3DLine(&parameters, positions.data(), int(positions.size()));
        return vertices;
    }

    // A camera at (5, 0, 0) looking at the origin: camera x is world -z,
    // camera y world y, and the view runs along camera -z.
    Matrix4x4f CameraOnPositiveX()
    {
        Matrix4x4f view;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                view.Get(row, column) = 0.0F;
        // A world point (x, y, z) becomes (-z, y, x - 5): the origin lands at (0, 0, -5), five
        // units in front, and the camera's own position at (0, 0, 0).
        view.Get(0, 2) = -1.0F;
        view.Get(1, 1) = 1.0F;
        view.Get(2, 0) = 1.0F;
        view.Get(2, 3) = -5.0F;
        view.Get(3, 3) = 1.0F;
        return view;
    }

    // The caps are one global object, so the initialiser copies them before the body changes the
    // flag. The destructor puts the whole struct back, which also undoes a flag that the test body
    // set itself.
    struct LineBuilderCapsFixture
    {
        LineBuilderCapsFixture() : saved(GetGraphicsCaps()) { GetGraphicsCaps().swizzleVertexColors = false; }
        ~LineBuilderCapsFixture() { GetGraphicsCaps() = saved; }
        GraphicsCaps saved;
    };

    // Channels are compared as int so that a failed check prints numbers rather than characters.
    void CheckLineBuilderColor(const ColorRGBA32& expected, const ColorRGBA32& actual)
    {
        CHECK_EQUAL(int(expected.r), int(actual.r));
        CHECK_EQUAL(int(expected.g), int(actual.g));
        CHECK_EQUAL(int(expected.b), int(actual.b));
        CHECK_EQUAL(int(expected.a), int(actual.a));
    }
}

SUITE(LineBuilderTests)
{
    TEST_FIXTURE(LineBuilderCapsFixture, TwoPointsSeenFromTheSide_MakeAStripOfTheWidthAcrossTheView_WithItsUVs)
    {
        LineParameters parameters;
        parameters.viewMatrix = CameraOnPositiveX();
        // In camera space the points are (0, 0, -5) and (-1, 0, -5), so the strip runs along -x
        // and the default width of 1 puts its sides at y = 0.5 and y = -0.5. The upper side comes
        // first, with v = 1; u is t, 0 at the first point and 1 at the second.
        const std::vector<LineVertex> v = BuildLine(parameters, {Vector3f(0, 0, 0), Vector3f(0, 0, 1)});
        // REQUIRE ends the test on a mismatch, before the loop could index past the end.
        REQUIRE CHECK_EQUAL(4u, v.size());
        const Vector3f expected[4] = {Vector3f(0, 0.5F, -5), Vector3f(0, -0.5F, -5), Vector3f(-1, 0.5F, -5), Vector3f(-1, -0.5F, -5)};
        const Vector2f uvs[4] = {Vector2f(0, 1), Vector2f(0, 0), Vector2f(1, 1), Vector2f(1, 0)};
        for (int i = 0; i < 4; ++i)
        {
            CHECK_CLOSE(expected[i].x, v[i].position.x, 1e-5F);
            CHECK_CLOSE(expected[i].y, v[i].position.y, 1e-5F);
            CHECK_CLOSE(expected[i].z, v[i].position.z, 1e-5F);
            CHECK_EQUAL(uvs[i].x, v[i].uv.x);
            CHECK_EQUAL(uvs[i].y, v[i].uv.y);
        }
    }

    TEST_FIXTURE(LineBuilderCapsFixture, WidthsRunFromStartToEnd_HalfOnEachSide)
    {
        LineParameters parameters;
        parameters.startWidth = 2.0F;
        parameters.endWidth = 0.0F;
        // Along camera x in front of the camera: the sides are along y.
        const std::vector<LineVertex> v = BuildLine(parameters, {Vector3f(0, 0, -5), Vector3f(1, 0, -5), Vector3f(2, 0, -5)});
        // At t = 0, 0.5 and 1 the width is 2, 1 and 0, and half of it goes to each side.
        const float halfWidths[3] = {1.0F, 0.5F, 0.0F};
        for (int i = 0; i < 3; ++i)
        {
            // fabs leaves open which side comes first; the next check only wants the pair mirrored
            // about the line.
            CHECK_CLOSE(halfWidths[i], std::fabs(v[2 * i].position.y), 1e-6F);
            CHECK_CLOSE(-v[2 * i].position.y, v[2 * i + 1].position.y, 1e-6F);
            CHECK_EQUAL(float(i), v[2 * i].position.x);
        }
    }

    TEST_FIXTURE(LineBuilderCapsFixture, StartToEndColour_RoundsHalfUp_EndsExact)
    {
        LineParameters parameters;
        parameters.startColor = ColorRGBA32(255, 0, 0, 255);
        parameters.endColor = ColorRGBA32(0, 0, 255, 0);
        // The middle point has t = 0.5, where red, blue and alpha all come to 127.5 and must round
        // to 128. Both of its vertices, 2 and 3, carry the same colour.
        const std::vector<LineVertex> v = BuildLine(parameters, {Vector3f(0, 0, -5), Vector3f(1, 0, -5), Vector3f(2, 0, -5)});
        CheckLineBuilderColor(ColorRGBA32(255, 0, 0, 255), v[0].color);
        CheckLineBuilderColor(ColorRGBA32(128, 0, 128, 128), v[2].color);
        CheckLineBuilderColor(ColorRGBA32(128, 0, 128, 128), v[3].color);
        CheckLineBuilderColor(ColorRGBA32(0, 0, 255, 0), v[5].color);
    }

    TEST(Gradient_OnlyKeyZeroIsMetExactly_OthersMove255Of256TowardsTheNextKey)
    {
        LineParameters parameters;
        parameters.useGradient = true;
        parameters.gradient[0] = ColorRGBA32(10, 20, 30, 40);
        parameters.gradient[1] = ColorRGBA32(0, 0, 0, 0);
        parameters.gradient[2] = ColorRGBA32(255, 255, 255, 255);
        parameters.gradient[3] = ColorRGBA32(100, 0, 20, 40);
        parameters.gradient[4] = ColorRGBA32(228, 128, 20, 255);
        // t = 0.5 is evaluated as the end of the segment from key 1 to key 2, not as the start of
        // the next one, which would give 255. At t = 1 red is 100 + 128 x 255 / 256 = 227.5, cut
        // to 227, and equal keys such as blue's 20 stay exact.
        const struct
        {
            float t;
            ColorRGBA32 expected;
        } cases[] = {
            {0.0F, ColorRGBA32(10, 20, 30, 40)},
            // Keys 0 and 255: 255 x 255 / 256.
            {0.5F, ColorRGBA32(254, 254, 254, 254)},
            {1.0F, ColorRGBA32(227, 127, 20, 254)},
        };
        for (const auto& c : cases)
            CheckLineBuilderColor(c.expected, EvaluateLineColor(parameters, c.t));
    }

    // Neither line has a direction across the view: the first runs straight away from the camera,
    // the second has no length. Normalising that would divide by zero, and as NaN equals nothing,
    // the exact comparisons below would fail on it. Both vertices must sit on their point.
    TEST_FIXTURE(LineBuilderCapsFixture, ASegmentSeenEndOn_OrTwoEqualPoints_GiveZeroWidth_NotNaN)
    {
        const std::vector<Vector3f> lines[] = {
            {Vector3f(0, 0, -5), Vector3f(0, 0, -6)},
            {Vector3f(1, 2, -5), Vector3f(1, 2, -5)},
        };
        for (const std::vector<Vector3f>& positions : lines)
        {
            const std::vector<LineVertex> v = BuildLine(LineParameters(), positions);
            for (size_t i = 0; i < positions.size(); ++i)
            {
                CHECK_EQUAL(positions[i].x, v[2 * i].position.x);
                CHECK_EQUAL(positions[i].y, v[2 * i].position.y);
                CHECK_EQUAL(positions[i].x, v[2 * i + 1].position.x);
                CHECK_EQUAL(positions[i].y, v[2 * i + 1].position.y);
            }
        }
    }

    TEST_FIXTURE(LineBuilderCapsFixture, DeviceInBlueGreenRedOrder_GetsItsColourBytesSwapped)
    {
        // Set after the fixture cleared it and before the build that reads it. Red and blue trade
        // places, 10 and 30, while green and alpha stay.
        GetGraphicsCaps().swizzleVertexColors = true;
        LineParameters parameters;
        parameters.startColor = parameters.endColor = ColorRGBA32(10, 20, 30, 40);
        const std::vector<LineVertex> v = BuildLine(parameters, {Vector3f(0, 0, -5), Vector3f(1, 0, -5)});
        CheckLineBuilderColor(ColorRGBA32(30, 20, 10, 40), v[0].color);
    }

    TEST(FewerThanTwoPoints_OrNoDestination_WriteNothing)
    {
        LineVertex vertices[4] = {};
        // A marker the builder would overwrite, since its texture coordinates run from 0 to 1.
        vertices[0].uv = Vector2f(7, 7);
        LineParameters parameters;
        parameters.outVertices = vertices;
        const Vector3f positions[2] = {Vector3f(0, 0, -5), Vector3f(1, 0, -5)};
        Build3DLine(&parameters, positions, 1);
        CHECK_EQUAL(7.0F, vertices[0].uv.x);
        // With two valid points only the missing destination can stop the write, so what counts
        // here is that the call returns at all.
        parameters.outVertices = nullptr;
        Build3DLine(&parameters, positions, 2);
        CHECK_EQUAL(7.0F, vertices[0].uv.x);
    }
}
