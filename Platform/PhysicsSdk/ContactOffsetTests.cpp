#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PhysicsSdk/PhysicsSdk.h"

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
    struct TouchEvents final : SimulationEventCallback
    {
        int found = 0, lost = 0;
        float firstSeparation = 1e9f;
        void onConstraintBreak(ConstraintInfo*, uint32_t) override {}
        void onWake(Actor**, uint32_t) override {}
        void onSleep(Actor**, uint32_t) override {}
        void onTrigger(TriggerPair*, uint32_t) override {}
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
        Capsule
    };
    enum class Under
    {
        BoxFloor,
        Plane,
        Mesh,
        HeightField,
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
        return kind == Kind::Sphere ? "sphere" : kind == Kind::Box ? "box" : "capsule";
    }
    const char* Name(Under under)
    {
        switch (under)
        {
            case Under::BoxFloor: return "box floor";
            case Under::Plane: return "plane";
            case Under::Mesh: return "mesh";
            case Under::HeightField: return "height field";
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
            case Kind::Capsule: break;
        }
        return {GeometryHolder(CapsuleGeometry(0.3f, 0.4f)), 0.3f};
    }

    // A scene with a body of one kind whose underside is `gap` above a static
    // surface whose top is at y = 0, the body's shape of contact offset `offset`.
    struct OffsetScene
    {
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        Scene* scene = nullptr;
        TouchEvents events;
        std::vector<Actor*> actors;
        RigidDynamic* body = nullptr;
        Shape* bodyShape = nullptr;
        float below = 0.0f;

        OffsetScene(Kind kind, Under under, float offset, float gap, const Vec3& gravity = Vec3(0, 0, 0))
        {
            sdk = Sdk::create(SdkDesc());
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            material = sdk->createMaterial(0.6f, 0.6f, 0.0f);
            SceneDesc desc;
            desc.gravity = gravity;
            desc.filterShader = TouchShader;
            desc.simulationEventCallback = &events;
            scene = sdk->createScene(desc);
            const Shaped shaped = ShapeOf(kind);
            below = shaped.below;
            if (under == Under::Plane)
                Static(Pose(Vec3(), Quat(0, 0, 0.70710678f, 0.70710678f)), PlaneGeometry());
            else if (under == Under::Mesh)
                MeshFloor();
            else if (under == Under::HeightField)
                HeightFieldFloor();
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
        }
        ~OffsetScene()
        {
            for (Actor* a : actors)
                a->release();
            scene->release();
            material->release();
            sdk->release();
        }

        void Static(const Pose& pose, const Geometry& geometry)
        {
            RigidStatic* surface = sdk->createRigidStatic(pose);
            surface->createShape(geometry, *material)->setContactOffset(kFloorOffset);
            scene->addActor(*surface);
            actors.push_back(surface);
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

    const Kind kKinds[] = {Kind::Sphere, Kind::Box, Kind::Capsule};
    const Under kUnders[] = {Under::BoxFloor, Under::Plane, Under::Mesh, Under::HeightField, Under::SameKind};
    const float kOffsets[] = {0.001f, 0.01f, 0.05f, 0.2f};

    std::string Case(Kind kind, Under under, float offset)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "%s on %s, offset %.3f", Name(kind), Name(under), offset);
        return text;
    }
}

SUITE(ContactOffsetTests)
{
    using namespace ContactOffsetTestsDetail;

    // A pair's points start within the sum of its two shapes' offsets, at
    // their true distance, and no point stands beyond it.
    TEST(ContactPoints_StartWithinTheSumOfThePairsOffsets)
    {
        for (Kind kind : kKinds)
            for (Under under : kUnders)
                for (float offset : kOffsets)
                {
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
}
