#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Platform/PhysicsSdk/TestSimulationEvents.h"
#include "Platform/PhysicsSdk/TestPoseMath.h"

namespace ContinuousDetectionTestsDetail
{
    using namespace physicssdk;

    // Word 2 of the simulation filter data as the engine's colliders write
    // it: the side's kind, the body's continuous detection, ignored pairs.
    constexpr uint32_t kStaticSide = 1, kDynamicSide = 2, kSweptStatic = 4, kSweptDynamic = 8, kIgnored = 16;

    // The engine's rule: swept contacts where one side asks for them against
    // static colliders and the other is static, or against dynamic ones and
    // the other is dynamic.
    uint32_t SweptShader(uint32_t a0, FilterData d0, uint32_t a1, FilterData d1, uint32_t& pairFlags, const void*,
                         uint32_t)
    {
        if ((d0.word2 | d1.word2) & kIgnored)
            return kFilterSuppress;
        pairFlags = ((a0 | a1) & kFilterObjectTrigger)
                        ? (uint32_t)kPairTriggerDefault
                        : kPairContactDefault | kPairNotifyTouchFound | kPairNotifyContactPoints;
        if ((((d1.word2 >> 2) & d0.word2) | ((d0.word2 >> 2) & d1.word2)) & 3)
            pairFlags |= kPairResolveContacts | kPairDetectCcdContact;
        return kFilterDefault;
    }

    struct RecordingErrorsSink : ErrorCallback
    {
        std::vector<std::string> seen;
        void reportError(ErrorCode, const char* message, const char*, int) override { seen.push_back(message); }
    };

    struct Touch
    {
        uint64_t ids[2];
        Vec3 normal;
        int step;
    };

    struct TouchRecorder : physicssdk::testing::SimulationEventsIgnored
    {
        std::vector<Touch> found;
        int step = 0;
        void onContact(const ContactPairHeader&, const ContactPair* pairs, uint32_t count) override
        {
            for (uint32_t i = 0; i < count; ++i)
                if (pairs[i].events & kEventTouchFound)
                    found.push_back({{pairs[i].shapeIds[0], pairs[i].shapeIds[1]},
                                     pairs[i].contactCount ? pairs[i].contacts[0].normal : Vec3(),
                                     step});
        }
    };

    struct OutputBytes : OutputStream
    {
        std::vector<unsigned char> bytes;
        uint32_t write(const void* data, uint32_t count) override
        {
            bytes.insert(bytes.end(), (const unsigned char*)data, (const unsigned char*)data + count);
            return count;
        }
    };

    enum class Kind
    {
        Sphere,
        Box,
        Capsule,
        Hull,
        Compound
    };

    const char* NameOf(Kind kind)
    {
        switch (kind)
        {
            case Kind::Sphere: return "sphere";
            case Kind::Box: return "box";
            case Kind::Capsule: return "capsule";
            case Kind::Hull: return "convex mesh";
            case Kind::Compound: return "two spheres";
        }
        return "?";
    }

    enum class PuckKind
    {
        Ball,
        Disc,
        Box
    };

    const char* NameOf(PuckKind kind)
    {
        switch (kind)
        {
            case PuckKind::Ball: return "ball";
            case PuckKind::Disc: return "disc";
            case PuckKind::Box: return "box";
        }
        return "?";
    }

    constexpr float kPuckRadius = 0.07f;

    struct WedgeCase
    {
        float angles[2]; // of each wall's line to the travel, degrees
        float gaps[2];   // the travel before the puck would meet each alone
    };

    // Each wall's face: its normal towards the puck, and the face's distance from the origin.
    struct WedgeFaces
    {
        Vec3 normals[2];
        float offsets[2] = {0, 0};
    };

    // A convex mesh's surface lies on its margin, 4 cm out from its faces.
    constexpr float kHullMargin = 0.04f;

    struct SweptBody
    {
        RigidDynamic* actor = nullptr;
        float halfDepth = 0; // from its centre to its front along +z
        std::vector<uint64_t> shapeIds;
        bool owns(uint64_t id) const { return std::find(shapeIds.begin(), shapeIds.end(), id) != shapeIds.end(); }
        float front() const { return actor->getGlobalPose().p.z + halfDepth; }
        float back() const { return actor->getGlobalPose().p.z - halfDepth; }
    };

    struct CcdFixture
    {
        RecordingErrorsSink errors;
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        ConvexMesh* hull = nullptr;
        Scene* scene = nullptr;
        TouchRecorder touches;
        std::vector<Actor*> actors;
        std::vector<Joint*> joints;

        CcdFixture()
        {
            SdkDesc desc;
            desc.errorCallback = &errors;
            sdk = Sdk::create(desc);
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            material = sdk->createMaterial(0.6f, 0.6f, 0.0f);
            std::vector<Vec3> corners;
            for (float x : {-0.1f, 0.1f})
                for (float y : {-0.1f, 0.1f})
                    for (float z : {-0.1f, 0.1f})
                        corners.push_back(Vec3(x, y, z));
            ConvexMeshDesc hullDesc;
            hullDesc.points = corners.data();
            hullDesc.pointCount = uint32_t(corners.size());
            OutputBytes cooked;
            if (cookConvexMesh(hullDesc, cooked))
                hull = sdk->createConvexMesh(cooked.bytes.data(), cooked.bytes.size());
            MakeScene(true);
            // The services' greeting is not an error.
            errors.seen.clear();
        }

