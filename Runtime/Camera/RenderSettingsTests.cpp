/*
 * Checks how the scene's render settings reach the rest of the engine: values are set on a
 * RenderSettings object, and the results are read back from a recording graphics device, the
 * shared shader keywords, the reflection probe manager and the light effect settings. Each test
 * gets its own RenderSettingsFixture, which starts in gamma space and puts the global state it
 * saved back afterwards. Serialization is checked against StoredRenderSettings, a second
 * description of the file layout, so that a change to the real layout, or to how older versions
 * are converted, shows up as a mismatch.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <set>
#include <string>
#include <cmath>
#include <cstring>

namespace
{

    // The stored form of the settings, written field by field apart from the class.
    struct StoredRenderSettings
    {
        // Version 6 is the current one, as the type tree test confirms; the conversion test lowers
        // it to 1, 4 or 5. It goes to SetVersion and takes no bytes in the stream, whose first
        // byte is m_Fog.
        int version = 6;
        // Adds the single ambient colour after m_Sun, as the version 1 test needs. It must stay
        // false for the current layout, or the stream grows by 16 bytes past the expected 300.
        bool oldAmbientLight = false;
        // Names older files stored these two fields under.
        bool oldFieldNames = false;

        // The defaults lie inside the limits that the settings clamp to, for instance 3 bounces
        // out of 1 to 5 and a fog end above the fog start. A clamp therefore leaves them alone,
        // and the byte comparison after a round trip can hold.
        bool fog = true;
        ColorRGBAf fogColor{0.25F, 0.5F, 0.75F, 1.0F};
        // Enums are plain integers here, which pins the values in the file apart from the enum
        // names: 1 must load as kFogLinear, ambient mode 3 as kAmbientFlat and reflection mode 1
        // as kDefaultReflectionCustom.
        int32_t fogMode = 1;
        float fogDensity = 0.05F;
        float fogStart = 2.0F, fogEnd = 40.0F;
        ColorRGBAf sky{0.9F, 0.8F, 0.7F, 1.0F}, equator{0.4F, 0.3F, 0.2F, 1.0F}, ground{0.1F, 0.05F, 0.0F, 1.0F};
        ColorRGBAf ambientLight{0.3F, 0.2F, 0.1F, 1.0F};
        float ambientIntensity = 0.5F;
        int32_t ambientMode = 3;
        PPtr<Object> skybox;
        float halo = 0.25F, flare = 0.75F, flareFade = 2.0F;
        PPtr<Object> haloTexture, spotCookie;
        int32_t reflectionMode = 1, resolution = 64, bounces = 3;
        float reflectionIntensity = 0.5F;
        PPtr<Object> customReflection;
        SphericalHarmonicsL2 probe{};
        PPtr<Object> generated, sun;

        // The order of these calls fixes the byte offsets, which the stored form test checks by
        // number. Moving or resizing a field shifts everything after it: the fog colour starts at
        // 4, behind the padded bool, and the fog mode at 20, behind the colour's four floats.
        template<class T>
        void Transfer(T& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(fog, "m_Fog");
            // Pads the one-byte bool to 4 bytes; without it every later offset would be off by
            // three.
            transfer.Align();
            transfer.Transfer(fogColor, "m_FogColor");
            transfer.Transfer(fogMode, "m_FogMode");
            transfer.Transfer(fogDensity, "m_FogDensity");
            transfer.Transfer(fogStart, "m_LinearFogStart");
            transfer.Transfer(fogEnd, "m_LinearFogEnd");
            transfer.Transfer(sky, "m_AmbientSkyColor");
            transfer.Transfer(equator, "m_AmbientEquatorColor");
            transfer.Transfer(ground, "m_AmbientGroundColor");
            transfer.Transfer(ambientIntensity, oldFieldNames ? "m_AmbientSkyboxAmount" : "m_AmbientIntensity");
            transfer.Transfer(ambientMode, "m_AmbientMode");
            // The stream already stands at offset 92, a multiple of four, so this adds no bytes.
            transfer.Align();
            transfer.Transfer(skybox, "m_SkyboxMaterial");
            transfer.Transfer(halo, "m_HaloStrength");
            transfer.Transfer(flare, "m_FlareStrength");
            transfer.Transfer(flareFade, "m_FlareFadeSpeed");
            transfer.Transfer(haloTexture, "m_HaloTexture");
            transfer.Transfer(spotCookie, "m_SpotCookie");
            transfer.Transfer(reflectionMode, "m_DefaultReflectionMode");
            transfer.Transfer(resolution, "m_DefaultReflectionResolution");
            transfer.Transfer(bounces, "m_ReflectionBounces");
            transfer.Transfer(reflectionIntensity, "m_ReflectionIntensity");
            transfer.Transfer(customReflection, "m_CustomReflection");
            transfer.Transfer(probe, "m_AmbientProbe");
            transfer.Transfer(generated, "m_GeneratedSkyboxReflection");
            transfer.Transfer(sun, "m_Sun");
            if (oldAmbientLight)
                transfer.Transfer(ambientLight, oldFieldNames ? "m_Ambient" : "m_AmbientLight");
        }
    };

    struct RenderSettingsFixture : TestFixtureBase
    {
        // Members are initialised in the order they are declared, so the recording device is in
        // place before the global state is saved and before the settings object exists.
        RenderSettingsFixture()
            : savedColorSpace(GetCachedActiveColorSpace()), savedContext(GetManagerPtrFromContext(ManagerContext::kRenderSettings)),
              savedFogMode(Prismal::g_GlobalFogMode), savedKeywords(g_SharedPassContext->keywords)
        {
            // Comes before the object is created, so that whatever it computes at creation is done
            // in gamma space and not in the space that happened to be active.
            SetActiveColorSpaceForTests(kColorSpaceGamma);
            settings = NewTestObject<RenderSettings>(true);
        }
        // The body runs before the members are destroyed, so the globals are restored while the
        // recording device is still installed. State that is not saved here, such as the light
        // effect settings, has to be restored by the test that changes it.
        ~RenderSettingsFixture() override
        {
            SetManagerPtrInContext(ManagerContext::kRenderSettings, savedContext);
            SetActiveColorSpaceForTests(savedColorSpace);
            Prismal::g_GlobalFogMode = savedFogMode;
            g_SharedPassContext->keywords = savedKeywords;
        }

        // Reads what was last written to the device, so a test sees the value that was pushed and
        // not the one stored in the settings.
        const Vector4f& Builtin(BuiltinShaderVectorParam param) const
        {
            return device.GetBuiltinParamValues().GetVectorParam(param);
        }
        bool Keyword(int index) const { return g_SharedPassContext->keywords.IsEnabled(index); }
        // 20, 21 and 22 are the indices of the linear, exponential and exponential squared fog
        // keywords. The sum should be 1 with fog on and 0 with it off; 2 would mean that a mode
        // change left the old keyword enabled.
        int FogKeywordCount() const { return int(Keyword(20)) + int(Keyword(21)) + int(Keyword(22)); }

        Cubemap* NewCube()
        {
            Cubemap* cube = NewTestObject<Cubemap>(true);
            cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0);
            return cube;
        }

        GfxDeviceRecording device;
        // Declared after the device, so it is destroyed first and never outlives the object it
        // points to.
        ScopedGfxDeviceForTests scope{&device, &device};
        ColorSpace savedColorSpace;
        Object* savedContext;
        int savedFogMode;
        ShaderKeywordSet savedKeywords;
        RenderSettings* settings = nullptr;
    };

    // With the default tolerance of 0 the components must be equal, which suits values passed
    // through unchanged. Computed values need a tolerance from the caller.
    void CheckRenderSettingsVector(const Vector4f& expected, const Vector4f& actual, float tolerance = 0.0F)
    {
        CHECK_CLOSE(expected.x, actual.x, tolerance);
        CHECK_CLOSE(expected.y, actual.y, tolerance);
        CHECK_CLOSE(expected.z, actual.z, tolerance);
        CHECK_CLOSE(expected.w, actual.w, tolerance);
    }

    Vector4f Splat(float v) { return Vector4f(v, v, v, v); }

    // A probe holds nine coefficients per channel, red from 0, green from 9 and blue from 18.
    // Light that is the same from every direction has only the first of each nine, so the other
    // eight must be zero. Alpha is not compared.
    bool IsConstantProbe(const SphericalHarmonicsL2& probe, const ColorRGBAf& color)
    {
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 9; ++k)
            {
                const float expected = k == 0 ? (&color.r)[c] : 0.0F;
                if (std::fabs(probe.sh[c * 9 + k] - expected) > 1e-6F)
                    return false;
            }
        return true;
    }
}

SUITE(RenderSettingsTests)
{
    TEST_FIXTURE(RenderSettingsFixture, FogOff_WritesTheFarDefaults_NoKeyword_AndNoFlareFog)
    {
        // Fog is switched on first, so that switching it off has a keyword and a mode to clear and
        // the checks do not pass merely because nothing was ever set.
        settings->SetFogMode(kFogExp2);
        settings->SetUseFog(true);
        CHECK(Keyword(22));
        settings->SetUseFog(false);

        CheckRenderSettingsVector(Splat(10000.0F), Builtin(kShaderVecNorvoFogStart));
        CheckRenderSettingsVector(Splat(20000.0F), Builtin(kShaderVecNorvoFogEnd));
        CheckRenderSettingsVector(Splat(0.0F), Builtin(kShaderVecNorvoFogDensity));
        CheckRenderSettingsVector(Splat(0.0F), Builtin(kShaderVecNorvoFogParams));
        CHECK_EQUAL(0, FogKeywordCount());
        CHECK_EQUAL(0, Prismal::g_GlobalFogMode);
        CHECK_EQUAL(0.0F, settings->CalcFogFactor(100.0F));
    }

    TEST_FIXTURE(RenderSettingsFixture, FogOn_ParamsAndKeywordFollowTheMode)
    {
        struct Case
        {
            FogMode mode;
            float start, end, density;
            Vector4f params;
            int keyword;
        };
        // The first two parameters are the density divided by the square root of ln 2 and by ln 2:
        // 0.01 / 0.83255 = 0.01201 and 0.01 / 0.69315 = 0.01443. The last two are the linear slope
        // and offset, -1 / (30 - 10) = -0.05 and 30 / (30 - 10) = 1.5, which give 1 at distance 10
        // and 0 at distance 30. They are zero in the exponential modes.
        const Case cases[] = {
            {kFogLinear, 10.0F, 30.0F, 0.01F, Vector4f(0.012011224F, 0.01442695F, -0.05F, 1.5F), 20},
            // A range this small gives no slope at all.
            {kFogLinear, 10.0F, 10.00005F, 0.01F, Vector4f(0.012011224F, 0.01442695F, 0.0F, 0.0F), 20},
            {kFogExp, 0.0F, 300.0F, 0.5F, Vector4f(0.6005612F, 0.7213475F, 0.0F, 0.0F), 21},
            {kFogExp2, 0.0F, 300.0F, 0.01F, Vector4f(0.012011224F, 0.01442695F, 0.0F, 0.0F), 22},
        };
        settings->SetUseFog(true);
        // All cases run on the same object, so the keyword count also proves that each change of
        // mode turned the previous keyword off.
        for (const Case& c : cases)
        {
            settings->SetFogMode(c.mode);
            settings->SetLinearFogStart(c.start);
            settings->SetLinearFogEnd(c.end);
            settings->SetFogDensity(c.density);
            CheckRenderSettingsVector(c.params, Builtin(kShaderVecNorvoFogParams), 1e-6F);
            CheckRenderSettingsVector(Splat(c.start), Builtin(kShaderVecNorvoFogStart));
            CheckRenderSettingsVector(Splat(c.end), Builtin(kShaderVecNorvoFogEnd));
            CheckRenderSettingsVector(Splat(c.density), Builtin(kShaderVecNorvoFogDensity));
            CHECK(Keyword(c.keyword));
            CHECK_EQUAL(1, FogKeywordCount());
            // Ties the fixed index to the keyword's name, so a change in the order in which the
            // built-in keywords are registered fails here.
            CHECK_EQUAL(c.keyword, keywords::Create(c.mode == kFogLinear ? "FOG_LINEAR" : c.mode == kFogExp ? "FOG_EXP" : "FOG_EXP2"));
            CHECK_EQUAL(int(c.mode), Prismal::g_GlobalFogMode);
        }
    }

    TEST_FIXTURE(RenderSettingsFixture, FlareFogFactor_IsExponentialSquaredInEveryMode)
    {
        settings->SetUseFog(true);
        settings->SetFogDensity(0.01F);
        // Density 0.01 at distance 100 gives an exponent of 1, squared still 1, so the factor is 1
        // - exp(-1), about 0.632. Linear mode must give the same, although its start and end play
        // no part in that result.
        for (FogMode mode : {kFogExp2, kFogLinear})
        {
            settings->SetFogMode(mode);
            CHECK_CLOSE(1.0F - std::exp(-1.0F), settings->CalcFogFactor(100.0F), 1e-6F);
        }
    }

    TEST_FIXTURE(RenderSettingsFixture, FogColour_IsLinearisedInLinearSpaceOnly)
    {
        settings->SetFogColor(ColorRGBAf(0.5F, 0.25F, 1.0F, 0.5F));
        CheckRenderSettingsVector(Vector4f(0.5F, 0.25F, 1.0F, 0.5F), Builtin(kShaderVecNorvoFogColor));
        SetActiveColorSpaceForTests(kColorSpaceLinear);
        // Pushes the colour again under the new colour space. Red and green are converted, 1.0
        // maps to itself, and alpha stays at 0.5 because it is not a colour channel.
        settings->ApplyFogParams();
        CheckRenderSettingsVector(Vector4f(GammaToLinearSpace(0.5F), GammaToLinearSpace(0.25F), 1.0F, 0.5F), Builtin(kShaderVecNorvoFogColor));
    }

    TEST_FIXTURE(RenderSettingsFixture, FinalAmbientProbe_FlatAndSkyboxWithoutMaterialAreTheConstantLinearSky)
    {
        const ColorRGBAf sky(0.5F, 0.25F, 1.0F, 1.0F);
        settings->SetAmbientSkyColor(sky);
        // Red ground light would show in the probe if the flat or skybox mode wrongly mixed in the
        // gradient colours.
        settings->SetAmbientGroundColor(ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F));
        settings->SetAmbientIntensity(0.8F);
        // Linear whatever the colour space.
        const ColorRGBAf expected(GammaToLinearSpace(0.4F), GammaToLinearSpace(0.2F), GammaToLinearSpace(0.8F), 0.8F);
        for (RenderSettings::AmbientMode mode : {RenderSettings::kAmbientFlat, RenderSettings::kAmbientSkybox})
        {
            settings->SetAmbientMode(mode);
            CHECK(IsConstantProbe(settings->GetFinalAmbientProbe(), expected));
        }
    }

    TEST_FIXTURE(RenderSettingsFixture, FinalAmbientProbe_TrilightAddsLobesAboveAndBelow)
    {
        settings->SetAmbientSkyColor(ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
        settings->SetAmbientEquatorColor(ColorRGBAf(0.5F, 0.5F, 0.5F, 1.0F));
        settings->SetAmbientGroundColor(ColorRGBAf(0.0F, 0.0F, 0.0F, 1.0F));
        settings->SetAmbientIntensity(1.0F);
        // Mode 2 is no mode of its own: it is the gradient too.
        for (int mode : {1, 2})
        {
            settings->SetAmbientMode(RenderSettings::AmbientMode(mode));
            const SphericalHarmonicsL2& probe = settings->GetFinalAmbientProbe();
            for (int c = 0; c < 3; ++c)
            {
                // The grey equator is 0.21404 in linear space, so the sky lobe is 1 - 0.21404 =
                // 0.78596 and the ground lobe 0 - 0.21404 = -0.21404. Coefficients 0, 6 and 8
                // follow the sum of the lobes, 0.57192, with the equator added to coefficient 0:
                // 0.21404 + 0.2353 * 0.57192 = 0.3486. Coefficient 1 tells up from down and
                // follows their difference, which is 1.
                CHECK_CLOSE(0.34861F, probe.sh[c * 9 + 0], 1e-4F);
                CHECK_CLOSE(0.94118F, probe.sh[c * 9 + 1], 1e-4F);
                CHECK_CLOSE(-0.04205F, probe.sh[c * 9 + 6], 1e-4F);
                CHECK_CLOSE(-0.12616F, probe.sh[c * 9 + 8], 1e-4F);
            }
        }
    }

    TEST_FIXTURE(RenderSettingsFixture, FinalAmbientProbe_CustomIsTheStoredProbeBitForBit)
    {
        SphericalHarmonicsL2 probe;
        for (int i = 0; i < 27; ++i)
            probe.sh[i] = 0.1F * float(i) - 1.3F;
        settings->SetAmbientMode(RenderSettings::kAmbientCustom);
        settings->SetAmbientProbe(probe);
        // Custom mode must ignore the intensity. Even a multiplication by 1 and a conversion there
        // and back could change bits, hence the memcmp.
        settings->SetAmbientIntensity(3.0F);
        CHECK_EQUAL(0, std::memcmp(probe.sh, settings->GetFinalAmbientProbe().sh, sizeof(probe.sh)));

        // Within 1e-5 of the stored probe: nothing is taken over.
        SphericalHarmonicsL2 nearly = probe;
        nearly.sh[5] += 5e-6F;
        settings->SetAmbientProbe(nearly);
        CHECK_EQUAL(probe.sh[5], settings->GetAmbientProbe().sh[5]);
        CHECK_EQUAL(probe.sh[5], settings->GetFinalAmbientProbe().sh[5]);
        // The difference from the stored probe is now 5e-6 + 2e-5 = 2.5e-5, above the threshold.
        // It is measured from the stored value, not from the last one passed in.
        nearly.sh[5] += 2e-5F;
        settings->SetAmbientProbe(nearly);
        CHECK_EQUAL(nearly.sh[5], settings->GetFinalAmbientProbe().sh[5]);
    }

    TEST_FIXTURE(RenderSettingsFixture, AmbientDeviceColours_ScaleByIntensity_AndTheFixedFunctionOneIsHalved)
    {
        settings->SetAmbientSkyColor(ColorRGBAf(0.5F, 0.25F, 1.0F, 1.0F));
        settings->SetAmbientEquatorColor(ColorRGBAf(0.2F, 0.2F, 0.2F, 1.0F));
        settings->SetAmbientIntensity(0.5F);
        settings->SetupAmbient();
        // Red is 0.5 * 0.5 = 0.25 for the sky parameter and half of that, 0.125, for the
        // fixed-function one. Alpha is scaled in the same way, from 1 to 0.5 and 0.25.
        CheckRenderSettingsVector(Vector4f(0.125F, 0.0625F, 0.25F, 0.25F), Builtin(kShaderVecGLStateLightmodelAmbient));
        CheckRenderSettingsVector(Vector4f(0.25F, 0.125F, 0.5F, 0.5F), Builtin(kShaderVecNorvoAmbientSky));
        CheckRenderSettingsVector(Vector4f(0.1F, 0.1F, 0.1F, 0.5F), Builtin(kShaderVecNorvoAmbientEquator));
        const ColorRGBAf flat = settings->GetFlatAmbientColor();
        CHECK_EQUAL(0.25F, flat.r);
        CHECK_EQUAL(0.5F, flat.a);

        SetActiveColorSpaceForTests(kColorSpaceLinear);
        settings->SetupAmbient();
        // Scaling again comes before the conversion, and the scaled alpha of 0.5 is passed on
        // unconverted.
        CheckRenderSettingsVector(Vector4f(GammaToLinearSpace(0.25F), GammaToLinearSpace(0.125F), GammaToLinearSpace(0.5F), 0.5F),
                    Builtin(kShaderVecNorvoAmbientSky));
    }

    TEST_FIXTURE(RenderSettingsFixture, CheckConsistency_ClampsWhatTheSettersStoreAsGiven)
    {
        settings->SetFogDensity(2.0F);
        settings->SetHaloStrength(-1.0F);
        settings->SetLinearFogStart(10.0F);
        settings->SetLinearFogEnd(5.0F);
        CHECK_EQUAL(2.0F, settings->GetFogDensity());
        CHECK_EQUAL(5.0F, settings->GetLinearFogEnd());

        // This setter clamps every field, not only its own: density 2 becomes 1, halo strength -1
        // becomes 0 and resolution 0 becomes 2. A fog end of 5 lies below the start of 10 and is
        // moved to 0.01 above it.
        settings->SetDefaultReflectionResolution(0);
        CHECK_EQUAL(1.0F, settings->GetFogDensity());
        CHECK_EQUAL(0.0F, settings->GetHaloStrength());
        CHECK_EQUAL(2, settings->GetDefaultReflectionResolution());
        CHECK_CLOSE(10.01F, settings->GetLinearFogEnd(), 1e-6F);

        // Bounces are limited to 1 through 5, and this setter applies the limit at once.
        for (auto [given, kept] : {std::pair{0, 1}, {9, 5}, {3, 3}})
        {
            settings->SetReflectionBounces(given);
            CHECK_EQUAL(kept, settings->GetReflectionBounces());
        }
    }

    TEST_FIXTURE(RenderSettingsFixture, DefaultReflection_IsPushedOnChangeOnly)
    {
        Cubemap* custom = NewCube();
        settings->SetCustomReflection(custom);
        settings->SetDefaultReflectionMode(RenderSettings::kDefaultReflectionCustom);
        CHECK(GetReflectionProbes().GetDefaultTexture() == custom);

        settings->SetReflectionIntensity(0.5F);
        CHECK_EQUAL(0.5F, GetReflectionProbes().GetDefaultIntensity());
        // The manager is changed behind the settings' back; the same value pushes nothing.
        GetReflectionProbes().SetDefaultTexture(PPtr<Texture>(), 0.25F);
        settings->SetReflectionIntensity(0.5F);
        CHECK_EQUAL(0.25F, GetReflectionProbes().GetDefaultIntensity());
        // NaN compares unequal to everything, itself included, so it counts as a change and
        // reaches the manager unclamped.
        settings->SetReflectionIntensity(NAN);
        CHECK(std::isnan(GetReflectionProbes().GetDefaultIntensity()));
        // The probe manager is shared and not among the state the fixture restores, so a finite
        // intensity replaces the NaN before the test ends.
        settings->SetReflectionIntensity(1.0F);
    }

    TEST_FIXTURE(RenderSettingsFixture, SkyboxMaterialRemoved_DropsTheGeneratedReflection)
    {
        Cubemap* generated = NewCube();
        settings->SetGeneratedSkyboxReflection(generated);
        CHECK(GetReflectionProbes().GetDefaultTexture() == generated);
        settings->SetSkyboxMaterial(nullptr);
        CHECK(settings->GetGeneratedSkyboxReflection() == nullptr);
        // The fallback is the built-in black cube and not null, so the default reflection still
        // has a texture.
        CHECK(GetReflectionProbes().GetDefaultTexture() == builtintex::GetBlackCube());
    }

    TEST_FIXTURE(RenderSettingsFixture, GlobalState_IsAppliedOnActiveSceneChange_NotOnLoad)
    {
        settings->SetUseFog(false);
        SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
        StoredRenderSettings stored;
        stored.fogMode = 2;
        // The stored form has fog switched on and mode 2, so the settings now ask for keyword 21.
        // It must stay off through the load.
        ReadStoredFormStreamed<false>(stored, *settings);
        settings->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK_EQUAL(0, FogKeywordCount());

        // Another instance awoken by default is not the scene's: nothing either.
        RenderSettings* other = NewTestObject<RenderSettings>(true);
        other->SetUseFogNoDirty(false);
        settings->ApplyFogParams();
        CHECK(Keyword(21));
        // Cleared by hand, so the next check shows that waking the other instance does not bring
        // the scene's fog back.
        g_SharedPassContext->keywords.Disable(21);
        other->AwakeFromLoad(kAwakeDefault);
        CHECK_EQUAL(0, FogKeywordCount());

        // Both arguments are null, so the settings are not found through them. The instance placed
        // in the context has mode 2, and its keyword and global mode must now appear.
        GlobalCallbacks::Get().activeSceneChanged.Invoke(nullptr, nullptr);
        CHECK(Keyword(21));
        CHECK_EQUAL(2, Prismal::g_GlobalFogMode);
        CHECK(g_SharedPassContext->properties.HasProperty([] {
            Prismal::FastPropertyName name;
            name.Init("_HaloFalloff");
            return name;
        }()));
    }

    TEST_FIXTURE(RenderSettingsFixture, HaloAndFlareValues_ReachTheLights)
    {
        // A copy, because GetLightEffectSettings returns a reference to the live values. It is
        // written back at the end of the test, since the fixture does not cover them.
        const LightEffectSettings saved = GetLightEffectSettings();
        settings->SetHaloStrength(0.25F);
        settings->SetFlareStrength(0.75F);
        settings->SetFlareFadeSpeed(5.0F);
        const LightEffectSettings& effects = GetLightEffectSettings();
        CHECK_EQUAL(0.25F, effects.haloStrength);
        CHECK_EQUAL(0.75F, effects.flareStrength);
        CHECK_EQUAL(5.0F, effects.flareFadeSpeed);
        GetLightEffectSettings() = saved;
    }

    TEST_FIXTURE(RenderSettingsFixture, Sun_IsTheSetLightOrTheInstalledSearchsAnswer)
    {
        CHECK(settings->GetSun() == nullptr);
        // Static, so that the lambda can read it without a capture and remain convertible to a
        // plain function pointer.
        static Light* s_Found = nullptr;
        // Answers null to a realtime-only search, so the last check passes only if GetSun asks for
        // lights of every kind.
        ScopedHook search(gFindBrightestDirectionalLightHook,
                          [](bool realtimeOnly) { return realtimeOnly ? nullptr : s_Found; });
        // Any non-null address will do, as only the pointer is compared. No Light lives there, so
        // GetSun must not dereference it.
        s_Found = reinterpret_cast<Light*>(&s_Found);
        CHECK(settings->GetSun() == s_Found);
    }

    TEST_FIXTURE(RenderSettingsFixture, StoredForm_IsReadByEveryReader_AndWrittenBackByteForByte)
    {
        StoredRenderSettings stored;
        // The last of the 27 coefficients is the only one set, so a probe that is cut short or
        // shifted is noticed.
        stored.probe.sh[26] = 0.75F;
        stored.sun = PPtr<Object>(1234);
        const auto expected = WriteStoredForm<false>(stored);
        // Field offsets of the layout: the bool padded to 4, references of
        // 4 + 8 bytes, 27 floats of SH.
        struct Field
        {
            size_t offset;
            float value;
        };
        // REQUIRE ends the test on a failure, so the reads at fixed offsets below never run past a
        // shorter buffer.
        REQUIRE CHECK_EQUAL(300u, expected.size());
        CHECK_EQUAL(1, expected[0]);
        // The offsets are those of the red fog channel, fog density, ambient intensity, halo
        // strength, reflection intensity and the last probe coefficient, 168 + 26 * 4 = 272.
        for (const Field& f : {Field{4, 0.25F}, Field{24, 0.05F}, Field{84, 0.5F}, Field{104, 0.25F}, Field{152, 0.5F},
                               Field{168 + 26 * 4, 0.75F}})
        {
            float value;
            std::memcpy(&value, expected.data() + f.offset, sizeof(value));
            CHECK_EQUAL(f.value, value);
        }
        int32_t sunFileID;
        // The sun is the last reference: 12 bytes from 288 to 300, with the file ID in the first
        // four.
        std::memcpy(&sunFileID, expected.data() + 288, sizeof(sunFileID));
        CHECK_EQUAL(1234, sunFileID);

        // The two streamed readers also report how many bytes they consumed, which must be the
        // whole form. The safe reader is judged by the loaded values alone.
        for (int reader = 0; reader < 3; ++reader)
        {
            RenderSettings* loaded = NewTestObject<RenderSettings>(true);
            if (reader == 0)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<false>(stored, *loaded));
            else if (reader == 1)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<true>(stored, *loaded));
            else
                ReadStoredFormSafely(stored, "RenderSettings", *loaded);
            CHECK(loaded->GetUseFog());
            CHECK_EQUAL(kFogLinear, loaded->GetFogMode());
            CHECK_EQUAL(40.0F, loaded->GetLinearFogEnd());
            CHECK_EQUAL(0.4F, loaded->GetAmbientEquatorColor().r);
            CHECK_EQUAL(0.5F, loaded->GetAmbientIntensity());
            CHECK_EQUAL(RenderSettings::kAmbientFlat, loaded->GetAmbientMode());
            CHECK_EQUAL(0.75F, loaded->GetFlareStrength());
            CHECK_EQUAL(RenderSettings::kDefaultReflectionCustom, loaded->GetDefaultReflectionMode());
            CHECK_EQUAL(3, loaded->GetReflectionBounces());
            CHECK_EQUAL(0.75F, loaded->GetAmbientProbe().sh[26]);

            // Writing the object back covers the fields that have no getter check above, such as
            // the sun and the halo texture.
            const auto written = WriteStoredForm<false>(*loaded);
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }

    TEST_FIXTURE(RenderSettingsFixture, TypeTree_FlagsTheSimpleViewFields)
    {
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(*settings, &tree, kNoTransferInstructionFlags);
        const std::set<std::string> flagged = {"m_Fog", "m_FogColor", "m_FogMode", "m_FogDensity", "m_LinearFogStart",
                                               "m_LinearFogEnd", "m_SkyboxMaterial", "m_CustomReflection",
                                               "m_GeneratedSkyboxReflection"};
        CHECK_EQUAL(6, int(tree.Root()->m_Version));
        int fields = 0;
        // Walks only the direct children of the root, so the components of a colour or a reference
        // are not counted as fields.
        for (TypeTreeIterator field = tree.Root().Children(); !field.IsNull(); field = field.Next(), ++fields)
        {
            const bool simple = (field->m_MetaFlag & 0x800u) != 0;
            // Compares in both directions: a listed field without the flag fails, and so does an
            // unlisted field that carries it.
            CHECK_EQUAL(flagged.count(field.Name().c_str()) == 1, simple);
        }
        // Matches the 25 fields StoredRenderSettings transfers in its current form. A new setting
        // has to be added there as well as here.
        CHECK_EQUAL(25, fields);
    }

    TEST_FIXTURE(RenderSettingsFixture, OlderStoredForms_AreConverted)
    {
        StoredRenderSettings v1;
        v1.version = 1;
        v1.oldAmbientLight = true;
        v1.ambientMode = 1;
        RenderSettings* first = NewTestObject<RenderSettings>(true);
        ReadStoredFormSafely(v1, "RenderSettings", *first);
        // The stored mode was 1, a gradient mode today, yet a version 1 file must load as flat.
        // Its single colour replaces the sky, equator and ground colours that are also in the
        // stream.
        CHECK_EQUAL(RenderSettings::kAmbientFlat, first->GetAmbientMode());
        for (const ColorRGBAf* c : {&first->GetAmbientSkyColor(), &first->GetAmbientEquatorColor(), &first->GetAmbientGroundColor()})
        {
            CHECK_EQUAL(0.3F, c->r);
            CHECK_EQUAL(0.1F, c->b);
        }

        StoredRenderSettings renamed = v1;
        renamed.oldFieldNames = true;
        // Differs from the 0.5 used elsewhere, so the check shows that the value under the old
        // name was really read.
        renamed.ambientIntensity = 0.625F;
        RenderSettings* old = NewTestObject<RenderSettings>(true);
        ReadStoredFormSafely(renamed, "RenderSettings", *old);
        CHECK_EQUAL(0.3F, old->GetAmbientGroundColor().r);
        CHECK_EQUAL(0.625F, old->GetAmbientIntensity());

        // Version 4 kept the flat colour in the equator slot.
        StoredRenderSettings v4;
        v4.version = 4;
        RenderSettings* fourth = NewTestObject<RenderSettings>(true);
        ReadStoredFormSafely(v4, "RenderSettings", *fourth);
        // 0.4 is the stored equator red; the stored sky red of 0.9 must have been replaced.
        CHECK_EQUAL(0.4F, fourth->GetAmbientSkyColor().r);

        // Version 5 intensities were linear.
        struct Case
        {
            ColorSpace space;
            int32_t mode;
            float ambient;
        };
        // The ambient intensity is converted only in linear space and only for flat mode, 3: 0.5
        // becomes about 0.7354. Gradient mode or gamma space leaves it at 0.5, while the
        // reflection intensity is converted in all three cases.
        for (const Case& c : {Case{kColorSpaceLinear, 3, LinearToGammaSpace(0.5F)}, Case{kColorSpaceLinear, 1, 0.5F},
                              Case{kColorSpaceGamma, 3, 0.5F}})
        {
            // Must come before the read, because the conversion depends on the colour space active
            // while loading.
            SetActiveColorSpaceForTests(c.space);
            StoredRenderSettings v5;
            v5.version = 5;
            v5.ambientMode = c.mode;
            RenderSettings* fifth = NewTestObject<RenderSettings>(true);
            ReadStoredFormSafely(v5, "RenderSettings", *fifth);
            CHECK_CLOSE(c.ambient, fifth->GetAmbientIntensity(), 1e-6F);
            CHECK_CLOSE(LinearToGammaSpace(0.5F), fifth->GetReflectionIntensity(), 1e-6F);
        }
        // Pins the helper to a number, as the checks above use it on the expected side and would
        // not notice if it changed.
        CHECK_CLOSE(0.7354F, LinearToGammaSpace(0.5F), 1e-4F);
    }

    // One colour for all three, and the final probe follows at once: a
    // trilight of one colour is the flat constant of that colour.
    TEST_FIXTURE(RenderSettingsFixture, SetAmbientLightOld_SetsAllThreeColoursAndTheProbe)
    {
        // Three different colours, so a colour that is not overwritten fails its own check below.
        settings->SetAmbientSkyColor(ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F));
        settings->SetAmbientEquatorColor(ColorRGBAf(0.0F, 1.0F, 0.0F, 1.0F));
        settings->SetAmbientGroundColor(ColorRGBAf(0.0F, 0.0F, 1.0F, 1.0F));
        settings->SetAmbientIntensity(0.8F);
        settings->SetAmbientMode(RenderSettings::kAmbientFlat);
        const ColorRGBAf colour(0.5F, 0.25F, 1.0F, 1.0F);
        settings->SetAmbientLightOld(colour);
        // The stored colours stay unscaled; the intensity of 0.8 enters only the final probe,
        // where red is 0.5 * 0.8 = 0.4 before conversion.
        CHECK(settings->GetAmbientSkyColor() == colour);
        CHECK(settings->GetAmbientEquatorColor() == colour);
        CHECK(settings->GetAmbientGroundColor() == colour);
        const ColorRGBAf expected(GammaToLinearSpace(0.4F), GammaToLinearSpace(0.2F), GammaToLinearSpace(0.8F), 0.8F);
        CHECK(IsConstantProbe(settings->GetFinalAmbientProbe(), expected));
    }
}
