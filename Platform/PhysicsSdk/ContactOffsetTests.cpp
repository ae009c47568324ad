#include <UnitTest++/UnitTest++.h>

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Platform/PhysicsSdk/TestSimulationEvents.h"

using namespace physicssdk;

namespace ContactOffsetTestsDetail
{
    constexpr uint32_t kReportTouches = kPairContactDefault | kPairNotifyTouchFound | kPairNotifyTouchLost |
                                        kPairNotifyContactPoints;
    constexpr float kFloorOffset = 0.01f;

    uint32_t TouchShader(uint32_t, FilterData, uint32_t, FilterData, uint32_t& pairFlags, const void*, uint32_t)
    {
        pairFlags = kReportTouches;
        return kFilterDefault;
    }

    // The touches a step found, and the nearest point of the first of them.
    struct TouchEvents final : physicssdk::testing::SimulationEventsIgnored
    {
        int found = 0, lost = 0;
        float firstSeparation = 1e9f;
        void onContact(const ContactPairHeader&, const ContactPair* pairs, uint32_t count) override
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                if (pairs[i].events & kEventTouchLost)
                    ++lost;
                if (!(pairs[i].events & kEventTouchFound))
                    continue;
                if (!found++)
                    for (uint32_t p = 0; p < pairs[i].contactCount; ++p)
                        firstSeparation = std::min(firstSeparation, pairs[i].contacts[p].separation);
            }
        }
    };

    enum class Kind
    {
        Sphere,
        Box,
        Capsule,
        Hull
    };
    enum class Under
    {
        BoxFloor,
        Plane,
        Mesh,
        HeightField,
        HullFloor,
        SameKind
    };

    struct OutputBytes final : OutputStream
    {
        std::vector<unsigned char> bytes;
        uint32_t write(const void* data, uint32_t count) override
        {
            bytes.insert(bytes.end(), (const unsigned char*)data, (const unsigned char*)data + count);
            return count;
        }
    };

    const char* Name(Kind kind)
    {
        switch (kind)
        {
            case Kind::Sphere: return "sphere";
            case Kind::Box: return "box";
            case Kind::Capsule: return "capsule";
            case Kind::Hull: break;
        }
        return "hull";
    }
    const char* Name(Under under)
    {
        switch (under)
        {
            case Under::BoxFloor: return "box floor";
            case Under::Plane: return "plane";
            case Under::Mesh: return "mesh";
            case Under::HeightField: return "height field";
            case Under::HullFloor: return "hull floor";
            case Under::SameKind: break;
        }
        return "its own kind";
    }

    // Each shape's lowest point lies `below` its centre (the capsule lies along x).
    struct Shaped
    {
        GeometryHolder geometry;
        float below;
    };

    Shaped ShapeOf(Kind kind)
    {
        switch (kind)
        {
            case Kind::Sphere: return {GeometryHolder(SphereGeometry(0.5f)), 0.5f};
            case Kind::Box: return {GeometryHolder(BoxGeometry(0.5f, 0.5f, 0.5f)), 0.5f};
            case Kind::Capsule:
            case Kind::Hull: break;
        }
        return {GeometryHolder(CapsuleGeometry(0.3f, 0.4f)), 0.3f};
    }

    // The services, a material and a scene for a case, and the actors it adds,
    // released in reverse; with reportTouches the scene's touches reach
    // `events`, which outlives the scene.
    struct OffsetWorld
    {
        TouchEvents events;
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        Scene* scene = nullptr;
        std::vector<Actor*> actors;

        OffsetWorld(const Vec3& gravity, bool reportTouches)
        {
            sdk = Sdk::create(SdkDesc());
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            material = sdk->createMaterial(0.6f, 0.6f, 0.0f);
            SceneDesc desc;
            desc.gravity = gravity;
            if (reportTouches)
            {
                desc.filterShader = TouchShader;
                desc.simulationEventCallback = &events;
            }
            scene = sdk->createScene(desc);
        }
        ~OffsetWorld()
        {
            for (Actor* a : actors)
                a->release();
            scene->release();
            material->release();
            sdk->release();
        }
        OffsetWorld(const OffsetWorld&) = delete;
        OffsetWorld& operator=(const OffsetWorld&) = delete;
    };

    // A scene with a body of one kind whose underside is `gap` above a static
    // surface whose top is at y = 0, the body's shape of contact offset `offset`.
    struct OffsetScene : OffsetWorld
    {
        RigidDynamic* body = nullptr;
        Shape* bodyShape = nullptr;
        float below = 0.0f;
        float surfaceOffset = kFloorOffset;

        OffsetScene(Kind kind, Under under, float offset, float gap, const Vec3& gravity = Vec3(0, 0, 0),
                    float floorOffset = kFloorOffset)
            : OffsetWorld(gravity, true), surfaceOffset(floorOffset)
        {
            // The hull is a cube cooked from its corners, held by the shapes
            // made of it; Bullet's hull margin of 0.04 lies round them.
            ConvexMesh* hull = kind == Kind::Hull ? CubeHull() : nullptr;
            const Shaped shaped = hull ? Shaped{GeometryHolder(ConvexMeshGeometry(hull)), 0.54f} : ShapeOf(kind);
            below = shaped.below;
            if (under == Under::Plane)
                Static(Pose(Vec3(), Quat(0, 0, 0.70710678f, 0.70710678f)), PlaneGeometry());
            else if (under == Under::Mesh)
                MeshFloor();
            else if (under == Under::HeightField)
                HeightFieldFloor();
            else if (under == Under::HullFloor)
                HullFloor();
            else if (under == Under::BoxFloor)
                Static(Pose(Vec3(0, -0.5f, 0), Quat()), BoxGeometry(20, 0.5f, 20));
            else
                Static(Pose(Vec3(0, -shaped.below, 0), Quat()), shaped.geometry.any());

            body = sdk->createRigidDynamic(Pose(Vec3(0, gap + shaped.below, 0), Quat()));
            bodyShape = body->createShape(shaped.geometry.any(), *material);
            bodyShape->setContactOffset(offset);
            setMassAndUpdateInertia(*body, 1.0f);
            scene->addActor(*body);
            actors.push_back(body);
            if (hull)
                hull->release();
        }
        void Static(const Pose& pose, const Geometry& geometry)
        {
            RigidStatic* surface = sdk->createRigidStatic(pose);
            surface->createShape(geometry, *material)->setContactOffset(surfaceOffset);
            scene->addActor(*surface);
            actors.push_back(surface);
        }

        ConvexMesh* CubeHull(const Vec3& half = Vec3(0.5f, 0.5f, 0.5f))
        {
            Vec3 corners[8];
            for (int i = 0; i < 8; ++i)
                corners[i] = Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
            ConvexMeshDesc desc;
            desc.points = corners;
            desc.pointCount = 8;
            OutputBytes cooked;
            ConvexMesh* mesh = cookConvexMesh(desc, cooked)
                                   ? sdk->createConvexMesh(cooked.bytes.data(), cooked.bytes.size())
                                   : nullptr;
            if (!mesh)
                throw std::runtime_error("the cube hull did not cook");
            return mesh;
        }

        // A hull slab 8 m across whose margin's top is at y = 0.
        void HullFloor()
        {
            ConvexMesh* slab = CubeHull(Vec3(4, 0.5f, 4));
            Static(Pose(Vec3(0, -0.54f, 0), Quat()), ConvexMeshGeometry(slab));
            slab->release();
        }

        // Two triangles facing up, 8 m across, in the plane y = 0.
        void MeshFloor()
        {
            const Vec3 corners[4] = {Vec3(-4, 0, -4), Vec3(4, 0, -4), Vec3(4, 0, 4), Vec3(-4, 0, 4)};
            const uint32_t triangles[6] = {0, 2, 1, 0, 3, 2};
            TriangleMeshDesc desc;
            desc.points = corners;
            desc.pointCount = 4;
            desc.triangles = triangles;
            desc.triangleCount = 2;
            OutputBytes cooked;
            TriangleMesh* mesh = cookTriangleMesh(desc, cooked)
                                     ? sdk->createTriangleMesh(cooked.bytes.data(), cooked.bytes.size())
                                     : nullptr;
            CHECK(mesh != nullptr);
            if (!mesh)
                return;
            Static(Pose(Vec3(), Quat()), TriangleMeshGeometry(mesh));
            mesh->release();
        }

        // A field of 9 x 9 samples, 8 m across, level at y = 0 but for a
        // far corner 2 m up: the body lies within the field's bounds.
        void HeightFieldFloor()
        {
            int16_t samples[81] = {};
            samples[80] = 2;
            HeightFieldDesc desc;
            desc.rows = 9;
            desc.columns = 9;
            desc.samples = samples;
            HeightField* field = sdk->createHeightField(&desc);
            CHECK(field != nullptr);
            if (!field)
                return;
            Static(Pose(Vec3(-4, 0, -4), Quat()), HeightFieldGeometry(field));
            field->release();
        }

        void Step(int steps = 1)
        {
            for (int i = 0; i < steps; ++i)
            {
                scene->simulate(0.02f);
                scene->fetchResults(true);
            }
        }
        float Gap() const { return body->getGlobalPose().p.y - below; }
    };

    const Kind kKinds[] = {Kind::Sphere, Kind::Box, Kind::Capsule, Kind::Hull};
    const Under kUnders[] = {Under::BoxFloor,    Under::Plane,     Under::Mesh,
                             Under::HeightField, Under::HullFloor, Under::SameKind};
    const float kOffsets[] = {0.001f, 0.01f, 0.05f, 0.2f};

    // Round shapes have no face, and a box over a box of its size stands
    // with its corners on the other's edges: they meet where Bullet finds them.
    bool MeetsAhead(Under under)
    {
        return under != Under::SameKind;
    }

    std::string Case(Kind kind, Under under, float offset)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "%s on %s, offset %.3f", Name(kind), Name(under), offset);
        return text;
    }

    // A ball or a capsule rolled along z over a floor of static boxes whose
    // top is at y = 0, every shape of one contact offset.
    struct RollScene : OffsetWorld
    {
        RigidDynamic* body = nullptr;
        float offset;

        explicit RollScene(float contactOffset) : OffsetWorld(Vec3(0, -9.81f, 0), false), offset(contactOffset) {}

        // A box 0.1 thick whose top face runs from z = `from` to `to`, 2 m across.
        void Slab(float from, float to)
        {
            Static(Pose(Vec3(0, -0.05f, (from + to) * 0.5f), Quat()), BoxGeometry(1, 0.05f, (to - from) * 0.5f));
        }

        // Two boxes tilted by `degrees`, rising from the floor at `near` to a
        // crest half way to `far` and down to the floor there.
        void Hump(float near, float far, float degrees)
        {
            const float radians = degrees * 3.14159265f / 180.0f;
            const float half = (far - near) * 0.5f, thick = 0.1f;
            const float length = half / std::cos(radians);
            const float middle = half * std::tan(radians) * 0.5f;
            const float down = thick * 0.5f * std::cos(radians), along = thick * 0.5f * std::sin(radians);
            const float s = std::sin(radians * 0.5f), c = std::cos(radians * 0.5f);
            const BoxGeometry box(1, thick * 0.5f, length * 0.5f);
            Static(Pose(Vec3(0, middle - down, near + half * 0.5f + along), Quat(-s, 0, 0, c)), box);
            Static(Pose(Vec3(0, middle - down, far - half * 0.5f - along), Quat(s, 0, 0, c)), box);
        }

        void Static(const Pose& pose, const Geometry& geometry)
        {
            RigidStatic* surface = sdk->createRigidStatic(pose);
            surface->createShape(geometry, *material)->setContactOffset(offset);
            scene->addActor(*surface);
            actors.push_back(surface);
        }

        // Rolling without slipping at `speed` from z = `z`.
        void Roll(Kind kind, float z, float speed)
        {
            const Shaped shaped = ShapeOf(kind);
            const float radius = kind == Kind::Sphere ? 0.04f : shaped.below;
            body = sdk->createRigidDynamic(Pose(Vec3(0, radius, z), Quat()));
            Shape* shape = kind == Kind::Sphere ? body->createShape(SphereGeometry(radius), *material)
                                                : body->createShape(shaped.geometry.any(), *material);
            shape->setContactOffset(offset);
            setMassAndUpdateInertia(*body, 1.0f);
            body->setLinearVelocity(Vec3(0, 0, speed));
            body->setMaxAngularVelocity(1000.0f);
            body->setAngularVelocity(Vec3(speed / radius, 0, 0));
            scene->addActor(*body);
            actors.push_back(body);
        }

        // The highest the body's centre went, and its speed along z at the end.
        struct Path
        {
            float highest = -1e9f, speed = 0.0f, z = 0.0f;
        };
        Path Run(int steps)
        {
            Path path;
            for (int i = 0; i < steps; ++i)
            {
                scene->simulate(0.02f);
                scene->fetchResults(true);
                path.highest = std::max(path.highest, body->getGlobalPose().p.y);
            }
            path.speed = body->getLinearVelocity().z;
            path.z = body->getGlobalPose().p.z;
            return path;
        }
    };

    enum class Course
    {
        Seam,
        Ramp
    };

    RollScene::Path RollOver(Course course, Kind kind, float offset)
    {
        RollScene world(offset);
        if (course == Course::Seam)
        {
            world.Slab(-2, 0);
            world.Slab(0, 2);
        }
        else
        {
            world.Slab(-2, 3);
            world.Hump(0, 0.6f, 3);
        }
        world.Roll(kind, -0.8f, 1.5f);
        return world.Run(60);
    }

    // A flipper: a bar 0.18 x 0.03 x 0.03 on a hinge about the vertical
    // axis through one end, its underside 1.5 cm over a static box floor,
    // limited to 0 .. 50 degrees, its spring's target past either limit.
    struct FlipperScene : OffsetWorld
    {
        static constexpr float kRadians = 3.14159265f / 180.0f;
        RigidDynamic* bar = nullptr;
        D6Joint* hinge = nullptr;

        FlipperScene(float offset, float guideGap) : OffsetWorld(Vec3(0, -9.81f, 0), false)
        {
            RigidStatic* floor = sdk->createRigidStatic(Pose(Vec3(0, -0.5f, 0), Quat()));
            floor->createShape(BoxGeometry(2, 0.5f, 2), *material)->setContactOffset(offset);
            scene->addActor(*floor);
            actors.push_back(floor);
            if (guideGap > 0.0f)
                Guide(guideGap, offset);
            bar = sdk->createRigidDynamic(Pose(Vec3(-0.09f, 0.03f, 0), Quat()));
            bar->createShape(BoxGeometry(0.09f, 0.015f, 0.015f), *material)->setContactOffset(offset);
            setMassAndUpdateInertia(*bar, 1.0f);
            bar->setActorFlag(kActorDisableGravity, true);
            bar->setMaxAngularVelocity(60.0f);
            scene->addActor(*bar);
            actors.push_back(bar);
            // The joint's twist axis x turned onto the vertical; the hinge's
            // angle turns the other way from the twist.
            const Quat up(0, 0, 0.70710678f, 0.70710678f);
            hinge = createD6Joint(*sdk, nullptr, Pose(Vec3(0, 0.03f, 0), up), bar, Pose(Vec3(0.09f, 0, 0), up));
            hinge->setMotion(D6Axis::Twist, D6Motion::Limited);
            hinge->setTwistLimit(JointAngularLimitPair(-50.0f * kRadians, 0.0f, 0.2f));
            hinge->setDrive(D6Drive::Twist, D6JointDrive(10000.0f, 150.0f, FLT_MAX));
        }
        // A static rail whose end face stands `gap` off the bar's leading side
        // at its hinged end once it is turned up to 50 degrees.
        void Guide(float gap, float offset)
        {
            const float a = 50.0f * kRadians;
            const Vec3 along(-std::cos(a), 0, -std::sin(a)), side(std::sin(a), 0, -std::cos(a));
            const float out = 0.015f + gap + 0.01f;
            const float turn = std::atan2(side.x, side.z) * 0.5f;
            RigidStatic* guide = sdk->createRigidStatic(
                Pose(Vec3(side.x * out + along.x * 0.005f, 0.05f, side.z * out + along.z * 0.005f),
                     Quat(0, std::sin(turn), 0, std::cos(turn))));
            guide->createShape(BoxGeometry(0.025f, 0.05f, 0.01f), *material)->setContactOffset(offset);
            scene->addActor(*guide);
            actors.push_back(guide);
        }
        ~FlipperScene() { hinge->release(); }
        void Aim(float degrees)
        {
            const float h = -degrees * kRadians * 0.5f;
            hinge->setDrivePosition(Pose(Vec3(), Quat(std::sin(h), 0, 0, std::cos(h))));
            bar->wakeUp();
        }
        float Angle() const { return -hinge->getTwist() / kRadians; }
        // How far the bar's hinged end stands from the pivot.
        float Apart() const
        {
            const Vec3 apart = hinge->getRelativeTransform().p;
            return std::sqrt(apart.x * apart.x + apart.y * apart.y + apart.z * apart.z);
        }
        // The angles over `steps` steps, the last one, and how far the end
        // stood from the pivot after it (a stop's blow stretches the hinge
        // for a few steps; a spring holding the bar on it must not).
        struct Swing
        {
            float lowest = 1e9f, highest = -1e9f, last = 0.0f, apart = 0.0f;
        };
        Swing Run(int steps)
        {
            Swing swing;
            for (int i = 0; i < steps; ++i)
            {
                scene->simulate(0.02f);
                scene->fetchResults(true);
                swing.lowest = std::min(swing.lowest, Angle());
                swing.highest = std::max(swing.highest, Angle());
            }
            swing.last = Angle();
            swing.apart = Apart();
            return swing;
        }
    };
}

