/*
 * Tests the script calls for navigation queries, paths, area costs and settings against a real
 * manager holding small grid tiles. The fixture borrows the global manager or starts one, swaps in
 * its own area table and puts things back at the end. Tests that need a mesh call LoadTiles first;
 * the ones about missing data leave that call out. Results come back from the script probes as
 * text, with lengths and costs in thousandths, and are compared with fixed strings or with a
 * summary computed natively from the manager.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/AI/Bindings/NavMeshBindings.h"
#include "Runtime/AI/Bindings/Tests/NavBindingsTestFixture.h"
#include "Runtime/AI/Internal/NavMeshAreas.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/Tests/NavDataTestSupport.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <string>

using namespace runtimebindingstest;

namespace
{
    // The fixture takes a single export function, so the two groups of calls are joined here.
    void ExportQueryAndPathCalls()
    {
        ExportNavMeshBindings();
        ExportNavMeshPathBindings();
    }

    // The global manager and area table, made for the test when the run has
    // none. Tiles (0, 0) and (1, 0) are joined, (3, 0) stands apart.
    struct QueryBindingsFixture : navbindingstest::BindingsFixture
    {
        // Both members are set before the body runs, so they record the state from before the test
        // changed it: whether a manager existed and which area table was in the context.
        QueryBindingsFixture()
            : BindingsFixture(&ExportQueryAndPathCalls, "NavMeshQueryProbe"), ownsManager(GetNavMeshManagerPtr() == nullptr),
              savedAreas(GetManagerPtrFromContext(ManagerContext::kNavMeshAreas))
        {
            if (ownsManager)
                InitializeNavMeshManager();
            areas = NewTestObject<NavMeshAreas>(true);
            areas->Reset();
            SetManagerPtrInContext(ManagerContext::kNavMeshAreas, areas);
        }

        // This body runs before the base fixture's destructor, so the context has its former area
        // table back before the base class winds down. The manager is cleaned up only if this
        // fixture started it.
        ~QueryBindingsFixture() override
        {
            SetManagerPtrInContext(ManagerContext::kNavMeshAreas, savedAreas);
            if (ownsManager)
                CleanupNavMeshManager();
        }

        // Kept out of the constructor so that tests can also run on a manager without data.
        // REQUIRE ends the test at once if loading fails, as the later comparisons would mean
        // nothing.
        void LoadTiles()
        {
            NavMeshData* data = navtest::FillData(NewTestObject<NavMeshData>(true),
                                                  {navtest::GridTile(0, 0), navtest::GridTile(1, 0), navtest::GridTile(3, 0)});
            REQUIRE CHECK(GetNavMeshManager().LoadData(data));
        }

        // What the probes' summary says of the manager's own triangulation.
        static std::string Summary(bool withAreas)
        {
            NavMeshManager::Triangulation triangulation;
            GetNavMeshManager().Triangulate(triangulation);
            // Coordinates are rounded to whole thousandths before they are added, so the sum is an
            // exact integer and does not depend on the order of the vertices or on float addition.
            long long coordinates = 0, indices = 0, areas = 0;
            for (const Vector3f& v : triangulation.vertices)
                coordinates += std::llround(v.x * 1000.0F) + std::llround(v.y * 1000.0F) + std::llround(v.z * 1000.0F);
            for (int32_t index : triangulation.indices)
                indices += index;
            for (int32_t area : triangulation.areas)
                areas += area;
            // The fields are vertex count, index count, area count, coordinate sum and index sum.
            // Without areas a dash fills the third place and the area sum at the end is left out,
            // so the other fields keep their positions.
            std::string text = std::to_string(triangulation.vertices.size()) + " " + std::to_string(triangulation.indices.size()) + " " +
                               (withAreas ? std::to_string(triangulation.areas.size()) : std::string("-")) + " " +
                               std::to_string(coordinates) + " " + std::to_string(indices);
            return withAreas ? text + " " + std::to_string(areas) : text;
        }

        // Tells the destructor whether ending the manager is this fixture's duty.
        bool ownsManager;
        Object* savedAreas;
        NavMeshAreas* areas = nullptr;
    };
}

SUITE(NavMeshQueryBindingsTests)
{
    TEST_FIXTURE(QueryBindingsFixture, EveryDeclaredCallResolves)
    {
        struct Block
        {
            const char* className;
            int calls;
        };
        // Two script classes are counted, which is why the fixture exports both groups of calls.
        for (const Block& block : {Block{"NavMesh", 18}, Block{"NavMeshPath", 6}})
        {
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(block.calls, bindingstest::CountInternalCalls("NorvoEngine", block.className, &unresolved, &resolved));
            CHECK_EQUAL(block.calls, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    // Path result, status, then corners through both calls; partial paths
    // count as found, only a path of no polygon does not.
    TEST_FIXTURE(QueryBindingsFixture, CalculatePath_TrueUnlessNoPolygon)
    {
        LoadTiles();
        struct Case
        {
            float targetX, targetZ;
            const char* expected;
        };
        // The first target lies near the start at 1, 1 and is reached in a straight line of two
        // corners. The second cannot be reached, because nothing joins the tile standing apart to
        // the others, yet the call still returns true. The third finds no polygon and leaves no
        // corners.
        const Case cases[] = {
            {2.0F, 2.0F, "True PathComplete 2 2 [1000,0,1000 2000,0,2000]"},
            {35.0F, 5.0F, "True PathPartial"},
            {60.0F, 60.0F, "False PathInvalid 0 0 []"},
        };
        for (const Case& c : cases)
        {
            // Only as many characters as the expected text has are compared. The partial case can
            // therefore stop after its status and leave its corners open, while the other two are
            // checked up to the closing bracket.
            const std::string seen = Probe("Path", Float(1.0F), Float(1.0F), Float(c.targetX), Float(c.targetZ));
            CHECK_EQUAL(c.expected, seen.substr(0, std::string(c.expected).size()));
        }
    }

    TEST_FIXTURE(QueryBindingsFixture, Corners_BoundedByTheArrayAndGoneAfterClear)
    {
        LoadTiles();
        // A path over several polygons: length 1 takes nothing, clearing
        // leaves no corner, the status stays.
        CHECK_EQUAL("0 4 0 PathComplete", Probe("CornerBounds", Float(1.0F), Float(1.0F), Float(18.0F), Float(8.0F)));
    }

    TEST_FIXTURE(QueryBindingsFixture, PathCalls_NullOrDestroyedPathRaise)
    {
        // With a mesh loaded, the exceptions below can only be put down to the path argument and
        // not to missing data.
        LoadTiles();
        CHECK_EQUAL("System.NullReferenceException: GetRef", Probe("NullPath"));
        CHECK_EQUAL("System.NullReferenceException: GetRef | System.NullReferenceException: GetRef", Probe("DestroyedPath"));
    }

    TEST_FIXTURE(QueryBindingsFixture, PointQueries_HitOnTheMeshAndNoHitOffIt)
    {
        LoadTiles();
        // A miss gives infinity as its distance and not zero, so a script cannot take it for a hit
        // at the queried point.
        CHECK_EQUAL("True 4000,0,4000 500 | False inf | False", Probe("Sample"));
        CHECK_EQUAL("False 13000 | True 18000", Probe("Raycast"));
        CHECK_EQUAL("True 1000", Probe("ClosestEdge"));
    }

    // The script copies hold exactly the manager's arrays: three tiles of
    // sixteen squares, four corners and two triangles a square.
    TEST_FIXTURE(QueryBindingsFixture, Triangulation_CopiesTheManagersArrays)
    {
        LoadTiles();
        const std::string expected = Summary(true);
        // Three tiles of 16 squares make 48 squares: 48 * 4 = 192 vertices, 48 * 6 = 288 indices
        // and 48 * 2 = 96 areas. These ten characters pin the native summary itself, so two empty
        // triangulations cannot pass as equal.
        CHECK_EQUAL("192 288 96", expected.substr(0, 10));
        CHECK_EQUAL(expected, Probe("Triangulation"));
    }

    // Out references into locals and into fields of an older object; the
    // arrays survive the collections that follow.
    TEST_FIXTURE(QueryBindingsFixture, Triangulate_StoresThroughBothOutReferences)
    {
        LoadTiles();
        // This probe reports no areas, so the native summary is made in its short form. The text
        // appears twice, once for the locals and once for the fields.
        const std::string expected = Summary(false);
        CHECK_EQUAL(expected + " | " + expected, Probe("OutTriangulation"));
    }

    TEST_FIXTURE(QueryBindingsFixture, Triangulation_WithoutDataIsEmpty)
    {
        // LoadTiles is left out on purpose: the arrays must come back empty, with no exception in
        // the text.
        CHECK_EQUAL("0 0 0 0 0 0", Probe("Triangulation"));
        CHECK_EQUAL("0 0 - 0 0 | 0 0 - 0 0", Probe("OutTriangulation"));
    }

    TEST_FIXTURE(QueryBindingsFixture, WithoutData_QueriesFail)
    {
        CHECK_EQUAL("False inf | False | False", Probe("Empty"));
    }

    TEST_FIXTURE(QueryBindingsFixture, AreaCostsAndSettings_ReachTableAndManager)
    {
        // The text shows what the script reads back, and the checks below read the same values
        // natively: 4500 is the cost 4.5 of area 3, 1500 the prediction time of 1.5 and 7 the
        // iterations per frame.
        CHECK_EQUAL("4500 4500 2 2 -1 | 1500 7", Probe("Settings"));
        CHECK_EQUAL(4.5F, areas->GetAreaCost(3));
        CHECK_EQUAL(1.5F, GetNavMeshManager().GetAvoidancePredictionTime());
        CHECK_EQUAL(7, GetNavMeshManager().GetPathfindingIterationsPerFrame());
    }

    TEST_FIXTURE(QueryBindingsFixture, OffMainThread_RaisesWithTheFixedText)
    {
        logtest::LogCapture log;
        // The message names the call by its full internal name, prefix included, and must match in
        // both the exception and the log.
        const std::string text = "INTERNAL_CALL_CalculatePathInternal can only be called from the main thread.\nConstructors and field "
                                 "initializers will be executed from the loading thread when loading a scene.\nDon't use this "
                                 "function in the constructor or field initializers, instead move initialization code to the "
                                 "Awake or Start function.";
        CHECK_EQUAL("ArgumentException: " + text, Probe("PathOffMainThread"));
        CHECK(log.Text().find(text) != std::string::npos);
    }
}
