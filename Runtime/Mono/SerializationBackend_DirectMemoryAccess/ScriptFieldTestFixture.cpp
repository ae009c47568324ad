#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ScriptFieldTestFixture.h"

#include "Runtime/Mono/ScriptClassIdentifier.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/NativeValueWrappers.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferScriptingObject.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <mono/metadata/appdomain.h>

#include <cstring>

using namespace scriptmanagertest;

namespace scriptfieldtest
{
    namespace
    {
        dynamic_array<std::uint8_t> ToArray(const Bytes& bytes)
        {
            dynamic_array<std::uint8_t> data(kMemTempAlloc);
            data.assign(bytes.data(), bytes.data() + bytes.size());
            return data;
        }

        template<bool kSwap>
        void ReadWith(MonoObject* instance, const Bytes& bytes, MonoScriptCache* cache)
        {
            dynamic_array<std::uint8_t> data = ToArray(bytes);
            MemoryCacheReader source(data);
            StreamedBinaryRead<kSwap> reader;
            CachedReader& cached = reader.Init(kNoTransferInstructionFlags, kMemDefault);
            cached.InitRead(source, 0, data.size());
            TransferScriptingObject(reader, instance, mono_object_get_class(instance), cache);
            cached.End();
        }
    }

    ScriptFieldFixture::ScriptFieldFixture()
        : folder(kValidGameAssembly), scope(StandardAssemblyNames()), ownsConverters(SafeBinaryRead::FindConverter("int", "float") == nullptr)
    {
        scope.Reload();
        if (ownsConverters)
            InitializeStdConverters();
    }

    ScriptFieldFixture::~ScriptFieldFixture()
    {
        for (MonoScriptCache* cache : caches)
            cache->Release();
        for (uint32_t handle : handles)
            mono_gchandle_free(handle);
        if (ownsConverters)
            CleanupStdConverters();
    }

    MonoClass* ScriptFieldFixture::Class(const char* name)
    {
        return GameClass("", name);
    }

    MonoObject* ScriptFieldFixture::New(const char* className)
    {
        MonoObject* instance = mono_object_new(mono_domain_get(), Class(className));
        handles.push_back(mono_gchandle_new(instance, true));
        mono_runtime_object_init(instance);
        return instance;
    }

    MonoScriptCache* ScriptFieldFixture::Cache(const char* className)
    {
        MonoClass* klass = Class(className);
        MonoScriptCache* cache = CreateMonoScriptCache(BuildScriptClassId(klass), klass, 2, nullptr);
        caches.push_back(cache);
        return cache;
    }

