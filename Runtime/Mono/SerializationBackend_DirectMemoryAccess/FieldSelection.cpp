/*
 * Decides which fields of a managed class get serialized and gathers what the queue builder needs
 * to know about each. A field's description is filled first, since the decision reads its
 * attributes, type code, class and name. The decision first rules fields out by attribute, type,
 * depth and name, and then accepts those that are public or marked for serialization. The
 * depth-limit error is logged from here, with the flag in the builder keeping it to one.
 */
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/FieldSelection.h"

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationScriptingClasses.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace
{
    // Bits of the ECMA-335 field attributes; one of them is enough to rule a field out. A public
    // static field has 0x16, which shares 0x10 with this set.
    const std::uint32_t kFieldStatic = 0x10;
    const std::uint32_t kFieldInitOnly = 0x20;
    const std::uint32_t kFieldNotSerialized = 0x80;

    // Null on either side gives false, so a core class that was not found matches nothing.
    bool DerivesFrom(MonoClass* klass, MonoClass* base)
    {
        return klass != nullptr && base != nullptr && scripting_class_has_parent(klass, base);
    }

    int RuntimeScriptInstanceID(MonoClass* klass)
    {
        // Off the main thread the script is not looked up, and the message is logged with instance
        // ID 0.
        if (!CurrentThread::IsMainThread())
            return 0;
        ScriptingManager* manager = GetScriptingManagerPtr();
        MonoScript* script = manager != nullptr ? manager->GetMonoScriptManager().FindRuntimeScript(klass) : nullptr;
        return script != nullptr ? script->GetInstanceID() : 0;
    }

    void ReportDepthLimit(MonoClass* declaringClass)
    {
        const std::string message = Format("Serialization depth limit exceeded at '%s'. There may be an object composition cycle in "
                                           "one or more of your serialized classes.",
                                           ScriptingClassDisplayName(declaringClass).c_str());
        DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, RuntimeScriptInstanceID(declaringClass));
    }
}

std::string ScriptingClassDisplayName(MonoClass* klass)
{
    const char* nameSpace = scripting_class_get_namespace(klass);
    if (nameSpace == nullptr || nameSpace[0] == '\0')
        return scripting_class_get_name(klass);
    return Format("%s::%s", nameSpace, scripting_class_get_name(klass));
}

bool IsLinearCollection(MonoClass* klass)
{
    if (klass == nullptr)
        return false;
    return scripting_type_get_type(scripting_class_get_type(klass)) == kTypeSingleDimensionArray ||
           Scripting::IsSystemCollectionsGenericList(klass);
}

void FillTransferFieldInfo(TransferField_Info& info, MonoClassField* field, TransferRequestSignature signature, int depth,
                           const SerializationScriptingClasses& coreClasses)
{
    info.field = field;
    info.fieldType = scripting_field_get_type(field);
    info.fieldClass = scripting_class_from_type(info.fieldType);
    info.typeCode = scripting_type_get_type(info.fieldType);
    info.fieldAttributes = scripting_field_get_flags(field);
    info.name = scripting_field_get_name(field);
    info.signature = signature;
    info.metaFlags = kNoTransferFlags;
    info.depth = depth;
    // Kept as a pointer, so coreClasses must outlive the description.
    info.coreClasses = &coreClasses;
}

bool ShouldTransferField(SerializationCommandQueueBuilder& builder, MonoClass* declaringClass, int depth, TransferField_Info& field,
                         const SerializationScriptingClasses& coreClasses)
{
    // Set before the first test, so a rejected field has it too.
    field.metaFlags = TransferMetaFlags(0x800);
    if ((field.fieldAttributes & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    if (field.typeCode == kTypeClass)
    {
        if (DerivesFrom(field.fieldClass, coreClasses.multicastDelegate))
            return false;
        // A class with a field of its own type would nest without end, so the field is dropped at
        // once and without a message. Classes derived from coreClasses.object are exempt. Longer
        // cycles, such as A to B to A, are stopped by the depth limit below.
        if (field.fieldClass == declaringClass && !DerivesFrom(declaringClass, coreClasses.object))
            return false;
    }
    // Only types that could nest further stop here: at depth 8 a class or list field is dropped,
    // while an int or string field goes on to the tests below.
    if (depth >= kSerializationDepthLimit && (field.typeCode == kTypeClass || IsLinearCollection(field.fieldClass)))
    {
        if (!builder.depthLimitReported)
        {
            ReportDepthLimit(declaringClass);
            builder.depthLimitReported = true;
        }
        return false;
    }
    // Comes before the access tests, so a dotted name is refused even when the field is public.
    if (std::strchr(field.name, '.') != nullptr)
        return false;
    if (IsMonoFieldPublic(field.fieldAttributes))
        return true;
    // The attribute on the class lets in its non-public fields without a mark on each. If the
    // attribute class was not found, the test is skipped.
    if (coreClasses.serializePrivateVariables != nullptr && scripting_class_has_attribute(declaringClass, coreClasses.serializePrivateVariables))
        return true;
    return coreClasses.serializeField != nullptr && scripting_field_has_attribute(declaringClass, field.field, coreClasses.serializeField);
}
