/*
 * Exercises the script bindings of shaders, materials, variant collections and billboards by
 * running managed code and comparing what it saw with the native side. Apart from the census of
 * declared calls, the tests build native objects, hand their script wrappers to a named scenario
 * of one probe class, and compare the single line of text that comes back. An exception raised in
 * the scenario comes back as text too, so failures are compared like results. Many tests then read
 * the native material, the shared pass context or the current script pass to confirm where the
 * call took effect. Those last two are global state, so the fixture resets the current pass and
 * the global keywords after each test, while a test that changes other globals restores them
 * itself.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/MainThreadErrorFiles.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ScriptingCurrentPass.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Warmup/ShaderVariantCollection.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogUtility.h"
#include "Runtime/Utilities/Word.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdlib>
#include <set>
#include <string>

using namespace runtimebindingstest;
using Norvo::Material;

namespace
{
    // Fixes the probe class, so a test names only the scenario and its arguments. The adders are
    // passed on in order, and that order must match the parameters the scenario expects.
    template<class... Adders>
    std::string ShaderProbe(const char* scenario, Adders... adders)
    {
        return ProbeOf("ShaderBindingProbe", scenario, adders...);
    }

    // The test game, shaders from text on a recording device, and the global
    // keywords and current script pass put back afterwards.
    struct ShaderBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        // The base fixture is constructed before this initializer runs, so the shared pass context
        // is read only once the base has finished its setup.
        ShaderBindingsFixture() : savedKeywords(g_SharedPassContext->keywords) {}
        // This body runs before the shaders member and the base fixture are torn down, so the
        // current pass is already empty when the test's shaders go away.
        ~ShaderBindingsFixture() override
        {
            g_SharedPassContext->keywords = savedKeywords;
            s_ScriptingCurrentShader = PPtr<Shader>();
            s_ScriptingCurrentChannels = ChannelAssigns();
        }

        // A shader "name" of two passes and the material made for it.
        Material* TwoPassMaterial(const char* name, const std::string& subShaderBody = "")
        {
            // Only one pass is added here, yet the material has two: the other comes from
            // MakeShader. The extra body text goes in front of the added pass, which is where
            // sub-shader tags such as the queue are given.
            Shader* shader = shaders.MakeShader(name, subShaderBody + " " + shadertest::PassWith(""));
            return shaders.MakeMaterial(*shader);
        }

        static MonoObject* Script(Object* object) { return Scripting::ScriptingWrapperFor(object); }

        // The script object of a material destroyed since: a null receiver on
        // an instance call would stop the host, a dead one raises.
        MonoObject* DestroyedMaterialScript(Shader& shader)
        {
            // Created directly instead of through the shaders member, because it is destroyed two
            // lines below and the fixture should not keep track of it. The wrapper has to be
            // fetched while the material is still alive.
            Material* material = Material::CreateMaterial(shader, 0);
            MonoObject* script = Script(material);
            DestroySingleObject(material);
            return script;
        }

        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. Only the exception type is compared; the message after the colon may be
        // anything.
        static bool IsNullReference(const std::string& text) { return text.rfind("System.NullReferenceException: ", 0) == 0; }

        materialtest::MaterialFixture shaders;
        ShaderKeywordSet savedKeywords;
    };
}

SUITE(ShaderBindingsTests)
{
    // Pins the number of internal calls each script class declares, so adding or removing a
    // declaration means changing the table as well. Comparing the resolved count separately
    // catches a declaration without a native function: 21 declared and 20 resolved for Shader
    // would fail the second check, and the text of unresolved would show up in the third.
    TEST_FIXTURE(ShaderBindingsFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        // The nested variant type's one call runs in the Globals scenario.
        const Case cases[] = {{"Shader", 21}, {"Material", 33}, {"ShaderVariantCollection", 9}, {"BillboardAsset", 14}, {"BillboardRenderer", 2}};
        for (const Case& test : cases)
        {
            // Both outputs are declared inside the loop so that one class's results cannot carry
            // over into the next.
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved, &resolved));
            CHECK_EQUAL(test.count, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(ShaderBindingsFixture, SetPass_StoresTheShaderAndChannels_OutOfRangeLogsAndKeepsThem)
    {
        Material* material = TwoPassMaterial("M");
        MonoObject* script = Script(material);
        // The probe answers with the pass count and then the result of SetPass. Pass 1 is the last
        // valid index of a two pass material.
        CHECK_EQUAL("2 True", ShaderProbe("SetPass", Obj(script), Int(1)));
        CHECK_EQUAL(material->GetShaderPPtr().GetInstanceID(), s_ScriptingCurrentShader.GetInstanceID());
        // A copy to compare with after the refused calls. The check that it is not empty matters:
        // with empty channels, the later comparison would also hold if a failed call had cleared
        // them.
        const ChannelAssigns stored = s_ScriptingCurrentChannels;
        CHECK(!stored.IsEmpty());

        struct Case
        {
            int pass;
            const char* message;
        };
        // The two values sit just outside the valid range 0 to 1, one on each side. Both the
        // shader and the channels of the earlier successful call must survive them.
        const Case cases[] = {{2, "Trying to access pass 2, but material 'M' subshader (0) has only 2 valid passes."},
                              {-1, "Trying to access pass -1, but material 'M' subshader (0) has only 2 valid passes."}};
        for (const Case& test : cases)
        {
            // The expected error has to be announced before the call that logs it.
            ExpectLogMessageTriggeredByTest(LogType_Error, test.message);
            CHECK_EQUAL("2 False", ShaderProbe("SetPass", Obj(script), Int(test.pass)));
            CHECK_EQUAL(material->GetShaderPPtr().GetInstanceID(), s_ScriptingCurrentShader.GetInstanceID());
            CHECK(s_ScriptingCurrentChannels == stored);
        }
    }

    TEST_FIXTURE(ShaderBindingsFixture, SetPass_APassTheQualityLevelRefuses_FailsSilently)
    {
        // Without quality settings no option is on.
        Object* savedQuality = GetManagerPtrFromContext(ManagerContext::kQualitySettings);
        // The fixture does not look after this manager pointer, so the last line of the test has
        // to put the saved one back.
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        Shader* shader = shaders.MakeShader("Soft", shadertest::PassWith(""), "Tags { \"RequireOptions\" = \"SoftVegetation\" }");
        MonoObject* script = Script(shaders.MakeMaterial(*shader));
        // The refused pass is tried first, while no pass is current, so an ID of 0 afterwards
        // shows that a refusal stores nothing. No log message is announced, unlike for an index
        // out of range. Pass 0 of the same material then succeeds, so the refusal belongs to the
        // pass and not to the whole shader.
        CHECK_EQUAL("2 False", ShaderProbe("SetPass", Obj(script), Int(1)));
        CHECK_EQUAL(0, s_ScriptingCurrentShader.GetInstanceID());
        CHECK_EQUAL("2 True", ShaderProbe("SetPass", Obj(script), Int(0)));
        CHECK_EQUAL(shader->GetInstanceID(), s_ScriptingCurrentShader.GetInstanceID());
        SetManagerPtrInContext(ManagerContext::kQualitySettings, savedQuality);
    }

    TEST_FIXTURE(ShaderBindingsFixture, SetPass_ShaderParsedAgainOrDestroyed_IsNoLongerCurrent)
    {
        Material* material = TwoPassMaterial("Reparsed");
        CHECK_EQUAL("2 True", ShaderProbe("SetPass", Obj(Script(material)), Int(0)));
        Shader* shader = material->GetShader();
        REQUIRE CHECK(shader != nullptr);
        // Establishes that the shader is current before it is parsed again; otherwise the checks
        // for 0 and for empty channels would prove nothing.
        CHECK_EQUAL(shader->GetInstanceID(), s_ScriptingCurrentShader.GetInstanceID());
        // Text alone, without programs.
        shader->SetScript(NorvoStr(shadertest::ShaderText("Reparsed", "SubShader { Pass { } }").c_str()));
        CHECK_EQUAL(0, s_ScriptingCurrentShader.GetInstanceID());
        CHECK(s_ScriptingCurrentChannels.IsEmpty());

        Material* other = TwoPassMaterial("Destroyed");
        CHECK_EQUAL("2 True", ShaderProbe("SetPass", Obj(Script(other)), Int(1)));
        // Materials go first because they refer to the shaders. After that the current shader must
        // read as 0, the same as when no pass has been set.
        shaders.DestroyMaterials();
        shaders.DestroyShadersNow();
        CHECK_EQUAL(0, s_ScriptingCurrentShader.GetInstanceID());
        CHECK(s_ScriptingCurrentChannels.IsEmpty());
    }

    // A shader whose programs failed at a draw runs as the error shader from
    // the end of that frame: the pass a script set up with it is gone too.
    TEST_FIXTURE(ShaderBindingsFixture, SetPass_ShaderReplacedByTheErrorShaderAtTheFramesEnd_IsNoLongerCurrent)
    {
        Material* material = TwoPassMaterial("Broken");
        CHECK_EQUAL("2 True", ShaderProbe("SetPass", Obj(Script(material)), Int(0)));
        Shader* shader = material->GetShader();
        REQUIRE CHECK(shader != nullptr);
        CHECK(!s_ScriptingCurrentChannels.IsEmpty());
        // Marking only records the failure. The switch to the error shader happens in
        // HandleShadersWithErrors, so both calls are needed, in this order, to reproduce what the
        // end of a frame does.
        Shader::MarkShaderHasErrors(shader);
        Shader::HandleShadersWithErrors();
        // The Shader object stays the same and only the inner shader it runs is replaced, so a
        // pass set up from the old inner shader can no longer be current.
        CHECK(shader->GetShader() == Shader::GetDefaultPrismalShader());
        CHECK_EQUAL(0, s_ScriptingCurrentShader.GetInstanceID());
        CHECK(s_ScriptingCurrentChannels.IsEmpty());
    }

    // The probe prints gloss and colour in thousandths. With gloss going from 0 to 1 and green
    // from 0 to 0.5, t = 0.5 gives 500 and 250. A t of -3 is clamped to 0 and yields the start
    // values, and 7 is clamped to 1 and yields the end values.
    TEST_FIXTURE(ShaderBindingsFixture, Lerp_ClampsT_NullArgumentsRaiseInOrder)
    {
        Material* start = TwoPassMaterial("Lerp");
        Material* end = shaders.MakeMaterial(*start->GetShader());
        Material* target = shaders.MakeMaterial(*start->GetShader());
        start->SetFloat(materialtest::N("_Gloss"), 0.0f);
        start->SetColor(materialtest::N("_Color"), ColorRGBAf(0, 0, 0, 0));
        end->SetFloat(materialtest::N("_Gloss"), 1.0f);
        end->SetColor(materialtest::N("_Color"), ColorRGBAf(1, 0.5f, 1, 1));
        struct Case
        {
            float t;
            const char* expected;
        };
        const Case cases[] = {{-3.0f, "0 0,0,0,0"}, {7.0f, "1000 1000,500,1000,1000"}, {0.5f, "500 500,250,500,500"}};
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, ShaderProbe("Lerp", Obj(Script(target)), Obj(Script(start)), Obj(Script(end)), Float(test.t)));
        // Into start itself: its own values blend with end's.
        CHECK_EQUAL("500 500,250,500,500", ShaderProbe("Lerp", Obj(Script(start)), Obj(Script(start)), Obj(Script(end)), Float(0.5f)));

        // A null start, a null end and a destroyed receiver are tried one at a time, with the
        // other two objects valid, so each exception has a single possible cause.
        CHECK(IsNullReference(ShaderProbe("Lerp", Obj(Script(target)), Obj(nullptr), Obj(Script(end)), Float(0))));
        CHECK(IsNullReference(ShaderProbe("Lerp", Obj(Script(target)), Obj(Script(start)), Obj(nullptr), Float(0))));
        CHECK(IsNullReference(
            ShaderProbe("Lerp", Obj(DestroyedMaterialScript(*start->GetShader())), Obj(Script(start)), Obj(Script(end)), Float(0))));
        // Nothing changed on the way.
        CHECK_EQUAL(0.5f, target->GetFloat(materialtest::N("_Gloss")));
    }

    TEST_FIXTURE(ShaderBindingsFixture, GlobalKeywords_SetClearAndTestOneBit_AQueryRegistersTheName)
    {
        // The count is taken before the query, and the name must not be used anywhere else: had it
        // been registered already, the count would not grow by one.
        const int registered = keywords::GetRegisteredCount();
        CHECK_EQUAL("False", ShaderProbe("IsGlobalKeywordEnabled", Str("SB_NEVER_USED")));
        CHECK_EQUAL(registered + 1, keywords::GetRegisteredCount());

        // The probe reports the keyword's state before and after the change, so enabling reads
        // False True and disabling reads True False. The bit is also looked up natively, through
        // the index that Create returns for the name the script already registered.
        CHECK_EQUAL("False True", ShaderProbe("GlobalKeyword", Str("SB_GLOBAL"), Bool(true)));
        const int index = keywords::Create("SB_GLOBAL");
        CHECK(g_SharedPassContext->keywords.IsEnabled(index));
        CHECK_EQUAL("True False", ShaderProbe("GlobalKeyword", Str("SB_GLOBAL"), Bool(false)));
        CHECK(!g_SharedPassContext->keywords.IsEnabled(index));
    }

    TEST_FIXTURE(ShaderBindingsFixture, GlobalKeywords_TheKeywordPastTheLast_LogsTheOverflowAndActsOnBit127)
    {
        // Starting again from the built-in keywords alone gives a known table. The loop then fills
        // every remaining slot with a name made from its index, so slot 127, the last of 128,
        // holds SB127. The repeated message state is cleared so that earlier logging cannot affect
        // the overflow error expected below.
        keywords::Cleanup();
        keywords::Initialize();
        ClearRepeatingLogMessageState();
        for (int i = int(keywords::kBuiltinKeywordCount); i < keywords::kMaxShaderKeywords; ++i)
            keywords::Create(Format("SB%03d", i).c_str());
        // The error lists the registered names in sorted order rather than by index, and the set
        // provides that order.
        std::set<std::string> sorted;
        for (int i = 0; i < keywords::kMaxShaderKeywords; ++i)
            sorted.insert(keywords::GetKeywordName(i));
        std::string expected = "Maximum number (128) of shader keywords exceeded, keyword SB_EXTRA will be ignored.\n"
                               "You will have to delete some shaders or make them use less keywords.\n"
                               "Keywords used in project now:";
        for (const std::string& name : sorted)
            expected += " " + name;

        // All bits are cleared first, so that the count of one below can only come from SB_EXTRA.
        g_SharedPassContext->keywords.Reset();
        ExpectLogMessageTriggeredByTest(LogType_Error, expected.c_str());
        CHECK_EQUAL("False True", ShaderProbe("GlobalKeyword", Str("SB_EXTRA"), Bool(true)));
        CHECK(g_SharedPassContext->keywords.IsEnabled(127));
        CHECK_EQUAL(1, g_SharedPassContext->keywords.CountEnabled());
        // SB127 was never enabled by name. It reads as enabled because the surplus keyword acts on
        // the bit that SB127 owns.
        CHECK_EQUAL("True", ShaderProbe("IsGlobalKeywordEnabled", Str("SB127")));
        // Drops the 128 names used here so that later tests can register keywords again. The
        // keyword bits themselves are put back by the fixture.
        keywords::Cleanup();
        keywords::Initialize();
        ClearRepeatingLogMessageState();
    }

    TEST_FIXTURE(ShaderBindingsFixture, MaterialKeywords_SortedNames_SetReplacesThem_NullSelfRaises)
    {
        Material* material = TwoPassMaterial("Keywords");
        // The scenario ends with MK_C as the only keyword, and the native read below confirms that
        // the set replaced MK_A and MK_B instead of adding to them.
        CHECK_EQUAL("True False [MK_A MK_B] [MK_C] False", ShaderProbe("MaterialKeywords", Obj(Script(material))));
        CHECK_EQUAL("MK_C", std::string(material->GetShaderKeywords().c_str()));
        CHECK_EQUAL("[]", ShaderProbe("SetKeywords", Obj(Script(material)), Int(-1)));
        CHECK(IsNullReference(ShaderProbe("SetKeywords", Obj(DestroyedMaterialScript(*material->GetShader())), Int(3))));
    }

    TEST_FIXTURE(ShaderBindingsFixture, CopyPropertiesFromNull_LogsBeforeSelfIsResolved)
    {
        Material* target = TwoPassMaterial("Copy");
        Material* source = shaders.MakeMaterial(*target->GetShader());
        source->SetFloat(materialtest::N("_Gloss"), 0.25f);
        // The source's gloss of 0.25 arrives in the target and is printed in thousandths as 250.
        CHECK_EQUAL("250", ShaderProbe("CopyFrom", Obj(Script(target)), Obj(Script(source))));

        // A value different from the source's 0.25, so 750 shows that a null source leaves the
        // target as it was.
        target->SetFloat(materialtest::N("_Gloss"), 0.75f);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Trying to copy properties from null material.");
        CHECK_EQUAL("750", ShaderProbe("CopyFrom", Obj(Script(target)), Obj(nullptr)));
        // Logged before self is resolved; the gloss read after it raises.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Trying to copy properties from null material.");
        CHECK(IsNullReference(ShaderProbe("CopyFrom", Obj(DestroyedMaterialScript(*target->GetShader())), Obj(nullptr))));
        // With a valid source and a destroyed receiver no error message is announced: the
        // exception is the only outcome, unlike the call before, where the null source is logged
        // first.
        CHECK(IsNullReference(ShaderProbe("CopyFrom", Obj(DestroyedMaterialScript(*target->GetShader())), Obj(Script(source)))));
    }

    TEST_FIXTURE(ShaderBindingsFixture, MaterialValues_MissingPropertiesReadAsZero_ScaleAndOffsetKeepTheOtherHalf)
    {
        Material* material = TwoPassMaterial("Values");
        // The middle group reads properties the shader does not have: a zero vector, a zero float
        // and False, with neither an error nor an exception. Numbers are in thousandths, so 125
        // stands for 0.125.
        CHECK_EQUAL("250,500,750,1000 125 True | 0,0,0,0 0 False | 2000 7000", ShaderProbe("Values", Obj(Script(material))));
        // Scale and offset share one stored value. When the scale changes from 2,3 to 4,5, the
        // offset of 0.5,0.25 must come through unchanged.
        CHECK_EQUAL("2000,3000 500,250 | 4000,5000 500,250", ShaderProbe("ScaleAndOffset", Obj(Script(material))));
    }

    TEST_FIXTURE(ShaderBindingsFixture, Tags_OverrideWinsUntilEmptied_QueueAndFlagsAsStored)
    {
        Material* material = TwoPassMaterial("Tagged", "Tags { \"RenderType\" = \"Opaque\" \"Queue\" = \"Transparent\" }");
        // Four lookups in a row: the shader's own tag, a missing tag that falls back to the
        // default D, the override Cut, and the shader's tag again once the override is emptied.
        // The second call starts with Opaque as well, because the first one leaves no override
        // behind.
        CHECK_EQUAL("Opaque D Cut Opaque", ShaderProbe("Tags", Obj(Script(material)), Bool(false)));
        CHECK_EQUAL("Opaque D Cut Opaque", ShaderProbe("Tags", Obj(Script(material)), Bool(true)));
        // A tag only a later sub-shader has is found only when all are asked.
        Shader* later = shaders.Make(shadertest::ShaderText("LaterTag", "SubShader { " + shadertest::PassWith("") +
                                                                            " } SubShader { Tags { \"RenderType\" = \"Later\" } " +
                                                                            shadertest::PassWith("") + " }"));
        MonoObject* laterMaterial = Script(shaders.MakeMaterial(*later));
        // The first sub-shader has no RenderType, so the default D is returned until the flag asks
        // for all sub-shaders. The override gives Cut either way.
        CHECK_EQUAL("D D Cut D", ShaderProbe("Tags", Obj(laterMaterial), Bool(false)));
        CHECK_EQUAL("Later D Cut Later", ShaderProbe("Tags", Obj(laterMaterial), Bool(true)));

        // The queue named Transparent is 3000, and the material reports it until a queue of its
        // own is set. The native getters here and below confirm that the script's values were
        // stored unchanged.
        CHECK_EQUAL("3000 3000 2450", ShaderProbe("Queue", Obj(Script(material)), Int(2450)));
        CHECK_EQUAL(2450, material->GetCustomRenderQueue());
        CHECK_EQUAL("5 2", ShaderProbe("GIFlags", Obj(Script(material)), Int(2)));
        CHECK_EQUAL(2u, material->GetGlobalIlluminationFlags());
    }

    TEST_FIXTURE(ShaderBindingsFixture, CreatedMaterials_TakeTheirSourcesNameAndValues_NullSourcesRaise)
    {
        Material* source = TwoPassMaterial("Source");
        // Moves the source away from the shader's default gloss of 0.5, so the results tell the
        // origins apart: a material made from the shader reads 500, a copy of the material reads
        // 250.
        source->SetFloat(materialtest::N("_Gloss"), 0.25f);
        MonoObject* shader = Script(source->GetShader());
        CHECK_EQUAL("Source Source 500 True", ShaderProbe("Create", Int(0), Obj(shader), Obj(nullptr), Str(nullptr)));
        CHECK_EQUAL("Source Source 250 True", ShaderProbe("Create", Int(1), Obj(nullptr), Obj(Script(source)), Str(nullptr)));
        // The first argument selects what to create from: 0 a shader, 1 a material, 2 a text. Here
        // the selected source is null, and creation raises instead of returning an empty material.
        CHECK(IsNullReference(ShaderProbe("Create", Int(0), Obj(nullptr), Obj(nullptr), Str(nullptr))));
        CHECK(IsNullReference(ShaderProbe("Create", Int(1), Obj(nullptr), Obj(nullptr), Str(nullptr))));

        const std::string text = shadertest::ShaderText("FromText", materialtest::PropertiesBlock() + " SubShader { Pass { } }");
        // A new shader of the text's name; without compiled programs it has no pass to run, so no defaults either.
        CHECK_EQUAL("FromText FromText 0 True", ShaderProbe("Create", Int(2), Obj(nullptr), Obj(nullptr), Str(text.c_str())));
    }

    // What a parse leaves in the shader language's own tables (the last
    // parsed name, the state stack, new property names and tags) is the
    // language's, not the memory of the shader that happened to grow it. The
    // device's states are made once by a first shader of the same states.
    TEST_FIXTURE(ShaderBindingsFixture, ParsedShader_HoldsOnlyItsOwnMemory_TwoFromOneTextWeighTheSame)
    {
        // Declared before the scope object, so it is destroyed after it: the scope still refers to
        // a valid device when it ends.
        GfxDeviceNull quiet;
        ScopedGfxDeviceForTests deviceScope(&quiet);
        const std::string passes = "SubShader { Tags { \"SbWarmTag\" = \"A\" } Pass { } }";
        const std::string warm = shadertest::ShaderText("Sb/Warm", passes);
        // This first shader exists for its side effects, which are that shared tables and device
        // states are already made when the measured text is parsed. Without it their cost could be
        // counted to the shader under test.
        CHECK_EQUAL("Sb/Warm Sb/Warm 0 True",
                    ShaderProbe("Create", Int(2), Obj(nullptr), Obj(nullptr), Str(warm.c_str())));

        // The measured text brings a property, two tags and a name of 123 characters that the
        // warm-up shader lacks. The shared tables therefore still have to take in new entries
        // during the measured parse.
        const std::string name = "Sb/" + std::string(120, 'N');
        const std::string text = shadertest::ShaderText(name,
                                                        "Properties { _SbSizeGloss (\"G\", Float) = 0.5 } "
                                                        "SubShader { Tags { \"SbSizeTagWithALongName\" = \"A\" } Pass "
                                                        "{ Tags { \"SbSizePassTagWithALongName\" = \"B\" } } }");
        CHECK_EQUAL("True 0 0", ShaderProbe("ParsedShaderSizes", Str(text.c_str())));
    }

    TEST_FIXTURE(ShaderBindingsFixture, FindShader_ByRegisteredName_NullForUnknown)
    {
        Material* material = TwoPassMaterial("Sb/Found");
        // Lookup goes by the registered name, so the shader is registered explicitly under the
        // same name that the script asks for.
        shaders.Register(material->GetShader(), "Sb/Found");
        CHECK_EQUAL("Sb/Found True", ShaderProbe("FindShader", Str("Sb/Found")));
        CHECK_EQUAL("null", ShaderProbe("FindShader", Str("Sb/Missing")));
        CHECK_EQUAL("null", ShaderProbe("FindBuiltinShader", Str("Not-A-Builtin.shader")));
    }

    TEST_FIXTURE(ShaderBindingsFixture, ShaderLODs_ReadBack)
    {
        Material* material = TwoPassMaterial("Lods");
        // The global limit is static and outlives the test, and the fixture does not restore it,
        // so it is saved here and set back after the probe.
        const int savedGlobal = Shader::GetGlobalMaximumShaderLOD();
        CHECK_EQUAL("150 300 0", ShaderProbe("ShaderLODs", Obj(Script(material->GetShader())), Int(150), Int(300)));
        Shader::SetGlobalMaximumShaderLOD(savedGlobal);
    }

    TEST_FIXTURE(ShaderBindingsFixture, Globals_GoToTheSharedSheet_NoOpCallsChangeNothing)
    {
        ShaderPropertySheet& globals = g_SharedPassContext->properties;
        // The probe's text begins with the property ID, and atoi stops at the space behind it. The
        // second call must return the same ID, since a name keeps its ID once it is registered,
        // and this time the whole text is compared.
        const int id = atoi(ShaderProbe("Globals").c_str());
        CHECK_EQUAL(materialtest::N("_GlobalGloss").index, id);
        CHECK_EQUAL(std::to_string(id) + " -1", ShaderProbe("Globals"));
        // Read from the shared sheet itself, so a script global that ended up in some other sheet
        // would be noticed.
        CHECK_EQUAL(0.75f, globals.GetFloatValue(globals.FindFloatOffset(materialtest::N("_GlobalGloss"))));
        CHECK(globals.GetVectorValue(globals.FindVectorOffset(materialtest::N("_GlobalTint"))) == Vector4f(1, 0.5f, 0.25f, 0));
        const int buffer = globals.FindBufferOffset(materialtest::N("_GlobalBuffer"));
        // A missing buffer would give a negative offset, which must not be used for the read
        // below. The entry has to exist even though the buffer ID it holds is 0.
        REQUIRE CHECK(buffer >= 0);
        CHECK_EQUAL(0u, globals.GetBufferValue(buffer).m_ID);
    }

    TEST_FIXTURE(ShaderBindingsFixture, VariantCollection_AddsOnce_CountsRemovesClears)
    {
        Material* material = TwoPassMaterial("Variants");
        MonoObject* shader = Script(material->GetShader());
        // Adding a variant succeeds once and fails the second time, so the counts go from 0 0 to 1
        // 1 and not to 2. At the end they are back at 0 0.
        CHECK_EQUAL("0 0 True False 1 1 True True False True 0 0", ShaderProbe("Variants", Obj(shader), Int(0)));
        // Pass types past the last are refused.
        CHECK_EQUAL("0 0 False False 0 0 False True False False 0 0", ShaderProbe("Variants", Obj(shader), Int(12)));
        // A null shader gives the same text as the refused pass type: nothing is added, the counts
        // stay 0, and no exception is raised.
        CHECK_EQUAL("0 0 False False 0 0 False True False False 0 0", ShaderProbe("Variants", Obj(nullptr), Int(0)));
    }

    TEST_FIXTURE(ShaderBindingsFixture, OffTheMainThread_EachUnitLogsAndRaises)
    {
        BillboardAsset* asset = NewTestObject<BillboardAsset>(true);
        struct Case
        {
            int which;
            const char* member;
            const char* unit;
        };
        // One call from each generated bindings unit, since every unit reports under its own path.
        // The member name goes into the message, and the same message is expected both in the log
        // and in the exception.
        const Case cases[] = {{0, "PropertyToID", "artifacts/generated/common/runtime/ShaderBindings.gen"},
                              {1, "get_width", "artifacts/generated/common/runtime/BillboardRendererBindings.gen"}};
        for (const Case& test : cases)
        {
            const std::string message = bindingstest::NotOnMainThreadMessage(test.member);
            ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
            // Created anew for each case, just before the call, so that the list it returns covers
            // this call alone.
            bindingstest::MainThreadErrorFiles files;
            CHECK_EQUAL("System.ArgumentException: " + message, ShaderProbe("OnWorker", Int(test.which), Obj(Script(asset))));
            const std::vector<std::string> seen = files.Seen();
            // Exactly one file must be reported. The test stops here otherwise, because the next
            // line reads the first element.
            REQUIRE CHECK_EQUAL(1u, seen.size());
            CHECK_EQUAL(test.unit, seen[0]);
        }
    }
}
