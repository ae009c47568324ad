/*
 * Follows a path request through a queue that holds one request at a time. request() hands out an
 * identifier, repeated update() calls spend a limited number of search iterations on it, and
 * getRequestStatus() tells when it is done. getPathResult() then copies the path and frees the
 * place for the next request. Along the way the tests check the growing path buffer, the mesh
 * stamp returned with the path, and what happens when nodes, memory or time run out.
 */
#include "Runtime/AI/Internal/Crowd/PathQueue.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    // One 40-unit tile of 40 x 40 unit cells: a corner-to-corner search
    // needs far more than a handful of nodes.
    struct QueueFixture
    {
        // The queue is initialised after the tile has been added and starts with room for 32
        // polygons. Success is kept in ok, because a constructor cannot report it to the test.
        explicit QueueFixture(int maxNodes = 2048) : holder(NavTestParams(40.0F))
        {
            NavTileBuilder builder(0, 0, 40.0F);
            builder.AddGrid(40, false);
            builder.ConnectPolygons(true);
            holder.Add(builder, 0, &tile);
            ok = queue.init(32, maxNodes, holder.mesh);
        }

        dtRef Cell(int i, int j) const { return tile + (dtRef)(i * 40 + j); }
        // Crosses the grid along its first row, from cell (0, 0) to (39, 0). The shortest path has
        // 40 polygons, which is more than the initial buffer holds.
        uint32_t RequestAcross()
        {
            const float a[3] = {0.5F, 0, 0.5F}, b[3] = {39.5F, 0, 0.5F};
            return queue.request(Cell(0, 0), Cell(39, 0), a, b, &filter, false);
        }

        NavTestMesh holder;
        dtRef tile = 0;
        dtQueryFilter filter;
        dtPathQueue queue;
        bool ok = false;
    };

    // Eight nodes cannot span the 40 cells of the crossing, so the search has to stop with the
    // best path found so far.
    struct TinyPoolFixture : QueueFixture
    {
        TinyPoolFixture() : QueueFixture(8) {}
    };

    void* RefuseQueueGrowth(void*, int)
    {
        return nullptr;
    }
}

