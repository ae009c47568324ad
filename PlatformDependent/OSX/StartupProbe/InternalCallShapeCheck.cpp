/*
 * Reduces both sides of a bound internal call to kinds and sizes, then tests whether they would be
 * passed alike. For each resolved call, the Mono signature becomes a ScriptCall, whose values are
 * matched one by one with the shape that the lookup returns for the native function. Structs need
 * the most care, because one that wraps a single number may be declared as that plain number on
 * the native side. A mismatch is written out with both full signatures, so that a report can be
 * read without opening either declaration.
 */
#include "PlatformDependent/OSX/StartupProbe/InternalCallShapeCheck.h"
#include <mono/metadata/metadata.h>

namespace startupprobe
{
    namespace
    {
        // A managed parameter or result as the script runtime passes it to
        // the native function.
        struct ScriptValue
        {
            // How a value travels, not what it means: signed and unsigned integers, booleans,
            // characters and enums all become kInteger and differ only by size.
            enum Kind
            {
                kNothing,
                kInteger,
                kFloat,
                kPointer,       // objects, arrays, strings, anything by reference or out
                kNativeInteger, // IntPtr and UIntPtr: a pointer or a pointer-sized integer
                kStruct,        // a value type by value
                kUnknown        // a type the runtime passes in a way this check does not model
            };
            Kind kind;
            // In bytes, as passed: a reference has the size of a pointer, whatever it refers to.
            // Zero for kNothing and kUnknown.
            int size;
            // The managed type's name, used in messages only; Matches doesn't look at it.
            std::string type;
            // For a struct of one integer or float field: that field's kind,
            // which the calling convention passes the struct as.
            Kind singleField = kNothing;
        };

        // Mono allocates the name and the caller must release it, so the text is copied into a
        // string before mono_free.
        std::string TypeName(MonoType* type)
        {
            char* name = mono_type_get_name(type);
            const std::string text = name != nullptr ? name : "?";
            mono_free(name);
            return text;
        }

        // Declared ahead because it and SingleScalarFieldOf call each other: a struct is described
        // through its fields, and a field may itself be a struct.
        ScriptValue ScriptValueOf(MonoType* type);

        // Gives kInteger or kFloat when the struct holds exactly one instance field that comes
        // down to such a value, and kNothing otherwise. A struct of one float gives kFloat, and so
        // does a struct wrapping that struct. Three floats give kNothing because the count is 3,
        // and a single reference or IntPtr gives kNothing because its kind is not one of the two.
        ScriptValue::Kind SingleScalarFieldOf(MonoClass* klass)
        {
            const uint32_t kStaticField = 0x10;
            ScriptValue::Kind kind = ScriptValue::kNothing;
            int fields = 0;
            // Mono keeps its place in the iterator, which must start as null; the call returns
            // null after the last field.
            void* iterator = nullptr;
            while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
            {
                // Static fields are no part of the value that is passed. Skipping them also keeps
                // the recursion finite, since a struct may have a static field of its own type but
                // not an instance field of it.
                if ((mono_field_get_flags(field) & kStaticField) != 0)
                    continue;
                const ScriptValue value = ScriptValueOf(mono_field_get_type(field));
                // A nested struct hands up the kind of its own single field, so wrapping can go to
                // any depth. Each field overwrites the kind, which is why it counts only when
                // there was one field.
                kind = value.kind == ScriptValue::kStruct ? value.singleField : value.kind;
                ++fields;
            }
            const bool scalar = kind == ScriptValue::kInteger || kind == ScriptValue::kFloat;
            return fields == 1 && scalar ? kind : ScriptValue::kNothing;
        }

