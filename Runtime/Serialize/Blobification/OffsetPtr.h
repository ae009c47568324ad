#pragma once
// Pointers of relocatable data: an OffsetPtr holds the distance in bytes from
// its own first byte to its target (0 for null), so a block of such
// structures can be moved or copied whole and used in place. The live form
// is a signed 64-bit distance stored with 4-byte alignment: live records
// point at separate heap blocks, which can lie more than 4 GB apart, and a
// blob written for no particular target (-2) has exactly this layout.
//
// Blob structures name their pointer arrays as a count followed by an
// OffsetPtr to the first element; OffsetPtrArrayTransfer joins the two for
// the transfer, and StaticArrayTransfer presents a fixed C array.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

template<class T>
class OffsetPtr
{
public:
    typedef T value_type;

    OffsetPtr() { Store(0); }
    // Copies point at the same target from their own place.
    OffsetPtr(const OffsetPtr& other) { Set(other.Get()); }
    OffsetPtr& operator=(const OffsetPtr& other)
    {
        Set(other.Get());
        return *this;
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }

    void Set(T* target)
    {
        Store(target == nullptr ? 0 : std::int64_t(reinterpret_cast<std::uintptr_t>(target) - reinterpret_cast<std::uintptr_t>(this)));
    }
    void Reset() { Store(0); }

    T* Get() const
    {
        const std::int64_t offset = GetOffset();
        if (offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(this) + std::uintptr_t(offset));
    }
    bool IsNull() const { return GetOffset() == 0; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t index) const { return Get()[index]; }

    std::int64_t GetOffset() const
    {
        std::int64_t offset;
        memcpy(&offset, m_Offset, sizeof(offset));
        return offset;
    }

private:
    void Store(std::int64_t offset) { memcpy(m_Offset, &offset, sizeof(offset)); }

    alignas(4) unsigned char m_Offset[8];
};

static_assert(sizeof(OffsetPtr<int>) == 8 && alignof(OffsetPtr<int>) == 4,
              "a live offset pointer is an 8-byte distance on a 4-byte boundary");

// The count (a separate u32 field, visited first) and the pointer of one
// array, for the transfer of the pointer and its elements.
template<class T>
class OffsetPtrArrayTransfer
{
public:
    typedef T value_type;

    OffsetPtrArrayTransfer(OffsetPtr<T>& data, std::uint32_t& size) : m_Data(data), m_Size(size) {}

    OffsetPtr<T>& GetPointer() { return m_Data; }
    std::uint32_t size() const { return m_Size; }
    T* begin() { return m_Data.Get(); }
    T* end() { return m_Data.Get() + m_Size; }
    T& operator[](size_t index) { return m_Data[index]; }
    // For readers: the array now holds count elements at elements.
    void Assign(T* elements, std::uint32_t count)
    {
        m_Data.Set(elements);
        m_Size = count;
    }

private:
    OffsetPtr<T>& m_Data;
    std::uint32_t& m_Size;
};

// A fixed C array laid out in place, element after element.
template<class T, size_t kCount>
class StaticArrayTransfer
{
public:
    typedef T value_type;

    explicit StaticArrayTransfer(T (&data)[kCount]) : m_Data(data) {}

    static constexpr size_t size() { return kCount; }
    T& operator[](size_t index) { return m_Data[index]; }

private:
    T (&m_Data)[kCount];
};

// Readers of other transfer kinds allocate pointees and arrays through the
// transfer's user data, when it is one of these.
class OffsetPtrReadAllocator
{
public:
    virtual void* AllocateForRead(size_t size, size_t align) = 0;

protected:
    ~OffsetPtrReadAllocator() = default;
};

