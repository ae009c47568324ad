/*
 * Exercises the script cache registry through its reference counts: owners of one class share a
 * cache, the registry holds one reference of its own, and an entry goes once that is the only one
 * left. The fixture reloads the manager before a test body looks up a class. Tests release what
 * they retained, so a lookup that then gives null shows that the entry really went. One test
 * repeats this across threads, where finding and retaining must share the manager's cache mutex.
 */
#include "Runtime/Scripting/ScriptingManager.h"

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptClassIdentifier.h"
#include "Runtime/Mono/ScriptManagerTestData.h"

#include "Runtime/Testing/MultiThreadedTestFixture.h"

#include <UnitTest++/UnitTest++.h>
#include <atomic>

using namespace scriptmanagertest;

namespace
{
    struct RegistryFixture
    {
        RegistryFixture() : folder(kValidGameAssembly), scope(StandardAssemblyNames()) { scope.Reload(); }
        ScriptingManager& Manager() { return scope.Manager(); }
        // Declared before scope, so it is built first and torn down last: the folder outlives the
        // manager that loads from it.
        DataFolder folder;
        ManagerScope scope;
    };

    // Threads find and retain a shared cache and release it again while one
    // of them drops the first owner's reference: the last release frees it
    // while others may be finding it.
    class SharedCacheRace : public MultiThreadedTestFixture
    {
    public:
        SharedCacheRace(ScriptingManager& manager, MonoScriptCache* firstOwner)
            : MultiThreadedTestFixture(4, -1), m_Manager(manager), m_FirstOwner(firstOwner), m_Hash(firstOwner->classIdHash)
        {
        }

        void ThreadFunc(unsigned long threadIndex) override
        {
            for (int i = 0; i < 2000; ++i)
            {
                // Until this drop the first owner's reference keeps the cache registered, so
                // thread 0 cannot leave early and the drop happens exactly once, on its 201st
                // pass.
                if (threadIndex == 0 && i == 200)
                    m_FirstOwner->Release();
                MonoScriptCache* cache = nullptr;
                {
                    // Lookup and Retain share one lock. Between them another thread's last Release
                    // could free the cache and leave this pointer dangling.
                    Mutex::AutoLock lock(m_Manager.GetScriptCacheMutex());
                    cache = m_Manager.GetMonoScriptCache(m_Hash);
                    if (cache != nullptr)
                        cache->Retain();
                }
                // Nothing creates the cache again during the race, so later passes would find
                // nothing either.
                if (cache == nullptr)
                    return;
                m_Uses.fetch_add(1);
                cache->Release();
            }
        }

        std::atomic<int> m_Uses{0};

    private:
        ScriptingManager& m_Manager;
        MonoScriptCache* m_FirstOwner;
        // Copied while the first owner's reference still holds the cache; after the drop,
        // m_FirstOwner may point to freed memory.
        unsigned m_Hash;
    };
}

SUITE(ScriptingManagerTests)
{
    TEST_FIXTURE(RegistryFixture, Registry_OwnersOfOneClassShareOneCacheUntilTheLastLetsGo)
    {
        MonoClass* klass = GameClass("", "PlainBehaviour");
        MonoScriptCache* first = FindOrCreateAndRetainMonoScriptCache(klass, 2, nullptr);
        MonoScriptCache* second = FindOrCreateAndRetainMonoScriptCache(klass, 2, nullptr);
        CHECK(first == second);
        // Two owners and the registry.
        CHECK_EQUAL(3, first->RefCount());
        const NorvoStr identifier = BuildScriptClassId(klass).c_str();
        CHECK(Manager().GetMonoScriptCache(identifier) == first);
        CHECK(Manager().GetMonoScriptCache(GenerateMonoScriptCacheHash(identifier)) == first);

        first->Release();
        CHECK(Manager().GetMonoScriptCache(identifier) == second);
        CHECK_EQUAL(2, second->RefCount());
        // The count was 2, this owner and the registry. This release leaves 1, the registry's own,
        // and the entry goes.
        second->Release();
        CHECK(Manager().GetMonoScriptCache(identifier) == nullptr);
        // A missing class has its own shared cache.
        MonoScriptCache* missing = FindOrCreateAndRetainMonoScriptCache(nullptr, 2, nullptr);
        CHECK_EQUAL(int(kMonoScriptTypeMissing), int(missing->scriptType));
        CHECK(Manager().GetMonoScriptCache(NorvoStr("ClassNotFound")) == missing);
        missing->Release();
        CHECK(Manager().GetMonoScriptCache(NorvoStr("ClassNotFound")) == nullptr);
    }

    TEST_FIXTURE(RegistryFixture, Registry_TheLastReleaseRacesNoFindOnOtherThreads)
    {
        MonoScriptCache* cache = FindOrCreateAndRetainMonoScriptCache(GameClass("", "GoodMessages"), 2, nullptr);
        const unsigned hash = cache->classIdHash;
        SharedCacheRace race(Manager(), cache);
        race.Run();
        // Thread 0 alone makes 200 uses before it drops the reference, so zero would mean that the
        // threads never ran the loop.
        CHECK(race.m_Uses.load() > 0);
        CHECK(Manager().GetMonoScriptCache(hash) == nullptr);
    }

    TEST_FIXTURE(RegistryFixture, Registry_TheFirstCacheOfAHashStays)
    {
        MonoClass* klass = GameClass("", "PlainBehaviour");
        MonoScriptCache* first = CreateMonoScriptCache("Same:Id:Here", klass, 2, nullptr);
        // The hash is taken, so this one stays out of the registry. Its creation reference and the
        // Retain below make the two that are released later.
        MonoScriptCache* second = CreateMonoScriptCache("Same:Id:Here", klass, 2, nullptr);
        first->Retain();
        second->Retain();
        CHECK(Manager().GetMonoScriptCache(NorvoStr("Same:Id:Here")) == first);
        // The unregistered one goes with its last two releases, the
        // registered one when only the registry holds it.
        second->Release();
        second->Release();
        CHECK(Manager().GetMonoScriptCache(NorvoStr("Same:Id:Here")) == first);
        first->Release();
        CHECK(Manager().GetMonoScriptCache(NorvoStr("Same:Id:Here")) == nullptr);
    }

    TEST_FIXTURE(RegistryFixture, Registry_ListsAfterWhatTheArrayHoldsInSignedKeyOrder)
    {
        const char* classes[] = {"PlainBehaviour", "GoodMessages", "FloatAudioFilter", "GameSettingsAsset"};
        std::vector<MonoScriptCache*> held;
        for (const char* name : classes)
            held.push_back(FindOrCreateAndRetainMonoScriptCache(GameClass("", name), 2, nullptr));
        dynamic_array<MonoScriptCache*> all(kMemTempAlloc);
        // The null shows that the call appends and does not clear: 1 + 4 classes gives the 5
        // checked below.
        all.push_back(nullptr);
        Manager().GetAllMonoScriptCaches(all);
        REQUIRE CHECK_EQUAL(5u, all.size());
        CHECK(all[0] == nullptr);
        // Starts at 2 because index 0 is the null. As signed keys, 0x80000001 is negative and
        // comes before 1; the strict comparison also rules out duplicates.
        for (size_t i = 2; i < all.size(); ++i)
            CHECK(int(all[i - 1]->classIdHash) < int(all[i]->classIdHash));
        for (MonoScriptCache* cache : held)
            cache->Release();
        dynamic_array<MonoScriptCache*> none(kMemTempAlloc);
        Manager().GetAllMonoScriptCaches(none);
        CHECK(none.empty());
    }
}
