#pragma once
// Test data of the script manager's suites: a data folder made per test
// (Managed/ with the engine assembly, the test game's Assembly-CSharp.dll or
// a corrupt one) that is the current directory while it lives, and a
// script manager read from its stored form and held in slot 5.
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>
#include <vector>

namespace scriptmanagertest
{
    enum GameAssembly
    {
        kNoGameAssembly,
        kValidGameAssembly,
        kCorruptGameAssembly
    };

    class DataFolder
    {
    public:
        explicit DataFolder(GameAssembly game, bool withEngine = true);
        ~DataFolder();
        DataFolder(const DataFolder&) = delete;
        DataFolder& operator=(const DataFolder&) = delete;

        // The absolute path of a file below Managed/.
        std::string ManagedPath(const std::string& name) const;

    private:
        logtest::TemporaryFolder m_Folder;
        std::string m_PreviousDirectory;
    };

    // The stored form: script references, then the assembly names.
    std::vector<uint8_t> StoredMonoManager(const std::vector<int>& scriptIDs, const std::vector<std::string>& assemblyNames);

    // A manager read from that form (not awoken), in slot 5 while it lives;
    // the slot's previous holder and the core table are put back afterwards.
    class ManagerScope
    {
    public:
        explicit ManagerScope(const std::vector<std::string>& assemblyNames);
        ~ManagerScope();
        ManagerScope(const ManagerScope&) = delete;
        ManagerScope& operator=(const ManagerScope&) = delete;

        MonoManager& Manager() { return *m_Manager; }
        // Reloads with the console captured; returns the result.
        int Reload(std::string* console = nullptr);

    private:
        Object* m_PreviousManager;
        MonoManager* m_Manager;
    };

    // Writes the stored form with its type tree and reads it into the object
    // by name, as data of another version is read. Stored needs Transfer and
    // a static GetTypeString.
    template<class Stored>
    void SafeReadInto(Object& object, Stored& stored)
    {
        ReadStoredFormSafely(stored, Stored::GetTypeString(), object);
    }

    // What the log hands its console sink while alive.
    struct LogEntry
    {
        std::string text;
        int mode;
        int instanceID;
        int identifier;
    };
    class LogSink
    {
    public:
        LogSink();
        ~LogSink();
        LogSink(const LogSink&) = delete;
        LogSink& operator=(const LogSink&) = delete;
        static std::vector<LogEntry>& Entries();
        // The first entry whose text starts with the given text; null if none.
        static const LogEntry* Find(const std::string& start);
    };

    // The standard three names.
    std::vector<std::string> StandardAssemblyNames();
    // How often the engine assembly's class library initializer has run.
    int ClassLibraryInitCount();
    // A class of the test game's assembly (loaded by a reload first).
    MonoClass* GameClass(const char* nameSpace, const char* name);

    // The test game loaded: its data folder and a script manager over the
    // standard assemblies, reloaded, for as long as this lives.
    struct LoadedTestGame
    {
        LoadedTestGame() : folder(kValidGameAssembly), scope(StandardAssemblyNames()) { scope.Reload(); }

        DataFolder folder;
        ManagerScope scope;
    };
}