namespace offsetptr_detail
{
// The blob writer and sizer see offset pointers as such.
template<class TransferFunction>
constexpr bool kSeesOffsetPtr = requires(TransferFunction& t, OffsetPtr<int>& p) { t.TransferOffsetPtr(p); };

// The streamed reader, which can check a count against the bytes left; the
// type-tree reader has a cached reader too but finds arrays by name.
template<class TransferFunction>
constexpr bool kReadsByName = requires(TransferFunction& t, int& size) {
    t.GetCachedReader();
    t.BeginArrayTransfer("", "", size);
};
template<class TransferFunction>
constexpr bool kIsStreamedReader = requires(TransferFunction& t) { t.GetCachedReader(); } && !kReadsByName<TransferFunction>;


template<class T>
T* AllocateForRead(void* userData, std::uint64_t count)
{
    if (userData == nullptr || count == 0 || count > SIZE_MAX / sizeof(T))
        return nullptr;
    void* memory = static_cast<OffsetPtrReadAllocator*>(userData)->AllocateForRead(size_t(count) * sizeof(T), alignof(T));
    if (memory == nullptr)
        return nullptr;
    T* elements = static_cast<T*>(memory);
    for (std::uint64_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}

// The type-tree reader fills a vector; its elements then move to the array.
template<class T, class TransferFunction>
T* ReadArrayByName(std::uint32_t& count, T* existing, std::uint32_t existingCount, TransferFunction& transfer)
{
    dynamic_array<T> elements(kMemTempAlloc);
    elements.resize_initialized(existingCount);
    for (std::uint32_t i = 0; i < existingCount; ++i)
        elements[i] = existing[i];
    transfer.TransferSTLStyleArray(elements, kNoTransferFlags);
    count = std::uint32_t(elements.size());
    T* target = count == existingCount && count != 0 ? existing : AllocateForRead<T>(transfer.GetUserData(), count);
    if (target == nullptr)
    {
        count = 0;
        return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        target[i] = elements[i];
    return target;
}

// A fixed array through a vector as well: at most kCount stored elements are
// kept, and elements a shorter stored array lacks keep their values.
template<class T, class TransferFunction>
void TransferFixedArrayAsVector(T* data, size_t kCount, TransferFunction& transfer)
{
    dynamic_array<T> elements(kMemTempAlloc);
    elements.resize_initialized(kCount);
    for (size_t i = 0; i < kCount; ++i)
        elements[i] = data[i];
    transfer.TransferSTLStyleArray(elements, kNoTransferFlags);
    if (transfer.IsReading())
    {
        for (size_t i = 0; i < elements.size() && i < kCount; ++i)
            data[i] = elements[i];
    }
}
} // namespace offsetptr_detail

// Other kinds see a pointer as a node holding its pointee ("data"); stored
// data always holds it, so a null pointer stands for a default pointee.
template<class T>
class SerializeTraits<OffsetPtr<T>> : public SerializeTraitsBase<OffsetPtr<T>>
{
public:
    static const char* GetTypeString() { return "OffsetPtr"; }

    template<class TransferFunction>
    static void Transfer(OffsetPtr<T>& data, TransferFunction& transfer)
    {
        if constexpr (offsetptr_detail::kSeesOffsetPtr<TransferFunction>)
            transfer.TransferOffsetPtr(data);
        else
        {
            if (transfer.IsReading() && data.IsNull())
                data = offsetptr_detail::AllocateForRead<T>(transfer.GetUserData(), 1);
            if (data.IsNull())
            {
                T standIn = T();
                transfer.Transfer(standIn, "data");
            }
            else
                transfer.Transfer(*data, "data");
        }
    }
};

// Other kinds see an array as a "vector": its size, then its elements (the
// record's count field belongs to the blob layouts only).
template<class T>
class SerializeTraits<OffsetPtrArrayTransfer<T>> : public SerializeTraitsBase<OffsetPtrArrayTransfer<T>>
{
public:
    typedef T element_type;
    static const char* GetTypeString() { return "vector"; }
    static bool IsContainer() { return true; }

    template<class TransferFunction>
    static void Transfer(OffsetPtrArrayTransfer<T>& data, TransferFunction& transfer)
    {
        if constexpr (offsetptr_detail::kSeesOffsetPtr<TransferFunction>)
            transfer.TransferOffsetPtrArray(data);
        else if constexpr (offsetptr_detail::kIsStreamedReader<TransferFunction>)
            ReadElements(data, transfer);
        else if constexpr (offsetptr_detail::kReadsByName<TransferFunction>)
        {
            std::uint32_t count = 0;
            T* elements = offsetptr_detail::ReadArrayByName(count, data.begin(), data.size(), transfer);
            data.Assign(elements, count);
        }
        else if (transfer.IsWriting())
        {
            std::uint32_t count = data.size();
            transfer.Transfer(count, "size");
            for (std::uint32_t i = 0; i < count; ++i)
                transfer.Transfer(data[i], "data");
        }
        else
            transfer.TransferSTLStyleArray(data, kNoTransferFlags);
        if constexpr (sizeof(T) == 1)
            transfer.Align();
    }

private:
    template<class TransferFunction>
    static void ReadElements(OffsetPtrArrayTransfer<T>& data, TransferFunction& transfer)
    {
        std::uint32_t count = 0;
        transfer.Transfer(count, "size");
        // A count the rest of the data cannot hold is reported by the range check.
        if (!transfer.GetCachedReader().CanReadElements(count, sizeof(T) < 4 ? sizeof(T) : 4))
        {
            data.Assign(nullptr, 0);
            return;
        }
        T* elements = data.size() == count && count != 0 ? data.begin() : offsetptr_detail::AllocateForRead<T>(transfer.GetUserData(), count);
        if (elements == nullptr)
        {
            // Nowhere to put them: the elements are read past and the array stays empty.
            for (std::uint32_t i = 0; i < count; ++i)
            {
                T standIn = T();
                transfer.Transfer(standIn, "data");
            }
            data.Assign(nullptr, 0);
            return;
        }
        data.Assign(elements, count);
        for (std::uint32_t i = 0; i < count; ++i)
            transfer.Transfer(elements[i], "data");
    }
};

// Blob layouts hold the elements in place; every other kind stores a fixed
// array like a vector ("staticvector": count, elements). Readers keep at most
// kCount stored elements and read past the surplus; elements a shorter stored
// array lacks keep their values.
template<class T, size_t kCount>
class SerializeTraits<StaticArrayTransfer<T, kCount>> : public SerializeTraitsBase<StaticArrayTransfer<T, kCount>>
{
public:
    typedef T element_type;
    static const char* GetTypeString() { return "staticvector"; }

    template<class TransferFunction>
    static void Transfer(StaticArrayTransfer<T, kCount>& data, TransferFunction& transfer)
    {
        if constexpr (offsetptr_detail::kSeesOffsetPtr<TransferFunction>)
        {
            for (size_t i = 0; i < kCount; ++i)
                transfer.Transfer(data[i], "data");
        }
        else if constexpr (offsetptr_detail::kIsStreamedReader<TransferFunction>)
            ReadElements(data, transfer);
        else
            offsetptr_detail::TransferFixedArrayAsVector(&data[0], kCount, transfer);
    }

private:
    template<class TransferFunction>
    static void ReadElements(StaticArrayTransfer<T, kCount>& data, TransferFunction& transfer)
    {
        std::uint32_t count = 0;
        transfer.Transfer(count, "size");
        // A count the rest of the data cannot hold is reported by the range check.
        if (!transfer.GetCachedReader().CanReadElements(count, sizeof(T) < 4 ? sizeof(T) : 4))
            return;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (i < kCount)
                transfer.Transfer(data[i], "data");
            else
            {
                T surplus = T();
                transfer.Transfer(surplus, "data");
            }
        }
    }
};

// Where a value starts inside a blob structure: its own alignment, except
// that offset pointers (and the arrays behind them) sit on 4 bytes.
template<class T>
struct BlobAlignment
{
    static constexpr size_t value = alignof(T);
};

template<class T>
struct BlobAlignment<OffsetPtr<T>>
{
    static constexpr size_t value = 4;
};

template<class T>
struct BlobAlignment<OffsetPtrArrayTransfer<T>>
{
    static constexpr size_t value = 4;
};

template<class T, size_t kCount>
struct BlobAlignment<StaticArrayTransfer<T, kCount>>
{
    static constexpr size_t value = BlobAlignment<T>::value;
};

// An array field of a blob structure: the OffsetPtr member x holding count
// elements, count being a u32 member transferred before it.
#define TRANSFER_BLOB_ARRAY(x, count)                                                   \
    do                                                                                  \
    {                                                                                   \
        OffsetPtrArrayTransfer<typename decltype(x)::value_type> x##Transfer(x, count); \
        transfer.Transfer(x##Transfer, #x);                                             \
    } while (0)

// A fixed C array member x of a blob structure.
#define TRANSFER_STATIC_ARRAY(x)                                                                      \
    do                                                                                                \
    {                                                                                                 \
        StaticArrayTransfer<std::remove_all_extents_t<decltype(x)>, std::extent_v<decltype(x)>> x##Transfer(x); \
        transfer.Transfer(x##Transfer, #x);                                                           \
    } while (0)
