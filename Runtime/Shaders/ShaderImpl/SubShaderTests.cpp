/*
 * Checks pass pruning, the PostLoad summary, named-pass lookup and queue parsing on top of a
 * recording device. The fixture builds passes whose programs decide whether they count as
 * supported, and adds them to one sub-shader. Tests that call PostLoad directly run
 * SetLightModeTypes first, because only IsSubShaderSupported sets up the passes by itself.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PassLightModes.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderQueue.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

using namespace Prismal;

namespace
{
    // kEmptyVertex gives a pass a vertex program without sub-programs, which makes it unsupported.
    // kWorking gives both stages a program with one sub-program.
    enum Programs { kNoPrograms, kEmptyVertex, kWorking };

    // Member order matters: `device` is declared before `scope`, which takes its address, and so
    // outlives it. The sub-shader is deleted in the destructor body, while both still exist.
    struct SubShaderTestsFixture
    {
        SubShaderTestsFixture() : scope(&device), subShader(SubShader::CreateForTests()) {}
        ~SubShaderTestsFixture() { NORVO_DELETE(subShader, kMemShader); }

        // The caller owns the returned reference and must release it.
        Program* MakeProgram(bool working)
        {
            Program* program = Program::CreateForTests();
            if (working)
                program->AddSubProgramForTests(SubProgram::CreateForTests());
            return program;
        }

        // Returns a borrowed pointer, valid while the sub-shader lists the pass. A null lightMode
        // leaves the tag out altogether.
        Pass* AddPass(const char* lightMode, Programs programs, const char* name = "")
        {
            Pass* pass = Pass::CreateForTests();
            pass->SetName(name);
            // Key 0 is the light-mode tag ID that SubShader.cpp looks up.
            if (lightMode != nullptr)
                pass->GetTags()[0] = shadertag::GetShaderTagID(lightMode);
            if (programs != kNoPrograms)
            {
                const ShaderType stages[] = {kShaderVertex, kShaderFragment};
                for (ShaderType stage : stages)
                {
                    if (programs == kEmptyVertex && stage == kShaderFragment)
                        continue;
                    Program* program = MakeProgram(programs == kWorking);
                    pass->GetState().SetProgram(stage, program, nullptr);
                    // Drops the creation reference, so the pass state alone keeps the program.
                    program->Release();
                }
            }
            pass->GetState().BuildDeviceStates(0, nullptr, nullptr);
            subShader->AddPassForTests(pass);
            // AddPass took its own reference, so the count goes from 2 back to 1.
            pass->Release();
            return pass;
        }

        // Does the per-pass setup that IsSubShaderSupported would do, without removing anything.
        void SetLightModeTypes()
        {
            for (int i = 0; i < subShader->GetValidPassCount(); ++i)
                subShader->GetPass(i)->SetupPassOptions();
        }

        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
        SubShader* subShader;
    };
}

SUITE(SubshaderTests)
{
    // The failing pass has no light mode, so the check returns false before it removes anything.
    TEST_FIXTURE(SubShaderTestsFixture, Subshader_IsSubShaderSupported_False_HasErrors)
    {
        AddPass(nullptr, kEmptyVertex);
        CHECK(!subShader->IsSubShaderSupported());
        CHECK_EQUAL(1, subShader->GetValidPassCount()); // condemned whole, nothing removed
    }

    TEST_FIXTURE(SubShaderTestsFixture, Subshader_IsSubShaderSupported_False_PrepassHasErrors)
    {
        AddPass("PrePassBase", kEmptyVertex);
        // Starts after the pass is built and before the call that logs. The shader name between
        // the quotes is a global this test does not set, so the text is matched in two halves
        // around it.
        logtest::LogCapture capture;
        CHECK(!subShader->IsSubShaderSupported());
        CHECK_EQUAL(0, subShader->GetValidPassCount());
        CHECK(capture.Text().find("WARNING: Shader Unsupported: '") != std::string::npos);
        CHECK(capture.Text().find("' - All passes removed\n") != std::string::npos);
    }

    TEST_FIXTURE(SubShaderTestsFixture, Subshader_IsSubShaderSupported_True_ForwardOk_PrepassHasErrors)
    {
        // Kept to prove which pass survives: the prepass failure drops only its own path, and the
        // forward pass is on another.
        Pass* forward = AddPass("ForwardBase", kWorking);
        AddPass("PrePassBase", kEmptyVertex);
        CHECK(subShader->IsSubShaderSupported());
        CHECK_EQUAL(1, subShader->GetValidPassCount());
        CHECK(subShader->GetPass(0) == forward);
    }

    TEST_FIXTURE(SubShaderTestsFixture, Subshader_IsSubShaderSupported_False_PrepassBaseOk_PrepassFinalErrors)
    {
        // The first prepass pass has no programs either, but is removed only as part of its path.
        AddPass("PrePassBase", kWorking);
        // The first sweep removes only this pass and records its path; the second then removes the
        // working PrePassBase, so 1 pass becomes 0.
        AddPass("PrePassFinal", kEmptyVertex);
        CHECK(!subShader->IsSubShaderSupported());
        CHECK_EQUAL(0, subShader->GetValidPassCount());
    }

    TEST_FIXTURE(SubShaderTestsFixture, IsSubShaderSupported_VertexLitFailure_AndAlwaysSupportedTag)
    {
        // A failing vertex-lit pass condemns the sub-shader at once instead of dropping a path.
        AddPass("Vertex", kEmptyVertex);
        CHECK(!subShader->IsSubShaderSupported());

        SubShader* tagged = SubShader::CreateForTests();
        // The value "x" is arbitrary, since only the tag's presence is tested.
        tagged->GetTags()[shadertag::GetShaderTagID("InternalAlwaysSupported")] = shadertag::GetShaderTagID("x");
        // A bare pass with no programs and no light mode; the tag must win before it is examined.
        Pass* broken = Pass::CreateForTests();
        tagged->AddPassForTests(broken);
        broken->Release();
        CHECK(tagged->IsSubShaderSupported());
        CHECK_EQUAL(1, tagged->GetValidPassCount());
        // The fixture deletes only its own sub-shader.
        NORVO_DELETE(tagged, kMemShader);
    }

    TEST_FIXTURE(SubShaderTestsFixture, PostLoad_SummarisesPathsShadowsAndQueue)
    {
        AddPass("ForwardBase", kWorking);
        // The tag's presence is enough to enable shadows, so the 6 is never read. The upper-case
        // names here also show that tag lookup ignores case.
        AddPass("ForwardAdd", kWorking)->GetTags()[shadertag::GetShaderTagID("SHADOWSUPPORT")] = 6;
        AddPass("ShadowCaster", kWorking);
        subShader->GetTags()[shadertag::GetShaderTagID("QUEUE")] = shadertag::GetShaderTagID("Transparent+1");
        // Any value other than "true" leaves shadow casting on.
        subShader->GetTags()[shadertag::GetShaderTagID("FORCENOSHADOWCASTING")] = shadertag::GetShaderTagID("false");
        SetLightModeTypes();
        subShader->PostLoad();
        // Both forward passes serve path 2, and the shadow caster adds no further bit.
        CHECK_EQUAL(1 << 2, subShader->GetRenderPathMask());
        CHECK(subShader->GetHasForwardAddPass());
        CHECK(subShader->GetForwardAddShadows());
        CHECK(subShader->GetHasPath023());
        // The shadow caster was added third, hence index 2.
        CHECK_EQUAL(2, subShader->GetShadowCasterPass());
        CHECK_EQUAL(3001, subShader->GetRenderQueue());
        CHECK(subShader->GetCastsShadows());

        subShader->GetTags()[shadertag::GetShaderTagID("FORCENOSHADOWCASTING")] = shadertag::GetShaderTagID("true");
        // Not a known queue name. The second PostLoad must report it and fall back to -1 rather
        // than keep 3001.
        subShader->GetTags()[shadertag::GetShaderTagID("QUEUE")] = shadertag::GetShaderTagID("Opaque");
        // Must be registered before the call that logs the error.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Undefined Queue: 'Opaque'");
        subShader->PostLoad();
        CHECK(!subShader->GetCastsShadows());
        CHECK_EQUAL(-1, subShader->GetRenderQueue());

        // A copy shares the passes and recomputes its summary.
        SubShader* copy = SubShader::CreateFromSubShader(*subShader);
        // One reference from each sub-shader; deleting the copy brings the count back to 1.
        CHECK_EQUAL(2, subShader->GetPass(0)->GetRefCount());
        // The mask is not copied and stays 0 until PostLoad runs on the copy.
        CHECK_EQUAL(0, copy->GetRenderPathMask());
        NORVO_DELETE(copy, kMemShader);
        CHECK_EQUAL(1, subShader->GetPass(0)->GetRefCount());
    }

    TEST_FIXTURE(SubShaderTestsFixture, PostLoad_AlwaysPassAlone_ServesPaths0And2)
    {
        // Without a light mode the pass counts as an always pass and claims no path, so the mask
        // falls back to 1 | 4 = 5.
        AddPass(nullptr, kWorking);
        SetLightModeTypes();
        subShader->PostLoad();
        CHECK_EQUAL(5, subShader->GetRenderPathMask());
    }

    TEST_FIXTURE(SubShaderTestsFixture, FindNamedPasses_IsCaseSensitive_AndRetainsWhatItFinds)
    {
        Pass* a = AddPass(nullptr, kWorking, "OUTLINE");
        // Differs from the first name only in case, so a match that ignored case would find 2.
        AddPass(nullptr, kWorking, "Outline");
        dynamic_array<Pass*> found;
        subShader->FindNamedPasses("OUTLINE", found);
        CHECK_EQUAL(1u, found.size());
        CHECK(found.size() == 1 && found[0] == a);
        CHECK_EQUAL(2, a->GetRefCount());
        // Gives back the references taken by the lookup, which would otherwise keep the passes
        // alive after the fixture.
        for (Pass* pass : found)
            pass->Release();
        // The lookup appends, so old entries would defeat the check for an empty result.
        found.clear();
        subShader->FindNamedPasses("outline", found);
        CHECK(found.empty());
    }

    TEST(ParseQueueAndOffset_NamesWithOffsets)
    {
        struct Case { const char* text; bool ok; int queue; };
        // Names ignore case, and an offset may follow a sign or a space: "geometry-10" is 2000 -
        // 10 = 1990. Text after the digits is ignored, a sign without digits fails, and a huge
        // offset is capped at 2147483647.
        const Case cases[] = {
            {"Transparent+1", true, 3001}, {"geometry-10", true, 1990}, {"Geometry", true, 2000},
            {"AlphaTest 5", true, 2455}, {"Background", true, 1000}, {"overlay+2junk", true, 4002},
            {"Overlay+", false, 77}, {"Opaque", false, 77}, {"", false, 77},
            {"Geometry+99999999999999999999", true, 2147483647},
        };
        for (const Case& c : cases)
        {
            // A failed parse must leave the output alone, so 77 has to survive it.
            int queue = 77;
            CHECK_EQUAL(c.ok, ParseQueueAndOffset(c.text, queue));
            CHECK_EQUAL(c.queue, queue);
        }
    }
}