SUITE(PathQueueTests)
{
    TEST_FIXTURE(QueueFixture, Request_WhileOneIsHeld_ReturnsZero)
    {
        REQUIRE CHECK(ok);
        const uint32_t first = RequestAcross();
        CHECK_EQUAL(1u, first);
        // The refused request must not disturb the held one, whose identifier is still 1.
        CHECK_EQUAL(0u, RequestAcross());
        CHECK_EQUAL(first, queue.getHeldRequest());
        // A request that no update has touched has status 0, which is neither in progress nor
        // succeeded.
        CHECK_EQUAL(0u, queue.getRequestStatus(first));
    }

    TEST_FIXTURE(QueueFixture, Update_RunsTheSearchWithinTheBudget)
    {
        const uint32_t id = RequestAcross();
        int used = 0;
        queue.update(10, &used);
        CHECK_EQUAL(10, used);
        CHECK(dtStatusInProgress(queue.getRequestStatus(id)));
        // The bound of 100 rounds turns a search that never finishes into a failed check instead
        // of a hang.
        for (int i = 0; i < 100 && dtStatusInProgress(queue.getRequestStatus(id)); ++i)
            queue.update(50, &used);
        const dtStatusCode status = queue.getRequestStatus(id);
        REQUIRE CHECK(dtStatusSucceed(status));
        CHECK_EQUAL(40, queue.getRequestPathSize(id));
        // 40 polygons do not fit the first 32: the buffer grew by one step.
        CHECK_EQUAL(64, queue.getPathCapacity());

        dtRef path[64];
        int count = 0;
        float end[3];
        uint32_t stamp = 0;
        CHECK_EQUAL(kStatusSuccess, queue.getPathResult(id, path, &count, end, &stamp, nullptr, 64));
        CHECK_EQUAL(40, count);
        CHECK_EQUAL(Cell(39, 0), path[39]);
        CHECK_EQUAL((uint32_t)holder.mesh->timeStamp(), stamp);
        // Fetching the result releases the request, so another could be made at once.
        CHECK_EQUAL(0u, queue.getHeldRequest());
    }

    TEST_FIXTURE(QueueFixture, AnUnfetchedResult_IsGoneOnTheThirdUpdate)
    {
        const float a[3] = {0.5F, 0, 0.5F}, b[3] = {1.5F, 0, 0.5F};
        const uint32_t id = queue.request(Cell(0, 0), Cell(1, 0), a, b, &filter, false);
        // A search between two neighbouring cells ends within this one update. The two updates
        // after it keep the result; the third discards it, and the identifier then reports failure
        // and a path size of 0.
        queue.update(100, nullptr);
        REQUIRE CHECK(dtStatusSucceed(queue.getRequestStatus(id)));
        queue.update(100, nullptr);
        queue.update(100, nullptr);
        CHECK(dtStatusSucceed(queue.getRequestStatus(id)));
        queue.update(100, nullptr);
        CHECK_EQUAL(kStatusFailure, queue.getRequestStatus(id));
        CHECK_EQUAL(0, queue.getRequestPathSize(id));
        // The next request gets the next identifier.
        CHECK_EQUAL(id + 1, RequestAcross());
    }

    TEST_FIXTURE(TinyPoolFixture, ASearchOutOfNodes_HandsOutStampZero)
    {
        const uint32_t id = RequestAcross();
        for (int i = 0; i < 10 && !dtStatusSucceed(queue.getRequestStatus(id)); ++i)
            queue.update(1000, nullptr);
        const dtStatusCode status = queue.getRequestStatus(id);
        REQUIRE CHECK(dtStatusSucceed(status));
        CHECK(dtStatusDetail(status, kStatusOutOfNodes));
        dtRef path[32];
        int count = 0;
        float end[3];
        // Starts at a value that is not expected, so a 0 afterwards was really written.
        uint32_t stamp = 99;
        const dtStatusCode fetched = queue.getPathResult(id, path, &count, end, &stamp, nullptr, 32);
        CHECK(dtStatusSucceed(fetched));
        // The path is handed out as a success, but it ends before the target, and the detail bit
        // says so.
        CHECK(dtStatusDetail(fetched, kStatusPartialResult));
        CHECK_EQUAL(0u, stamp);
    }

    TEST_FIXTURE(QueueFixture, SetStaleInProgress_OnlyMarksARunningSearch)
    {
        uint32_t id = RequestAcross();
        // A few iterations put the search in progress, which is the only state in which the mark
        // below takes effect.
        queue.update(5, nullptr);
        queue.setStaleInProgress(id);
        while (dtStatusInProgress(queue.getRequestStatus(id)))
            queue.update(100, nullptr);
        dtRef path[64];
        int count = 0;
        float end[3];
        uint32_t stamp = 99;
        queue.getPathResult(id, path, &count, end, &stamp, nullptr, 64);
        CHECK_EQUAL(0u, stamp);

        id = RequestAcross();
        // The test for 0 is needed because a new request is not yet in progress; without it the
        // loop would end before the first update.
        while (dtStatusInProgress(queue.getRequestStatus(id)) || queue.getRequestStatus(id) == 0)
            queue.update(100, nullptr);
        // The search has already finished, so the mark is ignored and the mesh's own stamp comes
        // back.
        queue.setStaleInProgress(id);
        queue.getPathResult(id, path, &count, end, &stamp, nullptr, 64);
        CHECK_EQUAL((uint32_t)holder.mesh->timeStamp(), stamp);
    }

    TEST_FIXTURE(QueueFixture, AFailedGrowth_ReportsTheCutPath)
    {
        const uint32_t id = RequestAcross();
        // Installed after the request and removed before the checks, so only the growth from 32 to
        // 64 during the updates is refused.
        dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, RefuseQueueGrowth);
        for (int i = 0; i < 100 && !dtStatusSucceed(queue.getRequestStatus(id)); ++i)
            queue.update(100, nullptr);
        dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr);
        const dtStatusCode status = queue.getRequestStatus(id);
        REQUIRE CHECK(dtStatusSucceed(status));
        CHECK(dtStatusDetail(status, kStatusBufferTooSmall));
        CHECK_EQUAL(32, queue.getPathCapacity());
        CHECK_EQUAL(32, queue.getRequestPathSize(id));
        dtRef path[32];
        int count = 0;
        float end[3];
        uint32_t stamp = 0;
        // The 32 entries offered here match the 32 stored, so the detail reports the queue's own
        // cut and not a lack of room in this array.
        CHECK(dtStatusDetail(queue.getPathResult(id, path, &count, end, &stamp, nullptr, 32), kStatusBufferTooSmall));
        CHECK_EQUAL(Cell(0, 0), path[0]);
    }

    TEST_FIXTURE(QueueFixture, CollectedRecords_ListEveryNodeWithItsParent)
    {
        const float a[3] = {0.5F, 0, 0.5F}, b[3] = {3.5F, 0, 0.5F};
        // The last argument asks the queue to record the searched nodes, which getPathResult()
        // later delivers through info.
        const uint32_t id = queue.request(Cell(0, 0), Cell(3, 0), a, b, &filter, true);
        queue.update(1000, nullptr);
        dtPathQueryInfo* info = dtAllocPathQueryInfo();
        REQUIRE CHECK(info != nullptr);
        dtRef path[32];
        int count = 0;
        float end[3];
        uint32_t stamp = 0;
        queue.getPathResult(id, path, &count, end, &stamp, info, 32);
        const dtPathQueryRecord* record = info->getRecord();
        REQUIRE CHECK(record != nullptr);
        CHECK_EQUAL(Cell(0, 0), record->startRef);
        CHECK_EQUAL(Cell(3, 0), record->endRef);
        // The path alone visits the cells (0, 0) to (3, 0), so there are at least four nodes.
        REQUIRE CHECK(record->nodeCount >= 4);
        int roots = 0;
        for (int i = 0; i < record->nodeCount; ++i)
        {
            // Parents are indices into the same record, with -1 for none, and no node may be its
            // own parent.
            CHECK(record->parents[i] >= -1 && record->parents[i] < record->nodeCount);
            CHECK(record->parents[i] != i);
            roots += record->parents[i] == -1 ? 1 : 0;
        }
        // Only the start node has no parent.
        CHECK_EQUAL(1, roots);
        dtFreePathQueryInfo(info);
    }
}
