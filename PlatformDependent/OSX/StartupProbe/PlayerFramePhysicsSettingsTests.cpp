#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The physics settings games set most, each at two values, through the
// player's own frames (one fixed step each): the bodies must move as the
// setting says, not only read it back.
namespace PlayerFramePhysicsSettingsTestsDetail
{
    using namespace startupprobe;

    // What a script read of one body: travel along x, highest bounce of
    // its underside, height of its centre over its floor, rise over the
    // first five steps, height of its underside when its first contact came.
    struct Reading
    {
        double travel = 0, bounce = 0, height = 0, earlyRise = 0, enterGap = -1;
    };

    // "Name:1.000/0.640/0.500/0.000/-1.000 ..." by name.
    std::map<std::string, Reading> Parse(const std::string& readings)
    {
        std::map<std::string, Reading> byName;
        std::istringstream words(readings);
        std::string word;
        while (words >> word)
        {
            const size_t colon = word.find(':');
            if (colon == std::string::npos)
                continue;
            Reading r;
            if (std::sscanf(word.c_str() + colon + 1, "%lf/%lf/%lf/%lf/%lf", &r.travel, &r.bounce, &r.height,
                            &r.earlyRise, &r.enterGap) == 5)
                byName[word.substr(0, colon)] = r;
        }
        return byName;
    }

    struct SettingRow
    {
        const char* setting;
        const char* bodyA;
        const char* bodyB;
        std::function<bool(const Reading& a, const Reading& b)> differsAsItShould;
        const char* expectation;
    };

    const std::vector<SettingRow>& Rows()
    {
        static const std::vector<SettingRow> rows = {
            // A slide from 5 m/s stops after v^2 / (2 mu g): 12.7 m at 0.1, 1.4 m at 0.9.
            {"frictionCombine", "FrictionMinimum", "FrictionMaximum",
             [](const Reading& a, const Reading& b) { return a.travel > 11.0 && b.travel > 1.2 && b.travel < 1.7; },
             "minimum slides about 12.7 m, maximum about 1.4 m"},
            {"bounceCombine", "BounceMinimum", "BounceMaximum",
             [](const Reading& a, const Reading& b) { return a.bounce < 0.02 && b.bounce > 0.55 && b.bounce < 0.72; },
             "minimum does not bounce, maximum comes back to about 0.64 m"},
            // Sliding, a box on the 30 degree slope goes 2.36 t^2 / 2 down it; held, it stays.
            {"staticFriction", "Static0.3", "Static0.8",
             [](const Reading& a, const Reading& b) { return a.travel < -5.0 && std::abs(b.travel) < 0.01; },
             "a box slides down a slope at a static friction of 0.3 and stays at 0.8"},
            {"detectCollisions", "DetectTrue", "DetectFalse",
             [](const Reading& a, const Reading& b) { return a.height > 0.45 && a.height < 0.55 && b.height < -1.0; },
             "a ball rests on its floor, and passes it once it detects no collisions"},
            {"IgnoreCollision", "IgnoredFalse", "IgnoredTrue",
             [](const Reading& a, const Reading& b) { return a.height > 0.45 && a.height < 0.55 && b.height < -1.0; },
             "a ball rests on its floor, and passes it once ignored"},
            {"IgnoreLayerCollision", "LayersMeeting", "LayersApart",
             [](const Reading& a, const Reading& b) { return a.height > 0.45 && a.height < 0.55 && b.height < -1.0; },
             "a ball rests on a floor of a meeting layer, and passes one of an ignored pair"},
            {"maxDepenetrationVelocity", "DepenetrationFree", "DepenetrationCapped",
             [](const Reading& a, const Reading& b) { return b.earlyRise <= 0.101 && a.earlyRise > 2.0 * b.earlyRise; },
             "a sunk box rises fast uncapped, and at most 1 m/s capped at 1"},
            // Dropped from 0.2 m on a floor of offset 0.01: the steps pass 0.118, 0.090,
            // 0.059, 0.023; a contact within 0.11 comes after the step from 0.090, one
            // within 0.02 only once the ball is in the floor. Both rest on it.
            {"contactOffset", "Offset0.01", "Offset0.10",
             [](const Reading& a, const Reading& b) {
                 return a.enterGap < 0.015 && b.enterGap > 0.03 && std::abs(a.height - 0.5) < 0.01 &&
                        std::abs(b.height - 0.5) < 0.01;
             },
             "a ball's first contact comes 0.06 m over the floor at offset 0.1, and it rests on it"},
            {"defaultContactOffset", "Offset0.01", "OffsetDefault0.10",
             [](const Reading& a, const Reading& b) {
                 return a.enterGap < 0.015 && b.enterGap > 0.03 && std::abs(b.height - 0.5) < 0.01;
             },
             "a collider made with a default offset of 0.1 meets its floor as one of offset 0.1"},
        };
        return rows;
    }

    struct SettingsFixture
    {
        SettingsFixture() : scripts(LoadProbeAssembly("frameScripts")) {}
        ~SettingsFixture()
        {
            if (scripts != nullptr)
            {
                Call("Clear");
                CallStatic(scripts, "FrameProbe", "FrameLog", "Take", nullptr);
            }
        }

        std::string Call(const char* method, const char* argument = nullptr)
        {
            return CallStatic(scripts, "FrameProbe", "SettingsScenes", method, argument);
        }

        // How far (mm) the top of a stack of ten boxes of `iterations` sinks in 2 s; negative when not built.
        double StackSinking(const char* iterations)
        {
            if (Call("BuildStack", iterations) != "ok")
                return -1;
            for (int i = 0; i < 100; ++i)
                PlayerLoop(true, true, nullptr);
            return std::atof(Call("StackSinking").c_str());
        }

        MonoImage* scripts;
    };
}

SUITE(PlayerFramePhysicsSettingsTests)
{
    using namespace PlayerFramePhysicsSettingsTestsDetail;

    TEST_FIXTURE(SettingsFixture, EachSetting_MovesTheBodiesAsItSays)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildSettingLanes"));
        // 4 s of fixed steps: the slides stop and the stacks settle.
        for (int i = 0; i < 200; ++i)
            PlayerLoop(true, true, nullptr);
        const std::string readings = Call("Readings");
        const std::map<std::string, Reading> byName = Parse(readings);
        for (const SettingRow& row : Rows())
        {
            const auto a = byName.find(row.bodyA), b = byName.find(row.bodyB);
            const bool seen = a != byName.end() && b != byName.end();
            const std::string expected = std::string(row.setting) + ": " + row.expectation;
            CHECK_EQUAL(expected, seen && row.differsAsItShould(a->second, b->second)
                                      ? expected
                                      : std::string(row.setting) + ": " + readings);
        }
    }

    // A stack of ten boxes sinks into itself with few iterations; thirty hold it.
    TEST_FIXTURE(SettingsFixture, SolverIterationCount_HoldsAStackUp)
    {
        REQUIRE CHECK(scripts != nullptr);
        const double few = StackSinking("1"), many = StackSinking("30");
        const std::string seen = "sinks " + std::to_string(few) + " mm at 1, " + std::to_string(many) + " mm at 30";
        CHECK_EQUAL("holds", few > 0 && many >= 0 && many < 0.5 * few ? "holds" : seen);
    }
}
