/*
 * Tests cooking, which turns raw points and triangles into a byte stream, and the loading of those
 * bytes into meshes that shapes can use. A typical test cooks a description into a CookedBytes
 * stream, hands the bytes to the Sdk, puts the mesh into a scene and compares raycasts,
 * containment or a resting body with numbers worked out by hand. CookingFixture starts and stops
 * the Sdk around each test and releases the actors in its list, while meshes and fields are
 * released by the tests themselves. Height fields skip the cooking step and are created straight
 * from their samples.
 */
#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PhysicsSdk/PhysicsSdk.h"

using namespace physicssdk;

namespace
{
    // Keeps the messages of two error codes, so a test can tell a refusal reported as the caller's
    // mistake from a silent one.
    struct CookingErrors : ErrorCallback
    {
        std::vector<std::string> seen;
        void reportError(ErrorCode code, const char* message, const char*, int) override
        {
            // Other codes are dropped: an empty list means no invalid parameter and no invalid
            // operation, not that nothing was reported at all.
            if (code == kErrorInvalidParameter || code == kErrorInvalidOperation)
                seen.push_back(message);
        }
    };

    // Collects a cooked stream in memory. Each write appends, so the bytes stay in order however
    // the output is divided into calls.
    struct CookedBytes : OutputStream
    {
        std::vector<unsigned char> bytes;
        uint32_t write(const void* data, uint32_t count) override
        {
            bytes.insert(bytes.end(), (const unsigned char*)data, (const unsigned char*)data + count);
            return count;
        }
    };

    struct CookingFixture
    {
        // The Sdk is given this object's address, so it has to outlive the Sdk. It does: the
        // destructor's body releases the Sdk before the members are destroyed.
        CookingErrors errors;
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        Scene* scene = nullptr;
        // Actors the destructor releases. A test that releases one earlier must also take it out
        // of this list, or it would be released twice.
        std::vector<Actor*> actors;

        CookingFixture()
        {
            SdkDesc desc;
            desc.errorCallback = &errors;
            sdk = Sdk::create(desc);
            // Throwing here leaks nothing: no object has been created yet, and the destructor does
            // not run for a fixture whose constructor threw.
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            material = sdk->createMaterial(0.5f, 0.5f, 0.0f);
            SceneDesc sceneDesc;
            sceneDesc.gravity = Vec3(0, -9.81f, 0);
            scene = sdk->createScene(sceneDesc);
        }
        // Releases in the reverse order of creation: actors first, as their shapes use the
        // material and they sit in the scene, and the Sdk last, as it made the rest.
        ~CookingFixture()
        {
            for (Actor* a : actors)
                a->release();
            scene->release();
            material->release();
            sdk->release();
        }

        // The actor goes on the fixture's list, so the caller may ignore the returned pointer.
        // Geometry that refers to a mesh needs that mesh alive at the time of this call.
        RigidStatic* StaticWith(const Geometry& geometry, const Vec3& at)
        {
            RigidStatic* actor = sdk->createRigidStatic(Pose(at, Quat()));
            actor->createShape(geometry, *material);
            scene->addActor(*actor);
            actors.push_back(actor);
            return actor;
        }

        // Advances the scene by steps times 0.02 s, so Step(150) is three seconds. Each simulate
        // is matched by its fetchResults before the next one starts.
        void Step(int steps)
        {
            for (int i = 0; i < steps; ++i)
            {
                scene->simulate(0.02f);
                scene->fetchResults(true);
            }
        }
    };

