/*
 * Builds runtime shaders from shader text and checks what is left after construction: sub-shaders,
 * passes, render state, programs, dependencies and messages. Tests take one of two roads. Build
 * hands the text straight to ParseShader, so the test can read the error list, while Make and
 * Register go through shader objects, which is needed when one shader refers to another by name.
 * Capability flags are set before the text is built, because construction uses them to decide
 * which passes and program variants stay.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParser.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

using namespace shadertest;
using Prismal::IntShader;

namespace
{
    // Runs the construction directly, so its messages can be read. The host
    // shader holds the program entries the text names.
    struct ConstructionFixture : ShaderAssetFixture
    {
        // The renderer goes to the base first, so the device settings are in place before the body
        // makes the host shader.
        explicit ConstructionFixture(GfxDeviceRenderer renderer = kGfxRendererNull) : ShaderAssetFixture(renderer)
        {
            host = Make("", false);
        }
        // This body runs before the base destructor, so the shaders are deleted while the base
        // fixture still exists.
        ~ConstructionFixture() override
        {
            for (IntShader* shader : built)
                NORVO_DELETE(shader, kMemShader);
        }

        // Returns null when construction gives up; otherwise the fixture keeps the shader until
        // its destructor. The errors are cleared first, so message checks see the latest build
        // only, but dependencies are not cleared and add up over several builds in one test. The
        // parse tree comes back through the out parameter and is destroyed at once, so whatever a
        // test reads afterwards comes from the built shader.
        IntShader* Build(const std::string& text, Shader* shader)
        {
            errors.Clear();
            Prismal::ParserShader* tree = nullptr;
            IntShader* result = ParseShader(text.c_str(), text.size(), dependencies, false, &tree, errors, device.GetRenderer(), shader);
            DestroyParsedShader(tree);
            if (result != nullptr)
                built.push_back(result);
            return result;
        }
        IntShader* Build(const std::string& text) { return Build(text, host); }

        // Looks for one entry whose text, severity and line all match exactly; other messages do
        // not disturb it. A message without a source line must be asked for with the number it
        // carries, which is 0 for the fallback warning and -1 for the support and UsePass
        // messages.
        bool HasMessage(const std::string& message, bool warning, int line) const
        {
            for (const ShaderErrors::ShaderError& error : errors)
                if (error.message == message && error.warning == warning && error.line == line)
                    return true;
            return false;
        }

        // Checks nothing, so the caller must first make sure that the shader is not null and that
        // both indices exist.
        Prismal::Pass& PassAt(IntShader* shader, int subShader, int pass) { return *shader->GetSubShader(subShader).GetPass(pass); }

        Shader* host;
        ShaderErrors errors;
        std::vector<PPtr<Shader> > dependencies;
        // Owned here; Build adds only results that are not null.
        std::vector<IntShader*> built;
    };

    // The base constructor has finished by the time the level is set, so the host shader is made
    // before the device reaches level 13.
    struct GLCoreConstructionFixture : ConstructionFixture
    {
        GLCoreConstructionFixture() : ConstructionFixture(kGfxRendererOpenGLCore) { device.SetDeviceLevel(13); }
    };

    // Gives the bytes of one GLCore program entry with the given keywords. A size of 0 means that
    // the entry declares no constant buffer at all.
    std::vector<uint8_t> EntryWith(const std::vector<std::string>& keywords, uint32_t constantBufferSize = 0)
    {
        GpuProgramEntryBuilder entry;
        entry.programType = kShaderGpuProgramGLCore32;
        entry.code = "code";
        entry.keywords = keywords;
        if (constantBufferSize != 0)
        {
            // Slot 0 keeps its default values and the named buffer sits in slot 1. The register
            // test finds exactly one buffer afterwards, so slot 0 does not turn into a buffer of
            // its own.
            entry.constantBuffers.resize(2);
            entry.constantBuffers[1].name = "CB";
            entry.constantBuffers[1].size = constantBufferSize;
        }
        return entry.Build();
    }
}

SUITE(ShaderParserTests)
{
    // With the shader called X, a fallback to X is dropped with a warning, a fallback to Y is kept
    // by name, and no fallback leaves an empty name. Y does not have to exist for its name to be
    // kept.
    TEST_FIXTURE(ConstructionFixture, AssignFallbackName_TheShadersOwnNameWarnsAndLeavesNone)
    {
        const struct
        {
            const char* fallback;
            const char* kept;
            bool warns;
        } cases[] = {
            {"Fallback \"X\"", "", true},
            {"Fallback \"Y\"", "Y", false},
            {"", "", false},
        };
        for (const auto& test : cases)
        {
            logtest::LogCapture quiet;  // a missing fallback prints its own line
            IntShader* shader = Build(ShaderText("X", std::string(test.fallback) + " SubShader { " + PassWith("") + " }"));
            CHECK(shader != nullptr);
            if (shader == nullptr)
                continue;
            CHECK_EQUAL(test.kept, shader->GetFallbackName());
            // Comparing with the flag also proves that the warning is absent in the two cases that
            // should be quiet.
            CHECK_EQUAL(test.warns, HasMessage("can't fallback to the same shader name 'X'", true, 0));
        }
    }

    // The same deferred text is built under different conditions; what varies is the capability,
    // the shader object passed in and the fallback.
    TEST_FIXTURE(ConstructionFixture, DeferredOnlyShader_OnADeviceWithoutDeferred_IsNotSupported_UnlessItsFallbackIsOff)
    {
        GetGraphicsCaps().supportsDeferredRenderLoop = false;
        // One sub-shader with one pass, so removing that pass leaves the shader nothing to draw
        // with.
        const std::string deferred = "SubShader { " + PassWith("Tags { \"LightMode\" = \"Deferred\" }") + " }";
        logtest::LogCapture capture;
        // Without a shader object the failure gets the general wording, and the log names the
        // shader and the reason.
        CHECK(Build(ShaderText("D", deferred), nullptr) == nullptr);
        CHECK(HasMessage("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)", true, -1));
        CHECK(capture.Text().find("Unsupported: 'D' - All passes removed\n") != std::string::npos);

        // With the host passed in, the same failure is reported in the wording for shaders made
        // from a string.
        CHECK(Build(ShaderText("D", deferred)) == nullptr);  // made at run time
        CHECK(HasMessage("Shader is not supported. Are you creating a fixed function shader using Material(string) constructor?", true, -1));

        // Fallback Off does not rescue the shader, the result is still null, but it silences the
        // message.
        CHECK(Build(ShaderText("D", "Fallback Off " + deferred), nullptr) == nullptr);
        CHECK(errors.IsEmpty());

        // Turning on this one flag makes the same text build, which shows that the removals above
        // came from it.
        GetGraphicsCaps().supportsDeferredRenderLoop = true;
        IntShader* kept = Build(ShaderText("D", deferred));
        CHECK(kept != nullptr && kept->GetSubShader(0).GetValidPassCount() == 1);
    }

    TEST_FIXTURE(ConstructionFixture, UsePass_WithoutAShaderPart_IsAnErrorAndDropsItsSubShader)
    {
        // The first name has no slash and the second has nothing before its slash; neither yields
        // a shader name. The plain second sub-shader keeps the shader alive, so a count of 1 means
        // that only the one with UsePass was dropped.
        for (const char* use : {"MyPass", "/P"})
        {
            IntShader* shader = Build(ShaderText("U", std::string("SubShader { UsePass \"") + use + "\" } SubShader { " + PassWith("") + " }"));
            CHECK(shader != nullptr && shader->GetSubShaderCount() == 1);
            CHECK(HasMessage(std::string("UsePass: unable to separate shader/passname part in '") + use + "'", false, -1));
        }
        // A shader that is not there drops the sub-shader without a message.
        IntShader* shader = Build(ShaderText("U", "SubShader { UsePass \"Missing/P\" } SubShader { " + PassWith("") + " }"));
        CHECK(shader != nullptr && shader->GetSubShaderCount() == 1);
        CHECK(errors.IsEmpty());
    }

    TEST_FIXTURE(ConstructionFixture, UsePass_TakesEveryPassOfThatNameFromTheFirstSubShader_Shared)
    {
        // A name longer than 255 characters resolves whole.
        const std::string otherName = "Other/" + std::string(300, 'n');
        // The passes are foo, bar and foo, so a lookup that stopped at the first match would find
        // one pass instead of two. The shader name is 306 characters long and has a slash of its
        // own, so the reference must be split at its last slash.
        Shader* other = Register(Make(ShaderText(otherName, "SubShader { " + PassWith("Name \"foo\"") + " " + PassWith("Name \"bar\"") +
                                                              " " + PassWith("Name \"foo\"") + " }")),
                                 otherName);
        Prismal::SubShader& theirs = other->GetShader()->GetSubShader(0);
        // The reference is in capitals while the passes were declared in lower case, and both must
        // still meet.
        IntShader* shader = Build(ShaderText("U", "SubShader { UsePass \"" + otherName + "/FOO\" }"));
        CHECK(shader != nullptr);
        if (shader == nullptr)
            return;
        CHECK_EQUAL(2, shader->GetSubShader(0).GetValidPassCount());
        // Comparing addresses shows that passes 0 and 2 of the other shader are shared, not
        // copied.
        CHECK(&PassAt(shader, 0, 0) == theirs.GetPass(0));
        CHECK(&PassAt(shader, 0, 1) == theirs.GetPass(2));
        // One reference is held by the other shader's sub-shader and one by this one.
        CHECK_EQUAL(2, theirs.GetPass(0)->GetRefCount());
        // Two passes were taken from the same shader, yet it is listed as a dependency once.
        CHECK(dependencies.size() == 1 && dependencies[0].GetInstanceID() == other->GetInstanceID());
    }

    TEST_FIXTURE(ConstructionFixture, PassState_LightingTagShadowCasterOffsetAndPropertyValues)
    {
        // The order of these six passes gives the indices used below.
        IntShader* shader = Build(ShaderText("S", "SubShader { " + PassWith("Lighting On") + " " +
                                                      PassWith("Lighting On Tags { \"LightMode\" = \"Always\" }") + " " +
                                                      PassWith("Offset 1, 1 Tags { \"LightMode\" = \"ShadowCaster\" }") + " " +
                                                      PassWith("Offset 1, 2 Tags { \"LightMode\" = \"ShadowCaster\" }") + " " +
                                                      PassWith("Offset 1, 1") + " " + PassWith("ZTest [_ZTest] Stencil { Ref [_Ref] }") + " }"));
        CHECK(shader != nullptr);
        // The later checks index passes up to 5, so a missing pass must end the test here.
        if (shader == nullptr || shader->GetSubShader(0).GetValidPassCount() != 6)
            return;
        // Key 0 holds the light mode. A lit pass without one becomes Vertex, while the next pass
        // keeps the Always it asked for.
        CHECK_EQUAL(shadertag::GetShaderTagID("Vertex"), PassAt(shader, 0, 0).GetTags().at(0));
        CHECK_EQUAL(shadertag::GetShaderTagID("Always"), PassAt(shader, 0, 1).GetTags().at(0));

        // Only pass 2 combines ShadowCaster with the offset 1, 1, and its offset is zeroed. Pass 3
        // changes the units and pass 4 drops the tag, and both keep what was written.
        const struct
        {
            int pass;
            float factor, units;
        } offsets[] = {{2, 0.0F, 0.0F}, {3, 1.0F, 2.0F}, {4, 1.0F, 1.0F}};
        // The units are the constant depth bias, the factor scales the slope.
        for (const auto& offset : offsets)
        {
            const Prismal::ShaderRasterStateDesc& raster = PassAt(shader, 0, offset.pass).GetState().GetRasterDesc();
            CHECK_EQUAL(offset.units, raster.depthBias.val);
            CHECK_EQUAL(offset.factor, raster.slopeScaledDepthBias.val);
        }

        Prismal::Pass& named = PassAt(shader, 0, 5);
        // Names are compared by index, so the same strings are registered here to learn which
        // index the shader should hold.
        Prismal::FastPropertyName zTest, ref;
        zTest.Init("_ZTest");
        ref.Init("_Ref");
        // A value tied to a property keeps 0 as its number and carries the property in its name.
        CHECK_EQUAL(0.0F, named.GetState().GetDepthDesc().depthFunc.val);
        CHECK_EQUAL(zTest.index, named.GetState().GetDepthDesc().depthFunc.name.index);
        CHECK(named.GetPropertyNames().Contains(ref.index));
    }

    TEST_FIXTURE(ConstructionFixture, ConstantBuffers_RoundUpToWholeRegisters)
    {
        // Registers are 16 bytes: 17 needs two of them and gives 32, 32 already fits exactly, and
        // 1 still takes a whole register of 16.
        const struct
        {
            uint32_t declared;
            int size;
        } cases[] = {{17, 32}, {32, 32}, {1, 16}};
        for (const auto& test : cases)
        {
            // Entry 0 declares the buffer and entry 1 has none, so finding one buffer below also
            // shows that the vertex program read entry 0.
            Shader* shader = Make(ShaderText("C", "SubShader { " + PassWith("") + " }"), true,
                                  {EntryWith({}, test.declared), EntryWith({})});
            const Prismal::Program* vertex = shader->GetShader()->GetSubShader(0).GetPass(0)->GetState().GetProgram(kShaderVertex);
            CHECK(vertex != nullptr && vertex->GetSubProgramCount() == 1);
            if (vertex == nullptr || vertex->GetSubProgramCount() != 1)
                continue;
            const auto& buffers = vertex->GetSubProgram(0)->GetParams().GetConstantBuffers();
            CHECK(buffers.size() == 1 && buffers[0].m_Size == test.size);
        }
    }

    TEST_FIXTURE(ConstructionFixture, MissingBlobEntry_WarnsWithTheObjectNameWhenSet)
    {
        // No entries are supplied, so index 5 in the texts below finds nothing.
        Shader* shader = Make("", false, {});
        shader->SetName("ObjectName");
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Failed to find expected binary shader data in 'ObjectName'.");
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Failed to find expected binary shader data in '<unknown shader>'.");
        // The text's own sub-program stands in and names no program type.
        for (int i = 0; i < 2; ++i)
            ExpectLogMessageTriggeredByTest(LogType_Warning, "GpuProgram creation error: shader program type is unrecognised. You might "
                                                             "have a precompiled shader asset from an old Norvo version.");
        // The first build has a named object and the second has none. The warnings must use the
        // object's name or the placeholder, not the B from the text.
        Build(ShaderText("B", "SubShader { Pass { Program \"vp\" { SubProgram { GpuProgramIndex 5 } } } }"), shader);
        Build(ShaderText("B", "SubShader { Pass { Program \"vp\" { SubProgram { GpuProgramIndex 5 } } } }"), nullptr);
    }

    TEST_FIXTURE(ConstructionFixture, NullRenderer_KeepsNativeShadowVariants)
    {
        // The capability is off here as well, so what saves the variant is the null renderer and
        // not the device record.
        GetGraphicsCaps().supportsNativeShadowMap = false;
        // Indices in the text select entries by position: the vertex variants use 0 and 2, the
        // fragment program 1. Entry 2 therefore has to carry the keyword that its variant names.
        Shader* shader = Make(ShaderText("N", "SubShader { Pass { Program \"vp\" { SubProgram { GpuProgramIndex 0 } SubProgram { Keywords { \"SHADOWS_NATIVE\" } GpuProgramIndex 2 } }"
                                              " Program \"fp\" { SubProgram { GpuProgramIndex 1 } } } }"),
                              true, {EntryWith({}), EntryWith({}), EntryWith({"SHADOWS_NATIVE"})});
        CHECK_EQUAL(2, shader->GetShader()->GetSubShader(0).GetPass(0)->GetState().GetProgram(kShaderVertex)->GetSubProgramCount());
    }

    TEST_FIXTURE(GLCoreConstructionFixture, OtherRenderers_DropNativeShadowVariantsWithoutTheCapability)
    {
        for (bool nativeShadows : {false, true})
        {
            GetGraphicsCaps().supportsNativeShadowMap = nativeShadows;
            Shader* shader = Make(ShaderText("N", "SubShader { Pass { Program \"vp\" { SubProgram { GpuProgramIndex 0 } SubProgram { Keywords { \"SHADOWS_NATIVE\" } GpuProgramIndex 2 } }"
                                                  " Program \"fp\" { SubProgram { GpuProgramIndex 1 } } } }"),
                                  true, {EntryWith({}), EntryWith({}), EntryWith({"SHADOWS_NATIVE"})});
            // The plain variant remains in both rounds, so losing the shadow variant must not make
            // the shader unsupported.
            CHECK(shader->IsSupported());
            if (!shader->IsSupported())
                continue;
            // Without the capability only the plain vertex variant is left, giving 1; with it both
            // stay, giving 2.
            CHECK_EQUAL(nativeShadows ? 2 : 1,
                        shader->GetShader()->GetSubShader(0).GetPass(0)->GetState().GetProgram(kShaderVertex)->GetSubProgramCount());
        }
    }

    TEST_FIXTURE(ConstructionFixture, NamesThatLeadBackToTheShaderBeingParsed_EndWithoutRecursion)
    {
        // A falls back to B, B to A; C uses a pass of itself.
        Shader* a = Register(Make(ShaderText("A", "Fallback \"B\" SubShader { " + PassWith("") + " }"), false), "A");
        Register(Make(ShaderText("B", "Fallback \"A\" SubShader { " + PassWith("") + " }"), false), "B");
        Shader* c = Register(Make(ShaderText("C", "SubShader { UsePass \"C/FOO\" } SubShader { " + PassWith("Name \"foo\"") + " }"), false), "C");
        logtest::LogCapture capture;
        // Parsing A pulls in B, which asks for A while A is still unfinished. B then gives up its
        // own fallback and logs it, and A still receives B's sub-shader.
        a->ParseAndPostLoad();
        CHECK(capture.Text().find("Shader 'B': failed to set fallback shader 'A'\n") != std::string::npos);
        CHECK(a->IsSupported());
        CHECK_EQUAL(2, a->GetShader()->GetSubShaderCount());  // its own and B's

        // C cannot be looked up while it is being parsed, so the sub-shader with UsePass is
        // dropped and only the second one counts.
        c->ParseAndPostLoad();
        CHECK(c->IsSupported());
        CHECK_EQUAL(1, c->GetShader()->GetSubShaderCount());
    }
}
