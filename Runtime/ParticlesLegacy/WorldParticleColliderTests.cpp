/*
 * Drives collision passes against a fake floor that keeps its queries, so no physics module is
 * needed. The fixture gives one game object a world-space emitter and a collider; tests add
 * particles falling from 0.5 and check what a pass of 0.1 seconds leaves. Message tests put
 * receivers on the game objects, and some of these replace particles or destroy objects during the
 * pass. Their targets travel through file-level pointers, which the fixture clears at its end. The
 * last test reads a hand-built stored form instead.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/ParticlesLegacy/LegacyParticleTestFixture.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include <vector>

using namespace messagetest;

namespace
{
    // A floor at y = 0, hit from above; every query is kept.
    class FloorRaycast : public IRaycast
    {
    public:
        struct Query
        {
            Vector3f origin;
            Vector3f direction;
            float distance;
            int layerMask;
        };

        // Installs itself for its lifetime and remembers the interface it replaced, so nested
        // floors must end in reverse order for the first one to come back.
        FloorRaycast() : m_Saved(GetRaycastInterface()) { SetRaycastInterface(this); }
        ~FloorRaycast() override { SetRaycastInterface(m_Saved); }
        FloorRaycast(const FloorRaycast&) = delete;
        FloorRaycast& operator=(const FloorRaycast&) = delete;

        int BatchIntersect(const dynamic_array<BatchedRaycast>&, dynamic_array<BatchedRaycastResult>&, uint32_t, bool, int,
                           QueryTriggerInteraction, bool) const override
        {
            return 0;
        }
        bool Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction, RaycastHit& outHit) const override
        {
            // Kept before the hit is decided, so misses count as queries as well.
            queries.push_back(Query{ray.GetOrigin(), ray.GetDirection(), maxDistance, layerMask});
            const float y = ray.GetOrigin().y, dy = ray.GetDirection().y;
            // An empty mask, an origin below the floor and a ray that does not point down all
            // miss. The last condition also keeps dy from being zero in the division.
            if (layerMask == 0 || y < 0.0F || dy >= 0.0F)
                return false;
            // Solves y + t * dy = 0: from y = 1.5 straight down, dy is -1 and t is 1.5.
            const float t = -y / dy;
            if (t > maxDistance)
                return false;
            outHit.point = ray.GetOrigin() + ray.GetDirection() * t;
            outHit.normal = Vector3f(0, 1, 0);
            outHit.distance = t;
            return true;
        }
        void RaycastAll(const Ray&, float, int, QueryTriggerInteraction, dynamic_array<RaycastHit>&) const override {}
        Norvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit&) const override { return hitObject; }

        Norvo::GameObject* hitObject = nullptr;
        // Mutable because the interface's Raycast is const.
        mutable std::vector<Query> queries;

    private:
        IRaycast* m_Saved;
    };

    // Mirrors the order in which the collider transfers its fields. The values differ from the
    // collider's defaults, so a field that was not read keeps its default and can be noticed.
    struct StoredCollider
    {
        int maskVersion = 1;
        PPtr<Object> gameObject;
        float bounce = 0.25F, energyLoss = 2.0F;
        uint32_t bits = 0x21;
        bool send = true;
        float minKill = 7.0F;

        struct Mask
        {
            int version;
            // A reference, so a transfer of the mask reaches the bits of the outer struct and not
            // a copy.
            uint32_t& bits;
            static const char* GetTypeString() { return "BitField"; }
            static bool MightContainPPtr() { return false; }
            template<class TransferFunction>
            void Transfer(TransferFunction& transfer)
            {
                // The version is a variable so that one struct can pose as old or newer mask data.
                transfer.SetVersion(version);
                transfer.Transfer(bits, "m_Bits");
            }
        };

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(gameObject, "m_GameObject");
            transfer.Transfer(bounce, "m_BounceFactor");
            transfer.Transfer(energyLoss, "m_CollisionEnergyLoss");
            Mask mask{maskVersion, bits};
            transfer.Transfer(mask, "m_CollidesWith");
            transfer.Transfer(send, "m_SendCollisionMessage");
            // Must match the collider's own alignment after the bool, or the float behind it would
            // be out of place.
            transfer.Align();
            transfer.Transfer(minKill, "m_MinKillVelocity");
        }
    };

    const ClassIDType kReceiverID = 114;
    const ClassIDType kClearingReceiverID = 65;
    // While this is null, the handler below only records its message.
    ParticleEmitter* gClearedEmitter = nullptr;

    // Replaces the emitter's particles by one far away, mid-pass.
    void ReplaceTheParticles(void* receiver, int messageID, MessageData& data)
    {
        Record<'C'>(receiver, messageID, data);
        if (gClearedEmitter != nullptr)
        {
            // Gives up the storage as well as the contents, so a pass that held on to a particle
            // of the old array would be using freed memory.
            gClearedEmitter->GetParticles().clear_and_free();
            gClearedEmitter->GetParticles().push_back(LegacyParticleFixture::MakeParticle(Vector3f(0, 50, 0), 1.0F, 1.0F));
        }
    }

    const ClassIDType kDestroyingReceiverID = 114 + 1;
    Norvo::GameObject* gDoomed = nullptr;

    // Destroys the chosen game object (not the receiver's) at once, mid-pass.
    void DestroyTheChosen(void* receiver, int messageID, MessageData& data)
    {
        Record<'D'>(receiver, messageID, data);
        if (gDoomed != nullptr)
        {
            Norvo::GameObject* doomed = gDoomed;
            // Cleared before the destruction, so later messages of the same pass are recorded but
            // destroy nothing more.
            gDoomed = nullptr;
            DestroyObjectHighLevel(doomed, true);
        }
    }

    struct ColliderFixture : LegacyParticleFixture
    {
        ColliderFixture()
        {
            emitter = &MakeEmitter("WorldParticleCollider");
            collider = Companion<WorldParticleCollider>(*emitter);
            // In world space the tests can state heights and speeds directly against the floor;
            // the local-space test switches this off again.
            emitter->GetPrivateInfo().useWorldSpace = true;
        }
        ~ColliderFixture() override
        {
            gClearedEmitter = nullptr;
            gDoomed = nullptr;
        }

        // Falling straight down at speed, 0.5 above the floor.
        Particle& AddFalling(float speed, float size = 1.0F, float energy = 5.0F)
        {
            Particle p = MakeParticle(Vector3f(0, 0.5F, 0), energy, energy, size);
            p.velocity = Vector3f(0, -speed, 0);
            emitter->GetParticles().push_back(p);
            // Good only until the next particle is added, since push_back may move the array.
            // Changes through it have to be made before that.
            return emitter->GetParticles().back();
        }

        ParticleEmitter* emitter;
        WorldParticleCollider* collider;
    };
}

SUITE(WorldParticleColliderTests)
{
    TEST_FIXTURE(ColliderFixture, Bounce_ReflectsAndScalesTheVelocity_AndLiftsByHalfTheSize)
    {
        FloorRaycast floor;
        AddFalling(10.0F, 2.0F);
        collider->UpdateParticleCollider(*emitter, 0.1F);
        REQUIRE CHECK_EQUAL(1, emitter->GetParticleCount());
        const Particle& p = emitter->GetParticles()[0];
        // The default bounce factor of 0.5 turns -10 into -5, and the reflection turns that into
        // 5.
        CHECK_CLOSE(5.0F, p.velocity.y, 1e-5F);
        CHECK_CLOSE(0.51F * 2.0F, p.position.y, 1e-5F);
        // The ray runs along the step, one half size further.
        REQUIRE CHECK_EQUAL(1u, floor.queries.size());
        // The step is 10 * 0.1 = 1, so the ray starts at 0.5 + 1 = 1.5 and is 1 + 0.5 * 2 = 2
        // long.
        CHECK_CLOSE(1.5F, floor.queries[0].origin.y, 1e-5F);
        CHECK_CLOSE(2.0F, floor.queries[0].distance, 1e-5F);
        // The default mask has all 32 bits set, which reads as -1 once cast to int.
        CHECK_EQUAL(-1, floor.queries[0].layerMask);
        // The bounds take in the particle's lifted centre, 0.51 * 2, and not its rim.
        CHECK_CLOSE(1.02F, emitter->GetPrivateInfo().aabb.GetMax().y, 1e-5F);
    }

    // The cases sit on both sides of each limit: a speed of 3 against minimums of 3 and 3.01, and
    // an energy of 5 less 5 or less 4.5. Reaching the minimum speed is enough to survive, reaching
    // zero energy is not.
    TEST_FIXTURE(ColliderFixture, KillSpeedAndEnergyLoss_RemoveAtTheHit)
    {
        struct Case
        {
            float minKill;
            float energyLoss;
            bool survives;
        };
        // A bounce of 0.3 from 10 leaves exactly 3.
        const Case cases[] = {{3.0F, 0.0F, true}, {3.01F, 0.0F, false}, {0.0F, 5.0F, false}, {0.0F, 4.5F, true}};
        FloorRaycast floor;
        for (const Case& test : cases)
        {
            // A survivor of the case before would otherwise be counted in this one.
            emitter->GetParticles().clear();
            collider->bounceFactor = 0.3F;
            collider->minKillVelocity = test.minKill;
            collider->collisionEnergyLoss = test.energyLoss;
            AddFalling(10.0F);
            collider->UpdateParticleCollider(*emitter, 0.1F);
            CHECK_EQUAL(test.survives ? 1 : 0, emitter->GetParticleCount());
        }
    }

    TEST_FIXTURE(ColliderFixture, RemovedParticle_IsReplacedByTheLast_WhichIsTestedInTheSamePass)
    {
        FloorRaycast floor;
        // More than the energy of 5 that AddFalling gives, so every hit removes its particle.
        collider->collisionEnergyLoss = 10.0F;
        AddFalling(10.0F);
        Particle& still = AddFalling(0.0F);
        still.position.x = 3.0F;
        AddFalling(10.0F);
        // The first particle is hit and the third takes its place at index 0. That one is hit in
        // turn, and the resting particle moves to index 0, where its zero step is skipped. An
        // index that advanced after a removal would have missed the third.
        collider->UpdateParticleCollider(*emitter, 0.1F);
        REQUIRE CHECK_EQUAL(1, emitter->GetParticleCount());
        CHECK_EQUAL(3.0F, emitter->GetParticles()[0].position.x);
        // The resting particle is never cast.
        CHECK_EQUAL(2u, floor.queries.size());
    }

    TEST_FIXTURE(ColliderFixture, WithoutARaycastInterface_NothingChanges)
    {
        IRaycast* saved = GetRaycastInterface();
        // The test makes no FloorRaycast, whose constructor would install an interface, so the
        // saved one has to be put back by hand.
        SetRaycastInterface(nullptr);
        AddFalling(10.0F);
        collider->UpdateParticleCollider(*emitter, 0.1F);
        SetRaycastInterface(saved);
        CHECK_EQUAL(-10.0F, emitter->GetParticles()[0].velocity.y);
    }

    TEST_FIXTURE(ColliderFixture, LocalSpace_CollidesLikeTheSameParticleInWorldSpace_IgnoringScale)
    {
        FloorRaycast floor;
        emitter->GetPrivateInfo().useWorldSpace = false;
        Transform& transform = *emitter->GetGameObjectPtr()->GetTransformPtr();
        // Upside down and lifted: local +y is world -y.
        transform.SetPosition(Vector3f(0, 1, 0));
        // Half a turn about the x axis: y and z change sign, x stays.
        transform.SetRotation(Quaternionf(1, 0, 0, 0));
        // If the scale counted, local 0.5 would land at 1 - 1.5 = -0.5, below the floor. Without
        // it the particle is at 1 - 0.5 = 0.5.
        transform.SetLocalScale(Vector3f(3, 3, 3));
        Particle p = MakeParticle(Vector3f(0, 0.5F, 0), 5.0F, 5.0F);
        // Local +10 is world -10, so this is the same fall that AddFalling sets up in world space.
        p.velocity = Vector3f(0, 10, 0);
        emitter->GetParticles().push_back(p);
        collider->UpdateParticleCollider(*emitter, 0.1F);
        const Particle& q = emitter->GetParticles()[0];
        // World: at 0.51 above the floor, rising at 5; back in local axes.
        CHECK_CLOSE(1.0F - 0.51F, q.position.y, 1e-5F);
        CHECK_CLOSE(-5.0F, q.velocity.y, 1e-5F);
    }

    TEST_FIXTURE(ColliderFixture, CollisionMessages_GoFirstToTheParticlesObjectThenToTheHitOne)
    {
        ScopedMessageHandler handler;
        handler.Register(kReceiverID, kParticleCollisionEvent, &Record<'P'>, Norvo::GameObject::kClassID);
        handler.Build();
        FloorRaycast floor;
        Norvo::GameObject& hit = CreateGameObject("Floor", "Transform", nullptr);
        Keep(hit);
        hit.AddComponentInternal(NewTestObject<TestComponent<kReceiverID> >(false));
        emitter->GetGameObjectPtr()->AddComponentInternal(NewTestObject<TestComponent<kReceiverID> >(false));
        floor.hitObject = &hit;
        // Off by default; without it the pass would send nothing and the log would stay empty.
        collider->sendCollisionMessage = true;
        AddFalling(10.0F);
        collider->UpdateParticleCollider(*emitter, 0.1F);
        REQUIRE CHECK_EQUAL(2u, Log().size());
        // Each message carries the other party. The one with the floor's object therefore went to
        // the particles' object, and the one with the emitter's object went to the floor.
        CHECK(Log()[0].data.GetData<Norvo::GameObject*>() == &hit);
        CHECK(Log()[1].data.GetData<Norvo::GameObject*>() == emitter->GetGameObjectPtr());
    }

    TEST_FIXTURE(ColliderFixture, ReceiverThatReplacesTheParticles_IsFollowedWithoutStalePointers)
    {
        ScopedMessageHandler handler;
        handler.Register(kClearingReceiverID, kParticleCollisionEvent, &ReplaceTheParticles, Norvo::GameObject::kClassID);
        handler.Build();
        FloorRaycast floor;
        emitter->GetGameObjectPtr()->AddComponentInternal(NewTestObject<TestComponent<kClearingReceiverID> >(false));
        Norvo::GameObject& hit = CreateGameObject("Floor", "Transform", nullptr);
        Keep(hit);
        floor.hitObject = &hit;
        collider->sendCollisionMessage = true;
        gClearedEmitter = emitter;
        for (int i = 0; i < 40; ++i)
            AddFalling(10.0F);
        collider->UpdateParticleCollider(*emitter, 0.1F);
        // The pass went on at the same index over the new array: its one
        // particle takes the hit's energy loss and nothing else.
        REQUIRE CHECK_EQUAL(1, emitter->GetParticleCount());
        CHECK_EQUAL(50.0F, emitter->GetParticles()[0].position.y);
        // Forty particles were due to hit, yet only one message is logged: the floor's object has
        // no receiver, and after the first hit the next index lies past the end of the new array.
        CHECK_EQUAL(1u, Log().size());
    }

    TEST_FIXTURE(ColliderFixture, ReceiverThatDestroysAnEmitter_EndsThatEmittersStep_AndTheFrameWalksOn)
    {
        ScopedMessageHandler handler;
        handler.Register(kDestroyingReceiverID, kParticleCollisionEvent, &DestroyTheChosen, Norvo::GameObject::kClassID);
        handler.Build();
        FloorRaycast floor;
        Norvo::GameObject& hit = CreateGameObject("Floor", "Transform", nullptr);
        Keep(hit);
        floor.hitObject = &hit;
        // On the hit side, so no game object is destroyed while it delivers.
        hit.AddComponentInternal(NewTestObject<TestComponent<kDestroyingReceiverID> >(false));
        collider->sendCollisionMessage = true;
        // With emission off, the particles added by hand are the only ones that can hit, which
        // keeps the message counts exact.
        emitter->SetEmit(false);
        // Linked after this one, it is updated after it: the walk must skip it once gone.
        EllipsoidParticleEmitter& later = MakeEmitter();
        later.SetEmit(false);
        // Taken now, because the objects can no longer be asked once they are destroyed.
        const int laterID = later.GetInstanceID();
        const int selfID = emitter->GetInstanceID();
        // Another emitter gone: this pass goes on to its second hit. This
        // one gone: its pass ends at the first.
        struct Case
        {
            Norvo::GameObject* doomed;
            int goneID;
            size_t messages;
        };
        // The case that destroys the fixture's own emitter must come last, since each round adds
        // its particles to that emitter.
        const Case cases[] = {{later.GetGameObjectPtr(), laterID, 2}, {emitter->GetGameObjectPtr(), selfID, 1}};
        for (const Case& test : cases)
        {
            Log().clear();
            AddFalling(10.0F);
            AddFalling(10.0F);
            // Set anew for each case, because the handler clears it on its first message.
            gDoomed = test.doomed;
            SetFrameDelta(0.1F);
            ParticleEmitter::UpdateAllParticleSystems();
            CHECK(Object::IDToPointer(test.goneID) == nullptr);
            // In the first case the second hit finds no target left and is only recorded. In the
            // second, the look-up after the message fails and the pass returns before the other
            // particle.
            CHECK_EQUAL(test.messages, Log().size());
        }
    }

    TEST_FIXTURE(ColliderFixture, StoredMaskOfVersionOne_WithTheUILayer_AlsoCoversTheUpperLayers)
    {
        struct Case
        {
            int version;
            uint32_t bits;
            uint32_t expected;
        };
        // Only version 1 with bit 0x20 set gains the upper sixteen bits: 0x21 | 0xFFFF0000 =
        // 0xFFFF0021. Version 1 without that bit and version 2 with it are read unchanged.
        const Case cases[] = {{1, 0x21, 0xFFFF0021u}, {1, 0x01, 0x01}, {2, 0x21, 0x21}};
        for (const Case& test : cases)
        {
            // A new collider for each case, so no value read earlier can make a later check pass.
            WorldParticleCollider* target = NewTestObject<WorldParticleCollider>(true);
            StoredCollider stored;
            stored.maskVersion = test.version;
            stored.bits = test.bits;
            ReadStoredFormSafely(stored, "WorldParticleCollider", *target);
            CHECK_EQUAL(test.expected, target->collidesWith);
            // Stored last, behind the mask and the padded bool, so a wrong layout before it would
            // show up here.
            CHECK_EQUAL(7.0F, target->minKillVelocity);
            CHECK_EQUAL(0.25F, target->bounceFactor);
            CHECK(target->sendCollisionMessage);
        }
    }
}
