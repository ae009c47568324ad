/*
 * Draws small hand-made particle sets with DrawParticles and compares the vertices with values
 * worked out by hand. A setup object puts the particles, matrices and settings into a neutral
 * state; a test changes the few inputs it is about, calls Draw and reads four vertices per
 * particle. With identity matrices, local, world and camera space coincide, so expected positions
 * are plain offsets from the particle. Inputs have to be changed before Draw, since the vertices
 * are computed there.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/ParticleSystemBillboards.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRendererTypes.h"
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    // One particle of size 1 at z = -10 before an identity camera, no sheet,
    // no bending, sizes unbounded.
    struct BillboardSetup
    {
        ParticleSystemParticles particles;
        ParticleSystemParticlesTempData values;
        ParticleSystemTempData temp{};
        ParticleSystemRendererData settings{};
        std::vector<ParticleSystemVertex> vertices;

        // The scale and tile values are set to 1 because DrawParticles multiplies by them: an
        // emitter scale of zero would flatten the quads to points. Rotation axes 0 and 1 are left
        // unset, so a test that switches on 3D rotation has to fill them first.
        explicit BillboardSetup(size_t n = 1, bool sheet = false)
        {
            particles.array_resize(n);
            values.Allocate(uint32_t(n), sheet);
            for (size_t i = 0; i < n; ++i)
            {
                particles.position[i] = Vector3f(0.0F, 0.0F, -10.0F);
                particles.velocity[i] = particles.animatedVelocity[i] = Vector3f(0.0F, 0.0F, 0.0F);
                particles.rotation[2][i] = 0.0F;
                values.size[i] = 1.0F;
                values.color[i] = ColorRGBA32(10, 20, 30, 40);
                if (sheet)
                    values.sheetIndex[i] = 0.0F;
            }
            temp.worldToCamera = temp.cameraToWorld = temp.localToWorld = temp.localToCamera = temp.emitterRotation =
                Matrix4x4f::identity;
            temp.tilesX = 1;
            temp.tilesY = 1;
            temp.numTiles = temp.invTilesX = temp.invTilesY = 1.0F;
            // Lower bound 0, upper bound far above any size.
            temp.orthoMaxSize = 1000.0F;
            temp.emitterScale = Vector3f(1.0F, 1.0F, 1.0F);
            temp.bendZ = 0.0F;
            settings.lengthScale = 2.0F;
        }

        // Call this on a setup built with sheet = true: DrawParticles uses the tiles when
        // HasSheetFrames() holds and the index array exists, and otherwise falls back to the whole
        // texture.
        void SetSheet(uint16_t across, uint16_t down)
        {
            temp.tilesX = across;
            // tilesY carries the row count and the flag bit in one number, so down must not reach
            // into that bit.
            temp.tilesY = uint16_t(down | kParticleHasSheetFramesBit);
            temp.numTiles = float(across * down);
            temp.invTilesX = 1.0F / across;
            temp.invTilesY = 1.0F / down;
        }

        const std::vector<ParticleSystemVertex>& Draw()
        {
            // The buffer is sized to four vertices per particle first, because DrawParticles
            // writes through the bare pointer without knowing its length. The returned reference
            // points into this setup: another Draw overwrites it, and it ends with the setup.
            vertices.assign(4 * particles.array_size(), ParticleSystemVertex{});
            DrawParticles(temp, settings, particles, values, vertices.data());
            return vertices;
        }
    };

    // An absolute tolerance, suited to the small values here. A NaN on either side compares false,
    // so it fails the check.
    bool Close(float a, float b) { return std::fabs(a - b) < 1e-5F; }
}

SUITE(ParticleSystemBillboardTests)
{
    TEST(NoSheet_CornersTakeTheWholeTexture_ColourCopied)
    {
        BillboardSetup setup;
        const std::vector<ParticleSystemVertex>& v = setup.Draw();
        // Exact comparison works because the corners are sums of 0 and 1. Without a sheet the next
        // frame equals the current one, so the tangent repeats the same coordinates with blend 0.
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k)
        {
            CHECK_EQUAL(uv[k][0], v[k].uv[0]);
            CHECK_EQUAL(uv[k][1], v[k].uv[1]);
            CHECK_EQUAL(uv[k][0], v[k].tangent[0]);
            CHECK_EQUAL(uv[k][1], v[k].tangent[1]);
            CHECK_EQUAL(0.0F, v[k].tangent[2]);
            CHECK_EQUAL(0.0F, v[k].tangent[3]);
            CHECK_EQUAL(ColorRGBA32(10, 20, 30, 40).GetPacked(), v[k].color.GetPacked());
        }
        // A camera-facing square of side 1 around the particle.
        CHECK(VectorsClose(Vector3f(-0.5F, 0.5F, -10.0F), v[0].position));
        CHECK(VectorsClose(Vector3f(0.5F, 0.5F, -10.0F), v[1].position));
        CHECK(VectorsClose(Vector3f(0.5F, -0.5F, -10.0F), v[2].position));
        CHECK(VectorsClose(Vector3f(-0.5F, -0.5F, -10.0F), v[3].position));
    }

    TEST(Sheet_FrameBlendAndNextFrame_TheLastFramesNextLiesBelowTheSheet)
    {
        struct Case
        {
            float sheetIndex;
            float blend, cu, cv, nu, nv;
        };
        const float inf = std::numeric_limits<float>::infinity();
        // Frames 0 and 1 form the upper row, 2 and 3 the lower. Index 0.6 gives 0.6 x 4 = 2.4:
        // frame 2 at (0, 0), next frame 3 at (0.5, 0), blend 0.4. Index 0.8 gives 3.2: frame 3,
        // whose next is 4, column 0 of a third row, hence v = -0.5. Index 1 has to stay on frame 3
        // with blend 1 instead of moving on to frame 4.
        const Case cases[] = {
            {0.6F, 0.4F, 0.0F, 0.0F, 0.5F, 0.0F},
            {0.0F, 0.0F, 0.0F, 0.5F, 0.5F, 0.5F},
            {0.8F, 0.2F, 0.5F, 0.0F, 0.0F, -0.5F},
            {1.0F, 1.0F, 0.5F, 0.0F, 0.0F, -0.5F},
            // Damaged curves: far outside the sheet shows its first or last frame.
            {std::numeric_limits<float>::quiet_NaN(), 0.0F, 0.0F, 0.5F, 0.5F, 0.5F},
            {-inf, 0.0F, 0.0F, 0.5F, 0.5F, 0.5F},
            {-1e20F, 0.0F, 0.0F, 0.5F, 0.5F, 0.5F},
            {inf, 1.0F, 0.5F, 0.0F, 0.0F, -0.5F},
            {1e20F, 1.0F, 0.5F, 0.0F, 0.0F, -0.5F},
        };
        for (const Case& c : cases)
        {
            BillboardSetup setup(1, true);
            setup.SetSheet(2, 2);
            setup.values.sheetIndex[0] = c.sheetIndex;
            const std::vector<ParticleSystemVertex>& v = setup.Draw();
            CHECK(Close(c.blend, v[0].tangent[2]));
            // Vertex 3 holds the rectangles' corners, vertex 1 the far ones.
            CHECK(Close(c.cu, v[3].uv[0]));
            CHECK(Close(c.cv, v[3].uv[1]));
            CHECK(Close(c.nu, v[3].tangent[0]));
            CHECK(Close(c.nv, v[3].tangent[1]));
            CHECK(Close(c.cu + 0.5F, v[1].uv[0]));
            CHECK(Close(c.cv + 0.5F, v[1].uv[1]));
        }
    }

    TEST(Billboard_RotationAndAlignment)
    {
        const float halfPi = 1.5707964F;
        // Per particle and shared, a quarter turn puts vertex 0 at (h, h).
        for (bool shared : {false, true})
        {
            BillboardSetup setup;
            // The turn maps (x, y) to (y, -x), so corner 0 goes from (-0.5, 0.5) to (0.5, 0.5).
            // The shared path reads the angle of particle 0, so with a single particle both paths
            // must agree.
            setup.particles.rotation[2][0] = halfPi;
            setup.temp.sharedRotation = shared;
            const std::vector<ParticleSystemVertex>& v = setup.Draw();
            CHECK(VectorsClose(Vector3f(0.5F, 0.5F, -10.0F), v[0].position));
            CHECK(VectorsClose(Vector3f(-0.5F, -0.5F, -10.0F), v[2].position));
        }

        // World alignment with scale (1, 2, 3): world y by 3, world z by 2.
        BillboardSetup world;
        world.settings.renderAlignment = kParticleAlignWorld;
        world.temp.emitterScale = Vector3f(1.0F, 2.0F, 3.0F);
        world.temp.cameraToWorld.SetIdentity();
        const std::vector<ParticleSystemVertex>& v = world.Draw();
        CHECK(VectorsClose(Vector3f(-0.5F, 1.5F, -10.0F), v[0].position));

        // View alignment follows the camera's axes: turned a quarter about z.
        BillboardSetup view;
        // The matrix maps (x, y) to (-y, x), which takes corner 0 from (-0.5, 0.5) to (-0.5,
        // -0.5). The alignment is left at its default, which has to select the camera's axes.
        view.temp.cameraToWorld = Matrix4x4f(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        const std::vector<ParticleSystemVertex>& turned = view.Draw();
        CHECK(VectorsClose(Vector3f(-0.5F, -0.5F, -10.0F), turned[0].position));
    }

    TEST(SizeBounds_MinimumSizeCollapsesParticlesBehindAPerspectiveCamera)
    {
        struct Case
        {
            float z, perspectiveMin, perspectiveMax;
            float expectedHalf;
        };
        const Case cases[] = {
            // In front: lo = 0.1 x 10 = 1 > s, so h = 0.5; hi = 40.
            {-10.0F, -0.1F, -4.0F, 0.5F},
            // Behind with a minimum: h = 0.
            {5.0F, -0.1F, -4.0F, 0.0F},
            // Behind without a minimum: the lower bound 0 passes, hi is
            // negative and ignored, h = s / 2.
            {5.0F, 0.0F, -4.0F, 0.25F},
            // Both bounds 0 in front: the upper bound wins.
            {-10.0F, 0.0F, 0.0F, 0.0F},
        };
        for (const Case& c : cases)
        {
            BillboardSetup setup;
            setup.particles.position[0] = Vector3f(0.0F, 0.0F, c.z);
            setup.values.size[0] = 0.5F;
            // Clearing the constructor's 1000 leaves both bounds to the perspective factors times
            // z, so their sign flips between the front and the back of the camera.
            setup.temp.orthoMaxSize = 0.0F;
            setup.temp.perspectiveMinSize = c.perspectiveMin;
            setup.temp.perspectiveMaxSize = c.perspectiveMax;
            const std::vector<ParticleSystemVertex>& v = setup.Draw();
            CHECK(Close(c.expectedHalf, v[1].position.x));
            CHECK(Close(c.expectedHalf, v[1].position.y));
        }
    }

    TEST(Stretched_ZeroRelativeVelocityCollapsesAtTheParticle_MovingStretchesBack)
    {
        BillboardSetup still;
        // Without speed the tail equals the head, their cross product is zero, and the width
        // direction falls back to zero; dividing by that length would give NaN corners instead.
        still.settings.renderMode = kParticleRenderStretch;
        for (const ParticleSystemVertex& vertex : still.Draw())
            CHECK(VectorsClose(Vector3f(0.0F, 0.0F, -10.0F), vertex.position));

        // Moving along +x at speed 2 with length scale 2: the tail reaches
        // back 2 units; the quad is 1 wide across the motion.
        BillboardSetup moving;
        moving.settings.renderMode = kParticleRenderStretch;
        moving.particles.velocity[0] = Vector3f(2.0F, 0.0F, 0.0F);
        const std::vector<ParticleSystemVertex>& v = moving.Draw();
        CHECK(Close(0.0F, v[0].position.x));
        CHECK(Close(-2.0F, v[1].position.x));
        CHECK(Close(-2.0F, v[2].position.x));
        // The side comes from Cross(tail, head) = (0, -20, 0), so vertex 0 lies at y = -0.5 here.
        // The check leaves the sign open and asks that vertex 3 lies on the opposite side.
        CHECK(Close(0.5F, std::fabs(v[0].position.y)));
        CHECK(Close(-v[0].position.y, v[3].position.y));
    }

    TEST(Pivot_ShiftsTheQuadInTheParticlesFrame)
    {
        BillboardSetup setup;
        // Corner 0 is (-1 + 2, 1 - 1) = (1, 0): a positive pivot x moves the quad right, a
        // positive y moves it down.
        setup.settings.pivot = Vector3f(1.0F, 0.5F, 0.0F);
        setup.values.size[0] = 2.0F;
        setup.temp.orthoMaxSize = 1000.0F;
        const std::vector<ParticleSystemVertex>& v = setup.Draw();
        // h = 1, px s = 2, py s = 1.
        CHECK(VectorsClose(Vector3f(1.0F, 0.0F, -10.0F), v[0].position));
        CHECK(VectorsClose(Vector3f(3.0F, -2.0F, -10.0F), v[2].position));
    }

    TEST(VerticalAndHorizontal_CornersAtTheHalfSizeInTheSpanPlane)
    {
        for (uint16_t mode : {uint16_t(kParticleRenderHorizontalBillboard), uint16_t(kParticleRenderVerticalBillboard)})
        {
            BillboardSetup setup;
            setup.settings.renderMode = mode;
            setup.temp.xSpan = Vector3f(-1.0F, 0.0F, 0.0F);
            setup.temp.ySpan = Vector3f(0.0F, 0.0F, 1.0F);
            const std::vector<ParticleSystemVertex>& v = setup.Draw();
            // Without a pivot h is the distance from the centre to a corner, not half a side.
            for (int k = 0; k < 4; ++k)
                CHECK(Close(0.5F, Magnitude(v[k].position - Vector3f(0.0F, 0.0F, -10.0F))));
            CHECK(Close(0.0F, v[0].position.y));
        }
    }

    // With a pivot the corners lie at plus or minus h plus the pivot along
    // the two spans, and the pivot's z along the camera's z.
    TEST(VerticalAndHorizontal_WithAPivot_CornersAtTheHalfSizePlusThePivot)
    {
        for (uint16_t mode : {uint16_t(kParticleRenderHorizontalBillboard), uint16_t(kParticleRenderVerticalBillboard)})
        {
            BillboardSetup setup;
            setup.settings.renderMode = mode;
            setup.settings.pivot = Vector3f(1.0F, 0.5F, 0.25F);
            setup.values.size[0] = 2.0F;
            setup.temp.xSpan = Vector3f(-1.0F, 0.0F, 0.0F);
            setup.temp.ySpan = Vector3f(0.0F, 0.0F, 1.0F);
            const std::vector<ParticleSystemVertex>& v = setup.Draw();
            // h = 1, px s = 2, py s = 1, pz s = 0.5: extents (1, 0), (3, 0), (3, -2), (1, -2).
            const Vector3f p(0.0F, 0.0F, -10.0F);
            CHECK(VectorsClose(p + Vector3f(-1.0F, 0.0F, 0.5F), v[0].position));
            CHECK(VectorsClose(p + Vector3f(-3.0F, 0.0F, 0.5F), v[1].position));
            CHECK(VectorsClose(p + Vector3f(-3.0F, 0.0F, -1.5F), v[2].position));
            CHECK(VectorsClose(p + Vector3f(-1.0F, 0.0F, -1.5F), v[3].position));
        }
    }
}
