#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Serialize/TransferUtility.h"
#include <string>
#include <vector>

namespace
{
    using loadtest::FileContents;
    using loadtest::LoadingFixture;

    typedef std::vector<std::pair<int, std::vector<int> > > DependencyTable;

    struct ResourceFixture : LoadingFixture
    {
        ResourceFixture() : resources(NewTestObject<ResourceManager>(false)) {}

        void SetDependencies(const DependencyTable& table)
        {
            resources->GetDependentAssets().clear();
            for (const auto& row : table)
            {
                ResourceManager::Dependency dependency;
                dependency.m_Object = PPtr<Object>(row.first);
                for (int id : row.second)
                    dependency.m_Dependencies.push_back(PPtr<Object>(id));
                resources->GetDependentAssets().push_back(dependency);
            }
            resources->SortDependentAssets();
        }
        std::vector<int> Find(int id, std::vector<int> already = {})
        {
            dynamic_array<int> out(kMemTempAlloc);
            for (int known : already)
                out.push_back(known);
            resources->FindDependencies(id, out);
            return std::vector<int>(out.begin(), out.end());
        }
        std::vector<int> Range(const char* path)
        {
            std::vector<int> ids;
            ResourceManager::Range range = resources->GetPathRange(path);
            for (auto it = range.first; it != range.second; ++it)
                ids.push_back(it->second.GetInstanceID());
            return ids;
        }

        ResourceManager* resources;
    };
}

