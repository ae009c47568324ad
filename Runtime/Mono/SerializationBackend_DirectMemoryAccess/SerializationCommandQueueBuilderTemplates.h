#pragma once
// The body of the queue builder, instantiated for each transfer kind by the
// library that owns the kind's commands. ScriptTransferCommands<Kind> names
// the kind's command functions; the builder decides which field gets which.
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/LinearCollectionField.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommandQueueBuilder.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationScriptingClasses.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferBuiltinValues.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Utilities/LogAssert.h"

#include <vector>

// Nested objects and collections of them are checked here before their
// commands are asked for.
bool CanTransferTypeAsNestedObject(MonoClass* klass);

// Specialised per kind (or family of kinds) with static members:
// Builtin<Value, kCollection>(), BuiltinAligned<Value, kCollection>(),
// Boolean<kCollection>(), String<kCollection>(), NativeClass<Native,
// kCollection>(), EngineObject<kCollection>(), ManagedObject<kCollection>(),
// LinearCollection() and Callback().
template<class TransferFunction>
struct ScriptTransferCommands;

namespace queuebuilder_detail
{
    const std::uint32_t kBooleanInByte = 0x100;
    const std::uint32_t kCharInSixteenBits = 0x2000000;

    inline bool IsClass(MonoClass* klass, MonoClass* candidate)
    {
        return candidate != nullptr && klass == candidate;
    }

    // The command of a value type, string or engine-object reference, or
    // null; amends the meta flags of booleans and chars. Nested objects and
    // native classes have no command here.
    template<class TF, bool kCollection>
    SerializationCommandFunction SerializationFunctionFor(int typeCode, MonoClass* klass, const SerializationScriptingClasses& classes,
                                                          MonoClassField* field, StaticTransferFieldInfo& info, bool& carriesReferences)
    {
        typedef ScriptTransferCommands<TF> Commands;
        carriesReferences = false;
        switch (typeCode)
        {
            case kTypeBoolean:
                info.metaFlags = TransferMetaFlags(info.metaFlags | kBooleanInByte);
                return Commands::template Boolean<kCollection>();
            case kTypeChar:
                info.metaFlags = TransferMetaFlags(info.metaFlags | kCharInSixteenBits);
                return Commands::template BuiltinAligned<ScalarValue<std::uint16_t>, kCollection>();
            case kTypeInt8: return Commands::template BuiltinAligned<ScalarValue<std::int8_t>, kCollection>();
            case kTypeUInt8: return Commands::template BuiltinAligned<ScalarValue<std::uint8_t>, kCollection>();
            case kTypeInt16: return Commands::template BuiltinAligned<ScalarValue<std::int16_t>, kCollection>();
            case kTypeUInt16: return Commands::template BuiltinAligned<ScalarValue<std::uint16_t>, kCollection>();
            case kTypeInt32: return Commands::template Builtin<ScalarValue<std::int32_t>, kCollection>();
            case kTypeUInt32: return Commands::template Builtin<ScalarValue<std::uint32_t>, kCollection>();
            case kTypeInt64: return Commands::template Builtin<ScalarValue<long long>, kCollection>();
            case kTypeUInt64: return Commands::template Builtin<ScalarValue<unsigned long long>, kCollection>();
            case kTypeSingle: return Commands::template Builtin<ScalarValue<float>, kCollection>();
            case kTypeDouble: return Commands::template Builtin<ScalarValue<double>, kCollection>();
            case kTypeString: return Commands::template String<kCollection>();
            default: break;
        }
        if (klass == nullptr)
            return nullptr;
        if (IsClass(klass, classes.vector3)) return Commands::template Builtin<Vector3Value, kCollection>();
        if (IsClass(klass, classes.vector2)) return Commands::template Builtin<Vector2Value, kCollection>();
        if (IsClass(klass, classes.vector4)) return Commands::template Builtin<Vector4Value, kCollection>();
        if (IsClass(klass, classes.rect)) return Commands::template Builtin<RectValue, kCollection>();
        if (IsClass(klass, classes.quaternion)) return Commands::template Builtin<QuaternionValue, kCollection>();
        if (IsClass(klass, classes.matrix4x4)) return Commands::template Builtin<Matrix4x4Value, kCollection>();
        if (IsClass(klass, classes.bounds)) return Commands::template Builtin<BoundsValue, kCollection>();
        if (IsClass(klass, classes.color)) return Commands::template Builtin<ColorValue, kCollection>();
        if (IsClass(klass, classes.color32)) return Commands::template Builtin<Color32Value, kCollection>();
        if (IsClass(klass, classes.layerMask)) return Commands::template Builtin<LayerMaskValue, kCollection>();
        if (scripting_class_is_enum(klass))
        {
            const int baseType = scripting_type_get_type(scripting_class_enum_basetype(klass));
            if (baseType == kTypeInt32)
                return Commands::template Builtin<ScalarValue<std::int32_t>, kCollection>();
            if (baseType == kTypeUInt8)
                return Commands::template BuiltinAligned<ScalarValue<std::uint8_t>, kCollection>();
            ErrorString(Scripting::ErrorMessageForUnsupportedEnumField(field));
            return nullptr;
        }
        if (IsClass(klass, classes.animationCurve)) return Commands::template NativeClass<AnimationCurveTpl<float>, kCollection>();
        if (IsClass(klass, classes.gradient)) return Commands::template NativeClass<GradientNEW, kCollection>();
        if (IsClass(klass, classes.rectOffset)) return Commands::template NativeClass<RectOffset, kCollection>();
        if (IsClass(klass, classes.guiStyle))
        {
            carriesReferences = true;
            return Commands::template NativeClass<GUIStyle, kCollection>();
        }
        if (typeCode == kTypeClass && classes.object != nullptr && scripting_class_has_parent(klass, classes.object))
        {
            carriesReferences = true;
            return Commands::template EngineObject<kCollection>();
        }
        return nullptr;
    }

