/*
 * Checks ParticleAnimator through its public calls: colour blending, expiry, motion, growth, the
 * autodestruct states and loading from stored data. AnimatorFixture gives each test an animator, a
 * particle list, a PrivateParticleInfo and a delayed call manager of its own, so queued
 * destructions can be counted without being run. Most tests fill the list, call UpdateAnimator
 * once with a chosen step and compare against values worked out by hand. The loading tests write a
 * StoredAnimator, which mirrors the fields of ParticleAnimator::Transfer, and read it back into a
 * fresh animator.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticlesLegacy/LegacyParticleTestFixture.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include <cstring>

namespace
{
    // A colour key as files hold it: red, green, blue, alpha in that byte
    // order whichever order the file's numbers have.
    struct StoredKey
    {
        // Zero by default, so a key that a test does not set is stored as transparent black.
        uint8_t bytes[4] = {};

        StoredKey() = default;
        StoredKey(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : bytes{r, g, b, a} {}

        static const char* GetTypeString() { return "ColorRGBA"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            uint32_t word;
            memcpy(&word, bytes, 4);
            // The transfer will swap the word on its way out, so swapping it here first cancels
            // that and leaves red as the first byte. The word is a local that is not copied back,
            // so this struct serves for writing only.
            if (transfer.IsSwappingBytes())
                word = __builtin_bswap32(word);
            transfer.Transfer(word, "rgba");
        }
    };

    // Names and order follow ParticleAnimator::Transfer, with the game object reference in front.
    // A field added, renamed or moved there needs the same change here, or the loading tests no
    // longer describe the animator's data.
    struct StoredAnimator
    {
        PPtr<Object> gameObject;
        bool animateColor = true;
        StoredKey keys[5] = {};
        Vector3f worldAxis{0, 0, 0}, localAxis{0, 0, 0};
        float sizeGrow = 0.0F;
        Vector3f rndForce{0, 0, 0}, force{0, 0, 0};
        float damping = 1.0F;
        bool stopSimulation = false;
        // True by default, so loading into an animator that is off is expected to arm it.
        bool autodestruct = true;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(gameObject, "m_GameObject");
            transfer.Transfer(animateColor, "Does Animate Color?");
            // Matches the alignment the animator applies after its single flag; without it the
            // keys would start at another offset.
            transfer.Align();
            const char* const names[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]", "colorAnimation[3]",
                                          "colorAnimation[4]"};
            for (int i = 0; i < 5; ++i)
                transfer.Transfer(keys[i], names[i]);
            transfer.Transfer(worldAxis, "worldRotationAxis");
            transfer.Transfer(localAxis, "localRotationAxis");
            transfer.Transfer(sizeGrow, "sizeGrow");
            transfer.Transfer(rndForce, "rndForce");
            transfer.Transfer(force, "force");
            transfer.Transfer(damping, "damping");
            transfer.Transfer(stopSimulation, "stopSimulation");
            transfer.Transfer(autodestruct, "autodestruct");
        }
    };

    struct AnimatorFixture : LegacyParticleFixture
    {
        // The manager in place is remembered here, before the body puts the test's own in its
        // slot.
        AnimatorFixture() : savedCalls(GetManagerPtrFromContext(ManagerContext::kDelayedCallManager))
        {
            calls = NewTestObject<DelayedCallManager>(true);
            SetManagerPtrInContext(ManagerContext::kDelayedCallManager, calls);
            emitter = &MakeEmitter("ParticleAnimator");
            animator = Companion<ParticleAnimator>(*emitter);
            // World space, so worldRotationAxis is used as given and only the local axis would be
            // turned by the transform.
            info.useWorldSpace = true;
        }
        ~AnimatorFixture() override
        {
            // Pending destructions are dropped while the test's manager is still the current one;
            // then the former manager returns.
            calls->ClearAll();
            SetManagerPtrInContext(ManagerContext::kDelayedCallManager, savedCalls);
        }

        int QueuedCalls() const { return calls->GetQueuedCallCount(); }

        Object* savedCalls;
        DelayedCallManager* calls;
        ParticleEmitter* emitter;
        ParticleAnimator* animator;
        ParticleArray particles{kMemParticles};
        PrivateParticleInfo info;
    };
}

SUITE(ParticleAnimatorTests)
{
    TEST_FIXTURE(AnimatorFixture, DefaultKeys_BlendOverTheLife)
    {
        struct Case
        {
            float lifeLeft;
            int alpha;
        };
        // With the default alphas 10, 180, 255, 180, 10: half a life gives v = 2, exactly the
        // middle key, and a quarter gives v = 1, the fourth key. At 0.875, v = 3.5 lies halfway
        // between 180 and 10, so 95. A life left of twice the start energy is capped to the birth
        // colour.
        const Case cases[] = {{1.0F, 10}, {0.5F, 255}, {0.25F, 180}, {0.875F, 95}, {2.0F, 10}};
        for (const Case& test : cases)
        {
            particles.clear();
            particles.push_back(MakeParticle(Vector3f(0, 0, 0), test.lifeLeft, 1.0F));
            // A step of 0 leaves the energy as set, so only the colour changes.
            animator->UpdateAnimator(particles, info, 0.0F);
            // REQUIRE ends the test when the check fails, so the line below does not read from an
            // empty list.
            REQUIRE CHECK_EQUAL(1u, particles.size());
            CHECK_EQUAL(test.alpha, int(particles[0].color.a));
        }
    }

    TEST_FIXTURE(AnimatorFixture, BirthColour_IsTheFirstKeyBlendedATinyStepTowardTheSecond)
    {
        ColorRGBAf keys[5] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1), ColorRGBAf(1, 1, 1, 1),
                              ColorRGBAf(0, 0, 0, 0)};
        animator->SetColorAnimation(keys);
        // A start energy of 0 gives an infinite ratio: the birth colour too.
        const float starts[] = {1.0F, 0.0F};
        for (float start : starts)
        {
            particles.clear();
            particles.push_back(MakeParticle(Vector3f(0, 0, 0), 1.0F, start));
            animator->UpdateAnimator(particles, info, 0.0F);
            // The weight is 255 of 256 toward the first key: red is 255 * 255 / 256 = 254 after
            // truncation, and green falls from 255 to less than 1, so 0. Alpha is 255 in both keys
            // and stays there.
            CHECK_EQUAL(ColorRGBA32(254, 0, 0, 255).GetPacked(), particles[0].color.GetPacked());
        }
    }

    TEST_FIXTURE(AnimatorFixture, ScriptColours_ClampAndRound_AndReadBackAsFractions)
    {
        ColorRGBAf keys[5] = {ColorRGBAf(2, -1, 0.5F, NAN), ColorRGBAf(0, 0, 0, 0), ColorRGBAf(0, 0, 0, 0), ColorRGBAf(0, 0, 0, 0),
                              ColorRGBAf(1, 1, 1, 1)};
        animator->SetColorAnimation(keys);
        // 2 clamps to 255, -1 and NaN give 0, and 0.5 becomes 127.5 + 0.5 = 128.
        CHECK_EQUAL(ColorRGBA32(255, 0, 128, 0).GetPacked(), animator->GetColorKeys()[0].GetPacked());
        ColorRGBAf out[5];
        animator->GetColorAnimation(out);
        // The value read back is that of the stored byte, 128 / 255, not the 0.5 that was set.
        CHECK_CLOSE(128.0F / 255.0F, out[0].b, 1e-6F);
        CHECK_EQUAL(1.0F, out[4].a);
    }

    TEST_FIXTURE(AnimatorFixture, ExpiredParticles_AreReplacedByTheLast_WhichAgesInTheSameUpdate)
    {
        // Of these four the first and third reach exactly 0, which counts as expired. The fourth
        // moves into the first slot and is aged there from 2 to 1.5; the third is then the last
        // and is simply cut off.
        particles.push_back(MakeParticle(Vector3f(1, 0, 0), 0.5F, 1.0F));
        particles.push_back(MakeParticle(Vector3f(2, 0, 0), 3.0F, 3.0F));
        particles.push_back(MakeParticle(Vector3f(3, 0, 0), 0.5F, 1.0F));
        particles.push_back(MakeParticle(Vector3f(4, 0, 0), 2.0F, 3.0F));
        animator->UpdateAnimator(particles, info, 0.5F);
        REQUIRE CHECK_EQUAL(2u, particles.size());
        CHECK_EQUAL(4.0F, particles[0].position.x);
        CHECK_EQUAL(1.5F, particles[0].energy);
        CHECK_EQUAL(2.0F, particles[1].position.x);
        CHECK_EQUAL(2.5F, particles[1].energy);
        // The bounds hold the survivors only.
        CHECK_EQUAL(2.0F, info.aabb.GetMin().x);
        // The expired particles lay at 1 and 3, so a minimum of 1 would show that a dead particle
        // had been counted.
        CHECK_EQUAL(4.0F, info.aabb.GetMax().x);
    }

    TEST_FIXTURE(AnimatorFixture, ForcesDampingAxisAndGrowth_MoveEachParticle_ThreeDrawsEach)
    {
        // The step of 0.5 turns damping 0.25 into a factor of 0.5 and the axis of length 2 into
        // one of length 1.
        animator->force = Vector3f(0, -10, 0);
        animator->damping = 0.25F;
        animator->sizeGrow = 1.0F;
        animator->worldRotationAxis = Vector3f(0, 0, 2);
        info.maxEmitterParticleSize = 0.5F;
        info.maxEnergy = 2.0F;
        Particle p = MakeParticle(Vector3f(0, 0, 0), 5.0F, 5.0F, 2.0F);
        p.velocity = Vector3f(4, 0, 0);
        p.angularVelocity = 3.0F;
        particles.push_back(p);
        particles.push_back(p);
        animator->UpdateAnimator(particles, info, 0.5F);
        // V = (4 * 0.5, -5, 0); turned by (0, 0, 1): (2 + 5, -5 + 2, 0).
        const Particle& q = particles[0];
        CHECK_CLOSE(7.0F, q.velocity.x, 1e-5F);
        CHECK_CLOSE(-3.0F, q.velocity.y, 1e-5F);
        // Position follows the new velocity: 7 * 0.5 = 3.5. Size grows by 2^0.5 and rotation by 3
        // * 0.5.
        CHECK_CLOSE(3.5F, q.position.x, 1e-5F);
        CHECK_CLOSE(2.0F * sqrtf(2.0F), q.size, 1e-5F);
        CHECK_CLOSE(1.5F, q.rotation, 1e-6F);
        // The largest size uses the longest life of 2, not the step: 0.5 * 2^2.
        CHECK_CLOSE(0.5F * 4.0F, info.maxParticleSize, 1e-6F);
        // Two particles with three draws each make six, although rndForce is zero. The comparison
        // needs the shared generator to stand at its seed when the test begins.
        Rand expected(2);
        for (int i = 0; i < 6; ++i)
            expected.Get();
        CHECK_EQUAL(expected.w, GetParticleAnimatorRand().w);
    }

    TEST_FIXTURE(AnimatorFixture, ShrinkingParticles_KeepTheEmittersSizeAsTheLargest)
    {
        animator->sizeGrow = -0.5F;
        info.maxEmitterParticleSize = 0.5F;
        info.maxEnergy = 3.0F;
        particles.push_back(MakeParticle(Vector3f(0, 0, 0), 5.0F, 5.0F, 2.0F));
        animator->UpdateAnimator(particles, info, 1.0F);
        // Following the growth over the longest life would give 0.5 * 0.5^3 = 0.0625, less than a
        // newborn particle's size.
        CHECK_EQUAL(0.5F, info.maxParticleSize);
        CHECK_CLOSE(1.0F, particles[0].size, 1e-6F);
    }

    // The state moves on before UpdateAnimator returns for a stopped simulation, while the energy
    // stays at 1 despite the step of 0.5.
    TEST_FIXTURE(AnimatorFixture, StoppedSimulation_FreezesParticles_YetArmedAutodestructSeesThem)
    {
        animator->stopSimulation = true;
        animator->SetAutodestruct(true);
        particles.push_back(MakeParticle(Vector3f(0, 0, 0), 1.0F, 1.0F));
        animator->UpdateAnimator(particles, info, 0.5F);
        CHECK_EQUAL(1.0F, particles[0].energy);
        CHECK_EQUAL(int(ParticleAnimator::kAutodestructSeenParticles), animator->GetAutodestructState());
    }

    TEST_FIXTURE(AnimatorFixture, EmptyList_QueuesTheDestructionOnlyWhenTheStateAndPlayModeSaySo)
    {
        struct Case
        {
            int state;
            bool playing;
            bool hadEmitted;
            bool emitting;
            bool destroys;
        };
        // In order: off; armed but nothing emitted yet; armed and still emitting; armed, emitted
        // and stopped; particles seen, which needs neither emission flag; particles seen, but the
        // world is not playing.
        const Case cases[] = {
            {0, true, true, false, false}, {1, true, false, false, false}, {1, true, true, true, false},
            {1, true, true, false, true},  {2, true, false, true, true},   {2, false, true, false, false},
        };
        for (const Case& test : cases)
        {
            animator->SetAutodestruct(test.state != 0);
            if (test.state == 2)
            {
                // SetAutodestruct can only reach state 1. State 2 takes an update with a live
                // particle, after which the list is emptied again.
                particles.push_back(MakeParticle(Vector3f(0, 0, 0), 5.0F, 5.0F));
                animator->UpdateAnimator(particles, info, 0.0F);
                particles.clear();
            }
            SetIsWorldPlaying(test.playing);
            info.hadEverEmitted = test.hadEmitted;
            info.isEmitting = test.emitting;
            const int before = QueuedCalls();
            // Asked before the update, so the decision and the queued call are checked separately.
            CHECK_EQUAL(test.destroys, animator->WillAutoDestructIfNoParticles(info));
            animator->UpdateAnimator(particles, info, 0.1F);
            CHECK_EQUAL(before + (test.destroys ? 1 : 0), QueuedCalls());
            // Takes the queued destruction back before the next case uses the same game object.
            calls->CancelAllCallDelayed(PPtr<Object>(emitter->GetGameObjectPtr()));
        }
    }

    TEST_FIXTURE(AnimatorFixture, StoredDamping_IsHeldToZeroToOne_AndTheFlagArmsOnlyFromOff)
    {
        struct Case
        {
            float damping;
            float expected;
        };
        const Case cases[] = {{1.5F, 1.0F}, {-0.2F, 0.0F}, {0.5F, 0.5F}};
        for (const Case& test : cases)
        {
            // A fresh animator for each case starts with autodestruct off, so the stored flag has
            // to arm it.
            ParticleAnimator* target = NewTestObject<ParticleAnimator>(true);
            StoredAnimator stored;
            stored.damping = test.damping;
            // One key with four different bytes shows that the colours arrive in the right slot
            // and channel order.
            stored.keys[2] = StoredKey(1, 2, 3, 4);
            ReadStoredFormSafely(stored, "ParticleAnimator", *target);
            // 1.5 comes down to 1, -0.2 comes up to 0, and 0.5 passes unchanged.
            CHECK_EQUAL(test.expected, target->damping);
            CHECK_EQUAL(ColorRGBA32(1, 2, 3, 4).GetPacked(), target->GetColorKeys()[2].GetPacked());
            CHECK_EQUAL(1, target->GetAutodestructState());
        }
    }

    TEST_FIXTURE(AnimatorFixture, StoredKeys_KeepTheirByteOrder_InFilesOfEitherByteOrder)
    {
        typedef size_t Reader(StoredAnimator&, ParticleAnimator&);
        // Lambdas without captures convert to plain function pointers, so both template instances
        // can share one loop.
        Reader* const readers[] = {
            [](StoredAnimator& s, ParticleAnimator& a) { return ReadStoredFormStreamed<false>(s, a); },
            [](StoredAnimator& s, ParticleAnimator& a) { return ReadStoredFormStreamed<true>(s, a); },
        };
        for (Reader* read : readers)
        {
            ParticleAnimator* target = NewTestObject<ParticleAnimator>(true);
            StoredAnimator stored;
            for (int i = 0; i < 5; ++i)
                stored.keys[i] = StoredKey(uint8_t(10 * i + 1), uint8_t(10 * i + 2), uint8_t(10 * i + 3), uint8_t(10 * i + 4));
            stored.damping = 0.25F;
            read(stored, *target);
            // Damping lies well behind the keys, so a wrong offset before it would show here. 0.25
            // is inside the allowed range, so the clamp does not alter it.
            CHECK_EQUAL(0.25F, target->damping);
            for (int i = 0; i < 5; ++i)
                CHECK_EQUAL(ColorRGBA32(uint8_t(10 * i + 1), uint8_t(10 * i + 2), uint8_t(10 * i + 3), uint8_t(10 * i + 4)).GetPacked(),
                            target->GetColorKeys()[i].GetPacked());
        }
    }
}
