/*
 * Checks the variant collection against a recording test device: edits and the warm flag, single
 * and full warm-up, and the stored form. CollectionFixture installs a program maker whose programs
 * can be applied without effect, and builds two-pass shaders from text. The draw test compares
 * counts of recorded device calls before and after a warm-up, while the full warm-up is judged by
 * the summary line it logs. StoredCollection writes the serialized bytes by hand, so loading can
 * be tested with unsorted and repeated variants.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Shaders/Warmup/ShaderVariantCollection.h"
#include <cstdio>
#include <cstring>
#include <regex>

using namespace shadertest;

namespace
{
    ShaderKeywordSet Keywords(std::initializer_list<const char*> names)
    {
        ShaderKeywordSet set;
        for (const char* name : names)
            set.Enable(keywords::Create(name));
        return set;
    }

    // The stored form by hand: a writer that may put variants in any order.
    struct StoredCollection
    {
        struct Variant
        {
            std::string keywords;
            int passType;
        };
        std::vector<std::pair<int, std::vector<Variant> > > shaders;

        // Appends the value low byte first: 0x01020304 becomes 04 03 02 01.
        static void Word(std::vector<uint8_t>& out, uint32_t value)
        {
            for (int i = 0; i < 4; ++i)
                out.push_back(uint8_t(value >> (8 * i)));
        }
        // Writes a length word, the bytes, then zeros up to a multiple of four. "Collection" takes
        // 4 + 10 = 14 bytes and gets two zeros. Padding goes by the whole buffer's size, which
        // works because whatever was written before also ended on a multiple of four.
        static void String(std::vector<uint8_t>& out, const std::string& text)
        {
            Word(out, uint32_t(text.size()));
            out.insert(out.end(), text.begin(), text.end());
            while (out.size() % 4 != 0)
                out.push_back(0);
        }
        // The order has to mirror what Transfer reads: the object's name, the shader count, then
        // for each shader a three-word reference, the variant count and the variants, each as
        // keyword text and pass type.
        dynamic_array<uint8_t> Build() const
        {
            std::vector<uint8_t> out;
            String(out, "Collection");
            Word(out, uint32_t(shaders.size()));
            for (const auto& shader : shaders)
            {
                Word(out, uint32_t(shader.first));  // m_FileID: the instance ID without file references
                Word(out, 0);
                Word(out, 0);
                Word(out, uint32_t(shader.second.size()));
                for (const Variant& variant : shader.second)
                {
                    String(out, variant.keywords);
                    Word(out, uint32_t(variant.passType));
                }
            }
            dynamic_array<uint8_t> array(kMemTempAlloc);
            array.assign(out.data(), out.data() + out.size());
            return array;
        }
    };

    // A program the device accepts, so variants stay after their first draw.
    class WarmupProgram : public GpuProgram
    {
    public:
        explicit WarmupProgram(ShaderGpuProgramType type) { m_GpuProgramType = type; }
        void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    };

    // Ignores the program bytes, so the entries named by a test shader's text need no code that
    // would compile.
    GpuProgram* MakeWarmupProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>&, CreateGpuProgramOutput&)
    {
        return NORVO_NEW(WarmupProgram, kMemShader)(type);
    }

    struct CollectionFixture : ShaderAssetFixture
    {
        CollectionFixture() : ShaderAssetFixture(kGfxRendererOpenGLCore)
        {
            device.SetDeviceLevel(13);
            SetGpuProgramMaker(kGpuProgramFamilyGLES, &MakeWarmupProgram);
        }
        ~CollectionFixture() override
        {
            // The shaders go first: their programs came from the maker.
            DestroyShadersNow();
            SetGpuProgramMaker(kGpuProgramFamilyGLES, nullptr);
        }

        ShaderVariantCollection* NewCollection() { return NewTestObject<ShaderVariantCollection>(true); }

        // A forward-base pass and a shadow-caster pass; the fragment program has two variants.
        Shader* TwoPassShader()
        {
            // Both passes use the same programs. The keyword WARMUP_B selects between two fragment
            // variants that share entry 1, so a shader has 2 passes x 2 variants = 4 combinations.
            const std::string programs = "Program \"vp\" { SubProgram { GpuProgramIndex 0 } } Program \"fp\" { SubProgram { GpuProgramIndex 1 } "
                                         "SubProgram { Keywords { \"WARMUP_B\" } GpuProgramIndex 1 } }";
            return Make(ShaderText("Warm", "SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } " + programs +
                                               " } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } " + programs + " } }"));
        }

        // The device's record also holds calls from earlier warm-ups, so tests compare this with a
        // value taken beforehand.
        size_t Applied() const { return device.CountOf("SetNextShaderInfo"); }

        // Reads the counts from the summary line: "Shader warmup: 3 shaders 12 combinations
        // 0.004s" and a line end give {3, 12}. Text without such a line gives {-1, -1}, which no
        // parsed count can equal.
        static std::pair<int, int> ParseSummary(const std::string& text)
        {
            std::smatch match;
            static const std::regex summary("Shader warmup: (\\d+) shaders (\\d+) combinations \\d+\\.\\d{3}s\n");
            if (!std::regex_search(text, match, summary))
                return {-1, -1};
            return {std::stoi(match[1]), std::stoi(match[2])};
        }
    };
}

SUITE(ShaderVariantCollectionTests)
{
    TEST_FIXTURE(CollectionFixture, Changes_RefuseBadArguments_AndOnlyRealChangesMakeTheCollectionCold)
    {
        ShaderVariantCollection* collection = NewCollection();
        Shader* shader = TwoPassShader();
        CHECK(collection->AddVariant(shader, 4, Keywords({"WARMUP_A"})));
        collection->WarmupShaders();
        CHECK(collection->IsWarmedUp());
        // The padded name trims to WARMUP_A and the empty name is skipped, so this is the variant
        // already listed: the add returns false and the collection stays warm.
        CHECK(!collection->AddVariant(shader, 4, std::vector<std::string>{" \tWARMUP_A\t ", ""}));
        CHECK(collection->IsWarmedUp());

        // The nearest values on either side of the accepted range.
        for (int passType : {12, -1})
        {
            CHECK(!collection->AddVariant(shader, passType, Keywords({})));
            CHECK(!collection->ContainsVariant(shader, passType, Keywords({})));
            CHECK(!collection->RemoveVariant(shader, passType, Keywords({})));
        }
        CHECK(!collection->AddVariant(nullptr, 4, Keywords({})));
        CHECK(!collection->RemoveVariant(TwoPassShader(), 4, Keywords({"WARMUP_A"})));  // not listed
        CHECK(collection->IsWarmedUp());

        CHECK(collection->ContainsVariant(shader, 4, std::vector<std::string>{"WARMUP_A"}));
        // The first call since the warm-up that really changes the list, and so the first to clear
        // the flag.
        CHECK(collection->RemoveVariant(shader, 4, Keywords({"WARMUP_A"})));
        CHECK(!collection->IsWarmedUp());
        CHECK_EQUAL(0, collection->GetVariantCount());
        CHECK_EQUAL(1u, collection->GetVariants().GetShaders().size());  // the emptied entry stays
    }

    TEST_FIXTURE(CollectionFixture, WarmupShaders_DrawsEachListedVariantOnce_AndNothingWhenWarmOrEmpty)
    {
        ShaderVariantCollection* empty = NewCollection();
        const size_t before = Applied();
        empty->WarmupShaders();
        CHECK(empty->IsWarmedUp());
        CHECK_EQUAL(before, Applied());

        ShaderVariantCollection* collection = NewCollection();
        Shader* shader = TwoPassShader();
        collection->AddVariant(shader, 4, Keywords({}));
        collection->AddVariant(shader, 8, Keywords({"WARMUP_B"}));
        collection->AddVariant(shader, 6, Keywords({}));  // no such pass
        // A marker set that no listed variant uses, so a missing restore after the run would show.
        const ShaderKeywordSet contextKeywords = Keywords({"WARMUP_CONTEXT"});
        g_SharedPassContext->keywords = contextKeywords;
        collection->WarmupShaders();
        // Three variants are listed, but the shader has no pass for type 6, so two are applied.
        CHECK_EQUAL(before + 2, Applied());
        CHECK(g_SharedPassContext->keywords == contextKeywords);
        // The context is global, so the marker is taken out again before other tests run.
        g_SharedPassContext->keywords = ShaderKeywordSet();

        collection->WarmupShaders();
        CHECK_EQUAL(before + 2, Applied());
    }

    TEST_FIXTURE(CollectionFixture, WarmupAllShaders_CountsShadersAndProgramVariants)
    {
        auto run = [] {
            logtest::LogCapture capture;
            ShaderVariantCollection::WarmupAllShaders();
            return ParseSummary(capture.Text());
        };
        // Shaders loaded before this test are counted too, so the test measures the difference
        // made by one more shader.
        const std::pair<int, int> before = run();
        CHECK(before.first >= 0);
        TwoPassShader();
        const std::pair<int, int> after = run();
        // One shader; the fragment programs have two variants each.
        CHECK_EQUAL(before.first + 1, after.first);
        CHECK_EQUAL(before.second + 4, after.second);
    }

    TEST_FIXTURE(ShaderAssetFixture, WarmupAllShaders_OnTheNullDeviceDrawsNothing)
    {
        // With a shader loaded, the zero counts come from the device and not from an empty shader
        // list.
        Make(ShaderText("Any", "SubShader { " + PassWith("") + " }"));
        logtest::LogCapture capture;
        ShaderVariantCollection::WarmupAllShaders();
        CHECK(std::regex_search(capture.Text(), std::regex("^Shader warmup: 0 shaders 0 combinations \\d+\\.\\d{3}s\n")));
    }

    TEST_FIXTURE(CollectionFixture, StoredForm_RoundTripsEveryVariant_AndAnUnsortedFileIsSortedOnLoad)
    {
        ShaderVariantCollection* collection = NewCollection();
        Shader* first = TwoPassShader();
        Shader* second = TwoPassShader();
        // Given as B, A here and looked up as A, B below: a set does not keep the order of its
        // names.
        collection->AddVariant(first, 8, Keywords({"WARMUP_B", "WARMUP_A"}));
        collection->AddVariant(first, 4, Keywords({}));
        // Listing and storing a pass type does not check the shader for such a pass.
        collection->AddVariant(second, 0, Keywords({"WARMUP_A"}));
        dynamic_array<uint8_t> data(kMemTempAlloc);
        WriteObjectToVector(*collection, &data, kNoTransferInstructionFlags);
        ShaderVariantCollection* copy = NewCollection();
        ReadObjectFromVector(copy, data, kNoTransferInstructionFlags);
        CHECK_EQUAL(3, copy->GetVariantCount());
        CHECK(copy->ContainsVariant(first, 8, Keywords({"WARMUP_A", "WARMUP_B"})));
        CHECK(copy->ContainsVariant(first, 4, Keywords({})));
        CHECK(copy->ContainsVariant(second, 0, Keywords({"WARMUP_A"})));

        StoredCollection stored;
        // Pass types arrive as 8, 4, 8, 0 with one pair repeated; after sorting and removing the
        // repeat the list is 0, 4, 8. Left in file order, a binary search for 0 would stop at the
        // leading 8 and miss it.
        stored.shaders.push_back({first->GetInstanceID(), {{"WARMUP_A", 8}, {"", 4}, {"WARMUP_A", 8}, {"WARMUP_B", 0}}});
        ShaderVariantCollection* unsorted = NewCollection();
        ReadObjectFromVector(unsorted, stored.Build(), kNoTransferInstructionFlags);
        CHECK_EQUAL(3, unsorted->GetVariantCount());
        CHECK(unsorted->ContainsVariant(first, 4, Keywords({})));
        CHECK(unsorted->ContainsVariant(first, 8, Keywords({"WARMUP_A"})));
        CHECK(unsorted->ContainsVariant(first, 0, Keywords({"WARMUP_B"})));
    }
}