        // Maps a Mono type to its kind and size by its type code, asking the class for more where
        // the code alone does not settle it. Enums are replaced by their underlying type, and
        // structs get their size and single field worked out here.
        ScriptValue ScriptValueOf(MonoType* type)
        {
            const std::string name = TypeName(type);
            const int pointerSize = int(sizeof(void*));
            // Must come before the switch: the type code of a by-reference parameter is that of
            // the type referred to, so a "ref int" would otherwise count as a 4-byte integer
            // instead of a pointer.
            if (mono_type_is_byref(type))
                return {ScriptValue::kPointer, pointerSize, name};
            switch (mono_type_get_type(type))
            {
                case MONO_TYPE_VOID: return {ScriptValue::kNothing, 0, name};
                case MONO_TYPE_BOOLEAN:
                case MONO_TYPE_I1:
                case MONO_TYPE_U1: return {ScriptValue::kInteger, 1, name};
                case MONO_TYPE_CHAR:
                case MONO_TYPE_I2:
                case MONO_TYPE_U2: return {ScriptValue::kInteger, 2, name};
                case MONO_TYPE_I4:
                case MONO_TYPE_U4: return {ScriptValue::kInteger, 4, name};
                case MONO_TYPE_I8:
                case MONO_TYPE_U8: return {ScriptValue::kInteger, 8, name};
                case MONO_TYPE_R4: return {ScriptValue::kFloat, 4, name};
                case MONO_TYPE_R8: return {ScriptValue::kFloat, 8, name};
                case MONO_TYPE_I:
                case MONO_TYPE_U: return {ScriptValue::kNativeInteger, pointerSize, name};
                case MONO_TYPE_STRING:
                case MONO_TYPE_CLASS:
                case MONO_TYPE_OBJECT:
                case MONO_TYPE_SZARRAY:
                case MONO_TYPE_ARRAY:
                case MONO_TYPE_PTR:
                case MONO_TYPE_FNPTR: return {ScriptValue::kPointer, pointerSize, name};
                case MONO_TYPE_VALUETYPE:
                // A generic instance can be a class or a struct, so the class is asked below: a
                // List<int> is a pointer, a Nullable<int> a struct.
                case MONO_TYPE_GENERICINST:
                {
                    MonoClass* klass = mono_class_from_mono_type(type);
                    if (klass == nullptr)
                        return {ScriptValue::kUnknown, 0, name};
                    if (!mono_class_is_valuetype(klass))
                        return {ScriptValue::kPointer, pointerSize, name};
                    // Enums are value types too, so they are picked out before the struct case. An
                    // enum based on byte becomes a 1-byte integer but keeps the enum's name for
                    // messages.
                    if (mono_class_is_enum(klass))
                    {
                        ScriptValue underlying = ScriptValueOf(mono_class_enum_basetype(klass));
                        underlying.type = name;
                        return underlying;
                    }
                    uint32_t alignment = 0;
                    // The value size is that of the unboxed data, without an object header. The
                    // alignment is an output of the call that the comparison doesn't use.
                    return {ScriptValue::kStruct, int(mono_class_value_size(klass, &alignment)), name,
                            SingleScalarFieldOf(klass)};
                }
                // Other type codes end as kUnknown, which matches nothing, so a call using one is
                // reported and not passed over.
                default: return {ScriptValue::kUnknown, 0, name};
            }
        }

        // True when the native side would take the value as the script passes it. The rule differs
        // by kind: numbers need an equal size, a pointer matches any pointer, and a struct has two
        // ways to match.
        bool Matches(const ScriptValue& script, const NativeValueShape& native)
        {
            switch (script.kind)
            {
                case ScriptValue::kNothing: return native.kind == NativeValueKind::kNothing;
                case ScriptValue::kInteger:
                    // The size must be equal, not just large enough: a 1-byte managed bool does
                    // not match a 4-byte native int.
                    return native.kind == NativeValueKind::kInteger && native.size == script.size;
                case ScriptValue::kFloat: return native.kind == NativeValueKind::kFloat && native.size == script.size;
                case ScriptValue::kPointer: return native.kind == NativeValueKind::kPointer;
                // Native code may declare an IntPtr as a pointer or as an integer of pointer size,
                // and both are accepted; a 4-byte integer is refused in a 64-bit process.
                case ScriptValue::kNativeInteger:
                    return native.kind == NativeValueKind::kPointer ||
                           (native.kind == NativeValueKind::kInteger && native.size == script.size);
                case ScriptValue::kStruct:
                    // Size comes first for both ways of matching. After that a native struct is
                    // accepted without comparing fields, while a plain number must be of the
                    // single field's kind: a 4-byte struct of one float matches a native float but
                    // not a 4-byte integer.
                    if (native.size != script.size)
                        return false;
                    if (native.kind == NativeValueKind::kStruct)
                        return true;
                    return (script.singleField == ScriptValue::kInteger && native.kind == NativeValueKind::kInteger) ||
                           (script.singleField == ScriptValue::kFloat && native.kind == NativeValueKind::kFloat);
                case ScriptValue::kUnknown: return false;
            }
            return false;
        }

        std::string Bytes(int size)
        {
            return std::to_string(size) + "-byte";
        }

