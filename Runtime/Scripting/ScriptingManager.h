#pragma once
// The part of the script manager that does not depend on how assemblies
// load: the maps between engine class IDs and managed classes, and the
// registry that lets every script asset and component of one managed class
// share one script class cache. Lives in manager-context slot 5.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <map>
#include <utility>

struct MonoScriptCache;

// Class IDs outside the engine's hierarchy, used by the reverse map only.
enum
{
    kScriptingClassIDInt32 = 100000,
    kScriptingClassIDBoolean = 100001,
    kScriptingClassIDSingle = 100002,
    kScriptingClassIDCollision = 100004,
    kScriptingClassIDCollision2D = 100007
};

class ScriptingManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;

    ScriptingManager(MemLabelId label, ObjectCreationMode mode);
    ~ScriptingManager() override;

    // Null for IDs outside the table.
    MonoClass* ClassIDToScriptingClass(int classID) const;
    // -1 for a class without an engine class ID.
    int ClassIDForScriptingClass(MonoClass* klass) const;
    // Keeps the reverse map sorted, so the search finds the pair.
    void AddOutOfHierarchyClassIDToScriptingClass(int classID, MonoClass* klass);
    MonoObject* CreateInstance(MonoClass* klass);
    virtual void RebuildClassIDToScriptingClass();
    virtual bool IsTrustedToken(const NorvoStr&) { return false; }
    size_t GetClassIDToScriptingClassSize() const { return m_ClassIDToScriptingClass.size(); }

    // The registry. Look-ups take no reference.
    MonoScriptCache* GetMonoScriptCache(const NorvoStr& classIdentifier);
    MonoScriptCache* GetMonoScriptCache(unsigned int hash);
    // First registration for a hash stays.
    void RegisterScriptCache(MonoScriptCache* cache);
    // A cache whose count just dropped to a non-zero value: when only the
    // registry holds it, the registry lets go and the cache is freed.
    void NotifyScriptCacheRelease(unsigned int hash);
    // Appended in ascending signed key order.
    void GetAllMonoScriptCaches(dynamic_array<MonoScriptCache*>& caches);
    // Held around a find and the retain that follows it, and by the release
    // path, so a cache found on one thread is never freed by another before
    // it is retained. Recursive.
    Mutex& GetScriptCacheMutex() { return m_ScriptCacheMutex; }

    MonoScriptManager& GetMonoScriptManager() { return m_MonoScriptManager; }
    CommonScriptingClasses& GetCommonClasses() { return m_CommonScriptingClasses; }

protected:
    void ClearClassMaps();

    MonoScriptManager m_MonoScriptManager;
    CommonScriptingClasses m_CommonScriptingClasses;
    dynamic_array<MonoClass*> m_ClassIDToScriptingClass;
    std::map<int, MonoScriptCache*, std::less<int>, stl_allocator<std::pair<const int, MonoScriptCache*>, kMemScriptManagerId> >
        m_ScriptCaches;
    dynamic_array<std::pair<MonoClass*, int> > m_ScriptingClassToClassID;
    Mutex m_ScriptCacheMutex;
};

// Slot 5 of the manager context.
ScriptingManager& GetScriptingManager();
ScriptingManager* GetScriptingManagerPtr();

// The class table while it is valid, else null.
extern MonoClass** gClassIDToClass;