        ~CcdFixture()
        {
            ReleaseScene();
            if (hull)
                hull->release();
            material->release();
            sdk->release();
        }

        void MakeScene(bool sceneCcd)
        {
            ReleaseScene();
            SceneDesc desc;
            desc.filterShader = SweptShader;
            desc.simulationEventCallback = &touches;
            desc.flags = sceneCcd ? kSceneEnableCcd : 0u;
            scene = sdk->createScene(desc);
            touches = TouchRecorder();
        }

        void ReleaseScene()
        {
            for (Joint* j : joints)
                j->release();
            joints.clear();
            for (Actor* a : actors)
                a->release();
            actors.clear();
            if (scene)
                scene->release();
            scene = nullptr;
        }

        static void SetWord2(RigidActor& actor, uint32_t word2)
        {
            Shape* shapes[4];
            uint32_t n = actor.getShapes(shapes, 4);
            for (uint32_t i = 0; i < n; ++i)
            {
                FilterData data;
                data.word2 = word2;
                shapes[i]->setSimulationFilterData(data);
            }
        }

        // A wall across the way whose near face lies at z = faceZ.
        RigidActor* Wall(float thickness, float faceZ = 0.0f, uint32_t extra = 0, bool trigger = false,
                         bool dynamic = false)
        {
            RigidActor* wall =
                dynamic ? (RigidActor*)sdk->createRigidDynamic(Pose(Vec3(0, 0, faceZ + thickness / 2), Quat()))
                        : (RigidActor*)sdk->createRigidStatic(Pose(Vec3(0, 0, faceZ + thickness / 2), Quat()));
            wall->createShape(BoxGeometry(2, 2, thickness / 2), *material,
                              trigger ? kShapeTrigger : kShapeSimulation | kShapeSceneQuery);
            SetWord2(*wall, (dynamic ? kDynamicSide : kStaticSide) | extra);
            if (dynamic)
            {
                setMassAndUpdateInertia(*static_cast<RigidDynamic*>(wall), 10.0f);
                wall->setActorFlag(kActorDisableGravity, true);
            }
            scene->addActor(*wall);
            actors.push_back(wall);
            return wall;
        }

        // A height field of 5 x 5 level samples stood up as a wall in the
        // plane z = 0, its top facing the bodies.
        RigidActor* HeightFieldWall()
        {
            const int16_t samples[25] = {};
            HeightFieldDesc desc;
            desc.rows = 5;
            desc.columns = 5;
            desc.samples = samples;
            HeightField* field = sdk->createHeightField(&desc);
            if (!field)
                return nullptr;
            // Local (x, y, z) to world (x, z, -y): the field's up is -z.
            const Quat standUp(-std::sqrt(0.5f), 0, 0, std::sqrt(0.5f));
            RigidStatic* wall = sdk->createRigidStatic(Pose(Vec3(-2, -2, 0), standUp));
            wall->createShape(HeightFieldGeometry(field), *material);
            field->release();
            SetWord2(*wall, kStaticSide);
            scene->addActor(*wall);
            actors.push_back(wall);
            return wall;
        }

