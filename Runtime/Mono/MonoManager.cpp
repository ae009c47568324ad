#include "Runtime/Mono/MonoManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptRuntimeNames.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Profiler/MonoProfilerSamples.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptingClassSeam.h"
#include "Runtime/Scripting/MonoScriptingObjectSeam.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Utilities/FileProblem.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/TimeTicks.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>
#include <mono/utils/mono-dl-fallback.h>

#include <algorithm>
#include <memory>
#include <set>
#include <type_traits>

MonoVTable** gClassIDToVTable = nullptr;

namespace
{
    const int kMonoManagerVersion = 2;

    ProfilerInformation gLoadAssembliesMarker("LoadAssemblies", kGroupLoading);
    ProfilerInformation gSerializeBackupsMarker("SerializeBackups", kGroupLoading);
    ProfilerInformation gReleaseScriptingObjectsMarker("ReleaseScriptingObjects", kGroupLoading);
    ProfilerInformation gCollectMarker("mono_gc_collect", kGroupLoading);
    ProfilerInformation gRebuildClassesMarker("RebuildMonoClasses", kGroupLoading);

    const char* const kNativeLibsFolder = "Contents/Frameworks/MonoEmbedRuntime/osx";

    // The object table first, else loaded; null for 0 and for other classes.
    MonoBehaviour* BehaviourFromInstanceID(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            object = ReadObjectFromPersistentManager(instanceID);
        return object != nullptr && object->IsDerivedFrom(kMonoBehaviourClassID) ? static_cast<MonoBehaviour*>(object) : nullptr;
    }

    std::string WithForwardSlashes(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

    // The core table follows the engine image of the manager's slot 0.
    void FillCoreScriptingClassesFromManager()
    {
        MonoManager* manager = GetMonoManagerPtr();
        SetupCoreScriptingClasses(manager != nullptr ? manager->GetAssemblyImage(0) : nullptr);
    }

    void EnsureCoreScriptingClasses(MonoImage* engineImage)
    {
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            SetupModuleScriptingClasses(&FillCoreScriptingClassesFromManager, &ClearCoreScriptingClasses);
        }
        if (GetEngineAssemblyImage() != engineImage)
            SetupCoreScriptingClasses(engineImage);
    }

    bool LookUpThroughManager(const char* className, const char* nameSpace, const char* assemblyName, MonoClass*& result)
    {
        MonoManager* manager = GetMonoManagerPtr();
        if (manager == nullptr)
            return false;
        result = manager->GetMonoClassWithAssemblyName(className, nameSpace, assemblyName);
        return true;
    }

    std::vector<std::unique_ptr<std::string> >& AssemblyImageBytes()
    {
        static std::vector<std::unique_ptr<std::string> > bytes;
        return bytes;
    }

    // The native-library fallback is registered once, by the first manager
    // made with a running runtime, and kept for the process: Mono 6.8's
    // unregister frees the only entry of its handler list yet leaves the list
    // pointing at it, so the next library open reads freed memory. Later
    // managers only point the handler at their folder (gNativeLibsDir).
    bool gFallbackHandlerRegistered = false;
}

DomainReloadingData::DomainReloadingData() : behaviourInstanceIDs(SetCurrentMemoryOwner(kMemMono)), startTicks(0) {}

MonoManager::MonoManager(MemLabelId label, ObjectCreationMode mode)
    : ScriptingManager(label, mode), m_AssemblyImages(kMemManager), m_ClassIDToVTable(kMemManager)
{
    // This runtime has no plug-in path callback; the library fallback asks
    // the plug-in registry itself, and the import watcher registers what the
    // runtime's own search found (ScriptPluginImports.h).
    free(gNativeLibsDir);
    gNativeLibsDir = strdup(AppendPathName(GetApplicationPath(), kNativeLibsFolder).c_str());
    if (!gFallbackHandlerRegistered && mono_get_root_domain() != nullptr)
        gFallbackHandlerRegistered = mono_dl_fallback_register(mono_fallback_dlopen, mono_fallback_lookup_symbol, mono_fallback_close, nullptr) != nullptr;
    CleanupClassIDMaps();
    gMonoClassWithAssemblyNameHook.Install(&LookUpThroughManager);
    m_InstalledObjectSeam = InstallMonoScriptingObjectSeam();
    m_InstalledClassSeam = InstallMonoScriptingClassSeam();
    // The class information word lives in the runtime extensions' side
    // table: there is no user-data offset to record on this runtime.
}

