// The raycast benchmarks' shared field and peer: 1,000 static boxes and
// 10,000 rays from one fixed pseudo-random sequence, and a plain Bullet world
// holding the same boxes, cast with Bullet's own closest-hit `rayTest`.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace raycastbench
{
    constexpr int kBoxes = 1000;
    constexpr int kRays = 10000;
    constexpr float kReach = 200.0f;

    struct Box
    {
        float x, y, z, half;
    };
    struct Ray
    {
        float ox, oy, oz, dx, dy, dz;
    };

    struct Field
    {
        std::vector<Box> boxes;
        std::vector<Ray> rays;
    };

    inline Field MakeField()
    {
        uint32_t seed = 12345;
        auto nextUnit = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) * (1.0f / 16777216.0f);
        };
        Field field;
        for (int i = 0; i < kBoxes; ++i)
        {
            float x = nextUnit() * 100 - 50, y = nextUnit() * 10, z = nextUnit() * 100 - 50;
            field.boxes.push_back({x, y, z, 0.5f + nextUnit()});
        }
        for (int i = 0; i < kRays; ++i)
        {
            float ox = nextUnit() * 120 - 60, oy = 20, oz = nextUnit() * 120 - 60;
            float tx = nextUnit() * 100 - 50, ty = nextUnit() * 5, tz = nextUnit() * 100 - 50;
            float dx = tx - ox, dy = ty - oy, dz = tz - oz, len = std::sqrt(dx * dx + dy * dy + dz * dz);
            field.rays.push_back({ox, oy, oz, dx / len, dy / len, dz / len});
        }
        return field;
    }

    // The peer: the same boxes in a plain collision world, after one collision
    // pass (as a stepped scene's broad phase is).
    class PlainBulletBoxes
    {
    public:
        explicit PlainBulletBoxes(const std::vector<Box>& boxes)
            : m_Dispatcher(&m_Configuration), m_World(&m_Dispatcher, &m_Broadphase, &m_Configuration)
        {
            for (const Box& b : boxes)
            {
                auto* shape = new btBoxShape(btVector3(b.half, b.half, b.half));
                auto* object = new btCollisionObject();
                object->setCollisionShape(shape);
                object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.x, b.y, b.z)));
                m_World.addCollisionObject(object, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
                m_Objects.push_back(object);
                m_Shapes.push_back(shape);
            }
            m_World.performDiscreteCollisionDetection();
        }
        ~PlainBulletBoxes()
        {
            for (btCollisionObject* object : m_Objects)
            {
                m_World.removeCollisionObject(object);
                delete object;
            }
            for (btBoxShape* shape : m_Shapes)
                delete shape;
        }
        PlainBulletBoxes(const PlainBulletBoxes&) = delete;
        PlainBulletBoxes& operator=(const PlainBulletBoxes&) = delete;

        // Closest-hit casts of every ray; returns how many hit.
        int CastAll(const std::vector<Ray>& rays)
        {
            int hits = 0;
            for (const Ray& r : rays)
            {
                btVector3 from(r.ox, r.oy, r.oz);
                hits += CastSegment(from, from + btVector3(r.dx, r.dy, r.dz) * kReach);
            }
            return hits;
        }

        // One closest-hit cast from `from` to `to`: whether it hit.
        bool CastSegment(const btVector3& from, const btVector3& to)
        {
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            m_World.rayTest(from, to, hit);
            return hit.hasHit();
        }

    private:
        btDefaultCollisionConfiguration m_Configuration;
        btCollisionDispatcher m_Dispatcher;
        btDbvtBroadphase m_Broadphase;
        btCollisionWorld m_World;
        std::vector<btCollisionObject*> m_Objects;
        std::vector<btBoxShape*> m_Shapes;
    };
}
