/*
 * Builds the surroundings a script manager test needs and takes them down again. DataFolder lays
 * out the assemblies and makes its folder current, ManagerScope starts the test runtime and fills
 * a new manager from bytes made by StoredMonoManager, and Reload then loads the assemblies, after
 * which GameClass can find the game's classes. LogSink collects console entries in a single list
 * shared by all its instances, so two alive at once would clear each other's entries.
 */
#include "Runtime/Mono/ScriptManagerTestData.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Testing/TestDataPaths.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace scriptmanagertest
{
    namespace
    {
        // The error code keeps copy_file from throwing: a source that does not exist, such as a
        // debug file, just leaves no file in the folder.
        void Copy(const std::string& from, const std::string& to)
        {
            std::error_code ignored;
            std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ignored);
        }

        // What the stored manager holds, in its stored order.
        struct StoredForm
        {
            // Being a set, this holds a script id given twice only once.
            std::set<PPtr<MonoScript> > m_Scripts;
            std::vector<NorvoStr> m_AssemblyNames;

            template<class TransferFunction>
            void Transfer(TransferFunction& transfer)
            {
                TRANSFER(m_Scripts);
                TRANSFER(m_AssemblyNames);
            }
        };
    }

    // The current directory is noted in the initializer, before the body changes it.
    DataFolder::DataFolder(GameAssembly game, bool withEngine) : m_PreviousDirectory(File::GetCurrentDirectory())
    {
        // Managed/ has to exist first, since neither copy_file nor the file stream creates
        // folders.
        std::filesystem::create_directories(m_Folder / "Managed");
        if (withEngine)
        {
            Copy(TestDataPaths::ManagedFolder() + "/NorvoEngine.dll", ManagedPath("NorvoEngine.dll"));
            Copy(TestDataPaths::ManagedFolder() + "/NorvoEngine.dll.mdb", ManagedPath("NorvoEngine.dll.mdb"));
        }
        if (game == kValidGameAssembly)
        {
            Copy(TestDataPaths::GameAssembly(), ManagedPath("Assembly-CSharp.dll"));
            Copy(TestDataPaths::GameAssembly() + ".mdb", ManagedPath("Assembly-CSharp.dll.mdb"));
        }
        else if (game == kCorruptGameAssembly)
        {
            // The text opens with the two letters of a Windows executable, but no valid header
            // follows. The stream is closed at the end of this block, so the file is complete
            // before a manager can load it.
            std::ofstream corrupt(ManagedPath("Assembly-CSharp.dll"), std::ios::binary);
            corrupt << "MZ this is no assembly";
        }
        File::SetCurrentDirectory(m_Folder.Path());
    }

    DataFolder::~DataFolder()
    {
        // A destructor's body runs before its members are destroyed, so the process has left the
        // folder by the time m_Folder goes.
        File::SetCurrentDirectory(m_PreviousDirectory);
    }

    std::string DataFolder::ManagedPath(const std::string& name) const
    {
        return m_Folder / ("Managed/" + name);
    }

    std::vector<uint8_t> StoredMonoManager(const std::vector<int>& scriptIDs, const std::vector<std::string>& assemblyNames)
    {
        StoredForm form;
        for (int id : scriptIDs)
            form.m_Scripts.insert(PPtr<MonoScript>(id));
        for (const std::string& name : assemblyNames)
            form.m_AssemblyNames.push_back(NorvoStr(name.c_str()));
        // The writer fills temporary engine memory; the bytes are copied out so that the caller
        // owns an ordinary vector.
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(form, &bytes, kNoTransferInstructionFlags);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // The slot's holder is noted before a new manager is produced, so producing one cannot hide
    // it.
    ManagerScope::ManagerScope(const std::vector<std::string>& assemblyNames)
        : m_PreviousManager(GetManagerPtrFromContext(ManagerContext::kMonoManager))
    {
        scriptingtest::StartTestRuntime();
        m_Manager = static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        m_Manager->Reset();
        // No script references are stored, only the assembly names.
        const std::vector<uint8_t> stored = StoredMonoManager({}, assemblyNames);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.assign(stored.data(), stored.data() + stored.size());
        ReadObjectFromVector(m_Manager, bytes, kNoTransferInstructionFlags);
    }

    ManagerScope::~ManagerScope()
    {
        // The slot is restored last, so that nothing the manager's destruction does to it can undo
        // the restoring.
        DestroySingleObject(m_Manager);
        ClearCoreScriptingClasses();
        SetManagerPtrInContext(ManagerContext::kMonoManager, m_PreviousManager);
    }

    int ManagerScope::Reload(std::string* console)
    {
        // The capture covers the reload whether or not the caller asks for the text.
        logtest::LogCapture capture;
        const int result = m_Manager->ReloadAssembly();
        if (console != nullptr)
            *console = capture.Text();
        return result;
    }

    namespace
    {
        // The hook takes a plain function, which has no object to write to; hence the static list
        // behind Entries.
        void Sink(const std::string& text, int, const char*, int, int mode, int instanceID, int identifier, LogCallback)
        {
            LogSink::Entries().push_back(LogEntry{text, mode, instanceID, identifier});
        }
    }

    LogSink::LogSink()
    {
        // Emptied before the sink is installed, so that a test finds only entries logged during
        // its own sink's life.
        Entries().clear();
        gLogToConsoleHook.Install(Sink);
    }

    LogSink::~LogSink()
    {
        UnregisterLogToConsole(Sink);
        Entries().clear();
    }

    std::vector<LogEntry>& LogSink::Entries()
    {
        static std::vector<LogEntry> entries;
        return entries;
    }

    // The pointer leads into the shared vector, so it holds only until the next entry is logged or
    // the list is cleared. An entry shorter than the given text does not match.
    const LogEntry* LogSink::Find(const std::string& start)
    {
        for (const LogEntry& entry : Entries())
            if (entry.text.compare(0, start.size(), start) == 0)
                return &entry;
        return nullptr;
    }

    std::vector<std::string> StandardAssemblyNames()
    {
        return {"NorvoEngine.dll", "", "Assembly-CSharp.dll"};
    }

    int ClassLibraryInitCount()
    {
        MonoImage* engine = scriptingtest::StartTestRuntime().engineImage;
        MonoClass* initializer = mono_class_from_name(engine, "NorvoEngine", "ClassLibraryInitializer");
        MonoClassField* field = initializer != nullptr ? mono_class_get_field_from_name(initializer, "s_InitCount") : nullptr;
        // A missing class or field gives -1, which keeps it apart from an initializer that has run
        // zero times.
        if (field == nullptr)
            return -1;
        int count = 0;
        // Static fields belong to a domain, so this is the current domain's count. Mono copies the
        // field's raw bytes into the variable, so s_InitCount has to be a 32-bit integer.
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), initializer), field, &count);
        return count;
    }

    MonoClass* GameClass(const char* nameSpace, const char* name)
    {
        MonoAssemblyName* assemblyName = mono_assembly_name_new("Assembly-CSharp");
        // This looks among assemblies already loaded and loads none itself, so before a reload, or
        // in a folder without the game's assembly, the result is null.
        MonoAssembly* assembly = mono_assembly_loaded(assemblyName);
        mono_assembly_name_free(assemblyName);
        return assembly != nullptr ? mono_class_from_name(mono_assembly_get_image(assembly), nameSpace, name) : nullptr;
    }
}