SUITE(ResourceManagerTests)
{
    TEST_FIXTURE(ResourceFixture, GetPathRange_LowersOnlyAsciiLettersOfTheQuery)
    {
        ResourceManager::Container& container = resources->GetContainer();
        container.insert(std::make_pair(NorvoStr("textures/foo"), PPtr<Object>(2)));
        container.insert(std::make_pair(NorvoStr("textures/foobar"), PPtr<Object>(4)));
        container.insert(std::make_pair(NorvoStr("Caps/Stored"), PPtr<Object>(6)));
        container.insert(std::make_pair(NorvoStr("caf\xc3\xa9"), PPtr<Object>(8)));

        struct Case
        {
            const char* query;
            std::vector<int> found;
        } cases[] = {
            {"textures/foo", {2}},
            {"Textures/Foo", {2}},
            {"TEXTURES/FOO", {2}},
            {"textures/fo", {}},
            {"Caps/Stored", {}},   // a key stored with capitals is never found
            {"caps/stored", {}},
            {"CAF\xc3\xa9", {8}},
            {"caf\xc3\x89", {}},   // non-ASCII bytes match only as they are
            {"", {}},
        };
        for (const Case& c : cases)
        {
            const std::vector<int> found = Range(c.query);
            CHECK(found == c.found);
            if (found != c.found)
                printf("query '%s'\n", c.query);
        }
    }

    TEST_FIXTURE(ResourceFixture, FindDependencies_PreOrderWithoutDuplicates)
    {
        SetDependencies({{10, {20, 30}}, {20, {40}}, {30, {40, 10}}, {50, {60}}, {60, {50}}});
        struct Case
        {
            int id;
            std::vector<int> already;
            std::vector<int> expected;
        } cases[] = {
            {10, {}, {10, 20, 40, 30}},
            {50, {}, {50, 60}},          // A needs B, B needs A
            {70, {}, {70}},              // no dependency entry
            {10, {40}, {40, 10, 20, 30}},  // IDs already listed are skipped
            {10, {10}, {10}},
        };
        for (const Case& c : cases)
            CHECK(Find(c.id, c.already) == c.expected);
    }

    TEST_FIXTURE(ResourceFixture, FindDependencies_DeepChainFromFileDataNeedsNoRecursion)
    {
        const int kDepth = 200000;
        DependencyTable chain;
        for (int i = 1; i < kDepth; ++i)
            chain.push_back({i * 2, {i * 2 + 2}});
        SetDependencies(chain);
        const std::vector<int> found = Find(2);
        CHECK_EQUAL(size_t(kDepth), found.size());
        CHECK_EQUAL(kDepth * 2, found.back());
    }

    TEST_FIXTURE(ResourceFixture, StoredForm_KeepsReadOrderUnderOnePathAndSortsTheDependencyTable)
    {
        FileContents assets;
        Object* first = assets.Add(LoadTestAsset::kClassID);
        Object* second = assets.Add(LoadTestAsset::kClassID);
        Object* third = assets.Add(LoadTestAsset::kClassID);
        ResourceManager* stored = assets.Add<ResourceManager>(ResourceManager::kClassID);
        // Second before first under one path; dependencies stored unsorted.
        stored->GetContainer().insert(std::make_pair(NorvoStr("shared"), PPtr<Object>(second)));
        stored->GetContainer().insert(std::make_pair(NorvoStr("shared"), PPtr<Object>(first)));
        stored->GetContainer().insert(std::make_pair(NorvoStr("other"), PPtr<Object>(third)));
        ResourceManager::Dependency late, early;
        late.m_Object = PPtr<Object>(third);
        late.m_Dependencies.push_back(PPtr<Object>(first));
        early.m_Object = PPtr<Object>(first);
        early.m_Dependencies.push_back(PPtr<Object>(second));
        stored->GetDependentAssets().push_back(late);
        stored->GetDependentAssets().push_back(early);
        Write("globalgamemanagers", assets);

        auto id = [this](int pathID) { return manager.GetInstanceIDFromPathAndFileID("globalgamemanagers", pathID); };
        Object* object = ReadObjectFromPersistentManager(id(4));
        CHECK(object != nullptr && object->GetClassID() == ResourceManager::kClassID);
        if (object == nullptr || object->GetClassID() != ResourceManager::kClassID)
            return;
        ResourceManager* read = static_cast<ResourceManager*>(object);
        ResourceManager::Range shared = read->GetPathRange("Shared");
        std::vector<int> order;
        for (auto it = shared.first; it != shared.second; ++it)
            order.push_back(it->second.GetInstanceID());
        CHECK(order == std::vector<int>({id(2), id(1)}));

        // Sorted by instance ID whatever the file's order was.
        const std::vector<ResourceManager::Dependency>& table = read->GetDependentAssets();
        CHECK_EQUAL(2u, table.size());
        for (size_t i = 1; i < table.size(); ++i)
            CHECK(table[i - 1].m_Object.GetInstanceID() < table[i].m_Object.GetInstanceID());
        dynamic_array<int> closure(kMemTempAlloc);
        read->FindDependencies(id(3), closure);
        CHECK(std::vector<int>(closure.begin(), closure.end()) == std::vector<int>({id(3), id(1), id(2)}));
    }

    TEST_FIXTURE(ResourceFixture, PreloadDependencies_LoadsScriptsFirstAndNeverTheAssetItself)
    {
        // asset -> (helper, script); helper -> (helperScript)
        FileContents file;
        file.Add(LoadTestAsset::kClassID);           // 1 asset
        file.Add(LoadTestAsset::kClassID);           // 2 helper
        file.Add(115, "Script");                     // 3
        file.Add(115, "HelperScript");               // 4
        Write("resources.assets", file);
        auto id = [this](int pathID) { return manager.GetInstanceIDFromPathAndFileID("resources.assets", pathID); };
        SetDependencies({{id(1), {id(2), id(3)}}, {id(2), {id(4)}}});

        static bool scriptsLoadedBeforeHelper;
        static int scriptIDs[2];
        scriptIDs[0] = id(3);
        scriptIDs[1] = id(4);
        scriptsLoadedBeforeHelper = false;
        LoadTestAsset::s_OnRead = [](LoadTestAsset&) {
            scriptsLoadedBeforeHelper = Object::IDToPointer(scriptIDs[0]) != nullptr && Object::IDToPointer(scriptIDs[1]) != nullptr;
        };
        resources->PreloadDependencies(id(1));
        LoadTestAsset::s_OnRead = nullptr;

        CHECK(scriptsLoadedBeforeHelper);
        CHECK(Object::IDToPointer(id(2)) != nullptr);
        CHECK(Object::IDToPointer(id(3)) != nullptr);
        CHECK(Object::IDToPointer(id(4)) != nullptr);
        CHECK(Object::IDToPointer(id(1)) == nullptr);
    }
}