    // The nested class's queue at depth, its callbacks included; a depth
    // limit is reported once for the whole queue, nested ones included.
    template<class TF>
    void BuildNestedQueue(MonoClass* klass, const TransferField_Info& field, int depth,
                          SerializationCommandQueueBuilder& parent, SerializationCommandQueueBuilder& nested)
    {
        nested.depthLimitReported = parent.depthLimitReported;
        BuildSerializationCommandQueueArgs args{klass, klass, field.coreClasses, depth, field.signature};
        BuildSerializationCommandQueueFor<TF>(args, nested, false);
        parent.depthLimitReported = parent.depthLimitReported || nested.depthLimitReported;
    }

    template<class TF>
    void EmitManagedObjectField(const TransferField_Info& field, SerializationCommand& command, SerializationCommandQueueBuilder& builder)
    {
        if (!CanTransferTypeAsNestedObject(field.fieldClass))
            return;
        SerializationCommandQueueBuilder nested;
        BuildNestedQueue<TF>(field.fieldClass, field, field.depth + 1, builder, nested);
        if (field.signature.referenceFieldsOnly && nested.commands.empty())
            return;
        command.function = ScriptTransferCommands<TF>::template ManagedObject<false>();
        command.arguments.nestedCommandCount = std::int32_t(nested.commands.size());
        builder.Add(command);
        builder.Add(nested.commands);
    }

    template<class TF>
    void EmitLinearCollectionOfManagedObjectsField(const TransferArrayField_Info& array, SerializationCommand& command,
                                                   SerializationCommandQueueBuilder& builder)
    {
        if (!CanTransferTypeAsNestedObject(array.elementClass))
            return;
        SerializationCommandQueueBuilder nested;
        BuildNestedQueue<TF>(array.elementClass, array, array.depth, builder, nested);
        if (array.signature.referenceFieldsOnly && nested.commands.empty())
            return;
        command.function = ScriptTransferCommands<TF>::LinearCollection();
        command.arguments.elementFunction = ScriptTransferCommands<TF>::template ManagedObject<true>();
        command.arguments.nestedCommandCount = std::int32_t(nested.commands.size());
        command.arguments.elementTypeName = scripting_class_get_name(array.elementClass);
        builder.Add(command);
        builder.Add(nested.commands);
    }

    template<class TF>
    void EmitLinearCollectionField(const TransferField_Info& field, SerializationCommandQueueBuilder& builder)
    {
        MonoClass* elementClass = LinearCollectionElementClass(field.fieldClass);
        if (elementClass == nullptr)
            return;
        TransferArrayField_Info array;
        static_cast<TransferField_Info&>(array) = field;
        array.depth = field.depth + 1;
        array.elementClass = elementClass;
        array.elementTypeCode = scripting_type_get_type(scripting_class_get_type(elementClass));

        SerializationCommand command{};
        StaticTransferFieldInfo& info = command.arguments.staticInfo;
        info.field = field.field;
        info.fieldName = field.name;
        info.typeName = scripting_class_get_name(field.fieldClass);
        info.fieldClass = field.fieldClass;
        info.fieldTypeCode = field.typeCode;
        info.fieldOffset = std::int32_t(scripting_field_get_offset(field.field));
        info.metaFlags = field.metaFlags;
        info.valueClass = elementClass;
        info.valueTypeCode = array.elementTypeCode;

        bool carriesReferences = false;
        SerializationCommandFunction element =
            SerializationFunctionFor<TF, true>(array.elementTypeCode, elementClass, *field.coreClasses, field.field, info, carriesReferences);
        if (element == nullptr)
        {
            if (array.elementTypeCode == kTypeValueType || array.elementTypeCode == kTypeClass)
                EmitLinearCollectionOfManagedObjectsField<TF>(array, command, builder);
            return;
        }
        if (field.signature.referenceFieldsOnly && !carriesReferences)
            return;
        command.function = ScriptTransferCommands<TF>::LinearCollection();
        command.arguments.elementFunction = element;
        builder.Add(command);
    }

