/*
 * Writes the built-in shaders to a resource file in the test folder, loads them back through the
 * resource manager and the name registry, and checks what arrives: names, queues, passes, light
 * modes, keywords, vertex channels and GLSL text. Control runs through a fixture that installs a
 * recording device, writes the file, remaps the built-in path to it and initialises the resources
 * before a test body starts. Tests then reach a shader by resource name through `resources`, or by
 * shader name through a ScriptMapper they fill themselves. Tests of the deferred path use a second
 * fixture that changes the global graphics caps before that loading and restores them afterwards.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PassLightModes.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinDeferredShaderResources.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/testing/BuiltinGIShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinInternalShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinLitShaderResources.h"
#include "Runtime/Shaders/testing/LegacyGLPrograms.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include <array>
#include <iterator>

SUITE(BuiltinShaderResourcesTests)
{
    // Everything happens in the constructor, so a test body starts with the resources initialised.
    // The order matters: the file must exist and the remap must be in place before
    // InitializeResources, because the manager is asked for kResourcePath and not for the file in
    // the test folder.
    struct BuiltinShaderFixture : PersistentManagerFixture
    {
        BuiltinShaderFixture() : scope(&device)
        {
            const std::string path = folder / "norvo default resources";
            BuiltinResourceWriter writer;
            AddBuiltinShaders(writer);
            CHECK(writer.WriteToFile(path));
            manager.SetPathRemap(BuiltinResourceManager::kResourcePath, path);
            resources.InitializeResources();
        }

        // Members are destroyed in reverse order: the resource manager goes first, then the scope
        // that was given this device's address, and the device last. Moving `scope` above `device`
        // would hand it the address of an object not yet constructed.
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
        BuiltinResourceManager resources;
    };

    TEST_FIXTURE(BuiltinShaderFixture, ErrorShader_LoadsFromTheBuiltinFileWithItsProgram)
    {
        Object* object = resources.GetResource(Shader::kClassID, "Internal-ErrorShader.shader");
        CHECK(object != nullptr && object->GetClassID() == Shader::kClassID);
        // CHECK records a failure and carries on, so this return is what keeps the static_cast
        // below from running on a null object or one of another class.
        if (object == nullptr || object->GetClassID() != Shader::kClassID)
            return;
        Shader& shader = static_cast<Shader&>(*object);
        CHECK_EQUAL("Hidden/InternalErrorShader", shader.GetName());
        CHECK(shader.GetShader() != nullptr);
        if (shader.GetShader() == nullptr || shader.GetShader()->GetSubShaderCount() != 1)
            return;
        const Prismal::ShaderState& state = shader.GetShader()->GetSubShader(0).GetPass(0)->GetState();
        // The null device is of neither GL family: it keeps the core program
        // and, second, its legacy twin.
        for (ShaderType stage : {kShaderVertex, kShaderFragment})
        {
            // Each stage holds its own Program with two variants, index 0 for the core text and
            // index 1 for the legacy text. Later tests rely on the same pairing when they step
            // through sub-programs two at a time.
            const Prismal::Program* program = state.GetProgram(stage);
            CHECK(program != nullptr && program->GetSubProgramCount() == 2);
            if (program == nullptr || program->GetSubProgramCount() != 2)
                continue;
            const Prismal::SubProgram& variant = *program->GetSubProgram(0);
            CHECK_EQUAL(int(kShaderGpuProgramGLCore32), int(variant.GetProgramType()));
            // The code is stored as bytes, so it is turned into a string to be compared. Both
            // stages are compared with the same source, as one GLSL text serves the vertex and the
            // fragment program.
            CHECK_EQUAL(GetBuiltinErrorShaderGLSL(), std::string(variant.GetCode().begin(), variant.GetCode().end()));
            CHECK_EQUAL(int(kShaderChannelVertex), int(variant.GetChannels().GetSourceForTarget(kVertexCompVertex)));
            const Prismal::SubProgram& legacy = *program->GetSubProgram(1);
            CHECK_EQUAL(int(kShaderGpuProgramGLLegacy), int(legacy.GetProgramType()));
            // The expected text is computed by LegacyGLSLOfCoreProgram instead of being spelled
            // out, so a change to that rewrite also changes what this check expects.
            CHECK_EQUAL(LegacyGLSLOfCoreProgram(GetBuiltinErrorShaderGLSL()),
                        std::string(legacy.GetCode().begin(), legacy.GetCode().end()));
            CHECK_EQUAL(int(kShaderChannelVertex), int(legacy.GetChannels().GetSourceForTarget(kVertexCompVertex)));
        }
        CHECK(shader.GetSubProgramBlob().empty());
    }

    // Runs one set of checks over a table: resource name to look up, shader name expected on the
    // loaded object, and core GLSL expected in both stages. The last row is the one whose shader
    // name lies outside "Hidden/".
    TEST_FIXTURE(BuiltinShaderFixture, EffectShaders_LoadUnderTheirHiddenNamesReadingColourAndTexCoord)
    {
        struct Case
        {
            const char* resource;
            const char* name;
            const std::string& glsl;
        } cases[] = {
            {"Internal-Flare.shader", "Hidden/Internal-Flare", GetBuiltinFlareShaderGLSL()},
            {"Internal-Halo.shader", "Hidden/Internal-Halo", GetBuiltinHaloShaderGLSL()},
            {"Internal-GUITexture.shader", "Hidden/Internal-GUITexture", GetBuiltinGUITextureShaderGLSL()},
            {"Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip", GetBuiltinGUIClipShaderGLSL()},
            {"Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText", GetBuiltinGUIClipTextShaderGLSL()},
            {"Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit", GetBuiltinGUIBlitShaderGLSL()},
            {"UI/UI-Default.shader", "UI/Default", GetBuiltinUIDefaultShaderGLSL()},
        };
        for (const Case& c : cases)
        {
            Object* object = resources.GetResource(Shader::kClassID, c.resource);
            // REQUIRE ends the test when its check fails, so the cast and the dereferences below
            // need no guard of their own. It also means that the rows after a failing one are not
            // tried.
            REQUIRE CHECK(object != nullptr && object->GetClassID() == Shader::kClassID);
            Shader& shader = static_cast<Shader&>(*object);
            CHECK_EQUAL(c.name, shader.GetName());
            REQUIRE CHECK(shader.GetShader() != nullptr && shader.GetShader()->GetSubShaderCount() == 1);
            CHECK_EQUAL(1, shader.GetShader()->GetSubShader(0).GetValidPassCount());
            const Prismal::ShaderState& state = shader.GetShader()->GetSubShader(0).GetPass(0)->GetState();
            for (ShaderType stage : {kShaderVertex, kShaderFragment})
            {
                const Prismal::Program* program = state.GetProgram(stage);
                REQUIRE CHECK(program != nullptr && program->GetSubProgramCount() == 2);
                const Prismal::SubProgram& variant = *program->GetSubProgram(0);
                CHECK_EQUAL(c.glsl, std::string(variant.GetCode().begin(), variant.GetCode().end()));
                const Prismal::SubProgram& legacy = *program->GetSubProgram(1);
                CHECK_EQUAL(LegacyGLSLOfCoreProgram(c.glsl),
                            std::string(legacy.GetCode().begin(), legacy.GetCode().end()));
                // Colour and the first texture coordinate must come from the mesh channels of the
                // same meaning. The check runs on the core variant of both stages, so the fragment
                // program has to carry the channel bindings too.
                CHECK_EQUAL(int(kShaderChannelColor), int(variant.GetChannels().GetSourceForTarget(kVertexCompColor)));
                CHECK_EQUAL(int(kShaderChannelTexCoord0), int(variant.GetChannels().GetSourceForTarget(kVertexCompTexCoord0)));
            }
        }
    }

    // These shaders are reached by name through a mapper and not by a resource name. The lookup of
    // "Standard" is made before and after ListBuiltinGIShaders, which shows that the listing is
    // what makes the name known.
    TEST_FIXTURE(BuiltinShaderFixture, GIShaders_BesideTheTable_AreFoundByNameOnceListed)
    {
        // Destroyed with what the fixture loaded.
        ScriptMapper* mapper = NewTestObject<ScriptMapper>(false);
        CHECK(mapper->FindShader("Standard") == nullptr);
        ListBuiltinGIShaders(*mapper);
        struct Case
        {
            BuiltinGIShader which;
            int passes;
            // The light mode of the last pass and the lightmap UVs it reads.
            bool meta, lightmapUVs;
        };
        // `passes` is also used to pick the pass to inspect: for the standard shader 4 selects
        // index 3, the meta pass, and for the single-pass shaders 1 selects index 0. A pass added
        // after the meta pass would therefore move the check to the wrong one.
        const Case cases[] = {
            {kBuiltinStandardShader, 4, true, true},
            {kBuiltinUnlitColorShader, 1, false, false},
            {kBuiltinGIDebugTextureUVShader, 1, false, true},
            {kBuiltinGIDebugUV1sAsPositionsShader, 1, false, true},
            {kBuiltinGIDebugVertexColorsShader, 1, false, false},
        };
        for (const Case& c : cases)
        {
            Shader* shader = mapper->FindShader(GetBuiltinGIShaderName(c.which));
            REQUIRE CHECK(shader != nullptr && shader->GetShader() != nullptr);
            CHECK_EQUAL(GetBuiltinGIShaderName(c.which), std::string(shader->GetName()));
            const Prismal::SubShader& subShader = shader->GetShader()->GetSubShader(0);
            REQUIRE CHECK_EQUAL(c.passes, subShader.GetValidPassCount());
            const Prismal::ShaderState& state = subShader.GetPass(c.passes - 1)->GetState();
            CHECK_EQUAL(c.meta, state.GetLightMode() == Prismal::kPassMeta);
            const Prismal::Program* program = state.GetProgram(kShaderVertex);
            REQUIRE CHECK(program != nullptr && program->GetSubProgramCount() == 2);
            const ChannelAssigns& channels = program->GetSubProgram(0)->GetChannels();
            // Adding 2 to kVertexCompTexCoord0 names the third texture coordinate target, which
            // relies on those enum values being consecutive. The comparison yields a bool that
            // must equal the column, so a row with false fails if the shader does read that
            // channel.
            CHECK_EQUAL(c.lightmapUVs, int(channels.GetSourceForTarget(VertexComponent(kVertexCompTexCoord0 + 2))) ==
                                           int(kShaderChannelTexCoord2));
        }
        // The table's rows are written as before.
        CHECK(resources.GetResource(Shader::kClassID, "Internal-ErrorShader.shader") != nullptr);
    }

    // Each shader a game finds by row or by name, as a build's: its queue,
    // its passes' light modes in order (-1 ends the list) and whether it
    // casts shadows.
    TEST_FIXTURE(BuiltinShaderFixture, BuiltinShaders_CarryTheQueuesPassesAndShadowCastersOfABuilds)
    {
        ScriptMapper* mapper = NewTestObject<ScriptMapper>(false);
        PersistentManager& persistence = GetPersistentManager();
        // Registers every always-included shader under its listed name. The pointer is built from
        // an instance ID, itself derived from the built-in path and the file ID, so a wrong file
        // ID in the list shows up below as a missing or different shader.
        for (const BuiltinAlwaysIncludedShader& shader : GetBuiltinAlwaysIncludedShaders())
            mapper->AddBuiltinShader(shader.name, PPtr<Shader>(persistence.GetInstanceIDFromPathAndFileID(
                                                      BuiltinResourceManager::kResourcePath, shader.fileID)));
        using namespace Prismal;
        // The sentinel must differ from every light mode value, or a list would be cut short at
        // that mode.
        const int kEnd = -1;
        struct Case
        {
            const char* name;
            int queue;
            // Ten slots leave room for nine modes and the sentinel. A list without kEnd would send
            // the counting loop past the array.
            int lightModes[10];
            bool castsShadows;
        };
        // `castsShadows` is true in exactly the rows that list kPassShadowCaster, so the two
        // columns have to be changed together. No row lists a deferred pass, although the lit
        // shaders have one: this fixture does not turn on the caps that make the parser keep it.
        const Case cases[] = {
            {"Sprites/Default", 3000, {kPassAlways, kEnd}, false},
            {"UI/Default", 3000, {kPassAlways, kEnd}, false},
            {"Standard", 2000, {kPassForwardBase, kPassForwardAdd, kPassShadowCaster, kPassMeta, kEnd}, true},
            {"Legacy Shaders/Diffuse", 2000, {kPassForwardBase, kPassForwardAdd, kPassShadowCaster, kEnd}, true},
            // Found by its old name, as a terrain's base map and the tutorials find it.
            {"Diffuse", 2000, {kPassForwardBase, kPassForwardAdd, kPassShadowCaster, kEnd}, true},
            {"Transparent/Diffuse", 3000, {kPassForwardBase, kPassForwardAdd, kEnd}, false},
            {"Nature/Terrain/Diffuse", 2000, {kPassAlways, kEnd}, false},
            {"Nature/Terrain/Standard", 2000, {kPassAlways, kEnd}, false},
            {"Hidden/TerrainEngine/Splatmap/Standard-AddPass", 2000, {kPassAlways, kEnd}, false},
            {"Hidden/TerrainEngine/Details/WavingDoublePass", 2000, {kPassAlways, kEnd}, false},
            {"Hidden/TerrainEngine/BillboardTree", 2000, {kPassAlways, kEnd}, false},
            {"Hidden/Camera-DepthNormalTexture", 2000, {kPassAlways, kEnd}, false},
            {"Hidden/Internal-PrePassCollectShadows", 2000, {kPassAlways, kEnd}, false},
            {"Hidden/Internal-CombineDepthNormals", 2000, {kPassAlways, kEnd}, false},
            {"Hidden/BlitCopy", 2000, {kPassAlways, kEnd}, false},
            {"Hidden/Internal-Colored", 2000, {kPassAlways, kEnd}, false},
            {"Hidden/Internal-Flare", 2000, {kPassAlways, kEnd}, false},
            {"Hidden/Internal-Halo", 2000, {kPassAlways, kEnd}, false},
            {"Hidden/CubeBlend", 2000, {kPassAlways, kEnd}, false},
            {"Hidden/CubeCopy", 2000, {kPassAlways, kEnd}, false},
            {"Hidden/CubeBlur", 2000, {kPassAlways, kEnd}, false},
        };
        for (const Case& c : cases)
        {
            Shader* shader = mapper->FindShader(c.name);
            REQUIRE CHECK(shader != nullptr && shader->GetShader() != nullptr && shader->IsSupported());
            CHECK_EQUAL(c.queue, shader->GetShader()->GetRenderQueue());
            const SubShader& subShader = shader->GetShader()->GetSubShader(0);
            // The expected pass count is the number of modes before the sentinel, for example 2
            // for "Transparent/Diffuse". It is required to match before the modes are compared, so
            // GetPass is not called with an index beyond the last pass.
            int passes = 0;
            while (c.lightModes[passes] != kEnd)
                ++passes;
            REQUIRE CHECK_EQUAL(passes, subShader.GetValidPassCount());
            for (int i = 0; i < passes; ++i)
                CHECK_EQUAL(c.lightModes[i], int(subShader.GetPass(i)->GetState().GetLightMode()));
            CHECK_EQUAL(c.castsShadows, shader->GetShadowCasterPass() != nullptr);
        }
    }

    // A device that draws the deferred path, set before the shaders load:
    // the parser drops the passes of that path on any other.
    struct DeferredCapsScope
    {
        // Saves the current caps before overwriting them. They are global state, so without the
        // saved values the change would leak into whatever test runs next.
        DeferredCapsScope()
        {
            GraphicsCaps& caps = GetGraphicsCaps();
            // The destructor reads these back by position: 0 is the deferred loop, 1 render
            // textures and 2 mixed bit depths. Reordering this list means reordering the restore
            // as well.
            saved = {caps.supportsDeferredRenderLoop, caps.supportsRenderTextures, caps.supportsMixedBitDepthMRT};
            savedTargets = caps.supportedRenderTargetCount;
            caps.supportsDeferredRenderLoop = caps.supportsRenderTextures = caps.supportsMixedBitDepthMRT = true;
            // The deferred pass writes an output at location 3, which is the fourth one counting
            // from 0, so four targets are the fewest that can hold it.
            caps.supportedRenderTargetCount = 4;
        }
        ~DeferredCapsScope()
        {
            GraphicsCaps& caps = GetGraphicsCaps();
            caps.supportsDeferredRenderLoop = saved[0];
            caps.supportsRenderTextures = saved[1];
            caps.supportsMixedBitDepthMRT = saved[2];
            caps.supportedRenderTargetCount = savedTargets;
        }
        std::array<bool, 3> saved{};
        int savedTargets = 0;
    };

    // Bases are constructed from left to right, so the caps are set before BuiltinShaderFixture
    // loads anything. Destruction runs the other way and restores the caps after the resources are
    // gone. Swapping the two bases would load the shaders under the old caps and lose their
    // deferred passes.
    struct DeferredBuiltinShaderFixture : DeferredCapsScope, BuiltinShaderFixture
    {
        // The registry as the builder lists the always-included shaders.
        ScriptMapper& AlwaysIncluded()
        {
            // Each call makes a new mapper, which the fixture destroys with its other objects. The
            // returned reference must not outlive the test, and a test needing several lookups
            // should keep it, as the lit shader test does.
            ScriptMapper* mapper = NewTestObject<ScriptMapper>(false);
            PersistentManager& persistence = GetPersistentManager();
            for (const BuiltinAlwaysIncludedShader& shader : GetBuiltinAlwaysIncludedShaders())
                mapper->AddBuiltinShader(shader.name, PPtr<Shader>(persistence.GetInstanceIDFromPathAndFileID(
                                                          BuiltinResourceManager::kResourcePath, shader.fileID)));
            return *mapper;
        }
    };

    // The deferred path's light shader is always included, found by name: a
    // light pass with one program for each light kind in each dynamic range,
    // and the final pass.
    TEST_FIXTURE(DeferredBuiltinShaderFixture, DeferredShadingShader_IsAlwaysIncludedWithALightPassPerLightKind)
    {
        Shader* shader = AlwaysIncluded().FindShader(GetBuiltinDeferredShadingShaderName());
        REQUIRE CHECK(shader != nullptr && shader->GetShader() != nullptr && shader->IsSupported());
        CHECK_EQUAL("Hidden/Internal-DeferredShading", std::string(shader->GetName()));
        const Prismal::SubShader& subShader = shader->GetShader()->GetSubShader(0);
        REQUIRE CHECK_EQUAL(2, subShader.GetValidPassCount());
        // A row holds the keywords that must be enabled together. The first is the light kind and
        // is set in every row; the second may be null, for the variant without NORVO_HDR_ON.
        struct Case
        {
            const char* keywords[2];
        };
        // The order of rows is part of the check: row i describes sub-program 2 * i, with its
        // legacy twin at 2 * i + 1. Row 4, POINT with NORVO_HDR_ON, is thus compared with
        // sub-program 8, and six rows require twelve sub-programs in all.
        const Case lightCases[] = {{{"DIRECTIONAL", nullptr}},  {{"POINT", nullptr}},
                                   {{"SPOT", nullptr}},         {{"DIRECTIONAL", "NORVO_HDR_ON"}},
                                   {{"POINT", "NORVO_HDR_ON"}}, {{"SPOT", "NORVO_HDR_ON"}}};
        const Prismal::Program* light = subShader.GetPass(0)->GetState().GetProgram(kShaderFragment);
        // Each core program with its legacy twin.
        REQUIRE CHECK(light != nullptr && light->GetSubProgramCount() == 2 * int(std::size(lightCases)));
        for (int i = 0; i < int(std::size(lightCases)); ++i)
        {
            const ShaderKeywordSet& keywords = light->GetSubProgram(2 * i)->GetKeywords();
            for (const char* keyword : lightCases[i].keywords)
                if (keyword != nullptr)
                    CHECK(keywords.IsEnabled(keywords::Create(keyword)));
            const dynamic_array<uint8_t>& code = light->GetSubProgram(2 * i)->GetCode();
            // Enabled keywords say which variant is selected, not what it was compiled from.
            // Looking for the #define of the light kind in the text ties the two together, so
            // swapped programs would be caught.
            CHECK(std::string(code.begin(), code.end()).find(std::string("#define ") + lightCases[i].keywords[0]) !=
                  std::string::npos);
        }
        // The final pass has a single core program and its twin, with no keyword, so the same
        // program is selected in either dynamic range.
        const Prismal::Program* final = subShader.GetPass(1)->GetState().GetProgram(kShaderFragment);
        REQUIRE CHECK(final != nullptr && final->GetSubProgramCount() == 2);
        CHECK(final->GetSubProgram(0)->GetKeywords().IsEmpty());
    }

    // Each opaque built-in lit shader draws into the G-buffer by a pass of
    // the deferred path, with a program for each dynamic range; a
    // transparent one has none and is drawn forward.
    TEST_FIXTURE(DeferredBuiltinShaderFixture, LitShaders_OpaqueOnesHaveADeferredPass)
    {
        ScriptMapper& mapper = AlwaysIncluded();
        struct Case
        {
            const char* name;
            bool deferred;
        };
        // "Diffuse" and "Legacy Shaders/Diffuse" are both listed because each name is a separate
        // lookup in the registry.
        const Case cases[] = {
            {"Legacy Shaders/Diffuse", true}, {"Diffuse", true}, {"Standard", true}, {"Transparent/Diffuse", false}};
        for (const Case& c : cases)
        {
            Shader* shader = mapper.FindShader(c.name);
            REQUIRE CHECK(shader != nullptr && shader->GetShader() != nullptr);
            const Prismal::SubShader& subShader = shader->GetShader()->GetSubShader(0);
            const Prismal::Pass* gbuffer = nullptr;
            // Searches by light mode and not by index, so the position of the deferred pass among
            // the others is free to change. If several passes had that mode, the last would be
            // taken.
            for (int i = 0; i < subShader.GetValidPassCount(); ++i)
                if (subShader.GetPass(i)->GetState().GetLightMode() == Prismal::kPassDeferred)
                    gbuffer = subShader.GetPass(i);
            CHECK_EQUAL(c.deferred, gbuffer != nullptr);
            // Reached with null by the transparent row, which is complete once the check above has
            // confirmed that it has no such pass.
            if (gbuffer == nullptr)
                continue;
            const Prismal::Program* program = gbuffer->GetState().GetProgram(kShaderFragment);
            // Two dynamic ranges times two device families make four: 0 is the core program
            // without keywords, 1 its legacy twin, 2 the core program with NORVO_HDR_ON and 3 the
            // twin of that.
            REQUIRE CHECK(program != nullptr && program->GetSubProgramCount() == 4);
            CHECK(program->GetSubProgram(0)->GetKeywords().IsEmpty());
            CHECK(program->GetSubProgram(2)->GetKeywords().IsEnabled(keywords::Create("NORVO_HDR_ON")));
            const dynamic_array<uint8_t>& code = program->GetSubProgram(0)->GetCode();
            CHECK(std::string(code.begin(), code.end()).find("layout(location = 3) out vec4") != std::string::npos);
        }
    }

    // Looks shaders up by the resource name of their table row, which can differ from the name the
    // shader carries: "Font.shader" loads as "GUI/Text Shader". Both columns are needed to notice
    // a row that points at the wrong shader.
    TEST_FIXTURE(BuiltinShaderFixture, TableRowShaders_AreWrittenWithTheirPrograms)
    {
        struct Case
        {
            const char* resource;
            const char* name;
            int passes;
            int queue;
        };
        const Case cases[] = {
            {"Font.shader", "GUI/Text Shader", 1, 3000},
            {"Camera-DepthNormalTexture.shader", "Hidden/Camera-DepthNormalTexture", 1, 2000},
            {"Internal-PrePassCollectShadows.shader", "Hidden/Internal-PrePassCollectShadows", 1, 2000},
            {"Internal-CombineDepthNormals.shader", "Hidden/Internal-CombineDepthNormals", 1, 2000},
            {"Internal-BlitCopy.shader", "Hidden/BlitCopy", 1, 2000},
            // One pass for each value of the clear flags.
            {"Internal-Clear.shader", "Hidden/InternalClear", 8, 2000},
            {"Internal-Colored.shader", "Hidden/Internal-Colored", 1, 2000},
        };
        for (const Case& c : cases)
        {
            Object* object = resources.GetResource(Shader::kClassID, c.resource);
            REQUIRE CHECK(object != nullptr && object->GetClassID() == Shader::kClassID);
            Shader& shader = static_cast<Shader&>(*object);
            CHECK_EQUAL(c.name, shader.GetName());
            REQUIRE CHECK(shader.GetShader() != nullptr && shader.IsSupported());
            CHECK_EQUAL(c.queue, shader.GetShader()->GetRenderQueue());
            const Prismal::SubShader& subShader = shader.GetShader()->GetSubShader(0);
            REQUIRE CHECK_EQUAL(c.passes, subShader.GetValidPassCount());
            // Every pass is visited, so for the clear shader all eight must have a fragment
            // program; a single pass left without one fails the test.
            for (int i = 0; i < c.passes; ++i)
                CHECK(subShader.GetPass(i)->GetState().GetProgram(kShaderFragment) != nullptr);
        }
    }
}