MonoManager::~MonoManager()
{
    if (gClassIDToVTable == m_ClassIDToVTable.data())
        gClassIDToVTable = nullptr;
    if (gClassIDToClass == m_ClassIDToScriptingClass.data())
        gClassIDToClass = nullptr;
    gMonoClassWithAssemblyNameHook.Install(nullptr);
    UninstallMonoScriptingObjectSeam(m_InstalledObjectSeam);
    UninstallMonoScriptingClassSeam(m_InstalledClassSeam);
}

void MonoManager::RegisterClass()
{
    RegisterObjectClass<MonoManager>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(MonoManager)

MonoManager* GetMonoManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(ManagerContext::kMonoManager);
    return manager != nullptr && manager->GetClassID() == MonoManager::kClassID ? static_cast<MonoManager*>(manager) : nullptr;
}

void MonoManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Without a running script runtime nothing loads, and no managed stack
    // trace can be asked for.
    if (mono_get_root_domain() == nullptr)
        return;
    ReloadAssembly();
    gLogPreprocessorHook.Install(ExtractMonoStacktrace);
}

void MonoManager::MainThreadCleanup()
{
    gClassIDToVTable = nullptr;
    gClassIDToClass = nullptr;
    gLogPreprocessorHook.Install(nullptr);
    Super::MainThreadCleanup();
}

int MonoManager::ReloadAssembly()
{
    // Without a running script runtime (or from a thread it does not know)
    // there is nothing to load into.
    if (mono_get_root_domain() == nullptr || !CheckThreadAttachedToScriptingRuntime())
        return kReloadEngineAssemblyFailed;
    DomainReloadingData data;
    if (BeginReloadAssembly(data) == kReloadEngineAssemblyFailed)
        return kReloadEngineAssemblyFailed;
    return EndReloadAssembly(data, GetAvailableDllAssemblyMask());
}

int MonoManager::BeginReloadAssembly(DomainReloadingData& data)
{
    printf_console("Begin MonoManager ReloadAssembly\n");
    // Method handles die with the domain.
    CleanupScriptMethodMarkers();
    if (PreloadManager* preload = GetPreloadManagerPtr())
    {
        preload->WaitForAllAsyncOperationsToComplete();
        StopPreloadManager();
    }
    data.startTicks = GetHighResolutionTicks();
    RemoveErrorWithIdentifierFromConsole(GetInstanceID());
    if (!m_AssemblyImages.empty())
        ErrorString("Reload Assembly may not be called multiple times in the player");

    Object::FindInstanceIDsOfType(kMonoBehaviourClassID, data.behaviourInstanceIDs);
    {
        PROFILER_AUTO(gSerializeBackupsMarker);
        for (int instanceID : data.behaviourInstanceIDs)
        {
            if (MonoBehaviour* behaviour = BehaviourFromInstanceID(instanceID))
                behaviour->ReleaseMonoInstance();
        }
    }
    {
        PROFILER_AUTO(gReleaseScriptingObjectsMarker);
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(Object::kClassID, objects);
        for (Object* object : objects)
        {
            if (object->GetCachedScriptingObject() != nullptr)
                object->SetCachedScriptingObject(nullptr);
        }
    }
    ClearCommonScriptingClasses(m_CommonScriptingClasses);
    for (MonoImage*& image : m_AssemblyImages)
        image = nullptr;
    SetSecurityMode();

    bool failed = LoadAssemblies(GetSystemAssemblyMask(true));
    {
        PROFILER_AUTO(gCollectMarker);
        mono_gc_collect(mono_gc_max_generation());
    }
    if (!failed)
        return kReloadSucceeded;
    for (MonoImage*& image : m_AssemblyImages)
        image = nullptr;
    CleanupClassIDMaps();
    return kReloadEngineAssemblyFailed;
}

