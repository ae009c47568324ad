#pragma once
// Which managed fields are serialized at all, and the nesting-depth limit
// that keeps a cycle of serializable classes from building forever.
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommand.h"

struct SerializationScriptingClasses;

// Runtime type codes (the ECMA-335 element types) the builder looks at.
enum ScriptingTypeCode
{
    kTypeBoolean = 2,
    kTypeChar = 3,
    kTypeInt8 = 4,
    kTypeUInt8 = 5,
    kTypeInt16 = 6,
    kTypeUInt16 = 7,
    kTypeInt32 = 8,
    kTypeUInt32 = 9,
    kTypeInt64 = 10,
    kTypeUInt64 = 11,
    kTypeSingle = 12,
    kTypeDouble = 13,
    kTypeString = 14,
    kTypeValueType = 17,
    kTypeClass = 18,
    kTypeGenericInstance = 21,
    kTypeSingleDimensionArray = 29
};

inline constexpr int kSerializationDepthLimit = 8;

struct TransferField_Info
{
    MonoClassField* field;
    MonoClass* fieldClass;
    MonoType* fieldType;
    int typeCode;
    std::uint32_t fieldAttributes;
    const char* name;
    TransferRequestSignature signature;
    TransferMetaFlags metaFlags;
    int depth;
    const SerializationScriptingClasses* coreClasses;
};

// An array or list field: the element's class and type code.
struct TransferArrayField_Info : TransferField_Info
{
    MonoClass* elementClass;
    int elementTypeCode;
};

// Sets the field's meta flags to 0x800 and answers whether it is serialized.
// Logs the depth-limit error once per builder.
bool ShouldTransferField(SerializationCommandQueueBuilder& builder, MonoClass* declaringClass, int depth, TransferField_Info& field,
                         const SerializationScriptingClasses& coreClasses);

// A one-dimensional array class, or the core library's List`1.
bool IsLinearCollection(MonoClass* klass);

// Fills the description of a field of klass walked at depth (meta flags 0).
void FillTransferFieldInfo(TransferField_Info& info, MonoClassField* field, TransferRequestSignature signature, int depth,
                           const SerializationScriptingClasses& coreClasses);

// "Namespace::Name", or the bare name without a namespace.
std::string ScriptingClassDisplayName(MonoClass* klass);