        // A static plane through z = 0 whose solid side lies beyond it.
        RigidActor* PlaneWall()
        {
            // A plane's normal is its x axis: turned to -z.
            const Quat towardsThem(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
            RigidStatic* wall = sdk->createRigidStatic(Pose(Vec3(0, 0, 0), towardsThem));
            wall->createShape(PlaneGeometry(), *material);
            SetWord2(*wall, kStaticSide);
            scene->addActor(*wall);
            actors.push_back(wall);
            return wall;
        }

        // A wall of two triangles in the plane z = 0, facing the bodies
        // (-z) or away from them.
        RigidActor* MeshWall(bool facingThem)
        {
            const Vec3 corners[4] = {Vec3(-2, -2, 0), Vec3(2, -2, 0), Vec3(2, 2, 0), Vec3(-2, 2, 0)};
            const uint32_t towards[6] = {0, 2, 1, 0, 3, 2}, away[6] = {0, 1, 2, 0, 2, 3};
            TriangleMeshDesc desc;
            desc.points = corners;
            desc.pointCount = 4;
            desc.triangles = facingThem ? towards : away;
            desc.triangleCount = 2;
            OutputBytes cooked;
            if (!cookTriangleMesh(desc, cooked))
                return nullptr;
            TriangleMesh* mesh = sdk->createTriangleMesh(cooked.bytes.data(), cooked.bytes.size());
            if (!mesh)
                return nullptr;
            RigidStatic* wall = sdk->createRigidStatic(Pose(Vec3(0, 0, 0), Quat()));
            wall->createShape(TriangleMeshGeometry(mesh), *material);
            mesh->release();
            SetWord2(*wall, kStaticSide);
            scene->addActor(*wall);
            actors.push_back(wall);
            return wall;
        }

        // A body of `kind` flying along +z at `speed` on detection `mode`
        // (0 discrete, 1 against static colliders, 2 against all), its front
        // 1.5 m before z = 0.
        SweptBody Body(Kind kind, int mode, float speed, float x = 0.0f)
        {
            const Quat lengthwise(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)); // a capsule's x axis along z
            SweptBody body;
            Quat q;
            switch (kind)
            {
                case Kind::Sphere: body.halfDepth = 0.05f; break;
                case Kind::Box: body.halfDepth = 0.3f; break;
                case Kind::Capsule: body.halfDepth = 0.15f, q = lengthwise; break;
                case Kind::Hull: body.halfDepth = 0.1f + kHullMargin; break;
                case Kind::Compound: body.halfDepth = 0.15f; break;
            }
            body.actor = sdk->createRigidDynamic(Pose(Vec3(x, 0, -1.5f - body.halfDepth), q));
            switch (kind)
            {
                case Kind::Sphere: body.actor->createShape(SphereGeometry(0.05f), *material); break;
                case Kind::Box: body.actor->createShape(BoxGeometry(0.075f, 0.075f, 0.3f), *material); break;
                case Kind::Capsule: body.actor->createShape(CapsuleGeometry(0.05f, 0.1f), *material); break;
                case Kind::Hull: body.actor->createShape(ConvexMeshGeometry(hull), *material); break;
                case Kind::Compound:
                    for (float z : {-0.1f, 0.1f})
                        body.actor->createShape(SphereGeometry(0.05f), *material)
                            ->setLocalPose(Pose(Vec3(0, 0, z), Quat()));
                    break;
            }
            Shape* shapes[2] = {nullptr, nullptr};
            for (uint32_t i = 0, n = body.actor->getShapes(shapes, 2); i < n; ++i)
                body.shapeIds.push_back(shapes[i]->getId());
            SetWord2(*body.actor, kDynamicSide | (mode >= 1 ? kSweptStatic : 0u) | (mode == 2 ? kSweptDynamic : 0u));
            body.actor->setRigidBodyFlag(kRigidBodyEnableCcd, mode != 0);
            setMassAndUpdateInertia(*body.actor, 1.0f);
            body.actor->setActorFlag(kActorDisableGravity, true);
            scene->addActor(*body.actor);
            body.actor->setLinearVelocity(Vec3(0, 0, speed));
            actors.push_back(body.actor);
            return body;
        }

        void Step(int steps)
        {
            for (int i = 0; i < steps; ++i)
            {
                ++touches.step;
                scene->simulate(0.02f);
                scene->fetchResults(true);
            }
        }

        // A wedge of two bouncy frictionless static walls (boxes, or the two
        // faces of one triangle mesh) ahead of a puck at the origin moving
        // along +z: each wall's line at its angle to the travel, met after
        // its gap of travel if it stood alone.
        bool Wedge(const WedgeCase& wedge, PuckKind kind, bool mesh, Material& bouncy, WedgeFaces& faces)
        {
            std::vector<Vec3> corners;
            for (int w = 0; w < 2; ++w)
            {
                const float along = wedge.angles[w] * 3.14159265f / 180.0f;
                const Vec3 n(std::cos(along), 0, -std::sin(along));
                // As far from the face as the puck reaches towards it (a box by
                // a corner) and the gap's part across the face.
                const float reach = kind == PuckKind::Box ? kPuckRadius * (std::fabs(n.x) + std::fabs(n.z))
                                                          : kPuckRadius;
                faces.normals[w] = n;
                faces.offsets[w] = reach + wedge.gaps[w] * -n.z;
                const Vec3 face(-n.x * faces.offsets[w], 0, -n.z * faces.offsets[w]);
                if (mesh)
                {
                    const Vec3 line(std::sin(along), 0, std::cos(along));
                    for (float t : {-2.0f, 2.0f})
                        for (float y : {-0.2f, 0.2f})
                            corners.push_back(Vec3(face.x + line.x * t, y, face.z + line.z * t));
                    continue;
                }
                const float half = 0.025f, turn = std::atan2(n.x, n.z);
                RigidStatic* wall = sdk->createRigidStatic(Pose(Vec3(face.x - n.x * half, 0, face.z - n.z * half),
                                                                Quat(0, std::sin(turn / 2), 0, std::cos(turn / 2))));
                wall->createShape(BoxGeometry(2.0f, 0.2f, half), bouncy);
                SetWord2(*wall, kStaticSide);
                scene->addActor(*wall);
                actors.push_back(wall);
            }
            if (!mesh)
                return true;
            // Each face's quad, wound to face the puck.
            const uint32_t triangles[12] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5};
            TriangleMeshDesc desc;
            desc.points = corners.data();
            desc.pointCount = uint32_t(corners.size());
            desc.triangles = triangles;
            desc.triangleCount = 4;
            OutputBytes cooked;
            if (!cookTriangleMesh(desc, cooked))
                return false;
            TriangleMesh* cookedMesh = sdk->createTriangleMesh(cooked.bytes.data(), cooked.bytes.size());
            if (!cookedMesh)
                return false;
            RigidStatic* wall = sdk->createRigidStatic(Pose(Vec3(0, 0, 0), Quat()));
            wall->createShape(TriangleMeshGeometry(cookedMesh), bouncy);
            cookedMesh->release();
            SetWord2(*wall, kStaticSide);
            scene->addActor(*wall);
            actors.push_back(wall);
            return true;
        }

