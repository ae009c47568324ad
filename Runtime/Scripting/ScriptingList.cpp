#include "Runtime/Scripting/ScriptingList.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
    // Element type codes of the runtime's type signatures.
    const int kTypeInt32 = 0x08;
    const int kTypeSingleDimensionArray = 0x1d;

    int s_ItemsOffset = -1;
    int s_SizeOffset = -1;
    int s_VersionOffset = -1;

    int OffsetOf(MonoClass* list, const char* name, int expectedType)
    {
        MonoClassField* field = scripting_class_get_field_from_name(list, name);
        if (field == nullptr || scripting_type_get_type(scripting_field_get_type(field)) != expectedType)
            return -1;
        // The object header comes first: no field lies at 0.
        const int offset = int(scripting_field_get_offset(field));
        return offset > 0 ? offset : -1;
    }

    char* At(MonoObject* list, int offset)
    {
        return reinterpret_cast<char*>(list) + offset;
    }
}

namespace Scripting
{
    bool ResolveScriptingListLayout()
    {
        MonoClass* list = scripting_class_from_name(scripting_get_corlib(), "System.Collections.Generic", "List`1");
        s_ItemsOffset = list != nullptr ? OffsetOf(list, "_items", kTypeSingleDimensionArray) : -1;
        s_SizeOffset = list != nullptr ? OffsetOf(list, "_size", kTypeInt32) : -1;
        s_VersionOffset = list != nullptr ? OffsetOf(list, "_version", kTypeInt32) : -1;
        if (HasScriptingListLayout())
            return true;
        ErrorString("The runtime's List<T> lacks the fields _items, _size and _version");
        s_ItemsOffset = s_SizeOffset = s_VersionOffset = -1;
        return false;
    }

    bool HasScriptingListLayout()
    {
        return s_ItemsOffset > 0 && s_SizeOffset > 0 && s_VersionOffset > 0;
    }

    MonoArray* GetScriptingListItems(MonoObject* list)
    {
        MonoArray* items;
        std::memcpy(&items, At(list, s_ItemsOffset), sizeof(items));
        return items;
    }

    void SetScriptingListItems(MonoObject* list, MonoArray* items)
    {
        scripting_gc_wbarrier_set_field(list, At(list, s_ItemsOffset), reinterpret_cast<MonoObject*>(items));
    }

    int GetScriptingListSize(MonoObject* list)
    {
        int size;
        std::memcpy(&size, At(list, s_SizeOffset), sizeof(size));
        return size;
    }

    int GetScriptingListUsableSize(MonoObject* list)
    {
        const int size = GetScriptingListSize(list);
        MonoArray* items = GetScriptingListItems(list);
        const int length = items != nullptr ? int(scripting_array_length(items)) : 0;
        return size < 0 ? 0 : (size > length ? length : size);
    }

    void SetScriptingListSize(MonoObject* list, int size)
    {
        std::memcpy(At(list, s_SizeOffset), &size, sizeof(size));
    }

    int GetScriptingListVersion(MonoObject* list)
    {
        int version;
        std::memcpy(&version, At(list, s_VersionOffset), sizeof(version));
        return version;
    }

    void SetScriptingListVersion(MonoObject* list, int version)
    {
        std::memcpy(At(list, s_VersionOffset), &version, sizeof(version));
    }
}
