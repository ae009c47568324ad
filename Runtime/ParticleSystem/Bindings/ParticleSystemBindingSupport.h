#pragma once
// What every particle internal call shares: the main-thread check with the
// site it reports, the script records of curves, gradients and bursts with
// their conversions, engine-object references, and the rows of the plain
// module accessors (thread check, silent stop on a missing system, job sync
// and leaving the procedural path on every write).
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace particlebindings
{
    // Where the error entries of the particle calls say they come from.
    inline constexpr char kBindingsUnit[] =
        "artifacts/generated/common/modules/ParticleSystem/ParticleSystemBindings.gen";

    // The script min-max curve: references take 8 bytes here.
    struct MonoMinMaxCurve
    {
        int32_t mode;
        float scalar;
        MonoObject* minCurve;
        MonoObject* maxCurve;
        float minConstant;
        float maxConstant;
    };
    static_assert(sizeof(MonoMinMaxCurve) == 32 && offsetof(MonoMinMaxCurve, minCurve) == 8 &&
                      offsetof(MonoMinMaxCurve, maxCurve) == 16 && offsetof(MonoMinMaxCurve, minConstant) == 24,
                  "the script side lays the curve record out so");

    struct MonoMinMaxGradient
    {
        int32_t mode;
        MonoObject* minGradient;
        MonoObject* maxGradient;
        ColorRGBAf minColor;
        ColorRGBAf maxColor;
    };
    static_assert(sizeof(MonoMinMaxGradient) == 56 && offsetof(MonoMinMaxGradient, minGradient) == 8 &&
                      offsetof(MonoMinMaxGradient, minColor) == 24 && offsetof(MonoMinMaxGradient, maxColor) == 40,
                  "the script side lays the gradient record out so");

    struct MonoBurst
    {
        float time;
        uint16_t minCount;
        uint16_t maxCount;
    };
    static_assert(sizeof(MonoBurst) == 8, "the script side lays the burst record out so");

    // Script record to native parameter and back. A curve or gradient the
    // mode needs that is null or gone leaves the parameter as it was.
    void WriteMinMaxCurve(const MonoMinMaxCurve& record, MinMaxCurve& curve);
    void ReadMinMaxCurve(MonoMinMaxCurve& record, const MinMaxCurve& curve);
    void WriteMinMaxGradient(const MonoMinMaxGradient& record, MinMaxGradient& gradient);
    void ReadMinMaxGradient(MonoMinMaxGradient& record, const MinMaxGradient& gradient);

    // The instance ID a wrapper holds (0 for null), and the wrapper of the
    // object an ID names (null for 0 or when nothing is found).
    int InstanceIDOf(MonoObject* wrapper);
    MonoObject* WrapperForInstanceID(int instanceID);

    inline void MainThread(const char* member, int line)
    {
        bindings::CheckMainThread(member, bindings::BindingSite{kBindingsUnit, line});
    }

    // Before any write: the frame's particle jobs are done.
    inline void Changed(ParticleSystem& system) { system.GetState().invalidateProcedural = true; }

    // Registration rows of each group of calls, in table order.
    struct ICallGroup
    {
        const bindings::ICallEntry* entries;
        int count;
    };
    ICallGroup GetModuleICalls();
    ICallGroup GetMoreModuleICalls();
    ICallGroup GetComponentICalls();
    ICallGroup GetRendererICalls();
    ICallGroup GetCollisionEventICalls();
}

