/*
 * Checks replacement sub-shader choice, pass checks, lightmap keywords and bindings, decode values
 * and texture dimension errors. The fixtures build shaders and materials from text, and the
 * lightmap tests fill a LightmapTables by hand, call the set-up function and read the result back
 * from the pass context or the device's built-in values. The table-driven tests run their cases in
 * one loop, with fresh settings and a fresh context where the code under test writes to them.
 */
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/LightmapTables.h"
#include "Runtime/Camera/ObjectLightmaps.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <string>
#include <vector>

namespace
{
    // Holds an object shader with the tag, one without it and a replacement with two tagged
    // sub-shaders. UnitTest++ builds the fixture anew for each test, so no test sees another's
    // shaders.
    struct ReplacementFixture : materialtest::MaterialFixture
    {
        ReplacementFixture()
        {
            renderType = shadertag::GetShaderTagID("RenderType");
            opaque = shadertag::GetShaderTagID("Opaque");
            transparent = shadertag::GetShaderTagID("Transparent");
            untagged = MakeShader("Untagged");
            opaqueObject = MakeShader("OpaqueObject", "Tags { \"RenderType\" = \"Opaque\" }");
            // Transparent is sub-shader 0 and Opaque is 1. An opaque object must therefore give 1,
            // which cannot be mistaken for the 0 returned when no tag is used.
            replacement = Make(shadertest::ShaderText(
                "Replacement", "SubShader { Tags { \"RenderType\" = \"Transparent\" } " + shadertest::PassWith("") +
                                   " } SubShader { Tags { \"RenderType\" = \"Opaque\" } " + shadertest::PassWith("") + " }"));
        }

        int renderType = 0;
        int opaque = 0;
        int transparent = 0;
        Shader* untagged = nullptr;
        Shader* opaqueObject = nullptr;
        Shader* replacement = nullptr;
    };

    typedef materialtest::MaterialFixture PassSelectionDeviceFixture;

    // The keywords of the lightmap set that are on, by name.
    std::vector<std::string> LightmapKeywordsOn(const ShaderKeywordSet& keywords)
    {
        std::vector<std::string> on;
        // Walks the indices in ascending order, so the names come out in that order and the
        // expected lists must be written the same way.
        for (int index = 13; index <= 19; ++index)
            if (keywords.IsEnabled(index))
                on.push_back(keywords::GetKeywordName(index));
        return on;
    }

    // Takes the baked index first and the realtime index second, matching the column order of the
    // case tables.
    LightmapIndices Indices(uint16_t baked, uint16_t realtime)
    {
        LightmapIndices indices;
        indices.staticIndex = baked;
        indices.dynamicIndex = realtime;
        return indices;
    }
}

