/*
 * Exercises variant-set editing, ordering and loading, keyword-name parsing, and the two warmup
 * walkers. The walker tests build shaders by hand in a fixture, hand over a recording callback in
 * place of a real draw, and compare the recorded passes and keywords with the returned counts. The
 * fixture's resolver reads a static pointer, so a test has to set that pointer before it calls
 * WarmupShadersImpl.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PrismalModule.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Warmup/ShaderVariantSet.h"
#include "Runtime/Shaders/Warmup/ShaderWarmup.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <regex>

using namespace Prismal;

namespace
{
    ShaderKeywordSet Keywords(std::initializer_list<int> indices)
    {
        ShaderKeywordSet set;
        for (int index : indices)
            set.Enable(index);
        return set;
    }

    VariantInfo Variant(int passType, std::initializer_list<int> keywords)
    {
        VariantInfo variant;
        variant.passType = passType;
        variant.keywords = Keywords(keywords);
        return variant;
    }

    // Stands in for the drawing callback. Draw is static to fit ShaderWarmupFunc, so the instance
    // that collects the calls travels through the user pointer; passing anything but a Drawn there
    // breaks the cast.
    struct Drawn
    {
        std::vector<std::pair<const Pass*, ShaderKeywordSet>> calls;
        static void Draw(IntShader&, int, Pass& pass, const ShaderKeywordSet& keywords, void* user)
        {
            static_cast<Drawn*>(user)->calls.emplace_back(&pass, keywords);
        }
    };

    // Sub-shaders whose passes carry the given light modes and kinds.
    struct WarmupFixture
    {
        // Members are built in declaration order, so the recording device and its scope exist
        // before the shader is created. The destructor body deletes the shader first, while both
        // are still alive.
        WarmupFixture() : scope(&device), shader(IntShader::CreateForTests()) {}
        ~WarmupFixture() { NORVO_DELETE(shader, kMemShader); }

        Pass* AddPass(SubShader& subShader, int lightMode, Pass::PassType kind = Pass::kPassNormal)
        {
            Pass* pass = NORVO_NEW(Pass, kMemShader)(kind);
            pass->GetState().SetLightMode(lightMode);
            subShader.AddPassForTests(pass);
            // Drops the creator's reference. The returned pointer is good for as long as the
            // sub-shader keeps the pass, which is how the tests use it.
            pass->Release();
            return pass;
        }
        SubShader& AddSubShader(int lod = 0)
        {
            SubShader* subShader = SubShader::CreateForTests();
            subShader->SetLOD(lod);
            shader->AddSubShaderForTests(subShader);
            return *subShader;
        }
        // Adds one sub-program per listed keyword, so the length of the list is the sub-program
        // count that WarmupAllShadersImpl compares between the stages.
        void GiveProgram(Pass* pass, ShaderType stage, std::initializer_list<int> variantKeywords)
        {
            Program* program = Program::CreateForTests();
            for (int keyword : variantKeywords)
            {
                SubProgram* sub = SubProgram::CreateForTests();
                sub->SetKeywords(Keywords({keyword}));
                program->AddSubProgramForTests(sub);
            }
            pass->GetState().SetProgram(stage, program, nullptr);
            program->Release();
        }

        // Static because the resolver callback takes an instance ID and no user pointer, leaving
        // no other way to reach the fixture's shader.
        static IntShader* gResolved;
        // Knows ID 5 alone; another ID gives null, which plays the part of a shader that cannot be
        // loaded.
        static IntShader* Resolve(int id) { return id == 5 ? gResolved : nullptr; }

        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
        IntShader* shader;
        Drawn drawn;
    };
    IntShader* WarmupFixture::gResolved = nullptr;
}

SUITE(ShaderVariantSetTests)
{
    TEST(AddRemoveContains_RefuseBadArguments_AndReportChanges)
    {
        ShaderVariantSet set;
        const ShaderKeywordSet a = Keywords({40});
        CHECK(set.AddVariant(5, 4, a));
        CHECK(!set.AddVariant(5, 4, a)); // already there: no change
        CHECK(set.ContainsVariant(5, 4, a));
        CHECK(!set.ContainsVariant(5, 5, a));
        struct Bad { int id; int passType; };
        // One step past the upper bound of 11, one below zero, and the null shader with an
        // otherwise good pass type.
        const Bad bad[] = {{5, 12}, {5, -1}, {0, 4}};
        for (const Bad& b : bad)
        {
            CHECK(!set.AddVariant(b.id, b.passType, a));
            CHECK(!set.ContainsVariant(b.id, b.passType, a));
            CHECK(!set.RemoveVariant(b.id, b.passType, a));
        }
        CHECK(!set.RemoveVariant(6, 4, a)); // shader not listed
        CHECK(set.RemoveVariant(5, 4, a));
        CHECK(!set.RemoveVariant(5, 4, a));
        CHECK_EQUAL(1u, set.GetShaders().size()); // the emptied entry stays
        // Counts variants, not map entries. IsEmpty looks at the map instead, so it would still
        // report false at this point.
        CHECK_EQUAL(0, set.GetVariantCount());
    }

    TEST(VariantOrder_PassTypeFirst_ThenKeywordWordsFromTheHighest)
    {
        // The pass type decides first, even against a high keyword index on the lower type.
        CHECK(Variant(1, {127}) < Variant(2, {}));
        // One high index outranks several low ones: keyword sets compare like large binary
        // numbers, not by how many keywords are on.
        CHECK(Variant(3, {0, 1, 2}) < Variant(3, {96}));
        CHECK(Variant(3, {31}) < Variant(3, {32}));
        // Equal items must not be less than each other; sorting and binary search both depend on
        // this strict order.
        CHECK(!(Variant(3, {5}) < Variant(3, {5})));
    }

    TEST(SetLoadedVariants_SortsAndDeduplicatesUnsortedSets_SoLookupsFindThem)
    {
        ShaderVariantSet set;
        // Four variants out of order with one repeated, so three should remain.
        set.SetLoadedVariants(5, {Variant(4, {96}), Variant(0, {1}), Variant(4, {2}), Variant(0, {1})});
        const std::vector<VariantInfo>& stored = set.GetShaders().at(5).variants;
        CHECK_EQUAL(3u, stored.size());
        // A failed CHECK does not stop the test, so the size is tested again before the elements
        // are indexed.
        CHECK(stored.size() == 3 && stored[0] == Variant(0, {1}) && stored[1] == Variant(4, {2}) && stored[2] == Variant(4, {96}));
        CHECK(set.ContainsVariant(5, 4, Keywords({96})));
        // Refusal shows that the binary search finds the loaded entry instead of inserting a
        // second copy.
        CHECK(!set.AddVariant(5, 0, Keywords({1})));
    }

    TEST(ScriptingKeywordNamesToMask_TrimsAndSkipsEmptyNames)
    {
        // Of the three names, one is padded with blanks and tabs, one is empty and one becomes
        // empty once trimmed; a single keyword should come out.
        const ShaderKeywordSet set = ScriptingKeywordNamesToMask({" \tVARIANT_TEST_WORD\t ", "", "  "});
        ShaderKeywordSet expected;
        expected.Enable(keywords::Create("VARIANT_TEST_WORD"));
        CHECK(set == expected);
        CHECK_EQUAL(1, set.CountEnabled());
    }

    TEST_FIXTURE(WarmupFixture, WarmupShadersImpl_DrawsTheFirstNormalPassOfEachVariantsType)
    {
        // Its LOD of 1000 lies above the cap of 500 set below, so its matching pass must be passed
        // over although it comes first.
        SubShader& tooDetailed = AddSubShader(1000);
        AddPass(tooDetailed, 4);
        SubShader& grabbing = AddSubShader();
        AddPass(grabbing, 8, Pass::kPassGrab);
        SubShader& chosen = AddSubShader();
        Pass* forward = AddPass(chosen, 4);
        // Same light mode as the pass before it; the check on the recorded pass proves that the
        // earlier one wins.
        AddPass(chosen, 4);

        // The cap is a global that other tests share, so it is put back right after the walk.
        const int savedLOD = g_GlobalMaximumShaderLOD;
        g_GlobalMaximumShaderLOD = 500;
        ShaderVariantSet set;
        set.AddVariant(5, 4, Keywords({40}));
        set.AddVariant(5, 8, Keywords({41}));  // the first shadow caster is a grab pass: skipped
        set.AddVariant(5, 6, Keywords({42}));  // no such pass
        set.AddVariant(7, 4, Keywords({43}));  // cannot be resolved
        gResolved = shader;
        CHECK_EQUAL(1, WarmupShadersImpl(set, &Resolve, &Drawn::Draw, &drawn));
        g_GlobalMaximumShaderLOD = savedLOD;
        CHECK_EQUAL(1u, drawn.calls.size());
        CHECK(drawn.calls.size() == 1 && drawn.calls[0].first == forward && drawn.calls[0].second == Keywords({40}));

        // With nothing listed the walker returns 0 and adds no calls.
        ShaderVariantSet empty;
        CHECK_EQUAL(0, WarmupShadersImpl(empty, &Resolve, &Drawn::Draw, &drawn));
    }

    TEST_FIXTURE(WarmupFixture, WarmupAllShadersImpl_NeverRepeatsAPassOrAProgram)
    {
        SubShader& first = AddSubShader();
        // Three vertex sub-programs against two fragment ones, so the vertex program is the one
        // walked.
        Pass* both = AddPass(first, 4);
        GiveProgram(both, kShaderVertex, {40, 41, 42});
        GiveProgram(both, kShaderFragment, {43, 44});
        // Has no program in either stage: it adds one to the combinations without a draw.
        Pass* neither = AddPass(first, 5);
        (void)neither;
        AddPass(first, 0, Pass::kPassGrab);
        // A fallback copy shares the passes: nothing more is drawn.
        shader->AddSubShaderForTests(SubShader::CreateFromSubShader(first));

        // The null entry is skipped and not counted, which leaves one shader.
        const WarmupAllCounts counts = WarmupAllShadersImpl({shader, nullptr}, &Drawn::Draw, &drawn);
        CHECK_EQUAL(1, counts.shaders);
        CHECK_EQUAL(3 + 1, counts.combinations); // the larger vertex program, plus the program-less pass
        // One fewer than the combinations, because the pass without programs never reaches the
        // callback.
        CHECK_EQUAL(3u, drawn.calls.size());

        logtest::LogCapture capture;
        // An empty list still prints a full line; the pattern pins the wording, the three decimals
        // and the newline but leaves the digits of the time open.
        PrintShaderWarmupSummary(WarmupAllShadersImpl({}, &Drawn::Draw, &drawn), 0.0);
        CHECK(std::regex_match(capture.Text(), std::regex("Shader warmup: 0 shaders 0 combinations [0-9]+\\.[0-9]{3}s\n")));
    }
}
