#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Word.h"
#include <functional>
#include <string>
#include <vector>

namespace
{
    using loadtest::FileContents;
    using loadtest::LoadingFixture;

    enum : ClassIDType
    {
        kMaterialClassID = 21,
        kMeshRendererClassID = 23,
        kAssetBundleClassID = 142
    };

    // Globals, because the hooks are plain function pointers and their lambdas cannot capture
    // fixture members.
    std::vector<int> gReportedByStatics;
    std::vector<int> gNotifiedOfUnload;

    // Everything alive before the test is kept loaded for its length, so
    // only what the test makes is up for collection.
    struct CollectorFixture : LoadingFixture
    {
        CollectorFixture()
        {
            for (const auto& slot : *Object::ms_IDToPointer)
            {
                // Objects that already carry flag 32 are skipped and not recorded, so the
                // destructor clears the flag only where the fixture set it: flags of 1 become 33
                // and go back to 1.
                if (slot.second != nullptr && (slot.second->GetHideFlags() & 32) == 0)
                {
                    slot.second->SetHideFlagsObjectOnly(slot.second->GetHideFlags() | 32);
                    protectedIDs.push_back(slot.first);
                }
            }
            // Every slot is saved because some cases put their own managers in; the destructor
            // restores them even when a check has failed.
            for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
                savedManagers[slot] = GetManagerPtrFromContext(slot);
            gReportedByStatics.clear();
            gNotifiedOfUnload.clear();
        }
        ~CollectorFixture() override
        {
            for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
                SetManagerPtrInContext(slot, savedManagers[slot]);
            for (int instanceID : protectedIDs)
            {
                // Looked up again by ID, since a protected object may have been destroyed during
                // the test.
                if (Object* object = Object::IDToPointer(instanceID))
                    object->SetHideFlagsObjectOnly(object->GetHideFlags() & ~32);
            }
        }

        // The object is made in memory and belongs to no file, so the collector treats it as
        // non-persistent. That is why components from here can be scene roots while textures are
        // mere candidates.
        static Object* New(ClassIDType classID, const char* name = nullptr)
        {
            Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
            object->Reset();
            object->AwakeFromLoad(kAwakeDefault);
            if (name != nullptr)
                object->SetName(name);
            return object;
        }
        // A scene game object with a mesh filter whose reference is target.
        static MeshFilter* NewSceneFilter(Object* target)
        {
            // The filter is attached to a game object that is not persistent, so ClassifyEntries
            // makes it a root, and its mesh reference is then followed to the target, whatever
            // class that has.
            Norvo::GameObject* gameObject = static_cast<Norvo::GameObject*>(New(Norvo::GameObject::kClassID, "Scene"));
            gameObject->AddComponentInternal(static_cast<Norvo::Component*>(New(Transform::kClassID)));
            MeshFilter* filter = static_cast<MeshFilter*>(New(MeshFilter::kClassID));
            gameObject->AddComponentInternal(filter);
            filter->SetSharedMesh(PPtr<Object>(target));
            return filter;
        }
        static void Collect()
        {
            // Captures the collector's console lines for the length of the call, which keeps them
            // out of the test output.
            logtest::LogCapture console;
            GarbageCollectSharedAssets(true);
        }

        static void (*gReport)(const int*, int, void*);
        // The script side's answers: the statics hold what the test reports.
        static GarbageCollectorScriptHooks ReportingStatics()
        {
            // getScriptInstanceID and walkFromScriptObject stay null, so with script references
            // followed a script object leads to nothing else in these tests.
            GarbageCollectorScriptHooks hooks;
            // The thread state itself doubles as the walk handle. It is not null, which
            // WalkFromStatics requires, and it comes back as the last argument that the report
            // function expects.
            hooks.beginLivenessWalk = [](int, void (*report)(const int*, int, void*), void* state) -> void* {
                gReport = report;
                return state;
            };
            hooks.walkFromStatics = [](void* walk) {
                gReport(gReportedByStatics.data(), int(gReportedByStatics.size()), walk);
            };
            hooks.endLivenessWalk = [](void*) {};
            hooks.willUnloadScriptableObject = [](Object& object) {
                gNotifiedOfUnload.push_back(object.GetInstanceID());
            };
            return hooks;
        }
        // A member with an initialiser, so the hooks are in place before the constructor body runs
        // and last until after the destructor body.
        ScopedHook<GarbageCollectorScriptHooks> reportingStatics{gGarbageCollectorScriptHooks, ReportingStatics()};
        std::vector<int> protectedIDs;
        Object* savedManagers[ManagerContext::kManagerCount];
    };
    void (*CollectorFixture::gReport)(const int*, int, void*) = nullptr;
}