namespace particlebindings
{
    // The module a script module type stands for (the emission settings
    // apart: the rate and type live there).
    template<class Module>
    Module& ModuleOf(ParticleSystem& system);
    // clang-format off
    template<> inline ParticleSystemEmissionData& ModuleOf<ParticleSystemEmissionData>(ParticleSystem& s) { return s.GetEmissionModule().GetEmissionData(); }
    template<> inline EmissionModule& ModuleOf<EmissionModule>(ParticleSystem& s) { return s.GetEmissionModule(); }
    template<> inline ShapeModule& ModuleOf<ShapeModule>(ParticleSystem& s) { return s.GetShapeModule(); }
    template<> inline VelocityModule& ModuleOf<VelocityModule>(ParticleSystem& s) { return s.GetVelocityModule(); }
    template<> inline ClampVelocityModule& ModuleOf<ClampVelocityModule>(ParticleSystem& s) { return s.GetClampVelocityModule(); }
    template<> inline InheritVelocityModule& ModuleOf<InheritVelocityModule>(ParticleSystem& s) { return s.GetInheritVelocityModule(); }
    template<> inline ForceModule& ModuleOf<ForceModule>(ParticleSystem& s) { return s.GetForceModule(); }
    template<> inline ColorModule& ModuleOf<ColorModule>(ParticleSystem& s) { return s.GetColorModule(); }
    template<> inline ColorBySpeedModule& ModuleOf<ColorBySpeedModule>(ParticleSystem& s) { return s.GetColorBySpeedModule(); }
    template<> inline SizeModule& ModuleOf<SizeModule>(ParticleSystem& s) { return s.GetSizeModule(); }
    template<> inline SizeBySpeedModule& ModuleOf<SizeBySpeedModule>(ParticleSystem& s) { return s.GetSizeBySpeedModule(); }
    template<> inline RotationModule& ModuleOf<RotationModule>(ParticleSystem& s) { return s.GetRotationModule(); }
    template<> inline RotationBySpeedModule& ModuleOf<RotationBySpeedModule>(ParticleSystem& s) { return s.GetRotationBySpeedModule(); }
    template<> inline ExternalForcesModule& ModuleOf<ExternalForcesModule>(ParticleSystem& s) { return s.GetExternalForcesModule(); }
    template<> inline CollisionModule& ModuleOf<CollisionModule>(ParticleSystem& s) { return s.GetCollisionModule(); }
    template<> inline SubModule& ModuleOf<SubModule>(ParticleSystem& s) { return s.GetSubModule(); }
    template<> inline UVModule& ModuleOf<UVModule>(ParticleSystem& s) { return s.GetUVModule(); }
    // clang-format on

    // A field that holds an engine object as a persistent reference; scripts
    // pass the object.
    struct ObjectReferenceForm
    {};
    inline constexpr ObjectReferenceForm kObjectReference{};

    // Curves, gradients and vectors cross by reference.
    inline void StoreCurve(MinMaxCurve& field, const MonoMinMaxCurve* value)
    {
        WriteMinMaxCurve(*value, field);
    }
    inline void StoreGradient(MinMaxGradient& field, const MonoMinMaxGradient* value)
    {
        WriteMinMaxGradient(*value, field);
    }
    template<class Vector>
    void StoreVector(Vector& field, const Vector* value)
    {
        field = *value;
    }

    namespace moduledetail
    {
        template<class Store>
        struct StoreOf;
        template<class V, class S>
        struct StoreOf<void (*)(V&, S)>
        {
            using Type = S;
        };

        // How a field takes a script value: as it is, through a Store
        // function (a clamp, a record), or as an object reference.
        template<class Value, auto Store>
        struct SetForm
        {
            using Type = typename StoreOf<decltype(Store)>::Type;
            static void Write(Value& field, Type value) { Store(field, value); }
        };
        template<class Value>
        struct SetForm<Value, nullptr>
        {
            using Form = bindings::rowdetail::ScriptForm<Value>;
            using Type = typename Form::Type;
            static void Write(Value& field, Type value) { field = Form::FromScript(value); }
        };
        template<class Value>
        struct SetForm<Value, kObjectReference>
        {
            using Type = MonoObject*;
            static void Write(Value& field, MonoObject* value) { field.SetInstanceID(InstanceIDOf(value)); }
        };

        // How a field reads for a script: as it is, through a Load function,
        // or as the object a reference names.
        template<class Value, auto Load>
        struct GetForm
        {
            using Type = decltype(Load(std::declval<const Value&>()));
            static Type Read(const Value& field) { return Load(field); }
        };
        template<class Value>
        struct GetForm<Value, nullptr>
        {
            using ScriptForm = bindings::rowdetail::ScriptForm<Value>;
            using Type = typename ScriptForm::Type;
            static Type Read(const Value& field) { return ScriptForm::ToScript(field); }
        };
        template<class Value>
        struct GetForm<Value, kObjectReference>
        {
            using Type = MonoObject*;
            static MonoObject* Read(const Value& field) { return WrapperForInstanceID(field.GetInstanceID()); }
        };