int MonoManager::EndReloadAssembly(DomainReloadingData& data, const dynamic_bitset& mask)
{
    const bool failed = LoadAssemblies(mask);
    {
        PROFILER_AUTO(gRebuildClassesMarker);
        RebuildCommonMonoClasses();
        RebuildClassIDToScriptingClass();
    }
    if (Object::FindAnyObjectOfType(kMonoBehaviourClassID))
        ErrorString("Object::FindAnyObjectOfType<MonoBehaviour> ()");
    if (Object::FindAnyObjectOfType(MonoScript::kClassID))
        ErrorString("Object::FindAnyObjectOfType<MonoScript> ()");
    GlobalCallbacks::Get().didReloadMonoDomain.Invoke();
    const float seconds = float(double(TimeToNanoseconds(GetHighResolutionTicks() - data.startTicks)) / 1e9);
    printf_console("- Completed reload, in %6.3f seconds\n", seconds);
    return failed ? kReloadGameAssemblyFailed : kReloadSucceeded;
}

bool MonoManager::LoadAssemblySlot(int slot)
{
    const std::string path = GetAssemblyPath(slot);
    m_AssemblyImages[size_t(slot)] = nullptr;
    std::string absolute = PathToAbsolutePath(path);
    ConvertSeparatorsToPlatform(absolute);

    std::unique_ptr<std::string> bytes(new std::string());
    if (!ReadStringFromFile(bytes.get(), absolute))
    {
        const std::string problem = DescribeFileProblem(absolute);
        printf_console("The assembly '%s' %s\n", absolute.c_str(),
                       problem.empty() ? "cannot be read" : problem.c_str());
        return false;
    }
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    // The image reads the bytes in place, and the runtime may keep an image
    // alive (cached by name) after it is closed, so the bytes stay for the
    // rest of the process, reachable from here.
    const std::string runtimeName = ScriptRuntimeFilePath(absolute);
    MonoImage* image = mono_image_open_from_data_with_name(bytes->data(), uint32_t(bytes->size()), false, &status,
                                                           false, runtimeName.c_str());
    AssemblyImageBytes().push_back(std::move(bytes));
    if (image == nullptr || status != MONO_IMAGE_OK)
    {
        printf_console("Failed loading assembly %s\n", path.c_str());
        printf_console("The assembly '%s' is not one the script runtime loads: %s\n", absolute.c_str(),
                       mono_image_strerror(status));
        return false;
    }
    std::string symbols;
    if (ReadStringFromFile(&symbols, AppendPathNameExtension(absolute, "mdb")))
        mono_debug_open_image_from_memory(image, reinterpret_cast<const mono_byte*>(symbols.data()), int(symbols.size()));

    printf_console("Loading %s into Norvo Child Domain\n", absolute.c_str());
    MonoAssembly* assembly = mono_assembly_load_from_full(image, runtimeName.c_str(), &status, false);
    mono_image_close(image);
    if (assembly == nullptr || status != MONO_IMAGE_OK)
    {
        printf_console("Failed loading assembly '%s'\n", path.c_str());
        return false;
    }
    m_AssemblyImages[size_t(slot)] = mono_assembly_get_image(assembly);
    return true;
}

