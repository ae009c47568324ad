#pragma once
// Inside of the physics layer: the concrete objects over Bullet. Only the
// layer's own units include this.
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <new>
#include <thread>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "Platform/PhysicsSdk/IslandGroupSolve.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Platform/PhysicsSdk/ProxyPairCache.h"

namespace physicssdk::detail
{
    // ---- memory: every block of the layer and of Bullet goes through the Sdk's allocator
    void* layerAllocate(size_t size);
    void layerDeallocate(void* block);
    void installLayerAllocator(AllocatorCallback* allocator);
    // Drops the routing once nothing allocated through it is alive.
    void uninstallLayerAllocator();
    size_t layerLiveBlocks();

    struct LayerObject
    {
        static void* operator new(size_t size) { return layerAllocate(size); }
        static void operator delete(void* block) { layerDeallocate(block); }
    };

    // What every body has (its actor, its shapes) comes from slabs by size,
    // beside the other bodies' (see LayerMemory.cpp); a type aligned past 16
    // bytes (an actor, whose core starts a cache line) gets its alignment.
    void* layerAllocateBodyBlock(size_t size, size_t alignment = 16);
    void layerDeallocateBodyBlock(void* block, size_t size, size_t alignment = 16);
    struct BodyLayerObject
    {
        static void* operator new(size_t size) { return layerAllocateBodyBlock(size); }
        static void* operator new(size_t size, std::align_val_t alignment)
        {
            return layerAllocateBodyBlock(size, (size_t)alignment);
        }
        static void operator delete(void* block, size_t size) { layerDeallocateBodyBlock(block, size); }
        static void operator delete(void* block, size_t size, std::align_val_t alignment)
        {
            layerDeallocateBodyBlock(block, size, (size_t)alignment);
        }
    };

