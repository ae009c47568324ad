#include <algorithm>
#include <cstring>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        // Solver iterations of a step in which a manifold bounces on several points.
        const int kBounceSolverIterations = 20;
        // Bodies capped, integrated and tested for rest together: their lines stay in the first-level cache.
        const int kCapBatch = 32;

        // Collision detection is over before the solver starts: that is where
        // the filter verdicts are applied to the step's manifolds.
        class PhysicsLayerWorld final : public btDiscreteDynamicsWorld
        {
        public:
            PhysicsLayerWorld(SceneImpl& scene, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                              btConstraintSolver* solver, btCollisionConfiguration* configuration)
                : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), m_Scene(scene)
            {
            }
            void solveConstraints(btContactSolverInfo& info) override
            {
                m_Scene.beforeSolve();
                m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
                m_Scene.solveIslands(info);
                m_constraintSolver->allSolved(info, m_debugDrawer);
                m_Scene.afterSolve();
            }
            // Bullet walks the world's bodies once for each of its own chores
            // at a step's ends; the layer does each where it already visits
            // the body. Gravity, the layer's forces, damping and caps, and
            // Bullet's prediction share one walk (SceneImpl::preTick).
            void applyGravity() override {}
            void predictUnconstraintMotion(btScalar timeStep) override { m_Scene.preTick(timeStep); }
            // The kinematic bodies the step's start found, not every object of the world.
            void saveKinematicState(btScalar timeStep) override { m_Scene.saveKinematicStates(timeStep); }
            // No body of the layer's has a motion state to keep.
            void synchronizeMotionStates() override {}
            void clearForces() override
            {
                if (!m_StepEndInBatches)
                    btDiscreteDynamicsWorld::clearForces();
                m_StepEndInBatches = false;
            }
            // Bullet's own pass sweeps a sphere about each body's centre past
            // the layer's filter verdicts: the layer sweeps the bodies' shapes.
            void createPredictiveContacts(btScalar) override
            {
                releasePredictiveContacts();
                m_Scene.createSweptContacts(m_predictiveManifolds);
            }
            // The solved spins are capped a few bodies at a time just before
            // Bullet integrates them, and with no action to move the bodies
            // in between, their rest is judged just after: the integration
            // and the rest test read the lines the cap has just read, not
            // each body's again after a walk of them all. Each of the three
            // reads and writes the body's own state alone.
            void integrateTransforms(btScalar timeStep) override
            {
                const int count = m_nonStaticRigidBodies.size();
                if (m_applySpeculativeContactRestitution || count == 0)
                {
                    m_Scene.capSolvedSpins(0, count);
                    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
                    return;
                }
                // No action reads or adds a force before the step's end either.
                m_StepEndInBatches = m_actions.size() == 0;
                for (int begin = 0; begin < count; begin += kCapBatch)
                {
                    const int end = std::min(count, begin + kCapBatch);
                    m_Scene.capSolvedSpins(begin, end);
                    integrateTransformsInternal(&m_nonStaticRigidBodies[begin], end - begin, timeStep);
                    if (m_StepEndInBatches)
                    {
                        m_Scene.updateSleep(timeStep, begin, end);
                        for (int i = begin; i < end; ++i)
                            m_nonStaticRigidBodies[i]->clearForces();
                    }
                }
            }
            void updateActivationState(btScalar dt) override
            {
                if (!m_StepEndInBatches)
                    m_Scene.updateSleep(dt, 0, m_nonStaticRigidBodies.size());
            }
            // Bullet's own widens every box by one distance, whatever the offsets.
            void updateAabbs() override
            {
                for (int i = 0; i < m_collisionObjects.size(); ++i)
                {
                    btCollisionObject* object = m_collisionObjects[i];
                    if (m_forceUpdateAllAabbs || object->isActive())
                        m_Scene.refreshBounds(*object);
                }
            }

        private:
            SceneImpl& m_Scene;
            // The step's rest test ran and its forces were cleared with its
            // integration (until the step's last chore, clearForces).
            bool m_StepEndInBatches = false;
        };

        class PhysicsLayerDispatcher final : public btCollisionDispatcher
        {
        public:
            PhysicsLayerDispatcher(btCollisionConfiguration* configuration, SceneImpl& scene)
                : btCollisionDispatcher(configuration), scene(scene)
            {
            }
            btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override
            {
                scene.contactsChanged();
                return btCollisionDispatcher::getNewManifold(b0, b1);
            }
            void releaseManifold(btPersistentManifold* manifold) override
            {
                scene.contactsChanged();
                btCollisionDispatcher::releaseManifold(manifold);
            }
            // With no body awake and none kinematic as the step began, every
            // pair is of sleeping or static bodies, which the near callback
            // passes by: a sleeping world's pairs are not walked.
            void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                           btDispatcher* dispatcher) override
            {
                if (!scene.awakeAtStepStart())
                    return;
                btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
            }
            SceneImpl& scene;
        };

        bool physicsActorHasTrigger(const ActorCore* core)
        {
            if (core == nullptr)
                return false;
            for (int i = 0; i < core->shapes().size(); ++i)
                if (core->shapes()[i]->isTrigger())
                    return true;
            return false;
        }

        void physicsLayerDropPair(SceneImpl& scene, btBroadphasePair& pair)
        {
            if (!pair.m_algorithm)
                return;
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i)
                scene.clearContacts(*manifolds[i]);
        }

        // A broadphase pair's spare word: where its verdict sits in the
        // scene's decisions, and the scene's verdict generation then.
        struct PairVerdictPlace
        {
            int place = 0;
            uint32_t generation = 0;
        };
        static_assert(sizeof(PairVerdictPlace) <= sizeof(btBroadphasePair::m_internalInfo1),
                      "the pair's spare word holds the place");

        PairVerdictPlace verdictPlaceOf(const btBroadphasePair& pair)
        {
            PairVerdictPlace place;
            std::memcpy(static_cast<void*>(&place), &pair.m_internalInfo1, sizeof(place));
            return place;
        }

        void setVerdictPlace(btBroadphasePair& pair, const PairVerdictPlace& place)
        {
            std::memcpy(&pair.m_internalInfo1, &place, sizeof(place));
        }

        // Pairs of two single-shape actors are filtered before any narrow phase work.
        __attribute__((noinline)) void physicsLayerNearCallbackFull(btBroadphasePair& pair,
                                                                    btCollisionDispatcher& dispatcher,
                                                                    const btDispatcherInfo& info)
        {
            auto* o0 = (btCollisionObject*)pair.m_pProxy0->m_clientObject;
            auto* o1 = (btCollisionObject*)pair.m_pProxy1->m_clientObject;
            // The actors are read only where needed: at thousands of pairs a
            // step, their words are cache misses of their own.
            const auto actorOf = [](const btCollisionObject* object) { return (ActorCore*)object->getUserPointer(); };
            // Kinematic bodies meet static and kinematic ones in the broadphase
            // for their triggers alone: two bodies nothing moves never touch.
            SceneImpl& scene = static_cast<PhysicsLayerDispatcher&>(dispatcher).scene;
            if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject() &&
                !physicsActorHasTrigger(actorOf(o0)) && !physicsActorHasTrigger(actorOf(o1)))
            {
                physicsLayerDropPair(scene, pair);
                return;
            }
            // Two resting bodies keep their contacts as they fell asleep with
            // them: they still touch, and wake with their points. A verdict
            // that no longer lets them touch clears them before the solve.
            if (!o0->isActive() && !o1->isActive())
                return;
            // A pair seen at the last step with nothing changed since finds
            // its verdict without reading either actor or shape.
            PairVerdictPlace place = verdictPlaceOf(pair);
            const PairDecision* decision = scene.decisionStillAt(place.place, place.generation);
            if (!decision)
            {
                const ActorCore* c0 = actorOf(o0);
                const ActorCore* c1 = actorOf(o1);
                if (c0 && c1 && c0->getNbShapes() == 1 && c1->getNbShapes() == 1)
                {
                    decision = &scene.decide(*c0->shapes()[0], *c1->shapes()[0], place.place);
                    place.generation = scene.verdictGeneration();
                    setVerdictPlace(pair, place);
                }
            }
            if (decision)
            {
                if (!decision->collides())
                {
                    if (pair.m_algorithm)
                    {
                        btManifoldArray manifolds;
                        pair.m_algorithm->getAllContactManifolds(manifolds);
                        for (int i = 0; i < manifolds.size(); ++i)
                            scene.clearContacts(*manifolds[i]);
                    }
                    return;
                }
            }
            // Bodies joined without collision keep no stale contacts.
            if (!dispatcher.needsCollision(o0, o1))
            {
                if (pair.m_algorithm)
                {
                    btManifoldArray manifolds;
                    pair.m_algorithm->getAllContactManifolds(manifolds);
                    for (int i = 0; i < manifolds.size(); ++i)
                        scene.clearContacts(*manifolds[i]);
                }
                return;
            }
            btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        }

        // Bullet predicts every moving body, asleep or not. One asleep at
        // rest (its speeds are zeroed while it sleeps) would be predicted
        // where it stands: a sleeping pile's steps pass it by.
        void predictMotion(btRigidBody& body, bool active, float dt)
        {
            if (body.isStaticOrKinematicObject())
                return;
            if (!active && body.getLinearVelocity().isZero() && body.getAngularVelocity().isZero())
            {
                body.setInterpolationWorldTransform(body.getWorldTransform());
                return;
            }
            // The layer damps by its own law (integrateStepForces); Bullet's
            // damping, never set, would scale each speed by a power of one.
            if (body.getLinearDamping() != 0.0f || body.getAngularDamping() != 0.0f)
                body.applyDamping(dt);
            body.predictIntegratedTransform(dt, body.getInterpolationWorldTransform());
        }

        // A sleeping pile's pairs are most of a quiet scene's: they leave
        // before the filter's own work (and its frame) starts.
        void physicsLayerNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                      const btDispatcherInfo& info)
        {
            const auto* o0 = (const btCollisionObject*)pair.m_pProxy0->m_clientObject;
            const auto* o1 = (const btCollisionObject*)pair.m_pProxy1->m_clientObject;
            if (!o0->isActive() && !o1->isActive() &&
                !(o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()))
                return;
            physicsLayerNearCallbackFull(pair, dispatcher, info);
        }

        class PhysicsStepTask final : public Task
        {
        public:
            explicit PhysicsStepTask(SceneImpl& scene) : m_Scene(scene) {}
            void run() override { m_Scene.runStep(); }
            const char* getName() const override { return "Scene.simulate"; }
            void release() override {}

        private:
            SceneImpl& m_Scene;
        };

        // Stops at the first awake object, the first body of a scene in motion.
        bool anyCollisionObjectAwake(const btCollisionWorld& world)
        {
            const btCollisionObjectArray& objects = world.getCollisionObjectArray();
            for (int i = 0; i < objects.size(); ++i)
                if (objects[i]->isActive())
                    return true;
            return false;
        }

        uint32_t physicsFilterAttributes(const ShapeImpl& shape)
        {
            const ActorCore& actor = shape.actor();
            uint32_t attributes = actor.isDynamic() ? kFilterObjectRigidDynamic : kFilterObjectRigidStatic;
            if (actor.isDynamic() && actor.kinematic)
                attributes |= kFilterObjectKinematic;
            if (shape.isTrigger())
                attributes |= kFilterObjectTrigger;
            return attributes;
        }

    }

    SceneImpl::SceneImpl(SdkImpl& sdk, const SceneDesc& desc)
        : m_Sdk(sdk), m_Gravity(desc.gravity), m_BounceThreshold(desc.bounceThresholdVelocity),
          m_WakeCounterReset(desc.wakeCounterResetValue), m_Flags(desc.flags), m_FilterShader(desc.filterShader),
          m_EventCallback(desc.simulationEventCallback), m_Dispatcher(desc.cpuDispatcher)
    {
        setFilterShader(desc.filterShader, desc.filterShaderData, desc.filterShaderDataSize);
        m_Configuration = new btDefaultCollisionConfiguration();
        auto* dispatcher = new PhysicsLayerDispatcher(m_Configuration, *this);
        dispatcher->setNearCallback(physicsLayerNearCallback);
        m_CollisionDispatcher = dispatcher;
        m_PairCache = new ProxyPairCache();
        m_Broadphase = new btDbvtBroadphase(m_PairCache);
        m_Solver = new btSequentialImpulseConstraintSolver();
        m_World = new PhysicsLayerWorld(*this, m_CollisionDispatcher, m_Broadphase, m_Solver, m_Configuration);
        // Static and sleeping bodies keep their boxes; the layer refreshes them when it moves them.
        m_World->setForceUpdateAllAabbs(false);
        btContactSolverInfo& info = m_World->getSolverInfo();
        info.m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
        // The layer's bounce pass judges the threshold at the speed where the
        // bodies meet (ContactBounce.cpp); Bullet's own, on the speed a
        // contact found ahead of the surface has now, would refuse the bounce.
        info.m_restitutionVelocityThreshold = 0.0f;
        m_World->setGravity(toBt(m_Gravity));
        m_StepTask = new PhysicsStepTask(*this);
    }

    SceneImpl::~SceneImpl()
    {
        delete static_cast<PhysicsStepTask*>(m_StepTask);
        delete m_World;
        delete m_Solver;
        delete m_Broadphase;
        delete m_PairCache;
        delete m_CollisionDispatcher;
        delete m_Configuration;
    }

    void SceneImpl::release()
    {
        if (m_Simulating)
            fetchResults(true);
        while (m_Actors.size())
            removeActor(*m_Actors[m_Actors.size() - 1], false);
        m_Reporter.clear();
        m_Sdk.sceneReleased();
        delete this;
    }

    bool SceneImpl::guardWrite(const char* what) const
    {
        if (!m_Simulating)
            return true;
        PHYSICSSDK_REPORT(kErrorInvalidOperation, "%s: not allowed while the scene simulates", what);
        return false;
    }

    void SceneImpl::addActor(Actor& actor)
    {
        ActorCore& core = coreOf(actor);
        if (core.scene())
        {
            PHYSICSSDK_REPORT(kErrorInvalidOperation, "Scene::addActor: the actor is in a scene already");
            return;
        }
        if (!guardWrite("Scene::addActor"))
            return;
        core.setScene(this);
        core.sceneIndex = m_Actors.size();
        m_Actors.push_back(&actor);
        m_ActorCores.push_back(&core);
        if (core.isDynamic())
        {
            if (core.kinematic)
                core.body().forceActivationState(DISABLE_DEACTIVATION);
            else
            {
                core.body().forceActivationState(ACTIVE_TAG);
                core.body().setDeactivationTime(0);
            }
            markNewBodyAwake(core.body());
        }
        addBodyToWorld(core);
        updateSweptBody(core);
        core.applyGravityFlag();
        core.forEachJoint(&JointCore::actorSceneChanged);
    }

    void SceneImpl::removeActor(Actor& actor, bool wakeOnLostTouch)
    {
        ActorCore& core = coreOf(actor);
        if (core.scene() != this)
        {
            PHYSICSSDK_REPORT(kErrorInvalidOperation, "Scene::removeActor: the actor is not in this scene");
            return;
        }
        if (!guardWrite("Scene::removeActor"))
            return;
        if (wakeOnLostTouch)
            wakeTouching(core);
        for (int i = 0; i < core.shapes().size(); ++i)
            m_Reporter.shapeRemoved(*core.shapes()[i], true);
        removeBodyFromWorld(core);
        forgetSweptBody(core);
        forgetAwakeActor(core);
        int index = core.sceneIndex;
        Actor* last = m_Actors[m_Actors.size() - 1];
        m_Actors[index] = last;
        m_ActorCores[index] = m_ActorCores[m_ActorCores.size() - 1];
        m_ActorCores[index]->sceneIndex = index;
        m_Actors.pop_back();
        m_ActorCores.pop_back();
        core.sceneIndex = -1;
        core.setScene(nullptr);
        core.forEachJoint(&JointCore::actorSceneChanged);
    }

    void SceneImpl::wakeTouching(ActorCore& core)
    {
        // Only the body's own pairs can hold its contacts.
        btBroadphaseProxy* proxy = core.body().getBroadphaseHandle();
        const btAlignedObjectArray<btBroadphaseProxy*>* partners = proxy ? m_PairCache->partnersOf(proxy) : nullptr;
        btManifoldArray manifolds;
        for (int i = 0; partners != nullptr && i < partners->size(); ++i)
        {
            btBroadphasePair* pair = m_PairCache->findPair(proxy, (*partners)[i]);
            if (pair == nullptr || pair->m_algorithm == nullptr)
                continue;
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int j = 0; j < manifolds.size(); ++j)
            {
                const btPersistentManifold* m = manifolds[j];
                if (!m->getNumContacts())
                    continue;
                const btCollisionObject* other = m->getBody0() == &core.body()   ? m->getBody1()
                                                 : m->getBody1() == &core.body() ? m->getBody0()
                                                                                 : nullptr;
                if (other && other->getUserPointer())
                    ((ActorCore*)other->getUserPointer())->wake();
            }
        }
    }

    void SceneImpl::addBodyToWorld(ActorCore& core)
    {
        // A kinematic body (a character controller's, a moved platform's)
        // passes through static and kinematic triggers, and its own triggers
        // through static shapes, reported as a dynamic body's are; Bullet's
        // default groups keep those pairs out of the broadphase.
        btRigidBody& body = core.body();
        btAlignedObjectArray<btRigidBody*>& moving = m_World->getNonStaticRigidBodies();
        const int before = moving.size();
        if (body.isKinematicObject())
            m_World->addRigidBody(&body, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
        else
            m_World->addRigidBody(&body);
        refreshBounds(body);
        core.movingBodyIndex = moving.size() > before ? moving.size() - 1 : -1;
        if (core.movingBodyIndex >= 0)
            movingBodyAdded(body);
    }

    void SceneImpl::removeBodyFromWorld(ActorCore& core)
    {
        // Bullet's own removal searches the list of moving bodies from its
        // start, a cost that grows with the scene: the index kept on the
        // actor finds the body at once, then the same swap with the last
        // leaves the list as Bullet would.
        btRigidBody& body = core.body();
        btAlignedObjectArray<btRigidBody*>& moving = m_World->getNonStaticRigidBodies();
        int index = core.movingBodyIndex;
        if (index < 0 || index >= moving.size() || moving[index] != &body)
            index = moving.findLinearSearch(&body);
        core.movingBodyIndex = -1;
        dropSweptContactsOf(body);
        const int last = moving.size() - 1;
        if (index <= last)
        {
            moving.swap(index, last);
            moving.pop_back();
            movingBodySwappedOut(index);
            if (index < last)
                if (auto* moved = static_cast<ActorCore*>(moving[index]->getUserPointer()))
                    moved->movingBodyIndex = index;
        }
        m_World->btCollisionWorld::removeCollisionObject(&body);
    }

    uint32_t SceneImpl::getNbActors(uint32_t types) const
    {
        uint32_t n = 0;
        for (int i = 0; i < m_Actors.size(); ++i)
        {
            bool dynamic = m_Actors[i]->getType() == ActorType::RigidDynamic;
            n += (types & (dynamic ? kSelectRigidDynamic : kSelectRigidStatic)) ? 1 : 0;
        }
        return n;
    }

    uint32_t SceneImpl::getActors(uint32_t types, Actor** out, uint32_t capacity, uint32_t startIndex) const
    {
        uint32_t seen = 0, written = 0;
        for (int i = 0; i < m_Actors.size() && written < capacity; ++i)
        {
            bool dynamic = m_Actors[i]->getType() == ActorType::RigidDynamic;
            if (!(types & (dynamic ? kSelectRigidDynamic : kSelectRigidStatic)))
                continue;
            if (seen++ >= startIndex)
                out[written++] = m_Actors[i];
        }
        return written;
    }

    void SceneImpl::setGravity(const Vec3& gravity)
    {
        if (!finite(gravity))
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Scene::setGravity: the gravity must be finite");
            return;
        }
        if (!guardWrite("Scene::setGravity"))
            return;
        m_Gravity = gravity;
        m_World->setGravity(toBt(gravity));
        // Bullet only tells awake bodies: sleeping ones must fall the same way once woken.
        for (int i = 0; i < m_Actors.size(); ++i)
            if (m_Actors[i]->getType() == ActorType::RigidDynamic)
                coreOf(*m_Actors[i]).applyGravityFlag();
    }

    void SceneImpl::setBounceThresholdVelocity(float velocity)
    {
        if (!finite(velocity) || velocity < 0.0f)
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Scene::setBounceThresholdVelocity: the value must be finite and non-negative");
            return;
        }
        m_BounceThreshold = velocity;
    }

    void SceneImpl::setFlag(SceneFlag flag, bool value) { m_Flags = value ? (m_Flags | flag) : (m_Flags & ~(uint32_t)flag); }

    void SceneImpl::setFilterShader(FilterShader shader, const void* data, uint32_t dataSize)
    {
        if (dataSize > kMaxFilterShaderData)
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Scene::setFilterShader: the constant block is larger than %u bytes", kMaxFilterShaderData);
            data = nullptr;
            dataSize = 0;
        }
        m_FilterShader = shader;
        m_FilterData.resize(0);
        if (data && dataSize)
        {
            m_FilterData.resize((int)dataSize);
            std::memcpy(&m_FilterData[0], data, dataSize);
        }
        m_Decisions.clear();
        verdictsChanged();
    }

    void SceneImpl::verdictsChanged()
    {
        if (++m_VerdictGeneration == 0)
            m_VerdictGeneration = 1;
    }

    const PairDecision* SceneImpl::decisionStillAt(int place, uint32_t generation)
    {
        const int index = place - 1;
        if (generation != m_VerdictGeneration || index < 0 || index >= m_Decisions.size())
            return nullptr;
        PairDecision* known = m_Decisions.getAtIndex(index);
        known->lastStep = m_StepIndex;
        return known;
    }

    void SceneImpl::resetFiltering(Actor& actor) { coreOf(actor).bumpFilterEpochs(); }

    const PairDecision& SceneImpl::decide(ShapeImpl& a, ShapeImpl& b)
    {
        int place = 0;
        return decide(a, b, place);
    }

    const PairDecision& SceneImpl::decide(ShapeImpl& a, ShapeImpl& b, int& place)
    {
        ShapeImpl& low = a.getId() < b.getId() ? a : b;
        ShapeImpl& high = a.getId() < b.getId() ? b : a;
        PairKey key(a.getId(), b.getId());
        // Entries move only when stale ones are dropped: the place is trusted
        // once the key found there is the pair's.
        int index = place - 1;
        if (index < 0 || index >= m_Decisions.size() || !(m_Decisions.getKeyAtIndex(index) == key))
            index = m_Decisions.findIndex(key);
        PairDecision* known = index >= 0 && index < m_Decisions.size() ? m_Decisions.getAtIndex(index) : nullptr;
        if (known && known->epoch0 == low.filterEpoch() && known->epoch1 == high.filterEpoch())
        {
            known->lastStep = m_StepIndex;
            place = index + 1;
            return *known;
        }
        PairDecision decision;
        decision.epoch0 = low.filterEpoch();
        decision.epoch1 = high.filterEpoch();
        decision.lastStep = m_StepIndex;
        // Two triggers meet as a trigger and a solid do: reported, never solved.
        decision.trigger = a.isTrigger() || b.isTrigger();
        if (!a.takesPartInContacts() || !b.takesPartInContacts())
            decision.filterFlags = kFilterKill;
        else if (m_FilterShader)
        {
            uint32_t pairFlags = 0;
            decision.filterFlags = m_FilterShader(physicsFilterAttributes(a), a.getSimulationFilterData(), physicsFilterAttributes(b),
                                                  b.getSimulationFilterData(), pairFlags,
                                                  m_FilterData.size() ? &m_FilterData[0] : nullptr, (uint32_t)m_FilterData.size());
            decision.pairFlags = pairFlags;
        }
        else
            decision.pairFlags = decision.trigger ? (uint32_t)kPairTriggerDefault : (uint32_t)kPairContactDefault;
        m_Decisions.insert(key, decision);
        index = m_Decisions.findIndex(key);
        place = index + 1;
        return *m_Decisions.getAtIndex(index);
    }

    ShapeImpl* SceneImpl::shapeOfContact(const btCollisionObject* object, int index) const
    {
        auto* core = (const ActorCore*)object->getUserPointer();
        if (!core)
            return nullptr;
        // A body framed by its one shape collides with that shape's own
        // Bullet shape, which names it: the actor is not read then.
        if (auto* shape = (ShapeImpl*)object->getCollisionShape()->getUserPointer())
            return shape;
        return core->shapeForContactIndex(index);
    }

    ManifoldVerdict SceneImpl::judgeManifold(btPersistentManifold& m)
    {
        int place = 0;
        return judgeManifold(m, place);
    }

    ManifoldVerdict SceneImpl::judgeManifold(btPersistentManifold& m, int& place)
    {
        ManifoldVerdict verdict;
        if (!m.getNumContacts())
            return verdict;
        const btManifoldPoint& first = m.getContactPoint(0);
        ShapeImpl* s0 = shapeOfContact(m.getBody0(), first.m_index0);
        ShapeImpl* s1 = shapeOfContact(m.getBody1(), first.m_index1);
        if (!s0 || !s1)
            return verdict;
        const PairDecision& decision = decide(*s0, *s1, place);
        verdict.shapes[0] = s0;
        verdict.shapes[1] = s1;
        verdict.pairFlags = decision.pairFlags;
        verdict.trigger = decision.trigger;
        verdict.collides = decision.collides();
        return verdict;
    }

    void SceneImpl::beforeSolve()
    {
        btDispatcher* dispatcher = m_World->getDispatcher();
        const int count = dispatcher->getNumManifolds();
        btPersistentManifold** manifolds = dispatcher->getInternalManifoldPointer();
        // A manifold mostly keeps its index from step to step, and with it where its verdict was found.
        m_ManifoldDecisionPlaces.resize(count, 0);
        bool severalPointsBounce = false;
        m_ManifoldVerdicts.resize(count);
        m_ManifoldVerdictOwners.resize(count);
        const bool staticFriction = anyMaterialFrictionsDiffer();
        // With every body of the world asleep, every manifold rests: its
        // bodies need not be read one by one.
        const bool worldAwake = anyCollisionObjectAwake(*m_World);
        m_AwakeAtSolve = worldAwake;
        sortSweptManifolds();
        // A world still asleep since a pass that passed every manifold by on
        // its kept verdict, with no manifold made, freed or cleared and no
        // verdict moved since, would be passed by again: a sleeping pile's
        // steps read none of its manifolds.
        if (!worldAwake && m_RestingPass.valid && m_RestingPass.manifolds == count &&
            m_RestingPass.contactChanges == m_ContactChanges && m_RestingPass.verdictGeneration == m_VerdictGeneration)
            return;
        bool everyManifoldKept = true;
        for (int i = 0; i < count; ++i)
        {
            btPersistentManifold* m = manifolds[i];
            // Two resting bodies keep the last step's verdict on their manifold
            // while nothing that changes or moves verdicts has happened; it is
            // neither solved nor moved. A sleeping pile passes here step after
            // step: its decisions count as seen when stale ones are looked for
            // (markRestingDecisionsSeen), not at every step.
            const ManifoldVerdictOwner& owner = m_ManifoldVerdictOwners[i];
            const bool resting = !worldAwake || (!m->getBody0()->isActive() && !m->getBody1()->isActive());
            const bool known = owner.manifold == m && owner.generation == m_VerdictGeneration;
            if (resting && known)
                continue;
            everyManifoldKept = false;
            // A pair apart within its offsets meets at a face ahead
            // (ContactOffsets.cpp); pairs the near callback passes by do not.
            if (m->getNumContacts() == 0 && !resting && dispatcher->needsCollision(m->getBody0(), m->getBody1()) &&
                !(m->getBody0()->isStaticOrKinematicObject() && m->getBody1()->isStaticOrKinematicObject()))
                addContactsAhead(*m);
            ManifoldVerdict verdict;
            if (known && keptVerdictHolds(m_ManifoldVerdicts[i], *m))
                verdict = m_ManifoldVerdicts[i];
            else
            {
                verdict = judgeManifold(*m, m_ManifoldDecisionPlaces[i]);
                m_ManifoldVerdicts[i] = verdict;
                // Only a verdict naming both shapes is kept for the next steps.
                m_ManifoldVerdictOwners[i] = ManifoldVerdictOwner{verdict.shapes[0] ? m : nullptr, m_VerdictGeneration};
            }
            if (!verdict.shapes[0])
                continue;
            if (!verdict.collides)
            {
                clearContacts(*m);
                continue;
            }
            // A swept point holds its own values (no bounce before the solve).
            const bool swept = m_SweptLookup.size() > 0 && isSweptManifold(*m);
            const bool mayBounce = swept || applyPairMaterials(*m, m_ManifoldDecisionPlaces[i], verdict);
            if (resting)
                continue;
            // A swept point lies on its body's line along the normal, where
            // the body meets the other shape ahead: moved onto the round
            // other's line, it turned a ball glancing off a ball instead of
            // stopping it, 7 cm into it.
            if (!swept && mayHoldRoundContacts(*m))
                refreshRoundContacts(*m);
            bool respond = !verdict.trigger && (verdict.pairFlags & kPairResolveContacts);
            m->setContactProcessingThreshold(respond ? BT_LARGE_FLOAT : -BT_LARGE_FLOAT);
            if (respond && staticFriction && verdict.shapes[1])
                applyStaticFriction(*m, *verdict.shapes[0], *verdict.shapes[1]);
            // Depths are capped first: a bounce then holds the capped depth, and comes back before it.
            if (respond && m_LowestDepenetrationCap < BT_LARGE_FLOAT)
                prepareDepenetrationCaps(*m, m_World->getSolverInfo(), m_HeldDepths);
            if (!respond)
                continue;
            if (m_SweptLookup.size() > 0 && bouncesAfterTheSolve(*m))
                holdContactBounces(*m, m_HeldBounces);
            else if (mayBounce && prepareContactBounces(*m, m_StepDt, m_BounceThreshold, m_HeldBounces) > 1)
                severalPointsBounce = true;
        }
        m_RestingPass = RestingPass{!worldAwake && everyManifoldKept, count, m_ContactChanges, m_VerdictGeneration};
        // A face bouncing on several points at once leaves with a spin the
        // few iterations of a step have not yet taken out; the next bounce
        // then lands on an edge. Such a step takes more.
        btContactSolverInfo& info = m_World->getSolverInfo();
        if (severalPointsBounce)
            info.m_numIterations = std::max(info.m_numIterations, kBounceSolverIterations);
    }

    bool SceneImpl::keptVerdictHolds(const ManifoldVerdict& kept, const btPersistentManifold& m)
    {
        // Two bodies of one centred shape each name their shapes on their
        // own Bullet shapes: an awake pair's verdict of the same generation
        // holds as long as the manifold's bodies still name its shapes (a
        // freed manifold's place may hold another pair's since).
        return m.getNumContacts() > 0 && kept.shapes[0] &&
               m.getBody0()->getCollisionShape()->getUserPointer() == kept.shapes[0] &&
               m.getBody1()->getCollisionShape()->getUserPointer() == kept.shapes[1];
    }

    bool SceneImpl::applyPairMaterials(btPersistentManifold& m, int place, const ManifoldVerdict& verdict)
    {
        if (place <= 0 || place > m_Decisions.size())
            return true;
        // Combined once per pair until a material changes, rather than at
        // every point Bullet adds or refreshes.
        PairDecision& decision = *m_Decisions.getAtIndex(place - 1);
        const uint32_t epoch = materialEpoch();
        if (decision.materialEpoch != epoch)
        {
            decision.hasMaterials = combineShapeMaterials(verdict.shapes[0], verdict.shapes[1], decision.friction,
                                                          decision.restitution);
            decision.materialEpoch = epoch;
        }
        if (!decision.hasMaterials)
            return true;
        for (int p = 0; p < m.getNumContacts(); ++p)
        {
            btManifoldPoint& point = m.getContactPoint(p);
            point.m_combinedFriction = decision.friction;
            point.m_combinedRestitution = decision.restitution;
        }
        return decision.restitution > 0.0f;
    }

    // The manifolds whose kept verdicts the solve passed by still hold
    // their pairs: their decisions are not stale.
    void SceneImpl::markRestingDecisionsSeen()
    {
        btDispatcher* dispatcher = m_World->getDispatcher();
        const int count = std::min(dispatcher->getNumManifolds(), m_ManifoldVerdictOwners.size());
        btPersistentManifold** manifolds = dispatcher->getInternalManifoldPointer();
        for (int i = 0; i < count; ++i)
        {
            const ManifoldVerdictOwner& owner = m_ManifoldVerdictOwners[i];
            if (owner.manifold != manifolds[i] || owner.generation != m_VerdictGeneration)
                continue;
            const int place = m_ManifoldDecisionPlaces[i];
            if (place > 0 && place <= m_Decisions.size())
                m_Decisions.getAtIndex(place - 1)->lastStep = m_StepIndex;
        }
    }

    void SceneImpl::solveIslands(const btContactSolverInfo& info)
    {
        m_IslandSolve.solve(*m_World, info, m_Dispatcher, m_KinematicBodies.size() > 0);
    }

    void SceneImpl::afterSolve()
    {
        restoreContactBounces(m_HeldBounces);
        restoreDepenetrationCaps(m_HeldDepths);
    }

    void SceneImpl::capSolvedSpins(int begin, int end)
    {
        // With no body awake as the solve began, none is after it.
        if (!m_AwakeAtSolve)
            return;
        // Contacts and joints may spin a body past its cap too: the poses
        // integrate, and scripts read, the capped speed.
        // Bodies slower than the lowest cap of the step are passed by their
        // Bullet body alone, without reading their actor.
        const float lowest2 = m_LowestSpinCap * m_LowestSpinCap;
        btAlignedObjectArray<btRigidBody*>& moving = m_World->getNonStaticRigidBodies();
        for (int i = begin; i < end; ++i)
        {
            btRigidBody& body = *moving[i];
            if (body.getAngularVelocity().length2() <= lowest2 || body.isStaticOrKinematicObject() || !body.isActive())
                continue;
            if (auto* core = static_cast<ActorCore*>(body.getUserPointer()))
                capAngularVelocity(*core);
        }
    }

    void SceneImpl::preTick(float dt)
    {
        m_LowestSpinCap = BT_LARGE_FLOAT;
        m_LowestDepenetrationCap = BT_LARGE_FLOAT;
        bool awake = false;
        btAlignedObjectArray<btRigidBody*>& moving = m_World->getNonStaticRigidBodies();
        for (int i = 0; i < moving.size(); ++i)
        {
            btRigidBody& body = *moving[i];
            // Nothing below wakes or sends the body to sleep.
            const bool active = body.isActive();
            if (active)
                body.applyGravity();
            auto* core = static_cast<ActorCore*>(body.getUserPointer());
            if (!core)
                continue;
            core->preSolverVelocity = body.getLinearVelocity();
            // Kinematic bodies never sleep, and Bullet predicts none.
            if (core->kinematic)
            {
                awake = true;
                continue;
            }
            // Sleeping bodies count too: a contact may wake them within the step.
            m_LowestSpinCap = std::min(m_LowestSpinCap, core->maxAngularVelocity);
            m_LowestDepenetrationCap = std::min(m_LowestDepenetrationCap, core->maxDepenetrationVelocity);
            if (active)
            {
                awake = true;
                integrateStepForces(*core, dt);
            }
            predictMotion(body, active, dt);
        }
        m_AwakeAtStepStart = awake;
    }

    void SceneImpl::saveKinematicStates(float dt)
    {
        for (int i = 0; i < m_KinematicBodies.size(); ++i)
        {
            btRigidBody& body = *m_KinematicBodies[i];
            // The velocity Bullet derives from the last pose to this one.
            if (body.getActivationState() != ISLAND_SLEEPING && body.isKinematicObject())
                body.saveKinematicState(dt);
        }
    }

    bool SceneImpl::simulate(float dt, CompletionCallback onDone, void* user)
    {
        if (m_Simulating)
        {
            PHYSICSSDK_REPORT(kErrorInvalidOperation, "Scene::simulate: the previous step has not been fetched");
            return false;
        }
        if (!finite(dt) || dt <= 0.0f)
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Scene::simulate: the time step must be finite and positive");
            return false;
        }
        m_StepDt = dt;
        m_OnDone = onDone;
        m_OnDoneUser = user;
        m_Done.store(false, std::memory_order_relaxed);
        m_Simulating = true;
        if (m_Dispatcher)
            m_Dispatcher->submitTask(*m_StepTask);
        else
        {
            m_StepTask->run();
            m_StepTask->release();
        }
        return true;
    }

    void SceneImpl::runStep()
    {
        float dt = m_StepDt;
        uint32_t iterations = 0;
        // The counts no step changes are taken here, from the lines this pass
        // reads anyway; the awake ones at the step's end (collectAwakeActors).
        SimulationStatistics stats;
        m_KinematicBodies.resize(0);
        for (int i = 0; i < m_ActorCores.size(); ++i)
        {
            ActorCore& core = *m_ActorCores[i];
            stats.nbShapes += core.getNbShapes();
            if (!core.isDynamic())
            {
                ++stats.nbStaticBodies;
                continue;
            }
            ++stats.nbDynamicBodies;
            if (core.kinematic)
                ++stats.nbActiveKinematicBodies;
            btRigidBody& body = core.body();
            if (core.hasPendingVelocity)
            {
                core.hasPendingVelocity = false;
                // A velocity change cleared since adds nothing.
                const bool adds = !(core.pendingLinearVelocity.isZero() && core.pendingAngularVelocity.isZero());
                if (adds && !core.kinematic)
                {
                    body.setLinearVelocity(body.getLinearVelocity() + core.pendingLinearVelocity);
                    body.setAngularVelocity(body.getAngularVelocity() + core.pendingAngularVelocity);
                }
                core.pendingLinearVelocity.setZero();
                core.pendingAngularVelocity.setZero();
            }
            if (core.kinematic)
            {
                if (core.hasKinematicTarget)
                {
                    // Bullet derives the step's velocity from the last pose to this one.
                    body.setWorldTransform(toBt(core.kinematicTarget) * toBt(core.cmassLocalPose));
                    core.hasKinematicTarget = false;
                }
                m_KinematicBodies.push_back(&body);
            }
            // A body's activation, a line of its own, matters only to a count above the step's yet.
            else if (core.positionIterations > iterations && body.isActive())
                iterations = core.positionIterations;
        }
        m_World->getSolverInfo().m_numIterations = (int)(iterations ? iterations : 4);
        // Set again by the step's pre-tick and solve; a step without them counts as awake.
        m_AwakeAtStepStart = m_AwakeAtSolve = true;
        for (int i = 0; i < m_Joints.size(); ++i)
            m_Joints[i]->beforeStep(dt);
        m_World->stepSimulation(dt, 0, dt);
        finishSweptContacts();
        for (int i = 0; i < m_Joints.size(); ++i)
            m_Joints[i]->correctPositions();
        writeJointMovedBodies();
        // Breaking and projection see the step's solved state.
        m_Projecting.resize(0);
        for (int i = 0; i < m_Joints.size(); ++i)
            if (m_Joints[i]->afterStep(dt))
                m_Projecting.push_back(m_Joints[i]);
        if (m_Projecting.size() > 0)
            projectJoints(m_Projecting);
        m_Time += dt;
        ++m_StepIndex;

        m_Reporter.collect(*this, m_Touching);

        // Forget verdicts on pairs gone for a while; IDs are never reused, so old ones never match again.
        if ((m_StepIndex & 31) == 0)
        {
            markRestingDecisionsSeen();
            btAlignedObjectArray<PairKey> stale;
            for (int i = 0; i < m_Decisions.size(); ++i)
                if (m_Decisions.getAtIndex(i)->lastStep + 32 < m_StepIndex)
                    stale.push_back(m_Decisions.getKeyAtIndex(i));
            for (int i = 0; i < stale.size(); ++i)
                m_Decisions.remove(stale[i]);
            if (stale.size())
                verdictsChanged();
        }

        stats.nbContactPairs = m_Reporter.touchingSolidPairs();
        stats.nbTriggerPairs = m_Reporter.touchingTriggerPairs();
        m_Statistics = stats;

        if (m_OnDone)
            m_OnDone(m_OnDoneUser);
        m_Done.store(true, std::memory_order_release);
    }

    bool SceneImpl::fetchResults(bool block)
    {
        if (!awaitStep(m_Simulating, m_Done, block))
            return false;
        m_Simulating = false;
        collectAwakeActors();
        deliverJointBreaks();
        m_Reporter.deliver(m_EventCallback);
        return true;
    }
}
