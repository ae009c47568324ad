/*
 * Tests a procedural texture kit along its whole path: a builder writes package bytes, the reader
 * parses them, the linker joins packages into one binary, and an engine handle renders outputs
 * from it. Engine results are compared with the same output drawn directly by the renderer from
 * the parsed binary, so the two routes have to agree byte for byte. The callbacks are plain
 * functions that report through globals, which the fixtures or the tests reset before use. The
 * order in the engine is fixed: push inputs and outputs, start, then fetch, and the caller frees
 * each buffer it fetched.
 */
#include "Platform/ProceduralKit/ProceduralPackage.h"
#include "Platform/ProceduralKit/ProceduralRender.h"
#include "Platform/ProceduralKit/SubstanceEngine.h"
#include "Platform/ProceduralKit/SubstanceLinker.h"
#include "Runtime/Graphics/Substance/testing/ProceduralPackageBuilder.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace ProceduralKit;

namespace
{
    // Pushes all packages in order, narrows the link to the selected outputs if any are given, and
    // returns the binary. Calls before the link are not checked, so a failure in any of them shows
    // up only as an unexpected or empty binary.
    std::vector<uint8_t> Link(const std::vector<std::vector<uint8_t> >& packages, const std::vector<unsigned>& selected = {})
    {
        SubstanceLinkerContext* context = nullptr;
        SubstanceLinkerHandle* handle = nullptr;
        substanceLinkerContextInit(&context);
        substanceLinkerHandleInit(&handle, context);
        for (const std::vector<uint8_t>& package : packages)
            substanceLinkerHandlePushAssemblyMemory(handle, reinterpret_cast<const char*>(package.data()), package.size());
        for (unsigned uid : selected)
            substanceLinkerHandleSelectOutputs(handle, uid);
        const unsigned char* data = nullptr;
        size_t size = 0;
        std::vector<uint8_t> binary;
        // A failed link leaves the vector empty, which the caller's own handle or reader check
        // then reports.
        if (substanceLinkerHandleLink(handle, &data, &size) == kSubstanceOk)
            binary.assign(data, data + size);
        // The bytes were copied out above, so the result does not depend on the linker once it is
        // released. The handle goes before the context it was made from.
        substanceLinkerHandleRelease(handle);
        substanceLinkerContextRelease(context);
        return binary;
    }

    // Counts what the kit allocates and frees through the callbacks.
    int g_Allocated = 0;
    // Tests raise this count themselves when they free a fetched buffer through `CountedFree`, so
    // at the end it should equal the allocations.
    int g_Freed = 0;
    void* CountedMalloc(size_t bytes, size_t)
    {
        ++g_Allocated;
        return std::malloc(bytes);
    }
    // Serves both as the kit's callback and as the way tests free buffers handed to them. Freeing
    // null is harmless but still counts.
    void CountedFree(void* block)
    {
        ++g_Freed;
        std::free(block);
    }

    // One finished output as the callback reported it: which output it was and the number the
    // caller attached to the push.
    struct Completed
    {
        unsigned outputIndex;
        size_t jobUserData;
    };
    // Kept in the order of completion, so tests can check both how many outputs finished and which
    // came second.
    std::vector<Completed> g_Completed;
    void RecordCompleted(SubstanceHandle_*, unsigned outputIndex, size_t jobUserData)
    {
        g_Completed.push_back(Completed{outputIndex, jobUserData});
    }

    // A context with counting callbacks and a handle on the linked Rock package.
    struct KitFixture
    {
        KitFixture()
        {
            // Cleared first, because the globals still hold what the test before left in them.
            g_Allocated = g_Freed = 0;
            g_Completed.clear();
            substanceContextInitImpl(&context);
            // The callbacks are in place before the handle exists, so whatever the handle
            // allocates and frees is counted.
            substanceContextSetCallback(context, kSubstanceCallbackMalloc, reinterpret_cast<void*>(&CountedMalloc));
            substanceContextSetCallback(context, kSubstanceCallbackFree, reinterpret_cast<void*>(&CountedFree));
            substanceContextSetCallback(context, kSubstanceCallbackOutputCompleted, reinterpret_cast<void*>(&RecordCompleted));
            // Kept as a member, so the bytes live at least as long as the handle made from them.
            // Tests also use it to open a second handle or to cut it short.
            binary = Link({BuildRockPackage()});
            REQUIRE CHECK_EQUAL(kSubstanceOk, substanceHandleInit(&handle, context, binary.data(), binary.size(), nullptr));
            // The same binary parsed a second time, apart from the engine; tests draw their
            // expected pixels from this copy.
            ReadProceduralPackage(binary.data(), binary.size(), linked, error);
        }
        ~KitFixture()
        {
            // A test that releases the handle or the context itself sets the pointer to null,
            // which keeps it from being released twice here. The handle goes first, as it belongs
            // to the context.
            if (handle != nullptr)
                substanceHandleRelease(handle);
            if (context != nullptr)
                substanceContextRelease(context);
        }

        SubstanceContext* context = nullptr;
        SubstanceHandle_* handle = nullptr;
        std::vector<uint8_t> binary;
        ProceduralPackage linked;
        std::string error;
    };

    // Draws an output with the renderer alone, without handle or callbacks. The size comes from
    // the values as well, so a changed size input changes the length of the result: 4 x 8 pixels
    // of four bytes are 128 bytes.
    std::vector<uint8_t> Expected(const ProceduralGraph& graph, const ProceduralOutput& output,
                                  const std::vector<ProceduralInputValue>& values)
    {
        uint32_t width = 0, height = 0;
        GetOutputSize(graph, values, width, height);
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        RenderProceduralOutput(graph, output, values, width, height, pixels.data());
        return pixels;
    }
}

