/*
 * Checks how a shader program picks, compiles, caches and drops its keyword variants, using a
 * device that hands out fake GPU programs or none. Keyword sets are built from plain indices and
 * variants from those sets, while a fixture supplies the program and the device on which its
 * variants compile. A test sets the device's outcome before anything compiles, then asks for a
 * keyword set and inspects the returned variant, the matched set, the cache and the unsupported
 * list. Variants handed to a program belong to it, so the tests release programs and never delete
 * variants.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include <initializer_list>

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

    // Stands in for a compiled program; only its support flag matters here, so applying it does
    // nothing.
    class FakeGpuProgram : public GpuProgram
    {
    public:
        explicit FakeGpuProgram(bool supported) { m_NotSupported = !supported; }
        void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    };

    // Creates supported programs, unsupported ones, or none at all.
    class ProgramDevice : public GfxDeviceRecording
    {
    public:
        enum Outcome { kSupported, kUnsupported, kNone };
        explicit ProgramDevice(GfxDeviceRenderer renderer) : GfxDeviceRecording(renderer) {}

        GpuProgram* CreateGpuProgram(ShaderGpuProgramType, const dynamic_array<uint8_t>&, CreateGpuProgramOutput&) override
        {
            // Counted before the outcome is looked at, so failed creations count too and a zero
            // proves that no compile was even tried.
            ++createCalls;
            if (outcome == kNone)
                return nullptr;
            return NORVO_NEW(FakeGpuProgram, kMemShader)(outcome == kSupported);
        }
        Outcome outcome = kSupported;
        int createCalls = 0;
    };

    // The variant comes back uncompiled: its GPU program appears only through EnsureCompiled or
    // once GetMatchingSubProgram chooses it. The caller must hand it to a program, which takes
    // over its lifetime.
    SubProgram* Variant(std::initializer_list<int> indices)
    {
        SubProgram* subProgram = SubProgram::CreateForTests();
        subProgram->SetKeywords(Keywords(indices));
        return subProgram;
    }

    // Holds a fresh, empty program and the device it works on; the renderer can be chosen because
    // the Null renderer has rules of its own.
    struct ProgramFixture
    {
        explicit ProgramFixture(GfxDeviceRenderer renderer = kGfxRendererOpenGLCore)
            : device(renderer), scope(&device), program(Program::CreateForTests())
        {
        }
        // Runs before the members are destroyed, so the program lets go of its variants while the
        // device and its scope still exist.
        ~ProgramFixture() { program->Release(); }

        // Members are built in this order: scope takes the address of device, and program is
        // created after both.
        ProgramDevice device;
        ScopedGfxDeviceForTests scope;
        Program* program;
    };

    // On this renderer a variant is accepted even when its GPU program is missing or cannot run.
    struct NullRendererFixture : ProgramFixture
    {
        NullRendererFixture() : ProgramFixture(kGfxRendererNull) {}
    };
}

SUITE(ProgramTests)
{
    TEST(FindBestMatchingShaderKeywordSet_ScoresSharedAgainstExtraKeywords)
    {
        // All four lie within the first 64 keywords; index 100 in the last case is the one beyond
        // them.
        const int A = 40, B = 41, C = 42, X = 43;
        struct Case
        {
            std::initializer_list<int> wanted;
            std::initializer_list<std::initializer_list<int>> candidates;
            std::initializer_list<std::initializer_list<int>> excluded;
            int expected;
        };
        // In the last case {A} scores 1 and {A, 100} scores 2. If keywords past 64 were ignored,
        // both would score 1 and the first would win, giving 0 instead of 1.
        const Case cases[] = {
            {{A, B}, {{A}, {A, B, C}, {}}, {}, 0},  // scores 1, -14, 0
            {{}, {{X}, {}}, {}, 1},                 // -16 against 0
            {{A}, {{B}, {C}}, {}, 0},               // equal scores: the first
            {{A}, {{A}, {}}, {{A}}, 1},             // the excluded best is skipped
            {{A}, {{A}, {B}}, {{A}, {B}}, -1},      // all excluded
            {{A}, {}, {}, -1},                      // no candidates
            {{A, 100}, {{A}, {A, 100}}, {}, 1},     // keywords beyond the first 64 count too
        };
        for (const Case& c : cases)
        {
            dynamic_array<ShaderKeywordSet> candidates, excluded;
            for (auto& set : c.candidates)
                candidates.push_back(Keywords(set));
            for (auto& set : c.excluded)
                excluded.push_back(Keywords(set));
            // The excluded list is passed even when it is empty, which must act like the null
            // pointer used after the loop.
            CHECK_EQUAL(c.expected, FindBestMatchingShaderKeywordSet(Keywords(c.wanted), candidates, &excluded));
        }
        dynamic_array<ShaderKeywordSet> candidates;
        candidates.push_back(Keywords({A}));
        CHECK_EQUAL(0, FindBestMatchingShaderKeywordSet(Keywords({A}), candidates, nullptr));
    }

    TEST(VariantCache_KeepsEveryInsertedSet_AcrossGrowth_AndStoresNullChoices)
    {
        ShaderVariantCache cache;
        // Any non-null value will do, since the cache only stores the pointer and nothing here
        // dereferences it.
        SubProgram* marker = reinterpret_cast<SubProgram*>(uintptr_t(16));
        // Some sets repeat: i = 8 gives {8, 56} and i = 56 gives {56, 8}. Such pairs are both even
        // here, so both insert marker and the lookups below stay unambiguous.
        for (int i = 0; i < 100; ++i)
            cache.Insert(Keywords({i, (i * 7) % 128}), i % 2 == 0 ? marker : nullptr);
        // At most half of the buckets may be in use, however much the table has grown.
        CHECK(cache.GetBucketCount() >= 2 * cache.GetCount());
        for (int i = 0; i < 100; ++i)
        {
            // Starts as non-null so that for odd i the null result can only come from Find writing
            // the stored choice. The return value tells a stored null from a missing set.
            SubProgram* found = marker;
            CHECK(cache.Find(Keywords({i, (i * 7) % 128}), found));
            CHECK(found == (i % 2 == 0 ? marker : nullptr));
        }
        SubProgram* found = nullptr;
        // No inserted set has more than two keywords, so this one cannot be present.
        CHECK(!cache.Find(Keywords({1, 2, 3}), found));
        cache.Reset();
        CHECK_EQUAL(32u, cache.GetBucketCount());
        // This is the set stored for i = 0; Reset must drop the entries as well as return to 32
        // buckets.
        CHECK(!cache.Find(Keywords({0, 0}), found));
    }

    TEST(HashShaderKeywordSet_UsesOnlyTheFirst64Bits)
    {
        // Sets that differ only in keywords from 64 up share a hash, so a lookup has to compare
        // whole sets to tell them apart.
        CHECK_EQUAL(HashShaderKeywordSet(Keywords({3})), HashShaderKeywordSet(Keywords({3, 64, 127})));
        CHECK(HashShaderKeywordSet(Keywords({3})) != HashShaderKeywordSet(Keywords({4})));
        // k = 0: h64 = 0x7ed55d16, h = (0x7ed55d16 >> 19) ^ 0x7ed55d16 ^ 0xc761c23c, then h + (h << 5) + 0x165667b1.
        uint32_t h = (0x7ed55d16u >> 19) ^ 0x7ed55d16u ^ 0xc761c23cu;
        // Unsigned arithmetic wraps modulo 2^32, which the expected value relies on.
        h = h + (h << 5) + 0x165667b1u;
        CHECK_EQUAL(h, HashShaderKeywordSet(ShaderKeywordSet()));
    }

    TEST_FIXTURE(ProgramFixture, GetMatchingSubProgram_CompilesOnce_ThenAnswersFromTheCache)
    {
        SubProgram* a = Variant({40});
        SubProgram* ab = Variant({40, 41});
        program->AddSubProgramForTests(a);
        program->AddSubProgramForTests(ab);

        ShaderKeywordSet matched;
        ShaderSnippetResult result = kShaderSnippetFailed;
        // For {40, 44}, a scores 1 for the shared 40, while ab scores 1 - 16 = -15 because 41 was
        // not asked for. Keyword 44 is in neither variant and costs nothing.
        CHECK(program->GetMatchingSubProgram(nullptr, nullptr, Keywords({40, 44}), matched, result) == a);
        CHECK_EQUAL(kShaderSnippetOK, result);
        // The matched set is the chosen variant's own, not the requested one.
        CHECK(matched == Keywords({40}));
        CHECK(a->GetGpuProgram() != nullptr);
        CHECK(a->GetCode().empty());
        CHECK(ab->GetGpuProgram() == nullptr); // never chosen, never created

        // Cleared so that the next check proves a cached answer fills it in again.
        matched = ShaderKeywordSet();
        CHECK(program->GetMatchingSubProgram(nullptr, nullptr, Keywords({40, 44}), matched, result) == a);
        CHECK(matched == Keywords({40}));
        CHECK_EQUAL(1, device.createCalls);
        // The single entry stands for the requested set {40, 44}; the second request adds none.
        CHECK_EQUAL(1u, program->GetVariantCache().GetCount());
    }

    TEST_FIXTURE(ProgramFixture, GetMatchingSubProgram_NoFittingVariant_CachesNull)
    {
        program->AddSubProgramForTests(Variant({40}));
        // With its only candidate excluded, the search gives -1 and there is nothing to compile.
        program->MarkVariantAsUnsupported(Keywords({40}));
        ShaderKeywordSet matched;
        ShaderSnippetResult result;
        CHECK(program->GetMatchingSubProgram(nullptr, nullptr, Keywords({40}), matched, result) == nullptr);
        // Non-null at the start, so the null seen below must have been read from the cache.
        SubProgram* cached = reinterpret_cast<SubProgram*>(uintptr_t(16));
        CHECK(program->GetVariantCache().Find(Keywords({40}), cached));
        CHECK(cached == nullptr);
        CHECK(program->GetMatchingSubProgram(nullptr, nullptr, Keywords({40}), matched, result) == nullptr);
        // When no variant fits, the matched set is simply the requested one.
        CHECK(matched == Keywords({40}));
        CHECK_EQUAL(0, device.createCalls);
    }

    TEST_FIXTURE(ProgramFixture, GetMatchingSubProgram_VariantThatCannotRun_MarksBothSets_AndCachesNothing)
    {
        const ProgramDevice::Outcome outcomes[] = {ProgramDevice::kNone, ProgramDevice::kUnsupported};
        for (ProgramDevice::Outcome outcome : outcomes)
        {
            // A new program for each outcome, since the sets marked in one round would exclude the
            // variant in the next.
            Program* failing = Program::CreateForTests();
            device.outcome = outcome;
            SubProgram* variant = Variant({40});
            failing->AddSubProgramForTests(variant);
            ShaderKeywordSet matched;
            ShaderSnippetResult result;
            // The variant is still returned although it cannot run; callers have to look at the
            // result to know.
            CHECK(failing->GetMatchingSubProgram(nullptr, nullptr, Keywords({40, 41}), matched, result) == variant);
            CHECK_EQUAL(kShaderSnippetUnsupported, result);
            CHECK(failing->GetVariantCache().IsEmpty());
            CHECK_EQUAL(2u, failing->GetUnsupportedKeywordSets().size());
            // The requested set is marked first, then the variant's own. The second mark is what
            // excludes the variant from later searches, also for other requests.
            CHECK(failing->GetUnsupportedKeywordSets()[0] == Keywords({40, 41}));
            CHECK(failing->GetUnsupportedKeywordSets()[1] == Keywords({40}));
            // Marked sets are never chosen again.
            CHECK(failing->GetMatchingSubProgram(nullptr, nullptr, Keywords({40, 41}), matched, result) == nullptr);
            // Finding nothing is not a failure: the result is OK and the null pointer carries the
            // answer.
            CHECK_EQUAL(kShaderSnippetOK, result);
            failing->Release();
        }
    }

    TEST_FIXTURE(NullRendererFixture, GetMatchingSubProgram_NullRenderer_AcceptsAVariantWithoutProgram)
    {
        // With any other renderer this outcome would mark the variant as unsupported and leave the
        // cache empty.
        device.outcome = ProgramDevice::kNone;
        SubProgram* variant = Variant({});
        program->AddSubProgramForTests(variant);
        ShaderKeywordSet matched;
        ShaderSnippetResult result;
        CHECK(program->GetMatchingSubProgram(nullptr, nullptr, ShaderKeywordSet(), matched, result) == variant);
        CHECK_EQUAL(kShaderSnippetOK, result);
        CHECK_EQUAL(1u, program->GetVariantCache().GetCount());
        CHECK(program->GetUnsupportedKeywordSets().empty());
    }

    TEST_FIXTURE(ProgramFixture, GetMatchingSubProgram_EmptyProgramWithoutIdentifier_GivesNull)
    {
        // Both outputs start with values the call must overwrite.
        ShaderKeywordSet matched = Keywords({1});
        ShaderSnippetResult result = kShaderSnippetFailed;
        CHECK(program->GetMatchingSubProgram(nullptr, nullptr, Keywords({5}), matched, result) == nullptr);
        CHECK_EQUAL(kShaderSnippetOK, result);
        CHECK(matched == Keywords({5}));
        // Unlike a search that finds no fitting variant, a program with no variants stores no null
        // choice.
        CHECK(program->GetVariantCache().IsEmpty());
        CHECK(!program->IsSupported(nullptr));
    }

    TEST_FIXTURE(ProgramFixture, AddSubProgram_DropsVariantsWhoseProgramCannotRun)
    {
        SubProgram* unsupported = Variant({40});
        device.outcome = ProgramDevice::kUnsupported;
        // Compiled first because AddSubProgram rejects a variant only when its GPU program already
        // exists and cannot run.
        unsupported->EnsureCompiled();
        // The rejected variant is deleted inside this call, so the pointer must not be used
        // afterwards.
        program->AddSubProgram(unsupported);
        CHECK(!program->IsSupported(nullptr));
        CHECK_EQUAL(1u, program->GetUnsupportedKeywordSets().size());
        CHECK_EQUAL(1u, device.CountOf("DestroySubProgram"));

        program->AddSubProgram(Variant({41, 7})); // not compiled yet: kept
        CHECK(program->IsSupported(nullptr));
        // The flag starts false and is worked out only on request, from the variants held at that
        // moment; here that is just the one with 41 and 7.
        program->ComputeSupportsShadows();
        CHECK(program->GetSupportsShadows());
    }

    TEST_FIXTURE(NullRendererFixture, AddSubProgram_NullRenderer_KeepsUnsupportedPrograms)
    {
        SubProgram* variant = Variant({40});
        device.outcome = ProgramDevice::kUnsupported;
        variant->EnsureCompiled();
        program->AddSubProgram(variant);
        CHECK_EQUAL(1, program->GetSubProgramCount());
        CHECK(program->GetUnsupportedKeywordSets().empty());
    }

    TEST_FIXTURE(ProgramFixture, RemoveVariants_DestroysMatches_MovesTheLastIntoPlace_AndClearsTheCache)
    {
        SubProgram* a = Variant({40});
        SubProgram* b = Variant({41});
        SubProgram* c = Variant({42});
        program->AddSubProgramForTests(a);
        program->AddSubProgramForTests(b);
        program->AddSubProgramForTests(c);
        ShaderKeywordSet matched;
        ShaderSnippetResult result;
        // Puts a into the cache under {40}, so that a stale entry would show up after the removal.
        program->GetMatchingSubProgram(nullptr, nullptr, Keywords({40}), matched, result);

        dynamic_array<ShaderKeywordSet> sets;
        sets.push_back(Keywords({40}));
        // Matches no variant and must be ignored.
        sets.push_back(Keywords({43}));
        program->RemoveVariants(sets);
        CHECK_EQUAL(2, program->GetSubProgramCount());
        // Removing index 0 moves the last variant, c, into the gap and leaves b at 1. The keyword
        // sets have to move in step, since both arrays share their indices.
        CHECK(program->GetSubProgram(0) == c);
        CHECK(program->GetKeywordSets()[0] == Keywords({42}));
        CHECK(program->GetSubProgram(1) == b);
        CHECK(program->GetVariantCache().IsEmpty());
        CHECK_EQUAL(1u, device.CountOf("DestroySubProgram"));
        // Only the address of a is compared, as the variant itself is gone. A cache that was not
        // cleared would still return it.
        CHECK(program->GetMatchingSubProgram(nullptr, nullptr, Keywords({40}), matched, result) != a);
    }

    TEST_FIXTURE(ProgramFixture, MarkVariantAsUnsupported_KeepsEachSetOnce)
    {
        program->MarkVariantAsUnsupported(Keywords({40}));
        // Differs from {40} only beyond the first 64 keywords, so it has the same hash but must
        // still count as another set.
        program->MarkVariantAsUnsupported(Keywords({40, 100}));
        program->MarkVariantAsUnsupported(Keywords({40}));
        CHECK_EQUAL(2u, program->GetUnsupportedKeywordSets().size());
    }
}
