/*
 * Reads, writes and lazily fills reference slots at raw addresses inside a holder.
 * GetOrCreateObjectStoredInField loads the slot first and allocates only when it is null, and the
 * new object reaches the field through StoreReferenceAt.
 */
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ManagedObjectFields.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <mono/metadata/object.h>

#include <cstring>

MonoObject* LoadReferenceAt(const char* address)
{
    MonoObject* value;
    std::memcpy(&value, address, sizeof(value));
    return value;
}

void StoreReferenceAt(const GeneralMonoObject& holder, char* address, MonoObject* value)
{
    // The field barrier needs the owning object; value-type data has no object of its own to name,
    // so the generic barrier works from the address alone.
    if (holder.isManagedObject)
        scripting_gc_wbarrier_set_field(static_cast<MonoObject*>(holder.instance), address, value);
    else
        mono_gc_wbarrier_generic_store(address, value);
}

MonoObject* GetOrCreateObjectStoredInField(MonoClassField* field, MonoClass* fieldClass, const GeneralMonoObject& holder, bool store)
{
    char* address = FieldAddressOf(holder, int(scripting_field_get_offset(field)));
    if (MonoObject* existing = LoadReferenceAt(address))
        return existing;
    MonoObject* created = scripting_object_new(fieldClass);
    if (created == nullptr)
        return nullptr;
    mono_runtime_object_init_log_exception(created);
    if (store)
        StoreReferenceAt(holder, address, created);
    return created;
}
