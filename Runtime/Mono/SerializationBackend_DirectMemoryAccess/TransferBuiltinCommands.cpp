#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferBuiltinCommands.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <mono/metadata/object.h>

#include <climits>
#include <vector>

namespace
{
    typedef std::vector<NorvoStr, stl_allocator<NorvoStr, kMemTempAllocId, 16>> TempStringArray;

    void StoreNewString(const GeneralMonoObject& holder, char* address, const NorvoStr& text)
    {
        StoreReferenceAt(holder, address, reinterpret_cast<MonoObject*>(scripting_string_new(text.c_str())));
    }

    void FillStringArray(MonoArray* array, const TempStringArray& texts)
    {
        for (size_t i = 0; i < texts.size(); ++i)
            Scripting::SetScriptingArrayStringElementImpl(array, uint32_t(i), scripting_string_new(texts[i].c_str()));
    }
}

namespace builtin_detail
{
    char* ArrayElementAddress(MonoArray* array, int index, int elementSize)
    {
        return static_cast<char*>(scripting_array_element_ptr(array, uint32_t(index), uint32_t(elementSize)));
    }

    int CollectionCount(const ArrayInfo& info)
    {
        if (info.array == nullptr || info.count <= 0)
            return 0;
        const uint32_t length = scripting_array_length(info.array);
        return uint32_t(info.count) < length ? info.count : int(length);
    }

    MonoArray* ArrayForCount(ArrayInfo& info, MonoClass* elementClass, int count)
    {
        if (info.array != nullptr && info.count == count &&
            scripting_object_get_class(reinterpret_cast<MonoObject*>(info.array)) == scripting_array_class_get(elementClass, 1) &&
            scripting_array_length(info.array) >= uint32_t(count))
            return info.array;
        MonoArray* array = scripting_array_new(elementClass, scripting_class_array_element_size(elementClass), uint32_t(count));
        if (array != nullptr)
            info = ArrayInfo{array, count};
        return array;
    }

    bool RefuseStreamedCount(CachedReader& reader, std::uint32_t count, std::uint64_t minimumElementSize)
    {
        if (count > std::uint32_t(INT_MAX))
        {
            reader.OutOfBoundsError(reader.GetPosition(), std::uint64_t(count) * (minimumElementSize > 0 ? minimumElementSize : 1));
            return true;
        }
        return !reader.CanReadElements(count, minimumElementSize);
    }

    bool BeginSafeArray(SafeBinaryRead& reader, int& count, bool& opened)
    {
        count = 0;
        opened = false;
        CachedReader& cache = reader.GetCachedReader();
        // The reader takes a negative stored count for 0; the field is kept
        // instead, as for any other damaged count.
        if (reader.BeginTransfer("Array", "Array", nullptr, false) != SafeBinaryRead::kNotFound)
        {
            std::int32_t stored = 0;
            const int sizeResult = reader.BeginTransfer("size", "int", nullptr, false);
            if (sizeResult > 0)
                reader.ReadStoredValue(stored);
            if (sizeResult != SafeBinaryRead::kNotFound)
                reader.EndTransfer();
            reader.EndTransfer();
            if (stored < 0)
            {
                cache.OutOfBoundsError(cache.GetRangeEnd(), 1);
                return false;
            }
        }
        const bool damagedBefore = cache.HasOutOfBoundsError();
        int size = 0;
        if (!reader.BeginArrayTransfer("Array", "Array", size))
            return true;
        opened = true;
        if (!damagedBefore && cache.HasOutOfBoundsError())
            return false;
        count = size;
        return true;
    }

    MonoString* StringAt(const char* address)
    {
        return reinterpret_cast<MonoString*>(LoadReferenceAt(address));
    }

    NorvoStr TextOf(MonoString* string)
    {
        if (string == nullptr)
            return NorvoStr();
        return NorvoStr(scripting_cpp_string_for(string).c_str());
    }

    bool HoldsAsciiText(MonoString* string, const char* text, size_t length)
    {
        if (string == nullptr || size_t(mono_string_length(string)) != length)
            return false;
        const mono_unichar2* units = mono_string_chars(string);
        for (size_t i = 0; i < length; ++i)
        {
            const unsigned char byte = static_cast<unsigned char>(text[i]);
            if (byte >= 0x80 || units[i] != byte)
                return false;
        }
        return true;
    }
}

using namespace builtin_detail;

void WriteStringField(StreamedBinaryWrite<false>& writer, const char* address)
{
    NorvoStr text = TextOf(StringAt(address));
    writer.TransferSTLStyleArray(text);
    writer.Align();
}

template<bool kSwap>
void ReadStringField(StreamedBinaryRead<kSwap>& reader, const GeneralMonoObject& holder, char* address)
{
    CachedReader& cache = reader.GetCachedReader();
    const bool damagedBefore = cache.HasOutOfBoundsError();
    NorvoStr text;
    reader.TransferSTLStyleArray(text);
    reader.Align();
    // A count the data cannot hold leaves the field as it was.
    if (!damagedBefore && cache.HasOutOfBoundsError())
        return;
    StoreNewString(holder, address, text);
}