std::string MonoManager::DescribeMissingScriptClass(const MonoScript& script) const
{
    const int index = GetAssemblyIndexFromAssemblyName(script.GetAssemblyName().c_str());
    if (index < 0)
        return "is in none of the game's script assemblies";
    const std::string path = PathToAbsolutePath(GetAssemblyPath(index));
    if (GetAssemblyImage(index) != nullptr)
        return "is not in '" + path + "', which loaded without it";
    const std::string problem = DescribeFileProblem(path);
    return "did not load: '" + path + "' " +
           (problem.empty() ? std::string("is not an assembly the script runtime loads") : problem);
}

bool MonoManager::LoadAssemblies(const dynamic_bitset& mask)
{
    PROFILER_AUTO(gLoadAssembliesMarker);
    if (m_AssemblyNames.empty())
        return false;
    bool failed = false;
    bool initializeClassLibrary = false;
    for (size_t slot = 0; slot < mask.size() && slot < m_AssemblyNames.size(); ++slot)
    {
        if (!mask.test(slot))
        {
            if (slot < m_AssemblyImages.size())
                m_AssemblyImages[slot] = nullptr;
            continue;
        }
        while (m_AssemblyImages.size() <= slot)
            m_AssemblyImages.push_back(nullptr);
        if (slot < 2 && m_AssemblyImages[slot] != nullptr)
            continue;
        if (slot < 2)
            initializeClassLibrary = true;
        if (LoadAssemblySlot(int(slot)))
            continue;
        m_AssemblyImages[slot] = nullptr;
        DebugStringToFile(Format("Loading script assembly \"%s\" failed!", GetAssemblyPath(int(slot)).c_str()), 0, __FILE__, __LINE__,
                          kLogModeError, GetInstanceID(), GetInstanceID());
        failed = true;
    }
    if (initializeClassLibrary)
    {
        MonoImage* engine = GetAssemblyImage(0);
        MonoClass* initializer = engine != nullptr ? mono_class_from_name(engine, kEngineNameSpace, "ClassLibraryInitializer") : nullptr;
        MonoMethod* init = initializer != nullptr ? mono_class_get_method_from_name(initializer, "Init", 0) : nullptr;
        if (init != nullptr)
        {
            ScriptingInvocation invocation(init);
            invocation.Invoke();
        }
    }
    return failed;
}

dynamic_bitset MonoManager::GetSystemAssemblyMask(bool load) const
{
    dynamic_bitset mask(2, kMemDefault);
    mask.set(0, load);
    return mask;
}

dynamic_bitset MonoManager::GetAvailableDllAssemblyMask() const
{
    dynamic_bitset mask(m_AssemblyNames.size(), kMemDefault);
    if (!m_AssemblyNames.empty())
        mask.set(0);
    for (size_t slot = 2; slot < m_AssemblyNames.size(); ++slot)
        mask.set(slot, IsFileCreated(GetAssemblyPath(int(slot))));
    return mask;
}

std::string MonoManager::GetAssemblyPath(int index) const
{
    if (index < 0 || size_t(index) >= m_AssemblyNames.size())
        return AppendPathName("Managed", "");
    return AppendPathName("Managed", ToStdString(m_AssemblyNames[size_t(index)]));
}

std::string MonoManager::GetAssemblyName(int index) const
{
    if (GetAssemblyImage(index) == nullptr || size_t(index) >= m_AssemblyNames.size())
        return std::string();
    return ToStdString(m_AssemblyNames[size_t(index)]);
}

MonoImage* MonoManager::GetAssemblyImage(int index) const
{
    return index >= 0 && size_t(index) < m_AssemblyImages.size() ? m_AssemblyImages[size_t(index)] : nullptr;
}

MonoAssembly* MonoManager::GetAssembly(int index) const
{
    MonoImage* image = GetAssemblyImage(index);
    return image != nullptr ? mono_image_get_assembly(image) : nullptr;
}

int MonoManager::GetAssemblyIndexFromAssemblyName(const std::string& name) const
{
    for (size_t slot = 0; slot < m_AssemblyNames.size(); ++slot)
        if (ToStdString(m_AssemblyNames[slot]) == name)
            return int(slot);
    return -1;
}

