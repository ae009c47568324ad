/*
 * Checks the cube map layout tables, solid angles, seam blending, job row splitting and filters on
 * cubes small enough for the expected texels to be worked out by hand. A test fills a Cube from a
 * function of position, runs an operation on it in place or into a second Cube, and reads texels
 * back. The direct filter tests depend on an order of calls: PrecomputeFilterLookupTables has to
 * prepare a PrecomputeContext for the filter type and source face size before FilterCubeSurfaces
 * uses it. Progress goes through a C-style callback, which ProgressLog records and NoProgress
 * leaves null.
 */
#include "Runtime/Graphics/CubemapProcessor.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
    const float kFourPi = 12.566371f;

    // Six faces (or several levels of six) of size × size × 4 floats.
    struct Cube
    {
        std::vector<CImageSurface> faces;

        // Levels share one size instead of halving, and face f of level l sits at index 6 * l + f.
        Cube(int size, int levels = 1) : faces(size_t(6 * levels))
        {
            for (CImageSurface& face : faces)
                Init(face, size, size, 4);
        }
        template<class F>
        void Fill(F value)
        {
            // f counts the surfaces of all levels, not 0 to 5, so a fill that should repeat on
            // each level must take f % 6 itself.
            for (int f = 0; f < int(faces.size()); ++f)
                for (int y = 0; y < faces[f].height; ++y)
                    for (int x = 0; x < faces[f].width; ++x)
                        for (int c = 0; c < 4; ++c)
                            GetSurfaceTexelPtr(faces[f], x, y)[c] = value(f, x, y, c);
        }
        float At(int f, int x, int y, int c = 0) const { return GetSurfaceTexelPtr(faces[f], x, y)[c]; }
        std::vector<float> Texels() const
        {
            std::vector<float> all;
            for (const CImageSurface& face : faces)
                all.insert(all.end(), face.data, face.data + face.width * face.height * face.channels);
            return all;
        }
        CImageSurface* Data() { return faces.data(); }
    };

    void Direction(int face, int x, int y, int size, float* out, int mode = 0)
    {
        TexelCoordToVect(face, float(x), float(y), size, out, mode);
    }

    float Angle(const float* a, const float* b)
    {
        // Rounding can push the dot product of two equal unit vectors just above 1, where acos
        // returns NaN, so it is capped first.
        return std::acos(std::min(1.0f, a[0] * b[0] + a[1] * b[1] + a[2] * b[2]));
    }

    struct ProgressLog
    {
        std::vector<float> calls;
        // Static so that its address fits the plain callback pointer; the log itself arrives as
        // the user data.
        static int Record(float progress, void* self)
        {
            static_cast<ProgressLog*>(self)->calls.push_back(progress);
            return 0;
        }
    };

    // The last two values are the start and end of the range that progress is mapped to.
    ProgressContext NoProgress() { return ProgressContext{nullptr, nullptr, 0.0f, 1.0f}; }
}

