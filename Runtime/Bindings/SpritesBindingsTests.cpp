/*
 * Drives the sprite internal calls from the script side: a test names a scenario of
 * SpritesBindingProbe, hands it script objects and floats, and compares the one string that comes
 * back. SpritesBindingsFixture supplies the texture, the sprite and the script objects of both.
 * Native state is set before a probe call, as with settingsRaw, or read after it, as with the
 * renderer. Log errors a scenario will cause are announced before the call. The census needs no
 * probe and counts the area's calls per script class.
 */
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <limits>
#include <string>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    // Fixes the probe's name, so a test gives only the scenario. The adders, Obj and Float, are
    // handed on in the order written, which therefore has to suit the scenario.
    template<class... Adders>
    std::string SpriteProbe(const char* scenario, Adders... adders)
    {
        return ProbeOf("SpritesBindingProbe", scenario, adders...);
    }

    // A 64 x 64 texture and a full-rect sprite "S" over all of it with
    // border (1, 2, 3, 4), made natively.
    struct SpritesBindingsFixture : TextureDeviceScope, scriptframetest::ScriptFrameFixture
    {
        SpritesBindingsFixture()
        {
            texture = NewTestObject<Texture2D>(true);
            // The texture gets its size before the sprite is laid over it; the sprite's rectangle
            // then covers it exactly.
            texture->InitTexture(64, 64, kTexFormatRGBA32, 0);
            textureScript = Scripting::ScriptingWrapperFor(texture);
            sprite = CreateObjectFromCode<Sprite>();
            sprite->Initialize(texture, Rectf(0, 0, 64, 64), Vector2f(0.5F, 0.5F), 100.0F, 0, kSpriteMeshTypeFullRect,
                               Vector4f(1, 2, 3, 4), false);
            // The name turns up in the log message that the geometry test expects.
            sprite->SetName("S");
            spriteScript = Scripting::ScriptingWrapperFor(sprite);
        }

        // Destroys only the sprite, which came from CreateObjectFromCode; the texture came from
        // NewTestObject, and this destructor does not touch it.
        ~SpritesBindingsFixture() override { DestroySingleObject(sprite); }

        Texture2D* texture;
        MonoObject* textureScript;
        Sprite* sprite;
        MonoObject* spriteScript;
    };
}

