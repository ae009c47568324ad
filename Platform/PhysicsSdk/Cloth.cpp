/*
 * Simulates pieces of cloth on Bullet soft bodies that live in no Bullet world. Creating a cloth
 * turns its particles and triangles into nodes, links and faces, and measures a tether from free
 * particles to the nearest fixed one. A scene step runs one task per cloth that is awake: the
 * pending pose and accelerations are applied, Bullet predicts and solves the links, then tethers,
 * collision shapes, separation and motion limits correct the positions, and the corrections are
 * fed back into the velocities. An atomic counter tracks unfinished tasks, and the last one to
 * finish calls the callback and raises the done flag. The caller must then fetch the results
 * before another step can start.
 */
#include "Platform/PhysicsSdk/Cloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include <BulletSoftBody/btSoftBody.h>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk
{
    using detail::fromBt;
    using detail::toBt;

    namespace
    {
        // Number of slow steps in a row before a cloth is put to sleep; a single faster step
        // starts the count again.
        const int kSleepAfterSteps = 10;

        // Takes raw memory from the layer and constructs the items in place. A count of 0 still
        // allocates room for one item, so the request is never for zero bytes. The arrays are
        // later freed without running destructors, so T must not need one.
        template<class T>
        T* ClothNewArray(uint32_t count)
        {
            void* block = detail::layerAllocate(sizeof(T) * (count ? count : 1));
            T* items = static_cast<T*>(block);
            for (uint32_t i = 0; i < count; ++i)
                new (&items[i]) T();
            return items;
        }

        // Records copied into the layer's own block (or freed when null).
        template<class T>
        void ClothReplace(T*& target, const T* source, uint32_t count)
        {
            // The old block is freed before the source is read, so the source must not point into
            // the target's own array. The byte copy below also requires T to be trivially
            // copyable.
            detail::layerDeallocate(target);
            target = nullptr;
            if (source == nullptr)
                return;
            target = ClothNewArray<T>(count);
            std::memcpy(static_cast<void*>(target), source, sizeof(T) * count);
        }

        // The lower bound matters because Bullet divides a link's inverse weights by this
        // stiffness: 0 would give a division by zero, so it becomes 1e-4.
        float ClothStiffness(float value) { return std::clamp(value, 1e-4f, 1.0f); }

        // Out of a sphere by the shortest way; `weight` shares the push.
        bool PushOutOfSphere(btVector3& p, const btVector3& centre, float radius)
        {
            // Works on squared lengths first, so a point outside costs no square root. A point
            // exactly on the surface counts as outside, and a radius of 0 never pushes.
            btVector3 d = p - centre;
            const btScalar len2 = d.length2();
            if (len2 >= radius * radius)
                return false;
            const btScalar len = std::sqrt(len2);
            // Scales the offset up to the radius: a point 0.5 from the centre of a sphere of
            // radius 2 has its offset multiplied by 4. At the centre itself there is no direction
            // to scale, so the point goes straight up by the radius.
            p = len > 1e-9f ? centre + d * (radius / len) : centre + btVector3(0, radius, 0);
            return true;
        }

        // The nearest point of a tapered capsule's axis and its radius there.
        void CapsuleAxisPoint(const btVector3& p, const btVector3& a, float ra, const btVector3& b, float rb, btVector3& centre,
                              float& radius)
        {
            const btVector3 ab = b - a;
            const btScalar len2 = ab.length2();
            // Projects the point on the axis as a fraction from a to b. If both ends coincide the
            // fraction is 0, which avoids a division by zero and leaves the sphere at a. Clamping
            // makes the ends round. With radii 1 and 3 and a projection a quarter of the way
            // along, the radius is 1 + 2 * 0.25 = 1.5.
            btScalar t = len2 > 1e-12f ? (p - a).dot(ab) / len2 : 0.0f;
            t = std::clamp<btScalar>(t, 0.0f, 1.0f);
            centre = a + ab * t;
            radius = ra + (rb - ra) * float(t);
        }
    }

    // Cloths live outside any soft-body world: a world would share its
    // broad phase between them, and they never collide with each other.
    struct ClothScene::Impl
    {
        // Shared by the soft bodies of the scene, which keep a pointer to it, so it has to outlive
        // them.
        btSoftBodyWorldInfo info;
    };

    // The Bullet side of one cloth. The vectors run parallel to the body's nodes: entry i belongs
    // to node i.
    struct Cloth::Impl
    {
        btSoftBody* body = nullptr;
        // Weights as given at creation, with 0 for fixed particles. The node's own m_im may be
        // lowered for a while by the collision mass scale, so this is the copy to restore from and
        // to report.
        std::vector<float> invWeights;
        // Per particle: the fixed particle it hangs from (-1: none) and the rest distance.
        std::vector<int> tetherAnchor;
        std::vector<float> tetherLength;
        // Start positions in the cloth's own frame; tether lengths are measured on them and so
        // don't depend on the start pose.
        std::vector<btVector3> restLocal;
        // Per particle: how far the collision shapes pushed it in the last step.
        std::vector<float> collisionPush;
        bool massScaled = false;  // some inverse weight is scaled at present
    };

    // ---- cloth ----

    Cloth* Cloth::create(ClothScene& scene, const ClothDesc& desc)
    {
        // Bad input is turned away before anything is allocated, so a null return leaves nothing
        // to free.
        if (desc.particles == nullptr || desc.particleCount == 0 || desc.particleCount > 65536)
            return nullptr;
        // With no triangles the loop doesn't run and a null index array is accepted; otherwise
        // each index must name an existing particle, since they address nodes directly below.
        for (uint32_t i = 0; i < desc.triangleCount * 3; ++i)
        {
            if (desc.triangles == nullptr || desc.triangles[i] >= desc.particleCount)
                return nullptr;
        }
        void* block = detail::layerAllocate(sizeof(Cloth));
        Cloth* cloth = new (block) Cloth();
        cloth->m_Scene = &scene;
        cloth->m_Pose = desc.pose;
        cloth->m_Count = desc.particleCount;
        cloth->m_Impl = new Impl();
        Impl& impl = *cloth->m_Impl;

        // Bullet's nodes are kept in world space, while the descriptor's particles are relative to
        // the pose.
        const btTransform frame = toBt(desc.pose);
        std::vector<btVector3> positions(desc.particleCount);
        std::vector<btScalar> masses(desc.particleCount);
        impl.invWeights.resize(desc.particleCount);
        impl.restLocal.resize(desc.particleCount);
        impl.collisionPush.assign(desc.particleCount, 0.0f);
        for (uint32_t i = 0; i < desc.particleCount; ++i)
        {
            const ClothParticle& p = desc.particles[i];
            impl.restLocal[i] = toBt(p.pos);
            positions[i] = frame * toBt(p.pos);
            // Zero and negative inverse weights both mean fixed. Bullet wants masses, where 0
            // stands for fixed as well: an inverse weight of 0.5 becomes mass 2, and -1 becomes
            // mass 0.
            impl.invWeights[i] = p.invWeight > 0.0f ? p.invWeight : 0.0f;
            masses[i] = p.invWeight > 0.0f ? 1.0f / p.invWeight : 0.0f;
        }
        impl.body = new btSoftBody(&scene.m_Impl->info, int(desc.particleCount), positions.data(), masses.data());
        btSoftBody& body = *impl.body;
        for (uint32_t t = 0; t < desc.triangleCount; ++t)
        {
            const int a = desc.triangles[t * 3], b = desc.triangles[t * 3 + 1], c = desc.triangles[t * 3 + 2];
            const int edges[3][2] = {{a, b}, {b, c}, {c, a}};
            // Neighbouring triangles share edges, so a link is added only if the pair has none
            // yet; a doubled link would be solved twice per iteration. A triangle with corners 1,
            // 1, 2 still gives the link 1-2 but no face.
            for (const auto& edge : edges)
            {
                if (edge[0] != edge[1] && !body.checkLink(edge[0], edge[1]))
                    body.appendLink(edge[0], edge[1]);
            }
            if (a != b && b != c && a != c)
                body.appendFace(a, b, c);
        }
        // Bending links get a material of their own, at index 1, so that their stiffness can
        // change without touching the edge links on material 0. They join nodes two links apart
        // and start at the weakest stiffness allowed.
        btSoftBody::Material* bending = body.appendMaterial();
        bending->m_kLST = ClothStiffness(0.0f);
        body.generateBendingConstraints(2, bending);
        // Bullet's own collision handling is off; projectConstraints does that work with the
        // cloth's spheres and capsules.
        body.m_cfg.collisions = 0;
        body.m_cfg.kDF = 0.0f;
        body.m_cfg.kDP = 0.0f;
        // Bullet must not put the body to sleep by itself, as afterStep keeps its own count of
        // slow steps.
        body.setActivationState(DISABLE_DEACTIVATION);

        // Tethers hang every free particle from the nearest fixed one.
        impl.tetherAnchor.assign(desc.particleCount, -1);
        // Without any fixed particle the anchors stay at -1 and projectConstraints skips them.
        impl.tetherLength.assign(desc.particleCount, 0.0f);
        for (uint32_t i = 0; i < desc.particleCount; ++i)
        {
            if (impl.invWeights[i] == 0.0f)
                continue;
            float best = 0.0f;
            for (uint32_t j = 0; j < desc.particleCount; ++j)
            {
                if (impl.invWeights[j] != 0.0f)
                    continue;
                // Straight-line distance in the rest shape, not the way along the surface. On a
                // tie the fixed particle with the lower index is kept. The search compares free
                // particles with fixed ones pair by pair, so its cost grows with the product of
                // the two counts.
                const float d = impl.restLocal[i].distance(impl.restLocal[j]);
                if (impl.tetherAnchor[i] < 0 || d < best)
                {
                    best = d;
                    impl.tetherAnchor[i] = int(j);
                }
            }
            impl.tetherLength[i] = best;
        }
        cloth->setStretchStiffness(1.0f);
        // Registered last, once the body is complete, because the scene's next step will pick the
        // cloth up.
        scene.add(*cloth);
        return cloth;
    }

    Cloth::~Cloth()
    {
        detail::layerDeallocate(m_Motion);
        detail::layerDeallocate(m_Separation);
        detail::layerDeallocate(m_Spheres);
        detail::layerDeallocate(m_Capsules);
        detail::layerDeallocate(m_Virtual);
        detail::layerDeallocate(m_VirtualWeights);
        if (m_Impl)
        {
            // Impl holds the body by a plain pointer and would not delete it, so the body goes
            // first.
            delete m_Impl->body;
            delete m_Impl;
        }
    }

    // Ends the object's life: the memory came from the layer and the object was built in place, so
    // the destructor is called by hand and the block returned. Tasks made by simulate refer to the
    // cloth, so it must not be released between simulate and fetchResults.
    void Cloth::release()
    {
        if (m_Scene)
            m_Scene->remove(*this);
        this->~Cloth();
        detail::layerDeallocate(this);
    }

    // Only records the pose; the next beforeStep moves the frame. Sleeping cloths are not stepped,
    // so for them the target stays pending until they wake.
    void Cloth::setTargetPose(const Pose& pose)
    {
        m_Target = pose;
        m_HasTarget = true;
    }

    // Moves the whole cloth at once as a rigid piece. Current and previous positions get the same
    // transform and velocities are only rotated, so the jump adds no speed. A pending target is
    // dropped, otherwise the next step would move the frame again.
    void Cloth::setGlobalPose(const Pose& pose)
    {
        const btTransform move = toBt(pose) * toBt(m_Pose).inverse();
        for (int n = 0; n < (m_Impl->body->m_nodes).size(); ++n)
        {
            btSoftBody::Node& node = (m_Impl->body->m_nodes)[n];
            node.m_x = move * node.m_x;
            node.m_q = move * node.m_q;
            node.m_v = move.getBasis() * node.m_v;
        }
        m_Pose = pose;
        m_Target = pose;
        m_HasTarget = false;
    }

    // Forgets a pending target, so the next step leaves the frame where it is.
    void Cloth::clearInterpolation()
    {
        m_Target = m_Pose;
        m_HasTarget = false;
    }

    // Converts node positions back into the current frame. The weights returned are the original
    // ones, even while a collision has scaled those in the nodes. The buffer needs room for
    // m_Count records.
    void Cloth::getParticles(ClothParticle* out) const
    {
        const btTransform toLocal = toBt(m_Pose).inverse();
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            out[i].pos = fromBt(toLocal * m_Impl->body->m_nodes[int(i)].m_x);
            out[i].invWeight = m_Impl->invWeights[i];
        }
    }

    // Overwrites positions given in the current frame and stops the particles. The weights in the
    // records are not read; those from creation stay in force.
    void Cloth::setParticles(const ClothParticle* current, const ClothParticle* previous)
    {
        if (current == nullptr)
            return;
        const btTransform frame = toBt(m_Pose);
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            btSoftBody::Node& node = m_Impl->body->m_nodes[int(i)];
            node.m_x = frame * toBt(current[i].pos);
            node.m_q = previous ? frame * toBt(previous[i].pos) : node.m_x;
            node.m_v = btVector3(0, 0, 0);
        }
    }

    // Expects one sphere per particle, in particle order and in the cloth's frame; null removes
    // the constraints.
    void Cloth::setMotionConstraints(const ClothSphere* constraints) { ClothReplace(m_Motion, constraints, m_Count); }

    bool Cloth::getMotionConstraints(ClothSphere* out) const
    {
        if (!m_Motion)
            return false;
        std::memcpy(static_cast<void*>(out), m_Motion, sizeof(ClothSphere) * m_Count);
        return true;
    }

    void Cloth::setSeparationConstraints(const ClothSphere* constraints) { ClothReplace(m_Separation, constraints, m_Count); }

    // A count of 0 removes the spheres just as null does. Capsules name spheres by index and are
    // left alone here; pairs that no longer fit the new count are skipped during collision.
    void Cloth::setCollisionSpheres(const ClothSphere* spheres, uint32_t count)
    {
        ClothReplace(m_Spheres, count ? spheres : nullptr, count);
        m_SphereCount = m_Spheres ? count : 0u;
    }

    bool Cloth::getCollisionSpheres(ClothSphere* out) const
    {
        if (!m_Spheres || m_SphereCount == 0)
            return false;
        std::memcpy(static_cast<void*>(out), m_Spheres, sizeof(ClothSphere) * m_SphereCount);
        return true;
    }

    bool Cloth::getCollisionCapsules(uint32_t* out) const
    {
        if (!m_Capsules || m_CapsuleCount == 0)
            return false;
        std::memcpy(out, m_Capsules, sizeof(uint32_t) * 2 * m_CapsuleCount);
        return true;
    }

    // Appends a pair of sphere indices and doubles the room when it is full, starting at 8 pairs
    // or 16 integers. The indices are not checked here, so capsules may be added before their
    // spheres.
    void Cloth::addCollisionCapsule(uint32_t first, uint32_t second)
    {
        if (m_CapsuleCount == m_CapsuleCapacity)
        {
            const uint32_t capacity = m_CapsuleCapacity ? m_CapsuleCapacity * 2 : 8;
            uint32_t* pairs = ClothNewArray<uint32_t>(capacity * 2);
            if (m_Capsules)
                std::memcpy(pairs, m_Capsules, sizeof(uint32_t) * 2 * m_CapsuleCount);
            detail::layerDeallocate(m_Capsules);
            m_Capsules = pairs;
            m_CapsuleCapacity = capacity;
        }
        m_Capsules[m_CapsuleCount * 2] = first;
        m_Capsules[m_CapsuleCount * 2 + 1] = second;
        ++m_CapsuleCount;
    }

    // Takes four indices per virtual particle: three particles and then one entry of the weight
    // table.
    void Cloth::setVirtualParticles(uint32_t count, const uint32_t* indices, uint32_t weightCount, const Vec3* weights)
    {
        ClothReplace(m_Virtual, count ? indices : nullptr, count * 4);
        ClothReplace(m_VirtualWeights, weightCount ? weights : nullptr, weightCount);
        m_VirtualCount = m_Virtual ? count : 0u;
        m_VirtualWeightCount = m_VirtualWeights ? weightCount : 0u;
        // Indices beyond the particles or the weights drop the whole set.
        for (uint32_t i = 0; i < m_VirtualCount * 4; ++i)
        {
            // Checking once here lets projectConstraints index without tests. With a single
            // weight, a fourth index of 1 is out of range and the count drops to 0.
            const uint32_t limit = (i % 4) == 3 ? m_VirtualWeightCount : m_Count;
            if (m_Virtual[i] >= limit)
            {
                m_VirtualCount = 0;
                break;
            }
        }
    }

    // The value is remembered as given, while the material receives the clamped one. Material 0 is
    // the body's default, used by links along the triangle edges.
    void Cloth::setStretchStiffness(float stiffness)
    {
        m_Stretch = stiffness;
        m_Impl->body->m_materials[0]->m_kLST = ClothStiffness(stiffness);
        m_Impl->body->updateConstants();
    }

    void Cloth::setBendStiffness(float stiffness)
    {
        m_Bend = stiffness;
        btSoftBody& body = *m_Impl->body;
        if (body.m_materials.size() > 1)
            body.m_materials[1]->m_kLST = ClothStiffness(stiffness);
        body.updateConstants();
    }

    // A stiffness of 0 switches tethers off. The limit is a factor on the rest distance; zero or
    // less falls back to 1, the rest distance itself.
    void Cloth::setTetherConfig(float stiffness, float stretchLimit)
    {
        m_TetherStiffness = std::clamp(stiffness, 0.0f, 1.0f);
        m_TetherLimit = stretchLimit > 0.0f ? stretchLimit : 1.0f;
    }

    void Cloth::setDamping(float damping)
    {
        m_Damping = damping;
        m_Impl->body->m_cfg.kDP = std::clamp(damping, 0.0f, 1.0f);
    }

    void Cloth::setFriction(float friction)
    {
        m_Friction = friction;
        m_Impl->body->m_cfg.kDF = std::clamp(friction, 0.0f, 1.0f);
    }

    // The comparison is written so that NaN also ends up at 1.
    void Cloth::setSolverFrequency(float frequency) { m_Frequency = frequency > 1.0f ? frequency : 1.0f; }

    uint32_t Cloth::getIterationsForStep(float dt) const
    {
        // Rounds up to keep at least the requested rate: 100 per second over a step of 0.025 gives
        // 2.5, so 3 iterations.
        const float iterations = std::ceil(m_Frequency * dt);
        // A bound keeps a huge frequency from stalling the frame.
        return iterations > 1.0f ? uint32_t(std::min(iterations, 1024.0f)) : 1u;
    }

    // Clears the velocities so that the cloth starts from rest when woken. simulate creates no
    // task for it in the meantime.
    void Cloth::putToSleep()
    {
        if (m_Sleeping)
            return;
        m_Sleeping = true;
        for (int n = 0; n < m_Impl->body->m_nodes.size(); ++n)
            m_Impl->body->m_nodes[n].m_v = btVector3(0, 0, 0);
    }

    // The slow-step count is cleared even for a cloth that is awake, which gives it a full new run
    // of slow steps before it can sleep.
    void Cloth::wakeUp()
    {
        m_SlowSteps = 0;
        if (!m_Sleeping)
            return;
        m_Sleeping = false;
    }

    Bounds3 Cloth::getWorldBounds(float inflation) const
    {
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (int n = 0; n < (m_Impl->body->m_nodes).size(); ++n)
        {
            const btSoftBody::Node& node = (m_Impl->body->m_nodes)[n];
            lo.setMin(node.m_x);
            hi.setMax(node.m_x);
        }
        // Inflation scales the half size about the centre, so 1 gives the exact box. Nodes
        // spanning 0 to 4 with inflation 1.5 have centre 2 and half size 3, giving -1 to 5.
        const btVector3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f * inflation;
        Bounds3 bounds;
        bounds.minimum = fromBt(centre - half);
        bounds.maximum = fromBt(centre + half);
        return bounds;
    }

    void Cloth::beforeStep(float dt, const Vec3& gravity)
    {
        btSoftBody& body = *m_Impl->body;
        body.m_cfg.piterations = int(getIterationsForStep(dt));
        if (m_HasTarget)
        {
            // The frame jumps to the target; particles keep their world place
            // by the inertia scale, the rest travels with the frame.
            const btTransform move = toBt(m_Target) * toBt(m_Pose).inverse();
            // An inertia scale of 1 leaves the particles behind in the world, 0 carries them fully
            // along. If the frame would move a particle by 2 and the scale is 0.25, it is shifted
            // by 1.5. Velocities are not changed by this.
            const float follow = 1.0f - std::clamp(m_InertiaScale, 0.0f, 1.0f);
            for (int n = 0; n < (body.m_nodes).size(); ++n)
            {
                btSoftBody::Node& node = (body.m_nodes)[n];
                const btVector3 moved = move * node.m_x;
                const btVector3 shift = (moved - node.m_x) * follow;
                node.m_x += shift;
                node.m_q += shift;
            }
            m_Pose = m_Target;
            m_HasTarget = false;
        }
        // Bullet's predictMotion adds the world info's gravity to free nodes. Subtracting the same
        // vector beforehand cancels it, which relies on ClothScene::setGravity keeping both copies
        // equal.
        btVector3 acceleration = toBt(m_ExternalAcceleration);
        if (!m_UseGravity)
            acceleration -= toBt(gravity);
        for (int n = 0; n < (body.m_nodes).size(); ++n)
        {
            btSoftBody::Node& node = (body.m_nodes)[n];
            if (node.m_im > 0.0f)
                node.m_v += acceleration * dt;
        }
        applyCollisionMassScale(dt);
    }

    // Makes particles heavier after a collision, by the push measured in the previous step; hence
    // the call before the new solve.
    void Cloth::applyCollisionMassScale(float dt)
    {
        Impl& impl = *m_Impl;
        const bool scaling = m_CollisionMassScale > 0.0f && dt > 0.0f;
        // After scaling is switched off, one more pass has to run to put the original weights
        // back; only then can the work be skipped.
        if (!scaling && !impl.massScaled)
            return;
        btSoftBody& body = *impl.body;
        bool scaled = false;
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            float invWeight = impl.invWeights[i];
            if (scaling && invWeight > 0.0f && impl.collisionPush[i] > 0.0f)
            {
                // The push divided by dt is a speed. With scale 2, push 0.01 and dt 0.02 the
                // divisor is 1 + 2 * 0.01 / 0.02 = 2, which doubles the particle's mass. Starting
                // from the original weight keeps the effect from piling up over steps.
                invWeight /= 1.0f + m_CollisionMassScale * impl.collisionPush[i] / dt;
                scaled = true;
            }
            body.m_nodes[int(i)].m_im = invWeight;
        }
        // The links' constants hold the weights of their ends.
        body.updateLinkConstants();
        impl.massScaled = scaled;
    }

    void Cloth::afterStep(float dt)
    {
        // Runs before the speed test so that the test sees velocities with the corrections
        // included.
        projectConstraints(dt);
        float fastest = 0.0f;
        for (int n = 0; n < (m_Impl->body->m_nodes).size(); ++n)
        {
            const btSoftBody::Node& node = (m_Impl->body->m_nodes)[n];
            fastest = std::max(fastest, float(node.m_v.length()));
        }
        // The comparison is strict, so a sleep velocity of 0 never lets the cloth sleep.
        m_SlowSteps = fastest < m_SleepVelocity ? m_SlowSteps + 1 : 0u;
        if (m_SlowSteps >= uint32_t(kSleepAfterSteps))
            putToSleep();
    }

    // The order is fixed: forces and iteration count must be set before Bullet predicts, and the
    // projection needs the solved positions.
    void Cloth::step(float dt, const Vec3& gravity)
    {
        beforeStep(dt, gravity);
        // What a soft-body world's step does for this body alone.
        btSoftBody& body = *m_Impl->body;
        body.predictMotion(dt);
        body.solveConstraints();
        body.integrateMotion();
        afterStep(dt);
    }

    // Corrects the solved positions directly, one kind of constraint after another in a single
    // pass. A later kind can undo part of an earlier one, so the order sets the priority, with
    // motion limits strongest.
    void Cloth::projectConstraints(float dt)
    {
        btSoftBody& body = *m_Impl->body;
        const btTransform frame = toBt(m_Pose);
        const int count = int(m_Count);
        // Kept to turn the total displacement into a velocity change at the end.
        std::vector<btVector3> before(m_Count);
        for (int i = 0; i < count; ++i)
            before[size_t(i)] = body.m_nodes[i].m_x;
        std::fill(m_Impl->collisionPush.begin(), m_Impl->collisionPush.end(), 0.0f);

        // Tethers first: the constraints below have the last word.
        if (m_TetherStiffness > 0.0f)
        {
            for (int i = 0; i < count; ++i)
            {
                const int anchor = m_Impl->tetherAnchor[size_t(i)];
                if (anchor < 0)
                    continue;
                btVector3& p = body.m_nodes[i].m_x;
                const btVector3& a = body.m_nodes[anchor].m_x;
                // With rest distance 2 and limit factor 1.5 the tether acts beyond 3. At distance
                // 4 and stiffness 0.5 half of the excess of 1 is taken back, leaving 3.5. Shorter
                // distances are left alone, as a tether only pulls.
                const btScalar limit = m_Impl->tetherLength[size_t(i)] * m_TetherLimit;
                const btVector3 d = p - a;
                const btScalar len = d.length();
                if (len > limit && len > 1e-9f)
                    p -= d * ((len - limit) / len * m_TetherStiffness);
            }
        }
        // Spheres and tapered capsules push particles and virtual particles out.
        if (m_SphereCount > 0)
        {
            // Sphere centres are moved to world space once, since they are tested against many
            // points. Capsules are built on these spheres, so without spheres they have no effect.
            std::vector<btVector3> centres(m_SphereCount);
            for (uint32_t s = 0; s < m_SphereCount; ++s)
                centres[s] = frame * toBt(m_Spheres[s].pos);
            // Applies the shapes in turn to the same point, each starting from where the last one
            // left it, and tells whether any of them moved it.
            auto pushOut = [&](btVector3& p) {
                bool moved = false;
                for (uint32_t s = 0; s < m_SphereCount; ++s)
                    moved |= PushOutOfSphere(p, centres[s], m_Spheres[s].radius);
                for (uint32_t c = 0; c < m_CapsuleCount; ++c)
                {
                    const uint32_t a = m_Capsules[c * 2], b = m_Capsules[c * 2 + 1];
                    // Sphere indices are tested here because the sphere list may have changed
                    // since the capsule was added.
                    if (a >= m_SphereCount || b >= m_SphereCount)
                        continue;
                    btVector3 centre;
                    float radius = 0.0f;
                    CapsuleAxisPoint(p, centres[a], m_Spheres[a].radius, centres[b], m_Spheres[b].radius, centre, radius);
                    moved |= PushOutOfSphere(p, centre, radius);
                }
                return moved;
            };
            for (int i = 0; i < count; ++i)
            {
                btVector3& p = body.m_nodes[i].m_x;
                const btVector3 was = p;
                // Only free particles are pushed. The distance moved is what
                // applyCollisionMassScale reads before the next step; pushes on virtual particles
                // are not recorded.
                if (body.m_nodes[i].m_im > 0.0f && pushOut(p))
                    m_Impl->collisionPush[size_t(i)] = float(p.distance(was));
            }
            for (uint32_t v = 0; v < m_VirtualCount; ++v)
            {
                const uint32_t* q = &m_Virtual[v * 4];
                const Vec3& w = m_VirtualWeights[q[3]];
                btVector3& p0 = body.m_nodes[int(q[0])].m_x;
                btVector3& p1 = body.m_nodes[int(q[1])].m_x;
                btVector3& p2 = body.m_nodes[int(q[2])].m_x;
                const btVector3 centre = p0 * w.x + p1 * w.y + p2 * w.z;
                btVector3 pushed = centre;
                if (!pushOut(pushed))
                    continue;
                const btVector3 shift = pushed - centre;
                // Dividing by the sum of squares makes the weighted point move by exactly the
                // shift if all three corners are free. Weights 0.5, 0.25, 0.25 give 0.375, so the
                // corners move by 4/3, 2/3 and 2/3 of the shift, and 0.5 * 4/3 + 2 * 0.25 * 2/3 =
                // 1. A fixed corner stays put and its share is lost.
                const btScalar norm = w.x * w.x + w.y * w.y + w.z * w.z;
                if (norm <= 1e-12f)
                    continue;
                if (body.m_nodes[int(q[0])].m_im > 0.0f)
                    p0 += shift * (w.x / norm);
                if (body.m_nodes[int(q[1])].m_im > 0.0f)
                    p1 += shift * (w.y / norm);
                if (body.m_nodes[int(q[2])].m_im > 0.0f)
                    p2 += shift * (w.z / norm);
            }
        }
        // Separation: stay outside the sphere behind the skinned surface.
        if (m_Separation)
        {
            // Fixed particles are included here and in the motion limits below, unlike in the
            // collision pass.
            for (int i = 0; i < count; ++i)
                PushOutOfSphere(body.m_nodes[i].m_x, frame * toBt(m_Separation[i].pos), m_Separation[i].radius);
        }
        // Motion: stay inside the sphere around the skinned position (radius 0: on it).
        if (m_Motion)
        {
            for (int i = 0; i < count; ++i)
            {
                const btVector3 centre = frame * toBt(m_Motion[i].pos);
                // Negative radii are treated as 0 and pin the particle to the centre.
                const float radius = m_Motion[i].radius > 0.0f ? m_Motion[i].radius : 0.0f;
                btVector3& p = body.m_nodes[i].m_x;
                const btVector3 d = p - centre;
                const btScalar len = d.length();
                if (len > radius)
                    p = len > 1e-9f ? centre + d * (radius / len) : centre;
            }
        }
        // Adds the displacement to the solver's velocity as a speed: a correction of 0.01 over a
        // step of 0.02 adds 0.5. Without it the next prediction would carry the particle back
        // towards where it was corrected from.
        if (dt > 0.0f)
        {
            for (int i = 0; i < count; ++i)
            {
                btSoftBody::Node& node = body.m_nodes[i];
                // Fixed particles go where their constraint puts them, with no speed of their own.
                if (node.m_im <= 0.0f)
                    node.m_v = btVector3(0, 0, 0);
                else if (node.m_x != before[size_t(i)])
                    node.m_v += (node.m_x - before[size_t(i)]) / dt;
            }
        }
    }

    // ---- scene ----

    ClothScene* ClothScene::create(const Vec3& gravity)
    {
        void* block = detail::layerAllocate(sizeof(ClothScene));
        ClothScene* scene = new (block) ClothScene();
        scene->m_Impl = new Impl();
        Impl& impl = *scene->m_Impl;
        // The distance field cache must be set up before first use, and fetchResults collects its
        // garbage after each step.
        impl.info.m_sparsesdf.Initialize();
        scene->setGravity(gravity);
        return scene;
    }

    // One cloth's share of a step.
    class ClothScene::StepTask final : public Task
    {
    public:
        // Holds references only; the time step and gravity are read from the scene when the task
        // runs, so simulate must set them before submitting.
        StepTask(ClothScene& scene, Cloth& cloth) : m_Scene(scene), m_Cloth(cloth) {}
        void run() override { m_Cloth.step(m_Scene.m_StepDt, m_Scene.m_Gravity); }
        const char* getName() const override { return "ClothScene.solveCloth"; }
        // The scene may free the task once the last one has finished.
        void release() override { m_Scene.taskFinished(); }

    private:
        ClothScene& m_Scene;
        Cloth& m_Cloth;
    };

    ClothScene::~ClothScene()
    {
        // A running step still uses the cloths and tasks, so it has to end before anything is torn
        // down.
        fetchResults(true);
        // Each release takes the cloth out of the list, which is what ends the loop. Going from
        // the back avoids shifting the others, and m_Impl is deleted only after the bodies that
        // refer to it.
        while (m_Count > 0)
            m_Cloths[m_Count - 1]->release();
        detail::layerDeallocate(m_Cloths);
        delete m_Impl;
    }

    void ClothScene::release()
    {
        this->~ClothScene();
        detail::layerDeallocate(this);
    }

    void ClothScene::setGravity(const Vec3& gravity)
    {
        m_Gravity = gravity;
        // predictMotion reads this copy, while beforeStep is handed m_Gravity; the two must stay
        // equal.
        m_Impl->info.m_gravity = toBt(gravity);
    }

    void ClothScene::add(Cloth& cloth)
    {
        if (m_Count == m_Capacity)
        {
            const uint32_t capacity = m_Capacity ? m_Capacity * 2 : 8;
            Cloth** cloths = static_cast<Cloth**>(detail::layerAllocate(sizeof(Cloth*) * capacity));
            if (m_Cloths)
                std::memcpy(cloths, m_Cloths, sizeof(Cloth*) * m_Count);
            detail::layerDeallocate(m_Cloths);
            m_Cloths = cloths;
            m_Capacity = capacity;
        }
        m_Cloths[m_Count++] = &cloth;
    }

    void ClothScene::remove(Cloth& cloth)
    {
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            if (m_Cloths[i] != &cloth)
                continue;
            // Closes the gap by moving later entries down, which keeps the order of the rest. A
            // cloth not in the list changes nothing.
            for (uint32_t j = i + 1; j < m_Count; ++j)
                m_Cloths[j - 1] = m_Cloths[j];
            --m_Count;
            return;
        }
    }

    // Starts a step and returns true, or returns false if one has not been fetched yet or dt is
    // not a positive finite number. Writing the test as !(dt > 0) also catches NaN.
    bool ClothScene::simulate(float dt, CompletionCallback onDone, void* user)
    {
        if (m_Simulating || !(dt > 0.0f) || !std::isfinite(dt))
            return false;
        uint32_t awake = 0;
        for (uint32_t i = 0; i < m_Count; ++i)
            awake += m_Cloths[i]->isSleeping() ? 0u : 1u;
        // One block holds the tasks, sized by the count of awake cloths. No task has started yet,
        // so the second pass finds the same cloths awake.
        m_Tasks = static_cast<StepTask*>(detail::layerAllocate(sizeof(StepTask) * (awake ? awake : 1u)));
        m_TaskCount = 0;
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            if (!m_Cloths[i]->isSleeping())
                new (&m_Tasks[m_TaskCount++]) StepTask(*this, *m_Cloths[i]);
        }
        m_StepDt = dt;
        m_OnDone = onDone;
        m_OnDoneUser = user;
        m_Simulating = true;
        m_Done.store(false, std::memory_order_relaxed);
        // One reference of our own keeps the step open until every task is out.
        m_Pending.store(m_TaskCount + 1, std::memory_order_relaxed);
        // The shared step data is written above because a submitted task may start at once on
        // another thread. Without a dispatcher the tasks run here, one after another, with the
        // same run and release sequence.
        for (uint32_t i = 0; i < m_TaskCount; ++i)
        {
            if (m_Dispatcher)
                m_Dispatcher->submitTask(m_Tasks[i]);
            else
            {
                m_Tasks[i].run();
                m_Tasks[i].release();
            }
        }
        // Gives up the extra reference. If every cloth sleeps, the counter was 1 and this call
        // completes the step, callback included, before simulate returns.
        taskFinished();
        return true;
    }

    void ClothScene::taskFinished()
    {
        // fetch_sub returns the value before the decrement, so exactly one caller sees 1 and
        // completes the step. The acquire-release order lets that caller see what the other tasks
        // wrote. The callback runs on its thread, while m_Done is still false.
        if (m_Pending.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        // The waiter may leave once the flag is set: nothing of the scene is touched after it.
        if (m_OnDone)
            m_OnDone(m_OnDoneUser);
        m_Done.store(true, std::memory_order_release);
    }

    // Closes the step: until this succeeds, m_Simulating stays set and simulate refuses a new
    // step.
    bool ClothScene::fetchResults(bool block)
    {
        if (!detail::awaitStep(m_Simulating, m_Done, block))
            return false;
        m_Simulating = false;
        // The tasks were built in place, so they are destroyed one by one before their common
        // block is freed.
        for (uint32_t i = 0; i < m_TaskCount; ++i)
            m_Tasks[i].~StepTask();
        detail::layerDeallocate(m_Tasks);
        m_Tasks = nullptr;
        m_TaskCount = 0;
        // Done only now, as the world info is shared by the bodies the tasks were stepping.
        m_Impl->info.m_sparsesdf.GarbageCollect();
        return true;
    }
}
