/*
 * Runs small script scenarios against the terrain data and terrain collider bindings and compares
 * the text each one returns with an expected string. The fixture registers the bindings and
 * reloads the scripting scope, Created() has a script make a terrain data and notes its instance
 * ID, and Probe() runs a named scenario with the given arguments. Cases that write get a terrain
 * data of their own, so their readings start from an untouched state. Messages that native code is
 * expected to log are announced before the probe that triggers them. The fixture's destructor then
 * looks the noted IDs up again and destroys what is left.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainDataBindings.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"
#include "Runtime/TerrainPhysics/TerrainColliderBindings.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <limits>
#include <string>
#include <vector>

using namespace runtimebindingstest;

namespace
{
    // Written as the probe reports an exception: type, colon, message. The SetHeights cases append
    // their four readings straight to it, so it carries no trailing space.
    const char kOutOfBounds[] = "System.ArgumentException: Trying to access out-of-bounds terrain height information.";

    // Every test below builds on this fixture; scope comes from its base.
    struct TerrainDataBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        TerrainDataBindingsFixture()
        {
            // Both sets of calls are registered before the reload. The collider set serves
            // ColliderData_FollowsTheScriptAndRefusesADestroyedCollider.
            ExportTerrainDataBindings();
            ExportTerrainColliderBindings();
            scope.Reload();
        }

        // Each adder supplies one script argument, and they are handed on in the order given, so a
        // call has to list them as the scenario expects them.
        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return ProbeOf("TerrainDataProbe", scenario, adders...);
        }

        // A terrain data made by a script; the object table owns it.
        TerrainData* Created()
        {
            ScriptingInvocation call(scriptmanagertest::GameClass("", "TerrainDataProbe"), "Create");
            MonoObject* script = call.Invoke();
            TerrainData* data = bindings::NativeOf<TerrainData>(script);
            // A failed creation is returned as null and not noted, so callers check the result
            // with REQUIRE before using it.
            if (data != nullptr)
                created.push_back(data->GetInstanceID());
            return data;
        }

        // The alpha maps are objects of their own, as they are in a file.
        ~TerrainDataBindingsFixture() override
        {
            // Goes by ID because a test may have destroyed its terrain data already, as the Reads
            // test does with its doomed one.
            for (int id : created)
            {
                // A dynamic_cast of null gives null, so an ID that no longer resolves skips the
                // alpha maps. They have to go before the terrain data, since the list that names
                // them lives inside it.
                if (TerrainData* data = dynamic_cast<TerrainData*>(Object::IDToPointer(id)))
                    for (const PPtr<Texture2D>& alphamap : data->GetSplatDatabase().GetAlphaTextures())
                        if (Texture2D* texture = alphamap)
                            DestroySingleObject(texture);
                DestroyObjectHighLevel(Object::IDToPointer(id));
            }
        }

        // Instance IDs from Created(), kept instead of pointers, which would dangle once a test
        // destroys the object itself.
        std::vector<int> created;
    };
}

SUITE(TerrainDataBindingsTests)
{
    TEST_FIXTURE(TerrainDataBindingsFixture, ScriptCreatedData_HasTheSmallestMapAndAnswersAtOnce)
    {
        TerrainData* data = Created();
        REQUIRE CHECK(data != nullptr);
        CHECK(data->GetInstanceID() < 0);
        int levels = 0;
        // Asking for 0 yields the smallest resolution the height map supports, so the test does
        // not fix that number itself. The levels result is required by the call but not used here.
        const int smallest = Heightmap::ResolutionForRequest(0, levels);
        CHECK_EQUAL(smallest, data->GetHeightmap().GetWidth());
        // 48 cells at 16 per patch make 3 whole patches a side, and the resolution is expected to
        // read back as exactly 48.
        data->GetDetailDatabase().SetDetailResolution(48, 16);
        // Nine numbers in three groups: height map, detail and alpha map sizes, each given three
        // times. Only 48 is fixed; the others are asked of the native object.
        const std::string expected = std::to_string(smallest) + " " + std::to_string(smallest) + " " + std::to_string(smallest) + " 48 48 48 " +
                                     std::to_string(data->GetSplatDatabase().GetAlphamapResolution()) + " " +
                                     std::to_string(data->GetSplatDatabase().GetAlphamapResolution()) + " " +
                                     std::to_string(data->GetSplatDatabase().GetAlphamapResolution());
        CHECK_EQUAL(expected, Probe("Sizes", Obj(Scripting::ScriptingWrapperFor(data))));
    }

    // The leading argument checks come before the object check.
    TEST_FIXTURE(TerrainDataBindingsFixture, Reads_OnTheMapOnly_AndLeadingChecksBeforeTheObject)
    {
        TerrainData* data = Created();
        REQUIRE CHECK(data != nullptr);
        const std::string size = std::to_string(data->GetHeightmap().GetWidth());
        TerrainData* doomed = Created();
        REQUIRE CHECK(doomed != nullptr);
        // The wrapper has to be taken while the object lives. It outlasts the native object, which
        // gives the script a reference whose native side is gone.
        MonoObject* gone = Scripting::ScriptingWrapperFor(doomed);
        DestroySingleObject(doomed);
        struct Case
        {
            const char* which;
            std::string expected;
        };
        // The cases with a destroyed object come in pairs that fix the order of the checks: with a
        // negative argument the argument error wins, and with good arguments the same object gives
        // the NullReferenceException.
        const Case cases[] = {
            {"whole", size + "x" + size},
            {"one column more", kOutOfBounds},
            {"negative end", kOutOfBounds},
            {"negative width", kOutOfBounds},
            {"negative base, gone", kOutOfBounds},
            {"gone", "System.NullReferenceException: "},
            {"negative alpha, gone", "System.ArgumentException: Invalid argument for GetAlphaMaps"},
            {"alphas, gone", "System.NullReferenceException: "},
        };
        // One terrain data serves all cases, because this scenario is only expected to read.
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, Probe("Reads", Obj(Scripting::ScriptingWrapperFor(data)), Obj(gone), Str(test.which)));
    }

    // Null, short and misplaced arrays are refused before anything is
    // written; the readings after each are of (1, 2), (2, 2), the last
    // column's first row and (0, 0).
    TEST_FIXTURE(TerrainDataBindingsFixture, SetHeights_RefusesBadArraysAndRegionsWritingNothing)
    {
        struct Case
        {
            const char* which;
            std::string expected;
        };
        // Starts with a space so that it can follow any exception text. The zeros are the four
        // readings of a map nobody has written to.
        const std::string untouched = " 0 0 0 0";
        // The accepted write leaves 250 at (1, 2) and 500 at (2, 2). That shows the readings do
        // notice a write, so the zeros in the refused cases mean something.
        const Case cases[] = {
            {"whole", "done 250 500 0 0"},
            {"null", "System.NullReferenceException: (null)" + untouched},
            {"null region", "System.NullReferenceException: (null)" + untouched},
            {"short", kOutOfBounds + untouched},
            {"short delayed", kOutOfBounds + untouched},
            {"outside", kOutOfBounds + untouched},
            {"negative", kOutOfBounds + untouched},
        };
        for (const Case& test : cases)
        {
            // A fresh map for each case: the first one writes, and its 250 and 500 would otherwise
            // show up in the readings of the refused cases.
            TerrainData* data = Created();
            REQUIRE CHECK(data != nullptr);
            CHECK_EQUAL(test.expected, Probe("SetHeights", Obj(Scripting::ScriptingWrapperFor(data)), Str(test.which)));
        }
    }

    // A script's NaN position reads the map's first sample; an infinite one
    // reads as a position far past the edge does.
    TEST_FIXTURE(TerrainDataBindingsFixture, InterpolatedReads_OfNaNAndInfinity_AreThoseOfTheEdge)
    {
        TerrainData* data = Created();
        REQUIRE CHECK(data != nullptr);
        Heightmap& map = data->GetHeightmap();
        const int w = map.GetWidth();
        const int h = map.GetHeight();
        // Row by row: sample (x, y) sits at y * w + x, the layout SetHeights is given below.
        std::vector<float> ramp(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ramp[size_t(y) * size_t(w) + size_t(x)] = 0.1f + 0.5f * float(x) / float(w - 1) +
                                                          0.25f * float(y) / float(h - 1);
        map.SetHeights(0, 0, w, h, ramp.data(), false);
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        struct Case
        {
            // x and y are the position under test; sameAsX and sameAsY are an ordinary position
            // that has to give the same text. The pair 3.0e9 and -3.0e9 is finite but beyond a
            // 32-bit int, whose largest value is 2147483647, so it also covers positions that
            // cannot simply be converted to a sample index.
            float x, y;
            float sameAsX, sameAsY;
        };
        // Twice the map's size, or as far before it, lies past every sample a
        // reading there touches.
        const Case cases[] = {
            {nan, nan, 0.0f, 0.0f},  {inf, 0.5f, 2.0f, 0.5f},   {-inf, 0.5f, -1.0f, 0.5f},
            {0.5f, inf, 0.5f, 2.0f}, {0.25f, nan, 0.25f, 0.0f}, {3.0e9f, -3.0e9f, 2.0f, -1.0f},
        };
        MonoObject* script = Scripting::ScriptingWrapperFor(data);
        // Both texts come from the same scenario, so the test needs no fixed heights and does not
        // depend on how the samples are blended.
        for (const Case& test : cases)
            CHECK_EQUAL(Probe("Interpolated", Obj(script), Float(test.sameAsX), Float(test.sameAsY)),
                        Probe("Interpolated", Obj(script), Float(test.x), Float(test.y)));
    }

    // Readings: the density of prototype 0 and of the painted one at (3, 4),
    // then how many prototypes the map holds.
    TEST_FIXTURE(TerrainDataBindingsFixture, DetailLayerPastTheByte_IsRefusedAndLeavesPrototypeZeroAlone)
    {
        // A null error means that no message is expected for the case.
        struct Case
        {
            int layer;
            const char* expected;
            const char* error;
        };
        // A byte names 0 to 255, so 255 is the last layer that can be painted and reads back 7.
        // Cut down to a byte, 256 would become 0 and 299 would become 43; the first reading shows
        // that prototype 0 was not painted in their place. The last reading shows that a refused
        // layer leaves no prototype behind.
        const Case cases[] = {
            {255, "0 7 1", nullptr},
            {256, "0 0 0", "Detail layer 256 cannot be painted: a terrain's detail patches name at most 256 prototypes"},
            {299, "0 0 0", "Detail layer 299 cannot be painted: a terrain's detail patches name at most 256 prototypes"},
        };
        for (const Case& test : cases)
        {
            TerrainData* data = Created();
            REQUIRE CHECK(data != nullptr);
            // The expectation has to be in place before the probe, which is what triggers the
            // message.
            if (test.error != nullptr)
                ExpectLogMessageTriggeredByTest(LogType_Error, test.error);
            CHECK_EQUAL(test.expected, Probe("DetailLayerPastTheByte", Obj(Scripting::ScriptingWrapperFor(data)), Int(test.layer)));
        }
    }

    // Readings after each: the density at (3, 4) and at (31, 4). A region
    // off the alpha map is refused by the texture's write, which logs it;
    // the script goes on.
    TEST_FIXTURE(TerrainDataBindingsFixture, DetailAndAlphaWrites_RefuseBadArraysAndRegions)
    {
        struct Case
        {
            const char* scenario;
            const char* which;
            const char* expected;
            const char* error;
        };
        // Shared by the three alpha cases whose script still ends with "done": the refusal shows
        // only in the log and in the readings.
        const char* const offTheMap = "Texture rectangle is out of bounds";
        // The "outside" cases set the two writes apart. The detail write keeps the cells that lie
        // on the map, so (31, 4) reads 7, while the alpha write is refused as a whole and both
        // readings stay 0.
        const Case cases[] = {
            {"SetDetails", "whole", "done 7 0", nullptr},
            {"SetDetails", "null", "System.NullReferenceException: (null) 0 0", nullptr},
            {"SetDetails", "short", "System.ArgumentException: Invalid argument for SetDetailLayer 0 0", nullptr},
            {"SetDetails", "outside", "done 0 7", nullptr},
            {"SetDetails", "read negative", "System.ArgumentException: Invalid argument for GetDetailLayer 0 0", nullptr},
            {"SetAlphas", "whole", "done 600 0", nullptr},
            {"SetAlphas", "null", "System.NullReferenceException: (null) 0 0", nullptr},
            {"SetAlphas", "short", "System.ArgumentException: Invalid argument for SetAlphaMaps 0 0", nullptr},
            {"SetAlphas", "outside", "done 0 0", offTheMap},
            {"SetAlphas", "negative", "done 0 0", offTheMap},
            {"SetAlphas", "too large", "done 0 0", offTheMap},
        };
        for (const Case& test : cases)
        {
            TerrainData* data = Created();
            REQUIRE CHECK(data != nullptr);
            // Splat layers without textures are reported as they are set.
            if (std::string(test.scenario) == "SetAlphas")
            {
                // One message for each of the two layers the scenario sets. They are expected in
                // the null and short cases too, so the layers are set before the array is refused.
                ExpectLogMessageTriggeredByTest(LogType_Error, "TerrainData is missing splat texture 0.");
                ExpectLogMessageTriggeredByTest(LogType_Error, "TerrainData is missing splat texture 1.");
            }
            if (test.error != nullptr)
                ExpectLogMessageTriggeredByTest(LogType_Error, test.error);
            CHECK_EQUAL(test.expected, Probe(test.scenario, Obj(Scripting::ScriptingWrapperFor(data)), Str(test.which)));
        }
    }

    // A grass brush at the terrain's edge: the cells on the map are written
    // and read, the rest of the brush is left alone, and a map without
    // detail resolution reads zeros with its error instead of an exception.
    TEST_FIXTURE(TerrainDataBindingsFixture, DetailLayerBrushPastTheEdge_TouchesOnlyTheCellsOnTheMap)
    {
        struct Case
        {
            const char* which;
            const char* expected;
        };
        // Each text is a 3 by 3 block, one group per row. With the brush numbered 1 to 9 row by
        // row, the low corner keeps only 8 and 9 from its last row, and the high corner only 1 and
        // 2 from its first.
        const Case cases[] = {
            {"low corner", "000 000 089"},
            {"high corner", "120 000 000"},
            {"no resolution", "000 000 000"},
        };
        for (const Case& test : cases)
        {
            TerrainData* data = Created();
            REQUIRE CHECK(data != nullptr);
            if (std::string(test.which) == "no resolution")
                ExpectLogMessageTriggeredByTest(LogType_Error, "Terrain has zero detail resolution");
            CHECK_EQUAL(test.expected, Probe("DetailsAtTheEdges", Obj(Scripting::ScriptingWrapperFor(data)), Str(test.which)));
        }
    }

    TEST_FIXTURE(TerrainDataBindingsFixture, Prototypes_RoundTripAndANullElementChangesNothing)
    {
        TerrainData* data = Created();
        REQUIRE CHECK(data != nullptr);
        Norvo::GameObject* prefab = NewTestObject<Norvo::GameObject>(true);
        Norvo::GameObject* doomed = NewTestObject<Norvo::GameObject>(false);
        // Taken before the object is destroyed, so the script receives a reference to a prefab
        // that no longer exists.
        MonoObject* doomedScript = Scripting::ScriptingWrapperFor(doomed);
        DestroySingleObject(doomed);
        // Comes from the second tree prototype, whose prefab reference is empty, as the check on
        // trees[1] below shows.
        ExpectLogMessageTriggeredByTest(LogType_Error, "A tree couldn't be loaded because the prefab is missing.");
        // The bare prefab has nothing to draw a tree with.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "couldn't be instanced because the prefab contains no valid mesh renderer.");
        // Elements count from 0, so "Element 2" is the third one. The 2 after the first refusal
        // agrees with the two tree prototypes found below: the array with the null element
        // replaced nothing.
        CHECK_EQUAL("2 True 2000 3000 500 | System.NullReferenceException: Element 2 is null 2 System.NullReferenceException: Element 2 is null "
                    "System.NullReferenceException: Element 2 is null 1 | 0",
                    Probe("Prototypes", Obj(Scripting::ScriptingWrapperFor(data)), Obj(Scripting::ScriptingWrapperFor(prefab)), Obj(doomedScript)));
        const dynamic_array<TreePrototype>& trees = data->GetTreeDatabase().GetTreePrototypes();
        // REQUIRE ends the test here on a wrong count, before trees[0] and trees[1] are indexed.
        REQUIRE CHECK_EQUAL(2u, uint32_t(trees.size()));
        CHECK_EQUAL(prefab->GetInstanceID(), trees[0].prefab.GetInstanceID());
        // An instance ID of 0 is an empty reference: the prototype itself is kept although it has
        // no prefab.
        CHECK_EQUAL(0, trees[1].prefab.GetInstanceID());
        CHECK(data->GetDetailDatabase().GetDetailPrototypes().empty());
    }

    TEST_FIXTURE(TerrainDataBindingsFixture, TreeInstances_ValidatedOnEntryAndFixedInPlace)
    {
        TerrainData* data = Created();
        REQUIRE CHECK(data != nullptr);
        // Once for each prototype without a prefab.
        ExpectLogMessageTriggeredByTest(LogType_Error, "A tree couldn't be loaded because the prefab is missing.");
        ExpectLogMessageTriggeredByTest(LogType_Error, "A tree couldn't be loaded because the prefab is missing.");
        // In order: a null array is refused, two instances are stored, a height scale is changed,
        // edits to position or prototype are refused, and bad indices are refused. Scales read in
        // thousandths, so "stored 3000" is the 3.0 checked natively below.
        CHECK_EQUAL("System.NullReferenceException: (null) | 2 0 1000 300 | stored 3000 | System.ArgumentException: Cannot change the tree position."
                    " | System.ArgumentException: Cannot change the tree position. | System.ArgumentException: Cannot change the tree prototype."
                    " | System.IndexOutOfRangeException: index | System.IndexOutOfRangeException: index"
                    " | System.IndexOutOfRangeException: index",
                    Probe("Trees", Obj(Scripting::ScriptingWrapperFor(data))));
        const dynamic_array<TreeInstance>& instances = data->GetTreeDatabase().GetInstances();
        REQUIRE CHECK_EQUAL(2u, uint32_t(instances.size()));
        // The accepted edit reached the native instance itself, not just a script copy. Exact
        // comparison works because 3.0 and 0.5 have exact float values.
        CHECK_EQUAL(3.0f, instances[0].heightScale);
        CHECK_EQUAL(0.5f, instances[0].position.z);
    }

    TEST_FIXTURE(TerrainDataBindingsFixture, WorkerThread_GetsTheMainThreadMessageBeforeAnyArgumentCheck)
    {
        TerrainData* data = Created();
        REQUIRE CHECK(data != nullptr);
        // Has to exist before the probe runs, or the worker's message would be logged without
        // being captured.
        logtest::LogCapture capture;
        const std::string result = Probe("FromWorker", Obj(Scripting::ScriptingWrapperFor(data)));
        // Only the first line is compared. Without a line break find() gives npos, and substr()
        // then takes the whole text.
        CHECK_EQUAL("System.ArgumentException: GetHeights can only be called from the main thread.", result.substr(0, result.find('\n')));
        // The refusal is reported twice: as the script's exception and as a log message.
        CHECK(capture.Text().find("GetHeights can only be called from the main thread.") != std::string::npos);
    }

    TEST_FIXTURE(TerrainDataBindingsFixture, ColliderData_FollowsTheScriptAndRefusesADestroyedCollider)
    {
        TerrainData* data = Created();
        REQUIRE CHECK(data != nullptr);
        TerrainCollider* collider = NewTestObject<TerrainCollider>(true);
        TerrainCollider* doomed = NewTestObject<TerrainCollider>(false);
        MonoObject* doomedScript = Scripting::ScriptingWrapperFor(doomed);
        DestroySingleObject(doomed);
        // Two answers for the living collider, then the exception for the destroyed one, whose
        // wrapper was taken while it still existed.
        CHECK_EQUAL("True True System.NullReferenceException: ",
                    Probe("ColliderData", Obj(Scripting::ScriptingWrapperFor(collider)), Obj(Scripting::ScriptingWrapperFor(data)),
                          Obj(doomedScript)));
        // Checked on the native side: after the scenario the collider holds no terrain data, so it
        // keeps no reference to the one the fixture is about to destroy.
        CHECK(collider->GetTerrainData() == nullptr);
    }
}
