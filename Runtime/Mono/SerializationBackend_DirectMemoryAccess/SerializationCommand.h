#pragma once
// The records a script class's command queue is made of. One command moves
// one field (or, in its collection form, the elements of one array or list)
// with one transfer kind; the queue of a class is built once and replayed for
// every object of that class.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

// The managed object header in front of every instance's fields (vtable and
// sync word, two pointers on this host).
inline constexpr int kMonoObjectHeaderSize = 16;

enum TransferKindCode : std::uint8_t
{
    kTransferKindStreamedRead = 1,
    kTransferKindStreamedReadSwapped = 2,
    kTransferKindStreamedWrite = 3,
    kTransferKindSafeRead = 5,
    kTransferKindTypeTree = 6,
    kTransferKindRemap = 7,
    kTransferKindJSONWrite = 8,
    kTransferKindJSONRead = 9
};

// The key of a queue: compared as its two bytes.
struct TransferRequestSignature
{
    std::uint8_t kind;
    bool referenceFieldsOnly;

    std::uint16_t AsValue() const { return std::uint16_t(kind | (referenceFieldsOnly ? 0x100 : 0)); }
    bool operator==(const TransferRequestSignature& other) const
    {
        return kind == other.kind && referenceFieldsOnly == other.referenceFieldsOnly;
    }
};

struct StaticTransferFieldInfo
{
    MonoClassField* field;
    const char* fieldName;
    const char* typeName;
    MonoClass* fieldClass;
    std::int32_t fieldTypeCode;
    // As the runtime reports it: counts the object header.
    std::int32_t fieldOffset;
    TransferMetaFlags metaFlags;
    // The field's class, or the element class of an array or list.
    MonoClass* valueClass;
    std::int32_t valueTypeCode;
};

struct SerializationCommandArguments;
struct RuntimeSerializationCommandInfo;
typedef void (*SerializationCommandFunction)(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info);

struct SerializationCommandArguments
{
    StaticTransferFieldInfo staticInfo;
    // Collections of nested objects: the element class's name.
    const char* elementTypeName;
    // Array and list fields: the collection form run on the elements.
    SerializationCommandFunction elementFunction;
    // Nested objects: how many of the following commands belong to this one.
    std::int32_t nestedCommandCount;
    ScriptingMethodMono method;
    bool isBeforeCallback;
    bool isAfterCallback;
};

struct SerializationCommand
{
    SerializationCommandFunction function;
    SerializationCommandArguments arguments;
};

typedef dynamic_array<SerializationCommand> SerializationCommandArray;

// The instance a queue runs over: a managed object, or the data of a value
// type stored inside another object or an array.
struct GeneralMonoObject
{
    bool isManagedObject;
    void* instance;
    MonoClass* klass;
};

inline char* FieldAddressOf(const GeneralMonoObject& object, int fieldOffset)
{
    return static_cast<char*>(object.instance) + fieldOffset - (object.isManagedObject ? 0 : kMonoObjectHeaderSize);
}

// A managed collection as one command call sees it; count -1 for none.
struct ArrayInfo
{
    MonoArray* array;
    std::int32_t count;
};

struct SerializationCommandQueueCursor
{
    const SerializationCommand* first;
    const SerializationCommand* next;
    const SerializationCommand* end;
    std::int32_t remaining;
    std::int32_t count;
};

struct RuntimeSerializationCommandInfo
{
    GeneralMonoObject object;
    SerializationCommandQueueCursor* cursor;
    void* transfer;
    ArrayInfo* arrayInfo;
};

template<class TransferFunction>
inline TransferFunction& TransferOf(RuntimeSerializationCommandInfo& info)
{
    return *static_cast<TransferFunction*>(info.transfer);
}

struct SerializationCommandQueueBuilder
{
    SerializationCommandQueueBuilder();

    SerializationCommandArray commands;
    // The depth limit was reported during this build: further fields over it
    // are refused silently.
    bool depthLimitReported;

    void Add(const SerializationCommand& command);
    void Add(const SerializationCommandArray& more);
};

struct BuildSerializationCommandQueueArgs;
// A kind's queue builder (BuildSerializationCommandQueueFor<Kind>).
typedef void (*SerializationQueueBuildFunction)(const BuildSerializationCommandQueueArgs& args, SerializationCommandQueueBuilder& builder,
                                                bool isBaseClassWalk);

// False only for queues of numbers and math values, which touch nothing but
// the instance's own memory and the stream.
bool SerializationCommandsMayAllocate(const SerializationCommand* commands, int count);

// Runs commands[0, count) over the info's object; the info's cursor is set.
void RunSerializationCommands(const SerializationCommand* commands, int count, RuntimeSerializationCommandInfo& info);
