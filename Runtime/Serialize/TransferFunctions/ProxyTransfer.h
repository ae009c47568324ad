#pragma once
// Type-tree generation: runs a type's Transfer without data and records every
// field it visits as a node (name, type name, byte size, meta flags, version,
// index and byte offset in the object). Only the current layout's code runs.
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TransferFunctions/TransferFunctionBase.h"
#include "Runtime/Serialize/TypeTree.h"
#include <cstdint>

class ProxyTransfer : public TransferFunctionBase
{
public:
    // The tree should be freshly reset. Byte offsets are recorded for fields
    // inside [objectStart, objectStart + objectSize).
    ProxyTransfer(TypeTree& tree, TransferInstructionFlags flags, void* objectStart, int objectSize);

    // Fields inside the script instance get their offset in it with bit 31.
    void SetScriptingObject(void* start, int size);

    // Opens the root, or a child of the node being transferred, which then
    // becomes the node being transferred. A child takes its parent's meta
    // flags except kMetaChildAligns.
    void BeginTransfer(const char* name, const char* typeName, char* fieldAddress, TransferMetaFlags flags);
    // Closes the node being transferred and adds its byte size to its parent's.
    void EndTransfer();
    // Opens an array node with its "size" child already declared.
    void BeginArrayTransfer(const char* name, const char* typeName, int& size, TransferMetaFlags flags);
    void EndArrayTransfer();

    void SetVersion(int version);
    // Marks the last child of the node being transferred as followed by
    // padding, and the node itself as holding a field that aligns.
    void Align();
    void SetByteSize(int byteSize);
    // Ors flags into the node being transferred, before its children.
    void MarkActiveNode(TransferMetaFlags flags);
    TypeTreeIterator GetActiveNode() const { return m_ActiveNode; }

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(), flags);
    }

    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName,
                                TransferMetaFlags flags = kNoTransferFlags)
    {
        BeginTransfer(name, typeName, reinterpret_cast<char*>(&data), flags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    // The base-class part of a type, inside the node being transferred.
    template<class T>
    void TransferBase(T& data, TransferMetaFlags = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<class T>
    void TransferBasicData(T&)
    {
        SetByteSize(int(sizeof(T)));
    }

    // The "Array" part of strings and vectors: one element, default made,
    // stands for all of them.
    template<class Container>
    void TransferSTLStyleArray(Container&, TransferMetaFlags flags = kNoTransferFlags)
    {
        TransferArrayElement<typename SerializeTraits<Container>::element_type>(flags);
    }

    // The "Array" part of maps ("data" is a "pair") and sets.
    template<class Container>
    void TransferSTLStyleMap(Container&, TransferMetaFlags flags = kNoTransferFlags)
    {
        TransferArrayElement<typename SerializeTraits<Container>::element_type>(flags);
    }

    // Raw bytes: a "TypelessData" array of "UInt8", aligned after.
    void TransferTypeless(unsigned* byteCount, const char* name, TransferMetaFlags flags = kNoTransferFlags);
    void TransferTypelessData(unsigned byteCount, void* data, TransferMetaFlags flags = kNoTransferFlags);

    void TransferResourceImage(ActiveResourceImage kind, const char* name, StreamingInfo& info, void* data,
                               unsigned size);

private:
    template<class Element>
    void TransferArrayElement(TransferMetaFlags flags)
    {
        int size = 0;
        BeginArrayTransfer("Array", "Array", size, flags);
        Element element = Element();
        Transfer(element, "data");
        EndArrayTransfer();
    }

    TypeTreeNode& ActiveNode() { return m_Tree->GetNode(m_ActiveNode.GetPosition()); }
    void RecordByteOffset(const TypeTreeIterator& node, const char* fieldAddress);

    TypeTree* m_Tree;
    TypeTreeIterator m_ActiveNode;
    char* m_ObjectStart;
    int m_ObjectSize;
    char* m_ScriptingObjectStart;
    int m_ScriptingObjectSize;
    int m_NextIndex;
    int m_AlignedPosition;
    bool m_DidTransferTypeless;
};
