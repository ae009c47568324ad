/*
 * Checks how lights are split per object and which shader constants, keywords and scissor calls
 * result. The fixture builds lights from short descriptions, runs FindForwardLightsForObject on a
 * fake renderer and turns the stored light pointers back into indices for comparison. Setup
 * functions write to a recording device, whose constants and log lines are then read back. Most
 * expected values are worked out by hand from the fixture's defaults: range 10, height 5 above the
 * object, and importances that fall from 10 in steps of 2. Changing a default therefore shifts the
 * numbers in many tests.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/Camera/VertexLights.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    // Supplies only what the light search needs from a renderer; layer 0 gives the mask value 1.
    class LitRenderer : public BaseRenderer
    {
    public:
        LitRenderer() : BaseRenderer(kRendererLine) {}
        void Render(int, const ChannelAssigns&) override {}
        int GetLayer() const override { return layer; }
        int GetMaterialCount() const override { return 0; }
        PPtr<Norvo::Material> GetMaterial(int) const override { return PPtr<Norvo::Material>(); }
        void UpdateTransformInfo() override {}
        int layer = 0;
    };

    // The default is an automatic point light 5 units above the object with range 10, so its
    // squared distance is 25 and its quadratic factor 25 / 100 = 0.25.
    struct ForwardLightSetup
    {
        LightType type = kLightPoint;
        int renderMode = kLightRenderModeAuto;
        Vector3f position = Vector3f(0.0F, 5.0F, 0.0F);
        float range = 10.0F;
        int bakedState = 0;
        bool cookie = false;
        bool offScreen = false;
    };

    // Holds one object, its light list and the device that receives the constants. Blocks are not
    // cleared between searches, so a second Find in a test appends behind the first.
    struct ForwardLightsFixture : TestFixtureBase
    {
        ForwardLightsFixture() : blocks(kMemTempAlloc), savedColorSpace(GetCachedActiveColorSpace())
        {
            // Gamma space keeps light colours as given, without conversion. The previous setting
            // was saved in the initialiser list and is put back by the destructor.
            SetActiveColorSpaceForTests(kColorSpaceGamma);
            node.renderer = &renderer;
            node.worldAABB = AABB(Vector3f::zero, Vector3f(1.0F, 1.0F, 1.0F));
            node.localAABB = AABB(Vector3f::zero, Vector3f(1.0F, 1.0F, 1.0F));
            // Flags and pixel light count start at 0, so a test that sets neither gets no
            // automatic pixel lights.
            std::memset(&params, 0, sizeof(params));
            // Distinct non-zero coefficients reveal an SH that was cleared, reordered or added to.
            for (int i = 0; i < 27; ++i)
                params.ambientSH.sh[i] = 0.01F * float(i + 1);
        }
        ~ForwardLightsFixture() override { SetActiveColorSpaceForTests(savedColorSpace); }

        // Builds a record from the description. The tests that call this directly call Release on
        // it when they are done.
        static SharedLightData* NewRecord(const ForwardLightSetup& setup)
        {
            SharedLightData* data = new SharedLightData();
            data->m_Type = setup.type;
            data->m_Range = setup.range;
            data->m_SpotAngle = 60.0F;
            data->m_Color = ColorRGBAf(0.5F, 0.25F, 1.0F, 1.0F);
            data->m_Intensity = 1.0F;
            data->m_RenderMode = setup.renderMode;
            data->m_LocalToWorld.SetTranslate(setup.position);
            // The matrix is a pure translation, so its inverse is the negated position; adding a
            // rotation would require a real inverse.
            data->m_WorldToLocal.SetTranslate(-setup.position);
            // Must follow the raw fields, because the final colour and the vertex light record are
            // derived from them.
            data->Precalc();
            return data;
        }

        // Lights in the given order; their list importances fall by 2 from 10.
        void AddLights(const std::vector<ForwardLightSetup>& setups)
        {
            for (const ForwardLightSetup& setup : setups)
            {
                ActiveLight light;
                light.lightData = NewRecord(setup);
                light.lightType = setup.type;
                light.renderMode = setup.renderMode;
                light.bakedState = setup.bakedState;
                light.hasCookie = setup.cookie;
                light.offScreen = setup.offScreen;
                active.lights.push_back(light);
                // The index equals the list's size before the push, which matches the active list
                // only while both have the same length. Tests that start over must therefore empty
                // both.
                list.push_back(CulledLight{int32_t(list.size()), 10.0F - 2.0F * float(list.size())});
            }
        }

        // The returned reference points into blocks and may go stale with the next Find, so a test
        // has to finish with one result before asking for another.
        const ForwardLightsBlock& Find()
        {
            const size_t offset = FindForwardLightsForObject(blocks, list.data(), unsigned(list.size()), active, node, params);
            CHECK_EQUAL(0u, offset % 8);
            return GetForwardLightsBlock(blocks, offset);
        }

        // Indices of the block's pixel and vertex lights in the active list.
        std::vector<int> Indices(const ForwardLightsBlock& block, bool vertex) const
        {
            std::vector<int> out;
            // The block stores addresses inside active.lights, so subtracting the start of that
            // array gives the index. Adding lights after Find could move the array and spoil this.
            const ActiveLight* const* lights = vertex ? block.GetVertexLights() : block.GetLights();
            for (int i = 0; i < (vertex ? block.vertexLightCount : block.addLightCount); ++i)
                out.push_back(int(lights[i] - active.lights.data()));
            return out;
        }

        bool ShIsAmbient(const ForwardLightsBlock& block) const
        {
            // A bitwise comparison: it holds only if the ambient was copied and no light changed a
            // coefficient.
            return std::memcmp(block.sh.sh, params.ambientSH.sh, sizeof(block.sh.sh)) == 0;
        }

        const Vector4f& Builtin(BuiltinShaderVectorParam param) const { return builtins().GetVectorParam(param); }
        // The device's accessor is not const, hence the cast that lets const helpers read the
        // constants.
        BuiltinShaderParamValues& builtins() const { return const_cast<GfxDeviceRecording&>(device).GetBuiltinParamValues(); }

        GfxDeviceRecording device;
        // Takes the device's address, so it has to be declared after the device: members are built
        // in order and destroyed in reverse.
        ScopedGfxDeviceForTests scope{&device, &device};
        LitRenderer renderer;
        VisibleNode node;
        ActiveLights active;
        std::vector<CulledLight> list;
        FindForwardLightsParams params;
        dynamic_array<uint8_t> blocks;
        ShaderPassContext context;
        ColorSpace savedColorSpace;
    };

    // The tolerance applies to each component and is absolute, so larger values need a wider one.
    void CheckVector(const Vector4f& expected, const Vector4f& actual, float tolerance = 1e-6F)
    {
        CHECK_CLOSE(expected.x, actual.x, tolerance);
        CHECK_CLOSE(expected.y, actual.y, tolerance);
        CHECK_CLOSE(expected.z, actual.z, tolerance);
        CHECK_CLOSE(expected.w, actual.w, tolerance);
    }

    void CheckMatrix(const Matrix4x4f& expected, const Matrix4x4f& actual)
    {
        for (int i = 0; i < 16; ++i)
            CHECK_CLOSE(expected.GetPtr()[i], actual.GetPtr()[i], 1e-6F);
    }

    ForwardLightSetup Point(int mode = kLightRenderModeAuto)
    {
        ForwardLightSetup setup;
        setup.renderMode = mode;
        return setup;
    }

    ForwardLightSetup Directional(int mode = kLightRenderModeAuto)
    {
        ForwardLightSetup setup;
        setup.type = kLightDirectional;
        setup.renderMode = mode;
        return setup;
    }
}

SUITE(ForwardLightsTests)
{
    TEST(Attenuation_CurvesAndSortBias)
    {
        struct Case
        {
            float x, expected;
        };
        // The curve is 1 / (1 + 25x): 0.5 gives 1 / 13.5 and 0.64 gives 1 / 17. Above 0.64 it is
        // also scaled down linearly to reach 0 at 1; 0.82 lies halfway, hence the factor 0.5.
        for (const Case& c : {Case{0.0F, 1.0F}, Case{0.5F, 1.0F / 13.5F}, Case{0.64F, 1.0F / 17.0F}, Case{1.0F, 0.0F},
                              Case{1.5F, 0.0F}, Case{0.82F, 1.0F / 21.5F * 0.5F}})
            CHECK_CLOSE(c.expected, LightAttenuateNormalized(c.x), 1e-6F);
        // 25 / range² = 25 / 100.
        CHECK_EQUAL(0.25F, CalculateLightQuadFac(10.0F));
        // The first argument is a squared distance: 1 + 0.25 * 25 = 7.25.
        CHECK_CLOSE(1.0F / 7.25F, LightAttenuateApprox(25.0F, 10.0F), 1e-7F);

        // Render modes read from files unchecked count as automatic.
        struct Bias
        {
            int mode;
            float bias;
        };
        // The bias of 1000 separates the render modes by the same amount as the gap across which
        // FindForwardLightsForObject refuses to fade.
        for (const Bias& b : {Bias{0, 0.0F}, Bias{1, 1000.0F}, Bias{2, -1000.0F}, Bias{3, 0.0F}, Bias{-1, 0.0F}})
            CHECK_EQUAL(b.bias, GetRenderModeSortBias(b.mode));
    }

    TEST(LightKeywords_AreTheBuiltinsOfTheirNames)
    {
        struct Case
        {
            int index;
            const char* name;
        };
        // The constants are used directly as keyword indices, so each must equal the index that
        // creating the keyword by name returns.
        for (const Case& c : {Case{kLightKeywordSpot, "SPOT"}, Case{kLightKeywordDirectional, "DIRECTIONAL"},
                              Case{kLightKeywordDirectionalCookie, "DIRECTIONAL_COOKIE"}, Case{kLightKeywordPoint, "POINT"},
                              Case{kLightKeywordPointCookie, "POINT_COOKIE"}, Case{kLightKeywordVertexLightOn, "VERTEXLIGHT_ON"}})
            CHECK_EQUAL(c.index, keywords::Create(c.name));
    }

    TEST_FIXTURE(ForwardLightsFixture, NoLights_GiveTheAmbientAndEmptyCounts)
    {
        // With a count of 0 the loop over the lights does not run, so this shows the values the
        // block starts with.
        const ForwardLightsBlock& block = Find();
        CHECK(ShIsAmbient(block));
        CHECK(block.mainLight == nullptr);
        CHECK_EQUAL(0, block.addLightCount);
        CHECK_EQUAL(0, block.vertexLightCount);
        CHECK_EQUAL(1.0F, block.lastAddLightFade);
        CHECK_EQUAL(1.0F, block.lastVertexLightFade);
    }

    // The forward loop reserves room for a few lights per object; past that
    // the blocks of all its objects must grow by doubling, not by one light
    // at a time (a copy of the whole array per light).
    TEST_FIXTURE(ForwardLightsFixture, BlocksOfManyObjects_GrowTheArrayGeometrically)
    {
        AddLights(std::vector<ForwardLightSetup>(16, Point()));
        // The budget covers all 16 lights. The last one has no next neighbour, so it does not fade
        // and no vertex copy is added.
        params.pixelLightCount = 16;
        int growths = 0;
        size_t capacity = blocks.capacity();
        for (int object = 0; object < 1000; ++object)
        {
            CHECK_EQUAL(16, Find().addLightCount);
            // Capacity is compared once per object. Growth by one light at a time would show up as
            // a change for nearly each of the 1000 objects.
            if (blocks.capacity() != capacity)
            {
                ++growths;
                capacity = blocks.capacity();
            }
        }
        // About 250 KB of blocks: under 20 doublings from the first block.
        CHECK(growths <= 20);
    }

    TEST_FIXTURE(ForwardLightsFixture, FiveAutomaticPoints_TwoPixel_TheLastFadedAndCopiedAsFirstVertexLight)
    {
        AddLights({Point(), Point(), Point(), Point(), Point()});
        // Light 1 fills the budget of 2 and has neighbours on both sides, so it is the one that
        // fades.
        params.pixelLightCount = 2;
        const ForwardLightsBlock& block = Find();
        CHECK(Indices(block, false) == std::vector<int>({0, 1}));
        // Light 1 appears in both lists: its faded copy is placed ahead of the real vertex lights
        // 2 to 4.
        CHECK(Indices(block, true) == std::vector<int>({1, 2, 3, 4}));
        // t from the importances 10, 8, 6 of lights 0 to 2.
        CHECK_CLOSE((8.0F - 6.0F) / (10.0F - 6.0F + 0.001F), block.lastAddLightFade, 1e-6F);
        // Two pixel and three vertex lights were counted before the copy, which points to position
        // 4, the end of the list, so there is no next light to fade towards.
        CHECK_EQUAL(1.0F, block.lastVertexLightFade);
        CHECK(ShIsAmbient(block));
        CHECK(block.mainLight == nullptr);

        // The copy carries what the pixel light lost; the others their full colour.
        SetupForwardBaseLights(block, context);
        const Vector4f colour = active.lights[1].lightData->m_VertexLight.color;
        const float lost = 1.0F - block.lastAddLightFade;
        CheckVector(Vector4f(colour.x * lost, colour.y * lost, colour.z * lost, colour.w * lost), Builtin(kShaderVecNorvoLightColor0));
        // Slot 1 holds light 2, whose colour equals that of light 1 because NewRecord gives all
        // lights the same one.
        CheckVector(colour, Builtin(kShaderVecNorvoLightColor1));
        CheckVector(Vector4f(0.25F, 0.25F, 0.25F, 0.25F), Builtin(kShaderVecNorvo4LightAtten0));
        // One vector holds the y of all four lights, and each stands at height 5.
        CheckVector(Vector4f(5.0F, 5.0F, 5.0F, 5.0F), Builtin(kShaderVecNorvo4LightPosY0));
        CHECK(context.keywords.IsEnabled(kLightKeywordVertexLightOn));
        // Without a main light the base pass must write black, or the colour of an earlier light
        // would remain.
        CheckVector(Vector4f(0, 0, 0, 0), Builtin(kShaderVecLightColor0));
    }

    TEST_FIXTURE(ForwardLightsFixture, RenderModes_DecideThePixelPath)
    {
        struct Case
        {
            std::vector<ForwardLightSetup> lights;
            int pixelLightCount;
            uint8_t flags;
            std::vector<int> pixel, vertex;
        };
        // Each case lists the lights, the pixel count, the flags and then the expected pixel and
        // vertex indices. None of them fades: the budget is either not filled exactly by an
        // automatic light, or is filled by the first light, which has no previous neighbour.
        const Case cases[] = {
            // Important lights pass the count; not-important lights never get a pass.
            {{Point(1), Point(1), Point(0), Point(2)}, 1, 0, {0, 1}, {2, 3}},
            // Even out of render-mode order the pixel lights come first.
            {{Point(2), Point(0), Point(0)}, 5, 0, {1, 2}, {0}},
            // Without an additional pass nothing is per pixel.
            {{Point(1), Point(0)}, 4, kForwardLightsNoAddPass, {}, {0, 1}},
            // An unknown mode is automatic.
            {{Point(7), Point(7)}, 1, 0, {0}, {1}},
        };
        for (const Case& c : cases)
        {
            // Both lists are emptied together so that indices start at 0 again for each case.
            active.Reset();
            list.clear();
            AddLights(c.lights);
            params.pixelLightCount = c.pixelLightCount;
            params.flags = c.flags;
            const ForwardLightsBlock& block = Find();
            CHECK(Indices(block, false) == c.pixel);
            CHECK(Indices(block, true) == c.vertex);
        }
    }

    TEST_FIXTURE(ForwardLightsFixture, Directionals_AreMainOrSH_AndTheFifthVertexLightGoesToSH)
    {
        active.hasMainLight = true;
        AddLights({Directional(), Directional(), Point(), Point(), Point(), Point(), Point()});
        // With no pixel budget, automatic lights can only become the main light, a vertex light or
        // part of the SH.
        params.pixelLightCount = 0;
        const ForwardLightsBlock& block = Find();
        CHECK(block.mainLight == &active.lights[0]);
        // Light 0 is the main light and light 1 goes to SH as a second directional, so the four
        // slots go to points 2 to 5 and point 6 is left over.
        CHECK(Indices(block, true) == std::vector<int>({2, 3, 4, 5}));

        // The extra directional and the fifth point light, each with weight 1.
        SphericalHarmonicsL2 expected = params.ambientSH;
        const SharedLightData& sun = *active.lights[1].lightData;
        expected.AddDirectionalLight(-sun.m_LocalToWorld.GetAxisZ(), sun.m_FinalColor);
        const ColorRGBAf& c = active.lights[6].lightData->m_FinalColor;
        // Distance 5 and range 10 give 1 + 0.25 * 25 = 7.25. The box's squared extent of 3 is
        // below 25 and plays no part.
        const float a = 1.0F / 7.25F;
        expected.AddDirectionalLight(Vector3f(0.0F, 1.0F, 0.0F), ColorRGBAf(c.r * a, c.g * a, c.b * a, c.a * a));
        // The sums are compared with a tolerance because floating-point rounding may differ
        // slightly between the two computations.
        for (int i = 0; i < 27; ++i)
            CHECK_CLOSE(expected.sh[i], block.sh.sh[i], 1e-6F);
    }

    TEST_FIXTURE(ForwardLightsFixture, SHLights_AreNeverNearerThanTheObjectsExtent)
    {
        struct Case
        {
            Vector3f position;
            float range, extent;
            float attenuation;
        };
        // An extent of 2 per axis has a squared length of 12, which replaces the squared distance
        // of 1. Range 10 gives 1 / (1 + 3) = 0.25; range 2 gives 1 / 76, cut by another 4 / 12
        // because 12 exceeds the squared range of 4.
        const Case cases[] = {
            {Vector3f(0.0F, 1.0F, 0.0F), 10.0F, 2.0F, 1.0F / (1.0F + 0.25F * 12.0F)},
            // An object larger than the light's range is dimmed further.
            {Vector3f(0.0F, 1.0F, 0.0F), 2.0F, 2.0F, 1.0F / (1.0F + 6.25F * 12.0F) * 4.0F / 12.0F},
        };
        for (const Case& c : cases)
        {
            active.Reset();
            list.clear();
            // The first four points fill the vertex slots, so the fifth, which the case describes,
            // ends up in the SH.
            std::vector<ForwardLightSetup> setups(5, Point());
            setups[4].position = c.position;
            setups[4].range = c.range;
            AddLights(setups);
            // Only the local box changes; the direction comes from the centre of the world box,
            // which stays at the origin.
            node.localAABB = AABB(Vector3f::zero, Vector3f(c.extent, c.extent, c.extent));
            const ForwardLightsBlock& block = Find();
            SphericalHarmonicsL2 expected = params.ambientSH;
            const ColorRGBAf& color = active.lights[4].lightData->m_FinalColor;
            const float a = c.attenuation;
            expected.AddDirectionalLight(Vector3f(0.0F, 1.0F, 0.0F), ColorRGBAf(color.r * a, color.g * a, color.b * a, color.a * a));
            for (int i = 0; i < 27; ++i)
                CHECK_CLOSE(expected.sh[i], block.sh.sh[i], 1e-6F);
        }
    }

    TEST_FIXTURE(ForwardLightsFixture, Lightmapped_GetsNoVertexOrSHLights_AndReclassifiesTheBakedMainLight)
    {
        active.hasMainLight = true;
        AddLights({Directional(), Directional(), Point(), Point(), Point()});
        // The lights keep the default bakedState of 0, which together with this flag lets light 0
        // through the loop a second time.
        params.flags = kForwardLightsLightmapped;
        params.pixelLightCount = 1;
        const ForwardLightsBlock& block = Find();
        // The camera's main light (realtime) is lit in the base pass and, for
        // a lightmapped object, walked again like any other light.
        CHECK(block.mainLight == &active.lights[0]);
        // Light 0 uses up the budget of 1. The second directional and the three points are then
        // dropped, since lightmapped objects take neither vertex nor SH lights.
        CHECK(Indices(block, false) == std::vector<int>({0}));
        CHECK_EQUAL(0, block.vertexLightCount);
        CHECK(ShIsAmbient(block));
    }

    TEST_FIXTURE(ForwardLightsFixture, MainLightWithCookie_IsTreatedLikeAnyOtherLight)
    {
        active.hasMainLight = true;
        ForwardLightSetup cookie = Directional();
        cookie.cookie = true;
        AddLights({cookie, Directional(), Point()});
        params.pixelLightCount = 1;
        const ForwardLightsBlock& block = Find();
        // The cookie rules light 0 out as main light, so it takes the one pixel slot. Light 1
        // becomes the main light without touching the budget, and the point is left as a vertex
        // light.
        CHECK(block.mainLight == &active.lights[1]);
        CHECK(Indices(block, false) == std::vector<int>({0}));
        CHECK(Indices(block, true) == std::vector<int>({2}));
    }

    TEST_FIXTURE(ForwardLightsFixture, OffScreenLights_ReachOnlyVertexLitObjects)
    {
        std::vector<ForwardLightSetup> setups(10, Point());
        setups[1].offScreen = true;
        AddLights(setups);
        node.hasOffScreenLights = true;
        params.pixelLightCount = 1;
        const ForwardLightsBlock& pixelLit = Find();
        // Pixel and vertex indices are joined because light 1 must be missing from both. This has
        // to be finished before the second Find, which may move the blocks.
        std::vector<int> seen = Indices(pixelLit, false);
        const std::vector<int> vertex = Indices(pixelLit, true);
        seen.insert(seen.end(), vertex.begin(), vertex.end());
        CHECK(std::find(seen.begin(), seen.end(), 1) == seen.end());

        params.flags = kForwardLightsVertexLit;
        const ForwardLightsBlock& vertexLit = Find();
        // Light 1 is back in its place although it is off screen, and lights 8 and 9 fall past the
        // limit of eight.
        CHECK(Indices(vertexLit, true) == std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
        CHECK_EQUAL(0, vertexLit.addLightCount);
        CHECK(vertexLit.mainLight == nullptr);
        // Neither the ambient nor the two lights past the limit may reach the SH of a vertex-lit
        // object.
        for (float v : vertexLit.sh.sh)
            CHECK_EQUAL(0.0F, v);
    }

    TEST_FIXTURE(ForwardLightsFixture, BaseLights_MainDirectionalSetsDirectionColourAndKeyword)
    {
        active.hasMainLight = true;
        AddLights({Directional()});
        const ForwardLightsBlock& block = Find();
        SetupForwardBaseLights(block, context);
        const Vector3f forward = active.lights[0].lightData->m_LocalToWorld.GetAxisZ();
        // The constant points towards the light, opposite to its z axis, and w is 0 for a
        // direction.
        CheckVector(Vector4f(-forward.x, -forward.y, -forward.z, 0.0F), Builtin(kShaderVecWorldSpaceLightPos0));
        // The main light is set up with a fade of 1, so its colour arrives unscaled.
        CheckVector(active.lights[0].lightData->m_VertexLight.color, Builtin(kShaderVecLightColor0));
        CHECK(context.keywords.IsEnabled(kLightKeywordDirectional));
        CHECK(!context.keywords.IsEnabled(kLightKeywordVertexLightOn));
    }

    TEST_FIXTURE(ForwardLightsFixture, AddLight_MatrixKeywordAndCookiePerType)
    {
        Texture2D* cookie = NewTestObject<Texture2D>(true);
        cookie->InitTexture(4, 4, kTexFormatRGBA32, 0);
        Prismal::FastPropertyName cookieName;
        cookieName.Init("_LightTexture0");

        ForwardLightSetup setup = Point();
        setup.position = Vector3f(1.0F, 2.0F, 3.0F);
        SharedLightData* point = NewRecord(setup);
        SetupForwardAddLight(*point, 0.5F, context);
        Matrix4x4f scale;
        // 0.1 is 1 / range: the light matrix maps the edge of the light's range to length 1.
        scale.SetScale(Vector3f(0.1F, 0.1F, 0.1F));
        CheckMatrix(scale * point->m_WorldToLocal, builtins().GetMatrixParam(kShaderMatLightMatrix0));
        CheckVector(Vector4f(1.0F, 2.0F, 3.0F, 1.0F), Builtin(kShaderVecWorldSpaceLightPos0));
        const Vector4f& colour = point->m_VertexLight.color;
        // The fade scales all four components, alpha included.
        CheckVector(Vector4f(colour.x * 0.5F, colour.y * 0.5F, colour.z * 0.5F, colour.w * 0.5F), Builtin(kShaderVecLightColor0));
        CHECK(context.keywords.IsEnabled(kLightKeywordPoint));

        point->m_Cookie = cookie;
        // The cookie was set after the record was built, so the derived data has to be refreshed
        // before setup.
        point->Precalc();
        SetupForwardAddLight(*point, 1.0F, context);
        CHECK(context.keywords.IsEnabled(kLightKeywordPointCookie));
        // The context is reused, so choosing the cookie keyword must also switch off the plain
        // one.
        CHECK(!context.keywords.IsEnabled(kLightKeywordPoint));
        const int offset = context.properties.FindTextureOffset(cookieName);
        // Stops the test here, since a negative offset must not be used to read a property.
        REQUIRE CHECK(offset >= 0);
        CHECK_EQUAL(cookie->GetTextureID().m_ID, context.properties.GetTextureProperty(offset).texEnv.m_TextureID.m_ID);

        // A directional light without a cookie leaves the matrix alone; with
        // one it projects by the cookie size.
        SharedLightData* sun = NewRecord(Directional());
        // A reference to the device's own matrix, so the checks below see what each later setup
        // call writes.
        Matrix4x4f& lightMatrix = builtins().GetWritableMatrixParam(kShaderMatLightMatrix0);
        // Overwrites the point light's matrix with a known value; finding the identity again shows
        // that the call wrote nothing.
        lightMatrix = Matrix4x4f::identity;
        SetupForwardAddLight(*sun, 1.0F, context);
        CheckMatrix(Matrix4x4f::identity, lightMatrix);
        CHECK(context.keywords.IsEnabled(kLightKeywordDirectional));
        CHECK(!context.keywords.IsEnabled(kLightKeywordPointCookie));
        sun->m_Cookie = cookie;
        // A size of 4 gives the scale 1 / 4 = 0.25, and the shift by 0.5 moves the light's axis to
        // the middle of the cookie.
        sun->m_CookieSize = 4.0F;
        sun->Precalc();
        SetupForwardAddLight(*sun, 1.0F, context);
        Matrix4x4f translate, cookieScale;
        translate.SetTranslate(Vector3f(0.5F, 0.5F, 0.0F));
        cookieScale.SetScale(Vector3f(0.25F, 0.25F, 0.0F));
        CheckMatrix(translate * cookieScale * sun->m_WorldToLocal, lightMatrix);
        CHECK(context.keywords.IsEnabled(kLightKeywordDirectionalCookie));

        // Only the type is given, so the spot light stands at (0, 5, 0) with range 10 and the
        // angle of 60 degrees from NewRecord.
        SharedLightData* spot = NewRecord(ForwardLightSetup{kLightSpot});
        SetupForwardAddLight(*spot, 1.0F, context);
        CHECK(context.keywords.IsEnabled(kLightKeywordSpot));
        CHECK(!context.keywords.IsEnabled(kLightKeywordDirectionalCookie));
        // w = 2 tan(30°) z in light space.
        const Vector4f projected = lightMatrix.MultiplyVector4(Vector4f(0.0F, 5.0F, 15.0F, 1.0F));
        CHECK_CLOSE(2.0F * std::tan(3.1415927F / 6.0F) * 1.5F, projected.w, 1e-5F);

        for (SharedLightData* record : {point, sun, spot})
            record->Release();
    }

    TEST_FIXTURE(ForwardLightsFixture, VertexLightParams_SlotsAttenuationAndKeywords)
    {
        Matrix4x4f view;
        // Moves the world by -10 along z, so a position with z = 3 must arrive in view space as
        // -7.
        view.SetTranslate(Vector3f(0.0F, 0.0F, -10.0F));
        builtins().SetMatrixParam(kShaderMatNorvoMatrixV, view);
        GfxVertexLight spot;
        spot.type = kLightSpot;
        spot.position = Vector4f(1.0F, 2.0F, 3.0F, 1.0F);
        spot.spotDirection = Vector4f(0.0F, 0.0F, 1.0F, 0.0F);
        spot.spotAngle = 60.0F;
        spot.quadAtten = 0.25F;
        spot.range = 10.0F;
        spot.color = Vector4f(1.0F, 0.5F, 0.25F, 1.0F);
        SetupVertexLightShaderParams(1, &spot, context);

        // Cosines of half and a quarter of the 60 degree angle, so of 30 and 15 degrees.
        const float c2 = std::cos(3.1415927F / 6.0F), c4 = std::cos(3.1415927F / 12.0F);
        // The second component is 1 / (0.9659 - 0.8660), about 10, and the last is the squared
        // range. The tolerance is wider because the small difference in the divisor magnifies
        // rounding.
        CheckVector(Vector4f(c2, 1.0F / (c4 - c2), 0.25F, 100.0F), Builtin(kShaderVecNorvoLightAtten0), 1e-4F);
        CheckVector(Vector4f(1.0F, 2.0F, -7.0F, 1.0F), Builtin(kShaderVecNorvoLightPosition0));
        // The spot direction arrives negated, pointing back towards the light.
        CheckVector(Vector4f(0.0F, 0.0F, -1.0F, 0.0F), Builtin(kShaderVecNorvoSpotDirection0));
        CheckVector(Vector4f(1.0F, 0.0F, 1.0F, 0.0F), Builtin(kShaderVecNorvoVertexLightParams));
        // The seven unused slots must be reset to black with a fixed direction, or lights of an
        // earlier call would stay visible.
        for (int k = 1; k < 8; ++k)
        {
            CheckVector(Vector4f(0.0F, 0.0F, 1.0F, 0.0F), Builtin(BuiltinShaderVectorParam(kShaderVecNorvoLightPosition0 + k)));
            CheckVector(Vector4f(0.0F, 0.0F, 0.0F, 0.0F), Builtin(BuiltinShaderVectorParam(kShaderVecNorvoLightColor0 + k)));
        }
        CHECK(context.keywords.IsEnabled(kLightKeywordSpot));

        // More than eight lights are cut to eight; points alone ask for POINT,
        // directionals alone for no light-type keyword.
        GfxVertexLight points[10];
        for (GfxVertexLight& p : points)
        {
            p.type = kLightPoint;
            // An angle of -1 stands for a light without a cone, and its first two attenuation
            // components become -1 and 1.
            p.spotAngle = -1.0F;
        }
        SetupVertexLightShaderParams(10, points, context);
        CheckVector(Vector4f(8.0F, 0.0F, 1.0F, 0.0F), Builtin(kShaderVecNorvoVertexLightParams));
        // Reads the eighth and last slot, which shows that the cut to eight does not lose a light
        // too many.
        CheckVector(Vector4f(-1.0F, 1.0F, 0.0F, 0.0F), Builtin(kShaderVecNorvoLightAtten7));
        CHECK(context.keywords.IsEnabled(kLightKeywordPoint));
        CHECK(!context.keywords.IsEnabled(kLightKeywordSpot));
        GfxVertexLight directional;
        SetupVertexLightShaderParams(1, &directional, context);
        for (int k = 0; k < kLightKeywordTypeCount; ++k)
            CHECK(!context.keywords.IsEnabled(k));
    }

    TEST_FIXTURE(ForwardLightsFixture, VertexLightRecord_ByTypeAndColourSpace)
    {
        ForwardLightSetup setup = Directional();
        SharedLightData* sun = NewRecord(setup);
        // A reference, so the checks after each further Precalc see the updated record.
        const GfxVertexLight& record = sun->m_VertexLight;
        // For a directional light the position holds its z axis, with w = 0.
        CheckVector(Vector4f(0.0F, 0.0F, 1.0F, 0.0F), record.position);
        CHECK_EQUAL(-1.0F, record.spotAngle);
        CHECK_EQUAL(0.0F, record.quadAtten);
        CheckVector(Vector4f(0.5F, 0.25F, 1.0F, 1.0F), record.color);

        SetActiveColorSpaceForTests(kColorSpaceLinear);
        sun->m_Intensity = 2.0F;
        sun->Precalc();
        // Intensity is applied before the conversion: 0.5 * 2 = 1 stays 1, 0.25 * 2 gives 0.5 and
        // 1 * 2 gives 2 to convert. Alpha is only multiplied, so it is 2.
        CheckVector(Vector4f(1.0F, GammaToLinearSpace(0.5F), GammaToLinearSpace(2.0F), 2.0F), record.color);

        // An unknown type keeps its position and angles.
        sun->m_Type = 7;
        sun->m_Range = 3.0F;
        // Has to be announced before Precalc, which logs the error.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unsupported light type");
        sun->Precalc();
        CHECK_EQUAL(-1.0F, record.spotAngle);
        // The range is still copied for an unknown type, while the angle above is left over from
        // the directional light.
        CHECK_EQUAL(3.0F, record.range);
        sun->Release();
    }

    TEST_FIXTURE(ForwardLightsFixture, VertexLitSetup_FadesColoursAndCapsAtEight)
    {
        AddLights(std::vector<ForwardLightSetup>(9, Point()));
        active.lights[0].fade = 0.5F;
        std::vector<const ActiveLight*> pointers;
        // The addresses are taken once the array is complete, as adding a light could move it.
        for (const ActiveLight& light : active.lights)
            pointers.push_back(&light);
        SetupVertexLights(int(pointers.size()), pointers.data(), context);
        const Vector4f& colour = active.lights[0].lightData->m_VertexLight.color;
        // This fade scales red, green and blue but leaves alpha at 1, unlike the one in
        // SetupForwardAddLight.
        CheckVector(Vector4f(colour.x * 0.5F, colour.y * 0.5F, colour.z * 0.5F, 1.0F), Builtin(kShaderVecNorvoLightColor0));
        CheckVector(Vector4f(8.0F, 0.0F, 1.0F, 0.0F), Builtin(kShaderVecNorvoVertexLightParams));

        // The count 0 of the skybox clears every slot.
        SetupVertexLightShaderParams(0, nullptr, context);
        // Slot 0 held a light from the call above, so black here shows that it was cleared.
        CheckVector(Vector4f(0.0F, 0.0F, 0.0F, 0.0F), Builtin(kShaderVecNorvoLightColor0));
        CheckVector(Vector4f(0.0F, 0.0F, 1.0F, 0.0F), Builtin(kShaderVecNorvoVertexLightParams));

        // This record has a different layout from ForwardLightsBlock: a 4-byte count with the
        // pointers directly behind it.
        const size_t offset = FindVertexLightsForObject(blocks, list.data(), unsigned(list.size()), active, node);
        int32_t count;
        std::memcpy(&count, blocks.data() + offset, sizeof(count));
        CHECK_EQUAL(8, count);
        const ActiveLight* last;
        // The pointers start 4 bytes in and may be misaligned, so they are read with memcpy. With
        // 8-byte pointers the eighth one is at 4 + 7 * 8 = 60.
        std::memcpy(&last, blocks.data() + offset + 4 + 7 * sizeof(last), sizeof(last));
        CHECK(last == &active.lights[7]);
    }

    TEST_FIXTURE(ForwardLightsFixture, Scissor_ScalesByTheViewportAndClearsOrRestores)
    {
        // Width and height scale to 0.5 * 200 = 100 and 0.25 * 100 = 25. With false the viewport's
        // origin is added: 10 + 50 = 60 and 20 + 50 = 70. With true it is left out, giving 50 and
        // 50.
        SetLightScissorRect(Rectf(0.25F, 0.5F, 0.5F, 0.25F), Rectf(10.0F, 20.0F, 200.0F, 100.0F), false, device);
        SetLightScissorRect(Rectf(0.25F, 0.5F, 0.5F, 0.25F), Rectf(10.0F, 20.0F, 200.0F, 100.0F), true, device);
        // With true the given rectangle is set again; with false the scissor is switched off and
        // the rectangle is ignored.
        ClearScissorRect(true, RectInt(1, 2, 3, 4), device);
        ClearScissorRect(false, RectInt(1, 2, 3, 4), device);
        std::vector<std::string> lines;
        // Keeps only the scissor calls, in call order, and cuts each line at the arrow; a line
        // without one is kept whole.
        for (const std::string& line : device.GetLines())
            if (line.rfind("SetScissorRect", 0) == 0 || line.rfind("DisableScissor", 0) == 0)
                lines.push_back(line.substr(0, line.find(" ->")));
        // The checks below index four entries, so the test must stop here if there are fewer.
        REQUIRE CHECK_EQUAL(4u, lines.size());
        CHECK_EQUAL("SetScissorRect((60,70,100,25))", lines[0]);
        CHECK_EQUAL("SetScissorRect((50,50,100,25))", lines[1]);
        CHECK_EQUAL("SetScissorRect((1,2,3,4))", lines[2]);
        CHECK_EQUAL("DisableScissor()", lines[3]);
    }
}
