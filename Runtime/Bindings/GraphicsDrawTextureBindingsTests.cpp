/*
 * Drives Graphics.DrawTexture from a test script into a recorded GUI draw, and checks what happens
 * when the script records no longer fit the native ones. Each test asks the script to draw through
 * the fixture, then reads the recorded draws or the two layout answers. Those answers live in
 * static state behind CheckGraphicsScriptLayouts and outlast a test. A test that feeds in a wrong
 * class must therefore restore the engine's own types before it ends, or later draws would be
 * refused.
 */
#include "Runtime/Bindings/GraphicsScriptLayouts.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/Camera/RenderLayers/GUITestScene.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <set>
#include <string>

namespace GraphicsDrawTextureBindingsTestsDetail
{
    // The GUI draw recording under the test game's scripts.
    struct DrawTextureFixture : guitest::GUIFixture, scriptframetest::ScriptFrameFixture
    {
        // Runs the script probe and returns its text, "ok" when the call went through. That text
        // alone does not prove a draw: a refused layout also gives "ok", so the tests count the
        // recorded draws as well.
        std::string DrawFromScript(Texture* texture, Norvo::Material* material)
        {
            return runtimebindingstest::ProbeOf("GraphicsBindingProbe", "DrawTexture",
                                                runtimebindingstest::Obj(Scripting::ScriptingWrapperFor(texture)),
                                                runtimebindingstest::Obj(Scripting::ScriptingWrapperFor(material)));
        }
    };

    // Turns a set into text so that a failed check prints every value. The set has already sorted
    // the values and dropped duplicates, and std::to_string rounds to six decimals, so 3 and 5
    // become "3.000000 5.000000" and tiny float errors do not matter.
    std::string Joined(const std::set<float>& values)
    {
        std::string text;
        for (float value : values)
            text += (text.empty() ? "" : " ") + std::to_string(value);
        return text;
    }

    // Rechecks both records against the loaded engine assembly, overwriting whatever verdicts a
    // test left behind.
    void RestoreEngineLayouts()
    {
        CheckGraphicsScriptLayouts(OptionalType("NorvoEngine.dll", "NorvoEngine", "InternalDrawTextureArguments"),
                                   OptionalType("NorvoEngine.dll", "NorvoEngine", "RenderBuffer"));
    }
}

using namespace GraphicsDrawTextureBindingsTestsDetail;

SUITE(GraphicsDrawTextureBindings)
{
    TEST_FIXTURE(DrawTextureFixture, ScriptDraw_ReachesTheGUIDrawWithEveryField)
    {
        // Two passes tell the script's material from the built-in one-pass GUI material.
        Shader* twoPass = guitest::GUIFixture::Make(shadertest::ShaderText("Test/TwoPassGUI", "SubShader { " + shadertest::PassWith("") +
                                                                             shadertest::PassWith("") + " }"));
        Norvo::Material* material = MakeMaterial(*twoPass);
        // Its size sets the border UVs, so a texture read from elsewhere shows.
        Texture2D* texture = NewTexture(32, 16);

        CHECK(GraphicsDrawTextureLayoutMatches());
        CHECK_EQUAL("ok", DrawFromScript(texture, material));
        // One draw for each pass of the script's material.
        REQUIRE CHECK_EQUAL(2u, drawDevice.draws.size());
        const SpriteDrawDevice::Draw& draw = drawDevice.draws[0];
        // The borders cut the rectangle into a 4 x 4 grid of vertices. The size must be right
        // before the loop below reads 16 of them.
        REQUIRE CHECK_EQUAL(16u * sizeof(GUITextureVertex), draw.vertexBytes.size());
        std::set<float> xs, ys, us, vs;
        for (size_t i = 0; i < 16; ++i)
        {
            const GUITextureVertex vertex = guitest::VertexAt(draw, i);
            xs.insert(vertex.x);
            ys.insert(vertex.y);
            us.insert(vertex.u);
            vs.insert(vertex.v);
            CHECK_EQUAL(0x28'1e'14'0au, vertex.color);
        }
        // Rectangle (3, 5, 40, 20) with borders left 2, right 4, top 1, bottom 3.
        CHECK_EQUAL(Joined({3, 5, 39, 43}), Joined(xs));
        // Vertically 5 + 1 = 6 and 25 - 3 = 22. Horizontally, likewise, 3 + 2 = 5 and 43 - 4 = 39.
        CHECK_EQUAL(Joined({5, 6, 22, 25}), Joined(ys));
        // Source (0.25, 0.5, 0.5, 0.5) over a 32 x 16 texture.
        CHECK_EQUAL(Joined({0.25F, 0.3125F, 0.625F, 0.75F}), Joined(us));
        // V runs upwards, so the bottom border is added at the low end: 0.5 + 3/16 = 0.6875, and
        // the top one is taken off at the high end: 1 - 1/16 = 0.9375. For U, 0.25 + 2/32 = 0.3125
        // and 0.75 - 4/32 = 0.625.
        CHECK_EQUAL(Joined({0.5F, 0.6875F, 0.9375F, 1.0F}), Joined(vs));
    }

    TEST_FIXTURE(DrawTextureFixture, MisplacedRecord_IsNamedAtTheCheckAndTheDrawReadsNothing)
    {
        Texture2D* texture = NewTexture(16, 16);
        // Announced before the check, which is what logs it. The native offset of 40 is a 16-byte
        // rectangle, an 8-byte reference and another 16-byte rectangle.
        ExpectLogMessageTriggeredByTest(LogType_Error, "The engine assembly's InternalDrawTextureArguments does not have the layout "
                                                       "the engine reads: field 'leftBorder' lies at 44, the engine reads it at "
                                                       "40. Graphics.DrawTexture draws nothing.");
        CheckGraphicsScriptLayouts(scriptmanagertest::GameClass("", "MisplacedDrawTextureArguments"),
                                   OptionalType("NorvoEngine.dll", "NorvoEngine", "RenderBuffer"));
        CHECK(!GraphicsDrawTextureLayoutMatches());
        // The verdicts are separate: a bad draw record leaves render buffers usable.
        CHECK(GraphicsRenderBufferLayoutMatches());
        CHECK_EQUAL("ok", DrawFromScript(texture, nullptr));
        CHECK_EQUAL(0u, drawDevice.draws.size());

        RestoreEngineLayouts();
        CHECK_EQUAL("ok", DrawFromScript(texture, nullptr));
        // Without a script material the built-in one-pass material draws, hence one draw and not
        // two.
        CHECK_EQUAL(1u, drawDevice.draws.size());
    }

    TEST_FIXTURE(DrawTextureFixture, MissingOrWrongSizedRecords_AreRefused)
    {
        // A class of another size stands for a RenderBuffer grown by a field.
        ExpectLogMessageTriggeredByTest(LogType_Error, "The engine assembly's RenderBuffer does not have the layout the engine "
                                                       "reads: it is 72 bytes, the engine reads 16. Render buffers from scripts "
                                                       "are ignored.");
        // The missing first type is refused silently, so one message is expected and not two. The
        // second type's 72 bytes are 60 bytes of fields up to the color, 4 of padding and the
        // 8-byte material reference.
        CheckGraphicsScriptLayouts(nullptr, OptionalType("NorvoEngine.dll", "NorvoEngine", "InternalDrawTextureArguments"));
        CHECK(!GraphicsDrawTextureLayoutMatches());
        CHECK(!GraphicsRenderBufferLayoutMatches());
        RestoreEngineLayouts();
        CHECK(GraphicsDrawTextureLayoutMatches());
        CHECK(GraphicsRenderBufferLayoutMatches());
    }
}
