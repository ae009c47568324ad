/*
 * Drives the internal calls of the three legacy particle classes from managed code and checks what
 * scripts see. The fixture registers the calls, reloads the scripts and builds one game object
 * with an emitter, an animator and a renderer. Most tests then run a named scenario of a script
 * probe, which answers with one string holding values or the exception raised, and look at the
 * native components for what the string doesn't show. The others count the declared calls and
 * sweep all of them from a worker thread.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Bindings/WorkerThreadSweep.h"
#include "Runtime/ParticlesLegacy/LegacyParticleTestFixture.h"
#include "Runtime/ParticlesLegacy/ParticlesLegacyBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <set>
#include <string>

using namespace runtimebindingstest;

namespace
{
    struct ParticleBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        ParticleBindingsFixture()
        {
            // The calls are exported before the reload, so the reloaded scripts find them
            // registered.
            ExportParticlesLegacyBindings();
            scope.Reload();
            LegacyParticleFixture::RestartGenerators();
            // The list of component names has no count; the final nullptr ends it.
            gameObject = &CreateGameObject("Emitter", "Transform", "EllipsoidParticleEmitter", "ParticleAnimator", "ParticleRenderer", nullptr);
            // Asks for the base class ID although the component was added as an
            // EllipsoidParticleEmitter. The cast is unchecked, so the names above and these three
            // lookups must agree.
            emitter = static_cast<ParticleEmitter*>(gameObject->QueryComponentImplementation(ParticleEmitter::kClassID));
            animator = static_cast<ParticleAnimator*>(gameObject->QueryComponentImplementation(ParticleAnimator::kClassID));
            renderer = static_cast<ParticleRenderer*>(gameObject->QueryComponentImplementation(ParticleRenderer::kClassID));
        }
        // The component pointers own nothing. They go with the game object and must not be used
        // after this.
        ~ParticleBindingsFixture() override { DestroyObjectHighLevel(gameObject, true); }

        template<class... Adders>
        std::string ParticleProbe(const char* scenario, Adders... adders)
        {
            return ProbeOf("ParticlesLegacyProbe", scenario, adders...);
        }
        static MonoObject* Script(Object* object) { return Scripting::ScriptingWrapperFor(object); }

        Norvo::GameObject* gameObject;
        ParticleEmitter* emitter;
        ParticleAnimator* animator;
        ParticleRenderer* renderer;
    };

    // Follows the member's name, so a full message reads "get_emit can only be called from the
    // main thread." and so on.
    const char* const kOffThreadTail =
        " can only be called from the main thread.\nConstructors and field initializers will be executed from the loading "
        "thread when loading a scene.\nDon't use this function in the constructor or field initializers, instead move "
        "initialization code to the Awake or Start function.";
}

SUITE(ParticlesLegacyBindingsTests)
{
    TEST_FIXTURE(ParticleBindingsFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        // The three counts add up to 75, the number asserted beside the call table.
        const Case cases[] = {{"ParticleEmitter", 39}, {"ParticleAnimator", 18}, {"ParticleRenderer", 18}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            // Collects the names of calls without a native function, so a failure of the next
            // check shows which ones are missing.
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls(test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(ParticleBindingsFixture, OffTheMainThread_LogsAndRaisesBeforeLookingAtTheObject)
    {
        ParticleEmitter* doomed = NewTestObject<EllipsoidParticleEmitter>(false);
        // The wrapper is fetched while the emitter lives and kept past its destruction, which
        // gives a script object with no native object behind it.
        MonoObject* destroyed = Script(doomed);
        DestroySingleObject(doomed);
        const std::string message = std::string("get_emit") + kOffThreadTail;
        // Announced before the probe runs, because the call both logs the error and raises it.
        ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
        // The object is already destroyed, yet the thread error is what arrives: the thread is
        // checked first. On the main thread the same wrapper gives the null reference below.
        CHECK_EQUAL("System.ArgumentException: " + message, ParticleProbe("EmitterOnWorker", Obj(destroyed)));
        CHECK_EQUAL("System.NullReferenceException: ", ParticleProbe("Destroyed", Obj(destroyed)));
    }

    TEST_FIXTURE(ParticleBindingsFixture, ColorAnimation_ChecksTheArrayBeforeTheObject_AndWantsExactlyFive)
    {
        ParticleAnimator* doomed = NewTestObject<ParticleAnimator>(false);
        MonoObject* destroyed = Script(doomed);
        DestroySingleObject(doomed);
        // The "(null)" text marks the array's error; the object's own error has nothing after the
        // colon. Seeing it on a destroyed animator proves the array is tested first.
        CHECK_EQUAL("System.NullReferenceException: (null)", ParticleProbe("SetColorAnimation", Obj(destroyed), Int(-1)));
        const char* const wrongLength = "NorvoEngine.NorvoException:  Array needs to contain exactly 5 Colors for colorAnimation.";
        CHECK_EQUAL(wrongLength, ParticleProbe("SetColorAnimation", Obj(Script(animator)), Int(4)));
        CHECK_EQUAL(wrongLength, ParticleProbe("SetColorAnimation", Obj(Script(animator)), Int(6)));
        // Only a well-formed array gets as far as the object, so now the destroyed animator is
        // reported.
        CHECK_EQUAL("System.NullReferenceException: ", ParticleProbe("SetColorAnimation", Obj(destroyed), Int(5)));
        CHECK_EQUAL("5 1000 0 502", ParticleProbe("ColorAnimationRoundTrip", Obj(Script(animator))));
    }

    TEST_FIXTURE(ParticleBindingsFixture, Setters_ClampWhereTheyShould_AndStoreTheRestRaw)
    {
        // An armed state that has seen particles goes back to armed.
        animator->SetAutodestruct(true);
        ParticleArray particles(kMemParticles);
        particles.push_back(LegacyParticleFixture::MakeParticle(Vector3f(0, 0, 0), 5.0F, 5.0F));
        PrivateParticleInfo info;
        // One live particle and a step of 0 seconds are enough to move the state from armed, 1, to
        // 2.
        animator->UpdateAnimator(particles, info, 0.0F);
        // Required, since the later check for 1 would prove nothing if the state had never left
        // it.
        REQUIRE CHECK_EQUAL(2, animator->GetAutodestructState());
        CHECK_EQUAL("0 -2000 0 3000 1500 True", ParticleProbe("ClampedAndRawValues", Obj(Script(emitter)), Obj(Script(animator))));
        // Shows that the script's setter goes through SetAutodestruct and doesn't just write a
        // flag.
        CHECK_EQUAL(1, animator->GetAutodestructState());
        // Kept above 1, because the damping row has no clamping function.
        CHECK_EQUAL(1.5F, animator->damping);
    }

    TEST_FIXTURE(ParticleBindingsFixture, ParticleArrays_RoundTrip_DropTheDead_AndNullEmpties)
    {
        CHECK_EQUAL("0 2 4000 90000 0", ParticleProbe("ParticleArrays", Obj(Script(emitter))));
    }

    TEST_FIXTURE(ParticleBindingsFixture, EmitOfACount_ResetsTheEmitterPosition_ExplicitEmitDoesNot)
    {
        emitter->SetEmit(false);
        Transform& transform = *gameObject->GetTransformPtr();
        // Moves the transform without an emitter step, so the emitter still remembers x = 0.
        transform.SetPosition(Vector3f(4, 0, 0));
        CHECK_EQUAL("1", ParticleProbe("Emission", Obj(Script(emitter)), Int(3)));
        CHECK_EQUAL(0.0F, emitter->GetEmitterPosition().x);
        CHECK_EQUAL(ColorRGBA32(255, 0, 0, 255).GetPacked(), emitter->GetParticles()[0].color.GetPacked());
        CHECK_EQUAL("4", ParticleProbe("Emission", Obj(Script(emitter)), Int(2)));
        // Both positions are now 4, so the move leaves no distance between previous and current.
        // After the explicit emission above, the position was still 0.
        CHECK_EQUAL(4.0F, emitter->GetEmitterPosition().x);
        CHECK_EQUAL(4.0F, emitter->GetPreviousEmitterPosition().x);
    }

    TEST_FIXTURE(ParticleBindingsFixture, UVTiles_CopyBothWays_AndANullArrayRaises)
    {
        CHECK_EQUAL("0 1 2 1 500 System.NullReferenceException: (null) 7", ParticleProbe("UVTiles", Obj(Script(renderer))));
        CHECK_EQUAL(1, renderer->GetUVFrameCount());
    }

    // Off the main thread every call raises before it looks at its object,
    // with its own member's name, and logs from its unit.
    TEST_FIXTURE(ParticleBindingsFixture, WorkerThread_EveryCallNamesItsMemberAndLogsFromItsUnit)
    {
        const bindingstest::WorkerThreadSweep sweep = bindingstest::SweepFromWorker(
            "ParticleEmitter ParticleAnimator ParticleRenderer", "");
        // One logged error for each row of the table; a call that skipped its thread check would
        // lower the second number.
        CHECK_EQUAL("75, 75 errors logged", sweep.answer);
        // Compares the whole set, so a single row registered under another unit would fail here.
        CHECK(sweep.units == std::set<std::string>{NORVO_BINDINGS_UNIT("ParticlesLegacy")});
    }
}
