/*
 * Tests the script calls of OffMeshLink and OffMeshLinkData at two depths. The light fixture works
 * on loose components and checks that values set from script arrive in them. The scene fixture
 * adds game objects and a loaded tile, so that a link gets a real connection in the mesh and the
 * effect of a script call can be followed into that connection after a manager update.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/AI/Bindings/NavMeshBindings.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/AI/Bindings/Tests/NavBindingsTestFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include <string>

using namespace runtimebindingstest;

namespace
{
    // Links outside any game object and without a navigation manager.
    struct LinkBindingsFixture : navbindingstest::BindingsFixture
    {
        LinkBindingsFixture() : BindingsFixture(&ExportOffMeshLinkBindings, "OffMeshLinkProbe") {}
    };

    // Links between two end objects over one loaded tile.
    struct LinkSceneFixture : navbindingstest::SceneBindingsFixture
    {
        LinkSceneFixture() : SceneBindingsFixture(&ExportOffMeshLinkBindings, "OffMeshLinkProbe") {}

        // The tile must be loaded before this is called, since UpdatePositions is what connects
        // the link to the mesh. Both ends are set first because the connection is made from their
        // positions, here 2, 0, 2 and 8, 0, 8.
        OffMeshLink& NewLink()
        {
            OffMeshLink& link = NewComponent<OffMeshLink>(Vector3f::zero);
            link.SetStartTransform(NewObject(Vector3f(2.0F, 0.0F, 2.0F)).GetTransformPtr());
            link.SetEndTransform(NewObject(Vector3f(8.0F, 0.0F, 8.0F)).GetTransformPtr());
            link.UpdatePositions();
            return link;
        }
    };
}

SUITE(OffMeshLinkBindingsTests)
{
    TEST_FIXTURE(LinkBindingsFixture, EveryDeclaredCallResolves)
    {
        struct Block
        {
            const char* className;
            int calls;
        };
        for (const Block& block : {Block{"OffMeshLink", 18}, Block{"OffMeshLinkData", 1}})
        {
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(block.calls, bindingstest::CountInternalCalls("NorvoEngine", block.className, &unresolved, &resolved));
            CHECK_EQUAL(block.calls, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(LinkBindingsFixture, Fields_ReachTheComponent_AndBothAreaNamesAreOne)
    {
        OffMeshLink* link = NewTestObject<OffMeshLink>(true);
        // The pair 3 3 is one area read under both of its names, and 5 is the area left at the
        // end, which the native check below confirms. The cost 2.5 shows as 2500.
        CHECK_EQUAL("2500 False False 3 3 5 False", Probe("Fields", Obj(Scripting::ScriptingWrapperFor(link))));
        CHECK_EQUAL(2.5F, link->GetCostOverride());
        CHECK_EQUAL(5u, link->GetArea());
    }

    // Setting the transform already set leaves the pending update alone.
    TEST_FIXTURE(LinkBindingsFixture, Ends_SetOnlyOnChange)
    {
        OffMeshLink* link = NewTestObject<OffMeshLink>(true);
        Transform* start = NewTestObject<Transform>(true);
        Transform* end = NewTestObject<Transform>(true);
        CHECK_EQUAL("True True True", Probe("Ends", Obj(Scripting::ScriptingWrapperFor(link)), Obj(Scripting::ScriptingWrapperFor(start)),
                                            Obj(Scripting::ScriptingWrapperFor(end))));
        CHECK(link->GetStartTransform() == start);
        CHECK(link->GetEndTransform() == end);
        // The new end was a real change, so an update is still waiting when the probe returns.
        CHECK(link->IsUpdatePending());
    }

    TEST_FIXTURE(LinkBindingsFixture, Ends_SameStartAgain_KeepsNoPendingUpdate)
    {
        OffMeshLink* link = NewTestObject<OffMeshLink>(true);
        Transform* start = NewTestObject<Transform>(true);
        // The same probe as in the test above, but with a null end. A new link has no end yet, so
        // setting null changes nothing, and setting the same start again must not ask for an
        // update either.
        CHECK_EQUAL("True True True", Probe("Ends", Obj(Scripting::ScriptingWrapperFor(link)), Obj(Scripting::ScriptingWrapperFor(start)),
                                             Obj(nullptr)));
        CHECK(!link->IsUpdatePending());
    }

    // The mesh keeps an area in a byte: an area past 31 must not wrap onto
    // one of the 32, nor become the area a link never uses.
    TEST_FIXTURE(LinkSceneFixture, AreaFromAScript_PastTheLastArea_MakesNoConnection)
    {
        LoadTile();
        struct Case
        {
            int area;
            const char* expected;
            uint32_t flags;
        };
        // An accepted area becomes one bit of the connection's flags: 3 gives 1 << 3 = 8 and 31
        // gives the top bit. Cut down to a byte, 256 would become area 0, 257 area 1 and -1 would
        // become 255, so these three show that the range is tested before the value is narrowed.
        // The script still reads back the number it set, even when no connection is made.
        const Case cases[] = {{3, "3 True", 8u},     {31, "31 True", 0x80000000u}, {32, "32 True", 0u},
                              {256, "256 True", 0u}, {257, "257 True", 0u},        {-1, "-1 True", 0u}};
        for (const Case& c : cases)
        {
            OffMeshLink& link = NewLink();
            // The link must be connected before the area changes; otherwise a missing connection
            // afterwards would prove nothing.
            REQUIRE CHECK(link.GetConnection() != 0);
            CHECK_EQUAL(c.expected, Probe("Area", Obj(Scripting::ScriptingWrapperFor(&link)), Int(c.area)));
            // The new area reaches the mesh during the manager's update and not in the script
            // call, so a frame has to run before the flags are read.
            GetNavMeshManager().UpdateFrame(1.0F / 30.0F);
            // The connection is looked up again from the link after the update, as the refused
            // areas leave the link without one.
            const dtOffMeshConnection* connection =
                link.GetConnection() != 0 ? GetNavMeshManager().GetNavMesh()->getOffMeshConnection(link.GetConnection())
                                          : nullptr;
            CHECK_EQUAL(c.flags, connection != nullptr ? connection->flags : 0u);
            CHECK_EQUAL(c.flags != 0u, connection != nullptr);
            // A refused area keeps the ends it was asked for.
            CHECK(link.GetEndPosition() == Vector3f(8.0F, 0.0F, 8.0F));
        }
    }

    TEST_FIXTURE(LinkBindingsFixture, DataRecord_FindsOnlyLinks)
    {
        OffMeshLink* link = NewTestObject<OffMeshLink>(true);
        Transform* other = NewTestObject<Transform>(true);
        struct Case
        {
            int instanceID;
            const char* expected;
        };
        // Zero finds nothing, and neither does the ID of a living object of another type: the
        // lookup checks the type as well as the ID.
        const Case cases[] = {{0, "null"}, {link->GetInstanceID(), "link"}, {other->GetInstanceID(), "null"}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Probe("DataLink", Int(c.instanceID)));

        OffMeshLink* doomed = NewTestObject<OffMeshLink>(false);
        // Fetched before the object is destroyed, so the probe holds a wrapper that has outlived
        // its native link.
        MonoObject* destroyed = Scripting::ScriptingWrapperFor(doomed);
        DestroySingleObject(doomed);
        CHECK_EQUAL("System.NullReferenceException: ", Probe("Destroyed", Obj(destroyed)));
    }
}