    // A unit cube with its own four corners per face, as a renderer keeps it.
    struct SplitCube
    {
        std::vector<Vec3> points;
        std::vector<uint32_t> triangles;
        SplitCube()
        {
            for (int axis = 0; axis < 3; ++axis)
                for (int side = -1; side <= 1; side += 2)
                {
                    // Each face starts its own block of four points, so corners are never shared
                    // between faces: 6 faces give 24 points and 12 triangles.
                    uint32_t base = (uint32_t)points.size();
                    for (int k = 0; k < 4; ++k)
                    {
                        // The face's axis holds the constant coordinate, and the two bits of k
                        // choose the signs of the other two. For axis 0, side 1 and k = 2 this
                        // gives (0.5, -0.5, 0.5).
                        float c[3];
                        c[axis] = 0.5f * side;
                        c[(axis + 1) % 3] = (k & 1) ? 0.5f : -0.5f;
                        c[(axis + 2) % 3] = (k & 2) ? 0.5f : -0.5f;
                        points.emplace_back(c[0], c[1], c[2]);
                    }
                    // Two triangles that share the diagonal from corner 0 to corner 3. The second
                    // face has base 4, so its indices are 4, 5, 7 and 4, 7, 6.
                    uint32_t quad[6] = {0, 1, 3, 0, 3, 2};
                    for (uint32_t q : quad)
                        triangles.push_back(base + q);
                }
        }
        // The description points into this cube's vectors, so the cube must stay alive and
        // unchanged until cooking is done. A weld array, when given, needs one entry per point,
        // here 24.
        TriangleMeshDesc Desc(uint32_t* weld = nullptr) const
        {
            TriangleMeshDesc desc;
            desc.points = points.data();
            desc.pointCount = (uint32_t)points.size();
            desc.triangles = triangles.data();
            desc.triangleCount = (uint32_t)triangles.size() / 3;
            desc.weldRemap = weld;
            return desc;
        }
    };

    // Overwrites four bytes in the host's byte order. The copy avoids an unaligned write through a
    // cast pointer; at + 4 must not pass the end of the vector.
    void PutCookedU32(std::vector<unsigned char>& bytes, size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }
}