int MonoManager::GetAssemblyIndexFromImage(MonoImage* image) const
{
    for (size_t slot = 0; slot < m_AssemblyImages.size(); ++slot)
        if (m_AssemblyImages[slot] == image)
            return int(slot);
    return -1;
}

std::string MonoManager::GetAssemblyIdentifierFromImage(MonoImage* image) const
{
    const int slot = GetAssemblyIndexFromImage(image);
    return slot >= 0 && size_t(slot) < m_AssemblyNames.size() ? ToStdString(m_AssemblyNames[size_t(slot)]) : std::string();
}

bool MonoManager::IsThisFileAnAssemblyThatCouldChange(const std::string& path) const
{
    const std::string wanted = WithForwardSlashes(PathToAbsolutePath(WithForwardSlashes(path)));
    for (size_t slot = 2; slot < m_AssemblyNames.size(); ++slot)
    {
        if (m_AssemblyNames[slot].empty())
            continue;
        if (WithForwardSlashes(PathToAbsolutePath(GetAssemblyPath(int(slot)))) == wanted)
            return true;
    }
    return false;
}

MonoClass* MonoManager::GetMonoClass(const char* className, const char* nameSpace) const
{
    if (MonoClass* klass = ClassFromScriptClassName(mono_get_corlib(), nameSpace, className))
        return klass;
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (MonoClass* klass = ClassFromScriptClassName(image, nameSpace, className))
            return klass;
    }
    return nullptr;
}

MonoClass* MonoManager::GetMonoClassCaseInsensitive(const char* className, const char* nameSpace) const
{
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (MonoClass* klass = mono_class_from_name_case(image, nameSpace, className))
            return klass;
    }
    return nullptr;
}

std::vector<MonoClass*> MonoManager::GetMonoClassesCaseInsensitive(const char* className) const
{
    std::vector<MonoClass*> classes;
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (MonoClass* klass = mono_class_from_name_case(image, "", className))
            classes.push_back(klass);
    }
    return classes;
}

MonoClass* MonoManager::GetMonoClassWithAssemblyName(const char* className, const char* nameSpace, const char* assemblyName) const
{
    if (mono_get_root_domain() == nullptr)
        return nullptr;
    MonoImage* image = nullptr;
    const std::string name = assemblyName != nullptr ? assemblyName : "";
    if (name == kCorLibAssemblyName)
        image = mono_get_corlib();
    else if (const int slot = GetAssemblyIndexFromAssemblyName(name); slot != -1)
        image = GetAssemblyImage(slot);
    else
    {
        std::string bare = name;
        if (GetPathNameExtension(bare) == "dll")
            bare = DeletePathNameExtension(bare);
        // This runtime exports no assembly-name parser: a name made from
        // the bare name is looked up among the loaded assemblies.
        MonoAssemblyName* parsed = mono_assembly_name_new(bare.c_str());
        MonoAssembly* assembly = parsed != nullptr ? mono_assembly_loaded(parsed) : nullptr;
        if (parsed != nullptr)
            mono_assembly_name_free(parsed);
        image = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
    }
    return ClassFromScriptClassName(image, nameSpace, className);
}

MonoClass* MonoManager::GetBuiltinMonoClass(const char* className, bool optional) const
{
    return GetBuiltinMonoClass(className, kEngineNameSpace, optional);
}

MonoClass* MonoManager::GetBuiltinMonoClass(const char* className, const char* nameSpace, bool optional) const
{
    MonoImage* engine = GetAssemblyImage(0);
    MonoClass* klass = engine != nullptr ? mono_class_from_name(engine, nameSpace, className) : nullptr;
    if (klass == nullptr && !optional)
        ErrorString(Format("Mono Class %s couldn't be found! This might lead to random crashes later on!", className));
    return klass;
}

