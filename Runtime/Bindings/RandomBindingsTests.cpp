#include "Runtime/Math/Random/Random.h"
#include "Runtime/Bindings/ScriptProbeCall.h"
#include "Runtime/Mono/ScriptFrameFixture.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    // The script generator is put back as it was after each test.
    struct RandomFixture : scriptframetest::ScriptFrameFixture
    {
        RandomFixture() : saved(GetScriptingRand()) {}
        ~RandomFixture() override { GetScriptingRand() = saved; }

        ScriptProbeCall Run{"RandomProbe"};

        Rand saved;
    };

    using scriptprobe::Bits;

    // The space-separated fields of a probe's text, as floats from their bits.
    std::vector<float> Floats(const std::string& text, size_t count)
    {
        std::istringstream in(text);
        std::vector<float> values;
        for (size_t i = 0; i < count; ++i)
        {
            int32_t bits = 0;
            in >> bits;
            values.push_back(std::bit_cast<float>(bits));
        }
        return values;
    }
}

SUITE(RandomBindingsTests)
{
    TEST_FIXTURE(RandomFixture, SeedChainAndKnownSequences)
    {
        CHECK_EQUAL("0", Run("SeedThenSeed", 0));
        const Rand& state = GetScriptingRand();
        CHECK_EQUAL(0u, state.x);
        CHECK_EQUAL(1u, state.y);
        CHECK_EQUAL(1812433254u, state.z);
        CHECK_EQUAL(1900727103u, state.w);

        // The first draw is 1900725526; x takes the old y.
        CHECK_EQUAL(Bits(0.58413965f) + " seed 1", Run("Values", 1));
        CHECK_EQUAL(1900725526u, GetScriptingRand().w);

        Run("SeedThenSeed", 42);
        CHECK_EQUAL("3 2 5 7 4", Run("Ints", 0, 10, 5));

        // After a draw the seed property shows a state word, not the seed.
        Run("SeedThenSeed", 7);
        const std::string afterOneDraw = Run("Values", 1);
        CHECK_EQUAL("seed -197869116", afterOneDraw.substr(afterOneDraw.find("seed")));

        // The same seed and calls give the same results.
        Run("SeedThenSeed", 1234);
        const std::string first = Run("Floats", -5.0f, 5.0f, 4) + Run("Ints", -100, 100, 4) + Run("Shape", "rotation");
        Run("SeedThenSeed", 1234);
        CHECK_EQUAL(first, Run("Floats", -5.0f, 5.0f, 4) + Run("Ints", -100, 100, 4) + Run("Shape", "rotation"));
    }

    TEST_FIXTURE(RandomFixture, IntegerRangeBoundsAndDraws)
    {
        Run("SeedThenSeed", 99);
        // Equal bounds give min and leave the state alone.
        CHECK_EQUAL("5 5 5", Run("Ints", 5, 5, 3));
        CHECK_EQUAL("99", Run("SeedThenSeed", 99));
        CHECK_EQUAL(99u, GetScriptingRand().x);

        CHECK_EQUAL("0 0 0 0 0 0", Run("Ints", 0, 1, 6));
        CHECK_EQUAL("1 1 1 1 1 1", Run("Ints", 1, 0, 6));
        // min > max: (max, min], so min occurs and max never does.
        std::istringstream down(Run("Ints", 3, -3, 400));
        std::istringstream up(Run("Ints", -3, 3, 400));
        int lowest = 100, highest = -100, downLowest = 100, downHighest = -100;
        for (int value; up >> value;)
            lowest = std::min(lowest, value), highest = std::max(highest, value);
        for (int value; down >> value;)
            downLowest = std::min(downLowest, value), downHighest = std::max(downHighest, value);
        CHECK_EQUAL(-3, lowest);
        CHECK_EQUAL(2, highest);
        CHECK_EQUAL(-2, downLowest);
        CHECK_EQUAL(3, downHighest);

        // Bounds whose difference is beyond the signed range still work.
        std::istringstream wide(Run("Ints", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 50));
        int count = 0;
        for (int value; wide >> value; ++count)
            CHECK(value != std::numeric_limits<int>::max());
        CHECK_EQUAL(50, count);
    }

    TEST_FIXTURE(RandomFixture, UnitFloatEndsAndFloatRange)
    {
        struct Case
        {
            uint32_t w;      // with x = 0 the draw is w ^ (w >> 19)
            float unit;
        };
        const Case cases[] = {
            {0u, 0.0f},
            {0x7FFFF0u, 1.0f},  // the draw's low 23 bits are all ones
        };
        for (const Case& c : cases)
        {
            Rand& rand = GetScriptingRand();
            rand.x = 0;
            rand.w = c.w;
            const std::string drawn = Run("Values", 1);
            CHECK_EQUAL(Bits(c.unit), drawn.substr(0, drawn.find(' ')));
            // Range(0, 1) is 1 - u: the same draw read through Range.
            rand.x = 0;
            rand.w = c.w;
            CHECK_EQUAL(Bits(1.0f - c.unit), Run("Floats", 0.0f, 1.0f, 1));
        }

        Run("SeedThenSeed", 3);
        CHECK_EQUAL("1073741824 1073741824 1073741824", Run("Floats", 2.0f, 2.0f, 3));
        // Reversed bounds blend the same way.
        Run("SeedThenSeed", 3);
        const std::vector<float> forward = Floats(Run("Floats", 10.0f, 20.0f, 1), 1);
        Run("SeedThenSeed", 3);
        const std::vector<float> backward = Floats(Run("Floats", 20.0f, 10.0f, 1), 1);
        CHECK_CLOSE(30.0f, forward[0] + backward[0], 1e-4f);
    }

    TEST_FIXTURE(RandomFixture, ShapesDrawInOrderAndStayOnTheirSurfaces)
    {
        struct Case
        {
            const char* shape;
            size_t components;
            int draws;
            float lengthLow, lengthHigh;
        };
        const Case cases[] = {
            {"insideUnitSphere", 3, 3, 0.0f, 1.0001f},
            {"onUnitSphere", 3, 2, 0.9999f, 1.0001f},
            {"insideUnitCircle", 2, 2, 0.0f, 1.0001f},
            {"rotation", 4, 4, 0.9999f, 1.0001f},
            {"rotationUniform", 4, 3, 0.9999f, 1.0001f},
        };
        for (const Case& c : cases)
        {
            for (int seed = 1; seed <= 40; ++seed)
            {
                Run("SeedThenSeed", seed);
                const std::string text = Run("Shape", c.shape);
                const std::vector<float> v = Floats(text, c.components);
                float squared = 0.0f;
                for (float component : v)
                    squared += component * component;
                CHECK(std::sqrt(squared) >= c.lengthLow && std::sqrt(squared) <= c.lengthHigh);
                if (c.components == 4)
                    CHECK(v[3] >= 0.0f);

                // It took exactly its number of draws.
                Run("SeedThenSeed", seed);
                const std::string values = Run("Values", c.draws);
                CHECK_EQUAL(values.substr(values.find("seed")), text.substr(text.find("seed")));
            }
        }

        // The sphere's z is Range(-1, 1) of the first draw.
        Run("SeedThenSeed", 5);
        const float z = Floats(Run("Shape", "onUnitSphere"), 3)[2];
        Run("SeedThenSeed", 5);
        CHECK_EQUAL(Bits(z), Run("Floats", -1.0f, 1.0f, 1));
    }
}