SUITE(PassSelectionTests)
{
    TEST_FIXTURE(ReplacementFixture, CalculateSubShaderIndexToUse_Cases)
    {
        struct Case
        {
            Shader* object;
            Shader* replacement;
            int tagName;
            int tagValue;
            int expected;
        };
        // The first two rows take the early exits: no replacement, then a replacement without a
        // tag. The rest look up a tag, first with the value read from the object's shader and then
        // with a value given by the caller, where an unmatched one gives -1.
        const Case cases[] = {
            {opaqueObject, nullptr, renderType, -1, 0},
            {opaqueObject, replacement, -1, -1, 0},
            // The object's own tag value picks the replacement sub-shader.
            {opaqueObject, replacement, renderType, -1, 1},
            // An object shader without the tag is not drawn.
            {untagged, replacement, renderType, -1, -1},
            {untagged, replacement, renderType, transparent, 0},
            {untagged, replacement, renderType, shadertag::GetShaderTagID("Cutout"), -1},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, CalculateSubShaderIndexToUse(c.object, c.replacement, c.tagName, c.tagValue));
    }

    TEST_FIXTURE(ReplacementFixture, CheckShouldRenderPass_OnlyPassesTheActiveSubShaderHas)
    {
        Norvo::Material* material = MakeMaterial(*opaqueObject);
        CHECK(CheckShouldRenderPass(0, *material));
        // The object's sub-shader has a single pass, so 1 is the first index past the end; the
        // next check covers the negative side.
        CHECK(!CheckShouldRenderPass(1, *material));
        CHECK(!CheckShouldRenderPass(-1, *material));
    }

    TEST_FIXTURE(PassSelectionDeviceFixture, SetupObjectLightmaps_KeywordsByIndicesAndMode)
    {
        struct Case
        {
            uint16_t baked;
            uint16_t realtime;
            int mode;
            int workflow;
            std::vector<std::string> on;
        };
        // Both 0xFFFE and 0xFFFF count as no baked lightmap, while 0 is a real index. With no
        // baked map the directional keyword stays off even in the separate and combined modes. The
        // last row shows the legacy workflow turning it off although a baked map is present and
        // the mode is separate.
        const Case cases[] = {
            {0xFFFE, 0xFFFF, kSeparateDirectionalLightmap, 0, {"LIGHTMAP_OFF", "DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"}},
            {0xFFFF, 0xFFFF, kCombinedDirectionalLightmap, 0, {"LIGHTMAP_OFF", "DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"}},
            {0, 0xFFFF, kSeparateDirectionalLightmap, 0, {"LIGHTMAP_ON", "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_OFF"}},
            {0, 0xFFFF, kCombinedDirectionalLightmap, 0, {"LIGHTMAP_ON", "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_OFF"}},
            {0xFFFE, 2, kNonDirectionalLightmap, 0, {"LIGHTMAP_OFF", "DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON"}},
            {3, 0, kSeparateDirectionalLightmap, LightmapTables::kGIWorkflowLegacy,
             {"LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON"}},
        };
        for (const Case& c : cases)
        {
            LightmapTables settings;
            settings.lightmapsMode = c.mode;
            settings.giWorkflowMode = c.workflow;
            ShaderPassContext context;
            // Left over from the previous object: must be switched off.
            for (int index = 13; index <= 19; ++index)
                context.keywords.Enable(index);
            // Seven keywords are on before this call and three are expected after it, so the
            // set-up has to disable as well as enable.
            SetupObjectLightmaps(settings, Indices(c.baked, c.realtime), context);
            // Compares whole lists, so a keyword that is wrongly left on fails the case just as a
            // missing one does.
            CHECK(c.on == LightmapKeywordsOn(context.keywords));
        }
    }

    TEST_FIXTURE(PassSelectionDeviceFixture, SetupObjectLightmaps_BindsTheEntryOrTheDefaultOutOfRange)
    {
        LightmapTables settings;
        // Separate mode makes the second texture of a baked pair matter, which is why the
        // directional slot is checked too.
        settings.lightmapsMode = kSeparateDirectionalLightmap;
        // Each table gets one entry, so index 0 is the only valid one. The distinct ID ranges (11,
        // 21, 91) show which table a bound texture came from.
        settings.lightmaps.push_back(LightmapTexturePair{TextureID(11), TextureID(12)});
        settings.defaultLightmap = LightmapTexturePair{TextureID(91), TextureID(92)};
        settings.realtimeLightmaps.push_back(RealtimeLightmapIDData{TextureID(21), TextureID(22), TextureID(23)});
        // Held by reference, so the checks after the second set-up call read the updated values
        // without fetching them again.
        const BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
        ShaderPassContext context;

        SetupObjectLightmaps(settings, Indices(0, 0), context);
        CHECK_EQUAL(11u, builtins.GetTexEnvParam(kShaderTexEnvNorvoLightmap).m_TextureID.m_ID);
        CHECK_EQUAL(12u, builtins.GetTexEnvParam(kShaderTexEnvNorvoLightmapInd).m_TextureID.m_ID);
        CHECK_EQUAL(int(kTexDim2D), int(builtins.GetTexEnvParam(kShaderTexEnvNorvoLightmap).m_TexDim));
        CHECK_EQUAL(21u, builtins.GetTexEnvParam(kShaderTexEnvNorvoDynamicLightmap).m_TextureID.m_ID);
        CHECK_EQUAL(22u, builtins.GetTexEnvParam(kShaderTexEnvNorvoDynamicDirectionality).m_TextureID.m_ID);
        CHECK_EQUAL(23u, builtins.GetTexEnvParam(kShaderTexEnvNorvoDynamicNormal).m_TextureID.m_ID);

        // Index 7 is past the one-entry table but is not a "no lightmap" value, so the default
        // pair is bound and its first texture, 91, is expected.
        SetupObjectLightmaps(settings, Indices(7, 0xFFFF), context);
        CHECK_EQUAL(91u, builtins.GetTexEnvParam(kShaderTexEnvNorvoLightmap).m_TextureID.m_ID);
    }

    TEST(SetupLightmaps_PublishesBothDecodeValues)
    {
        LightmapTables settings;
        settings.lightmapDecodeValues = Vector4f(2, 2.2f, 0, 0);
        settings.realtimeLightmapDecodeValues = Vector4f(4, 1, 0, 0);
        ShaderPassContext context;
        SetupLightmaps(settings, context);
        const int baked = context.properties.FindVectorOffset(materialtest::N("norvo_Lightmap_HDR"));
        const int realtime = context.properties.FindVectorOffset(materialtest::N("norvo_DynamicLightmap_HDR"));
        // A negative offset means the property was never published.
        CHECK(baked >= 0 && realtime >= 0);
        // CHECK records a failure and carries on, so the test must leave here before it reads
        // through a negative offset.
        if (baked < 0 || realtime < 0)
            return;
        // Reads components that differ between the two vectors: y is 2.2 for baked against 1 for
        // realtime, and x is 4 for realtime against 2 for baked. Swapped values would fail.
        CHECK_EQUAL(2.2f, context.properties.GetVectorValue(baked).y);
        CHECK_EQUAL(4.0f, context.properties.GetVectorValue(realtime).x);
    }

    TEST(TextureInfo_CubemapIntoA2DSlot_LogsAndStoresTheTextureAnyway)
    {
        Prismal::TexEnv slot;
        slot.m_ExpectedTexDim = kTexDim2D;
        // The expected message has to be registered before the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Error assigning 'cubemap' texture to '2D' texture property '_MainTex': Dimensions must match");
        slot.SetTextureInfo(TextureID(7), kTexDimCUBE, materialtest::N("_MainTex"));
        // The mismatch is reported but not refused: the slot ends up with texture 7 and the cube
        // dimension, although it expected 2D.
        CHECK_EQUAL(7u, slot.m_TextureID.m_ID);
        CHECK_EQUAL(int(kTexDimCUBE), int(slot.m_TexDim));
    }
}
