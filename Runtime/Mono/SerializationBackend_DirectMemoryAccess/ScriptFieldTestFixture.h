#pragma once
// Test support: the test game's classes on a running script manager,
// managed instances kept alive by handles, and each transfer kind run over
// an instance's fields alone.
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapFunctor.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <mono/metadata/object.h>

#include <cstdint>
#include <vector>

namespace scriptfieldtest
{
    typedef std::vector<std::uint8_t> Bytes;

    struct ScriptFieldFixture
    {
        ScriptFieldFixture();
        ~ScriptFieldFixture();

        MonoClass* Class(const char* name);
        // A new instance with its constructor run, alive until the fixture ends.
        MonoObject* New(const char* className);
        // A registered script cache of the class, released by the fixture.
        MonoScriptCache* Cache(const char* className);

        // Without a cache the transfers build their queues for the call.
        Bytes Write(MonoObject* instance, MonoScriptCache* cache = nullptr);
        void Read(MonoObject* instance, const Bytes& bytes, MonoScriptCache* cache = nullptr);
        void ReadSwapped(MonoObject* instance, const Bytes& bytes);
        // Reads target by name from stored's bytes and type tree; swapped
        // reverses every 4-byte word of the stored bytes and reads them as
        // data of the other byte order.
        // editTree may change the stored tree first.
        void SafeRead(MonoObject* target, MonoObject* stored, bool swapped = false, void (*editTree)(TypeTree&) = nullptr);
        // Fields under a root "Base".
        void Tree(MonoObject* instance, TypeTree& tree);
        // Every reference through the functor (none: unchanged IDs).
        void Remap(MonoObject* instance, bool writeBack, ReferenceRemapFunctor* functor = nullptr);

        scriptmanagertest::DataFolder folder;
        scriptmanagertest::ManagerScope scope;
        std::vector<uint32_t> handles;
        std::vector<MonoScriptCache*> caches;
        // The standard converters, when no persistent manager registered them.
        bool ownsConverters;
    };

    // Script assets and script components, destroyed with the fixture.
    struct BehaviourFixture : ScriptFieldFixture
    {
        ~BehaviourFixture();
        MonoScript& Script(const char* className);
        // Unbound without a script; the name is the object's.
        MonoBehaviour& Behaviour(MonoScript* script, const char* name = "");
        Bytes WriteObject(Object& object);
        void ReadObject(Object& object, const Bytes& bytes);
        // Reads target by name from stored's own type tree and bytes.
        void SafeReadObject(Object& target, Object& stored);

        std::vector<int> objects;
    };

    // While alive, the test game's RecordingStyle class stands for the GUI
    // module's style class; its after-deserialize calls are recorded.
    class RecordingStyleScope : public IIMGUI
    {
    public:
        explicit RecordingStyleScope(MonoClass* styleClass);
        ~RecordingStyleScope();
        RecordingStyleScope(const RecordingStyleScope&) = delete;
        RecordingStyleScope& operator=(const RecordingStyleScope&) = delete;

        MonoClass* GetGUIStyleScriptingClass() override { return m_StyleClass; }
        // The calls recorded so far ("after " each), then cleared.
        std::string TakeLog();

    private:
        MonoClass* m_StyleClass;
        IIMGUI* m_Previous;
    };

    MonoClassField* Field(MonoObject* instance, const char* name);
    template<class T>
    T Get(MonoObject* instance, const char* name)
    {
        T value{};
        mono_field_get_value(instance, Field(instance, name), &value);
        return value;
    }
    template<class T>
    void Set(MonoObject* instance, const char* name, T value)
    {
        mono_field_set_value(instance, Field(instance, name), &value);
    }
    MonoObject* GetReference(MonoObject* instance, const char* name);
    void SetReference(MonoObject* instance, const char* name, void* value);
    int CallInt(MonoObject* instance, const char* method);
    void Call(MonoObject* instance, const char* method);

    MonoArray* IntArray(const std::vector<int>& values);
    std::vector<int> IntsOf(MonoArray* array);
    std::string StringOf(MonoObject* string);

    // Bytes as the stream holds them, from 32-bit little-endian words.
    Bytes Words(const std::vector<std::uint32_t>& words);
    Bytes Concat(const std::vector<Bytes>& parts);
    // The child of node with that name; null iterator when none.
    TypeTreeIterator Child(const TypeTreeIterator& node, const char* name);
}