    // ---- errors
    void reportLayerError(ErrorCode code, const char* file, int line, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
#define PHYSICSSDK_REPORT(code, ...) ::physicssdk::detail::reportLayerError(code, __FILE__, __LINE__, __VA_ARGS__)

    // ---- conversions
    inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
    inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
    inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.q), toBt(p.p)); }
    inline Vec3 fromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
    inline Quat fromBt(const btQuaternion& q) { return Quat(q.x(), q.y(), q.z(), q.w()); }
    inline Pose fromBt(const btTransform& t) { return Pose(fromBt(t.getOrigin()), fromBt(t.getRotation())); }

    inline bool finite(float f) { return std::isfinite(f); }
    inline bool finite(const Vec3& v) { return finite(v.x) && finite(v.y) && finite(v.z); }
    inline bool finite(const Quat& q) { return finite(q.x) && finite(q.y) && finite(q.z) && finite(q.w); }

    // A fetch's wait for a running step's done flag: false when no step
    // runs, or when it is still running and the caller would not wait.
    inline bool awaitStep(bool simulating, const std::atomic<bool>& done, bool block)
    {
        if (!simulating)
            return false;
        if (done.load(std::memory_order_acquire))
            return true;
        if (!block)
            return false;
        while (!done.load(std::memory_order_acquire))
            std::this_thread::yield();
        return true;
    }
    // A pose needs a finite, unit-length rotation.
    inline bool validPose(const Pose& p)
    {
        if (!finite(p.p) || !finite(p.q))
            return false;
        float n = p.q.x * p.q.x + p.q.y * p.q.y + p.q.z * p.q.z + p.q.w * p.q.w;
        return std::fabs(n - 1.0f) < 1e-3f;
    }

    class SdkImpl;
    class SceneImpl;
    class ShapeImpl;
    class MaterialImpl;
    class ActorCore;
    class JointCore;

    SdkImpl* currentSdk();

    // ---- materials
    class MaterialImpl final : public Material, public LayerObject
    {
    public:
        MaterialImpl(uint32_t index, float staticFriction, float dynamicFriction, float restitution);
        void release() override;
        void setDynamicFriction(float value) override;
        float getDynamicFriction() const override { return m_DynamicFriction; }
        void setStaticFriction(float value) override;
        float getStaticFriction() const override { return m_StaticFriction; }
        void setRestitution(float value) override;
        float getRestitution() const override { return m_Restitution; }
        void setFlag(MaterialFlag flag, bool value) override;
        void setFlags(uint32_t flags) override;
        uint32_t getFlags() const override { return m_Flags; }
        void setFrictionCombineMode(CombineMode mode) override;
        CombineMode getFrictionCombineMode() const override { return m_FrictionCombine; }
        void setRestitutionCombineMode(CombineMode mode) override;
        CombineMode getRestitutionCombineMode() const override { return m_RestitutionCombine; }
        uint32_t getIndex() const override { return m_Index; }
        uint32_t getReferenceCount() const override { return m_References; }

        void addReference() { ++m_References; }
        void dropReference();

        ~MaterialImpl() override;

    private:
        // Keeps the count of materials whose two frictions differ.
        void setFrictions(float staticFriction, float dynamicFriction);

        uint32_t m_Index;
        uint32_t m_References = 1;
        bool m_Released = false;
        float m_StaticFriction, m_DynamicFriction, m_Restitution;
        uint32_t m_Flags = 0;
        CombineMode m_FrictionCombine = CombineMode::Average;
        CombineMode m_RestitutionCombine = CombineMode::Average;
    };

    // Moves whenever a material's values or modes, a shape's materials, or
    // the set of live materials change: combined values of an older epoch
    // are to be combined again.
    uint32_t materialEpoch();
    void materialsChanged();
    // The friction and bounce of a contact between two shapes, from their
    // first materials; false when either has none.
    bool combineShapeMaterials(const ShapeImpl* a, const ShapeImpl* b, float& friction, float& restitution);
    // The two materials of a contact point, from the shapes' user pointers.
    bool combineContactMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                                 const btCollisionObjectWrapper* b, int partB, int indexB);

    // ---- geometry
    // A new Bullet shape for a valid geometry of a kind this layer builds, else null.
    btCollisionShape* createBulletShape(const Geometry& geometry);
    // Meshes and height fields (Cooking.cpp): whether usable, and their shapes.
    bool meshGeometryValid(const Geometry& geometry);
    btCollisionShape* createMeshBulletShape(const Geometry& geometry);
    // The hull faces of a shape this layer made for a convex mesh geometry;
    // null for a hull whose faces Bullet could not find.
    const btConvexPolyhedron* convexMeshFaces(const btCollisionShape& shape);
    // Volume and inertia about the shape's own centre (per unit mass) of a solid geometry.
    bool geometryMassProperties(const Geometry& geometry, float& volume, Vec3& unitInertia);

    // ---- shapes
    class ShapeImpl final : public Shape, public BodyLayerObject
    {
    public:
        ShapeImpl(ActorCore& actor, const Geometry& geometry, btCollisionShape* shape, MaterialImpl& material, uint32_t flags);
        ~ShapeImpl() override;

        uint64_t getId() const override { return m_Id; }
        RigidActor* getActor() const override;
        GeometryType getGeometryType() const override { return m_Geometry.getType(); }
        GeometryHolder getGeometry() const override { return m_Geometry; }
        bool getBoxGeometry(BoxGeometry& out) const override;
        bool getSphereGeometry(SphereGeometry& out) const override;
        bool getCapsuleGeometry(CapsuleGeometry& out) const override;
        void setGeometry(const Geometry& geometry) override;
        void setLocalPose(const Pose& pose) override;
        Pose getLocalPose() const override { return m_LocalPose; }
        void setSimulationFilterData(const FilterData& data) override;
        FilterData getSimulationFilterData() const override { return m_SimulationFilter; }
        void setQueryFilterData(const FilterData& data) override { m_QueryFilter = data; }
        FilterData getQueryFilterData() const override { return m_QueryFilter; }
        void resetFiltering() override;
        void setMaterials(Material* const* materials, uint32_t count) override;
        uint32_t getNbMaterials() const override { return (uint32_t)m_Materials.size(); }
        uint32_t getMaterials(Material** out, uint32_t capacity) const override;
        void setFlag(ShapeFlag flag, bool value) override;
        void setFlags(uint32_t flags) override;
        uint32_t getFlags() const override { return m_Flags; }
        void setContactOffset(float offset) override;
        float getContactOffset() const override { return m_ContactOffset; }
        void setRestOffset(float offset) override;
        float getRestOffset() const override { return m_RestOffset; }
        Bounds3 getWorldBounds(float inflation) const override;
        bool containsPoint(const Vec3& point) const override;

        ActorCore& actor() const { return *m_Actor; }
        btCollisionShape* bulletShape() const { return m_BulletShape; }
        MaterialImpl* firstMaterial() const { return m_FirstMaterial; }
        uint32_t filterEpoch() const { return m_FilterEpoch; }
        bool isTrigger() const { return (m_Flags & kShapeTrigger) != 0; }
        bool takesPartInContacts() const { return (m_Flags & (kShapeSimulation | kShapeTrigger)) != 0; }
        // Called with the actor going away; drops material references.
        void releaseMaterials();

    private:
        // The verdicts on this shape's pairs are to be asked again.
        void filteringChanged();
        uint64_t m_Id;
        ActorCore* m_Actor;
        // What every contact point of a step reads (the first material) and
        // what a verdict is checked against, beside the shape's first words.
        MaterialImpl* m_FirstMaterial = nullptr;
        uint32_t m_Flags;
        uint32_t m_FilterEpoch = 1;
        GeometryHolder m_Geometry;
        btCollisionShape* m_BulletShape;
        Pose m_LocalPose;
        FilterData m_SimulationFilter, m_QueryFilter;
        btAlignedObjectArray<MaterialImpl*> m_Materials;
        float m_ContactOffset = 0.02f;
        float m_RestOffset = 0.0f;
    };

    uint64_t nextShapeId();

    // ---- queries: what a hit on a shape's Bullet triangle `triangle` (-1: none) reports
    uint32_t shapeFaceIndex(const ShapeImpl& shape, int triangle);
    // Barycentric (u, v) of a point in the shape's frame on that triangle; (0, 0) off meshes.
    void shapeTriangleUv(const ShapeImpl& shape, int triangle, const btVector3& localPoint, float& u, float& v);

    // ---- actors
    // A new body's sleep threshold: its kinetic energy per mass.
    constexpr float kDefaultSleepThreshold = 0.005f;
    // A body's sleep threshold, in its spare user index beside the user
    // pointer: the rest test reads that line of the body, not the actor's core.
    inline float bodySleepThreshold(const btRigidBody& body)
    {
        const int bits = body.getUserIndex();
        float threshold;
        std::memcpy(&threshold, &bits, sizeof threshold);
        return threshold;
    }
    inline void setBodySleepThreshold(btRigidBody& body, float threshold)
    {
        int bits;
        std::memcpy(&bits, &threshold, sizeof bits);
        body.setUserIndex(bits);
    }

    // How far an object's broad-phase bounds reach past its shapes (0 for
    // one that is no actor's), in the word of Bullet's own swept sphere,
    // which the layer leaves unused (its own sweeps are in
    // ContinuousDetection.cpp): the bounds' pass reads no line of the core.
    inline float objectContactOffset(const btCollisionObject& object)
    {
        return object.getCcdSweptSphereRadius();
    }

    // State shared by static and dynamic actors: the Bullet body and the shapes.
    // Starts a cache line: the fields the step's passes read then take one
    // line, where at the allocator's 16 bytes they straddled two in three
    // actors of four.
    class alignas(64) ActorCore
    {
        // What the step's passes over the actors, and the write-back's sleep
        // test and pose, read of each (its kind, scene and body, the pending
        // flags, iterations, caps, damping, shape count and whether it is
        // framed at its origin) lies together in the first line:
        // at every pass over a pile each line of an actor they read is a cache
        // miss of its own.
        bool m_Dynamic;
        bool m_CMassAtOrigin = true;

    public:
        bool kinematic = false;
        bool hasKinematicTarget = false;
        // Either pending velocity was added to since the last step took them:
        // a step reads them only then.
        bool hasPendingVelocity = false;
        // Forces or torques were added for the next step (integrateStepForces).
        bool hasStepForces = false;
        // 1 to 255 (setSolverIterationCounts).
        uint8_t positionIterations = 4;

    private:
        SceneImpl* m_Scene = nullptr;
        btRigidBody* m_Body = nullptr;

    public:
        // The linear velocity as the last step began, for its contact reports.
        btVector3 preSolverVelocity{0, 0, 0};
        float linearDamping = 0.0f;
        float angularDamping = 0.05f;
        float maxAngularVelocity = 7.0f;
        float maxDepenetrationVelocity = 1e32f;

    private:
        // m_Shapes.size(), in the first line.
        uint32_t m_ShapeCount = 0;
        btAlignedObjectArray<ShapeImpl*> m_Shapes;

    public:
        ActorCore(Actor& owner, bool dynamic, const Pose& pose);
        ~ActorCore();

        Actor& owner() const { return *m_Owner; }
        RigidActor& rigidOwner() const { return static_cast<RigidActor&>(*m_Owner); }
        bool isDynamic() const { return m_Dynamic; }
        btRigidBody& body() { return *m_Body; }
        const btRigidBody& body() const { return *m_Body; }
        SceneImpl* scene() const { return m_Scene; }
        void setScene(SceneImpl* scene) { m_Scene = scene; }
        // Kept in the body itself (bodySleepThreshold).
        float sleepThreshold() const { return bodySleepThreshold(*m_Body); }
        void setSleepThreshold(float threshold) { setBodySleepThreshold(*m_Body, threshold); }
        int sceneIndex = -1;
        // Where the body sits in the world's list of moving bodies (-1: not in it).
        int movingBodyIndex = -1;
        // Where the body sits in its scene's list of swept bodies (-1: not in it).
        int sweptIndex = -1;

        Pose getGlobalPose() const;
        void setGlobalPose(const Pose& pose, bool autowake);
        Shape* createShape(const Geometry& geometry, Material& material, uint32_t flags);
        void detachShape(Shape& shape, bool wakeOnLostTouch);
        uint32_t getNbShapes() const { return m_ShapeCount; }
        uint32_t getShapes(Shape** out, uint32_t capacity, uint32_t startIndex) const;
        const btAlignedObjectArray<ShapeImpl*>& shapes() const { return m_Shapes; }
        ShapeImpl* shapeForContactIndex(int index) const;
        void setActorFlag(ActorFlag flag, bool value);
        uint32_t actorFlags() const { return m_ActorFlags; }

        // Rebuilds the body's collision shape after shapes or frames changed.
        void shapesChanged();
        // The largest contact offset of the shapes: how far the body's
        // broad-phase bounds reach (ContactOffsets.cpp), kept in the body
        // (objectContactOffset). True when it changed.
        float contactOffset() const { return objectContactOffset(*m_Body); }
        bool recountContactOffset();
        void shapeLocalPoseChanged();
        // After a filtering-relevant change of the actor (kinematic switch, scene entry).
        void bumpFilterEpochs();
        void releaseAll();

        // Mass distribution: kept here, handed to Bullet by the body's kind.
        Pose cmassLocalPose;
        float mass = 1.0f;
        Vec3 inertia{1.0f, 1.0f, 1.0f};
        void applyMassToBullet();
        void setCMassLocalPose(const Pose& pose);

        // Joints with this actor on either side.
        btAlignedObjectArray<JointCore*> joints;
        void forEachJoint(void (JointCore::*call)());

        // Dynamic body settings Bullet has no place for (those the step reads
        // are at the start).
        Pose kinematicTarget;
        uint32_t rigidBodyFlags = 0;
        uint32_t lockFlags = 0;
        uint32_t velocityIterations = 1;
        // Impulses and velocity changes, as velocity, applied when the next
        // step starts (as the SDK does): until then the velocity reads as it was.
        btVector3 pendingLinearVelocity{0, 0, 0};
        btVector3 pendingAngularVelocity{0, 0, 0};
        // A swept body's velocities as the solve began, with the step's forces
        // and damping, and the step at which it last met surfaces ahead (set
        // while they are found).
        btVector3 sweptStartVelocity{0, 0, 0};
        btVector3 sweptStartAngularVelocity{0, 0, 0};
        uint64_t sweptStep = ~uint64_t(0);
        // A joint's position correction moved the body in this step: where it
        // left the centre of mass and the turn about it (changed or not), which
        // the next joints read and the scene writes to the body, with its box,
        // once every joint has moved it.
        bool movedByJoints = false;
        bool turnedByJoints = false;
        btVector3 jointOrigin{0, 0, 0};
        btQuaternion jointRotation = btQuaternion::getIdentity();
        void applyGravityFlag();
        void wake();
        // Drops the contact points of every manifold the body is in.
        void forgetContacts();

    private:
        void setBodyCollisionShape(btCollisionShape* shape);
        Actor* m_Owner;
        uint32_t m_ActorFlags = kActorVisualization;
        btCompoundShape* m_Compound = nullptr;
        btEmptyShape* m_Empty = nullptr;
    };

    // The core of any actor of this layer.
    ActorCore& coreOf(Actor& actor);
    const ActorCore& coreOf(const Actor& actor);

    // Kinetic energy per unit mass, linear and angular (BodySleep.cpp).
    float massNormalisedKineticEnergy(const btRigidBody& body);

    // Puts the points on a sphere's or capsule's side of a manifold where
    // the shapes' poses now have them, dropping those the shape has rolled
    // away from (RoundContacts.cpp).
    void refreshRoundContacts(btPersistentManifold& manifold);
    // Whether either body's shape is a sphere, a capsule or a compound that
    // may hold one: the only manifolds refreshRoundContacts changes, told
    // apart before the call at every manifold of the step.
    inline bool mayHoldRoundShape(const btCollisionObject& body)
    {
        const int type = body.getCollisionShape()->getShapeType();
        return type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE || type == COMPOUND_SHAPE_PROXYTYPE;
    }
    inline bool mayHoldRoundContacts(const btPersistentManifold& manifold)
    {
        return mayHoldRoundShape(*manifold.getBody0()) || mayHoldRoundShape(*manifold.getBody1());
    }

    // Contact offsets (ContactOffsets.cpp). A pair apart by less than the sum
    // of its shapes' offsets, with no point of Bullet's, gets points where
    // one shape's face lies nearest the other, strictly inside the face (or
    // on a mesh's inner edge): never at an edge or a corner, where a seam or
    // a crest would catch a body passing over it. True when it added any.
    bool addContactsAhead(btPersistentManifold& manifold);

    // ---- scenes (Scene.cpp) and reports (ContactReports.cpp)
    struct PairKey
    {
        uint64_t low = 0, high = 0;
        PairKey() = default;
        PairKey(uint64_t a, uint64_t b) : low(a < b ? a : b), high(a < b ? b : a) {}
        unsigned int getHash() const
        {
            uint64_t h = low * 0x9E3779B97F4A7C15ull ^ (high + 0x632BE59BD9B4E019ull + (low << 6) + (low >> 2));
            return (unsigned int)(h ^ (h >> 32));
        }
        bool equals(const PairKey& other) const { return low == other.low && high == other.high; }
        bool operator<(const PairKey& other) const { return low < other.low || (low == other.low && high < other.high); }
        bool operator==(const PairKey& other) const { return equals(other); }
    };

    // The filter shader's verdict on one shape pair, kept until either shape is re-filtered.
    struct PairDecision
    {
        uint32_t epoch0 = 0, epoch1 = 0;
        uint64_t lastStep = 0;
        uint32_t filterFlags = 0;
        uint32_t pairFlags = 0;
        bool trigger = false;
        // The pair's combined friction and bounce, as of material epoch
        // `materialEpoch` (0: not combined yet).
        uint32_t materialEpoch = 0;
        bool hasMaterials = false;
        float friction = 0.0f, restitution = 0.0f;
        bool collides() const { return (filterFlags & (kFilterKill | kFilterSuppress)) == 0; }
        bool wantsReports() const
        {
            return collides() && (pairFlags & (kPairNotifyTouchFound | kPairNotifyTouchPersists | kPairNotifyTouchLost)) != 0;
        }
    };

    // What the step found out about one manifold before solving, by manifold index.
    struct ManifoldVerdict
    {
        ShapeImpl* shapes[2] = {nullptr, nullptr};
        uint32_t pairFlags = 0;
        bool trigger = false;
        bool collides = false;
        bool wantsReports() const
        {
            return collides && (pairFlags & (kPairNotifyTouchFound | kPairNotifyTouchPersists | kPairNotifyTouchLost)) != 0;
        }
    };

    // A step's velocities (StepVelocities.cpp): the forces and torques added
    // for the step join the body's velocity before its damping and its spin
    // cap, gravity staying with Bullet's solver; the cap holds after the solve too.
    void integrateStepForces(ActorCore& core, float dt);
    void capAngularVelocity(ActorCore& core);

    // A contact point's own values while the step's solve takes its bounce (ContactBounce.cpp).
    struct HeldBounce
    {
        btManifoldPoint* point;
        float restitution;
        float distance;
    };
    // Sets the bounce each point of a responding manifold takes in this step
    // of `dt`, keeping the values it had in `held`; restored after the solve.
    // Answers how many of its points bounce in this step.
    int prepareContactBounces(btPersistentManifold& manifold, float dt, float threshold,
                              btAlignedObjectArray<HeldBounce>& held);
    void restoreContactBounces(btAlignedObjectArray<HeldBounce>& held);
    // The manifold's points bounce in no way within this step's solve.
    void holdContactBounces(btPersistentManifold& manifold, btAlignedObjectArray<HeldBounce>& held);

    // A manifold of a swept body against a static or kinematic surface; the
    // body is the manifold's body `side`.
    struct SweptSide
    {
        btPersistentManifold* manifold;
        const btCollisionObject* body;
        int side;
    };

    // A body moving or turning in the step: the box its shapes sweep, and how
    // far its farthest point goes.
    struct SweptMover
    {
        const btCollisionObject* object;
        btVector3 lo, hi;
        btScalar reach;
    };

    // Which manifold a kept verdict was found for (none while the verdict
    // names no shapes), at which verdict generation.
    struct ManifoldVerdictOwner
    {
        const btPersistentManifold* manifold = nullptr;
        uint32_t generation = 0;
    };

    // Gives each point of a responding manifold the pair's static friction
    // while its bodies stick there, else the dynamic one (StaticFriction.cpp).
    void applyStaticFriction(btPersistentManifold& manifold, const ShapeImpl& shapeA, const ShapeImpl& shapeB);
    // Whether any live material's static friction differs from its dynamic
    // one: while none does, a step reads no contact's materials for it.
    bool anyMaterialFrictionsDiffer();

    // A contact point's own depth while the step's solve takes its capped push (DepenetrationCap.cpp).
    struct HeldDepth
    {
        btManifoldPoint* point;
        float distance;
    };
    // Bounds the push apart of the manifold's sunk-in points by the lower
    // `maxDepenetrationVelocity` of its two bodies, keeping the depths in
    // `held`; restored after the solve (after the bounces' own values).
    void prepareDepenetrationCaps(btPersistentManifold& manifold, const btContactSolverInfo& info,
                                  btAlignedObjectArray<HeldDepth>& held);
    void restoreDepenetrationCaps(btAlignedObjectArray<HeldDepth>& held);

    // A touching shape pair at the end of a step.
    struct TouchRecord
    {
        PairKey key;
        ShapeImpl* shapes[2] = {nullptr, nullptr};
        uint32_t pairFlags = 0;
        bool trigger = false;
        bool resting = false;  // both actors asleep or unmoving
        uint32_t pointCount = 0;
        ContactPairPoint points[kMaxContactPointsPerPair];
    };

    struct PendingContact
    {
        ContactPairHeader header;
        ContactPair pair;
        bool dropped = false;
    };

    struct PendingTrigger
    {
        TriggerPair pair;
        bool dropped = false;
    };

    class ContactReporter
    {
    public:
        // Diffs this step's touching pairs against the last step's.
        void collect(SceneImpl& scene, btAlignedObjectArray<TouchRecord>& touching);
        // Lost reports for the pairs of a shape leaving the simulation.
        void shapeRemoved(const ShapeImpl& shape, bool actorRemoved);
        void deliver(SimulationEventCallback* callback);
        uint32_t touchingSolidPairs() const { return m_SolidPairs; }
        uint32_t touchingTriggerPairs() const { return m_TriggerPairs; }
        void clear();

    private:
        void queueEvent(const TouchRecord& record, uint32_t events, uint32_t removedFlags);
        // Whether the last walk's touching pairs are this step's as they stand.
        bool unchangedSinceLastWalk(const SceneImpl& scene) const;
        // What the last walk over the manifolds was made at (see unchangedSinceLastWalk).
        bool m_Walked = false;
        uint64_t m_WalkedAtContactChanges = 0;
        uint32_t m_WalkedAtGeneration = 0;
        btAlignedObjectArray<TouchRecord> m_Previous;
        btAlignedObjectArray<PendingContact> m_Contacts;
        btAlignedObjectArray<PendingTrigger> m_Triggers;
        btAlignedObjectArray<PendingContact> m_DeliveringContacts;
        btAlignedObjectArray<PendingTrigger> m_DeliveringTriggers;
        bool m_Delivering = false;
        uint32_t m_SolidPairs = 0, m_TriggerPairs = 0;
    };

    class SceneImpl final : public Scene, public LayerObject
    {
    public:
        SceneImpl(SdkImpl& sdk, const SceneDesc& desc);
        ~SceneImpl() override;

        void release() override;
        void addActor(Actor& actor) override;
        void removeActor(Actor& actor, bool wakeOnLostTouch) override;
        uint32_t getNbActors(uint32_t types) const override;
        uint32_t getActors(uint32_t types, Actor** out, uint32_t capacity, uint32_t startIndex) const override;
        void setGravity(const Vec3& gravity) override;
        Vec3 getGravity() const override { return m_Gravity; }
        void setBounceThresholdVelocity(float velocity) override;
        float getBounceThresholdVelocity() const override { return m_BounceThreshold; }
        void setFlag(SceneFlag flag, bool value) override;
        uint32_t getFlags() const override { return m_Flags; }
        void setFilterShader(FilterShader shader, const void* data, uint32_t dataSize) override;
        void setSimulationEventCallback(SimulationEventCallback* callback) override { m_EventCallback = callback; }
        SimulationEventCallback* getSimulationEventCallback() const override { return m_EventCallback; }
        void setCpuDispatcher(CpuDispatcher* dispatcher) override { m_Dispatcher = dispatcher; }
        CpuDispatcher* getCpuDispatcher() const override { return m_Dispatcher; }
        void resetFiltering(Actor& actor) override;
        bool simulate(float dt, CompletionCallback onDone, void* user) override;
        bool isSimulationDone() const override { return m_Done.load(std::memory_order_acquire); }
        bool fetchResults(bool block) override;
        bool isSimulating() const override { return m_Simulating; }
        uint32_t getNbAwakeActors(uint32_t& dynamicCount) const override;
        uint32_t getAwakeActors(Actor* const*& actors, uint32_t& dynamicCount) const override;
        void getSimulationStatistics(SimulationStatistics& out) const override { out = m_Statistics; }
        float getTimestamp() const override { return (float)m_Time; }
        bool raycast(const Vec3& origin, const Vec3& unitDir, float distance, RaycastCallback& hits, uint32_t hitFlags,
                     const QueryFilterData& filterData, QueryFilterCallback* filterCallback) const override;
        bool sweep(const Geometry& geometry, const Pose& pose, const Vec3& unitDir, float distance, SweepCallback& hits,
                   uint32_t hitFlags, const QueryFilterData& filterData, QueryFilterCallback* filterCallback) const override;
        bool overlap(const Geometry& geometry, const Pose& pose, OverlapCallback& hits, const QueryFilterData& filterData,
                     QueryFilterCallback* filterCallback) const override;
        bool raycastClosestConcurrent(const Vec3& origin, const Vec3& unitDir, float distance, RaycastHit& hit, uint32_t hitFlags,
                                      const QueryFilterData& filterData, QueryFilterCallback* filterCallback) const override;
        void shapesInBoundsConcurrent(const Bounds3& bounds, uint32_t queryFlags, ShapeVisitor& visitor) const override;
        bool raycastShapesConcurrent(Shape* const* shapes, uint32_t count, const Vec3& origin, const Vec3& unitDir, float distance,
                                     RaycastHit& hit, uint32_t hitFlags, const QueryFilterData& filterData,
                                     QueryFilterCallback* filterCallback) const override;
        // A sweep of a convex Bullet shape; shapes of `ignored` are never hit.
        bool sweepConvex(const btConvexShape& shape, const Pose& pose, const Vec3& unitDir, float distance, SweepCallback& hits,
                         uint32_t hitFlags, const QueryFilterData& filterData, QueryFilterCallback* filterCallback,
                         const ActorCore* ignored) const;

        btDiscreteDynamicsWorld& world() { return *m_World; }
        const btDiscreteDynamicsWorld& world() const { return *m_World; }
        // Called by actors: a body entering or leaving the Bullet world.
        void addBodyToWorld(ActorCore& core);
        // The body's broad-phase bounds, widened by its contact offset (ContactOffsets.cpp).
        void refreshBounds(btCollisionObject& object);
        // An actor's contact offset changed: its bounds follow.
        void contactOffsetChanged(ActorCore& core);
        void removeBodyFromWorld(ActorCore& core);
        // Wakes the bodies that touch this actor, as it loses shapes or leaves.
        void wakeTouching(ActorCore& core);
        ContactReporter& reporter() { return m_Reporter; }
        // Looks up (or asks the shader for) the verdict on a shape pair.
        const PairDecision& decide(ShapeImpl& a, ShapeImpl& b);
        // The same, where `place` keeps where the verdict was last found (0 when not yet):
        // a broadphase pair keeps it in its spare word, so a known pair is found without hashing.
        const PairDecision& decide(ShapeImpl& a, ShapeImpl& b, int& place);
        // The verdict a broadphase pair found at `place` while the generation
        // was `generation`, when nothing that moves or changes verdicts has
        // happened since (null otherwise); it counts as seen this step.
        const PairDecision* decisionStillAt(int place, uint32_t generation);
        uint32_t verdictGeneration() const { return m_VerdictGeneration; }
        // A shape's filtering, an actor's shape list, the filter shader or
        // the places in m_Decisions changed: no pair's recorded verdict holds.
        void verdictsChanged();
        ShapeImpl* shapeOfContact(const btCollisionObject* object, int index) const;
        // Counts what may change a manifold outside Bullet's refresh of awake
        // bodies' pairs: a manifold made or freed, points cleared, a shape's
        // contact offset.
        void contactsChanged() { ++m_ContactChanges; }
        uint64_t contactChanges() const { return m_ContactChanges; }
        void clearContacts(btPersistentManifold& manifold)
        {
            manifold.clearManifold();
            contactsChanged();
        }
        // Whether an actor's body was awake as the step's collision detection
        // began (set by preTick), and any object of the world as its solve
        // began (after Bullet's island pass; nothing in the step wakes a body
        // after it).
        bool awakeAtStepStart() const { return m_AwakeAtStepStart; }
        bool awakeAtSolve() const { return m_AwakeAtSolve; }
        // The verdict on manifold `index` (decided before solving, else now).
        const ManifoldVerdict& verdictOf(int index, btPersistentManifold& manifold)
        {
            if (index < m_ManifoldVerdicts.size() && m_ManifoldVerdicts[index].shapes[0])
                return m_ManifoldVerdicts[index];
            m_JudgedNow = judgeManifold(manifold);
            return m_JudgedNow;
        }
        ManifoldVerdict judgeManifold(btPersistentManifold& manifold);
        ManifoldVerdict judgeManifold(btPersistentManifold& manifold, int& decisionPlace);
        bool guardWrite(const char* what) const;

        // Joints simulating here (JointCore keeps its index).
        void addJoint(JointCore& joint);
        void removeJoint(JointCore& joint);
        void jointBroke(JointCore& joint);
        // Projects the step's projecting joints, nearest the unmoving first.
        void projectJoints(const btAlignedObjectArray<JointCore*>& joints);
        // A body a joint's position correction moved (to the actor's
        // jointOrigin and jointRotation); its pose and box are written by
        // writeJointMovedBodies, once however many of its joints moved it.
        void jointMovedBody(ActorCore& core);
        void writeJointMovedBodies();

        // Continuous detection (ContinuousDetection.cpp): a dynamic body with
        // kRigidBodyEnableCcd is kept in the scene's list of swept bodies.
        void updateSweptBody(ActorCore& core);
        void forgetSweptBody(ActorCore& core);
        // Before the narrow phase: the swept bodies' surfaces ahead, as contact
        // points in new manifolds of `predictive` (the world's predictive list).
        void createSweptContacts(btAlignedObjectArray<btPersistentManifold*>& predictive);
        // The step's moving and turning bodies, which meet swept ones wherever they go.
        void gatherSweptMovers();
        btAlignedObjectArray<SweptMover> m_SweptMovers;
        // After the step: the swept points the bodies reached are touches.
        void finishSweptContacts();
        void pushOutOfMovingBody(btPersistentManifold& manifold);
        // A body leaving the world takes its swept manifolds with it.
        void dropSweptContactsOf(const btCollisionObject& body);

        // Runs the step; called through the dispatcher's task.
        void runStep();
        void beforeSolve();
        // Bullet's solve of the step's islands, their groups shared among the
        // dispatcher's threads.
        void solveIslands(const btContactSolverInfo& info);
        // Whether the verdict kept at a manifold's index (at the scene's
        // verdict generation) is the manifold's without judging it again.
        static bool keptVerdictHolds(const ManifoldVerdict& kept, const btPersistentManifold& manifold);
        // Gives every point of a manifold the pair's combined friction and
        // bounce, kept on the pair's decision at `place` (see decide). False
        // when none of its points bounces: the bounce pass has nothing to do.
        bool applyPairMaterials(btPersistentManifold& manifold, int place, const ManifoldVerdict& verdict);
        void markRestingDecisionsSeen();
        void afterSolve();
        // Caps the spin of the moving bodies [begin, end) of the world's list
        // as the solve left it, just before Bullet integrates them.
        void capSolvedSpins(int begin, int end);
        // The step's start, in Bullet's place for predicting the moving
        // bodies: each one's gravity, forces, damping and spin cap, then its
        // pose predicted from its speeds.
        void preTick(float dt);
        // Bullet's kinematic velocities of the kinematic bodies runStep listed.
        void saveKinematicStates(float dt);
        // After each step: which of the moving bodies [begin, end) of the
        // world's list have rested for the wake counter (BodySleep.cpp).
        void updateSleep(float dt, int begin, int end);
        // After a step: the awake list anew, and the wake and sleep reports
        // of the bodies whose state changed since the last one (AwakeActors.cpp).
        void collectAwakeActors();
        void forgetAwakeActor(ActorCore& core);
        void markNewBodyAwake(btRigidBody& body);
        // Whether each moving body was awake at the last step's end, in the
        // world's order of moving bodies (kept by addBodyToWorld and
        // removeBodyFromWorld as that list changes).
        btAlignedObjectArray<uint8_t> m_MovingWasAwake;
        void seedMovingWasAwake();
        void movingBodyAdded(const btRigidBody& body);
        void movingBodySwappedOut(int index);
        btAlignedObjectArray<btRigidBody*> m_AwakeBodies;
        bool m_AwakeBodiesIndexed = false;
        // Their actors, listed when asked for.
        mutable btAlignedObjectArray<Actor*> m_AwakeActors;
        mutable bool m_AwakeActorsListed = false;
        btAlignedObjectArray<Actor*> m_WokenActors;
        btAlignedObjectArray<Actor*> m_SleptActors;
        float wakeCounterResetValue() const { return m_WakeCounterReset; }

    private:
        friend class ContactReporter;
        SdkImpl& m_Sdk;
        btDefaultCollisionConfiguration* m_Configuration = nullptr;
        btCollisionDispatcher* m_CollisionDispatcher = nullptr;
        ProxyPairCache* m_PairCache = nullptr; // the broadphase's, kept by the scene
        btDbvtBroadphase* m_Broadphase = nullptr;
        btSequentialImpulseConstraintSolver* m_Solver = nullptr;
        btDiscreteDynamicsWorld* m_World = nullptr;

        btAlignedObjectArray<Actor*> m_Actors;
        // Each actor's core, at its actor's index: the step's passes over
        // the actors read them without asking each actor its type.
        btAlignedObjectArray<ActorCore*> m_ActorCores;
        Vec3 m_Gravity;
        float m_BounceThreshold;
        float m_WakeCounterReset;
        uint32_t m_Flags;
        FilterShader m_FilterShader;
        btAlignedObjectArray<unsigned char> m_FilterData;
        SimulationEventCallback* m_EventCallback;
        CpuDispatcher* m_Dispatcher;
        Task* m_StepTask = nullptr;
        btHashMap<PairKey, PairDecision> m_Decisions;
        // Never 0, the generation of a pair no verdict was recorded for.
        uint32_t m_VerdictGeneration = 1;
        uint64_t m_StepIndex = 0;
        double m_Time = 0.0;
        uint64_t m_ContactChanges = 0;
        bool m_AwakeAtStepStart = true;
        bool m_AwakeAtSolve = true;

        float m_StepDt = 0.0f;
        CompletionCallback m_OnDone = nullptr;
        void* m_OnDoneUser = nullptr;
        bool m_Simulating = false;
        std::atomic<bool> m_Done{false};
        ContactReporter m_Reporter;
        btAlignedObjectArray<TouchRecord> m_Touching;
        btAlignedObjectArray<ManifoldVerdict> m_ManifoldVerdicts;
        btAlignedObjectArray<ManifoldVerdictOwner> m_ManifoldVerdictOwners;
        ManifoldVerdict m_JudgedNow; // verdictOf's answer for a manifold not judged before the solve
        // Where each manifold's pair verdict was last found in m_Decisions (see decide).
        btAlignedObjectArray<int> m_ManifoldDecisionPlaces;
        // What the world looked like at the last pass before a solve that
        // found it asleep with every manifold on its kept verdict (see
        // beforeSolve); `valid` false once any pass found more to do.
        struct RestingPass
        {
            bool valid = false;
            int manifolds = 0;
            uint64_t contactChanges = 0;
            uint32_t verdictGeneration = 0;
        };
        RestingPass m_RestingPass;
        btAlignedObjectArray<HeldBounce> m_HeldBounces;
        btAlignedObjectArray<HeldDepth> m_HeldDepths;
        // The lowest depenetration cap of the bodies the step moves (set by preTick).
        float m_LowestDepenetrationCap = BT_LARGE_FLOAT;
        // The lowest spin cap of the bodies the step moves (set by preTick).
        float m_LowestSpinCap = 0.0f;
        SimulationStatistics m_Statistics;
        btAlignedObjectArray<JointCore*> m_Joints;
        btAlignedObjectArray<JointCore*> m_BrokenJoints;
        btAlignedObjectArray<JointCore*> m_Projecting;
        // The step's kinematic bodies (runStep).
        btAlignedObjectArray<btRigidBody*> m_KinematicBodies;
        IslandGroupSolve m_IslandSolve;
        btAlignedObjectArray<ActorCore*> m_JointMovedActors;
        btAlignedObjectArray<ActorCore*> m_SweptActors;
        // The world's predictive manifolds, which only continuous detection fills.
        btAlignedObjectArray<btPersistentManifold*>* m_SweptManifolds = nullptr;
        // Those of this step in address order, looked up before the solve.
        btAlignedObjectArray<const btPersistentManifold*> m_SweptLookup;
        void sortSweptManifolds();
        bool isSweptManifold(const btPersistentManifold& manifold) const;
        // Bounces of the bodies that met surfaces ahead this step, off the
        // static and kinematic ones (SweptBounces.cpp): held out of the solve,
        // given after it.
        bool bouncesAfterTheSolve(const btPersistentManifold& manifold) const;
        void bounceSweptBodies();
        void bounceSweptBody(btRigidBody& body, ActorCore& core, const SweptSide* sides, int count);
        btAlignedObjectArray<SweptSide> m_SweptSides;
        void addSweptContact(btRigidBody& body, const btCollisionObject* other, ShapeImpl* const shapes[2],
                             const int indices[2], const btVector3& pointOnOther, const btVector3& travel,
                             const btVector3& normal, btAlignedObjectArray<btPersistentManifold*>& predictive);
        btAlignedObjectArray<ConstraintInfo> m_BreakReports;
        void deliverJointBreaks();
    };

    // ---- joints (JointCore.cpp; kinds in their own units)
    // A dynamic actor the solver moves (not the world, a static or a
    // kinematic one).
    inline bool jointBodyMovable(const ActorCore* core)
    {
        return core && core->isDynamic() && !core->kinematic;
    }

    // Shared state of every joint kind; also its solver side. Bullet frames
    // are taken relative to the bodies' centres of mass, so they are
    // re-derived whenever a body's mass frame moves.
    class JointCore : public Constraint
    {
    public:
        explicit JointCore(Joint& owner, JointType type) : m_Owner(&owner), m_Type(type) {}
        ~JointCore() override;

        // Checks the arguments of a creation (with the creating call's name).
        static bool creationValid(const char* what, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1);
        // Binds the actors and frames; call once the kind's state is ready.
        void attach(RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1);

        Joint& owner() const { return *m_Owner; }
        JointType type() const { return m_Type; }
        ActorCore* actorCore(int index) const { return m_Actors[index]; }
        RigidActor* actor(int index) const;
        btRigidBody& bulletBody(int index) const;
        // Frame `index` relative to its body's centre of mass (the world for none).
        const btTransform& bulletFrame(int index) const { return m_BulletFrames[index]; }
        // Frame `index` in the world at the current poses.
        btTransform worldFrame(int index) const;
        // Its origin alone (worldFrame(index).getOrigin()).
        btVector3 worldAnchor(int index) const;
        const Pose& localPose(int index) const { return m_LocalPoses[index]; }
        SceneImpl* scene() const { return m_Scene; }
        int sceneIndex = -1;
        bool broken() const { return (m_Flags & kConstraintBroken) != 0; }

        // The Joint calls, shared by every kind.
        void releaseJoint();
        void setActors(RigidActor* actor0, RigidActor* actor1);
        void getActorsOut(RigidActor*& actor0, RigidActor*& actor1) const;
        void setLocalPose(uint32_t index, const Pose& pose);
        Pose getLocalPose(uint32_t index) const;
        Pose relativeTransform() const;
        void setBreakForce(float force, float torque);
        void getBreakForce(float& force, float& torque) const;
        void setConstraintFlag(ConstraintFlag flag, bool value);
        void setConstraintFlags(uint32_t flags);
        uint32_t constraintFlags() const { return m_Flags; }
        void setProjectionLinearTolerance(float tolerance);
        float projectionLinearTolerance() const { return m_ProjectionLinear; }
        void setProjectionAngularTolerance(float radians);
        float projectionAngularTolerance() const { return m_ProjectionAngular; }

        // Constraint
        void getForce(Vec3& linear, Vec3& angular) const override;
        void setMinResponseThreshold(float threshold) override;
        float getMinResponseThreshold() const override { return m_MinResponse; }
        uint32_t getFlags() const override { return m_Flags; }
        void getActors(RigidActor*& actor0, RigidActor*& actor1) const override { getActorsOut(actor0, actor1); }
        void* getExternalReference(uint32_t& type) const override;

        // Actor events.
        void actorMassFrameMoved();
        void actorSceneChanged();
        void actorReleased(ActorCore& core);
        // Step events (SceneImpl::runStep).
        void beforeStep(float dt);
        // After the solve: the kind's position correction, the moved bodies
        // written by the scene after every joint's.
        void correctPositions();
        // Breaking; true when the joint holds and projects.
        bool afterStep(float dt);
        // Puts actor `moving` back within the projection tolerances.
        void project(int moving);

        // Wakes the dynamic actors of the joint.
        void wakeActors();
        // Whether the last step held about what the one before it did: the
        // joint carries its load from step to step, and a change of load (a
        // start, a weight put on) is what the solver's iterations must find.
        bool loadSettled() const { return m_LoadSettled; }

    protected:
        // The Bullet constraint over the current bodies, built with its state.
        virtual btTypedConstraint* buildConstraint(btRigidBody& body0, btRigidBody& body1) = 0;
        // Pushes the Bullet frames after they changed.
        virtual void pushFrames() = 0;
        // Per step: settings that depend on the step or the motion.
        virtual void prepareStep(float /*dt*/) {}
        // The pose of frame 1 in frame 0 that satisfies the joint nearest to
        // `relative`; false when the kind does not project.
        virtual bool projectRelative(const btTransform& /*relative*/, btTransform& /*corrected*/) const { return false; }
        // Whether the relative motion along a direction (in frame 0's axes) is
        // held by the joint: linear index 0-2, angular 3-5.
        virtual bool holdsAxis(int /*axis*/) const { return false; }
        // Whether every row of the kind is an equality, so that the step may
        // start from the last step's impulses: a row that only pushes one way
        // (a limit, a capped drive) could not let go of an impulse given to
        // it in advance.
        virtual bool rowsAreEqualities() const { return false; }
        // Moves the bodies towards the joint's pose without changing their
        // velocities, handing each moved one to the scene (jointMovedBody).
        // The step's rows then need no error term of their own, which the
        // next step's start from the last forces would carry on as a push.
        virtual void correctPositionError() {}
        btTypedConstraint* bulletConstraint() const { return m_Constraint; }
        // Rebuilds the Bullet constraint (new bodies or a new kind of state).
        void rebuild();

    private:
        void enterScene(SceneImpl* scene);
        void leaveScene();
        SceneImpl* wantedScene() const;
        void project();
        void applyLastStepsImpulses(float dt);
        void forgetLastStepsImpulses();
        void addToWorld();
        void removeFromWorld();
        void unlinkActors();
        void linkActors();
        // Takes the frames' places on their bodies again after an actor, a
        // local pose or a centre of mass changed.
        void frameBasesChanged();

        Joint* m_Owner;
        JointType m_Type;
        ActorCore* m_Actors[2] = {nullptr, nullptr};
        Pose m_LocalPoses[2];
        // The frames relative to their bodies' centres of mass, which every
        // step reads several times over.
        btTransform m_BulletFrames[2] = {btTransform::getIdentity(), btTransform::getIdentity()};
        // An actor was released under the joint: it simulates no more until rebound.
        bool m_ActorLost = false;
        SceneImpl* m_Scene = nullptr;
        bool m_InWorld = false;
        btTypedConstraint* m_Constraint = nullptr;
        btJointFeedback m_Feedback;
        // The forces the joint held its bodies with over the last step (body 0,
        // then body 1; torques about their centres of mass), applied again as
        // the next step starts; a chain of joints then carries its load from
        // step to step instead of finding it again in each step's iterations.
        btVector3 m_HeldForce[2] = {btVector3(0, 0, 0), btVector3(0, 0, 0)};
        btVector3 m_HeldTorque[2] = {btVector3(0, 0, 0), btVector3(0, 0, 0)};
        bool m_StartedFromHeld = false;
        bool m_LoadSettled = false;
        Vec3 m_Force, m_Torque;
        float m_BreakForce = FLT_MAX, m_BreakTorque = FLT_MAX;
        uint32_t m_Flags = 0;
        float m_MinResponse = 0.0f;
        float m_ProjectionLinear = 1e10f;
        float m_ProjectionAngular = 3.1415927f;
    };

    // The Joint calls of a kind `Interface`, answered by its JointCore.
    template <class Interface>
    class JointFacade : public Interface, public JointCore, public LayerObject
    {
    public:
        explicit JointFacade(JointType type) : JointCore(static_cast<Joint&>(*this), type) {}
        void release() override { releaseJoint(); }
        JointType getConcreteType() const override { return type(); }
        void setActors(RigidActor* actor0, RigidActor* actor1) override { JointCore::setActors(actor0, actor1); }
        void getActors(RigidActor*& actor0, RigidActor*& actor1) const override { getActorsOut(actor0, actor1); }
        void setLocalPose(uint32_t index, const Pose& pose) override { JointCore::setLocalPose(index, pose); }
        Pose getLocalPose(uint32_t index) const override { return JointCore::getLocalPose(index); }
        Pose getRelativeTransform() const override { return relativeTransform(); }
        void setBreakForce(float force, float torque) override { JointCore::setBreakForce(force, torque); }
        void getBreakForce(float& force, float& torque) const override { JointCore::getBreakForce(force, torque); }
        void setConstraintFlag(ConstraintFlag flag, bool value) override { JointCore::setConstraintFlag(flag, value); }
        void setConstraintFlags(uint32_t flags) override { JointCore::setConstraintFlags(flags); }
        uint32_t getConstraintFlags() const override { return constraintFlags(); }
        void setProjectionLinearTolerance(float tolerance) override { JointCore::setProjectionLinearTolerance(tolerance); }
        float getProjectionLinearTolerance() const override { return projectionLinearTolerance(); }
        void setProjectionAngularTolerance(float radians) override { JointCore::setProjectionAngularTolerance(radians); }
        float getProjectionAngularTolerance() const override { return projectionAngularTolerance(); }
        Constraint* getConstraint() const override { return const_cast<JointFacade*>(this); }
        Scene* getScene() const override { return scene(); }

    protected:
        ~JointFacade() override = default;
    };

    // One solver row: its Jacobian on body 0 and body 1 (rel. velocity = J v).
    struct JointRow
    {
        btVector3 linear0{0, 0, 0}, angular0{0, 0, 0}, linear1{0, 0, 0}, angular1{0, 0, 0};
    };
    // The row along world direction `n` between points p0 (on body 0) and p1 (on body 1).
    JointRow linearJointRow(const btRigidBody& body0, const btRigidBody& body1, const btVector3& p0, const btVector3& p1,
                            const btVector3& n);
    JointRow angularJointRow(const btVector3& axis);
    // J M^-1 J^T of the row.
    float jointRowInverseMass(const btRigidBody& body0, const btRigidBody& body1, const JointRow& row);
    // J_along M^-1 J_by^T: the speed along one row a unit impulse along another gives.
    float jointRowCoupling(const btRigidBody& body0, const btRigidBody& body1, const JointRow& along,
                           const JointRow& by);
    // The row's velocity at the start of the step, with the step's applied forces.
    float jointRowVelocity(const btRigidBody& body0, const btRigidBody& body1, const JointRow& row, float h);
    // One Jacobian entry of a row: three scalars of the solver's arrays.
    inline void putJointRowVector(btScalar* to, const btVector3& v)
    {
        to[0] = v.x();
        to[1] = v.y();
        to[2] = v.z();
    }
    // Inline: the joints write several rows a step each.
    inline void writeJointRow(btTypedConstraint::btConstraintInfo2* info, int index, const JointRow& row)
    {
        // The arrays are read once: a store through one could alias the next.
        const int at = index * info->rowskip;
        putJointRowVector(info->m_J1linearAxis + at, row.linear0);
        putJointRowVector(info->m_J1angularAxis + at, row.angular0);
        if (btScalar* linear1 = info->m_J2linearAxis)
            putJointRowVector(linear1 + at, row.linear1);
        if (btScalar* angular1 = info->m_J2angularAxis)
            putJointRowVector(angular1 + at, row.angular1);
    }

    // Soft rows: a spring of stiffness k and damper c at step h, solved
    // implicitly: ERP = hk/(hk+c), compliance 1/(h(hk+c)). Bullet's own mixing
    // term is relative to the row's mass and does not converge past 1, so a
    // row soft against its mass gets its finished impulse as both bounds.
    float softRowImpulse(float stiffness, float damping, float h, float error, float targetVelocity, float inverseMass,
                         float velocity);
    // Writes row `index` as exactly `impulse`.
    void writeFixedImpulseRow(btTypedConstraint::btConstraintInfo2* info, int index, const JointRow& row, float impulse);
    // Writes row `index` as an unbounded equality on the velocities, with no
    // error term.
    inline void writeEqualityRow(btTypedConstraint::btConstraintInfo2* info, int index, const JointRow& row)
    {
        writeJointRow(info, index, row);
        const int at = index * info->rowskip;
        btScalar* error = info->m_constraintError;
        btScalar* cfm = info->cfm;
        btScalar* lower = info->m_lowerLimit;
        btScalar* upper = info->m_upperLimit;
        error[at] = 0.0f;
        cfm[at] = 0.0f;
        lower[at] = -SIMD_INFINITY;
        upper[at] = SIMD_INFINITY;
    }

    // Rows of one step, gathered in getInfo1 and written in getInfo2.
    class JointRowBuilder
    {
    public:
        void begin(const btRigidBody& body0, const btRigidBody& body1, float h);
        // Holds `error` at zero.
        void lock(const JointRow& row, float error);
        // Keeps `value` at or below `bound` (at or above it when `below` is
        // false). Hard limits act once the step would reach the bound, so
        // nothing overshoots; soft ones are springs past it.
        void limit(JointRow row, float value, float bound, bool below, const JointLimitParameters& parameters);
        // A spring of the drive towards `error` = 0 and `targetVelocity`,
        // about the joint as its locks (gathered before it) hold it.
        void drive(const JointRow& row, float error, float targetVelocity, float stiffness, float damping, float forceLimit,
                   bool acceleration);
        int size() const { return m_Rows.size(); }
        float step() const { return m_H; }
        void write(btTypedConstraint::btConstraintInfo2* info, int firstRow) const;

    private:
        struct PendingRow
        {
            JointRow row;
            float rhs = 0.0f;
            bool useErp = false;  // rhs is scaled by the world's error reduction
            bool isLock = false;
            bool isDrive = false;
            bool isHeld = false; // along the locks' free motion only
            float cfm = 0.0f;
            float low = -SIMD_INFINITY, high = SIMD_INFINITY;
            // A hard limit's row: its speed before the step's rows, which a
            // drive of the same step may raise up to rhs and no further.
            bool hardLimit = false;
            float speed = 0.0f;
        };
        float limitedDriveImpulse(const JointRow& row, float impulse) const;
        // Bullet's mixing term is relative to the row's own mass.
        static constexpr float kMostSolverMixing = 0.5f;
        static constexpr int kMostHeldLocks = 6;
        JointRow heldRow(const JointRow& row) const;
        static void writeRow(btTypedConstraint::btConstraintInfo2* info, int index, const PendingRow& row);
        const btRigidBody* m_Bodies[2] = {nullptr, nullptr};
        float m_H = 1.0f / 60.0f;
        btAlignedObjectArray<PendingRow> m_Rows;
        btAlignedObjectArray<PendingRow> m_FarLimits; // hard limits out of this step's reach
        bool m_HasDrive = false;
    };

    // The twist about x and the swing of the x axis of a rotation q =
    // swing * twist; swing angles as the rotation vector's y and z.
    void splitSwingTwist(const btQuaternion& q, btQuaternion& swing, btQuaternion& twist);
    float twistAngleOf(const btQuaternion& twist);
    // The axis times the angle of q (any length), the angle in [0, pi].
    btVector3 rotationVectorOf(const btQuaternion& q);
    // Its inverse: the unit quaternion turning by `vector`'s length about it;
    // false for a turn of at most 1e-12 rad, which a pose does not keep.
    bool rotationOfVector(const btVector3& vector, btQuaternion& rotation);

    // ---- the services
    class SdkImpl final : public Sdk, public LayerObject
    {
    public:
        explicit SdkImpl(const SdkDesc& desc);
        ~SdkImpl() override;
        void release() override;
        void setErrorLevel(uint32_t mask) override { m_ErrorLevel = mask; }
        uint32_t getErrorLevel() const override { return m_ErrorLevel; }
        const TolerancesScale& getTolerancesScale() const override { return m_Scale; }
        Scene* createScene(const SceneDesc& desc) override;
        uint32_t getNbScenes() const override { return m_Scenes; }
        RigidDynamic* createRigidDynamic(const Pose& pose) override;
        RigidStatic* createRigidStatic(const Pose& pose) override;
        Material* createMaterial(float staticFriction, float dynamicFriction, float restitution) override;
        uint32_t getNbMaterials() const override { return m_LiveMaterials; }
        uint32_t getMaterials(Material** out, uint32_t capacity, uint32_t startIndex) const override;
        TriangleMesh* createTriangleMesh(const void* cooked, size_t size) override;
        ConvexMesh* createConvexMesh(const void* cooked, size_t size) override;
        HeightField* createHeightField(const void* description) override;

        void report(ErrorCode code, const char* message, const char* file, int line);
        void freeMaterialSlot(uint32_t index);
        void sceneReleased() { --m_Scenes; }

    private:
        ErrorCallback* m_Errors;
        uint32_t m_ErrorLevel = kErrorMaskAll;
        TolerancesScale m_Scale;
        btAlignedObjectArray<MaterialImpl*> m_Materials;  // by slot, null when free
        btAlignedObjectArray<uint32_t> m_FreeSlots;
        uint32_t m_LiveMaterials = 0;
        uint32_t m_Scenes = 0;
    };
}
