#pragma once
// What every internal call of the script API shares: the main-thread check,
// the instance argument, and the pending engine exception of the engine
// operations that report misuse to scripts.
//
// A raise never returns and skips the native destructors of the frame, so
// each binding raises before it makes anything it owns, or after releasing it.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/Backend/InternalCallShape.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/CurrentThread.h"

#include <cstddef>
#include <type_traits>

namespace bindings
{
    // Off the main thread: logs the member's error and raises
    // System.ArgumentException with the same text.
    void RaiseNotOnMainThread(const char* member);
    // The logging half: the error entry, and its text into message.
    void LogNotOnMainThread(const char* member, char (&message)[Scripting::kExceptionMessageBufferSize]);

    inline void CheckMainThread(const char* member)
    {
        if (!CurrentThread::IsMainThread())
            RaiseNotOnMainThread(member);
    }

    // A buffer longer than a script array or string can hold
    // (scripting_length_fits): raises System.InvalidOperationException
    // "<what> holds <length> bytes, more than a script array or string can
    // hold (<limit>)" instead of handing scripts a cut copy.
    [[noreturn]] void RaiseTooLongForScripts(const char* what, size_t length);

    // Where an area's error entry says it comes from: the area's generated
    // unit ("artifacts/generated/common/runtime/GraphicsBindings.gen") and the
    // call's line there.
    struct BindingSite
    {
        const char* file;
        int line;
    };
    // The generated unit of an area: NORVO_BINDINGS_UNIT("Graphics") is
    // "artifacts/generated/common/runtime/GraphicsBindings.gen".
#define NORVO_BINDINGS_UNIT(area) "artifacts/generated/common/runtime/" area "Bindings.gen"
    void RaiseNotOnMainThread(const char* member, const BindingSite& site);
    void LogNotOnMainThread(const char* member, const BindingSite& site, char (&message)[Scripting::kExceptionMessageBufferSize]);

    inline void CheckMainThread(const char* member, const BindingSite& site)
    {
        if (!CurrentThread::IsMainThread())
            RaiseNotOnMainThread(member, site);
    }

