#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferManagedObjectCommands.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/FieldSelection.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ManagedObjectFields.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
    const std::uint32_t kTypeSerializable = 0x2000;

    MonoObject* NewConstructed(MonoClass* klass)
    {
        MonoObject* created = scripting_object_new(klass);
        if (created != nullptr)
            mono_runtime_object_init_log_exception(created);
        return created;
    }
}

bool CanTransferTypeAsNestedObject(MonoClass* klass)
{
    if (klass == nullptr || (scripting_class_get_flags(klass) & kTypeSerializable) == 0)
        return false;
    if (scripting_class_is_abstract(klass) || scripting_class_is_interface(klass))
        return false;
    MonoImage* image = scripting_class_get_image(klass);
    if (image == scripting_get_corlib())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr && manager->GetAssemblyIndexFromImage(image) != -1;
}

namespace managedobject_detail
{
    GeneralMonoObject NestedInstance(const GeneralMonoObject& holder, const StaticTransferFieldInfo& field)
    {
        const bool isValueType = field.valueTypeCode == kTypeValueType;
        if (holder.instance == nullptr)
        {
            // Type trees over collections run without instances. The object
            // only carries the addresses of this run: not stored, no handle.
            return GeneralMonoObject{true, isValueType ? nullptr : scripting_object_new(field.fieldClass), field.fieldClass};
        }
        if (isValueType)
            return GeneralMonoObject{false, FieldAddressOf(holder, field.fieldOffset), field.fieldClass};
        return GeneralMonoObject{true, GetOrCreateObjectStoredInField(field.field, field.fieldClass, holder, true), field.fieldClass};
    }

    GeneralMonoObject ElementInstance(MonoArray* array, int index, MonoClass* elementClass)
    {
        return ArrayElements(array, elementClass).At(index);
    }

    // A null array (a walk of no elements) asks nothing.
    ArrayElements::ArrayElements(MonoArray* array, MonoClass* elementClass)
        : m_Array(array), m_ElementClass(elementClass), m_ElementSize(0), m_ValueElements(false)
    {
        if (array == nullptr)
            return;
        m_ElementSize = scripting_array_element_size(scripting_object_get_class(reinterpret_cast<MonoObject*>(array)));
        m_ValueElements = scripting_class_is_valuetype(elementClass);
    }

    GeneralMonoObject ArrayElements::At(int index) const
    {
        char* address = static_cast<char*>(scripting_array_element_ptr(m_Array, uint32_t(index), m_ElementSize));
        if (m_ValueElements)
            return GeneralMonoObject{false, address, m_ElementClass};
        MonoObject* element = LoadReferenceAt(address);
        if (element == nullptr)
        {
            element = NewConstructed(m_ElementClass);
            Scripting::SetScriptingArrayObjectElementImpl(m_Array, uint32_t(index), element);
        }
        return GeneralMonoObject{true, element, m_ElementClass};
    }

    const SerializationCommand* TakeBlock(RuntimeSerializationCommandInfo& info, int count)
    {
        SerializationCommandQueueCursor& cursor = *info.cursor;
        const SerializationCommand* block = cursor.next;
        cursor.next += count;
        cursor.remaining = int(cursor.end - cursor.next);
        return block;
    }

    void RunBlock(const SerializationCommand* block, int count, const GeneralMonoObject& object, void* transfer)
    {
        if (count == 0)
            return;
        RuntimeSerializationCommandInfo nested{};
        nested.object = object;
        nested.transfer = transfer;
        RunSerializationCommands(block, count, nested);
    }

    bool RefuseElementCount(CachedReader& reader, std::uint32_t count)
    {
        // Elements of a class without stored fields take no bytes; the
        // count still may not pass what is left.
        return builtin_detail::RefuseStreamedCount(reader, count, 1);
    }

    void SafeReadManagedObjectArray(SafeBinaryRead& reader, const SerializationCommandArguments& arguments, ArrayInfo& array,
                                    const SerializationCommand* block)
    {
        const StaticTransferFieldInfo& field = arguments.staticInfo;
        const int commands = arguments.nestedCommandCount;
        if (reader.BeginTransfer(field.fieldName, arguments.elementTypeName, nullptr, true) == SafeBinaryRead::kNotFound)
            return;
        int count = 0;
        bool opened = false;
        const bool intact = builtin_detail::BeginSafeArray(reader, count, opened);
        if (intact && opened && builtin_detail::ArrayForCount(array, field.valueClass, count) != nullptr)
        {
            const char* elementTypeName = scripting_class_get_name(field.valueClass);
            const ArrayElements walk(array.array, field.valueClass);
            for (int i = 0; i < count; ++i)
            {
                const GeneralMonoObject element = walk.At(i);
                const int result = reader.BeginTransfer("data", elementTypeName, nullptr, true);
                if (result == SafeBinaryRead::kNotFound)
                    continue;
                if (result > 0)
                    RunBlock(block, commands, element, &reader);
                reader.EndTransfer();
            }
        }
        if (opened)
            reader.EndArrayTransfer();
        reader.EndTransfer();
    }
}