SUITE(GarbageCollectSharedAssetsTests)
{
    TEST_FIXTURE(CollectorFixture, ScriptCreatedTexture_UnloadedUnlessSomethingLiveRefersToIt)
    {
        // One row per way of referring to a fresh texture: refer sets up the reference, and kept
        // tells whether the texture must outlive the collection.
        struct Case
        {
            const char* name;
            std::function<void(Object& texture)> refer;
            bool kept;
        } cases[] = {
            {"nothing", [](Object&) {}, false},
            {"keep-loaded flag", [](Object& texture) { texture.SetHideFlagsObjectOnly(32); }, true},
            {"scene component", [](Object& texture) { NewSceneFilter(&texture); }, true},
            {"script static", [](Object& texture) { gReportedByStatics.push_back(texture.GetInstanceID()); }, true},
            {"global manager",
             [](Object& texture) {
                 // The manager asset has no keep-loaded flag and no other referrer. Only its place
                 // in a global manager slot makes it live, and the texture is reached through it.
                 LoadTestAsset* manager = static_cast<LoadTestAsset*>(New(LoadTestAsset::kClassID));
                 manager->m_Reference = PPtr<Object>(&texture);
                 SetManagerPtrInContext(ManagerContext::kMasterServerInterface, manager);
             },
             true},
            {"an unreferenced asset only",
             [](Object& texture) {
                 // The asset is itself a candidate that nothing marks, so it is never scanned and
                 // its reference does not count; a reference helps only when it comes from
                 // something live.
                 LoadTestAsset* asset = static_cast<LoadTestAsset*>(New(LoadTestAsset::kClassID));
                 asset->m_Reference = PPtr<Object>(&texture);
             },
             false},
            {"Resources table only",
             [](Object& texture) {
                 // The manager is installed in its slot, yet being listed in its container must
                 // not keep the texture loaded.
                 ResourceManager* resources = static_cast<ResourceManager*>(New(ResourceManager::kClassID));
                 resources->GetContainer().insert(std::make_pair(NorvoStr("t"), PPtr<Object>(&texture)));
                 SetManagerPtrInContext(ManagerContext::kResourceManager, resources);
             },
             false},
            {"preload table only",
             [](Object& texture) {
                 PreloadData* preload = static_cast<PreloadData*>(New(PreloadData::kClassID));
                 // The flag keeps the preload object itself loaded, so this row shows that a live
                 // object's preload list does not hold on to its assets.
                 preload->SetHideFlagsObjectOnly(32);
                 preload->m_Assets.push_back(PPtr<Object>(&texture));
             },
             false},
        };
        for (const Case& c : cases)
        {
            Object* texture = New(Texture2D::kClassID, "Texture");
            // The ID is taken before the collection because the pointer may be dangling
            // afterwards.
            const int id = texture->GetInstanceID();
            c.refer(*texture);
            Collect();
            const bool kept = Object::IDToPointer(id) != nullptr;
            CHECK_EQUAL(c.kept, kept);
            // CHECK_EQUAL shows only the two values, so the name of the failing row is printed
            // separately.
            if (c.kept != kept)
                printf("case: %s\n", c.name);
            // Without this, the texture from the static row would be reported as live in every
            // later collection.
            gReportedByStatics.clear();
        }
    }

    TEST_FIXTURE(CollectorFixture, ScriptObjectsWithoutGameObjectsAreCollectedAndToldButBundlesNever)
    {
        // Three outcomes in one pass: the bundle is dropped from the entries and so cannot be
        // deleted, the loose script object has neither game object nor flag and goes, and the
        // flagged one is a root.
        Object* bundle = New(kAssetBundleClassID, "Bundle");
        Object* loose = New(kMonoBehaviourClassID);
        Object* keptScript = New(kMonoBehaviourClassID);
        keptScript->SetHideFlagsObjectOnly(32);
        const int ids[] = {bundle->GetInstanceID(), loose->GetInstanceID(), keptScript->GetInstanceID()};
        Collect();
        CHECK(Object::IDToPointer(ids[0]) != nullptr);  // a bundle is never collected
        CHECK(Object::IDToPointer(ids[1]) == nullptr);
        CHECK(Object::IDToPointer(ids[2]) != nullptr);
        // Exactly one notification is expected; the surviving script object must not be told that
        // it is being unloaded.
        CHECK(gNotifiedOfUnload == std::vector<int>({ids[1]}));
        // The collector will not remove these two, so the test destroys them itself.
        DestroySingleObject(Object::IDToPointer(ids[0]));
        DestroySingleObject(Object::IDToPointer(ids[2]));
    }

    TEST_FIXTURE(CollectorFixture, Prefab_ReferencedBySceneComponentKeepsItsWholeHierarchy)
    {
        // prefab.assets: root (1, 2) with child (3, 4) carrying a renderer
        // (5) that uses a material (6).
        FileContents prefab;
        Transform* root = prefab.AddGameObject("PrefabRoot");
        Transform* child = prefab.AddGameObject("PrefabChild", root);
        MeshRenderer* renderer = prefab.AddComponent<MeshRenderer>(*child, kMeshRendererClassID);
        Object* material = prefab.Add(kMaterialClassID, "PrefabMaterial");
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Norvo::Material>(material->GetInstanceID()), 0);
        Write("prefab.assets", prefab);

        // The first pass has no referrer and the whole prefab must go; the second adds a scene
        // filter and all of it must stay.
        for (int referenced = 0; referenced < 2; ++referenced)
        {
            std::vector<int> ids;
            for (int pathID = 1; pathID <= 6; ++pathID)
            {
                // The ID for path ID n is stored at ids[n - 1], so ids[0] is the root game object
                // and ids[5] the material. Each object is read in explicitly, because the
                // collector sees only what is loaded.
                ids.push_back(manager.GetInstanceIDFromPathAndFileID("prefab.assets", pathID));
                CHECK(ReadObjectFromPersistentManager(ids.back()) != nullptr);
            }
            // Marking spreads from a game object to its components only when it is persistent, so
            // the rest of the test depends on this.
            CHECK(Object::IDToPointer(ids[0])->IsPersistent());
            // Only the root game object is referenced. The mark has to pass to its transform, down
            // to the child, across to the renderer and on to the material for all six to survive.
            if (referenced)
                NewSceneFilter(Object::IDToPointer(ids[0]));
            Collect();
            // One character per object in path ID order, so a failure shows which ones were lost:
            // xxxxx- would mean only the material.
            std::string alive;
            for (int id : ids)
                alive += Object::IDToPointer(id) != nullptr ? 'x' : '-';
            CHECK_EQUAL(referenced ? "xxxxxx" : "------", alive);
            // Survivors are removed from memory before the stream is unloaded, so the next pass
            // has to read them from the file again.
            for (int id : ids)
                if (Object* object = Object::IDToPointer(id))
                    DestroyWithoutLoadingButDontDestroyFromFile(object->GetInstanceID());
            manager.UnloadStream("prefab.assets", true);
        }
    }

    TEST_FIXTURE(CollectorFixture, Report_PrintsFourLinesAndCountsWhatWent)
    {
        // The step of two under a limit of three gives exactly two runs, with 0 and then 2
        // textures to unload, so the report is also checked when nothing goes.
        for (int unloadCount = 0; unloadCount < 3; unloadCount += 2)
        {
            for (int i = 0; i < unloadCount; ++i)
                New(Texture2D::kClassID, "Texture");
            logtest::LogCapture console;
            GarbageCollectSharedAssets(true);
            const std::string text = console.Text();
            CHECK(text.find("System memory in use before: ") == 0);
            CHECK(text.find("System memory in use after: ") != std::string::npos);
            // The table size is read after the collection, when it should equal the count the
            // collector printed.
            const std::string unloading = Format("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                                                 unloadCount, int(Object::ms_IDToPointer->size()));
            CHECK(text.find(unloading) != std::string::npos);
            CHECK(text.find("Total: ") != std::string::npos && text.find(" ms (FindLiveObjects: ") != std::string::npos &&
                  text.find(" ms  DeleteObjects: ") != std::string::npos);
        }
    }

    TEST_FIXTURE(CollectorFixture, ObjectMadeWhileMarking_IsReportedAndLeftAlone)
    {
        // Static so that the callback, which captures nothing, can write to it; reset by hand
        // because a static is initialised only once.
        static int made;
        made = 0;
        // Root callbacks run after the live objects have been counted and gathered, so this
        // texture makes the table larger than the recorded count and has no entry of its own.
        GarbageCollectorRootCallback loadSomething = [](GarbageCollectorThreadState&) {
            made = New(Texture2D::kClassID, "MadeWhileMarking")->GetInstanceID();
        };
        GetGarbageCollectorRootCallbacks().Register(loadSomething);
        bool reported = false;
        {
            logtest::LogCapture console;
            GarbageCollectSharedAssets(true);
            for (const logtest::CapturedLine& line : console.Lines())
                reported = reported || (line.type == LogType_Error &&
                                        line.text.find("UnloadUnusedAssets incorrect caused some assets to load. This can easily "
                                                       "cause deadlocks or crashes.") != std::string::npos);
        }
        // Removed before the checks, so that collections in other tests do not create objects too.
        GetGarbageCollectorRootCallbacks().Unregister(loadSomething);
        CHECK(reported);
        // Nothing refers to the texture, yet it survives, because deletion covers only objects
        // gathered before marking.
        CHECK(made != 0 && Object::IDToPointer(made) != nullptr);
    }

    TEST_FIXTURE(CollectorFixture, ReferenceReport_ListsDirectReferencesAndTheRootGroups)
    {
        Object* mesh = New(Mesh::kClassID, "Mesh");
        MeshFilter* filter = NewSceneFilter(mesh);
        dynamic_array<Object*> objects(kMemTempAlloc);
        dynamic_array<const char*> groups(kMemTempAlloc);
        dynamic_array<unsigned int> counts(kMemTempAlloc);
        dynamic_array<unsigned int> references(kMemTempAlloc);
        CalculateAllObjectReferences(objects, groups, counts, references);

        // One count for each object, followed by one for each of the six root groups.
        CHECK_EQUAL(objects.size() + 6, counts.size());
        CHECK_EQUAL(6u, groups.size());
        // Each entry's list starts where the ones before it end.
        std::vector<size_t> starts;
        size_t at = 0;
        for (unsigned int count : counts)
        {
            // Running totals turn counts into offsets: counts of 2, 0, 3 give starts of 0, 2, 2
            // and a total of 5, which must equal the length of references.
            starts.push_back(at);
            at += count;
        }
        CHECK_EQUAL(references.size(), at);
        auto listOf = [&](size_t entry) {
            std::vector<Object*> list;
            for (size_t i = starts[entry]; i < starts[entry] + counts[entry]; ++i)
                list.push_back(objects[references[i]]);
            return list;
        };
        // The size of objects stands for not found, since no valid index can equal it.
        size_t meshEntry = objects.size(), filterEntry = objects.size();
        for (size_t i = 0; i < objects.size(); ++i)
        {
            meshEntry = objects[i] == mesh ? i : meshEntry;
            filterEntry = objects[i] == filter ? i : filterEntry;
        }
        CHECK(meshEntry < objects.size() && filterEntry < objects.size());
        // A failed CHECK does not end the test, so this return prevents indexing starts and counts
        // with the not-found value.
        if (meshEntry >= objects.size() || filterEntry >= objects.size())
            return;
        CHECK(listOf(meshEntry).empty());
        // Compared as an ordered list: the owning game object comes first and then the mesh, each
        // exactly once.
        CHECK(listOf(filterEntry) == std::vector<Object*>({filter->GetGameObjectPtr(), mesh}));

        const char* expectedGroups[] = {"ManagedStaticReferences", "Managers", "Selection", "Scene Object",
                                        "HideAndDontSave, Manager or AssetBundle", "Asset has been edited and not yet saved to disk"};
        for (size_t g = 0; g < 6; ++g)
            CHECK_EQUAL(expectedGroups[g], groups[g]);
        // Groups 2 and 5, the selection and the unsaved assets, have no roots added to them and
        // must still hold a zero count.
        CHECK_EQUAL(0u, counts[objects.size() + 2]);
        CHECK_EQUAL(0u, counts[objects.size() + 5]);
        // Group 3 is the scene group, and its roots include the filter because it is a component
        // that is not persistent.
        std::vector<Object*> sceneObjects = listOf(objects.size() + 3);
        CHECK(std::find(sceneObjects.begin(), sceneObjects.end(), filter) != sceneObjects.end());
        // Nothing stays marked and nothing is deleted.
        CHECK(Object::IDToPointer(mesh->GetInstanceID()) == mesh);
    }
}
