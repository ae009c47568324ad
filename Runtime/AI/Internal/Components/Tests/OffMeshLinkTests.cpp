/*
 * Follows an off-mesh link from its two end transforms to the connection it owns in the navigation
 * mesh, and checks when that connection is made, kept, replaced or dropped. A link holds a
 * reference, with 0 meaning no connection, and the tests resolve it through the manager's mesh to
 * see what really arrived there. Manager frames connect links that have none and, with auto update
 * on, follow moved ends; UpdatePositions does it on request. Since replacing a connection changes
 * its reference, an agent on the link has to be given the new one.
 */
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/Internal/Components/Tests/NavComponentTestFixture.h"
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    // The area under its older name.
    struct StoredLinkVersion2
    {
        unsigned int layer = 6;
        float cost = 3.0F;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The version has to be declared as 2 for the reader to look for the area under its
            // old name.
            transfer.SetVersion(2);
            transfer.Transfer(layer, "m_NavMeshLayer");
            transfer.Transfer(cost, "m_CostOverride");
        }
    };

    struct LinkFixture : navtest::ComponentFixture
    {
        // A link from (2, 0, 2) to (8, 0, 8) over the grid.
        OffMeshLink& NewLink(unsigned int area = 0, bool autoUpdate = false)
        {
            // The qualified name is needed because this NewLink hides the base class's, which
            // takes the two positions.
            return ComponentFixture::NewLink(Vector3f(2.0F, 0.0F, 2.0F), Vector3f(8.0F, 0.0F, 8.0F), area, autoUpdate);
        }

        // Gives null for a link without a connection. Otherwise it asks the manager's current
        // mesh, so a mesh has to be loaded while the link holds a reference.
        const dtOffMeshConnection* Connection(const OffMeshLink& link) const
        {
            return link.GetConnection() != 0 ? manager.GetNavMesh()->getOffMeshConnection(link.GetConnection()) : nullptr;
        }
    };
}

