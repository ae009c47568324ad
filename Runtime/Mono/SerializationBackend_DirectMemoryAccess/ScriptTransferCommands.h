#pragma once
// The commands of the binary kinds (stream read and write, safe read, type
// tree, reference remapping), as the queue builder asks for them.
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferBuiltinCommands.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferCollectionCommands.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferEngineObjectCommands.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferManagedObjectCommands.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferNativeValueCommands.h"

template<class TF>
struct ScriptTransferCommands
{
    template<class Value, bool kCollection>
    static SerializationCommandFunction Builtin() { return &Transfer_Builtin<Value, TF, kCollection>; }
    template<class Value, bool kCollection>
    static SerializationCommandFunction BuiltinAligned() { return &Transfer_Builtin_Align<Value, TF, kCollection>; }
    // Booleans are bytes.
    template<bool kCollection>
    static SerializationCommandFunction Boolean() { return &Transfer_Builtin_Align<ScalarValue<std::uint8_t>, TF, kCollection>; }
    template<bool kCollection>
    static SerializationCommandFunction String() { return &Transfer_String<TF, kCollection>; }
    template<class Native, bool kCollection>
    static SerializationCommandFunction NativeClass() { return &Transfer_SimpleNativeClass<TF, Native, kCollection>; }
    template<bool kCollection>
    static SerializationCommandFunction EngineObject() { return &Transfer_NorvoEngineObject<TF, kCollection>; }
    template<bool kCollection>
    static SerializationCommandFunction ManagedObject() { return &Transfer_ManagedObject<TF, kCollection>; }
    static SerializationCommandFunction LinearCollection() { return &TransferField_LinearCollection<TF>; }
    static SerializationCommandFunction Callback() { return &InvokeMethod<TF>; }
};