SUITE(PhysicsCookingTests)
{
    TEST_FIXTURE(CookingFixture, SplitCube_WeldsToEightPoints_AndRoundTripsThroughTheStream)
    {
        SplitCube cube;
        uint32_t weld[24];
        CookedBytes stream;
        // REQUIRE ends the test when the check fails, as the lines below read what this call was
        // to fill in.
        REQUIRE CHECK(cookTriangleMesh(cube.Desc(weld), stream));
        std::set<uint32_t> distinct(weld, weld + 24);
        // Eight distinct values with 7 as the largest means the new indices are exactly 0 to 7,
        // with no gaps.
        CHECK_EQUAL(8u, distinct.size());
        CHECK_EQUAL(7u, *distinct.rbegin());
        for (int i = 0; i < 24; ++i)
            for (int j = 0; j < 24; ++j)
            {
                // Exact comparison is right here, since the coordinates are all 0.5 or -0.5 with
                // no rounding. Two points must share a welded index exactly when they coincide, so
                // both a missed weld and a false one fail.
                bool same = cube.points[i].x == cube.points[j].x && cube.points[i].y == cube.points[j].y && cube.points[i].z == cube.points[j].z;
                CHECK_EQUAL(same, weld[i] == weld[j]);
            }

        TriangleMesh* mesh = sdk->createTriangleMesh(stream.bytes.data(), stream.bytes.size());
        REQUIRE CHECK(mesh != nullptr);
        CHECK_EQUAL(8u, mesh->getNbVertices());
        CHECK_EQUAL(12u, mesh->getNbTriangles());
        for (uint32_t t = 0; t < 12; ++t)
        {
            // No triangle of the cube is dropped, so each cooked triangle must map back to the
            // source triangle of the same number.
            CHECK_EQUAL(t, mesh->getTrianglesRemap()[t]);
            for (int k = 0; k < 3; ++k)
            {
                // Welding changes the indices but not the places they lead to, so the corners are
                // compared by position, which also pins down their order within the triangle.
                const Vec3& cooked = mesh->getVertices()[mesh->getTriangles()[3 * t + k]];
                const Vec3& source = cube.points[cube.triangles[3 * t + k]];
                CHECK(cooked.x == source.x && cooked.y == source.y && cooked.z == source.z);
            }
        }

        // The convex kind of the same points: the eight corners.
        ConvexMeshDesc convex;
        convex.points = cube.points.data();
        convex.pointCount = 24;
        CookedBytes hullStream;
        REQUIRE CHECK(cookConvexMesh(convex, hullStream));
        ConvexMesh* hull = sdk->createConvexMesh(hullStream.bytes.data(), hullStream.bytes.size());
        REQUIRE CHECK(hull != nullptr);
        CHECK_EQUAL(8u, hull->getNbVertices());
        // Each kind's bytes are foreign to the other.
        CHECK(sdk->createConvexMesh(stream.bytes.data(), stream.bytes.size()) == nullptr);
        CHECK(sdk->createTriangleMesh(hullStream.bytes.data(), hullStream.bytes.size()) == nullptr);
        hull->release();
        mesh->release();
        // The two refused loads above must not have counted as invalid parameters: bytes of the
        // wrong kind give null without such a report.
        CHECK(errors.seen.empty());
    }

    TEST_FIXTURE(CookingFixture, ForeignOrDamagedBytes_GiveNoMesh)
    {
        SplitCube cube;
        CookedBytes stream;
        REQUIRE CHECK(cookTriangleMesh(cube.Desc(), stream));
        // The undamaged stream. Each case starts from a fresh copy, so the damage of one does not
        // carry over to the next.
        const std::vector<unsigned char> good = stream.bytes;
        // The offsets follow the stream as the cases use it: a 24-byte header, then 8 points of 12
        // bytes, then the indices. The first index is therefore at 24 + 96 = 120, and 8 is one
        // past the last point, 7. The triangle count 0x40000000 times 12 bytes is zero modulo
        // 2^32, so a size worked out in 32 bits would not notice it.
        struct Case
        {
            const char* what;
            size_t at;  // where a u32 is replaced, or SIZE_MAX
            uint32_t value;
            long resize;  // bytes added (or removed) at the end
        } cases[] = {
            {"magic", 0, 0x31585000u, 0},        {"version", 4, 2, 0},           {"kind", 8, 3, 0},
            {"points beyond the bytes", 16, 0xFFFFFFFFu, 0}, {"triangles beyond the bytes", 20, 0x40000000u, 0},
            {"one byte short", SIZE_MAX, 0, -1}, {"one byte over", SIZE_MAX, 0, 1}, {"header only", SIZE_MAX, 0, 24 - (long)good.size()},
            {"index beyond the points", 24 + 8 * 12, 8, 0},
        };
        for (const Case& c : cases)
        {
            std::vector<unsigned char> bytes = good;
            if (c.at != SIZE_MAX)
                PutCookedU32(bytes, c.at, c.value);
            // The sum is made in signed arithmetic because resize may be negative. For "header
            // only" it comes to 24 whatever the good size was.
            bytes.resize((size_t)((long)bytes.size() + c.resize));
            TriangleMesh* mesh = sdk->createTriangleMesh(bytes.data(), bytes.size());
            CHECK(mesh == nullptr);
            if (mesh)
                mesh->release();
        }
        CHECK(sdk->createTriangleMesh(nullptr, 0) == nullptr);
        CHECK(errors.seen.empty());
    }

    TEST_FIXTURE(CookingFixture, InvalidDescriptions_AreRefused_WithAnError)
    {
        SplitCube cube;
        std::vector<uint32_t> beyond = cube.triangles;
        // The cube has points 0 to 23, so 24 is the first index out of range. Entry 5 is the last
        // corner of the second triangle.
        beyond[5] = 24;
        std::vector<Vec3> nanPoint = cube.points;
        nanPoint[3].y = std::nanf("");
        // Two triangles with repeated corners, (0, 0, 1) and (2, 2, 2). The indices are in range,
        // so the refusal must come from nothing being left once degenerates are dropped.
        std::vector<uint32_t> degenerate = {0, 0, 1, 2, 2, 2};
        struct Case
        {
            const char* what;
            const Vec3* points;
            uint32_t pointStride;
            const uint32_t* triangles;
            uint32_t triangleCount;
        } cases[] = {
            {"index beyond", cube.points.data(), 12, beyond.data(), 12},
            {"nan point", nanPoint.data(), 12, cube.triangles.data(), 12},
            {"stride below a point", cube.points.data(), 8, cube.triangles.data(), 12},
            {"all degenerate", cube.points.data(), 12, degenerate.data(), 2},
            {"no triangles", cube.points.data(), 12, cube.triangles.data(), 0},
        };
        for (const Case& c : cases)
        {
            // Starts from a valid description and replaces the four fields a case sets, so just
            // the named fault can cause the refusal.
            TriangleMeshDesc desc = cube.Desc();
            desc.points = c.points;
            desc.pointStride = c.pointStride;
            desc.triangles = c.triangles;
            desc.triangleCount = c.triangleCount;
            CookedBytes stream;
            // Cleared for each case, so the count below is that of one cook: exactly one report
            // per refused description.
            errors.seen.clear();
            CHECK(!cookTriangleMesh(desc, stream));
            CHECK_EQUAL(1u, errors.seen.size());
            // A refused cook must not leave a partial stream behind.
            CHECK(stream.bytes.empty());
        }
        // Flat points make no hull.
        ConvexMeshDesc flat;
        std::vector<Vec3> square = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
        flat.points = square.data();
        flat.pointCount = 4;
        CookedBytes stream;
        CHECK(!cookConvexMesh(flat, stream));
    }

    TEST_FIXTURE(CookingFixture, MeshHits_ReportTheSourceTriangle_AndItsBarycentre)
    {
        // A 2 x 2 floor of four triangles after a dropped degenerate one, 16-bit indices.
        std::vector<Vec3> points = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {0, 0, 0}};
        // Triangle 0 repeats corner 0 and is dropped in cooking. The other four keep their source
        // numbers 1 to 4, which tells a source face index apart from a cooked one starting at 0.
        std::vector<uint16_t> triangles = {0, 0, 1, 0, 4, 1, 1, 4, 3, 3, 4, 2, 2, 4, 0};
        TriangleMeshDesc desc;
        desc.points = points.data();
        desc.pointCount = 5;
        desc.triangles = triangles.data();
        desc.triangleCount = 5;
        desc.triangleStride = 6;
        desc.flags = kMeshIndices16;
        // Flipped normals may change the cooked corner order, but the face index and u, v must
        // still refer to the source triangle. The both-sides flag on the ray lets it hit the floor
        // in either winding.
        for (bool flip : {false, true})
        {
            desc.flags = kMeshIndices16 | (flip ? kMeshFlipNormals : 0u);
            CookedBytes stream;
            REQUIRE CHECK(cookTriangleMesh(desc, stream));
            TriangleMesh* mesh = sdk->createTriangleMesh(stream.bytes.data(), stream.bytes.size());
            REQUIRE CHECK(mesh != nullptr);
            TriangleMeshGeometry geometry(mesh);
            // The points reach from -1 to 1, so the scaled floor covers -2 to 2 in x and z.
            geometry.scale.scale = Vec3(2, 2, 2);
            RigidStatic* floor = StaticWith(geometry, Vec3(0, 1, 0));
            mesh->release();  // the shape holds it

            // One hit in each quarter around the centre point. (0.3, -1.5) is (0.15, -0.75) before
            // scaling, which lies in source triangle 1 with corners 0, 4 and 1.
            struct Case
            {
                float x, z;
                uint32_t face;
            } cases[] = {{0.3f, -1.5f, 1}, {1.5f, 0.2f, 2}, {-0.4f, 1.2f, 3}, {-1.7f, -0.1f, 4}};
            for (const Case& c : cases)
            {
                RaycastBuffer hits;
                REQUIRE CHECK(scene->raycast(Vec3(c.x, 5, c.z), Vec3(0, -1, 0), 10, hits, kHitDefault | kHitUv | kHitMeshBothSides));
                CHECK_EQUAL(c.face, hits.block.faceIndex);
                // The ray starts at y = 5 and the floor lies at y = 1.
                CHECK_CLOSE(4.0f, hits.block.distance, 1e-4f);
                // The source triangle's corners mixed by (1 - u - v, u, v) give the hit point.
                const uint16_t* t = &triangles[3 * c.face];
                // For the first case the weights come to w = 0.3, u = 0.25, v = 0.45. Then x = 2 *
                // (-0.3 + 0.45) = 0.3 and z = 2 * (-0.3 - 0.45) = -1.5, the point aimed at.
                float w = 1 - hits.block.u - hits.block.v;
                float x = 2 * (points[t[0]].x * w + points[t[1]].x * hits.block.u + points[t[2]].x * hits.block.v);
                float z = 2 * (points[t[0]].z * w + points[t[1]].z * hits.block.u + points[t[2]].z * hits.block.v);
                CHECK_CLOSE(c.x, x, 1e-4f);
                CHECK_CLOSE(c.z, z, 1e-4f);
            }
            // The next pass puts its floor in the same place, so this one has to go first. It was
            // the last one added, so pop_back removes exactly its entry.
            floor->release();
            actors.pop_back();
        }
    }

    TEST_FIXTURE(CookingFixture, ConvexHull_KeepsAtMost256Vertices_AndABodyOfItRestsOnAFloor)
    {
        std::vector<Vec3> ball;
        for (int i = 0; i < 2000; ++i)
        {
            // Spreads 2000 points over a sphere of radius 0.5: y falls in equal steps from 0.9995
            // to -0.9995, r is the ring's radius at that height, and a turns on by a fixed angle
            // each time.
            float y = 1 - 2 * (i + 0.5f) / 2000, r = std::sqrt(1 - y * y), a = i * 2.39996323f;
            ball.emplace_back(r * std::cos(a) * 0.5f, y * 0.5f, r * std::sin(a) * 0.5f);
        }
        ConvexMeshDesc desc;
        desc.points = ball.data();
        desc.pointCount = (uint32_t)ball.size();
        CookedBytes stream;
        REQUIRE CHECK(cookConvexMesh(desc, stream));
        ConvexMesh* hull = sdk->createConvexMesh(stream.bytes.data(), stream.bytes.size());
        REQUIRE CHECK(hull != nullptr);
        // The points far exceed the limit, so the hull has to be reduced. The lower bound catches
        // a reduction so coarse that the body would no longer be round.
        CHECK(hull->getNbVertices() <= 256u);
        CHECK(hull->getNbVertices() >= 128u);

        StaticWith(BoxGeometry(10, 0.5f, 10), Vec3(0, -0.5f, 0));
        RigidDynamic* body = sdk->createRigidDynamic(Pose(Vec3(0, 2, 0), Quat()));
        body->createShape(ConvexMeshGeometry(hull), *material);
        scene->addActor(*body);
        actors.push_back(body);
        hull->release();
        Step(150);
        // The floor box has its top at y = 0, so a ball of radius 0.5 rests with its centre near
        // 0.5. The tolerance leaves room for the facets of the reduced hull.
        CHECK_CLOSE(0.5f, body->getGlobalPose().p.y, 0.05f);
    }

    TEST_FIXTURE(CookingFixture, HeightField_SplitsEachCellFromItsFirstToItsLastCorner)
    {
        // One raised corner per cell: the split decides the height between
        // the other two. Sample (r, c) = 40 where r and c are both odd.
        const uint32_t rows = 5, columns = 4;
        std::vector<int16_t> samples(rows * columns, 0);
        for (uint32_t r = 1; r < rows; r += 2)
            for (uint32_t c = 1; c < columns; c += 2)
                samples[r * columns + c] = 40;
        HeightFieldDesc desc;
        desc.rows = rows;
        desc.columns = columns;
        desc.samples = samples.data();
        HeightField* field = sdk->createHeightField(&desc);
        REQUIRE CHECK(field != nullptr);
        // A raised sample stands 40 * 0.025 = 1 m high. The scales differ from each other, so
        // swapping rows and columns would show.
        const float heightScale = 0.025f, rowScale = 2.0f, columnScale = 3.0f;
        const Vec3 origin(10, -1, 20);
        StaticWith(HeightFieldGeometry(field, heightScale, rowScale, columnScale), origin);
        field->release();

        // For (2.5, 4.0) the cell is r = 1, c = 1 with u = 0.25 and v = 0.333. The second branch
        // gives 1 + 0.25 * 0 + 0.333 * (0 - 1) = 0.667. A split along the other diagonal would
        // give 1 - u - v = 0.417, so the ray tells the two apart.
        auto expected = [&](float x, float z) {
            // Sample (0, 0) sits at the actor's origin; triangles (00, 10, 11)
            // when the x fraction is the larger, else (00, 01, 11).
            const float fx = x / rowScale, fz = z / columnScale;
            // Truncation equals rounding down here because x and z are positive. They must also
            // stay below 8 and 9, the far edges, or h would read past the last row or column.
            const int r = int(fx), c = int(fz);
            const float u = fx - r, v = fz - c;
            auto h = [&](int rr, int cc) { return heightScale * samples[size_t(rr) * columns + size_t(cc)]; };
            if (u > v)
                return h(r, c) + u * (h(r + 1, c) - h(r, c)) + v * (h(r + 1, c + 1) - h(r + 1, c));
            return h(r, c) + u * (h(r + 1, c + 1) - h(r, c + 1)) + v * (h(r, c + 1) - h(r, c));
        };
        // (5.0, 7.5) falls right on a diagonal, u = v = 0.5, where both branches give 0.5. The
        // others lie off it.
        struct Case
        {
            float x, z;
        } cases[] = {{0.5f, 2.5f}, {1.5f, 0.5f}, {2.5f, 4.0f}, {3.9f, 5.9f}, {5.0f, 7.5f}, {7.9f, 8.9f}};
        for (const Case& c : cases)
        {
            RaycastBuffer hits;
            REQUIRE CHECK(scene->raycast(Vec3(origin.x + c.x, 10, origin.z + c.z), Vec3(0, -1, 0), 30, hits));
            CHECK_CLOSE(origin.y + expected(c.x, c.z), hits.block.position.y, 1e-4f);
        }
    }

    TEST_FIXTURE(CookingFixture, HeightField_CarriesASphere_AndStopsRays)
    {
        // 17 x 17 samples of a slope rising by 0.1 per row, at height scale 0.5.
        const uint32_t side = 17;
        std::vector<int16_t> samples(side * side);
        for (uint32_t r = 0; r < side; ++r)
            for (uint32_t c = 0; c < side; ++c)
                samples[r * side + c] = (int16_t)(2 * r);  // 0.1 per row after the scales
        HeightFieldDesc desc;
        desc.rows = side;
        desc.columns = side;
        desc.samples = samples.data();
        HeightField* field = sdk->createHeightField(&desc);
        REQUIRE CHECK(field != nullptr);
        // The sample comes back unscaled and by row first: 2 * 3 = 6. With row and column swapped
        // it would be 18.
        CHECK_EQUAL(6, field->getHeight(3, 9));
        // Rows along x at 1 m, columns along z at 1 m, heights at 0.05 per step.
        StaticWith(HeightFieldGeometry(field, 0.05f, 1.0f, 1.0f), Vec3(-8, 0, -8));
        field->release();

        struct Case
        {
            float x, z;
        } cases[] = {{0, 0}, {-6.5f, 3}, {5.25f, -7}};
        for (const Case& c : cases)
        {
            RaycastBuffer hits;
            REQUIRE CHECK(scene->raycast(Vec3(c.x, 10, c.z), Vec3(0, -1, 0), 20, hits));
            // Row 0 lies at x = -8, so the row number is x + 8. At x = 5.25 the surface is 1.325
            // high.
            float ground = 0.1f * (c.x + 8);
            CHECK_CLOSE(ground, hits.block.position.y, 1e-3f);
            CHECK_EQUAL(kNoFace, hits.block.faceIndex);
        }

        // A heavily damped sphere comes to rest on the slope.
        RigidDynamic* ball = sdk->createRigidDynamic(Pose(Vec3(0, 3, 0), Quat()));
        ball->createShape(SphereGeometry(0.5f), *material);
        ball->setAngularDamping(50.0f);
        ball->setLinearDamping(5.0f);
        scene->addActor(*ball);
        actors.push_back(ball);
        Step(100);
        Vec3 p = ball->getGlobalPose().p;
        // On a 0.1 slope the centre sits 0.5 / cos above the surface under it.
        float surface = 0.1f * (p.x + 8);
        // For a slope of 0.1, 1 / cos is sqrt(1 + 0.1 * 0.1) = sqrt(1.01), so the centre is about
        // 0.5025 above the surface straight below it.
        CHECK_CLOSE(surface + 0.5f * std::sqrt(1.01f), p.y, 0.05f);
        CHECK(p.y > 0.3f);

        // A dimension of 1 leaves no cell between samples. The last entry claims 10000 samples
        // where the vector has 289, so it must be refused before they are read.
        const HeightFieldDesc bad[] = {{1, 4, samples.data()}, {4, 4, nullptr}, {5000, 2, samples.data()}};
        for (const HeightFieldDesc& d : bad)
            CHECK(sdk->createHeightField(&d) == nullptr);
        CHECK(sdk->createHeightField(nullptr) == nullptr);
    }

    TEST_FIXTURE(CookingFixture, ShapesContainPointsInTheirVolumeOrUnderTheirSurface)
    {
        SplitCube cube;
        CookedBytes meshBytes, hullBytes;
        REQUIRE CHECK(cookTriangleMesh(cube.Desc(), meshBytes));
        ConvexMeshDesc convex;
        convex.points = cube.points.data();
        convex.pointCount = uint32_t(cube.points.size());
        REQUIRE CHECK(cookConvexMesh(convex, hullBytes));
        TriangleMesh* mesh = sdk->createTriangleMesh(meshBytes.bytes.data(), meshBytes.bytes.size());
        ConvexMesh* hull = sdk->createConvexMesh(hullBytes.bytes.data(), hullBytes.bytes.size());
        // A raw height of 20 at the scale 0.1 used below puts the flat surface at 2.
        const int16_t flat[9] = {20, 20, 20, 20, 20, 20, 20, 20, 20};
        HeightFieldDesc fieldDesc;
        fieldDesc.rows = fieldDesc.columns = 3;
        fieldDesc.samples = flat;
        HeightField* field = sdk->createHeightField(&fieldDesc);
        REQUIRE CHECK(mesh && hull && field);

        // Stretched twice along x, and turned a quarter about y by the actor:
        // the shape's x runs along world -z.
        MeshScale stretched;
        stretched.scale = Vec3(2, 1, 1);
        TriangleMeshGeometry meshGeometry(mesh);
        meshGeometry.scale = stretched;
        ConvexMeshGeometry hullGeometry(hull);
        hullGeometry.scale = stretched;
        struct Case
        {
            const char* kind;
            GeometryHolder geometry;
            Vec3 inside, outside;
        };
        // The points are world offsets from the actor and are chosen to fail if a step is missed.
        // The box reaches 1 along world z and 0.5 along x, so z = -0.9 is inside and x = 0.6
        // outside; without the turn both answers would swap. The sphere's points lie 0.469 and
        // 0.534 from its centre, the outer one still within its bounding box.
        const Case cases[] = {
            {"sphere", GeometryHolder(SphereGeometry(0.5f)), Vec3(0.3f, 0.3f, 0.2f), Vec3(0.35f, 0.35f, 0.2f)},
            {"box", GeometryHolder(BoxGeometry(Vec3(1.0f, 0.5f, 0.5f))), Vec3(0.4f, 0.4f, -0.9f), Vec3(0.6f, 0, 0)},
            {"capsule", GeometryHolder(CapsuleGeometry(0.5f, 1.0f)), Vec3(0, 0.3f, -1.3f), Vec3(0.4f, 0.4f, -1.3f)},
            {"plane", GeometryHolder(PlaneGeometry()), Vec3(0, 50, 3), Vec3(0, -50, -3)},
            {"convex mesh", GeometryHolder(hullGeometry), Vec3(0.4f, 0.4f, -0.9f), Vec3(0.6f, 0, 0)},
            {"triangle mesh", GeometryHolder(meshGeometry), Vec3(0.4f, 0.4f, -0.9f), Vec3(0.6f, 0, 0)},
            // Surface at 2, sample (0, 0) at the shape's origin, rows along the shape's x.
            {"height field", GeometryHolder(HeightFieldGeometry(field, 0.1f, 1.0f, 1.0f)), Vec3(0.7f, -40, -0.6f),
             Vec3(0.7f, 2.1f, -0.6f)},
        };
        // A quarter turn about y in x, y, z, w order: the sine and cosine of 45 degrees.
        const Quat quarterTurn(0, 0.70710678f, 0, 0.70710678f);
        float x = 0;
        for (const Case& c : cases)
        {
            x += 10;
            RigidStatic* actor = sdk->createRigidStatic(Pose(Vec3(x, 0, 0), quarterTurn));
            // A small first shape puts the case's shape second in the actor's compound.
            actor->createShape(SphereGeometry(0.05f), *material)->setLocalPose(Pose(Vec3(0, -100, 0), Quat()));
            Shape* shape = actor->createShape(c.geometry.any(), *material);
            scene->addActor(*actor);
            actors.push_back(actor);
            REQUIRE CHECK(shape != nullptr);
            const Vec3 at(x, 0, 0);
            const bool in = shape->containsPoint(Vec3(at.x + c.inside.x, c.inside.y, c.inside.z));
            const bool out = shape->containsPoint(Vec3(at.x + c.outside.x, c.outside.y, c.outside.z));
            CHECK(in);
            CHECK(!out);
            if (!in || out)
                printf("case: %s\n", c.kind);
            // Comparisons with NaN are false, so a test written as "not outside" would accept this
            // point. Each kind must reject it.
            CHECK(!shape->containsPoint(Vec3(NAN, 0, 0)));
        }
        // The actors still have shapes made from these, and are released later by the fixture; the
        // test gives up just its own references.
        field->release();
        hull->release();
        mesh->release();
    }
}