SUITE(ContactOffsetTests)
{
    using namespace ContactOffsetTestsDetail;

    // At 7.5 m/s a step travels 0.15 m: from 0.25 m over the surface the
    // body is 0.10 m over it after one step and 0.05 m into it after the
    // next. An offset that covers the step stops it at the face; one too
    // small leaves it to sink by a third of the step, as Bullet alone does.
    TEST(FastFallingBodies_StopAtTheFace_WhenTheOffsetCoversTheStep)
    {
        for (Kind kind : kKinds)
            for (Under under : kUnders)
            {
                for (float offset : {0.2f, 0.001f})
                {
                    const std::string name = Case(kind, under, offset);
                    OffsetScene world(kind, under, offset, 0.25f);
                    world.body->setLinearVelocity(Vec3(0, -7.5f, 0));
                    float lowest = 1e9f;
                    for (int i = 0; i < 6; ++i)
                    {
                        world.Step();
                        lowest = std::min(lowest, world.Gap());
                    }
                    const bool covered = offset > 0.1f && MeetsAhead(under);
                    const bool met = covered ? lowest > -0.003f && world.events.firstSeparation > 0.05f
                                             : lowest < -0.03f;
                    char seen[96];
                    std::snprintf(seen, sizeof(seen), ": lowest %.4f, first touch at %.4f", lowest,
                                  world.events.firstSeparation);
                    CHECK_EQUAL(name + (covered ? " stops at the face" : " sinks"),
                                met ? name + (covered ? " stops at the face" : " sinks") : name + seen);
                }
            }
    }

    // A pair's points start within the sum of its two shapes' offsets, at
    // their true distance, and no point stands beyond it.
    TEST(ContactPoints_StartWithinTheSumOfThePairsOffsets)
    {
        for (Kind kind : kKinds)
            for (Under under : kUnders)
                for (float offset : kOffsets)
                {
                    if (!MeetsAhead(under))
                        continue;
                    const float reach = offset + kFloorOffset;
                    const std::string name = Case(kind, under, offset);
                    {
                        const float gap = 0.9f * reach;
                        OffsetScene world(kind, under, offset, gap);
                        world.Step();
                        char seen[96];
                        std::snprintf(seen, sizeof(seen), ": %d touches, nearest %.4f at %.4f", world.events.found,
                                      world.events.firstSeparation, gap);
                        const bool met = world.events.found == 1 &&
                                         std::fabs(world.events.firstSeparation - gap) <= 0.05f * reach + 2e-4f;
                        CHECK_EQUAL(name + " within", met ? name + " within" : name + seen);
                    }
                    {
                        OffsetScene world(kind, under, offset, 1.1f * reach + 0.002f);
                        world.Step(3);
                        CHECK_EQUAL(name + " beyond: 0 touches",
                                    name + " beyond: " + std::to_string(world.events.found) + " touches");
                    }
                }
    }

    // A falling body meets the floor once it is within the offsets, and
    // still comes to rest touching it, not held off by its offset.
    TEST(FallingBodies_MeetTheFloorWithinTheirOffset_AndRestTouchingIt)
    {
        for (Kind kind : kKinds)
            for (float offset : {0.01f, 0.2f})
            {
                const std::string name = Case(kind, Under::BoxFloor, offset);
                OffsetScene world(kind, Under::BoxFloor, offset, 0.3f, Vec3(0, -9.81f, 0));
                world.Step(100);
                const float reach = offset + kFloorOffset;
                // From 0.3 m the steps pass 0.218, 0.190 ... and 0.064, 0.015, -0.044.
                const bool metAhead = offset > 0.1f ? world.events.firstSeparation > 0.1f
                                                    : world.events.firstSeparation < 0.02f;
                const bool met = world.events.found == 1 && world.events.firstSeparation <= reach && metAhead;
                const bool resting = world.Gap() > -0.005f && world.Gap() < 0.002f;
                char seen[128];
                std::snprintf(seen, sizeof(seen), ": %d touches, first at %.4f, rests at %.4f", world.events.found,
                              world.events.firstSeparation, world.Gap());
                CHECK_EQUAL(name + " met and rests", met && resting ? name + " met and rests" : name + seen);
            }
    }

    // A new offset reaches a pair already in the broad phase at the next step.
    TEST(ChangedOffset_ReachesAPairAlreadyMet)
    {
        for (Kind kind : kKinds)
        {
            OffsetScene world(kind, Under::BoxFloor, 0.01f, 0.025f);
            world.Step();
            CHECK_EQUAL(0, world.events.found);
            world.bodyShape->setContactOffset(0.05f);
            world.Step();
            CHECK_EQUAL(1, world.events.found);
            CHECK_CLOSE(0.025f, world.events.firstSeparation, 0.003f);
            world.bodyShape->setContactOffset(0.01f);
            world.Step();
            CHECK_EQUAL(1, world.events.lost);
        }
    }

    // Over the seam of two flush boxes, and onto and off a 3 degree hump,
    // the surface turns at an edge: a wide offset must neither brake nor
    // lift a rolling body there, against what Bullet alone gives.
    TEST(RollingBodies_CrossSeamsAndRamps_AsWithoutOffsets)
    {
        for (Course course : {Course::Seam, Course::Ramp})
            for (Kind kind : {Kind::Sphere, Kind::Capsule})
            {
                const RollScene::Path alone = RollOver(course, kind, 0.0001f);
                const RollScene::Path wide = RollOver(course, kind, 0.05f);
                char name[64], seen[160];
                std::snprintf(name, sizeof(name), "%s over the %s", Name(kind),
                              course == Course::Seam ? "seam" : "ramp");
                std::snprintf(seen, sizeof(seen), ": speed %.4f against %.4f, highest %.4f against %.4f", wide.speed,
                              alone.speed, wide.highest, alone.highest);
                const std::string sawn = std::string(name) + seen;
                // Both went past the edges they cross.
                CHECK_EQUAL(std::string(name) + " past", alone.z > 0.7f ? std::string(name) + " past" : sawn);
                const bool same = std::fabs(wide.speed - alone.speed) <= 0.01f * std::fabs(alone.speed) &&
                                  std::fabs(wide.highest - alone.highest) <= 0.002f;
                CHECK_EQUAL(std::string(name), same ? std::string(name) : sawn);
            }
    }

    // A flipper held on each limit by a spring aimed past it, its underside
    // within the offsets of the floor and, turned up, its side beside a
    // guide's end, stands on its limits with its end on the pivot. An end
    // pulled out of its hinge swings the bar's corner onto the guide, which
    // then wedges it past its limit.
    TEST(Flipper_HeldOnItsLimitsBySpringsPastThem_StaysOnItsPivot_WithAndWithoutOffsets)
    {
        // A gap of 0: no guide.
        for (float guideGap : {0.0f, 0.005f})
            for (float offset : {0.001f, 0.01f, 0.05f})
            {
                FlipperScene world(offset, guideGap);
                world.Aim(-20);
                const FlipperScene::Swing resting = world.Run(50);
                world.Aim(70);
                const FlipperScene::Swing pressed = world.Run(25);
                world.Aim(-20);
                const FlipperScene::Swing letGo = world.Run(50);
                char name[64], seen[256];
                std::snprintf(name, sizeof(name), "flipper, offset %.3f, %s", offset,
                              guideGap > 0.0f ? "guide" : "no guide");
                std::snprintf(seen, sizeof(seen),
                              ": at rest %.2f .. %.2f degrees, end %.4f off; pressed stands at %.2f, end %.4f off; let "
                              "go down to %.2f, stands at %.2f, end %.4f off",
                              resting.lowest, resting.highest, resting.apart, pressed.last, pressed.apart, letGo.lowest,
                              letGo.last, letGo.apart);
                const bool held = resting.lowest > -0.5f && resting.highest < 0.5f &&
                                  std::fabs(pressed.last - 50.0f) < 0.5f && letGo.lowest > -0.5f &&
                                  std::fabs(letGo.last) < 0.5f;
                const bool onPivot = resting.apart < 1e-3f && pressed.apart < 1e-3f && letGo.apart < 1e-3f;
                CHECK_EQUAL(std::string(name), held && onPivot ? std::string(name) : std::string(name) + seen);
            }
    }
}
