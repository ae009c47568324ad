#include "Runtime/Scripting/ScriptingManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <algorithm>

MonoClass** gClassIDToClass = nullptr;

namespace
{
    const char* const kEngineAssembly = "NorvoEngine.dll";
    const char* const kEngineClassNameSpaces[] = {"NorvoEngine", "NorvoEngine.Audio", "NorvoEngine.Experimental.Director"};

    // The managed class of the engine assembly that bears the name, in the
    // first engine namespace that has one.
    MonoClass* FindClassNamedLike(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        for (const char* nameSpace : kEngineClassNameSpaces)
        {
            if (MonoClass* klass = scripting_class_from_fullname(kEngineAssembly, nameSpace, name))
                return klass;
        }
        return nullptr;
    }

    bool PairClassLess(const std::pair<MonoClass*, int>& a, const std::pair<MonoClass*, int>& b)
    {
        return a.first < b.first;
    }
}

ScriptingManager::ScriptingManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_ClassIDToScriptingClass(kMemManager), m_ScriptingClassToClassID(kMemManager)
{
    ResetCommonScriptingClasses(m_CommonScriptingClasses);
    SetManagerPtrInContext(ManagerContext::kMonoManager, this);
}

// The registry does not own the caches: their counts decide.
ScriptingManager::~ScriptingManager()
{
    if (gClassIDToClass == m_ClassIDToScriptingClass.data())
        gClassIDToClass = nullptr;
    m_ScriptCaches.clear();
}

ScriptingManager& GetScriptingManager()
{
    return static_cast<ScriptingManager&>(GetManagerFromContext(ManagerContext::kMonoManager));
}

ScriptingManager* GetScriptingManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(ManagerContext::kMonoManager);
    // Slot 5 may hold a stand-in of another class in tests of other areas.
    return manager != nullptr && manager->GetClassID() == MonoManager::kClassID ? static_cast<ScriptingManager*>(manager) : nullptr;
}

MonoClass* ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    if (classID < 0 || size_t(classID) >= m_ClassIDToScriptingClass.size())
        return nullptr;
    return m_ClassIDToScriptingClass[size_t(classID)];
}

int ScriptingManager::ClassIDForScriptingClass(MonoClass* klass) const
{
    const std::pair<MonoClass*, int> key(klass, 0);
    auto found = std::lower_bound(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), key, PairClassLess);
    return found != m_ScriptingClassToClassID.end() && found->first == klass ? found->second : -1;
}

void ScriptingManager::AddOutOfHierarchyClassIDToScriptingClass(int classID, MonoClass* klass)
{
    if (klass == nullptr)
        return;
    const std::pair<MonoClass*, int> entry(klass, classID);
    auto at = std::lower_bound(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), entry, PairClassLess);
    // Each class at most once: the first pair stays, as after a rebuild.
    if (at != m_ScriptingClassToClassID.end() && at->first == klass)
        return;
    m_ScriptingClassToClassID.insert(at, 1, entry);
}

MonoObject* ScriptingManager::CreateInstance(MonoClass* klass)
{
    return klass != nullptr ? scripting_object_new(klass) : nullptr;
}

void ScriptingManager::ClearClassMaps()
{
    m_ClassIDToScriptingClass.clear();
    m_ScriptingClassToClassID.clear();
    gClassIDToClass = nullptr;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    dynamic_array<ClassIDType> classIDs(kMemTempAlloc);
    Object::FindAllDerivedClasses(Object::kClassID, classIDs, false);
    ClassIDType largest = 0;
    for (ClassIDType classID : classIDs)
        largest = std::max(largest, classID);
    m_ClassIDToScriptingClass.clear();
    m_ClassIDToScriptingClass.resize_initialized(size_t(largest) + 1, nullptr);
    gClassIDToClass = m_ClassIDToScriptingClass.data();
    m_ScriptingClassToClassID.clear();

    MonoClass* managedObject = scripting_class_from_fullname(kEngineAssembly, "NorvoEngine", "Object");
    auto qualifying = [managedObject](ClassIDType classID) -> MonoClass* {
        MonoClass* klass = FindClassNamedLike(Object::ClassIDToString(classID));
        return klass != nullptr && managedObject != nullptr && scripting_class_is_subclass_of(klass, managedObject) ? klass : nullptr;
    };

    for (ClassIDType classID : classIDs)
    {
        MonoClass* mapped = nullptr;
        for (ClassIDType walk = classID; mapped == nullptr; walk = Object::GetSuperClassID(walk))
        {
            mapped = qualifying(walk);
            if (walk == Object::kClassID || walk == kUndefinedClassID)
                break;
        }
        m_ClassIDToScriptingClass[size_t(classID)] = mapped;
        if (MonoClass* own = qualifying(classID))
        {
            m_ScriptingClassToClassID.push_back(std::make_pair(own, int(classID)));
            scripting_class_set_norvoclassinformation(own, classID, Object::IsClassIDSealed(classID));
        }
    }

    auto append = [this](MonoClass* klass, int classID) {
        if (klass != nullptr)
            m_ScriptingClassToClassID.push_back(std::make_pair(klass, classID));
    };
    append(FindClassNamedLike("Collision"), kScriptingClassIDCollision);
    append(FindClassNamedLike("Collision2D"), kScriptingClassIDCollision2D);
    append(m_CommonScriptingClasses.booleanClass, kScriptingClassIDBoolean);
    append(m_CommonScriptingClasses.int32Class, kScriptingClassIDInt32);
    append(m_CommonScriptingClasses.singleClass, kScriptingClassIDSingle);

    std::stable_sort(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), PairClassLess);
    auto last = std::unique(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                            [](const std::pair<MonoClass*, int>& a, const std::pair<MonoClass*, int>& b) { return a.first == b.first; });
    m_ScriptingClassToClassID.resize_uninitialized(size_t(last - m_ScriptingClassToClassID.begin()));
}

MonoScriptCache* ScriptingManager::GetMonoScriptCache(const NorvoStr& classIdentifier)
{
    return GetMonoScriptCache(GenerateMonoScriptCacheHash(classIdentifier));
}

MonoScriptCache* ScriptingManager::GetMonoScriptCache(unsigned int hash)
{
    Mutex::AutoLock lock(m_ScriptCacheMutex);
    auto found = m_ScriptCaches.find(int(hash));
    return found != m_ScriptCaches.end() ? found->second : nullptr;
}

void ScriptingManager::RegisterScriptCache(MonoScriptCache* cache)
{
    Mutex::AutoLock lock(m_ScriptCacheMutex);
    MonoScriptCache*& entry = m_ScriptCaches[int(cache->classIdHash)];
    if (entry == nullptr)
        entry = cache;
}

void ScriptingManager::NotifyScriptCacheRelease(unsigned int hash)
{
    Mutex::AutoLock lock(m_ScriptCacheMutex);
    auto found = m_ScriptCaches.find(int(hash));
    if (found == m_ScriptCaches.end() || found->second == nullptr)
        return;
    MonoScriptCache* cache = found->second;
    if (cache->RefCount() > 1)
        return;
    m_ScriptCaches.erase(found);
    cache->Release();
}

void ScriptingManager::GetAllMonoScriptCaches(dynamic_array<MonoScriptCache*>& caches)
{
    Mutex::AutoLock lock(m_ScriptCacheMutex);
    caches.reserve(caches.size() + m_ScriptCaches.size());
    for (const auto& entry : m_ScriptCaches)
        caches.push_back(entry.second);
}