    template<class TF>
    void AddCallbackCommand(MonoClass* klass, const ScriptingMethodMono& interfaceMethod, bool before, SerializationCommandQueueBuilder& builder)
    {
        if (interfaceMethod.IsNull())
            return;
        // A throw-away instance, only to find the class's override.
        MonoObject* probe = scripting_object_new(klass);
        if (probe == nullptr)
            return;
        const ScriptingMethodMono method = scripting_object_get_virtual_method(probe, interfaceMethod);
        if (method.IsNull())
            return;
        SerializationCommand command{};
        command.function = ScriptTransferCommands<TF>::Callback();
        command.arguments.method = method;
        command.arguments.isBeforeCallback = before;
        command.arguments.isAfterCallback = !before;
        builder.Add(command);
    }
}

template<class TF>
void EmitSerializationCommandsForField(const TransferField_Info& field, SerializationCommandQueueBuilder& builder)
{
    if (IsLinearCollection(field.fieldClass))
    {
        queuebuilder_detail::EmitLinearCollectionField<TF>(field, builder);
        return;
    }
    SerializationCommand command{};
    StaticTransferFieldInfo& info = command.arguments.staticInfo;
    info.field = field.field;
    info.fieldName = field.name;
    info.fieldClass = scripting_class_from_type(scripting_field_get_type(field.field));
    info.typeName = info.fieldClass != nullptr ? scripting_class_get_name(info.fieldClass) : "";
    info.fieldTypeCode = field.typeCode;
    info.fieldOffset = std::int32_t(scripting_field_get_offset(field.field));
    info.metaFlags = field.metaFlags;
    info.valueClass = field.fieldClass;
    info.valueTypeCode = field.typeCode;

    bool carriesReferences = false;
    command.function =
        queuebuilder_detail::SerializationFunctionFor<TF, false>(field.typeCode, field.fieldClass, *field.coreClasses, field.field, info, carriesReferences);
    if (command.function == nullptr)
    {
        if (field.typeCode == kTypeValueType || field.typeCode == kTypeClass)
            queuebuilder_detail::EmitManagedObjectField<TF>(field, command, builder);
        return;
    }
    if (field.signature.referenceFieldsOnly && !carriesReferences)
        return;
    builder.Add(command);
}

template<class TF>
void BuildSerializationCommandQueueFor(const BuildSerializationCommandQueueArgs& args, SerializationCommandQueueBuilder& builder,
                                       bool isBaseClassWalk)
{
    const SerializationScriptingClasses& classes = *args.coreClasses;
    const bool hasCallbacks = !isBaseClassWalk && classes.serializationCallbackReceiver != nullptr &&
                              scripting_class_is_subclass_of(args.klass, classes.serializationCallbackReceiver);
    if (hasCallbacks)
        queuebuilder_detail::AddCallbackCommand<TF>(args.klass, classes.onBeforeSerialize, true, builder);

    MonoClass* parent = scripting_class_get_parent(args.klass);
    if (parent != nullptr && parent != classes.monoBehaviour && parent != classes.scriptableObject && parent != classes.object)
    {
        BuildSerializationCommandQueueArgs baseArgs = args;
        baseArgs.klass = parent;
        BuildSerializationCommandQueueFor<TF>(baseArgs, builder, true);
    }

    std::vector<MonoClassField*> fields;
    scripting_class_get_fields(args.klass, fields);
    for (MonoClassField* field : fields)
    {
        TransferField_Info info;
        FillTransferFieldInfo(info, field, args.signature, args.depth, classes);
        if (ShouldTransferField(builder, args.klass, args.depth, info, classes))
            EmitSerializationCommandsForField<TF>(info, builder);
    }

    if (hasCallbacks)
        queuebuilder_detail::AddCallbackCommand<TF>(args.klass, classes.onAfterDeserialize, false, builder);
}