        // A puck of `kind` at the origin moving along +z, held to the plane
        // y = 0 and turning about y only, on continuous detection.
        RigidDynamic* Puck(PuckKind kind, Material& material, float speed)
        {
            RigidDynamic* puck = sdk->createRigidDynamic(Pose(Vec3(0, 0, 0), Quat()));
            const float halfHeight = 0.015f;
            if (kind == PuckKind::Ball)
                puck->createShape(SphereGeometry(kPuckRadius), material);
            else if (kind == PuckKind::Box)
                puck->createShape(BoxGeometry(kPuckRadius, halfHeight, kPuckRadius), material);
            else // a capsule stood upright, round in the puck's plane
                puck->createShape(CapsuleGeometry(kPuckRadius, halfHeight), material)
                    ->setLocalPose(Pose(Vec3(), Quat(0, 0, std::sqrt(0.5f), std::sqrt(0.5f))));
            SetWord2(*puck, kDynamicSide | kSweptStatic | kSweptDynamic);
            puck->setRigidBodyFlag(kRigidBodyEnableCcd, true);
            setMassAndUpdateInertia(*puck, 0.2f);
            puck->setActorFlag(kActorDisableGravity, true);
            puck->setRigidDynamicLockFlags(kLockLinearY | kLockAngularX | kLockAngularZ);
            scene->addActor(*puck);
            actors.push_back(puck);
            puck->setLinearVelocity(Vec3(0, 0, speed));
            return puck;
        }

        static float PuckEnergy(const RigidDynamic& puck)
        {
            const Vec3 v = puck.getLinearVelocity(), w = puck.getAngularVelocity();
            const Vec3 inertia = puck.getMassSpaceInertiaTensor();
            return 0.5f * puck.getMass() * (v.x * v.x + v.y * v.y + v.z * v.z) +
                   0.5f * (inertia.x * w.x * w.x + inertia.y * w.y * w.y + inertia.z * w.z * w.z);
        }

        // How far the puck reaches past face `w`: its rim for the round ones,
        // its deepest corner for the box.
        static float PuckDepth(const RigidDynamic& puck, PuckKind kind, const WedgeFaces& faces, int w)
        {
            const Pose pose = puck.getGlobalPose();
            const Vec3& n = faces.normals[w];
            const auto apart = [&](const Vec3& p) { return n.x * p.x + n.z * p.z + faces.offsets[w]; };
            if (kind != PuckKind::Box)
                return kPuckRadius - apart(pose.p);
            float deepest = -1e9f;
            for (float x : {-kPuckRadius, kPuckRadius})
                for (float z : {-kPuckRadius, kPuckRadius})
                    deepest = std::max(deepest, -apart(physicssdk::testing::PlacedBy(pose, Vec3(x, 0, z))));
            return deepest;
        }

        // The normal of the body's first touch, pointing from what it met towards it.
        bool FirstTouchNormal(const SweptBody& body, Vec3& normal, int& found) const
        {
            found = 0;
            for (const Touch& t : touches.found)
                if (body.owns(t.ids[0]) || body.owns(t.ids[1]))
                {
                    if (found++ == 0)
                        normal = body.owns(t.ids[0]) ? t.normal : Vec3(-t.normal.x, -t.normal.y, -t.normal.z);
                }
            return found > 0;
        }
    };
}