    // The engine object of a script object: null for a null, unbound or
    // destroyed one.
    template<class T>
    T* NativeOf(MonoObject* object)
    {
        return object != nullptr ? static_cast<T*>(static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(object))) : nullptr;
    }

    // The same; raises System.NullReferenceException with an empty message
    // when there is none.
    template<class T>
    T& InstanceOrRaise(MonoObject* object)
    {
        T* native = NativeOf<T>(object);
        if (native == nullptr)
            Scripting::RaiseNullExceptionObject(object);
        return *native;
    }

    // The plain native object a script object owns through its pointer
    // field (gradients, property blocks, command buffers ...): null for a null
    // script object or an empty field.
    template<class T>
    T* IntPtrFieldOf(MonoObject* object)
    {
        return object != nullptr ? static_cast<T*>(Scripting::LoadIntPtrField(Scripting::IntPtrFieldSlot(object))) : nullptr;
    }

    // The same; raises System.NullReferenceException "GetRef" when there is none.
    template<class T>
    T& IntPtrFieldOrRaise(MonoObject* object)
    {
        T* native = IntPtrFieldOf<T>(object);
        if (native == nullptr)
            Scripting::RaiseNullException("GetRef");
        return *native;
    }

    // What a release call frees: the field's object, the field left 0, so
    // that a second release (Dispose, then the finalizer) finds nothing.
    template<class T>
    T* TakeIntPtrField(MonoObject* object)
    {
        return object != nullptr ? static_cast<T*>(Scripting::TakeAndClearIntPtrField(Scripting::IntPtrFieldSlot(object))) : nullptr;
    }

    // Raises the exception an engine operation left for its script caller,
    // if any.
    void RaisePendingEngineException();

    inline unsigned char ToBool(bool value) { return value ? 1 : 0; }

    // --- Calls that are one table row ---------------------------------------
    //
    // A call that only checks the main thread, fetches the instance and calls
    // one member is a row, not a function:
    //   NORVO_ICALL_OF("NorvoEngine.Rigidbody2D::get_mass", bindings::Get<&Rigidbody2D::GetMass>)
    //   NORVO_ICALL_OF("NorvoEngine.Time::get_timeScale", bindings::Get<&TimeManager::GetTimeScale, &GetTimeManager>)
    //   NORVO_ICALL_OF("NorvoEngine.Experimental.Director.Playable::get_time",
    //                  bindings::Get<&Playable::GetTime, &bindings::NodeOrRaise<Playable>>)
    // (a Source that takes self fetches the instance its own way, raising
    // what it raises.)
    // The row's registered name travels into the native call, so the
    // main-thread message names the member after "::" exactly as a
    // hand-written call would.

    // A registered name fixed at compile time.
    template<std::size_t N>
    struct RowName
    {
        char text[N];
        consteval RowName(const char (&name)[N])
        {
            for (std::size_t i = 0; i < N; ++i)
                text[i] = name[i];
        }
        // Where the script member starts: after the last "::".
        consteval std::size_t MemberStart() const
        {
            std::size_t start = 0;
            for (std::size_t i = 0; i + 1 < N; ++i)
                if (text[i] == ':' && text[i + 1] == ':')
                    start = i + 2;
            return start;
        }
    };

    // The Source of a row whose instance is the plain native object self owns
    // through its pointer field (culling groups, command buffers ...): a null
    // script object or an empty field raises System.NullReferenceException
    // "GetRef", as IntPtrFieldOrRaise does.
    //   NORVO_ICALL_OF("NorvoEngine.CullingGroup::get_enabled", bindings::Get<&CullingGroup::IsEnabled, bindings::kIntPtrField>)
    struct IntPtrFieldSource
    {};
    inline constexpr IntPtrFieldSource kIntPtrField{};

    namespace rowdetail
    {
        template<class... A>
        struct TypeList
        {
        };

        template<class Member>
        struct MemberOf;
        template<class T, class R, class... A>
        struct MemberOf<R (T::*)(A...) const>
        {
            using Class = T;
            using Result = std::remove_cvref_t<R>;
            using Arguments = TypeList<std::remove_cvref_t<A>...>;
        };
        template<class T, class R, class... A>
        struct MemberOf<R (T::*)(A...)>
        {
            using Class = T;
            using Result = std::remove_cvref_t<R>;
            using Arguments = TypeList<std::remove_cvref_t<A>...>;
        };

        // How a value crosses to scripts: numbers as they are, bools as one
        // byte, enums as int, engine objects as their script objects, structs
        // by reference (a struct result goes into the caller's record, the
        // last argument).
        template<class V>
        struct ScriptForm
        {
            using Type = V;
            static V ToScript(V value) { return value; }
            static V FromScript(V value) { return value; }
        };
        template<class V>
            requires std::is_class_v<V>
        struct ScriptForm<V>
        {
            using Type = const V&;
            static const V& FromScript(const V& value) { return value; }
        };
        template<>
        struct ScriptForm<bool>
        {
            using Type = unsigned char;
            static unsigned char ToScript(bool value) { return ToBool(value); }
            static bool FromScript(unsigned char value) { return value != 0; }
        };
        template<class V>
            requires std::is_enum_v<V>
        struct ScriptForm<V>
        {
            using Type = int;
            static int ToScript(V value) { return int(value); }
            static V FromScript(int value) { return V(value); }
        };
        template<class V>
            requires std::is_base_of_v<Object, V>
        struct ScriptForm<V*>
        {
            using Type = MonoObject*;
            static MonoObject* ToScript(V* value) { return Scripting::ScriptingWrapperFor(value); }
            static V* FromScript(MonoObject* value) { return NativeOf<V>(value); }
        };

        template<class R>
        struct ScriptResult
        {
            using Type = typename ScriptForm<R>::Type;
        };
        template<>
        struct ScriptResult<void>
        {
            using Type = void;
        };

        template<class V>
        constexpr bool kByRecord = std::is_class_v<V>;

        // Without a unit the error entry comes from the common frame, as
        // CheckMainThread(member) does.
        template<RowName Name, RowName Unit, int Line>
        inline void CheckRowOnMainThread()
        {
            if constexpr (sizeof(Unit.text) == 1)
                CheckMainThread(Name.text + Name.MemberStart());
            else
                CheckMainThread(Name.text + Name.MemberStart(), BindingSite{Unit.text, Line});
        }

        // What a row's call works on: by default the engine object of self
        // (null or destroyed raises System.NullReferenceException, as
        // InstanceOrRaise does); with a Source, the object that function
        // returns, and there is no self.
        template<class T, auto Source>
        struct RowInstance
        {
            static constexpr bool kFromSelf = std::is_null_pointer_v<decltype(Source)>;
            static T& Of(MonoObject* self) { return InstanceOrRaise<T>(self); }
            static T& Of() { return Source(); }
        };
        template<class T>
        struct RowInstance<T, kIntPtrField>
        {
            static constexpr bool kFromSelf = true;
            static T& Of(MonoObject* self) { return IntPtrFieldOrRaise<T>(self); }
        };
        // A Source that takes self is the fetch: its own null handling and
        // exception, in place of InstanceOrRaise's.
        template<class T, auto Source>
        requires std::is_invocable_v<decltype(Source), MonoObject*>
        struct RowInstance<T, Source>
        {
            static constexpr bool kFromSelf = true;
            static T& Of(MonoObject* self) { return Source(self); }
        };

        template<auto Member, auto Source, class Arguments = typename MemberOf<decltype(Member)>::Arguments>
        struct MemberRow;
        template<auto Member, auto Source, class... A>
        struct MemberRow<Member, Source, TypeList<A...>>
        {
            using Class = typename MemberOf<decltype(Member)>::Class;
            using Result = typename MemberOf<decltype(Member)>::Result;
            using Instance = RowInstance<Class, Source>;
            using ScriptType = typename ScriptResult<Result>::Type;
            // Only the record overloads use it; void would not form a reference.
            using Record = std::conditional_t<std::is_void_v<Result>, char, Result>&;
            static constexpr std::size_t kArgumentCount = sizeof...(A);

            static ScriptType Run(Class& instance, typename ScriptForm<A>::Type... arguments)
            {
                if constexpr (std::is_void_v<Result>)
                    (instance.*Member)(ScriptForm<A>::FromScript(arguments)...);
                else
                    return ScriptForm<Result>::ToScript((instance.*Member)(ScriptForm<A>::FromScript(arguments)...));
            }

            template<RowName Name, RowName Unit = "", int Line = 0>
            static ScriptType Call(MonoObject* self, typename ScriptForm<A>::Type... arguments)
                requires(Instance::kFromSelf && !kByRecord<Result>)
            {
                CheckRowOnMainThread<Name, Unit, Line>();
                return Run(Instance::Of(self), arguments...);
            }
            template<RowName Name, RowName Unit = "", int Line = 0>
            static void Call(MonoObject* self, typename ScriptForm<A>::Type... arguments, Record result)
                requires(Instance::kFromSelf && kByRecord<Result>)
            {
                CheckRowOnMainThread<Name, Unit, Line>();
                result = (Instance::Of(self).*Member)(ScriptForm<A>::FromScript(arguments)...);
            }
            template<RowName Name, RowName Unit = "", int Line = 0>
            static ScriptType Call(typename ScriptForm<A>::Type... arguments)
                requires(!Instance::kFromSelf && !kByRecord<Result>)
            {
                CheckRowOnMainThread<Name, Unit, Line>();
                return Run(Instance::Of(), arguments...);
            }
            template<RowName Name, RowName Unit = "", int Line = 0>
            static void Call(typename ScriptForm<A>::Type... arguments, Record result)
                requires(!Instance::kFromSelf && kByRecord<Result>)
            {
                CheckRowOnMainThread<Name, Unit, Line>();
                result = (Instance::Of().*Member)(ScriptForm<A>::FromScript(arguments)...);
            }
        };
    }

    // A property getter: the member's value, or for a struct, the value into
    // the caller's record.
    template<auto Getter, auto Source = nullptr>
    struct Get : rowdetail::MemberRow<Getter, Source>
    {
        static_assert(Get::kArgumentCount == 0 && !std::is_void_v<typename Get::Result>, "a getter takes nothing and returns its value");
    };

    // A property setter.
    template<auto Setter, auto Source = nullptr>
    struct Set : rowdetail::MemberRow<Setter, Source>
    {
        static_assert(Set::kArgumentCount == 1 && std::is_void_v<typename Set::Result>, "a setter takes the value and returns nothing");
    };

    // Any other member called as it is: the script's arguments in, its
    // result back (a struct result into the caller's record).
    template<auto Member, auto Source = nullptr>
    struct Invoke : rowdetail::MemberRow<Member, Source>
    {
    };

    namespace rowdetail
    {
        template<class Field>
        struct FieldOf;
        template<class T, class V>
        struct FieldOf<V T::*>
        {
            using Class = T;
            using Value = V;
        };
    }

    // A field read as it is, for a call whose body would be nothing else:
    //   NORVO_ICALL_OF_AT("NorvoEngine.WindZone::get_radius", kWindZoneUnit, bindings::GetField<&WindZone::m_Radius>)
    // Source works as for Get (a field of a part of self: a Source that takes
    // self and returns the part).
    template<auto Field, auto Source = nullptr>
    struct GetField
    {
        using Class = typename rowdetail::FieldOf<decltype(Field)>::Class;
        using Value = typename rowdetail::FieldOf<decltype(Field)>::Value;
        // A read takes the instance as const, so a Source may return one.
        using Instance = rowdetail::RowInstance<const Class, Source>;
        using Form = rowdetail::ScriptForm<Value>;
        static constexpr bool kByRecord = rowdetail::kByRecord<Value>;

        template<RowName Name, RowName Unit = "", int Line = 0>
        static typename Form::Type Call(MonoObject* self) requires(Instance::kFromSelf && !kByRecord)
        {
            rowdetail::CheckRowOnMainThread<Name, Unit, Line>();
            return Form::ToScript(Instance::Of(self).*Field);
        }
        template<RowName Name, RowName Unit = "", int Line = 0>
        static void Call(MonoObject* self, Value& result) requires(Instance::kFromSelf&& kByRecord)
        {
            rowdetail::CheckRowOnMainThread<Name, Unit, Line>();
            result = Instance::Of(self).*Field;
        }
        template<RowName Name, RowName Unit = "", int Line = 0>
        static typename Form::Type Call() requires(!Instance::kFromSelf && !kByRecord)
        {
            rowdetail::CheckRowOnMainThread<Name, Unit, Line>();
            return Form::ToScript(Instance::Of().*Field);
        }
        template<RowName Name, RowName Unit = "", int Line = 0>
        static void Call(Value& result) requires(!Instance::kFromSelf && kByRecord)
        {
            rowdetail::CheckRowOnMainThread<Name, Unit, Line>();
            result = Instance::Of().*Field;
        }
    };

    // A field written as it is; with Store, Store(field, value) writes it
    // (a clamp, or a write only of a changed value).
    template<auto Field, auto Source = nullptr, auto Store = nullptr>
    struct SetField
    {
        using Class = typename rowdetail::FieldOf<decltype(Field)>::Class;
        using Value = typename rowdetail::FieldOf<decltype(Field)>::Value;
        using Instance = rowdetail::RowInstance<Class, Source>;
        using Form = rowdetail::ScriptForm<Value>;

        static void Write(Value& field, typename Form::Type value)
        {
            if constexpr (std::is_null_pointer_v<decltype(Store)>)
                field = Form::FromScript(value);
            else
                Store(field, Form::FromScript(value));
        }
        template<RowName Name, RowName Unit = "", int Line = 0>
        static void Call(MonoObject* self, typename Form::Type value) requires(Instance::kFromSelf)
        {
            rowdetail::CheckRowOnMainThread<Name, Unit, Line>();
            Write(Instance::Of(self).*Field, value);
        }
        template<RowName Name, RowName Unit = "", int Line = 0>
        static void Call(typename Form::Type value) requires(!Instance::kFromSelf)
        {
            rowdetail::CheckRowOnMainThread<Name, Unit, Line>();
            Write(Instance::Of().*Field, value);
        }
    };
}

// A registration row whose native call Get, Set, Invoke, GetField or SetField
// makes, under the call's full script name. The _AT form names the generated unit its error
// entries come from (a char array holding NORVO_BINDINGS_UNIT(area)), at the
// row's line:
//   NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_fieldOfView", kCameraUnit, bindings::Get<&Camera::GetFov>)
// The call comes last, so it may hold commas (a Source).
#define NORVO_ICALL_OF(name, ...)                                                                                      \
    {                                                                                                                  \
        name, reinterpret_cast<const void*>(&__VA_ARGS__::Call<name>),                                                 \
            InternalCallShapeOf<decltype(&__VA_ARGS__::Call<name>)>()                                                  \
    }
#define NORVO_ICALL_OF_AT(name, unit, ...)                                                                             \
    {                                                                                                                  \
        name, reinterpret_cast<const void*>(&__VA_ARGS__::Call<name, unit, __LINE__>),                                 \
            InternalCallShapeOf<decltype(&__VA_ARGS__::Call<name, unit, __LINE__>)>()                                  \
    }