    Bytes ScriptFieldFixture::Write(MonoObject* instance, MonoScriptCache* cache)
    {
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        MemoryCacheWriter sink(data);
        StreamedBinaryWrite<false> writer;
        CachedWriter& cached = writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget());
        cached.InitWrite(sink);
        TransferScriptingObject(writer, instance, mono_object_get_class(instance), cache);
        cached.CompleteWriting();
        return Bytes(data.begin(), data.end());
    }

    void ScriptFieldFixture::Read(MonoObject* instance, const Bytes& bytes, MonoScriptCache* cache)
    {
        ReadWith<false>(instance, bytes, cache);
    }

    void ScriptFieldFixture::ReadSwapped(MonoObject* instance, const Bytes& bytes)
    {
        ReadWith<true>(instance, bytes, nullptr);
    }

    void ScriptFieldFixture::Tree(MonoObject* instance, TypeTree& tree)
    {
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.SetScriptingObject(instance, mono_class_instance_size(mono_object_get_class(instance)));
        proxy.BeginTransfer("Base", "MonoBehaviour", nullptr, kNoTransferFlags);
        TransferScriptingObject(proxy, instance, mono_object_get_class(instance), nullptr);
        proxy.EndTransfer();
    }

    void ScriptFieldFixture::Remap(MonoObject* instance, bool writeBack, ReferenceRemapFunctor* functor)
    {
        RemapPPtrTransfer remapper(kNoTransferInstructionFlags, writeBack);
        remapper.SetGenerateIDFunctor(functor);
        TransferScriptingObject(remapper, instance, mono_object_get_class(instance), nullptr);
    }

    void ScriptFieldFixture::SafeRead(MonoObject* target, MonoObject* stored, bool swapped, void (*editTree)(TypeTree&))
    {
        TypeTree tree(kMemTempAlloc);
        Tree(stored, tree);
        if (editTree != nullptr)
            editTree(tree);
        Bytes bytes = Write(stored);
        if (swapped)
            for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
                std::swap(bytes[i], bytes[i + 3]), std::swap(bytes[i + 1], bytes[i + 2]);
        dynamic_array<std::uint8_t> data = ToArray(bytes);
        MemoryCacheReader source(data);
        SafeBinaryRead reader;
        const TransferInstructionFlags flags = swapped ? kInstrSwapBytes : kNoTransferInstructionFlags;
        CachedReader& cached = reader.Init(tree.Root(), 0, data.size(), flags, kMemTempAlloc);
        cached.InitRead(source, 0, data.size());
        if (reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true) != SafeBinaryRead::kNotFound)
        {
            TransferScriptingObject(reader, target, mono_object_get_class(target), nullptr);
            reader.EndTransfer();
        }
        cached.End();
    }

    BehaviourFixture::~BehaviourFixture()
    {
        for (int id : objects)
            DestroySingleObject(Object::IDToPointer(id));
    }

    MonoScript& BehaviourFixture::Script(const char* className)
    {
        MonoScript* script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        objects.push_back(script->GetInstanceID());
        script->InitializeAndRegisterScript(NorvoStr(), NorvoStr(className), NorvoStr(""), NorvoStr("Assembly-CSharp.dll"), false);
        script->AwakeFromLoad(kAwakeCreatedByCode);
        return *script;
    }

    MonoBehaviour& BehaviourFixture::Behaviour(MonoScript* script, const char* name)
    {
        MonoBehaviour* behaviour =
            static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        objects.push_back(behaviour->GetInstanceID());
        behaviour->Reset();
        behaviour->SetName(name);
        if (script != nullptr)
            behaviour->SetScript(script);
        return *behaviour;
    }

    Bytes BehaviourFixture::WriteObject(Object& object)
    {
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        WriteObjectToVector(object, &data, kNoTransferInstructionFlags);
        return Bytes(data.begin(), data.end());
    }

    void BehaviourFixture::ReadObject(Object& object, const Bytes& bytes)
    {
        dynamic_array<std::uint8_t> data = ToArray(bytes);
        ReadObjectFromVector(&object, data, kNoTransferInstructionFlags);
    }

    void BehaviourFixture::SafeReadObject(Object& target, Object& stored)
    {
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(stored, &tree, kNoTransferInstructionFlags);
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        WriteObjectToVector(stored, &data, kNoTransferInstructionFlags);
        MemoryCacheReader source(data);
        SafeBinaryRead reader;
        CachedReader& cache = reader.Init(tree.Root(), 0, data.size(), kNoTransferInstructionFlags, kMemTempAlloc);
        cache.InitRead(source, 0, data.size());
        target.VirtualRedirectTransfer(reader);
        cache.End();
    }

    RecordingStyleScope::RecordingStyleScope(MonoClass* styleClass) : m_StyleClass(styleClass), m_Previous(GetIIMGUI())
    {
        mono_add_internal_call("RecordingStyle::Init", reinterpret_cast<const void*>(&InitGUIStyleWrapper));
        mono_add_internal_call("RecordingStyle::Cleanup", reinterpret_cast<const void*>(&CleanupGUIStyleWrapper));
        SetIIMGUI(this);
    }

    RecordingStyleScope::~RecordingStyleScope()
    {
        SetIIMGUI(m_Previous);
    }

    std::string RecordingStyleScope::TakeLog()
    {
        ScriptingInvocation take(m_StyleClass, "TakeLog");
        MonoObject* log = take.Invoke();
        return log != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(log)) : std::string("<none>");
    }

    MonoClassField* Field(MonoObject* instance, const char* name)
    {
        for (MonoClass* klass = mono_object_get_class(instance); klass != nullptr; klass = mono_class_get_parent(klass))
            if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
                return field;
        return nullptr;
    }

    MonoObject* GetReference(MonoObject* instance, const char* name)
    {
        MonoObject* value = nullptr;
        mono_field_get_value(instance, Field(instance, name), &value);
        return value;
    }

    void SetReference(MonoObject* instance, const char* name, void* value)
    {
        mono_field_set_value(instance, Field(instance, name), value);
    }

    int CallInt(MonoObject* instance, const char* method)
    {
        ScriptingInvocation invocation(instance, method);
        MonoException* exception = nullptr;
        return invocation.Invoke<int>(&exception, false);
    }

    void Call(MonoObject* instance, const char* method)
    {
        ScriptingInvocation invocation(instance, method);
        invocation.Invoke();
    }

    MonoArray* IntArray(const std::vector<int>& values)
    {
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_int32_class(), values.size());
        for (size_t i = 0; i < values.size(); ++i)
            mono_array_set(array, int, i, values[i]);
        return array;
    }

    std::vector<int> IntsOf(MonoArray* array)
    {
        std::vector<int> values;
        if (array == nullptr)
            return values;
        for (size_t i = 0; i < mono_array_length(array); ++i)
            values.push_back(mono_array_get(array, int, i));
        return values;
    }

    std::string StringOf(MonoObject* string)
    {
        if (string == nullptr)
            return "<null>";
        char* text = mono_string_to_utf8(reinterpret_cast<MonoString*>(string));
        std::string result(text);
        mono_free(text);
        return result;
    }

    Bytes Words(const std::vector<std::uint32_t>& words)
    {
        Bytes bytes(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    }

    Bytes Concat(const std::vector<Bytes>& parts)
    {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    TypeTreeIterator Child(const TypeTreeIterator& node, const char* name)
    {
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            if (std::strcmp(child.Name().c_str(), name) == 0)
                return child;
        return TypeTreeIterator();
    }
}
