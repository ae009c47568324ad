#pragma once
// Reads data whose stored layout differs from the running build's. Each field
// the code visits is looked up by name (or a former name) among the stored
// children of the enclosing field; its bytes are found by stepping over the
// stored fields before it, so nothing is read in sequence. A field of another
// stored type goes through the converter table; fields the data lacks keep
// their values, stored fields the code no longer names are skipped.
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Serialize/SerializationCaching/CachedReader.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/StreamedContainerAccess.h"
#include "Runtime/Serialize/TransferFunctions/TransferFunctionBase.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace safe_read_detail
{
    template<class T>
    constexpr bool IsString()
    {
        return std::is_base_of_v<SerializeTraitsForString<T>, SerializeTraits<T>>;
    }

    // Basic values and strings are found only under their own type name (or
    // through a converter); everything else is matched part by part.
    template<class T>
    constexpr bool ComparesTypeName()
    {
        return std::is_arithmetic_v<T> || IsString<T>();
    }

    // Elements that may be read as one block of bytes: plain numbers side by
    // side in memory. Bools are read one by one, so that any stored byte but
    // 0 becomes true.
    template<class Container, class Element>
    constexpr bool kMayReadAsBlock = streamed_detail::ContiguousContainer<Container> && std::is_arithmetic_v<Element> &&
                                     !std::is_same_v<Element, bool>;
}

class SafeBinaryRead : public TransferFunctionBase
{
public:
    // Reads the stored value of the current field and stores it converted
    // into value; the result is not used by the readers.
    typedef bool ConversionFunction(void* value, SafeBinaryRead& reader);

    // Results of BeginTransfer.
    enum
    {
        kNotFound = 0,
        kMatchesType = 1,
        // Same type, fixed stored size and no padding inside or after: the
        // bytes lie at computed positions.
        kFastPathMatchesType = 2,
        kNeedsConversion = -1
    };

    SafeBinaryRead();
    SafeBinaryRead(const SafeBinaryRead&) = delete;
    SafeBinaryRead& operator=(const SafeBinaryRead&) = delete;

    // The caller attaches the returned reader to the source with
    // InitRead(source, start, size).
    CachedReader& Init(const TypeTreeIterator& storedRoot, unsigned long start, unsigned long size,
                       TransferInstructionFlags flags, const MemLabelId& label);
    // A reader of the field open in parent, over the rest of parent's range,
    // already attached to parent's source; it shares parent's rename table.
    CachedReader& Init(SafeBinaryRead& parent);

    bool IsReading() const { return true; }
    bool DidReadLastProperty() const { return m_DidReadLastProperty; }

    // Opens a field; see the results above. converter may be null.
    int BeginTransfer(const char* name, const char* typeName, ConversionFunction** converter, bool ignoreTypeMismatch);
    // Only after a non-zero BeginTransfer.
    void EndTransfer();
    // Opens the "Array" part of a container and reads its stored count into
    // size. False, size unchanged, when the data lacks it. A count the rest
    // of the object cannot hold is reported as corruption and read as 0.
    bool BeginArrayTransfer(const char* name, const char* typeName, int& size);
    void EndArrayTransfer();
    // The next element lookup in the open array asks for element index, for
    // code that visits elements out of order.
    void SetArrayElementIndex(int index);

    void SetVersion(int version);
    bool IsCurrentVersion() const;
    bool IsOldVersion(int version) const;
    bool IsVersionSmallerOrEqual(int version) const;
    // Renames below the current field are then looked up under this name.
    void OverrideRootTypeName(const char* typeName);

    // A reader's own renames, consulted before the global table; not owned.
    void SetAllowNameConversions(AllowNameConversions* table) { m_AllowNameConversions = table; }
    AllowNameConversions* GetAllowNameConversions() const { return m_AllowNameConversions; }

    // The stored node and the position of the current field.
    TypeTreeIterator GetActiveOldTypeTree() const;
    std::int64_t GetActivePosition() const;
    CachedReader& GetCachedReader() { return m_Cache; }

    // Steps over one stored field: adds its stored size to *position. Counts
    // that the rest of the object cannot hold are reported once and end the
    // walk at the range end.
    void Walk(const TypeTreeIterator& node, std::int64_t* position);

    // The current field's stored bytes as a T, in this machine's byte order.
    template<class T>
    void ReadStoredValue(T& value)
    {
        ReadBytes(&value, sizeof(T), GetActivePosition());
        if (IsSwappingBytes())
            SwapEndianBytes(value);
    }

