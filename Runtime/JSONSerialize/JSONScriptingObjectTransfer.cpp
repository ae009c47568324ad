/*
 * Moves the serialized fields of managed script objects to and from JSON, through handlers for
 * strings, references, arrays of both, and nested objects that the JSON command queues run.
 * TransferScriptingObject gives a shared driver the reader or writer, a signature and a queue
 * builder, and each handler works from the static info of its field. String and reference handlers
 * read into a native temporary and change managed memory only once the reader reports the property
 * as read. Nested handlers take a block of commands and run it on one object or on each array
 * element, between paired begin and end calls that keep the current node right.
 */
#include "Runtime/JSONSerialize/JSONScriptingObjectTransfer.h"

#include "Runtime/JSONSerialize/JSONScriptCommands.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/CachedSerializationData.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommandQueueBuilderTemplates.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationScriptingClasses.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <string>

// Both specialisations have to stand before the queue builder is instantiated for the JSON kinds
// further down: C++ does not allow a template to be specialised after a use that has already
// instantiated it.
template<>
struct ScriptTransferCommands<JSONRead> : JSONScriptTransferCommands<JSONRead>
{
};
template<>
struct ScriptTransferCommands<JSONWrite> : JSONScriptTransferCommands<JSONWrite>
{
};

namespace jsoncommand_detail
{
    namespace
    {
        void StoreString(const GeneralMonoObject& holder, char* address, const NorvoStr& text)
        {
            StoreReferenceAt(holder, address, reinterpret_cast<MonoObject*>(scripting_string_new(text.data(), uint32_t(text.size()))));
        }

        int InstanceIDAt(const char* address)
        {
            return Scripting::GetInstanceIDFromScriptingWrapper(LoadReferenceAt(address));
        }
    }

    // The text goes into a temporary first, so a property that was not read leaves the managed
    // field with the string it had.
    void TransferField(JSONRead& reader, StringKind, const StaticTransferFieldInfo& field, const GeneralMonoObject& holder)
    {
        NorvoStr text;
        reader.Transfer(text, field.fieldName, field.metaFlags);
        if (!reader.DidReadLastProperty())
            return;
        // Overwriting a save with itself mostly meets the same text: making
        // the managed string is the dearest step of the read.
        char* address = FieldAddressOf(holder, field.fieldOffset);
        // On a match the field keeps the very string object it had. A false answer for equal text
        // would cost no more than a new string with the same content.
        if (!builtin_detail::HoldsAsciiText(builtin_detail::StringAt(address), text.data(), text.size()))
            StoreString(holder, address, text);
    }

    // A null string is written "" and stays null.
    // The text goes from the converted string to the document with no copy
    // in between; the node takes it up to its first NUL, as TextOf does.
    void TransferField(JSONWrite& writer, StringKind, const StaticTransferFieldInfo& field, const GeneralMonoObject& holder)
    {
        // This handler builds its node by hand, so it has to test the skip flag itself, and before
        // BeginField, as a return after that would leave the node without its EndField.
        if ((field.metaFlags & kMetaJSONSkip) != 0)
            return;
        MonoString* string = builtin_detail::StringAt(FieldAddressOf(holder, field.fieldOffset));
        // The named string keeps the characters alive for the c_str() pointer used below, and the
        // empty one stands in for null so that the pointer is valid in both cases.
        const std::string text = string != nullptr ? scripting_cpp_string_for(string) : std::string();
        // BeginField gets only the flags and returns the parent; the member's name comes in at
        // EndField, which needs that same parent back.
        JSONValue* parent = writer.BeginField(field.metaFlags);
        writer.TransferStringToCurrentNode(text.c_str());
        writer.EndField(parent, field.fieldName);
    }