SUITE(SpritesBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, Census_EveryCallOfTheAreaResolves)
    {
        struct Case
        {
            const char* nameSpace;
            const char* className;
            // The exact number of calls, so adding or removing an internal call of one of these
            // classes means changing its row.
            int calls;
        };
        const Case cases[] = {{"NorvoEngine", "Sprite", 17}, {"NorvoEngine", "SpriteRenderer", 8}, {"NorvoEngine.Sprites", "DataUtility", 4}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(test.calls, bindingstest::CountInternalCalls(test.nameSpace, test.className, &unresolved, &resolved));
            // Counting is not enough: a call that is found but has no native function makes this
            // number fall short.
            CHECK_EQUAL(test.calls, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(SpritesBindingsFixture, Create_TheRectMustLieInTheTextureAndBeFinite)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        struct Case
        {
            float x, y, width, height;
            std::string seen;
        };
        const std::string refused = "System.ArgumentException: Could not create sprite ";
        // Probe strings give the rectangle in thousandths, so 64 reads 64000. With x = 1 the right
        // edge is 1 + 64 = 65, past 64, and the call raises; y = 0.5 puts the far edge at 64.5.
        // With x = -8 and width 32 the edge is at 24, which passes.
        const Case cases[] = {
            {0, 0, 64, 64, "0,0,64000,64000 100000 False"},
            {1, 0, 64, 64, refused + "(1.000000, 0.000000, 64.000000, 64.000000) from a 64x64 texture."},
            {0, 0.5f, 64, 64, refused + "(0.000000, 0.500000, 64.000000, 64.000000) from a 64x64 texture."},
            // Only the far edges are checked.
            {-8, 0, 32, 32, "-8000,0,32000,32000 100000 False"},
            // NaN passes every comparison, infinity a negative one.
            {nan, 0, 64, 64, refused + "(nan, 0.000000, 64.000000, 64.000000) from a 64x64 texture."},
            {0, 0, 64, nan, refused + "(0.000000, 0.000000, 64.000000, nan) from a 64x64 texture."},
            {-inf, 0, 64, 64, refused + "(-inf, 0.000000, 64.000000, 64.000000) from a 64x64 texture."},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.seen, SpriteProbe("Create", Obj(textureScript), Float(test.x), Float(test.y), Float(test.width), Float(test.height)));
        // The rectangle is valid here, so the missing texture alone decides: the result is null
        // and nothing is raised.
        CHECK_EQUAL("null", SpriteProbe("Create", Obj(nullptr), Float(0), Float(0), Float(64), Float(64)));
    }

    TEST_FIXTURE(SpritesBindingsFixture, PackingGetters_RaiseUnlessPackedAndRectangleShaped)
    {
        const std::string engine = "NorvoEngine.NorvoException: ";
        struct Case
        {
            uint32_t settings;
            std::string seen;
        };
        // The parts are the packed flag, mode, rotation, texture rectangle and its offset.
        // Unpacked, mode and rotation raise while the rectangle and offset still answer. Packed
        // without the packing mode bit means tight, and then it is the other way round.
        const Case cases[] = {
            {0, "False | " + engine + "Sprite is not packed. | " + engine + "Sprite is not packed. | 0,0,64000,64000 | 0"},
            // Rectangle mode, rotation 3.
            {kSpriteSettingPacked | kSpriteSettingPackingMode | (3u << kSpriteSettingRotationShift),
             "True | Rectangle | 3 | 0,0,64000,64000 | 0"},
            {kSpriteSettingPacked, "True | Tight | 0 | " + engine + "Sprite is not rectangle-packed. TextureRect is invalid. | " + engine +
                                       "Sprite is not rectangle-packed. TextureRectOffset is invalid."},
        };
        for (const Case& test : cases)
        {
            // Writes the whole settings word, so no atlas is needed and no bit of the previous
            // case survives.
            sprite->GetRenderData().settingsRaw = test.settings;
            CHECK_EQUAL(test.seen, SpriteProbe("Packing", Obj(spriteScript)));
        }
    }

    TEST_FIXTURE(SpritesBindingsFixture, Geometry_VerticesAndUVsMatch_OverrideOnlyOnScriptAccessibleSprites)
    {
        // The full-rect sprite is a quad: 4 vertices, 4 UVs and 6 indices for two triangles.
        CHECK_EQUAL("4 4 6", SpriteProbe("Geometry", Obj(spriteScript)));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Not allowed to override geometry on sprite 'S'");
        // The same counts as before show that the refused override left the geometry alone.
        CHECK_EQUAL("4 4 6", SpriteProbe("Override", Obj(spriteScript)));

        // A tight request on a texture without pixels draws a quad, but scripts may replace it.
        sprite->Initialize(texture, Rectf(0, 0, 64, 64), Vector2f(0.5F, 0.5F), 100.0F, 0, kSpriteMeshTypeTight, Vector4f(1, 2, 3, 4), false);
        // Stops the test if the sprite is still closed to scripts, since the override below relies
        // on it.
        REQUIRE CHECK(sprite->CanAccessFromScript());
        // Now the override takes effect and leaves a single triangle.
        CHECK_EQUAL("3 3 3", SpriteProbe("Override", Obj(spriteScript)));
    }

    TEST_FIXTURE(SpritesBindingsFixture, MinSize_AddsOppositeBorders)
    {
        // The border is (1, 2, 3, 4), so the minimum size is 1 + 3 = 4 by 2 + 4 = 6, in
        // thousandths.
        CHECK_EQUAL("4000,6000 1000,4000", SpriteProbe("MinSize", Obj(spriteScript)));
    }

    TEST_FIXTURE(SpritesBindingsFixture, SpriteRenderer_FieldsCrossBothWays)
    {
        SpriteRenderer* renderer = NewTestObject<SpriteRenderer>(true);
        CHECK_EQUAL("same False True 500,250 cleared", SpriteProbe("Renderer", Obj(Scripting::ScriptingWrapperFor(renderer)), Obj(spriteScript)));
        // Reads the native renderer to confirm what the script wrote: the 250 in the string is the
        // 0.25 here, and a cleared sprite has instance ID 0.
        CHECK(renderer->GetFlipY());
        CHECK_EQUAL(0.25f, renderer->GetColor().g);
        CHECK_EQUAL(0, renderer->GetSprite().GetInstanceID());
    }

    // Creation checks the thread before it looks at the texture.
    TEST_FIXTURE(SpritesBindingsFixture, OffTheMainThread_CreateRaisesEvenWithoutTexture)
    {
        const std::string message = "INTERNAL_CALL_Create can only be called from the main thread.\nConstructors and field initializers will be "
                                    "executed from the loading thread when loading a scene.\nDon't use this function in the constructor or field "
                                    "initializers, instead move initialization code to the Awake or Start function.";
        // Expected twice because the scenario makes two attempts, and each one both logs the
        // message and raises it.
        ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
        ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
        CHECK_EQUAL("System.ArgumentException: " + message + " | System.ArgumentException: " + message, SpriteProbe("OnWorker", Obj(textureScript)));
    }
}