SUITE(CubemapProcessorTests)
{
    TEST(VectToTexelCoord_PicksTheFaceOfTheLargestComponent_TiesToXThenY)
    {
        struct Case
        {
            float direction[3];
            int face, x, y;
        };
        // The expected texels fit (c + 1) / 2 * (size - 1), truncated. For {-1, 0.5, 0} on face 1
        // the vertical coordinate is -0.5, so 0.25 * 3 = 0.75 gives y = 0, and the zero horizontal
        // one gives 1.5, so x = 1. The last row has no direction at all and must still yield a
        // valid texel.
        const Case cases[] = {
            {{1, 1, 0}, 0, 1, 0},
            {{0, 1, 1}, 2, 1, 3},
            {{1, 1, 1}, 0, 0, 0},
            {{-1, 0.5f, 0}, 1, 1, 0},
            {{0, -2, 0.5f}, 3, 1, 1},
            {{0.1f, 0.2f, -0.9f}, 5, 1, 1},
            {{-0.0f, 0, 0}, 0, 0, 0},
        };
        for (const Case& c : cases)
        {
            // Starting from -1, which no case expects, makes an output that was left unwritten
            // fail the checks.
            int face = -1, x = -1, y = -1;
            VectToTexelCoord(c.direction, 4, &face, &x, &y);
            CHECK_EQUAL(c.face, face);
            CHECK_EQUAL(c.x, x);
            CHECK_EQUAL(c.y, y);
        }
    }

    // The corner and neighbour tables must agree with the directions the
    // layout gives texels.
    TEST(LayoutTables_AgreeWithTexelDirections)
    {
        const int n = 8;
        for (int face = 0; face < 6; ++face)
        {
            const int xs[4] = {0, n - 1, 0, n - 1}, ys[4] = {0, 0, n - 1, n - 1};
            for (int i = 0; i < 4; ++i)
            {
                float d[3];
                Direction(face, xs[i], ys[i], n, d);
                // The corner number packs the signs as bits, x worth 4, y 2 and z 1, so the corner
                // with three positive components is 7.
                int corner = 4 * (d[0] > 0) + 2 * (d[1] > 0) + (d[2] > 0);
                CHECK_EQUAL(sg_CubeCornerList[face][i], corner);
            }
            for (int edge = 0; edge < 4; ++edge)
            {
                const int other = sg_CubeNgh[face][edge][0], otherEdge = sg_CubeNgh[face][edge][1];
                // Edges are numbered 0 left, 1 right, 2 top, 3 bottom. Texels run in opposite
                // directions along the seam when an edge meets its own number or when the two
                // numbers add up to 3, such as left with bottom; there texel 0 pairs with texel 7.
                const bool reversed = edge == otherEdge || edge + otherEdge == 3;
                // The whole edge is walked because a wrongly reversed pair would still look close
                // near the middle (3 against 4) and only show clearly at the ends.
                for (int k = 0; k < n; ++k)
                {
                    auto texel = [n](int e, int p, int* x, int* y) {
                        *x = e == 0 ? 0 : e == 1 ? n - 1 : p;
                        *y = e == 2 ? 0 : e == 3 ? n - 1 : p;
                    };
                    int ax, ay, bx, by;
                    texel(edge, k, &ax, &ay);
                    texel(otherEdge, reversed ? n - 1 - k : k, &bx, &by);
                    float a[3], b[3];
                    Direction(face, ax, ay, n, a);
                    Direction(other, bx, by, n, b);
                    // Seam neighbours are about one texel apart.
                    CHECK(Angle(a, b) < 0.25f);
                }
            }
        }
        // The loop compares tables with directions, so both could be mirrored together and still
        // agree. This pins one corner absolutely: texel 0, 0 of face 0 points to positive x, y and
        // z.
        float d[3];
        Direction(0, 0, 0, 4, d);
        CHECK(d[0] > 0 && d[1] > 0 && d[2] > 0);
    }

    TEST(SolidAngles_SumToTheSphere)
    {
        CHECK_CLOSE(kFourPi / 6.0f, TexelCoordSolidAngle(0, 0, 0, 1), 1e-5f);
        for (int size : {1, 2, 5, 16})
        {
            // The surfaces start with one texel, so reading size × size texels below depends on
            // the builder resizing them.
            Cube normalizer(1);
            BuildNormalizerSolidAngleCubemap(size, normalizer.Data(), 0);
            double sum = 0;
            for (int f = 0; f < 6; ++f)
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x)
                    {
                        const float* t = GetSurfaceTexelPtr(normalizer.faces[f], x, y);
                        // Channels 0 to 2 hold the unit direction of the texel and channel 3 its
                        // solid angle.
                        CHECK_CLOSE(1.0f, t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1e-5f);
                        sum += t[3];
                    }
            CHECK_CLOSE(kFourPi, float(sum), 1e-3f);
        }
    }

    TEST(FixupModeDirections_StretchTheBorderTexels)
    {
        const int n = 4;
        float standard[3], corner[3], tilted[3];
        // Mode 7 puts the outer texel centres on the cube edges.
        Direction(0, 0, 0, n, corner, 7);
        CHECK_CLOSE(1.0f / std::sqrt(3.0f), corner[0], 1e-6f);
        CHECK_CLOSE(corner[0], corner[2], 1e-6f);
        // Mode 5 keeps inner texels and tilts border texels outward.
        const float* normal = sgFace2DMapping[0][2];
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                Direction(0, x, y, n, standard, 0);
                Direction(0, x, y, n, tilted, 5);
                bool border = x == 0 || y == 0 || x == n - 1 || y == n - 1;
                // Angles are measured from the face normal, so a larger one means the texel was
                // tilted towards the edge.
                if (border)
                    CHECK(Angle(normal, tilted) > Angle(normal, standard) + 1e-3f);
                else
                    CHECK(Angle(standard, tilted) < 1e-6f);
            }
        // Mode 6 warps every texel but the centre outward, and not at size 1.
        Direction(2, 0, 1, n, standard, 0);
        Direction(2, 0, 1, n, tilted, 6);
        CHECK(Angle(sgFace2DMapping[2][2], tilted) > Angle(sgFace2DMapping[2][2], standard));
        // The one texel of a 1 × 1 face is also its centre, so the warp has to leave it where it
        // was.
        Direction(3, 0, 0, 1, standard, 0);
        Direction(3, 0, 0, 1, tilted, 6);
        CHECK(Angle(standard, tilted) < 1e-6f);
    }

    TEST(FixupCubeEdges_SingleTexelFaces_GetTheirMean_ForModes1To7Only)
    {
        for (int mode : {0, 1, 4, 6, 7, 8, -1})
        {
            Cube cube(1);
            // Channel 1 holds 1, 7, 13, 19, 25 and 31 on the six faces. Their mean is 16, the 15 +
            // 1 expected below, while a mode outside 1 to 7 must leave f * 6 + 1.
            cube.Fill([](int f, int, int, int c) { return float(f * 6 + c); });
            FixupCubeEdges(cube.Data(), mode, 1);
            const bool averaged = mode >= 1 && mode <= 7;
            for (int f = 0; f < 6; ++f)
                CHECK_EQUAL(averaged ? 15.0f + 1.0f : float(f * 6 + 1), cube.At(f, 0, 0, 1));
        }
    }

    TEST(FixupCubeEdges_LargerFaces_MeetAtTheSeams)
    {
        const int n = 8;
        // Faces of constant value f: the seam of faces A and B is (A + B) / 2
        // and texels i steps inward move by the band weight of (D - i) / D.
        struct Case
        {
            int mode, width;
            float inward[3];
        };
        // These are the smooth weights 3t² - 2t³ at t = 2/3 and t = 1/3: 12/9 - 16/27 = 20/27 and
        // 3/9 - 2/27 = 7/27.
        const float h1 = 20.0f / 27.0f, h2 = 7.0f / 27.0f;
        // The factor 2 is how far face 0 moves at the seam, from 0 to (0 + 4) / 2. One texel in,
        // with width 3, modes 1 and 3 keep 2/3 of that (1.333) and modes 2 and 4 keep 20/27
        // (1.481). Width 1 changes no inner texel, and modes 6 and 9 leave faces of this size
        // alone.
        const Case cases[] = {
            {1, 3, {2 * 2.0f / 3.0f, 2 * 1.0f / 3.0f, 0}},
            {2, 3, {2 * h1, 2 * h2, 0}},
            {3, 3, {2 * 2.0f / 3.0f, 2 * 1.0f / 3.0f, 0}},
            {4, 3, {2 * h1, 2 * h2, 0}},
            {2, 1, {0, 0, 0}},
            {6, 3, {0, 0, 0}},
            {9, 3, {0, 0, 0}},
        };
        for (const Case& c : cases)
        {
            Cube cube(n);
            cube.Fill([](int f, int, int, int) { return float(f); });
            std::vector<float> before = cube.Texels();
            FixupCubeEdges(cube.Data(), c.mode, c.width);
            if (c.mode > 4)
            {
                CHECK(cube.Texels() == before);
                continue;
            }
            // Face 0's left edge meets face 4 (value 4).
            CHECK_EQUAL(2.0f, cube.At(0, 0, 3));
            CHECK_EQUAL(2.0f, cube.At(4, n - 1, 3));
            // Row 3 is three steps from the top edge, where the weight of that seam has dropped to
            // 0, so only the blend with face 4 shows here.
            for (int i = 1; i <= 3; ++i)
                CHECK_CLOSE(c.inward[i - 1], cube.At(0, i, 3), 1e-5f);
            // Every cube corner's three texels agree.
            CHECK_CLOSE(cube.At(0, 0, 0), cube.At(2, n - 1, n - 1), 1e-6f);
            CHECK_CLOSE(cube.At(0, 0, 0), cube.At(4, n - 1, 0), 1e-6f);
            // Faces 0, 2 and 4 meet at this corner, so it takes the mean of three faces; blending
            // it as a plain seam of faces 0 and 2 would give 1.
            CHECK_CLOSE((0.0f + 2.0f + 4.0f) / 3.0f, cube.At(0, 0, 0), 1e-6f);
            CHECK_EQUAL(0.0f, cube.At(0, 4, 4));
        }
    }

    TEST(ConvolutionJobs_SplitRowsWithTheRemainderFirst)
    {
        struct Case
        {
            int rows, jobs, firstEnd, lastStart;
        };
        // At most 64 jobs share the rows, and the first job takes the remainder on top of its
        // share. For 130 rows the share is 2 with 2 left over, so job 0 ends at row 4 and the last
        // job starts at 128.
        const Case cases[] = {{100, 64, 37, 99}, {8, 8, 1, 7}, {130, 64, 4, 128}, {1, 1, 1, 0}};
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.jobs, GetConvolutionJobCount(c.rows));
            int start, end, covered = 0;
            GetConvolutionJobRows(c.rows, 0, &start, &end);
            CHECK_EQUAL(0, start);
            CHECK_EQUAL(c.firstEnd, end);
            for (int j = 0; j < c.jobs; ++j)
            {
                GetConvolutionJobRows(c.rows, j, &start, &end);
                // A start that equals the previous end proves that no row is skipped or given to
                // two jobs.
                CHECK_EQUAL(covered, start);
                covered = end;
            }
            CHECK_EQUAL(c.rows, covered);
            GetConvolutionJobRows(c.rows, c.jobs - 1, &start, &end);
            CHECK_EQUAL(c.lastStart, start);
        }
    }

    // The extent is measured from the cone's axis: half of 18° is 9°, and 9 / 0.895 is about
    // 10.05, which fits the expected 11 as the next whole number.
    TEST(FilterExtent_FollowsTheAngle_WithinItsBounds)
    {
        // One texel of a 64 face is about 0.895°: a 18° cone is 10 texels wide.
        CHECK_EQUAL(11, ComputeFilterExtent(64, 18.0f, 0, 1.0f));
        CHECK_EQUAL(3, ComputeFilterExtent(64, 18.0f, 3, 1.0f));
        CHECK_EQUAL(1, ComputeFilterExtent(64, 0.0f, 0, 1.0f));
        const float kNaN = std::numeric_limits<float>::quiet_NaN();
        // Such scales can drive the computed extent to infinity, NaN or below zero. Converting
        // infinity or NaN to int is undefined in C++, so the bounds must hold before the
        // conversion.
        for (float scale : {0.0f, -1.0f, kNaN, 1e-30f})
        {
            int extent = ComputeFilterExtent(64, 18.0f, 0, scale);
            CHECK(extent >= 1 && extent <= 128);
        }
    }

    TEST(FilterCubeSurfaces_RunsTheSameOnWorkersAsInline_AndReportsEachFace)
    {
        const int size = 6;
        Cube source(size);
        source.Fill([](int f, int x, int y, int c) { return float(f * 100 + y * 10 + x + c); });
        PrecomputeContext context;
        std::vector<float> results[2];
        for (int run = 0; run < 2; ++run)
        {
            // The first run has no job system and works inline; in the second it has to outlive
            // the filter calls, so it is deleted after the loop over the types.
            JobSystemForTests* jobs = run == 1 ? new JobSystemForTests(3) : nullptr;
            for (int type = 0; type <= 5; ++type)
            {
                // The context is shared by the runs, so its tables are rebuilt whenever the filter
                // type changes.
                PrecomputeFilterLookupTables(context, type, size, 40.0f, 0, 8.0f);
                Cube dest(size);
                ProgressLog log;
                ProgressContext progress = {&ProgressLog::Record, &log, 0.25f, 0.75f};
                FilterCubeSurfaces(source.Data(), dest.Data(), 40.0f, type, true, 8.0f, 0, 0, 0, 1.0f, context, progress);
                std::vector<float> texels = dest.Texels();
                results[run].insert(results[run].end(), texels.begin(), texels.end());
                CHECK_EQUAL(6u, log.calls.size());
                // Reports are spread evenly over the given range: the first of six faces gives
                // 0.25 + 0.5 / 6 = 0.333 and the last 0.75.
                for (size_t k = 0; k < log.calls.size(); ++k)
                    CHECK_CLOSE(0.25f + 0.5f * float(k + 1) / 6.0f, log.calls[k], 1e-6f);
            }
            delete jobs;
        }
        // The comparison is exact, with no tolerance, so splitting the work must not change the
        // order in which floats are summed. A NaN in either run fails too.
        CHECK(results[0] == results[1]);
    }

    TEST(FilterCubeSurfaces_OfAConstantCube_IsThatConstant)
    {
        Cube source(4);
        source.Fill([](int, int, int, int c) { return 0.5f + float(c); });
        PrecomputeContext context;
        for (int type = 0; type <= 5; ++type)
        {
            // The tables follow the source size, 4, and not the destination size, 2.
            PrecomputeFilterLookupTables(context, type, 4, 200.0f, 0, 4.0f);
            Cube dest(2);
            FilterCubeSurfaces(source.Data(), dest.Data(), 200.0f, type, type % 2 == 0, 4.0f, 0, 0, 0, 1.0f, context,
                               NoProgress());
            for (int f = 0; f < 6; ++f)
                for (int c = 0; c < 4; ++c)
                    CHECK_CLOSE(0.5f + float(c), dest.At(f, 1, 0, c), 1e-5f);
        }
    }

    // A tiny cone on a destination much finer than the source catches no
    // source texel at a face centre.
    TEST(FilterCubeSurfaces_WithoutPassingTaps_CopiesTheNearestSourceTexel)
    {
        Cube source(2);
        // The 24 texels hold the distinct values 0 to 23, so equality below identifies the exact
        // texel that was copied.
        source.Fill([](int f, int x, int y, int) { return float(f * 4 + y * 2 + x); });
        PrecomputeContext context;
        PrecomputeFilterLookupTables(context, 0, 2, 0.1f, 0, 1.0f);
        Cube dest(32);
        FilterCubeSurfaces(source.Data(), dest.Data(), 0.1f, 0, false, 1.0f, 0, 0, 0, 1.0f, context, NoProgress());
        // Texel 16, 16 lies just beside the face centre, over 30° from the nearest source texel
        // centre and far outside the 0.1° cone.
        float d[3];
        Direction(4, 16, 16, 32, d);
        CHECK_EQUAL(GetCubeMapTexelPtr(d, source.Data())[0], dest.At(4, 16, 16));
    }

    TEST(FilterCubeSurfaces_WithANormaliserOfAnotherSize_FiltersNothing)
    {
        Cube source(4), dest(4);
        source.Fill([](int, int, int, int) { return 1.0f; });
        dest.Fill([](int, int, int, int) { return 7.0f; });
        PrecomputeContext context;
        PrecomputeFilterLookupTables(context, 0, 8, 10.0f, 0, 1.0f);
        // The expectation has to be registered before the call that logs the message.
        ExpectLogMessageTriggeredByTest(LogType_Assert, "The normaliser cube does not match the source face size");
        FilterCubeSurfaces(source.Data(), dest.Data(), 10.0f, 0, true, 1.0f, 0, 0, 0, 1.0f, context, NoProgress());
        CHECK_EQUAL(7.0f, dest.At(3, 2, 1));
    }

    TEST(SHFilter_ReconstructsConstantsAndDropsBandThree)
    {
        PrecomputeContext context;
        Cube constant(8), irradiance(4);
        constant.Fill([](int, int, int, int c) { return 0.25f * float(c + 1); });
        SHFilterCubeMap(constant.Data(), irradiance.Data(), true, 0, context);
        for (int f = 0; f < 6; ++f)
            for (int c = 0; c < 4; ++c)
                CHECK_CLOSE(0.25f * float(c + 1), irradiance.At(f, 3, 1, c), 2e-3f);
        // The filter prepares the normaliser itself and leaves it at the destination size, so the
        // next block must rebuild it at 16 before reading directions from it.
        CHECK_EQUAL(4, context.normalizer[0].width);

        // A source shaped like a band-3 harmonic projects onto band 3 only.
        Cube band3(16), filtered(4);
        BuildNormalizerSolidAngleCubemap(16, context.normalizer, 0);
        band3.Fill([&](int f, int x, int y, int) {
            // Five bands give 25 functions. Band l starts at index l * l, so band 3 covers 9 to 15
            // and index 10 lies inside it.
            double basis[25];
            EvalSHBasis(GetSurfaceTexelPtr(context.normalizer[f], x, y), basis);
            return float(basis[10]);
        });
        SHFilterCubeMap(band3.Data(), filtered.Data(), true, 0, context);
        for (int f = 0; f < 6; ++f)
            CHECK_CLOSE(0.0f, filtered.At(f, 0, 0, 0), 2e-3f);

        // Light from +Z only: bright around +Z, dark around -Z.
        Cube sky(8), diffuse(4);
        sky.Fill([](int f, int, int, int) { return f == 4 ? 1.0f : 0.0f; });
        SHFilterCubeMap(sky.Data(), diffuse.Data(), true, 0, context);
        CHECK(diffuse.At(4, 1, 1) > 0.3f);
        CHECK(diffuse.At(5, 1, 1) < 0.05f);
        // The left edge of face 0 borders the lit face 4, so brightness must fall from x = 0 to x
        // = 3.
        CHECK(diffuse.At(4, 1, 1) > diffuse.At(0, 0, 1) && diffuse.At(0, 0, 1) > diffuse.At(0, 3, 1));
    }

    TEST(MipLevelFilter_CosinePowerTakesThePowerFromTheAngle)
    {
        CubemapgenOptions options = {};
        options.filterType = kCubemapFilterCosinePower;
        options.filterAngles[2] = 10000.0f;
        options.filterAngles[3] = 64.0f;
        float power, angle;
        GetMipLevelFilter(options, 2, 1.0f, &power, &angle);
        // The angle field serves as the power for this type: 10000 is limited to 4096, while 64
        // below passes unchanged.
        CHECK_EQUAL(4096.0f, power);
        CHECK_EQUAL(180.0f, angle);
        GetMipLevelFilter(options, 3, 1.0f, &power, &angle);
        CHECK_EQUAL(64.0f, power);
        options.filterType = kCubemapFilterCone;
        options.filterAngles[1] = 90.0f;
        GetMipLevelFilter(options, 1, 1.0f, &power, &angle);
        CHECK_EQUAL(30.0f, power);
        CHECK_EQUAL(90.0f, angle);
    }

    TEST(FilterCubeMapMipChain_CopiesLevelZero_FiltersTheRest_AndStopsAt17Levels)
    {
        const int levels = 18;
        Cube source(2, levels), dest(2, levels);
        // f % 6 gives the levels identical content. Channel 0 runs from 0 to 46, so a filtered
        // texel between 0 and 48 is plausible and the -1 placed in the destination marks one that
        // was not written.
        source.Fill([](int f, int x, int y, int c) { return float((f % 6) * 8 + y * 4 + x * 2 + c); });
        dest.Fill([](int, int, int, int) { return -1.0f; });
        CubemapgenOptions options = {};
        options.filterType = kCubemapFilterUniform;
        for (float& angle : options.filterAngles)
            angle = 360.0f;
        options.texelAngleScale = 1.0f;
        options.useSolidAngle = true;
        ProgressLog log;
        options.progressCallback = &ProgressLog::Record;
        options.progressUserData = &log;
        ExpectLogMessageTriggeredByTest(LogType_Assert, "A filtered cube mip chain has at most 17 levels");
        FilterCubeMapMipChain(source.Data(), dest.Data(), levels, options, 1.0f);

        for (int f = 0; f < 6; ++f)
            CHECK_EQUAL(source.At(f, 1, 0, 2), dest.At(f, 1, 0, 2));
        // A hemisphere cone over a whole level: every texel is near the mean.
        CHECK(dest.At(6 + 3, 1, 1) > 0.0f && dest.At(6 + 3, 1, 1) < 48.0f);
        // Levels 0 to 16 are the 17 allowed, so the first surface of level 17 must still hold its
        // fill value.
        CHECK_EQUAL(-1.0f, dest.At(6 * 17, 0, 0));
        // Level 0 is copied without progress reports; the 16 filtered levels report once per face,
        // 96 calls in total.
        CHECK_EQUAL(size_t(16 * 6), log.calls.size());
        CHECK_CLOSE(1.0f, log.calls.back(), 1e-5f);
    }
}
