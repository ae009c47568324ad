/*
 * Checks the occlusion kit's loader, gate states, queries and camera on small inputs built in
 * memory. Contents describes a tome, WriteTome turns that into bytes and Load returns an owning
 * pointer, which the query tests hand raw to a QueryExt, so the tome is declared first and
 * outlives the query. Results arrive in the tests' own arrays through IndexList, and the expected
 * numbers follow from the counts given to Contents.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/Occlusion/Query.h"
#include "Platform/Occlusion/Tome.h"
#include "Platform/Occlusion/testing/TomeWriter.h"
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    // Tomes come from TomeLoader, so they go back through freeTome and not through delete.
    struct TomeDeleter
    {
        void operator()(const Umbra::Tome* tome) const { Umbra::TomeLoader::freeTome(tome); }
    };
    typedef std::unique_ptr<const Umbra::Tome, TomeDeleter> TomePtr;

    // The bytes may be a temporary, as in the query tests, because the loaded tome is a copy.
    TomePtr Load(const std::vector<uint8_t>& bytes)
    {
        return TomePtr(Umbra::TomeLoader::loadFromBuffer(bytes.data(), bytes.size()));
    }

    Umbra::TomeContents Contents(int objects, int clusters, std::vector<int32_t> gates)
    {
        Umbra::TomeContents contents;
        // User ids start at 100 so that an id cannot be mistaken for an index.
        for (int i = 0; i < objects; ++i)
            contents.objectUserIDs.push_back(100 + i);
        contents.gateUserIDs = gates;
        contents.clusterCount = uint32_t(clusters);
        return contents;
    }

    // Counts in 32-bit words: word 3 covers bytes 12 to 15. The copy works at any alignment, but
    // the word must lie inside the vector.
    void PutWord(std::vector<uint8_t>& bytes, size_t word, uint32_t value) { std::memcpy(&bytes[word * 4], &value, 4); }
}

SUITE(OcclusionKitTests)
{
    TEST(LoadedTome_IsACopyOfItsBytes_WithItsCountsAndUserIDs)
    {
        const std::vector<uint8_t> bytes = Umbra::WriteTome(Contents(3, 5, {7, 8}));
        TomePtr tome = Load(bytes);
        CHECK(tome != nullptr);
        if (tome == nullptr)
            return;
        CHECK_EQUAL(0, tome->getStatus());
        CHECK_EQUAL(bytes.size(), tome->getSize());
        CHECK(std::memcmp(tome.get(), bytes.data(), bytes.size()) == 0);
        CHECK(static_cast<const void*>(tome.get()) != static_cast<const void*>(bytes.data()));
        CHECK_EQUAL(3, tome->getObjectCount());
        CHECK_EQUAL(5, tome->getClusterCount());
        CHECK_EQUAL(2, tome->getGateCount());
        // Index 2 is the last of three objects, with id 100 + 2. Indices just outside either list
        // give -1.
        CHECK_EQUAL(102, tome->getObjectUserID(2));
        CHECK_EQUAL(8, tome->getGateUserID(1));
        CHECK_EQUAL(-1, tome->getObjectUserID(3));
        CHECK_EQUAL(-1, tome->getGateUserID(-1));
        // Two gates need two bits, and the state takes a whole 32-bit word.
        CHECK_EQUAL(4u, tome->getGateStateSize());
    }

    TEST(DamagedOrForeignBytes_LoadAsAnEmptyTomeOfStatusOne)
    {
        const std::vector<uint8_t> good = Umbra::WriteTome(Contents(2, 1, {9}));
        struct Case
        {
            const char* name;
            std::vector<uint8_t> bytes;
        };
        // Each case but the last starts from the good bytes and damages a copy, so a failure
        // points to one kind of check.
        std::vector<Case> cases;
        cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)});
        std::vector<uint8_t> longer = good;
        longer.push_back(0);
        cases.push_back({"trailing byte", longer});
        // Twenty bytes are words 0 to 4, so the cut falls inside the good tome just before word 5.
        cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20)});
        std::vector<uint8_t> magic = good;
        magic[0] ^= 1;
        cases.push_back({"magic", magic});
        std::vector<uint8_t> version = good;
        PutWord(version, 1, 2);
        cases.push_back({"version", version});
        std::vector<uint8_t> sizeWord = good;
        // The buffer keeps its true length here; only the size it states is 4 bytes too large.
        PutWord(sizeWord, 2, uint32_t(good.size() + 4));
        cases.push_back({"size word", sizeWord});
        std::vector<uint8_t> counts = good;
        PutWord(counts, 3, 0xFFFFFFFFu);
        PutWord(counts, 5, 3);
        cases.push_back({"counts wrap", counts});
        std::vector<uint8_t> clusters = good;
        // One above the limit, the smallest count that has to be refused.
        PutWord(clusters, 4, Umbra::Tome::kMaxClusterCount + 1);
        cases.push_back({"clusters", clusters});
        cases.push_back({"baked elsewhere", std::vector<uint8_t>(64, 0xAB)});

        for (const Case& c : cases)
        {
            TomePtr tome = Load(c.bytes);
            CHECK(tome != nullptr);
            if (tome == nullptr)
                continue;
            // The two strings differ, so this check fails on purpose and prints the name of the
            // case, which a plain status comparison would not show.
            if (tome->getStatus() != 1)
                CHECK_EQUAL(c.name, "status 1");
            CHECK_EQUAL(0, tome->getObjectCount());
            CHECK_EQUAL(0, tome->getGateCount());
            CHECK_EQUAL(0, tome->getClusterCount());
        }
        // No input at all is told apart from damaged input: the result is null rather than an
        // empty tome.
        CHECK(Umbra::TomeLoader::loadFromBuffer(nullptr, 24) == nullptr);
        CHECK(Umbra::TomeLoader::loadFromBuffer(good.data(), 0) == nullptr);
    }

    TEST(GateStates_AreOneBitPerGate_BoundedByTheirSize)
    {
        uint32_t words[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
        // Eight bytes hold gates 0 to 63. Passing true clears both words first.
        Umbra::GateStateVector cleared(words, sizeof(words), true);
        CHECK_EQUAL(0u, words[0] | words[1]);
        cleared.setState(33, true);
        cleared.setState(0, true);
        cleared.setState(0, false);
        cleared.setState(64, true); // past the size: ignored
        CHECK_EQUAL(0u, words[0]);
        // Gate 33 is bit 33 - 32 = 1 of the second word, which has the value 2.
        CHECK_EQUAL(2u, words[1]);

        // Built over the same words without clearing, so gate 33 is still set from above. A
        // negative index reads as false.
        Umbra::GateStateVector kept(words, 0, false);
        CHECK(kept.getState(33));
        CHECK(!kept.getState(32));
        CHECK(!kept.getState(-1));
    }

    TEST(PortalQueryJobs_TogetherCoverEveryObjectAndClusterOnce_InOrder)
    {
        TomePtr tome = Load(Umbra::WriteTome(Contents(20, 7, {})));
        Umbra::QueryExt query(tome.get());
        Umbra::CameraTransform camera;
        std::vector<int> objectsSeen, clustersSeen;
        // Neither 20 objects nor 7 clusters divide evenly by 6 jobs, so the shares must differ in
        // size. Each job's buffers could hold everything, so a list that is too small cannot hide
        // an overlap.
        for (int job = 0; job < 6; ++job)
        {
            int objectBuffer[20], clusterBuffer[7];
            Umbra::IndexList objects(objectBuffer, 20), clusters(clusterBuffer, 7);
            Umbra::OcclusionBuffer buffer;
            Umbra::Visibility visibility(&objects, &buffer, &clusters);
            CHECK_EQUAL(int(Umbra::Query::ERROR_OK),
                        int(query.queryPortalVisibility(2, visibility, camera, 0, -1, nullptr, job, 6, 0)));
            objectsSeen.insert(objectsSeen.end(), objectBuffer, objectBuffer + objects.getSize());
            clustersSeen.insert(clustersSeen.end(), clusterBuffer, clusterBuffer + clusters.getSize());
        }
        CHECK_EQUAL(20u, objectsSeen.size());
        CHECK_EQUAL(7u, clustersSeen.size());
        // Together with the total of 20, finding index i at place i rules out gaps, repeats and
        // jobs out of order.
        for (size_t i = 0; i < objectsSeen.size(); ++i)
            CHECK_EQUAL(int(i), objectsSeen[i]);

        // A list smaller than the share keeps what fits.
        int small[2];
        Umbra::IndexList objects(small, 2);
        Umbra::Visibility visibility(&objects, nullptr);
        query.queryPortalVisibility(0, visibility, camera, 0, -1, nullptr, 0, 1, 0);
        CHECK_EQUAL(2, objects.getSize());
        // Job numbers start at 0, so job 1 of 1 is out of range.
        CHECK_EQUAL(int(Umbra::Query::ERROR_INVALID_ARGUMENT),
                    int(query.queryPortalVisibility(0, visibility, camera, 0, -1, nullptr, 1, 1, 0)));
    }

    TEST(LightAndCasterQueries_KeepTheirInput_AndShareTheStaticObjects)
    {
        TomePtr tome = Load(Umbra::WriteTome(Contents(10, 1, {})));
        Umbra::QueryExt query(tome.get());
        int lights[4] = {9, 3, 5, 0};
        // Input and output lie over the same array, so a query that cleared or rewrote the output
        // before reading the input would lose the lights. The input has room for 4 but holds 3,
        // and the last 0 is not part of it.
        Umbra::IndexList input(lights, 4, 3);
        Umbra::IndexList output(lights, 3);
        Umbra::IndexList clusters;
        query.queryLocalLights(output, 0, nullptr, 10, clusters, &input);
        CHECK_EQUAL(3, output.getSize());
        CHECK_EQUAL(9, lights[0]);
        CHECK_EQUAL(5, lights[2]);

        Umbra::ShadowCullerExt culler;
        int casters[10];
        Umbra::IndexList block(casters, 10);
        // Block 2 of 3 over 10 objects runs from 10 * 2 / 3 = 6 up to 10, which gives the four
        // casters 6 to 9.
        query.queryStaticShadowCasters(culler, block, nullptr, 2, 3, nullptr);
        CHECK_EQUAL(4, block.getSize());
        CHECK_EQUAL(6, casters[0]);
        CHECK_EQUAL(9, casters[3]);
    }

    TEST(CameraTransform_KeepsAtMostFourUserClipPlanes)
    {
        Umbra::Vector4 planes[6] = {};
        for (int i = 0; i < 6; ++i)
            planes[i].v[3] = float(i);
        Umbra::CameraTransform camera;
        camera.setUserClipPlanes(planes, 6);
        CHECK_EQUAL(4, camera.getUserClipPlaneCount());
        CHECK_EQUAL(3.0F, camera.getUserClipPlane(3).v[3]);
        // A count of 0 removes the planes set earlier.
        camera.setUserClipPlanes(planes, 0);
        CHECK_EQUAL(0, camera.getUserClipPlaneCount());
    }
}
