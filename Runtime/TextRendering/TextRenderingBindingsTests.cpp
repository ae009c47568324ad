#include <UnitTest++/UnitTest++.h>
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/testing/FontTestBuilder.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/TextRenderingBindings.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <limits>
#include <string>

using namespace runtimebindingstest;
using namespace TextRenderingPrivate;

namespace
{
    struct TextBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        TextBindingsFixture()
        {
            ExportTextRenderingBindings();
            scope.Reload();
            font = NewTestObject<Font>(true);
            FontTestBuilder::FillFixtureFont(*font);
        }
        ~TextBindingsFixture() override
        {
            TextMeshGenerator::Flush();
            GetBuiltinResourceManager().RegisterResource(Font::kClassID, "Arial.ttf", 0);
        }

        template<class... Adders>
        std::string TextProbe(const char* scenario, Adders... adders)
        {
            return ProbeOf("TextRenderingProbe", scenario, adders...);
        }
        static MonoObject* Script(Object* object) { return Scripting::ScriptingWrapperFor(object); }

        Font* font;
    };
}

SUITE(TextRenderingBindingsTests)
{
    TEST_FIXTURE(TextBindingsFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        const Case cases[] = {{"GUIText", 24}, {"TextMesh", 24}, {"Font", 16}, {"TextGenerator", 14}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls(test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(TextBindingsFixture, OffTheMainThread_LogsAndRaisesNamingTheMember)
    {
        TextMesh* text = NewTestObject<TextMesh>(true);
        const char* const message =
            "get_text can only be called from the main thread.\nConstructors and field initializers will be executed from the loading "
            "thread when loading a scene.\nDon't use this function in the constructor or field initializers, instead move "
            "initialization code to the Awake or Start function.";
        ExpectLogMessageTriggeredByTest(LogType_Error, message);
        CHECK_EQUAL(std::string("System.ArgumentException: ") + message, TextProbe("TextOnWorker", Obj(Script(text))));
    }

    TEST_FIXTURE(TextBindingsFixture, ComponentValues_ClampColoursKeepSixteenBitsAndRoundTrip)
    {
        TextMesh* mesh = NewTestObject<TextMesh>(true);
        mesh->SetFont(PPtr<Font>(font));
        CHECK_EQUAL("255 0 128 255 1 Grüße 2000 True", TextProbe("TextMeshValues", Obj(Script(mesh))));
        CHECK(mesh->GetColor() == ColorRGBA32(255, 0, 128, 255));
        CHECK_EQUAL(1, mesh->GetAlignment());

        GUIText* label = NewTestObject<GUIText>(true);
        CHECK_EQUAL("255 0 128 255 4 3000 -2000 False", TextProbe("GUITextValues", Obj(Script(label))));
        CHECK_EQUAL(4, label->GetAnchor());

        TextMesh* doomed = NewTestObject<TextMesh>(false);
        MonoObject* destroyed = Script(doomed);
        DestroySingleObject(doomed);
        CHECK_EQUAL("System.NullReferenceException: ", TextProbe("Destroyed", Obj(destroyed)));
    }

    TEST_FIXTURE(TextBindingsFixture, GUITextMaterial_IsOneInstanceOwnedByTheElement)
    {
        Norvo::Material* shared = NewTestObject<Norvo::Material>(true);
        shared->SetName("Glyphs");
        font->m_DefaultMaterial = shared;
        GUIText* label = NewTestObject<GUIText>(true);
        label->SetFont(PPtr<Font>(font));
        CHECK_EQUAL("Glyphs (Instance) True", TextProbe("GUITextMaterial", Obj(Script(label))));
        Norvo::Material* instance = label->GetMaterial();
        REQUIRE CHECK(instance != nullptr);
        CHECK(instance != shared);
        CHECK_EQUAL("Glyphs (Instance)", std::string(instance->GetName()));
    }

    TEST_FIXTURE(TextBindingsFixture, FontCalls_TruncateMetricsAndAnswerOnlyCachedGlyphs)
    {
        font->m_LineSpacing = 15.9F;
        font->m_Ascent = 11.7F;
        CHECK_EQUAL("15 11 10 False True 65 10000 False True 53", TextProbe("FontMetrics", Obj(Script(font))));
        CHECK_EQUAL("53 32 42000 True", TextProbe("CharacterInfoRoundTrip", Obj(Script(font))));
        CHECK_EQUAL(42.0F, font->GetCharacterAdvance(32, 0, 0));
    }

    TEST_FIXTURE(TextBindingsFixture, FontMetricsNoIntHolds_ReachScriptsAsZero)
    {
        struct Case
        {
            float lineSpacing;
            float ascent;
            const char* expectedStart;
        };
        const Case cases[] = {
            {3.0e9F, -3.0e9F, "0 0 "},
            {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), "0 0 "},
            {-15.9F, 2147483008.0F, "-15 2147483008 "},
        };
        for (const Case& test : cases)
        {
            font->m_LineSpacing = test.lineSpacing;
            font->m_Ascent = test.ascent;
            const std::string metrics = TextProbe("FontMetrics", Obj(Script(font)));
            CHECK_EQUAL(test.expectedStart, metrics.substr(0, std::string(test.expectedStart).size()));
        }
    }

    TEST_FIXTURE(TextBindingsFixture, RebuiltGlyphTexture_ReachesTheScriptsEvent)
    {
        font->SetName("Atlas");
        CHECK_EQUAL("listening", TextProbe("ListenForRebuilds"));
        font->InvokeFontTextureRebuiltCallback();
        CHECK_EQUAL("1 Atlas", TextProbe("Rebuilds"));
    }

    TEST_FIXTURE(TextBindingsFixture, GeneratorLists_RefuseNullAndStayInsideTheirArrays)
    {
        CHECK_EQUAL("System.ArgumentException: The results list cannot be null",
                    TextProbe("NullList"));
        CHECK_EQUAL("True 8 8 True 2 1 8 2 1 200000", TextProbe("FillLists", Obj(Script(font))));
        CHECK_EQUAL("0 0 0 0", TextProbe("UnpopulatedCounts"));
    }
}
