#pragma once
// The JSON reader: parses a text into a document and hands each field of a
// Transfer walk the member of the same name. A missing member leaves its
// field as it was; a member of another JSON kind converts (numbers from
// strings, text from numbers, and so on) and is never an error.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/JSONSerialize/JSONNodeTypes.h"
#include "Runtime/JSONSerialize/JSONTransferBase.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class CacheReaderBase;

enum class JSONNodeKind
{
    kMissing,
    kNull,
    kArray,
    kObject,
    kOther
};

class JSONRead : public JSONTransferBase<JSONRead>
{
public:
    // In place, the text is overwritten and must outlive the reader. The
    // parse result is the owner's to check (GetParseErrorCode).
    JSONRead(const char* text, TransferInstructionFlags flags, const MemLabelId& label = kMemDefault, bool inSitu = false);
    // The same, for the stream's bytes [start, end).
    JSONRead(const CacheReaderBase* reader, unsigned long start, unsigned long end, TransferInstructionFlags flags,
             const MemLabelId& label = kMemDefault);
    ~JSONRead();
    JSONRead(const JSONRead&) = delete;
    JSONRead& operator=(const JSONRead&) = delete;

    // RapidJSON's parse-error code (0 when the text parsed) and where it is.
    int GetParseErrorCode() const;
    bool RootIsObject() const;
    const MemLabelId& GetMemLabel() const { return m_Label; }

    bool IsReading() const { return true; }
    bool DidReadLastProperty() const { return m_DidReadLastProperty; }

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        FieldState state;
        if (!BeginField(name, json_detail::TypeNameOf<T>(), metaFlags, state))
            return;
        JSONSerializeTraits<T>::Transfer(data, *this);
        EndField(state);
    }

    template<class T>
    void TransferBasicData(T& data)
    {
        ReadCurrent(data);
    }

    template<class Container>
    void TransferSTLStyleArray(Container& container, TransferMetaFlags = kNoTransferFlags);
    template<class Container>
    void TransferSTLStyleMap(Container& container, TransferMetaFlags = kNoTransferFlags);
    template<class Container>
    void TransferSTLStyleSet(Container& container, TransferMetaFlags = kNoTransferFlags);

    // The current node as text: strings as they are, numbers and literals
    // printed, anything else empty.
    template<class String>
    void TransferStringData(String& text)
    {
        char buffer[kTextBufferSize];
        size_t length = 0;
        const char* data = CurrentText(buffer, length);
        text.assign(data, length);
    }

    // A reference in its text form: an object with the one member
    // "instanceID" (0 when the member is absent).
    void TransferTextReference(int& instanceID, const char* name, const char* typeName);

    void SetVersion(int version) { m_RequestedVersion = version; }
    // The "serializedVersion" of the value being read or of its enclosing
    // values, innermost first; 1 when none has one.
    int GetDataVersion();
    bool IsCurrentVersion() { return GetDataVersion() == m_RequestedVersion; }
    bool IsOldVersion(int version) { return GetDataVersion() == version; }
    bool IsVersionSmallerOrEqual(int version) { return GetDataVersion() <= version; }

    void PushMetaFlag(TransferMetaFlags flags);
    void PopMetaFlag();
    TransferMetaFlags GetMetaFlags() const;

    // Member lookup: an array node hands out its elements in order, an
    // object its first member of that name, then (inside a typed value) the
    // member of an older name of the field.
    const JSONValue* GetValueForKeyWithNameConversion(const JSONValue* node, const char* name);
    static const JSONValue* GetValueForKey(const JSONValue* node, const char* name);
    const JSONValue* GetValueNodeForKey(const char* name) { return GetValueForKey(m_CurrentNode, name); }
    void BeginMetaGroup(const char* name);
    void EndMetaGroup();

    // The walk's position, for commands that visit nodes themselves.
    struct FieldState
    {
        const JSONValue* node;
        const char* typeName;
    };
    // False (the walk unchanged) when the field is skipped or its member is
    // missing; else the member is current until EndField.
    bool BeginField(const char* name, const char* typeName, TransferMetaFlags metaFlags, FieldState& state);
    void EndField(const FieldState& state);
    JSONNodeKind GetCurrentKind() const;
    // The current node's element count when it is an array, else 0.
    int StartSequence() const;
    // Element index of the current array becomes current until LeaveElement.
    void EnterElement(int index, const char* typeName, FieldState& state);
    void LeaveElement(const FieldState& state);
    const JSONValue* GetCurrentNode() const { return m_CurrentNode; }
    const char* GetCurrentTypeName() const { return m_CurrentTypeName; }
    void ReportUnexpectedNodeType() const;

    // A printer's output callback: appends the bytes to the std::string at
    // userData.
    static int StringOutputHandler(void* userData, unsigned char* bytes, unsigned long length);

