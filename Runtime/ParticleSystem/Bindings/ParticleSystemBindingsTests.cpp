/*
 * Checks the particle internal calls from two sides: native entries looked up by name and called
 * through a typed pointer, and script scenarios whose outcome comes back as one string to compare.
 * The fixture registers the table, reloads the scripts and makes one particle system with its
 * wrapper, and most tests then change that system and read its native modules. Fractions in the
 * result strings are printed in thousandths, so 1.5 appears as 1500. Tests that advance time,
 * install a device or destroy objects put that state back or drop it from the clean-up list
 * themselves. Particle jobs must be synced before native particle data is read or the fixture goes
 * away.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/MainThreadErrorFiles.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Graphics/SpriteDrawDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/ParticleSystem/Bindings/ParticleSystemBindingSupport.h"
#include "Runtime/ParticleSystem/Bindings/ParticleSystemBindings.h"
#include "Runtime/ParticleSystem/Bindings/ParticleSystemScriptingClasses.h"
#include "Runtime/ParticleSystem/ParticleSystemCollisionEvents.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/PlaneTableRaycast.h"
#include "Runtime/Scripting/Backend/InternalCallRecording.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace runtimebindingstest;
using particlebindings::MonoMinMaxCurve;
using particlebindings::MonoMinMaxGradient;

namespace
{
    // The native function registered under a name, as its signature.
    template<class Function>
    Function Entry(const char* name)
    {
        // The cast checks nothing: Function must repeat the native signature exactly, with script
        // objects as MonoObject*, records and vectors as pointers and booleans as unsigned char. A
        // name that is not in the table gives a null function pointer, which must not be called.
        return reinterpret_cast<Function>(const_cast<void*>(particlebindings::FindInternalCall(name)));
    }

    // The common start of the tests: one system named Particles, its script wrapper, and helpers
    // that make further systems, renderers, particles and meshes.
    struct ParticleBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        ParticleBindingsFixture()
        {
            // The order counts: the calls are registered first, the scripts are reloaded next, and
            // the wrapper is fetched last, so that script does not hold a wrapper from before the
            // reload.
            ExportParticleSystemBindings();
            scope.Reload();
            system = &MakeSystem("Particles");
            script = Scripting::ScriptingWrapperFor(system);
        }

        // A derived destructor runs before its base's, so particle jobs a test left running are
        // finished before the base fixture tears down.
        ~ParticleBindingsFixture() override { ParticleSystem::SyncJobs(); }

        ParticleSystem& MakeSystem(const char* name)
        {
            // The null ends the variable list of component names. The new object's ID is put on
            // gameObjects, the list that GoneSystem takes it off again.
            Norvo::GameObject& gameObject = CreateGameObject(name, "Transform", "ParticleSystem", nullptr);
            gameObjects.push_back(gameObject.GetInstanceID());
            return *static_cast<ParticleSystem*>(gameObject.QueryComponentExactTypeImplementation(ParticleSystem::kClassID));
        }

        // A system's wrapper after the system was destroyed.
        MonoObject* GoneSystem()
        {
            // The wrapper has to be taken while the system still exists; after the destruction it
            // remains as a script object with no native system behind it.
            ParticleSystem& doomed = MakeSystem("Gone");
            MonoObject* wrapper = Scripting::ScriptingWrapperFor(&doomed);
            Norvo::GameObject* gameObject = doomed.GetGameObjectPtr();
            // MakeSystem has just pushed this object's ID, so the last entry is the one to drop.
            // It is removed because the object is destroyed right here and not left to the list.
            gameObjects.pop_back();
            DestroyObjectHighLevel(gameObject);
            return wrapper;
        }

        // Gives the system's renderer and adds the component on the first request. A second call
        // finds the existing one, so repeated calls for one system refer to the same renderer.
        ParticleSystemRenderer& Renderer(ParticleSystem& of)
        {
            Norvo::GameObject& gameObject = *of.GetGameObjectPtr();
            if (gameObject.QueryComponentExactTypeImplementation(ParticleSystem::kParticleSystemRendererClassID) == nullptr)
                AddComponent(gameObject, ParticleSystem::kParticleSystemRendererClassID, nullptr, nullptr);
            return *static_cast<ParticleSystemRenderer*>(
                gameObject.QueryComponentExactTypeImplementation(ParticleSystem::kParticleSystemRendererClassID));
        }

        MonoObject* TransformWrapper(ParticleSystem& of) { return Scripting::ScriptingWrapperFor(of.GetGameObjectPtr()->GetTransformPtr()); }

        // Runs a scenario of the ParticleSystemProbe script class. The adders, such as Obj, Str or
        // Int, supply the script arguments in the order given.
        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return ProbeOf("ParticleSystemProbe", scenario, adders...);
        }

        // Puts n particles straight into the native array, without emission, so a test knows the
        // exact count. Both lifetimes are 5 seconds, so the particles outlast the short frames run
        // here, and the other fields stay zero.
        void AddLive(size_t n)
        {
            ParticleSystemParticle record = {};
            record.startLifetime = record.lifetime = 5.0F;
            for (size_t i = 0; i < n; ++i)
                system->GetParticles().AddParticles(&record, 1, Vector3f::zero);
        }

        Mesh* TwoSubMeshes()
        {
            Mesh* mesh = NewTestObject<Mesh>(true);
            const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
            mesh->SetVertices(positions, 3);
            const uint32_t first[3] = {0, 1, 2};
            const uint32_t second[3] = {2, 1, 0};
            mesh->SetIndices(first, 3, 0, kPrimitiveTriangles);
            // The count must be raised to two before indices are given to submesh 1. The second
            // triangle uses the same three vertices in reverse order, so the submeshes differ in
            // their indices alone.
            mesh->SetSubMeshCount(2, false);
            mesh->SetIndices(second, 3, 1, kPrimitiveTriangles);
            return mesh;
        }

        ParticleSystem* system = nullptr;
        MonoObject* script = nullptr;
    };

    // Geometry work that ends only when the device's CPU fence is waited
    // for, as on the render thread: fences are handed out and waits recorded.
    class FencedParticleDevice : public SpriteDrawDevice
    {
    public:
        // Counts up before returning, so the first fence is 1 and lastFence is also the number of
        // fences handed out. A test can therefore compare it with the expected number of scheduled
        // batches.
        uint32_t InsertCPUFence() override { return ++lastFence; }
        // Returns at once and just notes the fence, so a test sees which fences were waited for
        // and in which order.
        void WaitOnCPUFence(uint32_t fence) override { waited.push_back(fence); }

        uint32_t lastFence = 0;
        std::vector<uint32_t> waited;
    };

    // Nested script types are named with a slash, as in ParticleSystem/Particle.
    MonoClass* EngineClass(const char* name) { return scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine", name); }
}

SUITE(ParticleSystemBindingsTests)
{
    // Pins the count, the uniqueness and the order of the registered names. A call added, dropped
    // or moved in one of the groups shows up here, as the boundary rows below fix where the parts
    // of the table begin and end.
    TEST_FIXTURE(ParticleBindingsFixture, Registration_270DistinctNamesInTableOrder)
    {
        // What the module's hook registers when the script runtime asks for it.
        InternalCallRecording recording;
        // The recording must exist before the hook runs, since it collects the names handed to the
        // script runtime from then on.
        RegisterModuleICalls_ParticleSystem();
        REQUIRE CHECK_EQUAL(int(particlebindings::kInternalCallCount), int(recording.names.size()));
        CHECK_EQUAL(0, recording.nullFunctions);
        // A set keeps one copy of equal names, so the two sizes match just when no name was
        // registered twice.
        CHECK_EQUAL(recording.names.size(), std::set<std::string>(recording.names.begin(), recording.names.end()).size());
        // Index 270 is the first one past the table and must give null, while 269 is still a real
        // row.
        CHECK(particlebindings::InternalCallName(particlebindings::kInternalCallCount) == nullptr);

        // Group boundaries of the fixed order.
        struct Row
        {
            int index;
            const char* name;
        };
        // The indices follow from the counts per script class in the next test. The twelve classes
        // from EmissionModule to RotationBySpeedModule add up to 127, where ExternalForcesModule
        // starts. Its 4, CollisionModule's 33, 8 and 16 more lead to 188. Two Particle calls and
        // 52 of ParticleSystem then lead to 242, 24 renderer calls to 266, and the last four to
        // 270.
        const Row rows[] = {
            {0, "NorvoEngine.ParticleSystem/EmissionModule::SetEnabled"},
            {4, "NorvoEngine.ParticleSystem/EmissionModule::GetBurstCount"},
            {21, "NorvoEngine.ParticleSystem/ShapeModule::INTERNAL_CALL_SetBox"},
            {126, "NorvoEngine.ParticleSystem/RotationBySpeedModule::INTERNAL_CALL_GetRange"},
            {127, "NorvoEngine.ParticleSystem/ExternalForcesModule::SetEnabled"},
            {163, "NorvoEngine.ParticleSystem/CollisionModule::GetMaxPlaneCount"},
            {187, "NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetRowIndex"},
            {188, "NorvoEngine.ParticleSystem/Particle::GetCurrentSize"},
            {190, "NorvoEngine.ParticleSystem::get_startDelay"},
            {241, "NorvoEngine.ParticleSystem::Internal_Emit"},
            {242, "NorvoEngine.ParticleSystemRenderer::get_renderMode"},
            {265, "NorvoEngine.ParticleSystemRenderer::set_mesh"},
            {266, "NorvoEngine.ParticleCollisionEvent::InstanceIDToCollider"},
            {269, "NorvoEngine.ParticleSystemExtensionsImpl::GetCollisionEvents"},
        };
        for (const Row& row : rows)
            CHECK_EQUAL(row.name, recording.names[size_t(row.index)]);
    }

    // Looks from the script side: the internal calls declared in each listed class are counted and
    // must resolve to a registered function. Together with the test above this ties the script
    // declarations and the native table to each other in both directions.
    TEST_FIXTURE(ParticleBindingsFixture, Registration_EveryManagedCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        const Case cases[] = {
            {"ParticleSystem", 52},
            {"ParticleSystem/EmissionModule", 9},
            {"ParticleSystem/ShapeModule", 32},
            {"ParticleSystem/VelocityOverLifetimeModule", 10},
            {"ParticleSystem/LimitVelocityOverLifetimeModule", 16},
            {"ParticleSystem/InheritVelocityModule", 6},
            {"ParticleSystem/ForceOverLifetimeModule", 12},
            {"ParticleSystem/ColorOverLifetimeModule", 4},
            {"ParticleSystem/ColorBySpeedModule", 6},
            {"ParticleSystem/SizeOverLifetimeModule", 4},
            {"ParticleSystem/SizeBySpeedModule", 6},
            {"ParticleSystem/RotationOverLifetimeModule", 10},
            {"ParticleSystem/RotationBySpeedModule", 12},
            {"ParticleSystem/ExternalForcesModule", 4},
            {"ParticleSystem/CollisionModule", 33},
            {"ParticleSystem/SubEmittersModule", 8},
            {"ParticleSystem/TextureSheetAnimationModule", 16},
            {"ParticleSystem/Particle", 2},
            {"ParticleSystemRenderer", 24},
            {"ParticleCollisionEvent", 2},
            {"ParticleSystemExtensionsImpl", 2},
        };
        int total = 0;
        for (const Case& test : cases)
        {
            std::string unresolved;
            int resolved = 0;
            // Three results come from one pass: the number of declared calls, how many of them
            // resolved, and the text naming those that did not. An empty text with equal numbers
            // means the class is fully bound.
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved, &resolved));
            CHECK_EQUAL(test.count, resolved);
            CHECK_EQUAL("", unresolved);
            total += test.count;
        }
        // The expected counts must add up to the size of the table. When a call is added, its
        // class row here and kInternalCallCount have to change together.
        CHECK_EQUAL(int(particlebindings::kInternalCallCount), total);

        // The runtime resolves the script member to the table's function.
        MonoMethod* setMesh = mono_class_get_method_from_name(EngineClass("ParticleSystemRenderer"), "set_mesh", 1);
        // A null method must end the test here, because the lookup below would be made with it.
        REQUIRE CHECK(setMesh != nullptr);
        CHECK(mono_lookup_internal_call(setMesh) == particlebindings::FindInternalCall("NorvoEngine.ParticleSystemRenderer::set_mesh"));
        auto maxPlanes = Entry<int (*)(MonoObject*)>("NorvoEngine.ParticleSystem/CollisionModule::GetMaxPlaneCount");
        // The call answers 6 for a null wrapper, so the plane limit is a constant that needs no
        // system.
        CHECK_EQUAL(6, maxPlanes(nullptr));
    }

    // Script records cross the boundary as raw memory, so a field that moves on one side alone
    // would be read as something else without an error. Offsets and whole sizes are both compared,
    // since padding at the end would not show in the offsets.
    TEST_FIXTURE(ParticleBindingsFixture, Records_ManagedLayoutsMatchTheNativeOnes)
    {
        struct Field
        {
            const char* className;
            const char* field;
            int offset;
        };
        // Most offsets come from the native structures. For EmitParams they are written out:
        // m_PositionSet lies at 112, which is also the size checked below for Particle, so the
        // flag begins where one particle record would end. In Burst a 4-byte time is followed by
        // two 16-bit counts, hence 4 and 6.
        const Field fields[] = {
            {"ParticleSystem/Particle", "m_Velocity", int(offsetof(ParticleSystemParticle, velocity))},
            {"ParticleSystem/Particle", "m_AngularVelocity", int(offsetof(ParticleSystemParticle, rotationalSpeed))},
            {"ParticleSystem/Particle", "m_StartSize", int(offsetof(ParticleSystemParticle, size))},
            {"ParticleSystem/Particle", "m_StartColor", int(offsetof(ParticleSystemParticle, color))},
            {"ParticleSystem/Particle", "m_RandomSeed", int(offsetof(ParticleSystemParticle, randomSeed))},
            {"ParticleSystem/Particle", "m_Lifetime", int(offsetof(ParticleSystemParticle, lifetime))},
            {"ParticleSystem/Particle", "m_StartLifetime", int(offsetof(ParticleSystemParticle, startLifetime))},
            {"ParticleSystem/Particle", "m_EmitAccumulator1", int(offsetof(ParticleSystemParticle, emitAccumulator[1]))},
            {"ParticleSystem/EmitParams", "m_PositionSet", 112},
            {"ParticleSystem/EmitParams", "m_StartLifetimeSet", 120},
            {"ParticleSystem/MinMaxCurve", "m_CurveScalar", 4},
            {"ParticleSystem/MinMaxCurve", "m_CurveMin", int(offsetof(MonoMinMaxCurve, minCurve))},
            {"ParticleSystem/MinMaxCurve", "m_CurveMax", int(offsetof(MonoMinMaxCurve, maxCurve))},
            {"ParticleSystem/MinMaxCurve", "m_ConstantMin", int(offsetof(MonoMinMaxCurve, minConstant))},
            {"ParticleSystem/MinMaxCurve", "m_ConstantMax", int(offsetof(MonoMinMaxCurve, maxConstant))},
            {"ParticleSystem/MinMaxGradient", "m_GradientMin", int(offsetof(MonoMinMaxGradient, minGradient))},
            {"ParticleSystem/MinMaxGradient", "m_GradientMax", int(offsetof(MonoMinMaxGradient, maxGradient))},
            {"ParticleSystem/MinMaxGradient", "m_ColorMin", int(offsetof(MonoMinMaxGradient, minColor))},
            {"ParticleSystem/MinMaxGradient", "m_ColorMax", int(offsetof(MonoMinMaxGradient, maxColor))},
            {"ParticleSystem/Burst", "m_MinCount", 4},
            {"ParticleSystem/Burst", "m_MaxCount", 6},
            {"ParticleCollisionEvent", "m_ColliderInstanceID", int(offsetof(MonoParticleCollisionEvent, colliderInstanceID))},
        };
        for (const Field& f : fields)
        {
            MonoClass* klass = EngineClass(f.className);
            REQUIRE CHECK(klass != nullptr);
            MonoClassField* field = mono_class_get_field_from_name(klass, f.field);
            REQUIRE CHECK(field != nullptr);
            // Mono counts a field's offset from the start of the boxed object, header included, so
            // the header size is taken off. With a 16-byte header, m_CurveMin is reported at 24
            // and compared as 8.
            CHECK_EQUAL(f.offset, int(mono_field_get_offset(field)) - int(sizeof(MonoObject)));
        }
        struct Size
        {
            const char* className;
            int size;
        };
        const Size sizes[] = {{"ParticleSystem/Particle", 112},      {"ParticleSystem/MinMaxCurve", 32},
                              {"ParticleSystem/MinMaxGradient", 56}, {"ParticleSystem/Burst", 8},
                              {"ParticleCollisionEvent", 40}};
        for (const Size& s : sizes)
        {
            uint32_t alignment = 0;
            // mono_class_value_size gives the unboxed size, so no header has to be subtracted
            // here.
            CHECK_EQUAL(s.size, int(mono_class_value_size(EngineClass(s.className), &alignment)));
        }
    }

    // The thread check comes before the wrapper is resolved, so a call from a worker raises the
    // same error with or without a system. The cases cover a module setter, a vector getter,
    // component and renderer calls, a constant and a static lookup.
    TEST_FIXTURE(ParticleBindingsFixture, WorkerThread_LogsAndRaisesTheMemberMessage_AlsoWithoutASystem)
    {
        ParticleSystemRenderer& renderer = Renderer(*system);
        // A marker value: the refused set_lengthScale must leave it at 7.
        renderer.SetLengthScale(7.0F);
        struct Case
        {
            const char* which;
            const char* member;
        };
        const Case cases[] = {
            {"rate, no system", "SetRate"},
            {"box", "INTERNAL_CALL_GetBox"},
            {"time", "get_time"},
            {"emit", "INTERNAL_CALL_Emit"},
            {"lengthScale", "set_lengthScale"},
            {"plane count, no system", "GetMaxPlaneCount"},
            {"collider", "InstanceIDToCollider"},
        };
        // Taken before the refused calls, so that an emission slipping past the check would show
        // as a changed count.
        const size_t before = system->GetParticleCount();
        for (const Case& test : cases)
        {
            // Capture and file list are made anew for each case, so the single error entry
            // expected below belongs to this call and not to an earlier one.
            logtest::LogCapture capture;
            bindingstest::MainThreadErrorFiles files;
            const std::string message = bindingstest::NotOnMainThreadMessage(test.member);
            // The message has to name the native member, such as INTERNAL_CALL_GetBox for the case
            // called box, because that is the name the check was given.
            CHECK_EQUAL("System.ArgumentException: " + message,
                        Probe("FromWorker", Obj(script), Obj(Scripting::ScriptingWrapperFor(&renderer)), Str(test.which)));
            CHECK(capture.Text().find(message) != std::string::npos);
            // Exactly one error entry per refused call, and its source is the unit name shared by
            // the particle calls. The count is required first, as Seen()[0] needs an entry.
            REQUIRE CHECK_EQUAL(1u, files.Seen().size());
            CHECK_EQUAL(particlebindings::kBindingsUnit, files.Seen()[0]);
        }
        CHECK_EQUAL(before, system->GetParticleCount());
        CHECK_EQUAL(7.0F, renderer.GetData().lengthScale);
    }

    // The test above samples seven calls; here the scenario goes through the whole table, and the
    // 270 it returns must equal kInternalCallCount. A row registered with a wrong member name
    // lowers the number.
    TEST_FIXTURE(ParticleBindingsFixture, WorkerThread_EveryCallNamesItsOwnMember)
    {
        logtest::LogCapture capture;
        MonoObject* renderer = Scripting::ScriptingWrapperFor(&Renderer(*system));
        CHECK_EQUAL("270", Probe("EveryCallFromWorker", Obj(script), Obj(renderer)));
    }

    // Fixes the two ways a call treats a wrapper whose system is gone. Plain module accessors
    // return quietly, with zero where they have a result, while plane slots, sub-emitter slots and
    // component calls raise a null reference.
    TEST_FIXTURE(ParticleBindingsFixture, MissingSystem_ModuleCallsStopSilentlyWhileSlotAndComponentCallsRaise)
    {
        MonoObject* gone = GoneSystem();
        struct Case
        {
            const char* which;
            const char* expected;
        };
        // The module getters give the zero value of their type, so a box reads as three zeros. The
        // plane count stays 6 because it does not look at the system.
        const Case cases[] = {
            {"set quality", "done"},
            {"get quality", "0"},
            {"box", "0 0 0"},
            {"rate", "0"},
            {"bursts", "0"},
            {"plane count", "6"},
            {"set plane", "System.NullReferenceException: "},
            {"set birth", "System.NullReferenceException: "},
            {"time", "System.NullReferenceException: "},
            {"emit", "System.NullReferenceException: "},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, Probe("Gone", Obj(gone), Str(test.which)));

        // A curve getter leaves the caller's record as it was.
        MonoMinMaxCurve record = {7, 1.0F, nullptr, nullptr, 2.0F, 9.0F};
        // The entry is called natively with the marks 7 and 9 in the record. ReadModuleField
        // returns before it touches the record when there is no system, so both marks must
        // survive.
        Entry<void (*)(MonoObject*, MonoMinMaxCurve*)>("NorvoEngine.ParticleSystem/EmissionModule::GetRate")(gone, &record);
        CHECK_EQUAL(7, record.mode);
        CHECK_EQUAL(9.0F, record.maxConstant);
    }

    // Follows constants through the stored form, a scalar times one key, and back again. Mode 0
    // uses the maximum constant alone; mode 3 uses both constants.
    TEST_FIXTURE(ParticleBindingsFixture, WriteMinMaxCurve_ConstantModesStoreAScalarAndOneKeyEach)
    {
        struct Case
        {
            int mode;
            float minConstant;
            float maxConstant;
            float scalar;
            // The value of the single key expected in the minimum curve; NaN stands for a curve
            // without keys.
            float minKey;
            float maxKey;
            float readMin;
            float readMax;
        };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // In mode 3 the constants 2 and 8 give the scalar 8 and the keys 2/8 = 0.25 and 8/8 = 1,
        // and reading multiplies again: 0.25 * 8 = 2. When neither constant is positive the scalar
        // is 0.001, so -4 becomes the key -4000 and still reads back as -4. This also keeps the
        // pair 0 and 0 from dividing by zero.
        const Case cases[] = {
            {0, 3.0F, 5.0F, 5.0F, 1.0F, 1.0F, 0.0F, 5.0F},
            {3, 2.0F, 8.0F, 8.0F, 0.25F, 1.0F, 2.0F, 8.0F},
            {3, -4.0F, -2.0F, 0.001F, -4000.0F, -2000.0F, -4.0F, -2.0F},
            {3, 0.0F, 0.0F, 0.001F, 0.0F, 0.0F, 0.0F, 0.0F},
            // A non-finite key is dropped; the reader takes 0 for it.
            {3, nan, 1.0F, 1.0F, nan, 1.0F, 0.0F, 1.0F},
        };
        for (const Case& test : cases)
        {
            MinMaxCurve curve;
            // The record's own scalar of 77 must have no effect in the constant modes; the
            // expected scalars come from the constants alone.
            const MonoMinMaxCurve record = {test.mode, 77.0F, nullptr, nullptr, test.minConstant, test.maxConstant};
            particlebindings::WriteMinMaxCurve(record, curve);
            CHECK_EQUAL(test.mode, int(curve.minMaxState));
            CHECK_CLOSE(test.scalar, curve.scalar, 1e-6F);
            // NaN compares unequal to everything, so the dropped key is tested by the count
            // instead of the value.
            if (std::isnan(test.minKey))
                CHECK_EQUAL(0, curve.editorCurves.min.GetKeyCount());
            else
            {
                REQUIRE CHECK_EQUAL(1, curve.editorCurves.min.GetKeyCount());
                // The tolerance is wider than for the scalar because keys reach -4000, where
                // dividing by 0.001 in single precision leaves a visible rounding error.
                CHECK_CLOSE(test.minKey, curve.editorCurves.min.GetKey(0).value, 1e-2F);
            }
            REQUIRE CHECK_EQUAL(1, curve.editorCurves.max.GetKeyCount());
            CHECK_CLOSE(test.maxKey, curve.editorCurves.max.GetKey(0).value, 1e-2F);

            // The target is filled with values that no case expects, so a field the reader skips
            // is noticed. The scalar is meant to be skipped and keeps its 0.5.
            MonoMinMaxCurve back = {-1, 0.5F, nullptr, nullptr, 11.0F, 12.0F};
            particlebindings::ReadMinMaxCurve(back, curve);
            CHECK_EQUAL(test.mode, back.mode);
            CHECK_CLOSE(test.readMin, back.minConstant, 1e-5F);
            CHECK_CLOSE(test.readMax, back.maxConstant, 1e-5F);
            CHECK_EQUAL(0.5F, back.scalar);
        }
    }

    TEST_FIXTURE(ParticleBindingsFixture, MinMaxCurve_CurveModesNeedTheirCurvesAndAreNotReadBack)
    {
        // Without the curves the mode needs nothing changes.
        MinMaxCurve curve;
        // The constant 5 is the state that has to survive both attempts below.
        curve.SetScalar(5.0F);
        for (int mode : {1, 2})
        {
            const MonoMinMaxCurve record = {mode, 3.0F, nullptr, nullptr, 0.0F, 0.0F};
            // Mode 1 and mode 2 arrive with null curves. The write must stop before it takes over
            // the mode or the record's scalar of 3, otherwise the parameter would be in a curve
            // mode with no matching curve.
            particlebindings::WriteMinMaxCurve(record, curve);
            CHECK_EQUAL(0, int(curve.minMaxState));
            CHECK_EQUAL(5.0F, curve.scalar);
        }

        logtest::LogCapture capture;
        // The first two parts are mode, minimum and maximum in thousandths: a constant 5, then the
        // pair 2 and 8. The last part comes from a parameter in mode 1, for which reading reports
        // the mode and logs the message checked next.
        CHECK_EQUAL("0 0 5000 | 3 2000 8000 | 1 0", Probe("Curves", Obj(script)));
        CHECK(capture.Text().find("Reading particle curves from script is unsupported unless they are in constant mode") != std::string::npos);
        const MinMaxCurve& size = system->GetSizeModule().curve;
        // The curve itself did arrive on the native side, with its scalar and both keys, although
        // script cannot read it back.
        CHECK_EQUAL(1, int(size.minMaxState));
        CHECK_EQUAL(2.0F, size.scalar);
        CHECK_EQUAL(2, size.editorCurves.max.GetKeyCount());
        CHECK_EQUAL(8.0F, system->GetRotationModule().curve.scalar);

        // Read directly, a curve-mode parameter overwrites just the mode, from 9 to 1. The
        // constants 7 and 8 stay the caller's own.
        MonoMinMaxCurve passed = {9, 0.5F, nullptr, nullptr, 7.0F, 8.0F};
        particlebindings::ReadMinMaxCurve(passed, size);
        CHECK_EQUAL(1, passed.mode);
        CHECK_EQUAL(7.0F, passed.minConstant);
        CHECK_EQUAL(8.0F, passed.maxConstant);
    }

    // Script colours are floats and native ones bytes, so a round trip is not exact. A record also
    // replaces just the colours its mode uses.
    TEST_FIXTURE(ParticleBindingsFixture, MinMaxGradient_ConvertsChannelsAndKeepsWhatTheModeDoesNotName)
    {
        MinMaxGradient gradient;
        // A marker colour: mode 0 uses the maximum colour, so writing it must leave this minimum
        // colour alone.
        gradient.minColor = ColorRGBA32(1, 2, 3, 4);
        const MonoMinMaxGradient colour = {0, nullptr, nullptr, ColorRGBAf(0, 0, 0, 0), ColorRGBAf(1.5F, -0.2F, 0.5F, 1.0F)};
        particlebindings::WriteMinMaxGradient(colour, gradient);
        CHECK_EQUAL(0, int(gradient.minMaxState));
        // Channels are clamped to the range 0 to 1 and rounded to bytes: 1.5 becomes 255, -0.2
        // becomes 0, and 0.5 * 255 = 127.5 becomes 128.
        CHECK(gradient.maxColor == ColorRGBA32(255, 0, 128, 255));
        CHECK(gradient.minColor == ColorRGBA32(1, 2, 3, 4));

        MonoMinMaxGradient back = {-1, nullptr, nullptr, ColorRGBAf(9, 9, 9, 9), ColorRGBAf(0, 0, 0, 0)};
        particlebindings::ReadMinMaxGradient(back, gradient);
        CHECK_EQUAL(0, back.mode);
        // The blue channel went in as 0.5 and comes out as 128/255, about 0.50196, which is the
        // 502 in the script result further down.
        CHECK_CLOSE(128.0F / 255.0F, back.maxColor.b, 1e-6F);
        // The reader likewise leaves the minimum colour of the caller's record as it was in mode
        // 0.
        CHECK_EQUAL(9.0F, back.minColor.r);

        // A gradient mode without its gradient changes nothing.
        const MonoMinMaxGradient missing = {1, nullptr, nullptr, ColorRGBAf(), ColorRGBAf()};
        particlebindings::WriteMinMaxGradient(missing, gradient);
        CHECK_EQUAL(0, int(gradient.minMaxState));

        logtest::LogCapture capture;
        CHECK_EQUAL("0 1000 0 502 | 3", Probe("Gradients", Obj(script)));
        CHECK(capture.Text().find("Reading particle gradients from script is unsupported unless they are in constant mode") != std::string::npos);
        // The gradient mode was stored natively even though its content cannot be read from
        // script.
        CHECK_EQUAL(3, int(system->GetColorModule().gradient.minMaxState));
    }

    // The native side has four burst slots, while script passes an array with an optional count.
    // The cases cover more bursts than slots, a count below the array length, -1 for the whole
    // array, no array, and values in an unusual order.
    TEST_FIXTURE(ParticleBindingsFixture, Bursts_StoreAtMostFourAndReadWhatFits)
    {
        struct Case
        {
            const char* which;
            const char* expected;
        };
        // Stored count, read count, the first element, then the second's time and minimum.
        const Case cases[] = {
            {"six of 6", "4 2 0 10 20 500 11"},
            {"five of 2", "2 2 0 10 20 500 11"},
            {"five of -1", "4 2 0 10 20 500 11"},
            {"null", "0 0 0 0 0 99000 99"},
            {"odd", "1 1 -1000 9 2 99000 99"},
        };
        for (const Case& test : cases)
        {
            ParticleSystemEmissionData& data = system->GetEmissionModule().GetEmissionData();
            data.burstCount = 0;
            // A marker in the last slot. The times run 0, 0.5, 1, 1.5, so the slot becomes 1.5
            // when four bursts are stored and must keep 6.5 when fewer are.
            data.burstTime[3] = 6.5F;
            CHECK_EQUAL(test.expected, Probe("Bursts", Obj(script), Str(test.which)));
            CHECK_EQUAL(data.burstCount > 3 ? 1.5F : 6.5F, data.burstTime[3]);
        }
    }

    // Calls the setters natively to show what they store: values are taken over without range
    // checks or reordering, and a write marks the system so that it leaves the procedural path.
    TEST_FIXTURE(ParticleBindingsFixture, Setters_WaitStoreAsGivenAndLeaveTheProceduralPath)
    {
        auto setRate = Entry<void (*)(MonoObject*, const MonoMinMaxCurve*)>("NorvoEngine.ParticleSystem/EmissionModule::SetRate");
        const MonoMinMaxCurve five = {0, 0.0F, nullptr, nullptr, 0.0F, 5.0F};
        setRate(script, &five);
        system->GetState().invalidateProcedural = false;
        // The same rate is set a second time after the flag was cleared. The flag must come back
        // although nothing changed, since the setters do not compare old and new values.
        setRate(script, &five);
        CHECK(system->GetState().invalidateProcedural);

        auto setCycles = Entry<void (*)(MonoObject*, int)>("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetCycleCount");
        auto getCycles = Entry<int (*)(MonoObject*)>("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetCycleCount");
        setCycles(script, 3);
        // The cycle count is a whole number in script but a float natively, so each access
        // converts it.
        CHECK_EQUAL(3.0F, system->GetUVModule().cycles);
        CHECK_EQUAL(3, getCycles(script));
        // 1e20 does not fit into an int, and converting it directly would be undefined in C++. The
        // getter answers 0 for it.
        system->GetUVModule().cycles = 1e20F;
        CHECK_EQUAL(0, getCycles(script));

        auto setMask = Entry<void (*)(MonoObject*, int)>("NorvoEngine.ParticleSystem/CollisionModule::SetCollidesWith");
        auto getMask = Entry<int (*)(MonoObject*)>("NorvoEngine.ParticleSystem/CollisionModule::GetCollidesWith");
        setMask(script, -1);
        // The script's signed mask is kept as unsigned bits: -1 turns into 32 set bits and reads
        // back as -1.
        CHECK_EQUAL(0xFFFFFFFFu, system->GetCollisionModule().collidesWith);
        CHECK_EQUAL(-1, getMask(script));

        const MonoMinMaxCurve two = {0, 0.0F, nullptr, nullptr, 0.0F, 2.0F};
        Entry<void (*)(MonoObject*, const MonoMinMaxCurve*)>("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::SetZ")(script, &two);
        // The z axis of the rotation lives in the field named curve, while x has a field of its
        // own. A value of 2 for z must therefore show in curve and not in x.
        CHECK_EQUAL(2.0F, system->GetRotationModule().curve.scalar);
        CHECK(system->GetRotationModule().x.scalar != 2.0F);

        auto setShape = Entry<void (*)(MonoObject*, int)>("NorvoEngine.ParticleSystem/ShapeModule::SetShapeType");
        setShape(script, 99);
        // 99 is stored as it came; the setter does not limit the shape type.
        CHECK_EQUAL(99, system->GetShapeModule().type);

        // The first value is larger than the second on purpose: the range must arrive in this
        // order, neither swapped nor clamped.
        const Vector2f range(5.0F, 1.0F);
        Entry<void (*)(MonoObject*, const Vector2f*)>("NorvoEngine.ParticleSystem/SizeBySpeedModule::INTERNAL_CALL_SetRange")(script, &range);
        CHECK(system->GetSizeBySpeedModule().range == range);

        // A script boolean crosses as one byte, and a non-zero value such as 7 counts as true. The
        // inWorldSpace setting of the same module must not change with it.
        Entry<void (*)(MonoObject*, unsigned char)>("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetSeparateAxes")(script, 7);
        CHECK(system->GetClampVelocityModule().separateAxis);
        CHECK(!system->GetClampVelocityModule().inWorldSpace);
    }

    // The shape refers to its mesh by instance ID and not by pointer, so the reference may outlive
    // the mesh and has to be resolved on each read.
    TEST_FIXTURE(ParticleBindingsFixture, ShapeMesh_StoresTheInstanceIDAndReadsAGoneMeshAsNull)
    {
        auto setMesh = Entry<void (*)(MonoObject*, MonoObject*)>("NorvoEngine.ParticleSystem/ShapeModule::SetMesh");
        auto getMesh = Entry<MonoObject* (*)(MonoObject*)>("NorvoEngine.ParticleSystem/ShapeModule::GetMesh");
        // Made with false, unlike the meshes of the other tests; this test destroys the mesh
        // itself further down.
        Mesh* mesh = NewTestObject<Mesh>(false);
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(mesh);
        setMesh(script, wrapper);
        CHECK_EQUAL(mesh->GetInstanceID(), system->GetShapeModule().m_Mesh.GetInstanceID());
        CHECK(getMesh(script) == wrapper);
        setMesh(script, nullptr);
        // A null mesh is stored as ID 0, which reads back as null.
        CHECK_EQUAL(0, system->GetShapeModule().m_Mesh.GetInstanceID());
        CHECK(getMesh(script) == nullptr);

        setMesh(script, wrapper);
        // The ID is saved first because the mesh pointer must not be used after the destruction.
        const int id = mesh->GetInstanceID();
        DestroySingleObject(mesh);
        // The field still holds the old ID, but no object is found for it, so the getter gives
        // null.
        CHECK_EQUAL(id, system->GetShapeModule().m_Mesh.GetInstanceID());
        CHECK(getMesh(script) == nullptr);
    }

    // Setting the ID is not enough: emission must also use the new mesh. Two meshes with separate
    // x ranges show which one a particle was born on.
    TEST_FIXTURE(ParticleBindingsFixture, ShapeMesh_ParticlesStartOnTheMeshAScriptGaveLast)
    {
        // A triangle that spans x to x + 2, so the one at 10 covers 10 to 12 and the one at -20
        // covers -20 to -18, with no overlap.
        auto triangleAt = [this](float x) {
            Mesh* mesh = NewTestObject<Mesh>(true);
            const Vector3f corners[3] = {Vector3f(x, 0, 0), Vector3f(x + 2, 0, 0), Vector3f(x, 2, 0)};
            const uint32_t triangle[3] = {0, 1, 2};
            mesh->SetVertices(corners, 3);
            mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles);
            return mesh;
        };
        const double savedTime = GetTimeManager().GetCurTime();
        auto particleFrames = [](int count) {
            for (int frame = 0; frame < count; ++frame)
            {
                // One frame is a step of 0.1 seconds followed by the begin and end of the particle
                // update. The jobs are synced after the last frame, before the caller reads
                // positions.
                GetTimeManager().SetTime(GetTimeManager().GetCurTime() + 0.1);
                ParticleSystem::BeginUpdateAll();
                ParticleSystem::EndUpdateAll();
            }
            ParticleSystem::SyncJobs();
        };
        auto startedWithin = [this](size_t first, float lo, float hi) {
            const ParticleSystemParticles& particles = system->GetParticles();
            // Starts out false when no particle was added from index first on, so an effect that
            // emits nothing fails instead of passing over an empty range.
            bool within = particles.array_size() > first;
            for (size_t i = first; i < particles.array_size(); ++i)
                within &= particles.position[i].x >= lo - 1e-4F && particles.position[i].x <= hi + 1e-4F;
            return within;
        };
        ShapeModule& shape = system->GetShapeModule();
        shape.enabled = true;
        shape.type = ShapeModule::kMesh;
        shape.placementMode = 2;
        system->GetReadOnlyState().moveWithTransform = true;
        // With no start speed a particle stays where it was born, and a lifetime of 10 seconds
        // outlasts the 0.6 seconds simulated. The positions read later are thus birth positions,
        // and the earlier particles keep their indices. At 50 a second, three frames give about 15
        // particles.
        system->GetInitialModule().startSpeed.SetScalar(0.0F);
        system->GetInitialModule().startLifetime.SetScalar(10.0F);
        system->GetEmissionModule().GetEmissionData().rate.SetScalar(50.0F);

        REQUIRE CHECK_EQUAL("True", Probe("ShapeMesh", Obj(script), Obj(Scripting::ScriptingWrapperFor(triangleAt(10.0F)))));
        system->Play();
        particleFrames(3);
        CHECK(startedWithin(0, 10.0F, 12.0F));

        // Particles from here on were born after the second mesh was set. Older ones still lie on
        // the first triangle and are left out of the check.
        const size_t before = system->GetParticleCount();
        REQUIRE CHECK_EQUAL("True", Probe("ShapeMesh", Obj(script), Obj(Scripting::ScriptingWrapperFor(triangleAt(-20.0F)))));
        particleFrames(3);
        CHECK(startedWithin(before, -20.0F, -18.0F));
        GetTimeManager().SetTime(savedTime);
    }

    // Plane slots clamp an index that is out of range to the nearest end, for reading as well as
    // writing. Sub-emitter slots, tested next, ignore such an index instead.
    TEST_FIXTURE(ParticleBindingsFixture, Planes_ClampTheirIndexAndStoreInstanceIDs)
    {
        auto setPlane = Entry<void (*)(MonoObject*, int, MonoObject*)>("NorvoEngine.ParticleSystem/CollisionModule::SetPlane");
        auto getPlane = Entry<MonoObject* (*)(MonoObject*, int)>("NorvoEngine.ParticleSystem/CollisionModule::GetPlane");
        ParticleSystem& other = MakeSystem("Plane");
        MonoObject* plane = TransformWrapper(other);
        const int id = other.GetGameObjectPtr()->GetTransformPtr()->GetInstanceID();
        CollisionModule& collision = system->GetCollisionModule();

        // There are six slots, 0 to 5: -3 lands in slot 0 and 9 in slot 5. Reading index 7 also
        // goes to slot 5 and finds the plane just stored there.
        setPlane(script, -3, plane);
        CHECK_EQUAL(id, collision.primitives[0].GetInstanceID());
        setPlane(script, 9, plane);
        CHECK_EQUAL(id, collision.primitives[5].GetInstanceID());
        CHECK(getPlane(script, 7) == plane);
        // Slot 2 is filled directly first, so that passing null has something to clear.
        collision.primitives[2].SetInstanceID(id);
        setPlane(script, 2, nullptr);
        CHECK_EQUAL(0, collision.primitives[2].GetInstanceID());
        CHECK(getPlane(script, 2) == nullptr);
    }

    // Birth has two slots, and setting one stores a reference without touching the procedural
    // flag. Switching the module on does set the flag.
    TEST_FIXTURE(ParticleBindingsFixture, SubEmitters_OnlySlotsZeroAndOneAndNoProceduralChange)
    {
        auto setBirth = Entry<void (*)(MonoObject*, int, MonoObject*)>("NorvoEngine.ParticleSystem/SubEmittersModule::SetBirth");
        auto getBirth = Entry<MonoObject* (*)(MonoObject*, int)>("NorvoEngine.ParticleSystem/SubEmittersModule::GetBirth");
        auto getDeath = Entry<MonoObject* (*)(MonoObject*, int)>("NorvoEngine.ParticleSystem/SubEmittersModule::GetDeath");
        auto setEnabled = Entry<void (*)(MonoObject*, unsigned char)>("NorvoEngine.ParticleSystem/SubEmittersModule::SetEnabled");
        ParticleSystem& target = MakeSystem("Target");
        MonoObject* targetScript = Scripting::ScriptingWrapperFor(&target);
        SubModule& sub = system->GetSubModule();
        // Slot 0 is emptied so that a write meant for slot 1 would be noticed if it landed here.
        sub.subEmitterBirth.SetInstanceID(0);

        // The flag is cleared before the slot is set, so a value of true afterwards could come
        // only from that call.
        system->GetState().invalidateProcedural = false;
        setBirth(script, 1, targetScript);
        CHECK_EQUAL(target.GetInstanceID(), sub.subEmitterBirth1.GetInstanceID());
        CHECK_EQUAL(0, sub.subEmitterBirth.GetInstanceID());
        CHECK(!system->GetState().invalidateProcedural);
        CHECK(getBirth(script, 1) == targetScript);
        CHECK(getDeath(script, 0) == nullptr);

        // Other indices name no slot: nothing stored, nothing found.
        for (int index : {2, -1, 1000000})
        {
            // Writing null at these indices would clear a slot if the index were clamped. Slot 1
            // must still hold the target after the loop.
            setBirth(script, index, nullptr);
            CHECK(getBirth(script, index) == nullptr);
        }
        CHECK_EQUAL(target.GetInstanceID(), sub.subEmitterBirth1.GetInstanceID());
        CHECK_EQUAL(0, sub.subEmitterCollision.GetInstanceID() + sub.subEmitterDeath.GetInstanceID());

        setEnabled(script, 1);
        CHECK(system->GetState().invalidateProcedural);
    }

    TEST_FIXTURE(ParticleBindingsFixture, Particles_CountsFollowTheArrayAndTheLiveParticles)
    {
        AddLive(10);
        // The script array has 30 elements: 10 live particles are copied and 20 elements are left
        // over. With 100 live particles all 30 are filled, and an array of length 0 takes none.
        CHECK_EQUAL("10 20", Probe("GetParticles", Obj(script), Int(30)));
        AddLive(90);
        CHECK_EQUAL("30 0", Probe("GetParticles", Obj(script), Int(30)));
        CHECK_EQUAL("0 0", Probe("GetParticles", Obj(script), Int(0)));

        struct Case
        {
            const char* which;
            const char* count;
        };
        // The expected numbers show a script array of five particles. A count of 10 or -1 takes
        // all five, 3 takes the first part, and 0 or a null array leaves no particles.
        const Case cases[] = {{"10", "5"}, {"-1", "5"}, {"3", "3"}, {"0", "0"}, {"null", "0"}};
        for (const Case& test : cases)
            CHECK_EQUAL(test.count, Probe("SetParticles", Obj(script), Str(test.which)));
    }

    // Writes and reads the component's properties through the script API in one scenario and then
    // checks what it left behind in the native state.
    TEST_FIXTURE(ParticleBindingsFixture, Component_PropertiesAndEmissionThroughTheScriptApi)
    {
        system->GetShapeModule().enabled = false;
        // 4000000000 lies above the signed 32-bit maximum of 2147483647, so it comes back
        // unchanged only if it crosses as unsigned. 502 is again 128/255 in thousandths, a channel
        // of 0.5 after rounding to a byte.
        CHECK_EQUAL("0 False 10 True True 1000 0 502 100 200 300 1 50 4000000000 12 1000 2000 3000 4000",
                    Probe("Component", Obj(script)));
        CHECK(system->GetState().stopEmitting);
        // With no size or colour module enabled, the current values equal the start values: size 3
        // and colour 10, 20, 30, 40. The closing exception is part of the scenario's result, and
        // the next test expects it as well.
        CHECK_EQUAL("3000 10 20 30 40 System.NullReferenceException: ", Probe("Current", Obj(script)));
    }

    // A particle's current size and colour are its start values multiplied by each enabled module
    // in turn, over lifetime first and by speed second.
    TEST_FIXTURE(ParticleBindingsFixture, CurrentSizeAndColor_ApplyEachEnabledModuleInTurn)
    {
        const ColorRGBA32 start(10, 20, 30, 40), overLife(128, 255, 64, 255), bySpeed(255, 128, 255, 200);
        // The state is set to a constant before the scalar, so the factor depends neither on the
        // particle's age nor on its speed.
        system->GetSizeModule().curve.minMaxState = kMMCScalar;
        system->GetSizeModule().curve.SetScalar(0.5F);
        system->GetSizeBySpeedModule().curve.minMaxState = kMMCScalar;
        system->GetSizeBySpeedModule().curve.SetScalar(3.0F);
        system->GetColorModule().gradient.minMaxState = kMMGColor;
        system->GetColorModule().gradient.maxColor = overLife;
        system->GetColorBySpeedModule().gradient.minMaxState = kMMGColor;
        system->GetColorBySpeedModule().gradient.maxColor = bySpeed;
        // Builds the result in the probe's format: the size in thousandths, the four channels as
        // bytes, then the exception the scenario ends with. A size of 1.5 gives 1500.
        auto text = [](float size, const ColorRGBA32& c) {
            return std::to_string(int(std::lround(size * 1000.0F))) + " " + std::to_string(c.r) + " " + std::to_string(c.g) + " " +
                   std::to_string(c.b) + " " + std::to_string(c.a) + " System.NullReferenceException: ";
        };
        struct Case
        {
            bool overLifetime, bySpeed;
            float size;
            ColorRGBA32 color;
        };
        // The start size is 3, so the factors 0.5 and 3 give 1.5, 9, and 3 * 0.5 * 3 = 4.5
        // together. The colours are multiplied in the same order as the modules, because each
        // product is brought back to bytes and another order could round differently.
        const Case cases[] = {{true, false, 1.5F, start * overLife},
                              {false, true, 9.0F, start * bySpeed},
                              {true, true, 4.5F, start * overLife * bySpeed}};
        for (const Case& c : cases)
        {
            system->GetSizeModule().enabled = system->GetColorModule().enabled = c.overLifetime;
            system->GetSizeBySpeedModule().enabled = system->GetColorBySpeedModule().enabled = c.bySpeed;
            CHECK_EQUAL(text(c.size, c.color), Probe("Current", Obj(script)));
        }
    }

    TEST_FIXTURE(ParticleBindingsFixture, RecordedCollisionEvents_ReachTheScriptForTheHitGameObjectOnly)
    {
        ParticleSystem& other = MakeSystem("Hit");
        const int hitTransform = other.GetGameObjectPtr()->GetTransformPtr()->GetInstanceID();
        ParticleCollisionEvents& events = system->GetParticles().collisionEvents;
        // Three hits on the other object differ in x alone, 0, 1 and 2, so the script's result
        // shows which of them it received and in which order.
        for (int i = 0; i < 3; ++i)
            events.AddEvent(ParticleCollisionEvent(Vector3f(float(i), 1, 2), Vector3f(0, 1, 0), Vector3f(0, -3, 0), hitTransform, hitTransform));
        const int ownTransform = system->GetGameObjectPtr()->GetTransformPtr()->GetInstanceID();
        events.AddEvent(ParticleCollisionEvent(Vector3f(9, 9, 9), Vector3f(1, 0, 0), Vector3f(1, 0, 0), ownTransform, ownTransform));
        // New events must be sorted and then swapped before script can read them; the frame
        // update, which is not run here, is replaced by these two calls.
        events.SortCollisionEventThreadArray();
        events.SwapCollisionEventArrays();

        MonoObject* hit = Scripting::ScriptingWrapperFor(other.GetGameObjectPtr());
        // Four recorded, three of them for the hit object; an array of two takes the first two.
        CHECK_EQUAL("4 2 0 1000 2000 0 1000 0 0 -3000 0 True 1000 1000 2000 0 1000 0 0 -3000 0 True",
                    Probe("RecordedEvents", Obj(script), Obj(hit)));
        // The same list asked for the system's own object gives just its one event, whose position
        // 9, 9, 9 prints as 9000 three times.
        MonoObject* own = Scripting::ScriptingWrapperFor(system->GetGameObjectPtr());
        CHECK_EQUAL("4 1 9000 9000 9000 1000 0 0 1000 0 0 True", Probe("RecordedEvents", Obj(script), Obj(own)));
    }

    // A script stores an emission type by number: every type but time counts
    // by the distance the emitter travels, so a system at rest emits nothing
    // and one moving emits by its path, without bursts.
    TEST_FIXTURE(ParticleBindingsFixture, EmissionTypeOtherThanTime_CountsByDistance)
    {
        struct Case
        {
            int type;
            bool moving;
            bool emits;
        };
        // Type 2 appears at rest and moving, so the two rows differ in motion alone. 7 is stored
        // as given and behaves like the other types that are not time.
        const Case cases[] = {
            {0, false, true},
            {1, false, false},
            {2, false, false},
            {2, true, true},
            {7, false, false},
        };
        TimeManager& time = GetTimeManager();
        const double savedTime = time.GetCurTime();
        for (const Case& c : cases)
        {
            // The system is shared by the cases, so particles and playing state of the previous
            // one are removed first.
            system->Stop();
            system->Clear();
            ParticleSystemEmissionData& data = system->GetEmissionModule().GetEmissionData();
            // A burst of 7 at time 0 tells the paths apart: by distance it must not fire, so a
            // system at rest shows 0 and not 7. An emitting case must exceed 7, which the burst
            // alone could not reach.
            data.burstCount = 1;
            data.burstTime[0] = 0.0F;
            data.burstParticleCount[0] = data.burstParticleMaxCount[0] = 7;
            Transform* transform = system->GetGameObjectPtr()->GetTransformPtr();
            transform->SetPosition(Vector3f(0, 0, 0));
            CHECK_EQUAL(std::to_string(c.type), Probe("EmissionType", Obj(script), Int(c.type)));
            for (int frame = 0; frame < 5; ++frame)
            {
                // The emitter moves before time advances, 0.1 units a frame, so each of the five
                // updates sees a new position and the whole path is 0.5 units.
                if (c.moving)
                    transform->SetPosition(Vector3f(0.1F * float(frame + 1), 0, 0));
                time.SetTime(time.GetCurTime() + 0.1);
                gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll();
                gPlayerLoopCallbacks.ParticleSystemEndUpdateAll();
            }
            const size_t count = system->GetParticleCount();
            if (c.emits)
                CHECK(count > 7);
            else
                CHECK_EQUAL(0U, count);
        }
        time.SetTime(savedTime);
        // Set twice so that the last two times given are equal and the tests that follow do not
        // inherit a jump backwards.
        time.SetTime(savedTime);
    }

    // Two effects hit two targets in a frame; the first target's script puts
    // its effect out, which unlists it and moves the other effect into its
    // slot of the list: the other still hands its hits over in that frame.
    TEST_FIXTURE(ParticleBindingsFixture, HandlerUnlistingAnEffect_LeavesTheOthersHandOverInTheFrame)
    {
        ParticleSystem& second = MakeSystem("Second");
        Norvo::GameObject& fire = Make("Fire");
        Norvo::GameObject& water = Make("Water");
        AddScript(fire, "ParticleHitLogger");
        AddScript(water, "ParticleHitPutsOut");
        system->GetGameObjectPtr()->SetName("Hose");
        second.GetGameObjectPtr()->SetName("Sparks");
        // The result is dropped on purpose: this empties what the scripts have logged so far, so
        // the comparison below covers this frame alone.
        Calls();
        system->GetCollisionModule().collisionMessages = true;
        second.GetCollisionModule().collisionMessages = true;
        // Each of the two systems gets one live particle, so neither is empty when the frame runs.
        AddLive(1);
        ParticleSystemParticle spark = {};
        spark.startLifetime = spark.lifetime = 5.0F;
        second.GetParticles().AddParticles(&spark, 1, Vector3f::zero);
        system->Play();
        second.Play();
        TimeManager& time = GetTimeManager();
        const double savedTime = time.GetCurTime();
        time.SetTime(savedTime + 0.02);
        gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll();
        const int listed = ParticleSystem::GetManagedSystemCount();
        // The test depends on this order in the list. If the two are at 0 and 1, unlisting the
        // first moves the second from 1 to 0, and a walk that simply goes on to 1 would pass it
        // by.
        REQUIRE CHECK(listed >= 2 && ParticleSystem::GetManagedSystem(listed - 1) == &second &&
                      ParticleSystem::GetManagedSystem(listed - 2) == system);
        const int waterID = water.GetTransformPtr()->GetInstanceID();
        const int fireID = fire.GetTransformPtr()->GetInstanceID();
        // The hits are added between the begin and the end of the update, since the end is what
        // hands them to the scripts. The first system hits the water, whose script switches that
        // system off; the second hits the fire.
        system->GetParticles().collisionEvents.AddEvent(
            ParticleCollisionEvent(Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), waterID, waterID));
        second.GetParticles().collisionEvents.AddEvent(
            ParticleCollisionEvent(Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), fireID, fireID));
        gPlayerLoopCallbacks.ParticleSystemEndUpdateAll();
        // Both messages are expected, and the water's comes first because its effect stands
        // earlier in the list.
        CHECK_EQUAL("Water hit by Hose Fire hit by Sparks", Calls());
        CHECK(!system->GetGameObjectPtr()->IsActive());
        time.SetTime(savedTime);
        time.SetTime(savedTime);
    }

    // A script switches world collision on for a prewarmed effect over the
    // ground and plays it: the prewarm collides (a restart takes the settings
    // of now, which have no closed form), and its hits are handed over inside
    // Play to the ground's script, which switches the effect off or destroys
    // it. Play ends there: an effect switched off stays stopped and unlisted,
    // a destroyed one is not touched again.
    TEST_FIXTURE(ParticleBindingsFixture, PrewarmHitsHandedOverInPlay_EndPlayWhenTheHandlerSwitchesTheEffectOff)
    {
        const char* const handlers[] = {"ParticleHitPutsOut", "ParticleHitDestroysEffect"};
        for (const char* handler : handlers)
        {
            // A new system for each handler, because the second one destroys it. Its ID is kept
            // for the check afterwards, when the reference may no longer be valid.
            ParticleSystem& rain = MakeSystem("Rain");
            const int rainID = rain.GetInstanceID();
            Norvo::GameObject& ground = Make("Ground");
            AddScript(ground, handler);
            const int groundID = ground.GetTransformPtr()->GetInstanceID();
            PlaneTableRaycast raycast;
            // The ground is the plane z = 0 facing up the z axis, and the effect is placed at z =
            // 1. At a speed of 5 a particle covers that distance in 0.2 seconds, well within its
            // lifetime of 1 second, so the prewarm is certain to produce hits.
            raycast.Add(Plane(Vector3f(0, 0, 1), 0.0F), groundID, groundID);
            rain.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(0, 0, 1));
            // The settings are reached through a const reference here, hence the cast. They are
            // changed before Play, which uses them for the prewarm.
            ParticleSystemReadOnlyState& settings = const_cast<ParticleSystemReadOnlyState&>(rain.GetReadOnlyState());
            settings.prewarm = true;
            settings.looping = true;
            settings.moveWithTransform = false;
            rain.GetShapeModule().enabled = false;
            rain.GetInitialModule().startSpeed.SetScalar(-5.0F);
            rain.GetInitialModule().startLifetime.SetScalar(1.0F);
            rain.GetEmissionModule().GetEmissionData().rate.SetScalar(20.0F);
            // Stopped and emptied after the settings are made, so that Play starts from the
            // beginning and runs the prewarm.
            rain.Stop();
            rain.Clear();
            Calls();
            CHECK_EQUAL("played", ProbeOf("ParticlePlayProbe", "Play", Obj(Scripting::ScriptingWrapperFor(&rain))));
            // One message and not several: after the first hand-over the effect is off or gone,
            // and later hits must not reach the handler.
            CHECK_EQUAL("Ground hit by Rain", Calls());
            // Looked up by ID because the object may be destroyed. The lookup then gives null, the
            // cast keeps it null, and the checks below are skipped.
            ParticleSystem* left = dynamic_cast<ParticleSystem*>(Object::IDToPointer(rainID));
            if (left != nullptr)
            {
                CHECK(!left->IsPlaying());
                // The whole list is searched, as unlisting moves other systems and the index of
                // this one cannot be foreseen.
                for (int i = 0; i < ParticleSystem::GetManagedSystemCount(); ++i)
                    CHECK(ParticleSystem::GetManagedSystem(i) != left);
            }
        }
    }

    TEST_FIXTURE(ParticleBindingsFixture, SimulatePlayAndPause_EachLeavesItsOwnState)
    {
        system->Stop();
        system->Clear();
        // playing, paused, stopped, particle count, time.
        const std::string simulated = Probe("Control", Obj(script), Str("Simulate"));
        // The three flags take 5 + 1 + 4 + 1 + 5 = 16 characters. The result ends in the time of
        // 0.5 seconds, printed as 500 with a space before it, and the particle count stands
        // between the two.
        CHECK_EQUAL("False True False", simulated.substr(0, 16));
        CHECK(simulated.size() > 20 && simulated.substr(simulated.size() - 4) == " 500");
        // The count depends on emission, so it is read from the system and not written out. Play
        // and Pause must both keep it along with the time: playing after a simulation goes on from
        // there and does not restart.
        const std::string count = " " + std::to_string(system->GetParticleCount()) + " ";
        CHECK_EQUAL("True False False" + count + "500", Probe("Control", Obj(script), Str("Play")));
        CHECK_EQUAL("False True False" + count + "500", Probe("Control", Obj(script), Str("Pause")));
    }

    // A script fast-forwards far: the steps stay few, and the script sees what
    // the last lifetime and cycle before that time hold: a looping system
    // its particles and its phase in the cycle, an ended one nothing. Endless
    // and undefined times run only once the far ones are bounded: unbounded,
    // they would never return.
    TEST_FIXTURE(ParticleBindingsFixture, FarFastForward_TakesFewStepsAndShowsTheLastCycle)
    {
        const float kInf = std::numeric_limits<float>::infinity();
        // Cycles of 5 s; particles live 1 s.
        REQUIRE CHECK_EQUAL(5.0F, system->GetReadOnlyState().lengthInSec);
        REQUIRE CHECK_EQUAL(1.0F, system->GetInitialModule().startLifetime.FindMinMax().y);
        struct Case
        {
            bool loop;
            float t;
            // A short fast-forward that must show the same: 1e7 s is
            // 1,999,998 cycles and 10 s.
            float same;
        };
        // A loop at infinity must look like one at 6 seconds, one cycle of 5 plus one lifetime of
        // 1. Without looping, 100 seconds is far past the end of the cycle and the last particle,
        // so the result is the ended state.
        const Case cases[] = {
            {true, 1.0e7F, 10.0F},
            {false, 1.0e7F, 100.0F},
            {true, kInf, 6.0F},
            {false, kInf, 100.0F},
        };
        // Each run starts from a stopped, empty system that has just been played, so two results
        // differ only by the time they were forwarded.
        auto forward = [&](bool loop, float t) {
            system->Stop();
            system->Clear();
            system->Play(false);
            return Probe("Forward", Obj(script), Bool(loop), Float(t));
        };
        bool bounded = true;
        for (const Case& c : cases)
        {
            if (!bounded && !std::isfinite(c.t))
                break;
            // The short run comes first and sets the expectation; the far run then starts from the
            // same state. GetLastStepCount below therefore belongs to the far one.
            const std::string expected = forward(c.loop, c.same);
            CHECK_EQUAL(expected, forward(c.loop, c.t));
            const bool few = system->GetLastStepCount() <= 1000;
            CHECK(few);
            // One far time that needs too many steps turns this off for good, and the infinite
            // cases are then left out.
            bounded = bounded && few;
        }
        // An undefined time leaves the system able to move on.
        const std::string second = forward(true, 1.0F);
        // The result itself is not compared. What counts is the next call, which forwards 1 second
        // without a restart and must match a fresh run, so the undefined time may not have altered
        // time or particles.
        forward(true, std::numeric_limits<float>::quiet_NaN());
        CHECK_EQUAL(second, Probe("Forward", Obj(script), Bool(true), Float(1.0F)));
    }

    // Two lookups by ID differ in what they accept: one gives colliders alone, the other a
    // component such as a transform.
    TEST_FIXTURE(ParticleBindingsFixture, CollisionEvents_ColliderLookupTestsTheClass)
    {
        auto toCollider = Entry<MonoObject* (*)(int)>("NorvoEngine.ParticleCollisionEvent::InstanceIDToCollider");
        auto toComponent = Entry<MonoObject* (*)(int)>("NorvoEngine.ParticleCollisionEvent::InstanceIDToColliderComponent");
        Transform* transform = system->GetGameObjectPtr()->GetTransformPtr();
        // The ID is valid but names a transform, so the collider lookup must test the class and
        // answer null instead of wrapping the wrong type.
        CHECK(toCollider(transform->GetInstanceID()) == nullptr);
        CHECK(toComponent(transform->GetInstanceID()) == Scripting::ScriptingWrapperFor(transform));
        CHECK(toCollider(0) == nullptr);
        CHECK(toComponent(0) == nullptr);
        // An ID that belongs to no object gives null just as 0 does.
        CHECK(toComponent(987654321) == nullptr);

        MonoObject* gameObject = Scripting::ScriptingWrapperFor(system->GetGameObjectPtr());
        CHECK_EQUAL("0 0 0 System.NullReferenceException: ", Probe("Events", Obj(script), Obj(gameObject)));
    }

    TEST_FIXTURE(ParticleBindingsFixture, Renderer_StoresFieldsAndKeepsATwoSubMeshMeshOutOfTheCache)
    {
        ParticleSystemRenderer& renderer = Renderer(*system);
        Mesh* mesh = TwoSubMeshes();
        const PPtr<Mesh> second(TwoSubMeshes());
        // The second slot is filled natively beforehand, so the check below can show that setting
        // the mesh from script replaces the first slot and keeps the rest.
        renderer.SetMesh(1, second);
        CHECK_EQUAL("1 65535 1000 2000 3000 4000 True",
                    Probe("Renderer", Obj(Scripting::ScriptingWrapperFor(&renderer)), Obj(Scripting::ScriptingWrapperFor(mesh))));
        CHECK_EQUAL(mesh->GetInstanceID(), renderer.GetMesh(0).GetInstanceID());
        CHECK_EQUAL(second.GetInstanceID(), renderer.GetMesh(1).GetInstanceID());
        // A mesh with two submeshes is stored as the renderer's mesh but does not enter the cache.
        // The swap test further down shows the opposite for meshes with a single submesh.
        CHECK(renderer.GetData().cachedMeshes[0] == nullptr);

        ParticleSystem& doomed = MakeSystem("Gone renderer");
        MonoObject* gone = Scripting::ScriptingWrapperFor(&Renderer(doomed));
        // Renderer returns the component made in the line above. The component alone is destroyed,
        // so its game object stays on the clean-up list, and the wrapper was taken beforehand.
        DestroyObjectHighLevel(&Renderer(doomed));
        CHECK_EQUAL("System.NullReferenceException: ", Probe("RendererGone", Obj(gone)));
    }

    // A script swaps a mesh-mode renderer's mesh after a camera scheduled its
    // geometry jobs: the jobs that read the old mesh's index list are waited
    // for before the list is rebuilt.
    TEST_FIXTURE(ParticleBindingsFixture, SwappingTheMesh_WaitsForTheGeometryJobsThatReadItsIndices)
    {
        RecordingScreenManager screen;
        screen.width = screen.height = 100;
        // The device has to outlive the scope declared after it, which refers to it; locals are
        // destroyed in reverse order. Inside this test the name scope hides the fixture's member.
        FencedParticleDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
        ParticleSystemRenderer& renderer = Renderer(*system);
        MonoObject* rendererWrapper = Scripting::ScriptingWrapperFor(&renderer);
        // The mesh's indices matter only in mesh mode, so the mode is set before the geometry is
        // scheduled.
        renderer.SetRenderMode(kParticleRenderMesh);
        Mesh* first = NewTestObject<Mesh>(true);
        Mesh* second = NewTestObject<Mesh>(true);
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        const uint32_t triangle[3] = {0, 1, 2};
        for (Mesh* mesh : {first, second})
        {
            mesh->SetVertices(positions, 3);
            mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles);
        }
        // The first mesh is set before the geometry is scheduled, so the jobs below read its index
        // list.
        REQUIRE CHECK_EQUAL("True",
                            Probe("SwapMesh", Obj(rendererWrapper), Obj(Scripting::ScriptingWrapperFor(first))));
        AddLive(3);
        Camera* camera = NewTestObject<Camera>(true);
        camera->SetWorldToCameraMatrix(Matrix4x4f::identity);
        BaseRenderer* renderers[1] = {&renderer};
        // What the camera's culling hands the particles.
        ParticleSystem::RendererCullingOutputReady(renderers, 1, camera);
        // One renderer for one camera is scheduled as one batch, which took the fence numbered 1.
        REQUIRE CHECK_EQUAL(1u, device.lastFence);
        // Waits made up to here are forgotten, so those recorded afterwards come from the swap.
        device.waited.clear();

        CHECK_EQUAL("True", Probe("SwapMesh", Obj(rendererWrapper), Obj(Scripting::ScriptingWrapperFor(second))));
        // The swap must wait exactly once, and for the fence of the batch that read the old
        // indices.
        REQUIRE CHECK_EQUAL(1u, device.waited.size());
        CHECK_EQUAL(1u, device.waited[0]);
        // The cache now holds the new mesh, so the list was rebuilt by the setter itself and not
        // put off to the next frame.
        CHECK(renderer.GetData().cachedMeshes[0] == second);
        // Finishes the render jobs while the test device is still installed.
        ParticleSystem::SyncRenderJobs();
    }

    TEST_FIXTURE(ParticleBindingsFixture, ScriptingClasses_OneRecordUntilCleared)
    {
        ParticleSystemScriptingClasses* first = GetParticleSystemScriptingClassesPtr();
        REQUIRE CHECK(first != nullptr);
        // The record is made once and shared: the pointer and the reference accessor lead to the
        // same object.
        CHECK(first == GetParticleSystemScriptingClassesPtr());
        CHECK(&GetParticleSystemScriptingClasses() == first);
        // The top-level class of that name is the legacy particle (the system's
        // own particle type is nested in ParticleSystem).
        CHECK(first->particle != nullptr);
        CleanupParticleSystemScriptingClasses();
        // After the clean-up the getter has to provide a record again, without an explicit
        // initialisation. Initialising when one already exists must work as well, as the next two
        // lines check. The old pointer is not used past the clean-up.
        CHECK(GetParticleSystemScriptingClassesPtr() != nullptr);
        InitializeParticleSystemScriptingClasses();
        CHECK(GetParticleSystemScriptingClassesPtr() != nullptr);
    }
}