        std::string Describe(const ScriptValue& value)
        {
            switch (value.kind)
            {
                case ScriptValue::kNothing: return "nothing";
                case ScriptValue::kInteger: return "a " + Bytes(value.size) + " integer (" + value.type + ")";
                case ScriptValue::kFloat: return "a " + Bytes(value.size) + " float (" + value.type + ")";
                case ScriptValue::kPointer: return "a pointer (" + value.type + ")";
                case ScriptValue::kNativeInteger: return "a pointer-sized integer (" + value.type + ")";
                case ScriptValue::kStruct: return "a " + Bytes(value.size) + " struct (" + value.type + ")";
                case ScriptValue::kUnknown: return "an unsupported type (" + value.type + ")";
            }
            return "?";
        }

        // The native shape carries no type name, so kind and size are all that can be shown. The
        // kNonTrivial case is one that Matches accepts for no managed value.
        std::string Describe(const NativeValueShape& value)
        {
            switch (value.kind)
            {
                case NativeValueKind::kNothing: return "nothing";
                case NativeValueKind::kInteger: return "a " + Bytes(value.size) + " integer";
                case NativeValueKind::kFloat: return "a " + Bytes(value.size) + " float";
                case NativeValueKind::kPointer: return "a pointer";
                case NativeValueKind::kStruct: return "a " + Bytes(value.size) + " struct";
                case NativeValueKind::kNonTrivial: return "a " + Bytes(value.size) + " class passed indirectly";
            }
            return "?";
        }

        // Serves both sides, as overload resolution picks the Describe for the element type. An
        // empty list gives "()".
        template<class Value>
        std::string DescribeList(const std::vector<Value>& values)
        {
            std::string text;
            // The text is empty only before the first value, since no description is empty, so the
            // comma goes between values and never in front.
            for (const Value& value : values)
                text += (text.empty() ? "" : ", ") + Describe(value);
            return "(" + text + ")";
        }

        struct ScriptCall
        {
            std::vector<ScriptValue> parameters; // the instance first
            ScriptValue result;
        };

        // Builds the managed side in the order the native function receives it: instance, declared
        // parameters, then the result kept apart.
        ScriptCall ScriptCallOf(MonoMethod* method)
        {
            ScriptCall call;
            MonoMethodSignature* signature = mono_method_signature(method);
            // Mono's parameter list leaves out the instance, so it is added by hand. An instance
            // method with two parameters therefore needs a native function with three. It is a
            // pointer even when the owner is a value type.
            if (mono_signature_is_instance(signature))
            {
                MonoClass* owner = mono_method_get_class(method);
                call.parameters.push_back({ScriptValue::kPointer, int(sizeof(void*)), mono_class_get_name(owner)});
            }
            void* iterator = nullptr;
            while (MonoType* parameter = mono_signature_get_params(signature, &iterator))
                call.parameters.push_back(ScriptValueOf(parameter));
            call.result = ScriptValueOf(mono_signature_get_return_type(signature));
            return call;
        }

        // The counts are compared first, which keeps the loop's index inside the script's
        // parameters.
        bool Agree(const ScriptCall& script, const InternalCallShape& native)
        {
            if (int(script.parameters.size()) != native.parameterCount || !Matches(script.result, native.result))
                return false;
            for (int i = 0; i < native.parameterCount; ++i)
                if (!Matches(script.parameters[size_t(i)], native.parameters[i]))
                    return false;
            return true;
        }
    }

    InternalCallShapeReport CheckInternalCallShapes(const bindingstest::InternalCallWalk& walk,
                                                    NativeShapeLookup lookup)
    {
        InternalCallShapeReport report;
        for (const bindingstest::ResolvedInternalCall& call : walk.resolved)
        {
            // The arguments are part of the name so that overloads can be told apart in the
            // report.
            const std::string name = bindingstest::InternalCallName(call.method) +
                                     bindingstest::InternalCallArguments(call.method);
            const InternalCallShape* native = lookup(call.function);
            if (native == nullptr)
            {
                report.problems.push_back(name + " is bound to a native function registered without its shape");
                continue;
            }
            // Counts calls that had a shape to compare, whether or not they agree. Together with
            // those registered without a shape they add up to the resolved calls.
            ++report.compared;
            const ScriptCall script = ScriptCallOf(call.method);
            if (Agree(script, *native))
                continue;
            // Copied from the shape's array into a vector because DescribeList takes one; this
            // happens only for a call that disagrees.
            const std::vector<NativeValueShape> nativeParameters(native->parameters,
                                                                 native->parameters + native->parameterCount);
            report.problems.push_back(name + ": the script passes " + DescribeList(script.parameters) +
                                      " and takes back " + Describe(script.result) + "; the native function takes " +
                                      DescribeList(nativeParameters) + " and returns " + Describe(native->result));
        }
        return report;
    }
}