SUITE(ContinuousDetectionTests)
{
    using namespace ContinuousDetectionTestsDetail;

    // Every shape on either continuous mode stops at the face of a static
    // wall, down to 1 cm thick and at up to 200 m/s: not through it, not
    // into it beyond a centimetre, not short of it (a convex mesh by its
    // margin), its approach taken away, with one touch on the face's normal.
    TEST_FIXTURE(CcdFixture, FastBodies_StopAtTheFaceOfAThinStaticWall)
    {
        REQUIRE CHECK(hull != nullptr);
        const float slop = 0.01f;
        for (Kind kind : {Kind::Sphere, Kind::Box, Kind::Capsule, Kind::Hull, Kind::Compound})
            for (int mode : {1, 2})
                for (float speed : {20.0f, 60.0f, 120.0f, 200.0f})
                    for (float thickness : {0.01f, 0.05f})
                    {
                        MakeScene(true);
                        Wall(thickness);
                        SweptBody body = Body(kind, mode, speed);
                        Step(10);
                        const std::string what = std::string(NameOf(kind)) + " mode " + std::to_string(mode) + " at " +
                                                 std::to_string(int(speed)) + " m/s, wall " +
                                                 std::to_string(int(thickness * 100 + 0.5f)) + " cm: ";
                        const float front = body.front();
                        const std::string where = front > slop    ? "in or past the wall"
                                                  : front < -slop ? "short of the face"
                                                                  : "at the face";
                        CHECK_EQUAL(what + "at the face", what + where);
                        CHECK_EQUAL(what + "stopped",
                                    what +
                                        (std::fabs(body.actor->getLinearVelocity().z) < 0.1f ? "stopped" : "moving"));
                        Vec3 normal;
                        int found = 0;
                        FirstTouchNormal(body, normal, found);
                        CHECK_EQUAL(what + "1 touch",
                                    what + std::to_string(found) + (found == 1 ? " touch" : " touches"));
                        CHECK_CLOSE(-1.0f, normal.z, 1e-3f);
                    }
    }

    // Walls of triangles have no inside for the discrete contacts to find:
    // swept bodies stop at a mesh from either side of its faces, at a height
    // field, and at a plane's face rather than deep beyond it.
    TEST_FIXTURE(CcdFixture, FastBodies_StopAtMeshHeightFieldAndPlaneWalls)
    {
        REQUIRE CHECK(hull != nullptr);
        for (const char* wall : {"mesh facing them", "mesh facing away", "height field", "plane"})
            for (Kind kind : {Kind::Sphere, Kind::Box, Kind::Capsule, Kind::Hull})
                for (float speed : {60.0f, 200.0f})
                {
                    MakeScene(true);
                    const std::string name = wall;
                    RigidActor* built = name == "height field" ? HeightFieldWall()
                                        : name == "plane"      ? PlaneWall()
                                                               : MeshWall(name == "mesh facing them");
                    REQUIRE CHECK(built != nullptr);
                    SweptBody body = Body(kind, 1, speed);
                    Step(10);
                    const std::string what = std::string(NameOf(kind)) + " at a " + name + " at " +
                                             std::to_string(int(speed)) + " m/s: ";
                    const float front = body.front();
                    CHECK_EQUAL(what + "at the face", what + (front > 0.01f    ? "past it"
                                                              : front < -0.01f ? "short of it"
                                                                               : "at the face"));
                }
    }

    // A swept ball leaves the face it stopped at by the pair's restitution
    // (the larger of the two here), or not at all below the bounce
    // threshold, as a ball meeting it on discrete contacts would.
    TEST_FIXTURE(CcdFixture, SweptBall_LeavesTheFaceByThePairsRestitution)
    {
        Material* bouncy = sdk->createMaterial(0.6f, 0.6f, 0.5f);
        bouncy->setRestitutionCombineMode(CombineMode::Maximum);
        struct Case
        {
            float speed, leaving;
        };
        for (Case c : {Case{60.0f, -30.0f}, Case{200.0f, -100.0f}, Case{1.5f, 0.0f}})
        {
            MakeScene(true);
            Wall(0.05f, 0.0f);
            SweptBody ball = Body(Kind::Sphere, 1, c.speed);
            Shape* shape = nullptr;
            ball.actor->getShapes(&shape, 1);
            Material* materials[1] = {bouncy};
            shape->setMaterials(materials, 1);
            // Up to the step that meets the face, from 1.5 m before it.
            Step(int(1.5f / (c.speed * 0.02f)) + 1);
            CHECK_CLOSE(c.leaving, ball.actor->getLinearVelocity().z, std::fabs(c.leaving) * 0.02f + 0.01f);
            CHECK(ball.front() <= 0.01f);
        }
        ReleaseScene();
        bouncy->release();
    }

    // A body meeting a face at a slant, or one whose sideways motion the
    // friction takes, still touches in the step that met it: the touch is
    // told with that step and its approach taken away, whatever the point
    // slid across the face on the way.
    TEST_FIXTURE(CcdFixture, SlantedSweptBodies_TouchInTheStepTheyMeetTheFace)
    {
        for (Kind kind : {Kind::Sphere, Kind::Box, Kind::Capsule})
            for (float sideways : {0.0f, 2.0f, 20.0f})
            {
                MakeScene(true);
                Wall(0.05f);
                const float speed = 60.0f;
                SweptBody body = Body(kind, 1, speed);
                body.actor->setLinearVelocity(Vec3(sideways, 0, speed));
                const int meeting = int(1.5f / (speed * 0.02f)) + 1;
                Step(meeting);
                const std::string what = std::string(NameOf(kind)) + " " + std::to_string(int(sideways)) +
                                         " m/s sideways: ";
                int inMeeting = 0;
                for (const Touch& t : touches.found)
                    inMeeting += (body.owns(t.ids[0]) || body.owns(t.ids[1])) && t.step == meeting;
                CHECK_EQUAL(what + "1 touch in the meeting step",
                            what + std::to_string(inMeeting) + " touch in the meeting step");
                CHECK_EQUAL(what + "approach taken away",
                            what + (std::fabs(body.actor->getLinearVelocity().z) < 0.1f ? "approach taken away"
                                                                                        : "still approaching"));
            }
    }

    // A swept body meeting a round static shape off its centre glances off
    // its surface: round bodies and compounds of them, fast enough to cross
    // most of the obstacle in a step, never end a step more than a
    // centimetre inside a ball or a bar (the swept point, moved onto the
    // obstacle's line, turned them 3 to 9 cm into it).
    TEST_FIXTURE(CcdFixture, SweptBodies_GlanceOffRoundShapesAtTheirSurface)
    {
        const float obstacleRadius = 0.3f, bodyRadius = 0.05f;
        const Vec3 obstacleCentre(0, 0, obstacleRadius);
        // A bar's axis runs along y, across the bodies' way.
        const Quat alongY(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
        for (const char* obstacle : {"ball", "bar"})
            for (Kind kind : {Kind::Sphere, Kind::Capsule, Kind::Compound})
                for (float aside : {0.1f, 0.2f})
                    for (float speed : {20.0f, 40.0f, 60.0f})
                    {
                        MakeScene(true);
                        const bool bar = std::string(obstacle) == "bar";
                        RigidStatic* round = sdk->createRigidStatic(Pose(obstacleCentre, Quat()));
                        if (bar)
                            round->createShape(CapsuleGeometry(obstacleRadius, 0.5f), *material)
                                ->setLocalPose(Pose(Vec3(0, 0, 0), alongY));
                        else
                            round->createShape(SphereGeometry(obstacleRadius), *material);
                        SetWord2(*round, kStaticSide);
                        scene->addActor(*round);
                        actors.push_back(round);
                        SweptBody body = Body(kind, 1, speed, aside);
                        // The body's core: its centre, a capsule's axis, a compound's two centres.
                        const auto corePoints = [&] {
                            const Pose pose = body.actor->getGlobalPose();
                            std::vector<Vec3> points;
                            if (kind == Kind::Sphere)
                                points.push_back(pose.p);
                            for (int i = 0; kind == Kind::Capsule && i <= 20; ++i)
                                points.push_back(
                                    physicssdk::testing::PlacedBy(pose, Vec3(-0.1f + 0.01f * float(i), 0, 0)));
                            for (float z : {-0.1f, 0.1f})
                                if (kind == Kind::Compound)
                                    points.push_back(physicssdk::testing::PlacedBy(pose, Vec3(0, 0, z)));
                            return points;
                        };
                        float deepest = -1.0f;
                        for (int step = 0; step < 12; ++step)
                        {
                            Step(1);
                            for (const Vec3& p : corePoints())
                            {
                                const float dy = bar ? 0.0f : p.y - obstacleCentre.y;
                                const float apart = std::sqrt((p.x - obstacleCentre.x) * (p.x - obstacleCentre.x) +
                                                              dy * dy +
                                                              (p.z - obstacleCentre.z) * (p.z - obstacleCentre.z));
                                deepest = std::max(deepest, obstacleRadius + bodyRadius - apart);
                            }
                        }
                        const std::string what = std::string(NameOf(kind)) + " at a " + obstacle + ", " +
                                                 std::to_string(int(aside * 100 + 0.5f)) + " cm aside at " +
                                                 std::to_string(int(speed)) + " m/s: ";
                        CHECK_EQUAL(what + "outside",
                                    what + (deepest > 0.01f ? std::to_string(int(deepest * 1000)) + " mm inside"
                                                            : std::string("outside")));
                    }
    }

    // A fast swept puck held to its plane, frictionless and bouncy, driven
    // into a wedge of two static walls both within a step of it, leaves no
    // faster than it came (its kinetic energy, turning included), never ends
    // a step inside either wall and is struck back out. One wall's bounce and
    // the other's contact added up (a puck at 24 m/s left at 34.6), and a
    // puck stopped at one wall slid on along it into the other unswept.
    TEST_FIXTURE(CcdFixture, SweptPuckInAWedgeOfBouncyWalls_GainsNoSpeed_AndStaysOutside)
    {
        const float dt = 0.02f, speedSlack = 0.02f, depthSlop = 0.01f;
        const WedgeCase wedges[] = {
            {{60, 120}, {0.1f, 0.05f}}, {{60, 120}, {0.1f, 0.15f}}, {{60, 120}, {0.1f, 0.28f}},
            {{75, 135}, {0.1f, 0.05f}}, {{45, 135}, {0.1f, 0.1f}},  {{60, 150}, {0.1f, 0.05f}},
            {{30, 150}, {0.1f, 0.05f}}, {{30, 150}, {0.1f, 0.28f}}, {{45, 150}, {0.1f, 0.28f}},
        };
        for (const WedgeCase& wedge : wedges)
            for (bool mesh : {false, true})
                for (PuckKind kind : {PuckKind::Ball, PuckKind::Disc, PuckKind::Box})
                    for (float speed : {12.0f, 24.0f, 40.0f})
                        for (float restitution : {1.0f, 0.5f})
                        {
                            if (mesh && kind == PuckKind::Box)
                                continue;
                            MakeScene(true);
                            Material* bouncy = sdk->createMaterial(0.0f, 0.0f, restitution);
                            bouncy->setRestitutionCombineMode(CombineMode::Maximum);
                            WedgeFaces faces;
                            REQUIRE CHECK(Wedge(wedge, kind, mesh, *bouncy, faces));
                            RigidDynamic* puck = Puck(kind, *bouncy, speed);
                            const float before = PuckEnergy(*puck);
                            float mostEnergy = before, inside = -1.0f;
                            for (int step = 0; step < 30; ++step)
                            {
                                ++touches.step;
                                scene->simulate(dt);
                                scene->fetchResults(true);
                                mostEnergy = std::max(mostEnergy, PuckEnergy(*puck));
                                for (int w = 0; w < 2; ++w)
                                    inside = std::max(inside, PuckDepth(*puck, kind, faces, w));
                            }
                            char what[160];
                            std::snprintf(what, sizeof what,
                                          "%s at %.0f m/s, bounce %.1f, %s at %.0f and %.0f deg, gaps %.2f and %.2f: ",
                                          NameOf(kind), speed, restitution, mesh ? "mesh faces" : "box walls",
                                          wedge.angles[0], wedge.angles[1], wedge.gaps[0], wedge.gaps[1]);
                            const float gained = std::sqrt(mostEnergy / before);
                            char speedText[64];
                            std::snprintf(speedText, sizeof speedText, "left at %.3f of its speed", gained);
                            CHECK_EQUAL(std::string(what) + "no faster",
                                        std::string(what) + (gained <= 1.0f + speedSlack ? "no faster" : speedText));
                            CHECK_EQUAL(std::string(what) + "outside",
                                        std::string(what) + (inside > depthSlop
                                                                 ? std::to_string(int(inside * 1000)) + " mm inside"
                                                                 : std::string("outside")));
                            CHECK_EQUAL(std::string(what) + "struck back",
                                        std::string(what) +
                                            (puck->getLinearVelocity().z < 0.0f ? "struck back" : "not struck back"));
                            ReleaseScene();
                            bouncy->release();
                        }
    }

    // A bar hinged at its end, turning fast about it on discrete detection,
    // meets a ball on continuous dynamic detection near its far end, resting
    // or moving towards it: the ball is never passed or sunk into, and is
    // struck away at least at a third of the bar's speed there. The sweep
    // followed the bar's centre only, which hardly moves, and the bar's end
    // swept through the ball.
    TEST_FIXTURE(CcdFixture, BarTurningAboutItsEnd_StrikesASweptBallAway_WithoutPassingIt)
    {
        using physicssdk::testing::RotatedBy;
        const float halfLength = 0.5f, halfThickness = 0.05f, ballRadius = 0.05f, reach = 0.8f, slop = 0.01f;
        const Quat alongY(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)); // the hinge's axis, x, turned to y
        for (Kind kind : {Kind::Sphere, Kind::Box})
            for (float spin : {10.0f, 30.0f, 45.0f})
                for (float towards : {0.0f, 3.0f})
                {
                    MakeScene(true);
                    RigidDynamic* bar = sdk->createRigidDynamic(Pose(Vec3(halfLength, 0, 0), Quat()));
                    bar->createShape(BoxGeometry(halfLength, halfThickness, halfThickness), *material);
                    SetWord2(*bar, kDynamicSide);
                    setMassAndUpdateInertia(*bar, 1.0f);
                    bar->setActorFlag(kActorDisableGravity, true);
                    bar->setMaxAngularVelocity(100.0f);
                    scene->addActor(*bar);
                    actors.push_back(bar);
                    joints.push_back(createRevoluteJoint(*sdk, nullptr, Pose(Vec3(0, 0, 0), alongY), bar,
                                                         Pose(Vec3(-halfLength, 0, 0), alongY)));
                    // Turning about +y its points go towards -z.
                    bar->setAngularVelocity(Vec3(0, spin, 0));
                    bar->setLinearVelocity(Vec3(0, 0, -spin * halfLength));

                    // 60 degrees ahead of the bar, on its arc.
                    const float ahead = 60.0f * 3.14159265f / 180.0f;
                    RigidDynamic* ball = sdk->createRigidDynamic(
                        Pose(Vec3(reach * std::cos(ahead), 0, -reach * std::sin(ahead)), Quat()));
                    if (kind == Kind::Sphere)
                        ball->createShape(SphereGeometry(ballRadius), *material);
                    else
                        ball->createShape(BoxGeometry(ballRadius, ballRadius, ballRadius), *material);
                    SetWord2(*ball, kDynamicSide | kSweptStatic | kSweptDynamic);
                    ball->setRigidBodyFlag(kRigidBodyEnableCcd, true);
                    setMassAndUpdateInertia(*ball, 0.1f);
                    ball->setActorFlag(kActorDisableGravity, true);
                    scene->addActor(*ball);
                    actors.push_back(ball);
                    // Against the bar's way there: back along the arc.
                    ball->setLinearVelocity(Vec3(towards * std::sin(ahead), 0, towards * std::cos(ahead)));

                    float deepest = -1.0f;
                    bool passed = false;
                    for (int step = 0; step < 15; ++step)
                    {
                        Step(1);
                        // The ball's centre in the bar's frame: the bar along x, its way -z.
                        const Pose barPose = bar->getGlobalPose();
                        const Vec3 p = ball->getGlobalPose().p;
                        const Quat back(-barPose.q.x, -barPose.q.y, -barPose.q.z, barPose.q.w);
                        const Vec3 local = RotatedBy(back,
                                                     Vec3(p.x - barPose.p.x, p.y - barPose.p.y, p.z - barPose.p.z));
                        const float out[3] = {std::fabs(local.x) - halfLength, std::fabs(local.y) - halfThickness,
                                              std::fabs(local.z) - halfThickness};
                        float apart = 0;
                        for (float d : out)
                            apart += std::max(d, 0.0f) * std::max(d, 0.0f);
                        apart = std::sqrt(apart);
                        if (apart == 0.0f)
                            apart = std::max({out[0], out[1], out[2]});
                        deepest = std::max(deepest, ballRadius - apart);
                        // Behind the bar, by it: swept through.
                        passed = passed || (std::fabs(local.x) < halfLength && local.z > 0 &&
                                            local.z < halfThickness + 2 * ballRadius);
                    }
                    const std::string what = std::string(NameOf(kind)) + " at a bar turning at " +
                                             std::to_string(int(spin)) + " rad/s, coming at " +
                                             std::to_string(int(towards)) + " m/s: ";
                    CHECK_EQUAL(what + "ahead of the bar", what + (passed ? "passed by the bar" : "ahead of the bar"));
                    CHECK_EQUAL(what + "outside",
                                what + (deepest > slop ? std::to_string(int(deepest * 1000)) + " mm inside"
                                                       : std::string("outside")));
                    const Vec3 v = ball->getLinearVelocity();
                    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
                    CHECK_EQUAL(what + "struck away",
                                what + (speed >= spin * reach / 3 ? "struck away"
                                                                  : "left at " + std::to_string(speed) + " m/s"));
                }
    }

    // The control: the same bodies on discrete detection, and on continuous
    // detection in a scene that does not enable it, fly through.
    TEST_FIXTURE(CcdFixture, DiscreteBodies_AndBodiesOfAScenesWithoutIt_StillPassThinWalls)
    {
        REQUIRE CHECK(hull != nullptr);
        struct Case
        {
            int mode;
            bool sceneCcd;
        };
        for (Case c : {Case{0, true}, Case{2, false}})
            for (Kind kind : {Kind::Sphere, Kind::Box, Kind::Capsule, Kind::Hull, Kind::Compound})
                for (float speed : {120.0f, 200.0f})
                {
                    MakeScene(c.sceneCcd);
                    const float thickness = 0.05f;
                    Wall(thickness);
                    SweptBody body = Body(kind, c.mode, speed);
                    Step(10);
                    const std::string what = std::string(NameOf(kind)) + " mode " + std::to_string(c.mode) +
                                             (c.sceneCcd ? "" : " (scene without)") + " at " +
                                             std::to_string(int(speed)) + ": ";
                    CHECK_EQUAL(what + "passed", what + (body.back() > thickness ? "passed" : "held"));
                    CHECK_CLOSE(speed, body.actor->getLinearVelocity().z, 1e-3f);
                }
    }

    // Against a dynamic slab only the dynamic continuous mode holds: the
    // static one passes it, as discrete detection does. Held, the ball
    // pushes the slab on ahead of it.
    TEST_FIXTURE(CcdFixture, OnlyTheDynamicMode_HoldsAtADynamicSlab)
    {
        struct Case
        {
            int mode;
            const char* expected;
        };
        for (Case c : {Case{0, "passed"}, Case{1, "passed"}, Case{2, "held"}})
        {
            MakeScene(true);
            auto* slab = static_cast<RigidDynamic*>(Wall(0.02f, 0.0f, 0, false, true));
            SweptBody ball = Body(Kind::Sphere, c.mode, 60.0f);
            Step(10);
            const float slabBack = slab->getGlobalPose().p.z - 0.01f;
            const std::string what = "mode " + std::to_string(c.mode) + ": ";
            CHECK_EQUAL(what + c.expected, what + (ball.front() <= slabBack + 0.01f ? "held" : "passed"));
            if (c.mode == 2)
                CHECK(slab->getLinearVelocity().z > 1.0f);
        }
    }

    // What the filter keeps apart or only reports stays so when swept: a
    // wall the pair's verdict suppresses and a trigger wall are passed.
    TEST_FIXTURE(CcdFixture, SweptBodies_PassWhatTheFilterKeepsApart_AndTriggers)
    {
        struct Case
        {
            const char* wall;
            uint32_t extra;
            bool trigger;
            const char* expected;
        };
        for (Case c : {Case{"solid", 0, false, "held"}, Case{"ignored", kIgnored, false, "passed"},
                       Case{"trigger", 0, true, "passed"}})
        {
            MakeScene(true);
            Wall(0.05f, 0.0f, c.extra, c.trigger);
            SweptBody ball = Body(Kind::Sphere, 2, 60.0f);
            Step(10);
            CHECK_EQUAL(std::string(c.wall) + ": " + c.expected,
                        std::string(c.wall) + ": " + (ball.front() <= 0.01f ? "held" : "passed"));
        }
    }

    // A wall or a ball taken out between the step that met it and the next
    // takes its swept contact with it: nothing is left pointing at a body
    // gone, and the ball left flies on where the wall was.
    TEST_FIXTURE(CcdFixture, BodiesLeavingAfterASweptHit_LeaveNothingBehind)
    {
        RigidActor* wall = Wall(0.05f);
        SweptBody kept = Body(Kind::Sphere, 1, 60.0f, -1.0f);
        SweptBody taken = Body(Kind::Sphere, 1, 60.0f, 1.0f);
        Step(2);
        REQUIRE CHECK(kept.front() > -0.01f && kept.front() <= 0.01f);
        REQUIRE CHECK(taken.front() > -0.01f && taken.front() <= 0.01f);
        scene->removeActor(*taken.actor);
        scene->removeActor(*wall);
        kept.actor->setLinearVelocity(Vec3(0, 0, 60.0f));
        Step(3);
        CHECK(kept.back() > 0.05f);
        CHECK_EQUAL("", errors.seen.empty() ? std::string() : errors.seen[0]);
    }
}
