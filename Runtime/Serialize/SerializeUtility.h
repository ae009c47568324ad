#pragma once
// Conventions of serializable types.
//
// A type names its persistent fields once, in a member template
//     template<class TransferFunction> void Transfer(TransferFunction& transfer);
// that visits each field in a fixed order with its name, address and meta
// flags. Every transfer kind instantiates it; the kind alone decides whether
// a visit reads, writes, describes or remaps. A class's Transfer starts with
// its base class's Transfer. Code for old layouts goes under
// transfer.IsOldVersion(n): only the safe reader ever takes it.
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraits.h"

// Field named after its member: TRANSFER(m_Name) visits m_Name as "m_Name".
#define TRANSFER(x) transfer.Transfer(x, #x)
#define TRANSFER_WITH_FLAGS(x, metaFlags) transfer.Transfer(x, #x, metaFlags)
// A field only editors show: unnumbered in generated trees when asked.
#define TRANSFER_DEBUG(x) transfer.Transfer(x, #x, kMetaDebugOnly)

// Declares the Transfer member template and the serialized type name of a
// nested struct or class that is not an Object.
#define DECLARE_SERIALIZE(typeName)                                      \
    static const char* GetTypeString() { return #typeName; }             \
    template<class TransferFunction>                                     \
    void Transfer(TransferFunction& transfer);

// The same for types that hold no object reference anywhere inside.
#define DECLARE_SERIALIZE_NO_PPTR(typeName)                              \
    static bool MightContainPPtr() { return false; }                     \
    DECLARE_SERIALIZE(typeName)

// The same for plain records whose streamed form is their memory image.
#define DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(typeName)                    \
    static bool AllowTransferOptimization() { return true; }             \
    DECLARE_SERIALIZE_NO_PPTR(typeName)