    // The whole list is read before the managed array is touched, because its length decides the
    // array's size: for two texts ArrayToFill is asked for two elements, and slots 0 and 1 are
    // then set.
    void TransferArray(JSONRead& reader, StringKind, const StaticTransferFieldInfo& field, ArrayInfo& info)
    {
        TempVector<NorvoStr> texts;
        reader.Transfer(texts, field.fieldName, field.metaFlags);
        if (!reader.DidReadLastProperty())
            return;
        // The elements go into the array returned here and not into a pointer taken from info
        // beforehand. Null means there is nothing to fill.
        MonoArray* array = ArrayToFill(info, field.valueClass, texts.size());
        if (array == nullptr)
            return;
        // Unlike the single field, each element gets a new string without a look at the one it
        // holds.
        for (size_t i = 0; i < texts.size(); ++i)
            Scripting::SetScriptingArrayStringElementImpl(array, uint32_t(i),
                                                         scripting_string_new(texts[i].data(), uint32_t(texts[i].size())));
    }

    void TransferArray(JSONWrite& writer, StringKind, const StaticTransferFieldInfo& field, ArrayInfo& info)
    {
        // With a count of zero the loop does not touch info.array, and an empty list is still
        // handed to the writer under the field's name.
        const int count = builtin_detail::CollectionCount(info);
        TempVector<NorvoStr> texts(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            texts[size_t(i)] = builtin_detail::TextOf(*Scripting::GetScriptingArrayStringElementImpl(info.array, uint32_t(i)));
        writer.Transfer(texts, field.fieldName, field.metaFlags);
    }

    // The reference's m_FileID is the instance ID; only a member that is
    // there changes the field (to null for an ID that names no object).
    void TransferField(JSONRead& reader, ReferenceKind, const StaticTransferFieldInfo& field, const GeneralMonoObject& holder)
    {
        PPtr<Object> reference;
        reader.Transfer(reference, field.fieldName, field.metaFlags);
        if (!reader.DidReadLastProperty())
            return;
        // The ID is resolved only after the check above, so a property that was not read starts no
        // lookup and leaves the reference alone.
        MonoObject* target = TransferPPtrToMonoObject(reference.GetInstanceID(), field.valueClass, nullptr, reader.GetFlags());
        StoreReferenceAt(holder, FieldAddressOf(holder, field.fieldOffset), target);
    }

    void TransferField(JSONWrite& writer, ReferenceKind, const StaticTransferFieldInfo& field, const GeneralMonoObject& holder)
    {
        // What goes out is the instance ID of the referenced object, not its content, so
        // references that form a cycle cannot make the writer loop.
        PPtr<Object> reference(InstanceIDAt(FieldAddressOf(holder, field.fieldOffset)));
        writer.Transfer(reference, field.fieldName, field.metaFlags);
    }

    // Works as the string array does: IDs first, then the array sized to their number, then one
    // lookup for each slot, with slot i taken from references[i].
    void TransferArray(JSONRead& reader, ReferenceKind, const StaticTransferFieldInfo& field, ArrayInfo& info)
    {
        TempVector<PPtr<Object>> references;
        reader.Transfer(references, field.fieldName, field.metaFlags);
        if (!reader.DidReadLastProperty())
            return;
        MonoArray* array = ArrayToFill(info, field.valueClass, references.size());
        if (array == nullptr)
            return;
        for (size_t i = 0; i < references.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(
                array, uint32_t(i), TransferPPtrToMonoObject(references[i].GetInstanceID(), field.valueClass, nullptr, reader.GetFlags()));
    }

    void TransferArray(JSONWrite& writer, ReferenceKind, const StaticTransferFieldInfo& field, ArrayInfo& info)
    {
        const int count = builtin_detail::CollectionCount(info);
        TempVector<PPtr<Object>> references(static_cast<size_t>(count));
        // The managed elements are turned into plain IDs here, so the writer sees a native list
        // and no managed memory.
        for (int i = 0; i < count; ++i)
            references[size_t(i)] =
                PPtr<Object>(Scripting::GetInstanceIDFromScriptingWrapper(*Scripting::GetScriptingArrayObjectElementImpl(info.array, uint32_t(i))));
        writer.Transfer(references, field.fieldName, field.metaFlags);
    }

    // The nested object is found (or made and stored) first, so a null field
    // holds a new object afterwards even when the member is missing.
    void TransferNested(JSONRead& reader, const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info, std::false_type)
    {
        using namespace managedobject_detail;
        const StaticTransferFieldInfo& field = arguments.staticInfo;
        const int count = arguments.nestedCommandCount;
        // The block is taken before any return, so the nested commands are claimed even when the
        // member is missing and are not left for the outer object's run.
        const SerializationCommand* block = TakeBlock(info, count);
        const GeneralMonoObject nested = NestedInstance(info.object, field);
        // Each nesting level keeps its own state in its own stack frame, so with an object inside
        // an object each EndField goes back to the node its own BeginField left.
        JSONRead::FieldState state;
        if (!reader.BeginField(field.fieldName, field.typeName, field.metaFlags, state))
            return;
        RunBlock(block, count, nested, &reader);
        reader.EndField(state);
    }

    // The block and the instance are taken before the skip test, as in the reader. NestedInstance
    // is the same call as there, so writing can also put a new object into a null field, even a
    // skipped one.
    void TransferNested(JSONWrite& writer, const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info, std::false_type)
    {
        using namespace managedobject_detail;
        const StaticTransferFieldInfo& field = arguments.staticInfo;
        const int count = arguments.nestedCommandCount;
        const SerializationCommand* block = TakeBlock(info, count);
        const GeneralMonoObject nested = NestedInstance(info.object, field);
        if ((field.metaFlags & kMetaJSONSkip) != 0)
            return;
        // A nested object that writes nothing leaves no member.
        JSONValue* parent = writer.BeginField(field.metaFlags);
        RunBlock(block, count, nested, &writer);
        writer.EndField(parent, field.fieldName);
    }

    // The std::true_type overload handles arrays of nested objects. A JSON null empties the array,
    // a JSON array sizes and fills it, and a node of another kind is reported and leaves the array
    // as it is.
    void TransferNested(JSONRead& reader, const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info, std::true_type)
    {
        using namespace managedobject_detail;
        const StaticTransferFieldInfo& field = arguments.staticInfo;
        const int count = arguments.nestedCommandCount;
        const SerializationCommand* block = TakeBlock(info, count);
        ArrayInfo& array = *info.arrayInfo;
        JSONRead::FieldState state;
        if (!reader.BeginField(field.fieldName, "Array", field.metaFlags, state))
            return;
        const JSONNodeKind kind = reader.GetCurrentKind();
        if (kind == JSONNodeKind::kNull)
        {
            // Only an array with elements is changed: one of three becomes one of zero, while one
            // that already counts zero is left alone.
            if (builtin_detail::CollectionCount(array) > 0)
                ArrayToFill(array, field.valueClass, 0);
        }
        else if (kind == JSONNodeKind::kArray)
        {
            const int elements = reader.StartSequence();
            // When there is no array to fill, the elements are passed over without a return, since
            // EndField below still has to run.
            if (ArrayToFill(array, field.valueClass, size_t(elements)) != nullptr)
            {
                const char* elementTypeName = arguments.elementTypeName != nullptr ? arguments.elementTypeName : "Generic Mono";
                // Built after ArrayToFill, because array.array must be the array that call settled
                // on.
                const ArrayElements walk(array.array, field.valueClass);
                // The block was taken once and is run again for each element: two plain commands
                // and three elements make six field transfers.
                for (int i = 0; i < elements; ++i)
                {
                    JSONRead::FieldState element;
                    // LeaveElement has to follow before the next index is entered, so that the
                    // index counts in the array and not inside the element just read.
                    reader.EnterElement(i, elementTypeName, element);
                    RunBlock(block, count, walk.At(i), &reader);
                    reader.LeaveElement(element);
                }
            }
        }
        else
        {
            reader.ReportUnexpectedNodeType();
        }
        reader.EndField(state);
    }

    // Null class elements are replaced by new objects in the array being
    // written; an element that writes nothing is left out.
    void TransferNested(JSONWrite& writer, const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info, std::true_type)
    {
        using namespace managedobject_detail;
        const StaticTransferFieldInfo& field = arguments.staticInfo;
        const int count = arguments.nestedCommandCount;
        const SerializationCommand* block = TakeBlock(info, count);
        const ArrayInfo& array = *info.arrayInfo;
        if ((field.metaFlags & kMetaJSONSkip) != 0)
            return;
        const int elements = builtin_detail::CollectionCount(array);
        JSONValue* parent = writer.BeginField(field.metaFlags);
        writer.StartSequence(elements);
        // The walk yields the objects in index order, and the same block runs on each with that
        // element as its holder.
        const ArrayElements walk(array.array, field.valueClass);
        for (int i = 0; i < elements; ++i)
        {
            const GeneralMonoObject element = walk.At(i);
            // As elements that write nothing are left out, positions can shift: if the second of
            // three writes nothing, the third stands at index 1 and is read back there.
            JSONValue* node = writer.BeginElement();
            RunBlock(block, count, element, &writer);
            writer.EndElement(node);
        }
        writer.EndField(parent, field.fieldName);
    }
}

// Explicit instantiations put the code of both templates for each JSON kind into this translation
// unit, where the handlers and specialisations above are visible.
#define NORVO_INSTANTIATE_JSON_QUEUE_BUILDER(Kind)                                                                          \
    template void BuildSerializationCommandQueueFor<Kind>(const BuildSerializationCommandQueueArgs&, SerializationCommandQueueBuilder&, \
                                                          bool);                                                            \
    template void EmitSerializationCommandsForField<Kind>(const TransferField_Info&, SerializationCommandQueueBuilder&);
NORVO_FOR_EACH_JSON_TRANSFER_KIND(NORVO_INSTANTIATE_JSON_QUEUE_BUILDER)
#undef NORVO_INSTANTIATE_JSON_QUEUE_BUILDER

template<>
void TransferScriptingObject<JSONRead>(JSONRead& transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* scriptCache)
{
    // The signature and the builder must name the same kind, and must be the pair that
    // AddJSONQueuesToSerializationCache uses; a read queue run with a writer would treat the
    // object behind the pointer as the wrong type.
    TransferScriptingObjectWith(&transfer, instance, klass, scriptCache, TransferKindTraits<JSONRead>::kSignature,
                                &BuildSerializationCommandQueueFor<JSONRead>);
}

template<>
void TransferScriptingObject<JSONWrite>(JSONWrite& transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* scriptCache)
{
    TransferScriptingObjectWith(&transfer, instance, klass, scriptCache, TransferKindTraits<JSONWrite>::kSignature,
                                &BuildSerializationCommandQueueFor<JSONWrite>);
}

// The script classes are looked up once for both queues. The flag is shared by reference, so a
// depth limit reported for the read queue is already known when the write queue is built.
void AddJSONQueuesToSerializationCache(MonoClass* klass, CachedSerializationData& cache, bool& depthLimitReported)
{
    const SerializationScriptingClasses classes = LookUpSerializationScriptingClasses();
    AddSerializationQueueToCache(klass, classes, TransferKindTraits<JSONRead>::kSignature, &BuildSerializationCommandQueueFor<JSONRead>, cache,
                                 depthLimitReported);
    AddSerializationQueueToCache(klass, classes, TransferKindTraits<JSONWrite>::kSignature, &BuildSerializationCommandQueueFor<JSONWrite>,
                                 cache, depthLimitReported);
}

void RegisterJSONSerializationCacheBuilder()
{
    RegisterSerializationCacheBuilder(&AddJSONQueuesToSerializationCache);
}

// Has to pass the same function pointer as the registration, since that pointer is all that
// identifies the builder.
void UnregisterJSONSerializationCacheBuilder()
{
    UnregisterSerializationCacheBuilder(&AddJSONQueuesToSerializationCache);
}