SUITE(ProceduralKitTests)
{
    TEST(Reader_ReadsGraphsInputsAndOutputs_AsWritten)
    {
        const std::vector<uint8_t> bytes = BuildRockPackage();
        ProceduralPackage package;
        std::string error;
        REQUIRE CHECK(ReadProceduralPackage(bytes.data(), bytes.size(), package, error));
        // The builder's package has not been through the linker, so the flag is off. Engine
        // handles refuse such a package, as a later test shows.
        CHECK(!package.linked);
        REQUIRE CHECK_EQUAL(2u, package.graphs.size());
        const ProceduralGraph& rock = package.graphs[0];
        CHECK_EQUAL("Rock", rock.name);
        REQUIRE CHECK_EQUAL(4u, rock.inputs.size());
        CHECK_EQUAL("$outputsize", rock.inputs[2].identifier);
        CHECK_EQUAL(12u, rock.inputs[2].uid);
        CHECK_EQUAL(uint32_t(kInputInteger2), rock.inputs[2].type);
        // The size input holds powers of two: a height value of 3 means 8 pixels, which the render
        // test relies on.
        CHECK_EQUAL(3.0f, rock.inputs[2].defaultValue[1]);
        CHECK_EQUAL(0.4f, rock.inputs[0].defaultValue[1]);
        REQUIRE CHECK_EQUAL(2u, rock.outputs.size());
        CHECK_EQUAL("Rock_Height", rock.outputs[1].identifier);
        CHECK_EQUAL(21u, rock.outputs[1].uid);
        CHECK_EQUAL(3u, rock.outputs[1].format);
        CHECK_EQUAL(uint32_t(kChannelLuminance), rock.outputs[1].channel);
        CHECK_EQUAL("Sand", package.graphs[1].name);
    }

    // Every cut of a good package, and each kind of damaged field, is
    // refused with a reason and leaves nothing read.
    TEST(Reader_RefusesDamagedPackages_WithAReason)
    {
        const std::vector<uint8_t> good = BuildRockPackage();
        // Runs from an empty package up to one byte short. Since each of them is refused, a reader
        // that stops early and keeps half a graph would be caught here.
        for (size_t cut = 0; cut < good.size(); ++cut)
        {
            ProceduralPackage package;
            std::string error;
            CHECK(!ReadProceduralPackage(good.data(), cut, package, error));
            CHECK(!error.empty());
            CHECK(package.graphs.empty());
        }

        std::vector<uint8_t> hugeCount = good;
        // Changes a single byte of the count, turning two graphs into more than the bytes could
        // hold. The count has to be checked before anything is sized by it.
        hugeCount[ProceduralPackageBuilder::kGraphCountOffset + 3] = 0x7F;
        std::vector<uint8_t> trailing = good;
        // One extra byte after a good package is enough to refuse it, so the size given to the
        // reader has to be exact.
        trailing.push_back(0);
        // A damaged package and the full message it must give. The text is compared exactly, so
        // rewording a message in the reader means changing it here too.
        struct Case
        {
            const char* what;
            std::vector<uint8_t> bytes;
            const char* reason;
        };
        // Each row breaks one field and leaves the others good, so the message can only come from
        // that field. The name of 1025 letters is one past the limit.
        const Case cases[] = {
            {"magic", ProceduralPackageBuilder().SetMagic(0x12345678).AddOutput("o", 1).Build(), "not a procedural package"},
            {"version", ProceduralPackageBuilder().SetVersion(2).AddOutput("o", 1).Build(), "unsupported package version 2"},
            {"graph count", hugeCount, "the graph count is larger than the package"},
            {"trailing bytes", trailing, "bytes follow the last graph"},
            {"input type", ProceduralPackageBuilder().AddInput("i", 1, 6).Build(), "input \"i\" has an unknown type"},
            {"output format", ProceduralPackageBuilder().AddOutput("o", 1, 4).Build(), "output \"o\" has an unknown format"},
            {"output channel", ProceduralPackageBuilder().AddOutput("o", 1, 1, 2).Build(), "output \"o\" has an unknown channel"},
            {"name length", ProceduralPackageBuilder().AddGraph(std::string(1025, 'g')).Build(), "a name is longer than 1024 bytes"},
        };
        for (const Case& test : cases)
        {
            // A fresh package and message for each row, so nothing carries over from the one
            // before.
            ProceduralPackage package;
            std::string error;
            CHECK(!ReadProceduralPackage(test.bytes.data(), test.bytes.size(), package, error));
            CHECK_EQUAL(test.reason, error);
        }
    }

    TEST(Render_FollowsColourSeedSizeChannelAndImage)
    {
        ProceduralPackage package;
        std::string error;
        const std::vector<uint8_t> bytes = BuildRockPackage();
        REQUIRE CHECK(ReadProceduralPackage(bytes.data(), bytes.size(), package, error));
        const ProceduralGraph& rock = package.graphs[0];
        // Reset to the defaults before each new part of the test, since the parts change single
        // values in place.
        std::vector<ProceduralInputValue> values = GetDefaultValues(rock);

        uint32_t width = 0, height = 0;
        GetOutputSize(rock, values, width, height);
        // The default size values are exponents: 2 to the power 2 is 4 and 2 to the power 3 is 8.
        CHECK_EQUAL(4u, width);
        CHECK_EQUAL(8u, height);
        // Far outside the range on both sides: 40 is held at 11, which gives 2048, and -3 at 0,
        // which gives 1. No value can therefore ask for an empty or enormous image.
        values[2].value[0] = 40.0f;
        values[2].value[1] = -3.0f;
        GetOutputSize(rock, values, width, height);
        CHECK_EQUAL(2048u, width);
        CHECK_EQUAL(1u, height);

        // Without a seed the colour is the base colour everywhere.
        const ProceduralGraph& sand = package.graphs[1];
        uint8_t pixel[4];
        ComputeProceduralPixel(sand, sand.outputs[0], GetDefaultValues(sand), 3, 5, 8, 8, pixel);
        // 0.9 times 255 lies next to the rounding edge at 229.5, so the expected byte is computed
        // with the same float expression instead of being written as a number.
        CHECK_EQUAL(std::lround(0.9f * 255.0f), long(pixel[0]));
        CHECK_EQUAL(204, pixel[1]);
        CHECK_EQUAL(128, pixel[2]);
        CHECK_EQUAL(255, pixel[3]);

        // The seed scales the colour by 0.5 to 1, differently per pixel and seed.
        values = GetDefaultValues(rock);
        const std::vector<uint8_t> seeded = Expected(rock, rock.outputs[0], values);
        bool varies = false;
        for (size_t i = 0; i < seeded.size(); i += 4)
        {
            // The base red is 204, or 0.8 of 255. Scaled by 0.5 to 1 it stays between 102 and 204,
            // while alpha is not scaled by the seed and stays 255.
            CHECK(seeded[i] >= 102 && seeded[i] <= 204);
            CHECK_EQUAL(255, seeded[i + 3]);
            varies = varies || seeded[i] != seeded[0];
        }
        CHECK(varies);
        values[1].value[0] = 8.0f;
        // The same output with another seed has to differ somewhere, or the seed would have no
        // effect on the picture.
        CHECK(Expected(rock, rock.outputs[0], values) != seeded);

        // A seed past the 32-bit range draws as the nearest end of it; one that is not a number as 0.
        const struct { float stored, same; } seeds[] = {
            {1.29127e+20f, INFINITY}, {-1e30f, -2147483648.0f}, {std::nanf(""), 0.0f}, {-7.9f, -7.0f}};
        // Draws once with the stored seed and once with the value it should act as, and expects
        // identical pixels. This covers the conversion inside the renderer, not just the helper
        // checked below.
        for (const auto& k : seeds)
        {
            values[1].value[0] = k.stored;
            const std::vector<uint8_t> far = Expected(rock, rock.outputs[0], values);
            values[1].value[0] = k.same;
            CHECK(far == Expected(rock, rock.outputs[0], values));
        }
        // In C++ a plain cast of a float outside the integer's range is undefined, so the limits
        // and NaN have to be handled before the cast. -7.9 becomes -7 because the fraction is cut
        // off and not rounded down.
        CHECK_EQUAL(INT32_MAX, SeedFromValue(1.29127e+20f));
        CHECK_EQUAL(INT32_MIN, SeedFromValue(-1e30f));
        CHECK_EQUAL(0, SeedFromValue(std::nanf("")));
        CHECK_EQUAL(-7, SeedFromValue(-7.9f));

        // Luminance outputs write grey.
        const std::vector<uint8_t> height0 = Expected(rock, rock.outputs[1], GetDefaultValues(rock));
        // Red, green and blue have to be equal, or the height map would be tinted.
        CHECK_EQUAL(height0[0], height0[1]);
        CHECK_EQUAL(height0[0], height0[2]);

        // An image multiplies: a black left half and white right half.
        values = GetDefaultValues(rock);
        const uint8_t image[2 * 4] = {0, 0, 0, 0, 255, 255, 255, 255};
        values[3].image = ProceduralImage{image, 2, 1};
        // Column 0 of 4 falls in the left texel, which is zero in all four channels. Alpha comes
        // out 0 as well, so the image multiplies it along with the colour.
        ComputeProceduralPixel(rock, rock.outputs[0], values, 0, 0, 4, 8, pixel);
        CHECK_EQUAL(0, pixel[0]);
        CHECK_EQUAL(0, pixel[3]);
        uint8_t plain[4];
        values[3].image = ProceduralImage();
        // Drawn without an image to get the pixel's own colour. Column 3 falls in the white texel,
        // and multiplying by 1 has to give the same four bytes.
        ComputeProceduralPixel(rock, rock.outputs[0], values, 3, 0, 4, 8, plain);
        values[3].image = ProceduralImage{image, 2, 1};
        ComputeProceduralPixel(rock, rock.outputs[0], values, 3, 0, 4, 8, pixel);
        CHECK_ARRAY_EQUAL(plain, pixel, 4);
    }

    // Every byte of the pixel straight from the output's own channel.
    SubstanceLinkerChannelMapping PlainMapping(unsigned uid)
    {
        // Sets only the source and the channel; the remaining fields keep their defaults. With
        // source 7, byte 2 of the pixel is channel 2 of output 7.
        SubstanceLinkerChannelMapping mapping;
        for (uint32_t c = 0; c < 4; ++c)
        {
            mapping.channels[c].sourceUID = uid;
            mapping.channels[c].sourceChannel = c;
        }
        return mapping;
    }

    // A flat list of three numbers per rename: the kind (1 for an output, 0 for an input), the old
    // UID and the new one.
    std::vector<unsigned> g_Collisions;
    void RecordCollision(SubstanceLinkerHandle*, unsigned type, unsigned previous, unsigned renamed)
    {
        g_Collisions.insert(g_Collisions.end(), {type, previous, renamed});
    }

    // A linker whose UID renames are recorded; released with the fixture.
    struct LinkerFixture
    {
        // If the context cannot be made, `linker` stays null, and so each test first checks it
        // before going on.
        LinkerFixture()
        {
            g_Collisions.clear();
            if (substanceLinkerContextInit(&context) != kSubstanceOk)
                return;
            substanceLinkerContextSetCallback(context, kSubstanceLinkerCallbackUIDCollision, reinterpret_cast<void*>(&RecordCollision));
            substanceLinkerHandleInit(&linker, context);
        }
        ~LinkerFixture()
        {
            substanceLinkerHandleRelease(linker);
            substanceLinkerContextRelease(context);
        }
        // A copy would hold the same two pointers and release them a second time.
        LinkerFixture(const LinkerFixture&) = delete;
        LinkerFixture& operator=(const LinkerFixture&) = delete;

        // Links what was pushed and reads the binary back.
        bool Link(ProceduralPackage& linked)
        {
            const unsigned char* data = nullptr;
            size_t size = 0;
            std::string error;
            // The read is tried only after a successful link, because otherwise `data` is still
            // null.
            return substanceLinkerHandleLink(linker, &data, &size) == kSubstanceOk &&
                   ReadProceduralPackage(data, size, linked, error);
        }

        SubstanceLinkerContext* context = nullptr;
        SubstanceLinkerHandle* linker = nullptr;
    };

    TEST_FIXTURE(LinkerFixture, Linker_RenamesCollidingUIDs_SelectsGraphs_AndFreezesInputs)
    {
        REQUIRE CHECK(linker != nullptr);
        const std::vector<uint8_t> first = ProceduralPackageBuilder().AddGraph("A").AddInput("c", 5, 3).AddOutput("a", 7).Build();
        const std::vector<uint8_t> second = ProceduralPackageBuilder().AddGraph("B").AddInput("c", 5, 3).AddOutput("b", 7).Build();
        // One byte short. This push is refused and leaves no UIDs behind, or the first good
        // package would already collide with it.
        const std::vector<uint8_t> damaged(first.begin(), first.end() - 1);
        CHECK_EQUAL(kSubstanceBadPackage, substanceLinkerHandlePushAssemblyMemory(linker, reinterpret_cast<const char*>(damaged.data()), damaged.size()));
        substanceLinkerHandlePushAssemblyMemory(linker, reinterpret_cast<const char*>(first.data()), first.size());
        substanceLinkerHandlePushAssemblyMemory(linker, reinterpret_cast<const char*>(second.data()), second.size());
        const float frozen[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        // Runs after both pushes. The second package's input 5 has by then been renamed to 9, so
        // UID 5 means only the first one.
        CHECK_EQUAL(kSubstanceOk, substanceLinkerConstifyInput(linker, 5, frozen));
        CHECK_EQUAL(kSubstanceUnknownUID, substanceLinkerConstifyInput(linker, 99, frozen));
        // The second package's UIDs were renamed as it was pushed.
        const std::vector<unsigned> collisions = {1, 7, 8, 0, 5, 9};
        // After the first package the highest UID is 7. The second package's output 7 becomes 8
        // and its input 5 becomes 9, with the outputs renamed before the inputs.
        CHECK(g_Collisions == collisions);
        unsigned created = 0;
        const SubstanceLinkerChannelMapping plain = PlainMapping(7);
        CHECK_EQUAL(kSubstanceOk, substanceLinkerHandleCreateOutput(linker, &created, 0, 0, 2, &plain));
        // The made output continues the same count, so it gets the next number after 9.
        CHECK_EQUAL(10u, created);
        ProceduralPackage linked;
        REQUIRE CHECK(Link(linked));
        CHECK(linked.linked);
        REQUIRE CHECK_EQUAL(2u, linked.graphs.size());
        CHECK_EQUAL(7u, linked.graphs[0].outputs[0].linkedUid);
        CHECK_EQUAL(10u, linked.graphs[0].outputs[1].linkedUid);
        CHECK_EQUAL(0u, linked.graphs[0].outputs[1].format);
        // The package's own UID stays 7 while the link UID is 8. Both graphs have an output with
        // UID 7, and only the link UID tells them apart.
        CHECK_EQUAL(7u, linked.graphs[1].outputs[0].uid);
        CHECK_EQUAL(8u, linked.graphs[1].outputs[0].linkedUid);
        CHECK_EQUAL(5u, linked.graphs[0].inputs[0].linkedUid);
        CHECK_EQUAL(9u, linked.graphs[1].inputs[0].linkedUid);
        // Only the input with link UID 5 is frozen.
        CHECK_EQUAL(kInputFlagConstant, linked.graphs[0].inputs[0].flags);
        CHECK_EQUAL(0.75f, linked.graphs[0].inputs[0].defaultValue[2]);
        CHECK_EQUAL(0u, linked.graphs[1].inputs[0].flags);
        // Neither making the output nor linking reported another rename.
        CHECK(g_Collisions == collisions);

        // Selecting an output links only its graph.
        CHECK_EQUAL(kSubstanceUnknownUID, substanceLinkerHandleSelectOutputs(linker, 1234));
        // The same linker is linked a second time with a selection. Graph A now holds outputs 7
        // and 10, and only the selected 10 is left in the result.
        CHECK_EQUAL(kSubstanceOk, substanceLinkerHandleSelectOutputs(linker, 10));
        REQUIRE CHECK(Link(linked));
        REQUIRE CHECK_EQUAL(1u, linked.graphs.size());
        CHECK_EQUAL("A", linked.graphs[0].name);
        REQUIRE CHECK_EQUAL(1u, linked.graphs[0].outputs.size());
        CHECK_EQUAL(10u, linked.graphs[0].outputs[0].linkedUid);
        // The made output still names its source, 7, as its own UID; 10 is just its link UID.
        CHECK_EQUAL(7u, linked.graphs[0].outputs[0].uid);
    }

    // Renamed UIDs count up from the highest in the link: where that would
    // wrap onto UIDs in use, the push (or the new output) is refused.
    TEST_FIXTURE(LinkerFixture, Linker_RefusesRenamesPastTheLastUID)
    {
        REQUIRE CHECK(linker != nullptr);
        // The output has the largest 32-bit number. One more would wrap to 0, which is just the
        // UID the input uses.
        const std::vector<uint8_t> last =
            ProceduralPackageBuilder().AddGraph("A").AddInput("c", 0, 3).AddOutput("a", 0xFFFFFFFFu).Build();
        const char* bytes = reinterpret_cast<const char*>(last.data());
        CHECK_EQUAL(kSubstanceOk, substanceLinkerHandlePushAssemblyMemory(linker, bytes, last.size()));
        // Pushing the same package again makes both UIDs collide, and no higher number is free for
        // the new ones.
        CHECK_EQUAL(kSubstanceBadPackage, substanceLinkerHandlePushAssemblyMemory(linker, bytes, last.size()));
        // The refusal comes before a rename is reported, so a listener never hears of a UID that
        // does not exist.
        CHECK(g_Collisions.empty());
        unsigned created = 0;
        const SubstanceLinkerChannelMapping plain = PlainMapping(0xFFFFFFFFu);
        // A made output needs a new number too and meets the same limit, but the answer here is an
        // invalid argument and not a bad package.
        CHECK_EQUAL(kSubstanceInvalidArgument, substanceLinkerHandleCreateOutput(linker, &created, 0, 0, 2, &plain));
        // The refused push left the link as it was.
        ProceduralPackage linked;
        REQUIRE CHECK(Link(linked));
        REQUIRE CHECK_EQUAL(1u, linked.graphs.size());
        REQUIRE CHECK_EQUAL(1u, linked.graphs[0].outputs.size());
        CHECK_EQUAL(0xFFFFFFFFu, linked.graphs[0].outputs[0].linkedUid);
        CHECK_EQUAL(0u, linked.graphs[0].inputs[0].linkedUid);
    }

    // A made output takes each byte from a channel of an output of its
    // graph, through the levels when they are used, and needs none of its
    // sources in the link.
    TEST_FIXTURE(LinkerFixture, MadeOutput_ComposesChannelsOfItsSources_AndLinksAlone)
    {
        REQUIRE CHECK(linker != nullptr);
        const std::vector<uint8_t> package = ProceduralPackageBuilder()
                                                 .AddGraph("A")
                                                 .AddInput("c", 5, 3, 0.8f, 0.4f, 0.2f, 0.6f)
                                                 .AddOutput("colour", 7, 0, kChannelColor)
                                                 .AddOutput("grey", 8, 0, kChannelLuminance)
                                                 .Build();
        substanceLinkerHandlePushAssemblyMemory(linker, reinterpret_cast<const char*>(package.data()), package.size());
        SubstanceLinkerChannelMapping mapping;
        // Each entry gives source UID, source channel and the levels that 0 and 1 map to. The
        // second runs from 1 to 0 and so inverts green; the last squeezes alpha into 0.25 to 0.75,
        // where a source byte of 153 becomes 0.55, or 140.
        const SubstanceLinkerChannel channels[4] = {{7, 2, 0.0f, 1.0f}, {7, 1, 1.0f, 0.0f}, {8, 0, 0.0f, 1.0f}, {7, 3, 0.25f, 0.75f}};
        std::copy(channels, channels + 4, mapping.channels);
        mapping.levelsUsed = 1;
        unsigned created = 0;
        REQUIRE CHECK_EQUAL(kSubstanceOk, substanceLinkerHandleCreateOutput(linker, &created, 17, 1, 2, &mapping));
        // Only the made output is selected, so the result holds one output and neither of its two
        // sources.
        CHECK_EQUAL(kSubstanceOk, substanceLinkerHandleSelectOutputs(linker, created));
        ProceduralPackage linked;
        REQUIRE CHECK(Link(linked));
        REQUIRE CHECK_EQUAL(1u, linked.graphs.size());
        REQUIRE CHECK_EQUAL(1u, linked.graphs[0].outputs.size());
        const ProceduralOutput& made = linked.graphs[0].outputs[0];
        CHECK(made.mapped);
        CHECK_EQUAL(17u, made.format);
        CHECK_EQUAL(7u, made.uid);

        // The original package is read on its own, because the linked graph has no source outputs
        // left to draw the expected channels from.
        ProceduralPackage source;
        std::string error;
        REQUIRE CHECK(ReadProceduralPackage(package.data(), package.size(), source, error));
        const ProceduralGraph& graph = source.graphs[0];
        uint8_t colour[4], grey[4], pixel[4];
        ComputeProceduralPixel(graph, graph.outputs[0], GetDefaultValues(graph), 0, 0, 4, 4, colour);
        ComputeProceduralPixel(graph, graph.outputs[1], GetDefaultValues(graph), 0, 0, 4, 4, grey);
        ComputeProceduralPixel(linked.graphs[0], made, GetDefaultValues(linked.graphs[0]), 0, 0, 4, 4, pixel);
        CHECK_EQUAL(int(colour[2]), int(pixel[0]));
        // Inverted levels turn a byte b into 255 - b; a green of 102 comes out as 153.
        CHECK_EQUAL(255 - int(colour[1]), int(pixel[1]));
        CHECK_EQUAL(int(grey[0]), int(pixel[2]));
        CHECK_EQUAL(std::lround((0.25f + 0.5f * float(colour[3]) / 255.0f) * 255.0f), long(pixel[3]));
        std::vector<uint8_t> rendered(4 * 4 * 4);
        RenderProceduralOutput(linked.graphs[0], made, GetDefaultValues(linked.graphs[0]), 4, 4, rendered.data());
        // The first pixel of the whole image has to match the single pixel computed above, so both
        // ways of drawing follow the mapping.
        CHECK_ARRAY_EQUAL(pixel, rendered.data(), 4);

        // Without levels the values pass unchanged.
        mapping.levelsUsed = 0;
        // The level values are still in the mapping, but with the flag at 0 they must be ignored.
        REQUIRE CHECK_EQUAL(kSubstanceOk, substanceLinkerHandleCreateOutput(linker, &created, 0, 1, 2, &mapping));
        CHECK_EQUAL(kSubstanceOk, substanceLinkerHandleSelectOutputs(linker, created));
        REQUIRE CHECK(Link(linked));
        // Selections add up: the first made output is still selected, so the new one is the second
        // of two.
        REQUIRE CHECK_EQUAL(2u, linked.graphs[0].outputs.size());
        ComputeProceduralPixel(linked.graphs[0], linked.graphs[0].outputs[1], GetDefaultValues(linked.graphs[0]), 0, 0, 4, 4, pixel);
        CHECK_EQUAL(int(colour[1]), int(pixel[1]));
        CHECK_EQUAL(int(colour[3]), int(pixel[3]));
    }

    TEST_FIXTURE(LinkerFixture, MadeOutput_RefusesMappingsItCannotFollow)
    {
        REQUIRE CHECK(linker != nullptr);
        const std::vector<uint8_t> package =
            ProceduralPackageBuilder().AddGraph("A").AddOutput("a", 7).AddGraph("B").AddOutput("b", 9).Build();
        substanceLinkerHandlePushAssemblyMemory(linker, reinterpret_cast<const char*>(package.data()), package.size());
        unsigned made = 0;
        const SubstanceLinkerChannelMapping plain = PlainMapping(7);
        // A valid made output comes first, because one of the cases below tries to use it as a
        // source.
        REQUIRE CHECK_EQUAL(kSubstanceOk, substanceLinkerHandleCreateOutput(linker, &made, 0, 0, 2, &plain));

        // Five copies of a mapping known to work, each damaged in one field, so that a refusal can
        // have just one cause.
        SubstanceLinkerChannelMapping otherGraph = plain, unknown = plain, badChannel = plain, fromMade = plain, badLevels = plain;
        otherGraph.channels[3].sourceUID = 9;
        unknown.channels[0].sourceUID = 1234;
        badChannel.channels[1].sourceChannel = 4;
        fromMade.channels[3].sourceUID = made;
        badLevels.levelsUsed = 2;
        struct Case
        {
            const char* what;
            const SubstanceLinkerChannelMapping* mapping;
            unsigned format;
            int status;
        };
        // A source that the graph does not have is an unknown UID, even when another graph has it.
        // Everything else is an invalid argument, including a source that is itself a made output.
        const Case cases[] = {
            {"two graphs", &otherGraph, 0, kSubstanceUnknownUID},  {"unknown output", &unknown, 0, kSubstanceUnknownUID},
            {"channel", &badChannel, 0, kSubstanceInvalidArgument}, {"made output", &fromMade, 0, kSubstanceInvalidArgument},
            {"levels flag", &badLevels, 0, kSubstanceInvalidArgument}, {"format", &plain, 4, kSubstanceInvalidArgument},
            {"no mapping", nullptr, 0, kSubstanceInvalidArgument},
        };
        for (const Case& test : cases)
        {
            unsigned created = 0;
            CHECK_EQUAL(test.status, substanceLinkerHandleCreateOutput(linker, &created, test.format, 0, 2, test.mapping));
            // A refused call does not touch the number passed in for the new UID.
            CHECK_EQUAL(0u, created);
        }
        // The refused ones left the link as it was.
        ProceduralPackage linked;
        REQUIRE CHECK(Link(linked));
        // Graph A has its own output and the one valid made output; none of the refused attempts
        // added a third.
        CHECK_EQUAL(2u, linked.graphs[0].outputs.size());
    }

    // A linked binary's mappings are read back as written; damaged ones,
    // and every cut of one, are refused.
    TEST(Reader_ReadsMappingsOfLinkedOutputs_AndRefusesDamagedOnes)
    {
        // Built by hand and not by the linker, so that each field of the mapping can be given a
        // known value, or a damaged one further down.
        ProceduralPackage linked;
        linked.linked = true;
        linked.graphs.resize(1);
        ProceduralOutput output;
        output.identifier = "m";
        output.uid = output.linkedUid = 3;
        output.format = 11;
        output.mapped = true;
        // The channels are stored in reverse, 3 down to 0, and the levels run from 1 to 0. Reading
        // them back in the wrong order, or with the two levels swapped, would therefore show.
        for (uint32_t c = 0; c < 4; ++c)
            output.mapping.channels[c] = ProceduralChannelSource{3, kChannelLuminance, 3 - c, 1.0f, 0.0f};
        output.mapping.levelsUsed = 1;
        linked.graphs[0].outputs.push_back(output);
        const std::vector<uint8_t> good = WriteProceduralPackage(linked);
        ProceduralPackage read;
        std::string error;
        REQUIRE CHECK(ReadProceduralPackage(good.data(), good.size(), read, error));
        const ProceduralOutput& back = read.graphs[0].outputs[0];
        CHECK(back.mapped);
        CHECK_EQUAL(11u, back.format);
        CHECK_EQUAL(1u, back.mapping.levelsUsed);
        CHECK_EQUAL(0u, back.mapping.channels[3].channel);
        CHECK_EQUAL(uint32_t(kChannelLuminance), back.mapping.channels[2].outputChannel);
        CHECK_EQUAL(1.0f, back.mapping.channels[1].levelMin);
        // Each shortened copy has to fail, including those that end inside the mapping.
        for (size_t cut = 0; cut < good.size(); ++cut)
            CHECK(!ReadProceduralPackage(good.data(), cut, read, error));

        struct Case
        {
            uint32_t channel;
            uint32_t outputChannel;
            uint32_t levelsUsed;
        };
        // Each row has one value just past its range: channel 4 of 0 to 3, an unknown output
        // channel, and a levels flag that is neither 0 nor 1.
        const Case cases[] = {{4, kChannelColor, 0}, {0, 2, 0}, {0, kChannelColor, 2}};
        for (const Case& test : cases)
        {
            // Starts again from the good package each time. The writer stores what it is given, so
            // it is the reader that has to notice.
            ProceduralPackage damaged = linked;
            damaged.graphs[0].outputs[0].mapping.channels[1].channel = test.channel;
            damaged.graphs[0].outputs[0].mapping.channels[1].outputChannel = test.outputChannel;
            damaged.graphs[0].outputs[0].mapping.levelsUsed = test.levelsUsed;
            const std::vector<uint8_t> bytes = WriteProceduralPackage(damaged);
            CHECK(!ReadProceduralPackage(bytes.data(), bytes.size(), read, error));
            CHECK_EQUAL("output \"m\" has a damaged channel mapping", error);
        }
    }

    TEST_FIXTURE(KitFixture, Handle_RendersPushedOutputs_FromPushedInputs_AndHandsThemOver)
    {
        const float colour[4] = {0.1f, 0.9f, 0.3f, 0.5f};
        CHECK_EQUAL(kSubstanceOk, substanceHandlePushSetInput(handle, 0, 0, kInputFloat4, colour, 0));
        // Integers this time, since the input's type says how the pointer is read. 3 and 1 are
        // exponents and give 8 by 2 pixels; the last two numbers are not part of this input.
        const int size[4] = {3, 1, 0, 0};
        CHECK_EQUAL(kSubstanceOk, substanceHandlePushSetInput(handle, 0, 2, kInputInteger2, size, 0));
        const unsigned outputs[2] = {0, 1};
        CHECK_EQUAL(kSubstanceOk, substanceHandlePushOutputs(handle, 0, outputs, 2, 77));
        // Pushing only queues the work; nothing is rendered before the start.
        CHECK_EQUAL(0u, substanceHandleGetComputedCount(handle));
        CHECK_EQUAL(kSubstanceOk, substanceHandleStart(handle, 0));
        CHECK_EQUAL(2u, substanceHandleGetComputedCount(handle));
        REQUIRE CHECK_EQUAL(2u, g_Completed.size());
        // The outputs complete in the order they were pushed, and each one carries the number
        // given with the push.
        CHECK_EQUAL(1u, g_Completed[1].outputIndex);
        CHECK_EQUAL(77u, g_Completed[1].jobUserData);

        SubstanceTexture_ result;
        REQUIRE CHECK_EQUAL(kSubstanceOk, substanceHandleGetOutputs(handle, kSubstanceOutputsByUID, 20, 1, &result));
        CHECK_EQUAL(8, result.level0Width);
        CHECK_EQUAL(2, result.level0Height);
        std::vector<ProceduralInputValue> values = GetDefaultValues(linked.graphs[0]);
        std::copy(colour, colour + 4, values[0].value);
        // The renderer keeps every value as a float, so the integers pushed above appear here as
        // 3.0 and 1.0.
        values[2].value[0] = 3.0f;
        values[2].value[1] = 1.0f;
        const std::vector<uint8_t> expected = Expected(linked.graphs[0], linked.graphs[0].outputs[0], values);
        REQUIRE CHECK(result.buffer != nullptr);
        CHECK_ARRAY_EQUAL(expected.data(), static_cast<const uint8_t*>(result.buffer), int(expected.size()));
        // The buffer belongs to the caller once it is fetched. Freeing it through the counting
        // function keeps the totals below in balance.
        CountedFree(result.buffer);
        // Handed over once; the unfetched height map goes with the handle.
        CHECK_EQUAL(kSubstanceNoResult, substanceHandleGetOutputs(handle, kSubstanceOutputsByUID, 20, 1, &result));
        // Without a result the buffer is set to null, so the pointer freed above does not linger
        // in the record.
        CHECK(result.buffer == nullptr);
        substanceHandleRelease(handle);
        handle = nullptr;
        // One buffer per output. The test freed the first, and releasing the handle freed the
        // height map that nobody fetched.
        CHECK_EQUAL(2, g_Allocated);
        CHECK_EQUAL(2, g_Freed);
    }

    // The context counts what all its handles rendered, and a context
    // released first stays until its last handle is gone: that handle
    // still renders and frees through the context's callbacks.
    TEST_FIXTURE(KitFixture, Context_CountsEveryHandlesOutputs_AndOutlivesItsReleaseWhileHandlesLive)
    {
        SubstanceHandle_* second = nullptr;
        REQUIRE CHECK_EQUAL(kSubstanceOk, substanceHandleInit(&second, context, binary.data(), binary.size(), nullptr));
        const unsigned both[2] = {0, 1};
        // Output numbers run on across the graphs: Rock has 0 and 1, so 2 is the output of Sand.
        const unsigned sand[1] = {2};
        CHECK_EQUAL(kSubstanceOk, substanceHandlePushOutputs(handle, 0, both, 2, 0));
        CHECK_EQUAL(kSubstanceOk, substanceHandlePushOutputs(second, 0, sand, 1, 0));
        CHECK_EQUAL(0u, substanceContextGetComputedCount(context));
        CHECK_EQUAL(kSubstanceOk, substanceHandleStart(handle, 0));
        CHECK_EQUAL(kSubstanceOk, substanceHandleStart(second, 0));
        // Two outputs from the first handle and one from the second; each handle on its own counts
        // just its own.
        CHECK_EQUAL(3u, substanceContextGetComputedCount(context));
        CHECK_EQUAL(1u, substanceHandleGetComputedCount(second));

        CHECK_EQUAL(kSubstanceOk, substanceContextRelease(context));
        // Set to null because the fixture would otherwise release it again.
        context = nullptr;
        substanceHandleRelease(handle);
        handle = nullptr;
        // The context has been released and one handle is gone, yet the second handle must still
        // find the context's callbacks.
        CHECK_EQUAL(kSubstanceOk, substanceHandlePushOutputs(second, 0, sand, 1, 0));
        CHECK_EQUAL(kSubstanceOk, substanceHandleStart(second, 0));
        CHECK_EQUAL(4u, g_Completed.size());
        substanceHandleRelease(second);
        // Three outputs before the release and one after it. None was fetched, so all four buffers
        // are freed by the handles, including the first Sand result that the second one replaced.
        CHECK_EQUAL(4, g_Allocated);
        CHECK_EQUAL(4, g_Freed);
        // The count accepts a missing context and answers 0, while releasing one is an error.
        CHECK_EQUAL(0u, substanceContextGetComputedCount(nullptr));
        CHECK_EQUAL(kSubstanceInvalidArgument, substanceContextRelease(nullptr));
    }

    TEST_FIXTURE(KitFixture, Handle_RefusesBadArguments_AndUnlinkedOrDamagedBinaries)
    {
        const float value[4] = {};
        // Three refusals in turn: an input number past the end, a type that is not the input's
        // own, and a missing value.
        CHECK_EQUAL(kSubstanceInvalidArgument, substanceHandlePushSetInput(handle, 0, 99, kInputFloat1, value, 0));
        CHECK_EQUAL(kSubstanceInvalidArgument, substanceHandlePushSetInput(handle, 0, 0, kInputFloat1, value, 0));
        CHECK_EQUAL(kSubstanceInvalidArgument, substanceHandlePushSetInput(handle, 0, 0, kInputFloat4, nullptr, 0));
        const unsigned outside = 9;
        CHECK_EQUAL(kSubstanceInvalidArgument, substanceHandlePushOutputs(handle, 0, &outside, 1, 0));
        SubstanceOutputDesc output;
        CHECK_EQUAL(kSubstanceInvalidArgument, substanceHandleGetOutputDesc(handle, 9, &output));
        SubstanceTexture_ result;
        // 3 is not a way of choosing outputs that the call knows, so it is refused although UID 20
        // exists.
        CHECK_EQUAL(kSubstanceInvalidArgument, substanceHandleGetOutputs(handle, 3, 20, 1, &result));

        SubstanceHandle_* other = nullptr;
        const std::vector<uint8_t> unlinked = BuildRockPackage();
        // This package is sound but was never linked, and the engine takes only linked binaries.
        // The next line cuts a linked one short by two bytes.
        CHECK_EQUAL(kSubstanceBadPackage, substanceHandleInit(&other, context, unlinked.data(), unlinked.size(), nullptr));
        CHECK_EQUAL(kSubstanceBadPackage, substanceHandleInit(&other, context, binary.data(), binary.size() - 2, nullptr));
        // A failed init leaves the pointer null, so there is nothing to release.
        CHECK(other == nullptr);
    }

    // The handle whose budget the callback raises, or null to let it refuse.
    SubstanceHandle_* g_RaiseOn = nullptr;
    int g_OutOfMemoryCalls = 0;
    // Called by the kit when an output does not fit. Returning without doing anything is the
    // refusal; switching the resources from inside the call is the way to grant more.
    void RaiseBudget(SubstanceHandle_* handle, int)
    {
        ++g_OutOfMemoryCalls;
        if (g_RaiseOn == nullptr)
            return;
        // All zeros also means a budget of zero, and the test shows that this lets the 128 bytes
        // through, so zero acts as no limit.
        SubstanceHardResources resources = {};
        substanceHandleSwitchHard(handle, 0, &resources);
    }

    // The Rock outputs are 4 x 8 pixels (128 bytes) by default.
    TEST_FIXTURE(KitFixture, Handle_OverItsBudget_AsksForMore_AndSkipsTheOutputWithoutIt)
    {
        substanceContextSetCallback(context, kSubstanceCallbackOutOfMemory, reinterpret_cast<void*>(&RaiseBudget));
        SubstanceHardResources small = {};
        const uint32_t budget = 100;
        // The resources are a block of bytes with the budget at a given offset. Copying avoids
        // writing through a cast pointer, which C++ does not allow for an unrelated type.
        std::memcpy(small.bytes + SubstanceHardResources::kBudgetOffset, &budget, 4);
        const unsigned output = 0;
        // The first round refuses and the second grants, starting from the same budget of 100
        // against 128 bytes needed.
        for (bool raise : {false, true})
        {
            g_OutOfMemoryCalls = 0;
            g_RaiseOn = raise ? handle : nullptr;
            substanceHandleSwitchHard(handle, 0, &small);
            substanceHandlePushOutputs(handle, 0, &output, 1, 0);
            CHECK_EQUAL(raise ? int(kSubstanceOk) : int(kSubstanceOutOfMemory), substanceHandleStart(handle, 0));
            // Asked once in both rounds: a refusal is not followed by a second request for the
            // same output.
            CHECK_EQUAL(1, g_OutOfMemoryCalls);
            SubstanceTexture_ result;
            CHECK_EQUAL(raise ? int(kSubstanceOk) : int(kSubstanceNoResult),
                        substanceHandleGetOutputs(handle, kSubstanceOutputsByIndex, 0, 1, &result));
            // In the refusing round this is null, since a missing result clears the buffer, and
            // freeing null does nothing.
            CountedFree(result.buffer);
        }
    }

    // Left texel zero, right texel white. It is a global, so the pointer handed over in the
    // callback stays valid after the callback returns.
    const uint8_t g_HalfImage[2 * 4] = {0, 0, 0, 0, 255, 255, 255, 255};
    unsigned g_LockedInput = 0;
    int g_Unlocks = 0;
    // Fills in the record the kit is about to read, in place of pixels given with the push. The
    // preferred width of 4 equals the width of the Rock output, but a smaller image may be
    // supplied.
    void FeedImage(SubstanceHandle_*, size_t, unsigned inputIndex, SubstanceTextureInput* current, const SubstanceTextureInput* preferred)
    {
        g_LockedInput = inputIndex;
        CHECK_EQUAL(4, preferred->width);
        current->pixels = g_HalfImage;
        current->width = 2;
        current->height = 1;
    }
    void CountUnlock(SubstanceHandle_*, size_t, unsigned, const SubstanceTextureInput*)
    {
        ++g_Unlocks;
    }

    TEST_FIXTURE(KitFixture, Handle_ImageLock_FeedsThePixelsTheOutputIsMultipliedBy)
    {
        g_Unlocks = 0;
        substanceContextSetCallback(context, kSubstanceCallbackInputImageLock, reinterpret_cast<void*>(&FeedImage));
        substanceContextSetCallback(context, kSubstanceCallbackInputImageUnlock, reinterpret_cast<void*>(&CountUnlock));
        // Only an image input given a record is locked.
        const SubstanceTextureInput record;
        // The record is empty; its pixels come from the lock callback during the start.
        REQUIRE CHECK_EQUAL(kSubstanceOk, substanceHandlePushSetInput(handle, 0, 3, kInputImage, &record, 0));
        const unsigned output = 0;
        substanceHandlePushOutputs(handle, 0, &output, 1, 0);
        CHECK_EQUAL(kSubstanceOk, substanceHandleStart(handle, 0));
        CHECK_EQUAL(3u, g_LockedInput);
        // One lock is matched by one unlock, which is where a host would let go of the pixels.
        CHECK_EQUAL(1, g_Unlocks);
        SubstanceTexture_ result;
        REQUIRE CHECK_EQUAL(kSubstanceOk, substanceHandleGetOutputs(handle, kSubstanceOutputsByUID, 20, 1, &result));
        std::vector<ProceduralInputValue> values = GetDefaultValues(linked.graphs[0]);
        values[3].image = ProceduralImage{g_HalfImage, 2, 1};
        const std::vector<uint8_t> expected = Expected(linked.graphs[0], linked.graphs[0].outputs[0], values);
        CHECK_ARRAY_EQUAL(expected.data(), static_cast<const uint8_t*>(result.buffer), int(expected.size()));
        // The first pixel lies in the black half. Without this check the test would also pass if
        // both drawings ignored the image.
        CHECK_EQUAL(0, static_cast<const uint8_t*>(result.buffer)[0]);
        CountedFree(result.buffer);
    }

    uint8_t g_PreferredFormat = 0xFF;
    // Only notes the requested format and leaves the current record alone, so the pixels pushed
    // with the input are the ones used.
    void RecordPreferred(SubstanceHandle_*, size_t, unsigned, SubstanceTextureInput*, const SubstanceTextureInput* preferred)
    {
        g_PreferredFormat = preferred->pixelFormat;
    }

    // The default value of an image input names the format it asks for; a
    // record in any readable format is sampled as RGBA (grey in all three
    // colour channels, 16 bits by their high byte).
    TEST(Handle_ImageInputs_AskForTheirFormat_AndReadEveryPixelFormat)
    {
        SubstanceContext* context = nullptr;
        substanceContextInitImpl(&context);
        substanceContextSetCallback(context, kSubstanceCallbackInputImageLock, reinterpret_cast<void*>(&RecordPreferred));
        // The image input's default value is the format number stored as a float; here it asks for
        // 16-bit grey. The size exponents of 0 give an output of one pixel.
        const std::vector<uint8_t> package = ProceduralPackageBuilder()
                                                 .AddGraph("Grey")
                                                 .AddInput("mask", 1, kInputImage, float(kSubstancePixelFormatL16))
                                                 .AddInput("$outputsize", 2, kInputInteger2, 0.0f, 0.0f)
                                                 .AddOutput("Grey_Diffuse", 3)
                                                 .Build();
        const std::vector<uint8_t> binary = Link({package});
        ProceduralPackage linked;
        std::string error;
        REQUIRE CHECK(ReadProceduralPackage(binary.data(), binary.size(), linked, error));
        SubstanceHandle_* handle = nullptr;
        REQUIRE CHECK_EQUAL(kSubstanceOk, substanceHandleInit(&handle, context, binary.data(), binary.size(), nullptr));

        const uint8_t rgba8[4] = {64, 128, 192, 255};
        const uint8_t rgb8[3] = {64, 128, 192};
        const uint8_t grey8[1] = {128};
        // The high bytes 0x40, 0x80, 0xC0 and 0xFF are 64, 128, 192 and 255, the same as in the
        // 8-bit arrays. The low bytes are varied, so that reading the wrong half would show.
        const uint16_t rgba16[4] = {0x40FF, 0x8000, 0xC001, 0xFFFF};
        const uint16_t rgb16[3] = {0x40FF, 0x8000, 0xC001};
        const uint16_t grey16[1] = {0x80AA};
        // A pixel in one format and the four bytes it should be sampled as. Formats without alpha
        // read as 255, and grey is repeated in all three colours.
        struct Case
        {
            uint8_t format;
            const void* pixels;
            uint8_t sampled[4];
        };
        const Case cases[] = {
            {kSubstancePixelFormatRGBA8, rgba8, {64, 128, 192, 255}},  {kSubstancePixelFormatRGB8, rgb8, {64, 128, 192, 255}},
            {kSubstancePixelFormatL8, grey8, {128, 128, 128, 255}},    {kSubstancePixelFormatRGBA16, rgba16, {64, 128, 192, 255}},
            {kSubstancePixelFormatRGB16, rgb16, {64, 128, 192, 255}},  {kSubstancePixelFormatL16, grey16, {128, 128, 128, 255}},
        };
        for (const Case& test : cases)
        {
            // Reset to a number no format in the table is expected to have, so a callback that was
            // not called cannot pass on the value from the round before.
            g_PreferredFormat = 0xFF;
            SubstanceTextureInput record;
            record.pixels = test.pixels;
            record.width = 1;
            record.height = 1;
            record.pixelFormat = test.format;
            REQUIRE CHECK_EQUAL(kSubstanceOk, substanceHandlePushSetInput(handle, 0, 0, kInputImage, &record, 0));
            const unsigned uid = linked.graphs[0].outputs[0].linkedUid;
            REQUIRE CHECK_EQUAL(kSubstanceOk, substanceHandlePushOutputs(handle, kSubstancePushOutputsByUID, &uid, 1, 0));
            REQUIRE CHECK_EQUAL(kSubstanceOk, substanceHandleStart(handle, 0));
            // The request follows the input's default in every round, whatever format the pushed
            // record has.
            CHECK_EQUAL(int(kSubstancePixelFormatL16), int(g_PreferredFormat));
            SubstanceTexture_ result;
            REQUIRE CHECK_EQUAL(kSubstanceOk, substanceHandleGetOutputs(handle, kSubstanceOutputsByUID, uid, 1, &result));
            std::vector<ProceduralInputValue> values = GetDefaultValues(linked.graphs[0]);
            // The expected picture uses the converted RGBA bytes as its image, so only the
            // conversion of the pushed format can make a difference.
            values[0].image = ProceduralImage{test.sampled, 1, 1};
            const std::vector<uint8_t> expected = Expected(linked.graphs[0], linked.graphs[0].outputs[0], values);
            CHECK_ARRAY_EQUAL(expected.data(), static_cast<const uint8_t*>(result.buffer), int(expected.size()));
            // This context has no allocation callbacks, so the buffer is returned to the standard
            // heap and not through the counting function.
            std::free(result.buffer);
        }

        // Hints compute nothing; an unknown UID is refused.
        const unsigned uid = linked.graphs[0].outputs[0].linkedUid;
        // As a hint the push may come without a value; the same null without the hint flag is
        // refused for a colour input in the test above.
        CHECK_EQUAL(kSubstanceOk, substanceHandlePushSetInput(handle, kSubstancePushHint, 0, kInputImage, nullptr, 0));
        CHECK_EQUAL(kSubstanceOk, substanceHandlePushOutputs(handle, kSubstancePushOutputsByUID | kSubstancePushHint, &uid, 1, 0));
        CHECK_EQUAL(kSubstanceOk, substanceHandleStart(handle, 0));
        SubstanceTexture_ none;
        // The start succeeded but rendered nothing, and the results of the loop were all fetched,
        // so none is waiting.
        CHECK_EQUAL(int(kSubstanceNoResult), substanceHandleGetOutputs(handle, kSubstanceOutputsByUID, uid, 1, &none));
        const unsigned unknown = 999;
        CHECK_EQUAL(int(kSubstanceUnknownUID), substanceHandlePushOutputs(handle, kSubstancePushOutputsByUID, &unknown, 1, 0));
        substanceHandleRelease(handle);
        substanceContextRelease(context);
    }
}
