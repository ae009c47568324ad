#include <UnitTest++/UnitTest++.h>
#include "Runtime/AI/Bindings/NavMeshBindings.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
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
        CHECK(link->IsUpdatePending());
    }

    TEST_FIXTURE(LinkBindingsFixture, Ends_SameStartAgain_KeepsNoPendingUpdate)
    {
        OffMeshLink* link = NewTestObject<OffMeshLink>(true);
        Transform* start = NewTestObject<Transform>(true);
        CHECK_EQUAL("True True True", Probe("Ends", Obj(Scripting::ScriptingWrapperFor(link)), Obj(Scripting::ScriptingWrapperFor(start)),
                                             Obj(nullptr)));
        CHECK(!link->IsUpdatePending());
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
        const Case cases[] = {{0, "null"}, {link->GetInstanceID(), "link"}, {other->GetInstanceID(), "null"}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Probe("DataLink", Int(c.instanceID)));

        OffMeshLink* doomed = NewTestObject<OffMeshLink>(false);
        MonoObject* destroyed = Scripting::ScriptingWrapperFor(doomed);
        DestroySingleObject(doomed);
        CHECK_EQUAL("System.NullReferenceException: ", Probe("Destroyed", Obj(destroyed)));
    }
}