template void ReadStringField<false>(StreamedBinaryRead<false>&, const GeneralMonoObject&, char*);
template void ReadStringField<true>(StreamedBinaryRead<true>&, const GeneralMonoObject&, char*);

void SafeReadStringField(SafeBinaryRead& reader, const char* name, const GeneralMonoObject& holder, char* address)
{
    SafeBinaryRead::ConversionFunction* converter = nullptr;
    const int result = reader.BeginTransfer(name, "string", &converter, false);
    if (result == SafeBinaryRead::kNotFound)
        return;
    CachedReader& cache = reader.GetCachedReader();
    const bool damagedBefore = cache.HasOutOfBoundsError();
    NorvoStr text;
    if (result > 0)
        reader.TransferSTLStyleArray(text, TransferMetaFlags(1));
    else if (converter != nullptr)
        converter(&text, reader);
    reader.EndTransfer();
    if (!damagedBefore && cache.HasOutOfBoundsError())
        return;
    if (reader.DidReadLastProperty())
        StoreNewString(holder, address, text);
}

void DeclareStringField(ProxyTransfer& proxy, const char* name, TransferMetaFlags flags)
{
    NorvoStr text;
    proxy.BeginTransfer(name, "string", reinterpret_cast<char*>(&text), flags);
    proxy.TransferSTLStyleArray(text, TransferMetaFlags(1));
    proxy.Align();
    proxy.EndTransfer();
}

void WriteStringArray(StreamedBinaryWrite<false>& writer, const ArrayInfo& info)
{
    const std::int32_t count = CollectionCount(info);
    writer.GetCachedWriter().Write(count);
    for (int i = 0; i < count; ++i)
    {
        NorvoStr text = TextOf(*Scripting::GetScriptingArrayStringElementImpl(info.array, uint32_t(i)));
        writer.TransferSTLStyleArray(text);
        writer.Align();
    }
}

template<bool kSwap>
void ReadStringArray(StreamedBinaryRead<kSwap>& reader, ArrayInfo& info, MonoClass* elementClass)
{
    CachedReader& cache = reader.GetCachedReader();
    std::uint32_t stored = 0;
    reader.TransferBasicData(stored);
    // Every element takes at least its 4-byte length.
    if (RefuseStreamedCount(cache, stored, 4))
        return;
    const bool damagedBefore = cache.HasOutOfBoundsError();
    TempStringArray texts(stored);
    for (NorvoStr& text : texts)
    {
        reader.TransferSTLStyleArray(text);
        reader.Align();
    }
    if (!damagedBefore && cache.HasOutOfBoundsError())
        return;
    if (MonoArray* array = ArrayForCount(info, elementClass, int(stored)))
        FillStringArray(array, texts);
}

template void ReadStringArray<false>(StreamedBinaryRead<false>&, ArrayInfo&, MonoClass*);
template void ReadStringArray<true>(StreamedBinaryRead<true>&, ArrayInfo&, MonoClass*);

void SafeReadStringArray(SafeBinaryRead& reader, const StaticTransferFieldInfo& field, ArrayInfo& info)
{
    if (reader.BeginTransfer(field.fieldName, "vector", nullptr, true) == SafeBinaryRead::kNotFound)
        return;
    int count = 0;
    bool opened = false;
    bool intact = BeginSafeArray(reader, count, opened);
    TempStringArray texts;
    if (intact)
    {
        texts.resize(size_t(count));
        CachedReader& cache = reader.GetCachedReader();
        const bool damagedBefore = cache.HasOutOfBoundsError();
        for (NorvoStr& text : texts)
        {
            SafeBinaryRead::ConversionFunction* converter = nullptr;
            const int result = reader.BeginTransfer("data", "string", &converter, false);
            if (result == SafeBinaryRead::kNotFound)
                continue;
            if (result > 0)
                reader.TransferSTLStyleArray(text, TransferMetaFlags(1));
            else if (converter != nullptr)
                converter(&text, reader);
            reader.EndTransfer();
        }
        intact = damagedBefore || !cache.HasOutOfBoundsError();
    }
    if (opened)
        reader.EndArrayTransfer();
    reader.EndTransfer();
    if (!intact || !reader.DidReadLastProperty())
        return;
    if (MonoArray* array = ArrayForCount(info, field.valueClass, count))
        FillStringArray(array, texts);
}

void DeclareStringArray(ProxyTransfer& proxy, const StaticTransferFieldInfo& field)
{
    NorvoStr text;
    proxy.BeginTransfer(field.fieldName, "vector", reinterpret_cast<char*>(&text), field.metaFlags);
    int size = 0;
    proxy.BeginArrayTransfer("Array", "Array", size, kNoTransferFlags);
    DeclareStringField(proxy, "data", kNoTransferFlags);
    proxy.EndArrayTransfer();
    proxy.EndTransfer();
}