MonoMethod* MonoManager::FindStaticMonoMethod(MonoImage* image, const char* className, const char* nameSpace, const char* methodName) const
{
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, nameSpace, className) : nullptr;
    return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
}

MonoMethod* MonoManager::FindStaticMonoMethod(const char* nameSpace, const char* className, const char* methodName) const
{
    MonoClass* klass = GetMonoClass(className, nameSpace);
    return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
}

MonoMethod* MonoManager::FindStaticMonoMethod(const char* className, const char* methodName) const
{
    for (const char* nameSpace : {kEngineNameSpace, kEditorNameSpace, kEditorInternalNameSpace})
    {
        if (MonoClass* klass = GetMonoClass(className, nameSpace))
            return mono_class_get_method_from_name(klass, methodName, -1);
    }
    return nullptr;
}

void MonoManager::RebuildCommonMonoClasses()
{
    EnsureCoreScriptingClasses(GetAssemblyImage(0));
    FillCommonScriptingClasses(m_CommonScriptingClasses);

    const ScriptingMethodMono& setFolder = GetCoreScriptingClasses().stackTraceUtility_SetProjectFolder;
    if (setFolder.IsNull())
        return;
    std::string folder = File::GetCurrentDirectory();
    if (!folder.empty())
        folder += "/";
    ConvertSeparatorsToPlatform(folder);
    if (!CheckThreadAttachedToScriptingRuntime())
        return;
    ScriptingInvocation invocation(setFolder);
    invocation.arguments.AddString(folder.c_str());
    invocation.Invoke();
}

void MonoManager::RebuildClassIDToScriptingClass()
{
    ScriptingManager::RebuildClassIDToScriptingClass();
    m_ClassIDToVTable.clear();
    m_ClassIDToVTable.resize_initialized(m_ClassIDToScriptingClass.size(), nullptr);
    gClassIDToVTable = m_ClassIDToVTable.data();
    for (size_t classID = 0; classID < m_ClassIDToScriptingClass.size(); ++classID)
    {
        if (MonoClass* klass = m_ClassIDToScriptingClass[classID])
            m_ClassIDToVTable[classID] = mono_class_vtable(mono_domain_get(), klass);
    }
}

void MonoManager::CleanupClassIDMaps()
{
    ClearClassMaps();
    m_ClassIDToVTable.clear();
    gClassIDToVTable = nullptr;
    ResetCommonScriptingClasses(m_CommonScriptingClasses);
}

void MonoManager::RemoveBehavioursFromManager(const dynamic_array<int>& instanceIDs)
{
    for (int instanceID : instanceIDs)
    {
        MonoBehaviour* behaviour = BehaviourFromInstanceID(instanceID);
        if (behaviour == nullptr)
            continue;
        if (behaviour->IsAddedToManager())
            behaviour->RemoveFromManager();
        else
            behaviour->WillUnloadScriptableObject();
    }
}

MonoObject* MonoManager::MonoInstantiateScriptingWrapperForClassID(int classID)
{
    if (classID < 0 || size_t(classID) >= m_ClassIDToVTable.size() || m_ClassIDToVTable[size_t(classID)] == nullptr)
        return nullptr;
    return mono_object_new_specific(m_ClassIDToVTable[size_t(classID)]);
}

template<class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kMonoManagerVersion);
    transfer.Transfer(m_MonoScriptManager.m_RuntimeScripts, "m_Scripts");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (!transfer.IsOldVersion(1))
            return;
        if (m_AssemblyNames.size() >= 2)
        {
            m_AssemblyNames[0] = kEngineAssemblyName;
            m_AssemblyNames[1] = NorvoStr();
        }
        std::set<NorvoStr> customDlls;
        transfer.Transfer(customDlls, "m_CustomDlls");
        for (const NorvoStr& name : customDlls)
        {
            if (std::find(m_AssemblyNames.begin(), m_AssemblyNames.end(), name) == m_AssemblyNames.end())
                m_AssemblyNames.push_back(name);
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(MonoManager)