        // What a row reads or writes: a field of the module, or with no
        // Field the module itself (for a Store or Load over several fields).
        template<class Module, auto Field>
        struct Target
        {
            using Value = typename bindings::rowdetail::FieldOf<decltype(Field)>::Value;
            static Value& Of(ParticleSystem& system) { return ModuleOf<Module>(system).*Field; }
        };
        template<class Module>
        struct Target<Module, nullptr>
        {
            using Value = Module;
            static Module& Of(ParticleSystem& system) { return ModuleOf<Module>(system); }
        };
    }

    // The rows of a module field; Module names the module (Field may belong
    // to its base), the row's name the member its main-thread check reports:
    //   NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetQuality", kBindingsUnit,
    //                     SetModuleField<CollisionModule, &CollisionModule::quality>)
    // A setter: thread check, silent stop without a system, job sync, the
    // write, then the procedural flag.
    template<class Module, auto Field, auto Store = nullptr>
    struct SetModuleField
    {
        using Target = moduledetail::Target<Module, Field>;
        using Form = moduledetail::SetForm<typename Target::Value, Store>;

        template<bindings::RowName Name, bindings::RowName Unit = "", int Line = 0>
        static void Call(MonoObject* self, typename Form::Type value)
        {
            bindings::rowdetail::CheckRowOnMainThread<Name, Unit, Line>();
            ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);
            if (system == nullptr)
                return;
            ParticleSystem::SyncJobs();
            Form::Write(Target::Of(*system), value);
            Changed(*system);
        }
    };

    // A getter: thread check, the zero value without a system, no job sync.
    template<class Module, auto Field, auto Form = nullptr>
    struct GetModuleField
    {
        using Target = moduledetail::Target<Module, Field>;
        using Read = moduledetail::GetForm<typename Target::Value, Form>;

        template<bindings::RowName Name, bindings::RowName Unit = "", int Line = 0>
        static typename Read::Type Call(MonoObject* self)
        {
            bindings::rowdetail::CheckRowOnMainThread<Name, Unit, Line>();
            ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);
            if (system == nullptr)
                return {};
            return Read::Read(Target::Of(*system));
        }
    };

    // A curve or gradient getter into the caller's record, which stays as it
    // was without a system.
    template<class Module, auto Field, auto Read>
    struct ReadModuleField
    {
        template<class R>
        struct RecordOf;
        template<class R, class V>
        struct RecordOf<void (*)(R&, const V&)>
        {
            using Type = R;
        };
        using Record = typename RecordOf<decltype(Read)>::Type;

        template<bindings::RowName Name, bindings::RowName Unit = "", int Line = 0>
        static void Call(MonoObject* self, Record* out)
        {
            bindings::rowdetail::CheckRowOnMainThread<Name, Unit, Line>();
            ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);
            if (system == nullptr)
                return;
            Read(*out, moduledetail::Target<Module, Field>::Of(*system));
        }
    };

    // A vector getter into the caller's record (with Load, Load(target)):
    // the zero vector without a system.
    template<class Module, auto Field, auto Load = nullptr>
    struct GetModuleVector
    {
        using Target = moduledetail::Target<Module, Field>;
        static decltype(auto) Read(ParticleSystem& system)
        {
            if constexpr (std::is_null_pointer_v<decltype(Load)>)
                return (Target::Of(system));
            else
                return Load(Target::Of(system));
        }
        using Vector = std::remove_cvref_t<decltype(Read(std::declval<ParticleSystem&>()))>;

        template<bindings::RowName Name, bindings::RowName Unit = "", int Line = 0>
        static void Call(MonoObject* self, Vector* out)
        {
            bindings::rowdetail::CheckRowOnMainThread<Name, Unit, Line>();
            ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);
            *out = Vector::zero;
            if (system == nullptr)
                return;
            *out = Read(*system);
        }
    };
}
