#pragma once
// The transfer kinds combined into the operations the engine calls on whole
// objects: the type tree of an object's layout, its streamed bytes in a byte
// array and back, copying serialized state between two objects of one class,
// and collecting what an object keeps alive.
#include "Runtime/Serialize/IDCollectorFunctor.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <set>
#include <vector>

class Object;

// Replaces tree by the object's current layout. A script behaviour's fields
// get offsets inside its script instance.
void GenerateTypeTree(Object& object, TypeTree* tree, TransferInstructionFlags flags);

// Replaces data by the object's streamed bytes.
void WriteObjectToVector(Object& object, dynamic_array<std::uint8_t>* data, TransferInstructionFlags flags);
// Reads the object's fields from such bytes (native byte order).
void ReadObjectFromVector(Object* object, const dynamic_array<std::uint8_t>& data, TransferInstructionFlags flags);
// Finishes an object read that way: consistency check, then a default awake.
void CompletedReadObjectFromVector(Object& object);

// Copies the serialized state of source onto destination, which must be of
// the same class (and, for script behaviours, the same layout); the
// destination keeps its place in the scene and is awoken as created by code.
void CopySerialized(Object& source, Object& destination);

// The object and everything reachable from it through owning references.
void CollectPPtrs(Object& object, std::set<int>* ids);
// The same as objects, in ascending instance-ID order.
void CollectPPtrs(Object& object, std::vector<Object*>& objects);