    // The converter table: (stored type name, requested type name) to a
    // converter. The names are not copied.
    static void RegisterConverter(const char* storedType, const char* newType, ConversionFunction* converter);
    static ConversionFunction* FindConverter(const char* storedType, const char* newType);
    static void CleanupConverterTable();

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(), flags);
    }

    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags = kNoTransferFlags)
    {
        ConversionFunction* converter = nullptr;
        const int result = BeginTransfer(name, typeName, &converter, !safe_read_detail::ComparesTypeName<T>());
        if (result == kNotFound)
            return;
        if (result > 0)
            SerializeTraits<T>::Transfer(data, *this);
        else if (converter != nullptr)
            converter(&data, *this);
        EndTransfer();
    }

    template<class T>
    void TransferBase(T& data, TransferMetaFlags = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // Any byte but 0 is true; a bool never holds another value.
            std::uint8_t byte = 0;
            ReadStoredValue(byte);
            data = byte != 0;
        }
        else
        {
            ReadStoredValue(data);
        }
    }

    // Strings, vectors and arrays.
    template<class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kNoTransferFlags)
    {
        typedef typename SerializeTraits<Container>::element_type Element;
        int size = int(data.size());
        if (!BeginArrayTransfer("Array", "Array", size))
            return;
        streamed_detail::ResizeForRead(data, size_t(size), m_MemLabel);
        if (size != 0)
            TransferArrayElements<Container, Element>(data, size);
        EndArrayTransfer();
    }

    // Maps and sets: refilled in stored order; an insert that meets an equal
    // key keeps the entry already there, except in multi-containers.
    template<class Container>
    void TransferSTLStyleMap(Container& data, TransferMetaFlags = kNoTransferFlags)
    {
        typedef typename SerializeTraits<Container>::element_type Element;
        int size = int(data.size());
        if (!BeginArrayTransfer("Array", "Array", size))
            return;
        data.clear();
        for (int i = 0; i < size; ++i)
        {
            Element element = Element();
            Transfer(element, "data");
            if (m_DidReadLastProperty)
                data.insert(element);
        }
        EndArrayTransfer();
    }

    // A raw byte block: the count, then TransferTypelessData reads the bytes
    // that follow it (with no buffer nothing is read).
    void TransferTypeless(unsigned* byteCount, const char* name, TransferMetaFlags flags = kNoTransferFlags);
    void TransferTypelessData(unsigned byteCount, void* data, TransferMetaFlags flags = kNoTransferFlags);

    void TransferResourceImage(ActiveResourceImage kind, const char* name, StreamingInfo& info, void* data, unsigned size);

    // Positions come from the stored tree, padding included.
    void Align() {}

private:
    struct StackEntry
    {
        TypeTreeIterator storedNode;
        const char* expectedTypeName;
        std::int64_t position;
        int expectedVersion;
        std::int64_t cachedPosition;
        TypeTreeIterator cachedChild;
    };

    struct ArrayPosition
    {
        // The stack entry of the array this record belongs to.
        size_t entryDepth;
        // Where the first element's bytes begin.
        std::int64_t dataStart;
        int elementIndex;
        std::int64_t cachedPosition;
        int cachedElementIndex;
    };

    template<class Container, class Element>
    void TransferArrayElements(Container& data, int size)
    {
        const int result = BeginTransfer("data", SerializeTraits<Element>::GetTypeString(), nullptr, false);
        if (result == kNotFound)
            return;
        CurrentArray().elementIndex = 0;
        if (result == kFastPathMatchesType)
        {
            ReadFixedSizeElements<Container, Element>(data, size);
            EndTransfer();
            return;
        }
        EndTransfer();
        for (Element& element : data)
            Transfer(element, "data");
    }

    // The "data" entry is open and its stored elements have one fixed size.
    template<class Container, class Element>
    void ReadFixedSizeElements(Container& data, int size)
    {
        StackEntry& entry = CurrentEntry();
        const std::int64_t dataStart = entry.position;
        const std::int64_t elementSize = entry.storedNode->m_ByteSize;
        if constexpr (safe_read_detail::kMayReadAsBlock<Container, Element>)
        {
            if (elementSize == std::int64_t(sizeof(Element)))
            {
                Element* elements = &*data.begin();
                ReadBytes(elements, size_t(size) * sizeof(Element), dataStart);
                if (IsSwappingBytes())
                    for (int i = 0; i < size; ++i)
                        SwapEndianBytes(elements[i]);
                CurrentArray().elementIndex = size;
                return;
            }
        }
        const TypeTreeIterator firstChild = entry.storedNode.Children();
        int i = 0;
        for (Element& element : data)
        {
            StackEntry& current = CurrentEntry();
            current.position = current.cachedPosition = dataStart + std::int64_t(i) * elementSize;
            current.cachedChild = firstChild;
            ++CurrentArray().elementIndex;
            SerializeTraits<Element>::Transfer(element, *this);
            ++i;
        }
    }

    StackEntry& CurrentEntry() { return m_Stack.back(); }
    ArrayPosition& CurrentArray() { return m_ArrayStack.back(); }
    void PushEntry(const TypeTreeIterator& node, const char* typeName, std::int64_t position);
    int BeginRootTransfer(const char* name, const char* typeName);
    bool FindChild(const char* name, TypeTreeIterator& child, std::int64_t& position);
    // The array record of the current entry when that entry is an open array.
    ArrayPosition* CurrentArrayOfCurrentEntry();
    std::int64_t ArrayElementPosition(ArrayPosition& array, const TypeTreeIterator& element, std::int64_t dataStart);
    bool FitsInRange(std::uint64_t count, std::uint64_t elementSize, std::int64_t position);
    // Reads size bytes at an absolute position; zeros once the object was
    // found damaged.
    void ReadBytes(void* dst, size_t size, std::int64_t position);
    std::uint32_t ReadCount(std::int64_t position);
    std::int64_t RangeEnd() const { return m_BaseBytePosition + m_BaseByteSize; }

    MemLabelId m_MemLabel;
    CachedReader m_Cache;
    std::int64_t m_BaseBytePosition;
    std::int64_t m_BaseByteSize;
    TypeTreeIterator m_OldBaseType;
    dynamic_array<StackEntry> m_Stack;
    dynamic_array<ArrayPosition> m_ArrayStack;
    // Where the bytes of the typeless block opened last begin.
    std::int64_t m_TypelessDataPosition;
    bool m_DidReadLastProperty;
    AllowNameConversions* m_AllowNameConversions;
};

// The standard converters between the basic number types; the persistent
// manager registers them when it is built and empties the table again.
void InitializeStdConverters();
void CleanupStdConverters();
