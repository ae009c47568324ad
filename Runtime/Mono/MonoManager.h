#pragma once
// The global manager of the game's script assemblies: loads the engine
// assembly and the game assemblies named in its stored list from "Managed"
// (relative to the data folder, the current directory), then builds the
// common classes, the class maps and the per-class records wrappers are
// made from. The player loads once; the load is a full domain reload.
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/dynamic_bitset.h"
#include <string>
#include <vector>

typedef struct _MonoAssembly MonoAssembly;
typedef struct MonoVTable MonoVTable;

inline constexpr const char* kCorLibAssemblyName = "mscorlib.dll";
inline constexpr const char* kEngineAssemblyName = "NorvoEngine.dll";
inline constexpr const char* kEditorAssemblyName = "NorvoEditor.dll";
inline constexpr const char* kEditorGraphsAssemblyName = "NorvoEditor.Graphs.dll";
inline constexpr const char* kCSharpAssemblyName = "Assembly-CSharp.dll";
inline constexpr const char* kCSharpFirstPassAssemblyName = "Assembly-CSharp-firstpass.dll";
inline constexpr const char* kNetworkingAssemblyName = "NorvoEngine.Networking.dll";
inline constexpr const char* kEngineNameSpace = "NorvoEngine";
inline constexpr const char* kEngineAudioNameSpace = "NorvoEngine.Audio";
inline constexpr const char* kEngineRenderingNameSpace = "NorvoEngine.Rendering";
inline constexpr const char* kEngineNetworkingNameSpace = "NorvoEngine.Networking";
inline constexpr const char* kEngineDirectorNameSpace = "NorvoEngine.Experimental.Director";
inline constexpr const char* kGraphsEditorNamespace = "NorvoEditor.Graphs";
inline constexpr const char* kEditorNameSpace = "NorvoEditor";
inline constexpr const char* kEditorInternalNameSpace = "NorvoEditorInternal";
inline constexpr const char* kEditorAnimationsNameSpace = "NorvoEditor.Animations";
inline constexpr const char* kEditorAudioNameSpace = "NorvoEditor.Audio";

struct DomainReloadingData
{
    DomainReloadingData();
    dynamic_array<int> behaviourInstanceIDs;
    unsigned long long startTicks;
};

class MonoManager : public ScriptingManager
{
    DECLARE_OBJECT_CLASS(MonoManager, ScriptingManager, 116)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum ReloadResult
    {
        kReloadSucceeded = 0,
        kReloadGameAssemblyFailed = 1,
        kReloadEngineAssemblyFailed = 2
    };
    typedef std::vector<NorvoStr> AssemblyNames;

    MonoManager(MemLabelId label, ObjectCreationMode mode);
    ~MonoManager() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    int ReloadAssembly();
    int BeginReloadAssembly(DomainReloadingData& data);
    int EndReloadAssembly(DomainReloadingData& data, const dynamic_bitset& mask);
    // True when a slot failed.
    bool LoadAssemblies(const dynamic_bitset& mask);
    dynamic_bitset GetSystemAssemblyMask(bool load) const;
    dynamic_bitset GetAvailableDllAssemblyMask() const;

    std::string GetAssemblyPath(int index) const;
    // Empty for a slot without a loaded image.
    std::string GetAssemblyName(int index) const;
    MonoAssembly* GetAssembly(int index) const;
    MonoImage* GetAssemblyImage(int index) const;
    int GetAssemblyIndexFromAssemblyName(const std::string& name) const;
    // Why the class a script asset names is not there, worded to follow
    // "the class '<class>' of '<assembly>' ...": the assembly is none of the
    // game's, is missing, cannot be read or did not load, or it loaded
    // without that class.
    std::string DescribeMissingScriptClass(const MonoScript& script) const;
    int GetAssemblyIndexFromImage(MonoImage* image) const;
    std::string GetAssemblyIdentifierFromImage(MonoImage* image) const;
    bool IsThisFileAnAssemblyThatCouldChange(const std::string& path) const;
    const AssemblyNames& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(const AssemblyNames& names) { m_AssemblyNames = names; }

    MonoClass* GetMonoClass(const char* className, const char* nameSpace) const;
    MonoClass* GetMonoClassCaseInsensitive(const char* className, const char* nameSpace) const;
    std::vector<MonoClass*> GetMonoClassesCaseInsensitive(const char* className) const;
    MonoClass* GetMonoClassWithAssemblyName(const char* className, const char* nameSpace, const char* assemblyName) const;
    MonoClass* GetBuiltinMonoClass(const char* className, bool optional = false) const;
    MonoClass* GetBuiltinMonoClass(const char* className, const char* nameSpace, bool optional) const;
    MonoMethod* FindStaticMonoMethod(MonoImage* image, const char* className, const char* nameSpace, const char* methodName) const;
    MonoMethod* FindStaticMonoMethod(const char* nameSpace, const char* className, const char* methodName) const;
    MonoMethod* FindStaticMonoMethod(const char* className, const char* methodName) const;

    void RebuildClassIDToScriptingClass() override;
    virtual void RebuildCommonMonoClasses();
    void CleanupClassIDMaps();
    void RemoveBehavioursFromManager(const dynamic_array<int>& instanceIDs);

    // Null for IDs without a managed class or outside the table; no
    // constructor runs.
    MonoObject* MonoInstantiateScriptingWrapperForClassID(int classID);
    MonoObject* InstantiateScriptingWrapperForClassID(int classID) { return MonoInstantiateScriptingWrapperForClassID(classID); }

private:
    bool LoadAssemblySlot(int slot);

    dynamic_array<MonoImage*> m_AssemblyImages;
    AssemblyNames m_AssemblyNames;
    dynamic_array<MonoVTable*> m_ClassIDToVTable;
    // Wrappers are pinned through the object seam while the manager lives.
    bool m_InstalledObjectSeam = false;
    bool m_InstalledClassSeam = false;
};

MonoManager* GetMonoManagerPtr();

// The per-class records while valid, else null.
extern MonoVTable** gClassIDToVTable;

void RegisterClass_MonoManager();
