#pragma once
// The JSON writer: each field of a Transfer walk becomes a member of the
// document, in walk order (names are not checked for repeats), and the
// document prints compact or indented by four spaces.
#include "Runtime/JSONSerialize/JSONNodeTypes.h"
#include "Runtime/JSONSerialize/JSONTransferBase.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class CachedWriter;

class JSONWrite : public JSONTransferBase<JSONWrite>
{
public:
    explicit JSONWrite(TransferInstructionFlags flags = kNoTransferInstructionFlags);
    ~JSONWrite();
    JSONWrite(const JSONWrite&) = delete;
    JSONWrite& operator=(const JSONWrite&) = delete;

    bool IsWriting() const { return true; }

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        if ((metaFlags & kMetaJSONSkip) != 0)
            return;
        JSONValue* parent = BeginField(metaFlags);
        JSONSerializeTraits<T>::Transfer(data, *this);
        EndField(parent, name);
    }

    template<class T>
    void TransferBasicData(T& data)
    {
        WriteCurrent(data);
    }

    template<class Container>
    void TransferSTLStyleArray(Container& container, TransferMetaFlags = kNoTransferFlags);
    // Maps are arrays of {"first": key, "second": value} in key order, sets
    // arrays of their elements in order.
    template<class Container>
    void TransferSTLStyleMap(Container& container, TransferMetaFlags = kNoTransferFlags);
    template<class Container>
    void TransferSTLStyleSet(Container& container, TransferMetaFlags = kNoTransferFlags);

    void TransferStringToCurrentNode(const char* text);
    void TransferStringToCurrentNode(const char* text, size_t length);
    void TransferTextReference(int& instanceID, const char* name, const char* typeName);

    // "serializedVersion" with the version as a decimal string.
    void SetVersion(int version);

    void PushMetaFlag(TransferMetaFlags flags);
    void PopMetaFlag();
    TransferMetaFlags GetMetaFlags() const { return m_MetaFlags.back(); }

    // The text replaces out's content.
    void OutputToString(NorvoStr& out, bool pretty = false);
    void OutputToCachedWriter(CachedWriter* writer);

    // The current node; a fresh empty object when there is none.
    JSONValue* GetNode();
    JSONValue* CreateNode();
    JSONValue* CreateNode(const char* text);
    // Moves value into an array parent, or into an object parent under name.
    void AppendToNode(JSONValue* parent, const char* name, JSONValue* value);
    void BeginMetaGroup(const char* name);
    void EndMetaGroup();
    // The current node becomes an empty array with room for count elements.
    void StartSequence(int count);

    // The walk's position, for commands that produce members themselves:
    // between Begin and End the value is written into a fresh node that End
    // appends to the parent (nothing when no node was made).
    JSONValue* BeginField(TransferMetaFlags metaFlags);
    void EndField(JSONValue* parent, const char* name);
    JSONValue* BeginElement();
    void EndElement(JSONValue* array);

private:
    struct MetaParent
    {
        JSONValue* parent;
        NorvoStr name;
    };

    void WriteCurrent(bool value);
    void WriteCurrent(char value);
    void WriteCurrent(std::int8_t value);
    void WriteCurrent(std::uint8_t value);
    void WriteCurrent(std::int16_t value);
    void WriteCurrent(std::uint16_t value);
    void WriteCurrent(std::int32_t value);
    void WriteCurrent(std::uint32_t value);
    void WriteCurrent(long value);
    void WriteCurrent(unsigned long value);
    void WriteCurrent(long long value);
    void WriteCurrent(unsigned long long value);
    void WriteCurrent(float value);
    void WriteCurrent(double value);
    void WriteHexBytes(const void* value);

    template<class Element>
    void WriteElement(Element& element)
    {
        JSONValue* array = BeginElement();
        JSONSerializeTraits<Element>::Transfer(element, *this);
        EndElement(array);
    }

    // Nodes never move once handed out: blocks are added, never grown.
    JSONValue* TakeNode();
    // Room for the printed text, from the nodes handed out: a growing text
    // buffer copies itself on every growth once it leaves the thread's
    // temporary stack.
    size_t PrintedSizeGuess() const;

    dynamic_array<MetaParent> m_Parents;
    dynamic_array<TransferMetaFlags> m_MetaFlags;
    JSONValue* m_CurrentNode;
    dynamic_array<JSONValue*> m_PoolBlocks;
    size_t m_PoolUsedInLastBlock;
    JSONDocument* m_Document;
};

template<class Container>
void JSONWrite::TransferSTLStyleArray(Container& container, TransferMetaFlags)
{
    if constexpr (json_detail::kIsText<Container>)
    {
        TransferStringToCurrentNode(container.c_str(), container.size());
    }
    else
    {
        StartSequence(int(container.size()));
        for (auto& element : container)
            WriteElement(element);
    }
}

template<class Container>
void JSONWrite::TransferSTLStyleSet(Container& container, TransferMetaFlags)
{
    StartSequence(int(container.size()));
    for (const auto& stored : container)
    {
        typename Container::value_type element(stored);
        WriteElement(element);
    }
}

template<class Container>
void JSONWrite::TransferSTLStyleMap(Container& container, TransferMetaFlags flags)
{
    if constexpr (json_detail::kIsSet<Container>)
    {
        TransferSTLStyleSet(container, flags);
    }
    else
    {
        StartSequence(int(container.size()));
        for (const auto& entry : container)
        {
            typename Container::key_type key(entry.first);
            typename Container::mapped_type value(entry.second);
            JSONValue* array = BeginElement();
            if constexpr (json_detail::IsReference<typename Container::key_type>::value)
            {
                int instanceID = key.GetInstanceID();
                TransferTextReference(instanceID, "first", nullptr);
            }
            else
            {
                Transfer(key, "first");
            }
            Transfer(value, "second");
            EndElement(array);
        }
    }
}
