/*
 * Checks connections that join polygons without a shared edge: how they attach to tiles, how a
 * path search uses them, and what becomes of their references after removal. Most of the work runs
 * on two separate islands in one tile, so a path between them can only go through a connection.
 * Adding a connection attaches its ends to polygons nearby and links them, and removing tiles or
 * connections undoes those links. A reference that outlives its connection must be refused, even
 * when its slot is in use again.
 */
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <vector>

#include <climits>
#include <string>

namespace
{
    // Two 4 x 4 islands in one 20-unit tile: x 0..4 and x 10..14, z 0..4.
    NavTileBuilder Islands()
    {
        // The order of the calls fixes the references used throughout: the west island is polygon
        // 0 (tile | 0), the east one polygon 1 (tile | 1).
        NavTileBuilder builder(0, 0, 20.0F);
        builder.AddSquare(0, 0, 4, 4);
        builder.AddSquare(10, 0, 14, 4);
        builder.ConnectPolygons(false);
        return builder;
    }

    dtOffMeshConnectionParams Connection(float sx, float sz, float ex, float ez, bool bidirectional)
    {
        // Zeroes everything first, so both ends lie at height 0 and fields not set below have a
        // known value.
        dtOffMeshConnectionParams p = {};
        p.startPos[0] = sx;
        p.startPos[2] = sz;
        p.endPos[0] = ex;
        p.endPos[2] = ez;
        p.radius = 0.5F;
        p.costModifier = -1.0F;
        p.bidirectional = bidirectional ? 1 : 0;
        // Flags, area and userId get distinct values so that the tests can recognise them when
        // read back through the mesh.
        p.flags = 1;
        p.area = 3;
        p.linkType = 7;
        p.userId = 42;
        return p;
    }

    struct IslandFixture
    {
        // The third value, 1, is the walkableRadius that limits how far an end may lie from a
        // polygon.
        IslandFixture() : holder(NavTestParams(20.0F, 0.2F, 1.0F, 0.5F))
        {
            holder.Add(Islands(), 0, &tile);
            // The query works on the holder's mesh, so it is created after the holder and released
            // in the destructor body, which runs before the holder member is destroyed.
            query = dtAllocNavMeshQuery(holder.mesh, 256);
        }
        ~IslandFixture() { dtFreeNavMeshQuery(query); }

        // Polygon path length and status of a search between the islands' centres.
        dtStatusCode Search(dtRef from, dtRef to, const float* a, const float* b, int& length)
        {
            // Has to outlive all three calls below, since the query is given its address and the
            // search runs in steps.
            dtQueryFilter filter;
            query->initSlicedFindPath(from, to, a, b, &filter);
            // The few nodes of this mesh are used up long before 1000 iterations, so one call
            // completes the search. Only the status of the finalize step is returned.
            query->updateSlicedFindPath(1000, nullptr);
            return query->finalizeSlicedFindPath(&length);
        }

        NavTestMesh holder;
        dtRef tile = 0;
        dtNavMeshQuery* query = nullptr;
    };

    const float kWest[3] = {2, 0, 2};
    const float kEast[3] = {12, 0, 2};
}