private:
    struct MetaEntry
    {
        int dataVersion;
        TransferMetaFlags flags;
    };

    // Room for "%f" of the largest double.
    static constexpr size_t kTextBufferSize = 400;

    void Init(TransferInstructionFlags flags, const MemLabelId& label);
    void Parse(const char* text, size_t length, bool inSitu);
    // A null node empties the container, an array hands its element count to
    // readElements, any other node is reported and changes nothing.
    template<class Container, class ReadElements>
    void ReadSequence(Container& container, ReadElements readElements);

    void ReadCurrent(bool& value);
    void ReadCurrent(char& value);
    void ReadCurrent(std::int8_t& value);
    void ReadCurrent(std::uint8_t& value);
    void ReadCurrent(std::int16_t& value);
    void ReadCurrent(std::uint16_t& value);
    void ReadCurrent(std::int32_t& value);
    void ReadCurrent(std::uint32_t& value);
    void ReadCurrent(long& value);
    void ReadCurrent(unsigned long& value);
    void ReadCurrent(long long& value);
    void ReadCurrent(unsigned long long& value);
    void ReadCurrent(float& value);
    void ReadCurrent(double& value);
    const char* CurrentText(char (&buffer)[kTextBufferSize], size_t& length) const;

    template<class Element>
    void ReadElement(Element& element, int index)
    {
        FieldState state;
        EnterElement(index, json_detail::TypeNameOf<Element>(), state);
        JSONSerializeTraits<Element>::Transfer(element, *this);
        LeaveElement(state);
    }
    template<class Key>
    void ReadPairKey(Key& key)
    {
        if constexpr (json_detail::IsReference<Key>::value)
        {
            int instanceID = key.GetInstanceID();
            TransferTextReference(instanceID, "first", Key::GetTypeString());
            key.SetInstanceID(instanceID);
        }
        else
        {
            Transfer(key, "first");
        }
    }

    MemLabelId m_Label;
    int m_RequestedVersion;
    const char* m_CurrentTypeName;
    bool m_DidReadLastProperty;
    const JSONValue* m_CurrentNode;
    dynamic_array<MetaEntry> m_MetaStack;
    dynamic_array<const JSONValue*> m_GroupStack;
    JSONDocument* m_Document;
    int m_ParseErrorCode = 0;
    size_t m_ParseErrorOffset = 0;
    dynamic_array<int> m_Positions;
};

template<class Container, class ReadElements>
void JSONRead::ReadSequence(Container& container, ReadElements readElements)
{
    const JSONNodeKind kind = GetCurrentKind();
    if (kind == JSONNodeKind::kNull)
        container.clear();
    else if (kind == JSONNodeKind::kArray)
        readElements(StartSequence());
    else
        ReportUnexpectedNodeType();
}

template<class Container>
void JSONRead::TransferSTLStyleArray(Container& container, TransferMetaFlags)
{
    if constexpr (json_detail::kIsText<Container>)
    {
        TransferStringData(container);
    }
    else
    {
        ReadSequence(container, [&](int count) {
            json_detail::Resize(container, size_t(count));
            int index = 0;
            for (auto& element : container)
                ReadElement(element, index++);
        });
    }
}

template<class Container>
void JSONRead::TransferSTLStyleSet(Container& container, TransferMetaFlags)
{
    ReadSequence(container, [&](int count) {
        container.clear();
        for (int i = 0; i < count; ++i)
        {
            typename Container::value_type element{};
            ReadElement(element, i);
            container.insert(element);
        }
    });
}

// Entries are objects with "first" (the key; a reference in its text form)
// and "second" (the value).
template<class Container>
void JSONRead::TransferSTLStyleMap(Container& container, TransferMetaFlags flags)
{
    if constexpr (json_detail::kIsSet<Container>)
    {
        TransferSTLStyleSet(container, flags);
    }
    else
    {
        ReadSequence(container, [&](int count) {
            container.clear();
            for (int i = 0; i < count; ++i)
            {
                typename Container::key_type key{};
                typename Container::mapped_type value{};
                FieldState state;
                EnterElement(i, "pair", state);
                ReadPairKey(key);
                Transfer(value, "second");
                LeaveElement(state);
                container.insert(typename Container::value_type(key, value));
            }
        });
    }
}