SUITE(OffMeshLinkTests)
{
    TEST_FIXTURE(LinkFixture, SecondLayoutData_ReadsTheAreaFromItsOldName)
    {
        StoredLinkVersion2 stored;
        OffMeshLink& link = *NewTestObject<OffMeshLink>(true);
        ReadStoredFormSafely(stored, "OffMeshLink", link);
        CHECK_EQUAL(6u, link.GetArea());
        CHECK_EQUAL(3.0F, link.GetCostOverride());
        // The stored data holds none of these three settings, so they must come out at these
        // values after the read.
        CHECK(link.GetBiDirectional() && link.GetActivated() && !link.GetAutoUpdatePositions());
    }

    // A registered link without a connection connects at the next update
    // once it has both ends, auto update or not; a connected one without
    // auto update keeps its connection when an end changes, until its
    // positions are updated.
    TEST_FIXTURE(LinkFixture, EndsGivenWithoutAutoUpdate_ConnectOnce_ThenWaitForUpdatePositions)
    {
        LoadGrid();
        OffMeshLink& link = New<OffMeshLink>();
        link.SetStartTransform(NewObject({}, Vector3f(2.0F, 0.0F, 2.0F)).GetTransformPtr());
        manager.UpdateFrame(1.0F / 30.0F);
        // With only one end there is nothing to connect, and the frame must leave the link without
        // a connection.
        CHECK_EQUAL(0u, (unsigned)link.GetConnection());
        link.SetEndTransform(NewObject({}, Vector3f(8.0F, 0.0F, 8.0F)).GetTransformPtr());
        manager.UpdateFrame(1.0F / 30.0F);
        const dtRef first = link.GetConnection();
        CHECK(Connection(link) != nullptr);
        link.SetEndTransform(NewObject({}, Vector3f(6.0F, 0.0F, 2.0F)).GetTransformPtr());
        manager.UpdateFrame(1.0F / 30.0F);
        // The link is already connected, so the new end is ignored by the frame, and the same
        // reference shows that nothing was rebuilt.
        CHECK_EQUAL((unsigned long long)first, (unsigned long long)link.GetConnection());
        CHECK_CLOSE(8.0F, link.GetEndPosition().x, 0.5F);
        // This call rebuilds regardless of auto update, so the end moves from about x 8 to about x
        // 6.
        link.UpdatePositions();
        CHECK(Connection(link) != nullptr);
        CHECK_CLOSE(6.0F, link.GetEndPosition().x, 0.5F);
    }

    TEST_FIXTURE(LinkFixture, PendingLink_ConnectsAtTheNextFrame_ButNeverOnArea1)
    {
        LoadGrid();
        OffMeshLink& link = NewLink();
        const dtOffMeshConnection* connection = Connection(link);
        REQUIRE CHECK(connection != nullptr);
        // The connection carries the link's instance ID, which leads from a connection back to its
        // component.
        CHECK_EQUAL((uint32_t)link.GetInstanceID(), connection->userId);
        // The flag is one bit shifted by the area: area 0 gives 1, and area 3 in the next test
        // gives 8.
        CHECK_EQUAL(1u, connection->flags);
        CHECK(!link.IsUpdatePending());
        CHECK_EQUAL(0.5F, link.GetConnectionRadius());

        link.SetArea(1);
        // The connection goes at once, without a frame. Neither the frame nor the explicit update
        // below may bring it back while the area is 1.
        CHECK_EQUAL(0u, (unsigned)link.GetConnection());
        manager.UpdateFrame(1.0F / 30.0F);
        link.UpdatePositions();
        CHECK_EQUAL(0u, (unsigned)link.GetConnection());
    }

    TEST_FIXTURE(LinkFixture, CostAndActivation_ReachTheConnection)
    {
        LoadGrid();
        OffMeshLink& link = NewLink(3);
        REQUIRE CHECK(Connection(link) != nullptr);
        link.SetCostOverride(-5.0F);
        CHECK_EQUAL(-5.0F, link.GetCostOverride());
        // The link keeps -5 as it was given, but the connection receives -1 for it; an override of
        // 2.5 is passed on unchanged.
        CHECK_EQUAL(-1.0F, Connection(link)->costModifier);
        link.SetCostOverride(2.5F);
        CHECK_EQUAL(2.5F, Connection(link)->costModifier);

        link.SetActivated(false);
        // Switching off clears the flags and keeps the connection, so no area mask matches it and
        // it can be switched on again without a rebuild.
        CHECK_EQUAL(0u, Connection(link)->flags);
        // Switching to the state it has changes nothing.
        manager.SetOffMeshConnectionActive(link.GetConnection(), false);
        CHECK_EQUAL(0u, Connection(link)->flags);
        manager.SetOffMeshConnectionActive(link.GetConnection(), true);
        // The area bit must be restored, 1 << 3 = 8, and not just some non-zero value.
        CHECK_EQUAL(8u, Connection(link)->flags);
    }

    TEST_FIXTURE(LinkFixture, MovedEnds_RecreateOnlyBeyondTheRadius_AndOnlyWithAutoUpdate)
    {
        LoadGrid();
        OffMeshLink& link = NewLink();
        Transform& end = *link.GetEndTransform();
        REQUIRE CHECK(link.GetConnection() != 0);

        // Off: no move re-creates it, nor a new end transform.
        end.SetPosition(Vector3f(8.0F, 0.0F, 6.0F));
        link.SetEndTransform(NewObject({}, Vector3f(7.0F, 0.0F, 7.0F)).GetTransformPtr());
        manager.UpdateFrame(1.0F / 30.0F);
        CHECK(link.GetEndPosition() == Vector3f(8.0F, 0.0F, 8.0F));

        // The original end returns to its old place before the next frame, so the first update
        // with auto update on finds no distance to make up.
        link.SetEndTransform(&end);
        link.SetAutoUpdatePositions(true);
        end.SetPosition(Vector3f(8.0F, 0.0F, 8.0F));
        manager.UpdateFrame(1.0F / 30.0F);
        CHECK(link.GetEndPosition() == Vector3f(8.0F, 0.0F, 8.0F));
        // A move of exactly 0.5 equals the connection radius and is not enough; 0.51 is. Both 8
        // and 8.5 are exact as floats, so this tests the boundary itself.
        end.SetPosition(Vector3f(8.5F, 0.0F, 8.0F));
        manager.UpdateFrame(1.0F / 30.0F);
        CHECK(link.GetEndPosition() == Vector3f(8.0F, 0.0F, 8.0F));
        end.SetPosition(Vector3f(8.51F, 0.0F, 8.0F));
        manager.UpdateFrame(1.0F / 30.0F);
        CHECK(link.GetEndPosition() == Vector3f(8.51F, 0.0F, 8.0F));
    }

    TEST_FIXTURE(LinkFixture, RemovingTheFirstOfThree_MovesTheThirdIntoSlotZero)
    {
        LoadGrid();
        OffMeshLink& first = NewLink();
        NewLink();
        OffMeshLink& third = NewLink();
        REQUIRE CHECK_EQUAL(2, third.GetManagerIndex());
        // Deactivating unregisters the link, and the last one fills the gap: the third goes from
        // index 2 to 0 and the list shrinks to two. A manager index therefore holds only until the
        // next removal.
        first.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        CHECK_EQUAL(-1, first.GetManagerIndex());
        CHECK_EQUAL(0u, (unsigned)first.GetConnection());
        CHECK_EQUAL(0, third.GetManagerIndex());
        CHECK(manager.GetOffMeshLinks()[0] == &third);
        CHECK_EQUAL(2u, manager.GetOffMeshLinks().size());
    }

    TEST_FIXTURE(LinkFixture, AgentCrossingAMovedLink_FollowsTheNewConnection)
    {
        LoadGrid();
        OffMeshLink& link = NewLink(0, true);
        NavMeshAgent& agent = New<NavMeshAgent>(Vector3f(1.0F, 0.0F, 2.0F));
        // With automatic traversal on, the crowd could carry the agent off the link before the
        // check.
        agent.SetAutoTraverseOffMeshLink(false);
        REQUIRE CHECK(agent.InCrowdSystem());
        // Put the agent on the connection as the crowd would.
        const dtRef old = link.GetConnection();
        agent.SetInternalAnimationPolyRef(old);
        // Makes sure the agent took the reference, since otherwise the comparison at the end would
        // prove nothing about the handover.
        REQUIRE CHECK(agent.GetInternalAnimationPolyRef() == old);

        // A frame with no time still moves links and hands agents over.
        link.GetEndTransform()->SetPosition(Vector3f(8.0F, 0.0F, 5.0F));
        manager.UpdateFrame(0.0F);
        REQUIRE CHECK(link.GetConnection() != 0);
        // The end moved 3 units, well beyond the radius, so the connection was replaced and the
        // old reference no longer names it. The agent must have the new one within the same frame.
        CHECK(link.GetConnection() != old);
        CHECK(agent.GetInternalAnimationPolyRef() == link.GetConnection());
    }

    TEST_FIXTURE(LinkFixture, MeshCleanup_DropsTheConnection_AndAReloadMakesItAgainOnRequest)
    {
        LoadGrid();
        OffMeshLink& link = NewLink();
        REQUIRE CHECK(link.GetConnection() != 0);
        // The connection lives in the mesh, so the link has to forget its reference when the mesh
        // goes.
        UnloadAll();
        CHECK_EQUAL(0u, (unsigned)link.GetConnection());
        LoadGrid();
        // No frame runs after the reload, so it is this call that makes the connection again.
        link.UpdatePositions();
        CHECK(Connection(link) != nullptr);
    }
}