SUITE(NavMeshOffMeshTests)
{
    TEST(AddBeforeAnyTile_ReturnsZero)
    {
        NavTestMesh holder(NavTestParams(20.0F));
        const int32_t stamp = holder.mesh->timeStamp();
        // With no tile the connection is turned down entirely: reference 0, nothing in the list
        // and an unchanged counter.
        CHECK_EQUAL(0u, holder.mesh->addOffMeshConnection(Connection(1, 1, 11, 1, true)));
        CHECK(holder.mesh->getFirstOffMeshConnection() == nullptr);
        CHECK_EQUAL(stamp, holder.mesh->timeStamp());
    }

    TEST_FIXTURE(IslandFixture, OneWayConnection_IsSearchedStartToEndOnly)
    {
        const dtRef con = holder.mesh->addOffMeshConnection(Connection(3.5F, 2, 10.5F, 2, false));
        REQUIRE CHECK(con != 0);
        // Connections carry type 1 in their reference, which separates them from tile polygons.
        CHECK_EQUAL(1u, dtDecodeRefType(con));
        const dtOffMeshConnection* c = holder.mesh->getOffMeshConnection(con);
        CHECK_EQUAL(tile | 0, c->endPoints[0].attached);
        CHECK_EQUAL(tile | 1, c->endPoints[1].attached);
        int length = 0;
        CHECK_EQUAL(kStatusSuccess, Search(tile | 0, tile | 1, kWest, kEast, length));
        // The connection counts as a path entry of its own: west island, connection, east island.
        CHECK_EQUAL(3, length);
        dtRef path[4];
        int n = 0;
        CHECK_EQUAL(kStatusSuccess, query->getPath(path, &n, 4));
        CHECK_EQUAL(con, path[1]);
        // Against its direction the connection is not taken. The search still succeeds, but
        // flagged as partial, and its path holds just the polygon it started from.
        CHECK_EQUAL(kStatusSuccess | kStatusPartialResult, Search(tile | 1, tile | 0, kEast, kWest, length));
        CHECK_EQUAL(1, length);

        float start[3], end[3];
        // The polygon passed in decides which end is the start: coming from the west island, it is
        // the end at x 3.5.
        CHECK_EQUAL(kStatusSuccess, holder.mesh->getOffMeshConnectionEndPoints(tile | 0, con, start, end));
        CHECK_EQUAL(3.5F, start[0]);
        CHECK_EQUAL(10.5F, end[0]);
        uint32_t user = 0;
        CHECK_EQUAL(kStatusSuccess, holder.mesh->getOffMeshConnectionUserId(con, &user));
        CHECK_EQUAL(42u, user);
        CHECK_EQUAL(3, (int)holder.mesh->getPolyArea(con));
        CHECK_EQUAL(1u, holder.mesh->getPolyFlags(con));
    }

    TEST_FIXTURE(IslandFixture, BidirectionalConnection_IsSearchedBothWays)
    {
        const dtRef con = holder.mesh->addOffMeshConnection(Connection(3.5F, 2, 10.5F, 2, true));
        REQUIRE CHECK(con != 0);
        int length = 0;
        CHECK_EQUAL(kStatusSuccess, Search(tile | 1, tile | 0, kEast, kWest, length));
        CHECK_EQUAL(3, length);
        float start[3], end[3];
        // Entered from the east island the ends are swapped, so start is x 10.5 although the
        // connection was defined from 3.5.
        CHECK_EQUAL(kStatusSuccess, holder.mesh->getOffMeshConnectionEndPoints(tile | 1, con, start, end));
        CHECK_EQUAL(10.5F, start[0]);
        CHECK_EQUAL(3.5F, end[0]);
    }

    TEST_FIXTURE(IslandFixture, EndTooFarAway_StaysUnattached)
    {
        // walkableRadius 1: the end lies 1.5 beyond the east island's edge.
        const dtRef con = holder.mesh->addOffMeshConnection(Connection(3.5F, 2, 15.5F, 2, true));
        // One end without a polygon does not make the add fail. The connection exists, with 0 as
        // the attached reference of the loose end.
        REQUIRE CHECK(con != 0);
        const dtOffMeshConnection* c = holder.mesh->getOffMeshConnection(con);
        CHECK_EQUAL(tile | 0, c->endPoints[0].attached);
        CHECK_EQUAL(0u, c->endPoints[1].attached);
        float start[3], end[3];
        // The east polygon is not attached to either end, so there is no direction to report.
        CHECK_EQUAL(kStatusFailure, holder.mesh->getOffMeshConnectionEndPoints(tile | 1, con, start, end));
    }

    TEST_FIXTURE(IslandFixture, NegativeCost_StoresMinusOne)
    {
        dtOffMeshConnectionParams p = Connection(3.5F, 2, 10.5F, 2, true);
        p.costModifier = -5.0F;
        const dtRef con = holder.mesh->addOffMeshConnection(p);
        // Any negative cost is stored as -1, both when adding and through the setter, so readers
        // see a single negative value.
        CHECK_EQUAL(-1.0F, holder.mesh->getOffMeshConnection(con)->costModifier);
        CHECK_EQUAL(kStatusSuccess, holder.mesh->setOffMeshConnectionCostModifier(con, 2.5F));
        CHECK_EQUAL(2.5F, holder.mesh->getOffMeshConnection(con)->costModifier);
        CHECK_EQUAL(kStatusSuccess, holder.mesh->setOffMeshConnectionCostModifier(con, -5.0F));
        CHECK_EQUAL(-1.0F, holder.mesh->getOffMeshConnection(con)->costModifier);
    }

    TEST_FIXTURE(IslandFixture, ChangeCounter_AdvancesOnEveryChangeAndSkipsZero)
    {
        const int32_t stamp = holder.mesh->timeStamp();
        const dtRef con = holder.mesh->addOffMeshConnection(Connection(3.5F, 2, 10.5F, 2, true));
        CHECK_EQUAL(stamp + 1, holder.mesh->timeStamp());
        holder.mesh->setOffMeshConnectionFlags(con, 2);
        holder.mesh->setOffMeshConnectionCostModifier(con, 1.0F);
        // One step for the add and one for each of the two setters.
        CHECK_EQUAL(stamp + 3, holder.mesh->timeStamp());
        holder.mesh->removeOffMeshConnection(con);
        CHECK_EQUAL(stamp + 4, holder.mesh->timeStamp());
        holder.mesh->addOffMeshConnection(Connection(3.5F, 2, 10.5F, 2, true));
        holder.mesh->clearAllOffMeshConnection();
        CHECK_EQUAL(stamp + 5, holder.mesh->timeStamp());
        CHECK(holder.mesh->getFirstOffMeshConnection() == nullptr);
        // Stepping from -1 would land on 0, which is left out, so the result is 1. At INT_MAX the
        // counter wraps to INT_MIN, so stamps can be compared for equality but not for which is
        // newer.
        CHECK_EQUAL(1, dtNextTimeStamp(-1));
        CHECK_EQUAL(INT_MIN, dtNextTimeStamp(INT_MAX));
    }

    TEST_FIXTURE(IslandFixture, RemovedConnection_OldReferenceIsRefusedAfterReuse)
    {
        const dtRef old = holder.mesh->addOffMeshConnection(Connection(3.5F, 2, 10.5F, 2, true));
        CHECK_EQUAL(kStatusSuccess, holder.mesh->removeOffMeshConnection(old));
        const dtRef fresh = holder.mesh->addOffMeshConnection(Connection(3.5F, 2, 10.5F, 2, true));
        // The new connection takes the freed slot, so the index part is equal and only the rest of
        // the reference tells the two apart. A check of the index alone would accept the old one.
        CHECK_EQUAL(dtDecodeRefPoly(old), dtDecodeRefPoly(fresh));
        CHECK(fresh != old);
        float a[3], b[3];
        uint32_t user;
        CHECK(!holder.mesh->isValidPolyRef(old));
        CHECK(holder.mesh->getOffMeshConnection(old) == nullptr);
        CHECK_EQUAL(0x80000008u, holder.mesh->removeOffMeshConnection(old));
        CHECK_EQUAL(0x80000008u, holder.mesh->setOffMeshConnectionFlags(old, 1));
        CHECK_EQUAL(0x80000008u, holder.mesh->setOffMeshConnectionCostModifier(old, 1));
        CHECK_EQUAL(0x80000008u, holder.mesh->getOffMeshConnectionUserId(old, &user));
        CHECK_EQUAL(0x80000008u, holder.mesh->getOffMeshConnectionEndPoints(tile, old, a, b));
        // These two getters have no status to return, so a refused reference shows as 0 flags and
        // a null link.
        CHECK_EQUAL(0u, holder.mesh->getPolyFlags(old));
        CHECK(holder.mesh->getFirstLink(old) == nullptr);
        // A reference of the wrong type or beyond the table is refused too.
        CHECK_EQUAL(0x80000008u, holder.mesh->removeOffMeshConnection(tile));
        CHECK_EQUAL(0x80000008u, holder.mesh->removeOffMeshConnection(dtEncodeRef(1, 0, 1, 900)));
        // The polygons no longer lead to the removed connection.
        for (const dtLink* l = holder.mesh->getFirstLink(tile | 0); l; l = holder.mesh->getLink(l->next))
            CHECK(l->ref != old);
    }

    TEST(ConnectionRemovedBetweenSlices_FailsTheSearchThatHoldsIt)
    {
        const struct
        {
            const char* name;
            bool clearAll;
            bool addAgain;
        } cases[] = {
            {"the connection is removed", false, false},
            {"another connection takes its slot", false, true},
            {"every connection is cleared", true, false},
        };
        for (const auto& c : cases)
        {
            // Each case gets its own mesh and query, because the search is left in a failed state.
            IslandFixture f;
            const dtRef con = f.holder.mesh->addOffMeshConnection(Connection(3.5F, 2, 10.5F, 2, true));
            REQUIRE CHECK(con != 0);
            dtQueryFilter filter;
            REQUIRE CHECK_EQUAL(kStatusInProgress, f.query->initSlicedFindPath(f.tile | 0, f.tile | 1, kWest, kEast, &filter));
            // The first slice expands the west island and opens the connection.
            REQUIRE CHECK_EQUAL(kStatusInProgress, f.query->updateSlicedFindPath(1, nullptr));
            // Confirms that the search holds the connection at this point; otherwise removing it
            // would not touch the search and the case would test nothing.
            REQUIRE CHECK(f.query->getNodePool()->findNode(con) != nullptr);
            if (c.clearAll)
                f.holder.mesh->clearAllOffMeshConnection();
            else
                REQUIRE CHECK_EQUAL(kStatusSuccess, f.holder.mesh->removeOffMeshConnection(con));
            // The newcomer has the same ends and takes the same slot, but a different reference.
            // The search must not carry on through it as if it were the old one.
            if (c.addAgain)
                REQUIRE CHECK(f.holder.mesh->addOffMeshConnection(Connection(3.5F, 2, 10.5F, 2, true)) != 0);
            const std::string name = c.name;
            // The next slice has to notice the loss and return plain failure. Comparing texts puts
            // the case name in the message.
            CHECK_EQUAL(name + ": " + std::to_string(kStatusFailure),
                        name + ": " + std::to_string(f.query->updateSlicedFindPath(100, nullptr)));
        }
    }

    TEST(TileUnderAnEnd_DetachesAndReattachesWithAFreshSnap)
    {
        NavTestMesh holder(NavTestParams(10.0F, 0.2F, 1.0F, 0.5F));
        NavTileBuilder west(0, 0, 10.0F), east(1, 0, 10.0F);
        west.AddGrid(1, false);
        west.ConnectPolygons(false);
        // The floor lies at 0.3 while the connection's end is given at height 0, so the snapped
        // position shows whether the end was really placed on the polygon.
        east.AddGrid(1, false, [](float, float) { return 0.3F; });
        east.ConnectPolygons(false);
        dtRef westRef = 0, eastRef = 0;
        holder.Add(west, 0, &westRef);
        holder.Add(east, 0, &eastRef);
        const dtRef con = holder.mesh->addOffMeshConnection(Connection(5, 5, 15, 5, false));
        const dtOffMeshConnection* c = holder.mesh->getOffMeshConnection(con);
        CHECK_EQUAL(eastRef, c->endPoints[1].attached);
        CHECK_CLOSE(0.3F, c->endPoints[1].snappedPos[1], 1e-6F);

        CHECK_EQUAL(kStatusSuccess, holder.mesh->removeTile(eastRef, nullptr, nullptr));
        // Looked up again after the tile change rather than reading through the earlier pointer.
        c = holder.mesh->getOffMeshConnection(con);
        CHECK_EQUAL(0u, c->endPoints[1].attached);
        CHECK_EQUAL(westRef, c->endPoints[0].attached);
        // Links to the removed tile must be gone from the connection's own list, leaving at most
        // those to the west polygon.
        for (const dtLink* l = holder.mesh->getFirstLink(con); l; l = holder.mesh->getLink(l->next))
            CHECK_EQUAL(westRef, l->ref);

        NavTileBuilder raised(1, 0, 10.0F);
        // A different height from the first east tile, so a snapped position kept from before,
        // 0.3, would be caught.
        raised.AddGrid(1, false, [](float, float) { return 0.4F; });
        raised.ConnectPolygons(false);
        dtRef again = 0;
        CHECK_EQUAL(kStatusSuccess, holder.Add(raised, 0, &again));
        c = holder.mesh->getOffMeshConnection(con);
        CHECK_EQUAL(again, c->endPoints[1].attached);
        CHECK_CLOSE(0.4F, c->endPoints[1].snappedPos[1], 1e-6F);

        // Removing the start tile drops the start polygon's link too.
        CHECK_EQUAL(kStatusSuccess, holder.mesh->removeTile(westRef, nullptr, nullptr));
        // The connection itself stays, and its reference remains usable after its start has lost
        // its tile.
        CHECK_EQUAL(0u, holder.mesh->getOffMeshConnection(con)->endPoints[0].attached);
    }

    // The active list walked from its head reaches every connection once and
    // ends in null; a removed one leaves it.
    TEST_FIXTURE(IslandFixture, OffMeshList_WalkedFromTheFirstMeetsEveryActiveConnectionOnce)
    {
        // Null is accepted and gives null, so a walk may step on from an empty list.
        CHECK(holder.mesh->getNextOffMeshConnection(nullptr) == nullptr);
        std::vector<dtRef> added;
        // The three run at z 1, 2 and 3, with both ends inside the islands.
        for (int i = 0; i < 3; ++i)
            added.push_back(
                holder.mesh->addOffMeshConnection(Connection(3.5F, 1.0F + float(i), 10.5F, 1.0F + float(i), true)));
        // Takes out the second of the three, so the list has to close over the gap.
        holder.mesh->removeOffMeshConnection(added[1]);
        std::vector<dtRef> walked;
        // The limit of 10 ends the loop if the list ever runs in a circle; the comparison then
        // fails instead of the test hanging.
        for (const dtOffMeshConnection* con = holder.mesh->getFirstOffMeshConnection();
             con != nullptr && walked.size() < 10; con = holder.mesh->getNextOffMeshConnection(con))
            walked.push_back(holder.mesh->getOffMeshConnectionRef(con));
        // Both sides are sorted because the order of the list is not part of what is promised. A
        // connection met twice still shows, as the vectors would differ in length.
        std::sort(walked.begin(), walked.end());
        std::vector<dtRef> expected = {added[0], added[2]};
        std::sort(expected.begin(), expected.end());
        CHECK(walked == expected);
    }
}
