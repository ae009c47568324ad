/*
 * Checks the two-stage load of the global managers against real serialized files built in a
 * temporary folder. A test adds objects to the builders of GlobalManagerFiles, calls Write to put
 * them on disk and map their names, clears the manager context and only then loads, so that a
 * filled slot can only come from the load. The fixture saves all the context slots beforehand and
 * puts them back at the end, because the context is shared with the rest of the process. Tests
 * that make more than one set of files unload the extra sets themselves, as the fixture unloads
 * only its own.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Misc/GlobalGameManagerLoading.h"
#include "Runtime/Serialize/testing/PersistenceScope.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Serialize/testing/StoredFieldInPlace.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>
#include <limits>
#include <string>
#include <set>
#include <vector>

namespace
{
    // Kept in the loader's own order, since its failure message reports the position in that
    // order: slot 10 is entry 2 and slot 19 is entry 5.
    const int kFirstStageSlots[] = {0, 1, 10, 6, 11, 19};
    // A tree-wind asset: its name, then a wind block of 1376 bytes, which reads as zeros.
    const ClassIDType kNamedAssetClassID = 228;
    const size_t kWindBlockBytes = 1376;
    const ClassIDType kTextAssetClassID = 49;
    const ClassIDType kPreloadDataClassID = 150;

    void AppendBytes(dynamic_array<std::uint8_t>& data, const void* bytes, size_t size)
    {
        const std::uint8_t* begin = static_cast<const std::uint8_t*>(bytes);
        data.insert(data.end(), begin, begin + size);
    }

    // Writes the value's bytes as they lie in memory, with no padding. The type of T sets the
    // width in the stream, so callers cast to a fixed-size type first.
    template<class T>
    void AppendValue(dynamic_array<std::uint8_t>& data, T value)
    {
        AppendBytes(data, &value, sizeof(value));
    }

    // A streamed string: length, bytes, padding to 4.
    void AppendString(dynamic_array<std::uint8_t>& data, const char* text)
    {
        AppendValue(data, std::int32_t(strlen(text)));
        AppendBytes(data, text, strlen(text));
        // Pads by the size of the whole buffer, not of the string, so the next field starts at a
        // multiple of 4 from the start of the object. "Preloaded" as the first field takes 4 + 9 =
        // 13 bytes and gets 3 zeros, which makes 16.
        while (data.size() % 4 != 0)
            data.push_back(0);
    }

    // The tag manager's stored form with user tags, every layer unnamed
    // but the built-in ones and only the default sorting layer.
    struct StoredTags
    {
        std::vector<NorvoStr> tags;
        // One entry for each layer, all with empty names, so the list has its full length.
        std::vector<NorvoStr> layers = std::vector<NorvoStr>(TagManager::kLayerCount);
        std::vector<SortingLayerEntry> sortingLayers = std::vector<SortingLayerEntry>(1, SortingLayerEntry{"Default", 0});

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The order of these three calls is the order of the fields in the written bytes, so
            // it has to follow the tag manager's own.
            TRANSFER(tags);
            TRANSFER(layers);
            TRANSFER(sortingLayers);
        }
    };

    // One global settings file and its asset file, reached under fresh
    // relative names that the persistent manager maps to a temporary folder.
    class GlobalManagerFiles
    {
    public:
        GlobalManagerFiles()
        {
            // A new number for each instance keeps the names apart. The persistent manager ties
            // instance IDs to path and local ID, so a reused name could bring back IDs from an
            // earlier set of files.
            static int counter = 0;
            ++counter;
            managersPath = Format("globalmanagertest%d/globalgamemanagers", counter);
            assetsPath = managersPath + ".assets";
            sharedPath = Format("globalmanagertest%d/sharedassets0.assets", counter);
        }

        // Every first-stage slot and the tag manager, each of its own class.
        void AddFirstStageManagers()
        {
            // Takes the class from the context's own table, so the stored objects match whatever
            // class the loader will check each slot against.
            for (int slot : kFirstStageSlots)
                AddManager(slot, GetManagerContext().m_ManagerClassIDs[slot]);
        }

        // The stored form of a new manager of the class; store changes its
        // fields before it is written.
        void AddManager(int slot, ClassIDType classID, void (*store)(Object&) = nullptr)
        {
            // Stays empty if the class cannot be produced; the object is then still added, with no
            // data. The class need not be the slot's own, which is how the tests store a manager
            // in the wrong place.
            dynamic_array<std::uint8_t> data(kMemTempAlloc);
            if (Object* manager = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread))
            {
                // Gives the fields their default values before store changes some of them, so a
                // test sets only the fields it is about.
                manager->Reset();
                if (store != nullptr)
                    store(*manager);
                WriteObjectToVector(*manager, &data, kNoTransferInstructionFlags);
                // The object served only to make the bytes. It must be gone before the load, or it
                // would be a second live manager of its class.
                DestroySingleObject(manager);
            }
            AddObject(managers, slot + 1, classID, data);
        }

        void AddTagManager(std::vector<NorvoStr> tags)
        {
            StoredTags stored;
            stored.tags = tags;
            dynamic_array<std::uint8_t> data(kMemTempAlloc);
            WriteTypeToVector(stored, &data, kNoTransferInstructionFlags);
            AddObject(managers, ManagerContext::kTagManager + 1, TagManager::kClassID, data);
        }

        struct Reference
        {
            // 0 the asset file itself, 1 its one external file.
            std::int32_t fileID;
            // 64 bits wide, against 32 for the file ID.
            std::int64_t localID;
        };

        // Object 1 of the asset file lists the objects to preload.
        void AddPreloadList(const std::vector<Reference>& references)
        {
            dynamic_array<std::uint8_t> data(kMemTempAlloc);
            AppendString(data, "");
            AppendValue(data, std::int32_t(references.size()));
            // Written field by field, 12 bytes for each reference. Copying the whole struct would
            // also write the padding that compilers usually put between a 4-byte and an 8-byte
            // member.
            for (const Reference& reference : references)
            {
                AppendValue(data, reference.fileID);
                AppendValue(data, reference.localID);
            }
            AppendValue(data, std::int32_t(0));
            AddObject(assets, 1, kPreloadDataClassID, data);
        }

        // A named asset with only its name.
        void AddAsset(std::int64_t localID, ClassIDType classID, const char* name)
        {
            AddNamedAsset(assets, localID, classID, name);
        }

        // An asset of another file, the asset file's external file 1.
        void AddSharedAsset(std::int64_t localID, ClassIDType classID, const char* name)
        {
            // The external file is added once, with the first shared asset, so it is number 1
            // however many assets follow. References to shared assets in the preload list rely on
            // that number.
            if (shared.GetObjects().empty())
                assets.AddExternal(sharedPath);
            AddNamedAsset(shared, localID, classID, name);
        }

        // Must run before any load, because the made-up names lead to the temporary folder only
        // through the remaps set here. The result is false if the folder could not be made or a
        // file could not be written, and after the first failure no further file is written. The
        // remaps are set in every case, also for a file that has no objects and is therefore not
        // written; a load then finds nothing there, which the test without an asset file uses.
        bool Write()
        {
            PersistentManager& persistentManager = GetPersistentManager();
            bool written = !folder.Path().empty();
            written = written && managers.WriteToFile(folder / "globalgamemanagers");
            persistentManager.SetPathRemap(managersPath, folder / "globalgamemanagers");
            if (!assets.GetObjects().empty())
                written = written && assets.WriteToFile(folder / "globalgamemanagers.assets");
            persistentManager.SetPathRemap(assetsPath, folder / "globalgamemanagers.assets");
            if (!shared.GetObjects().empty())
                written = written && shared.WriteToFile(folder / "sharedassets0.assets");
            persistentManager.SetPathRemap(sharedPath, folder / "sharedassets0.assets");
            return written;
        }

        // The live object of a local ID, without loading it.
        Object* Loaded(const std::string& path, std::int64_t localID)
        {
            // Asks only for the ID and the object table, so a null result shows that the load
            // under test did not bring the object in.
            return Object::IDToPointer(GetPersistentManager().GetInstanceIDFromPathAndFileID(path, localID));
        }

        // Destroys what was loaded from the two files and forgets them.
        void Unload()
        {
            // Does not touch the context: slots filled from these files have to be cleared or
            // overwritten before they are used again.
            PersistentManager& persistentManager = GetPersistentManager();
            for (const std::string& path : {managersPath, assetsPath, sharedPath})
            {
                // The IDs are gathered first and the objects destroyed afterwards, so destroying
                // one cannot disturb the walk.
                std::set<int> instanceIDs;
                persistentManager.GetLoadedInstanceIDsAtPath(path, &instanceIDs);
                for (int instanceID : instanceIDs)
                    DestroySingleObject(Object::IDToPointer(instanceID));
                // Comes after the objects are gone, while the path still leads to the file; the
                // remap is changed last.
                persistentManager.UnloadStream(path, true);
                persistentManager.SetPathRemap(path, std::string());
            }
        }

        std::string managersPath;
        std::string assetsPath;
        std::string sharedPath;
        SerializedFileBuilder managers;
        SerializedFileBuilder assets;
        SerializedFileBuilder shared;

    private:
        static void AddNamedAsset(SerializedFileBuilder& file, std::int64_t localID, ClassIDType classID, const char* name)
        {
            dynamic_array<std::uint8_t> data(kMemTempAlloc);
            AppendString(data, name);
            // A text asset's text and path name follow its name.
            if (classID == kTextAssetClassID)
            {
                // Without these two fields the reader would run past the end of the object's data.
                AppendString(data, "");
                AppendString(data, "");
            }
            // Adds the zero bytes behind the padded name, so the block starts at a multiple of 4.
            if (classID == kNamedAssetClassID)
                data.resize_initialized(data.size() + kWindBlockBytes, 0);
            AddObject(file, localID, classID, data);
        }

        static void AddObject(SerializedFileBuilder& file, std::int64_t localID, ClassIDType classID,
                              const dynamic_array<std::uint8_t>& data)
        {
            // A class is entered in the file's type table once, and further objects share that
            // entry. In the second-stage test, two shared text assets use one type.
            if (file.FindType(classID) == nullptr)
                file.AddType(classID);
            file.AddObject(localID, std::int16_t(classID), data.data(), data.size());
        }

        // Each set has a folder of its own, so sets that exist at the same time can use the same
        // file names on disk.
        logtest::TemporaryFolder folder;
    };

    // Gives the context and the persistent manager back as it found them:
    // the slots restored, the files' objects destroyed, and a persistent
    // manager or read manager made for the test removed again.
    struct GlobalManagersFixture
    {
        GlobalManagersFixture()
        {
            // Covers the scene slots too, not just the global ones, because ClearContext empties
            // them all.
            for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
                saved[slot] = GetManagerPtrFromContext(slot);
        }

        ~GlobalManagersFixture()
        {
            // The order matters. First go the managers made by the test, then the objects read
            // from the files, and the saved pointers come last, so that whatever the destruction
            // does to the slots is overwritten. Members are destroyed only after this body, so the
            // persistent manager is still there for Unload.
            for (Object* object : created)
                DestroySingleObject(object);
            files.Unload();
            for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
                SetManagerPtrInContext(slot, saved[slot]);
        }

        // Managers that belong to the test and not to a file.
        Object* NewManager(ClassIDType classID)
        {
            Object* manager = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
            // Recorded for the destructor, so a caller must neither destroy the object nor record
            // it again.
            if (manager != nullptr)
                created.push_back(manager);
            return manager;
        }

        // Only empties the slots; the managers that were in them stay alive and return to their
        // slots in the fixture's destructor.
        void ClearContext()
        {
            for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
                SetManagerPtrInContext(slot, nullptr);
        }

        // First in, last out: the manager outlives the files' objects.
        PersistenceScope persistence;
        Object* saved[ManagerContext::kManagerCount];
        std::vector<Object*> created;
        GlobalManagerFiles files;
    };
}

// The 2D settings and the audio manager are read by their stored form: their
// classes are above this library.
namespace GlobalGameManagerLoadingTestsDetail
{
    int StoredInt(Object& object, const char* path)
    {
        int value = 0;
        // A wrong field path fails the test here, and the 0 returned then is no stored value.
        CHECK(ReadFieldInPlace(object, path, value));
        return value;
    }
    float StoredFloat(Object& object, const char* path)
    {
        float value = 0.0F;
        CHECK(ReadFieldInPlace(object, path, value));
        return value;
    }
    // T has to be the field's own type, such as float for the volume and int for the sample rate,
    // as the value is put in place of the stored one.
    template<class T>
    void StoreAudio(Object& audioManager, const char* path, T value)
    {
        CHECK(StoreFieldInPlace(audioManager, path, value));
        CHECK(StoreFieldInPlace(audioManager, "m_DisableAudio", true));
    }
}

SUITE(GlobalGameManagerLoadingTests)
{
    using namespace GlobalGameManagerLoadingTestsDetail;

    TEST_FIXTURE(GlobalManagersFixture, FirstStage_AllSixPresent_FillsTheirSlotsFromTheFile)
    {
        files.AddFirstStageManagers();
        CHECK(files.Write());
        ClearContext();

        CHECK_EQUAL("", PlayerLoadSettingsAndInput(files.managersPath));
        for (int slot : kFirstStageSlots)
        {
            Object* manager = GetManagerPtrFromContext(slot);
            // Compares pointers, not just classes: the slot must hold the very object that the
            // file's local ID stands for, so slot 10 is checked against local ID 11.
            CHECK(manager != nullptr && manager == files.Loaded(files.managersPath, slot + 1));
            CHECK(manager != nullptr && manager->GetClassID() == GetManagerContext().m_ManagerClassIDs[slot]);
        }
        // The time manager belongs to the second stage, so the first must leave its slot empty.
        CHECK(GetManagerPtrFromContext(ManagerContext::kTimeManager) == nullptr);
    }

    TEST_FIXTURE(GlobalManagersFixture, FirstStage_MissingOrWrongManager_NamesTheSlotAndItsPosition)
    {
        struct Case
        {
            int slot;
            // The object stored for the slot instead: -1 none.
            ClassIDType storedClassID;
            const char* message;
            const char* fault;
        };
        // Two rows leave the object out and two store one of another class. In the third row slot
        // 10 holds a time manager: slots 0 and 1 load, the check fails at i=2, and slots 6, 11 and
        // 19 are never reached.
        const Case cases[] = {
            {1, -1, "Could..... not preload global game manager #1   i=1",
             "holds no manager of class InputManager (global game manager #1)"},
            {19, -1, "Could..... not preload global game manager #19   i=5",
             "holds no manager of class RuntimeInitializeOnLoadManager (global game manager #19)"},
            {10, 5, "Could..... not preload global game manager #10   i=2",
             "holds a manager of class TimeManager as global game manager #10, where one of class BuildSettings "
             "belongs"},
            {0, 11, "Could..... not preload global game manager #0   i=0",
             "holds a manager of class AudioManager as global game manager #0, where one of class PlayerSettings "
             "belongs"},
        };
        for (const Case& test : cases)
        {
            GlobalManagerFiles file;
            for (int slot : kFirstStageSlots)
            {
                // The other five slots get proper managers, so the row's slot is the only one that
                // can stop the load.
                if (slot != test.slot)
                    file.AddManager(slot, GetManagerContext().m_ManagerClassIDs[slot]);
                else if (test.storedClassID != -1)
                    file.AddManager(slot, test.storedClassID);
            }
            CHECK(file.Write());
            // The slots still hold what the row before left in them, and a leftover pointer could
            // hide a slot that was not filled.
            ClearContext();
            std::string fault;
            CHECK_EQUAL(test.message, PlayerLoadSettingsAndInput(file.managersPath, &fault));
            CHECK_EQUAL(test.fault, fault);
            // The slot holds no object of another class.
            CHECK(GetManagerPtrFromContext(test.slot) == nullptr);
            // Those before it stay loaded.
            CHECK(GetManagerPtrFromContext(0) != nullptr || test.slot == 0);
            // The fixture knows nothing of this local set of files, so each row has to unload its
            // own.
            file.Unload();
        }
    }

    TEST_FIXTURE(GlobalManagersFixture, SecondStage_LoadsEveryRegisteredManagerAndThePreloadedAssets)
    {
        files.AddFirstStageManagers();
        files.AddManager(ManagerContext::kTimeManager, 5);
        // The empty tag in the middle takes no number of its own: further down A is 20000 and B is
        // 20001.
        files.AddTagManager({"A", "", "B"});
        // Slot 18's class is not registered: its object is never loaded.
        files.AddManager(ManagerContext::kClusterInputManager, 5);
        // No object for slot 21.
        // The whole asset file is loaded; of other files only what is listed.
        files.AddPreloadList({{0, 2}, {1, 7}});
        files.AddAsset(2, kNamedAssetClassID, "Preloaded");
        files.AddAsset(3, kTextAssetClassID, "NotListed");
        files.AddSharedAsset(7, kTextAssetClassID, "Shared");
        files.AddSharedAsset(8, kTextAssetClassID, "SharedNotListed");
        CHECK(files.Write());
        ClearContext();

        CHECK_EQUAL("", PlayerLoadSettingsAndInput(files.managersPath));
        // Kept to compare after the second stage, which loads this slot again and must come back
        // with the same object.
        Object* playerSettings = GetManagerPtrFromContext(ManagerContext::kPlayerSettings);
        // Read after the first stage and just before the second, because the ID expected at the
        // end depends on how far the counter had already run.
        const int counterBefore = GetLowestInstanceIDCounter();
        CHECK_EQUAL("", PlayerLoadGlobalManagers(files.managersPath, files.assetsPath, kAllGlobalManagerSlots));

        // The first stage's managers are found again.
        CHECK_EQUAL(playerSettings, GetManagerPtrFromContext(ManagerContext::kPlayerSettings));
        CHECK(GetManagerPtrFromContext(ManagerContext::kTimeManager) != nullptr);
        CHECK(GetManagerPtrFromContext(ManagerContext::kNorvoAnalyticsManager) == nullptr);
        CHECK(GetManagerPtrFromContext(ManagerContext::kClusterInputManager) == nullptr);
        // The slot was skipped for having no class, and this shows that its object was not read at
        // all, rather than read and then dropped.
        CHECK(files.Loaded(files.managersPath, ManagerContext::kClusterInputManager + 1) == nullptr);

        TagManager* tags = static_cast<TagManager*>(files.Loaded(files.managersPath, ManagerContext::kTagManager + 1));
        CHECK(tags != nullptr && tags == GetManagerPtrFromContext(ManagerContext::kTagManager));
        if (tags != nullptr)
        {
            CHECK_EQUAL(20000, tags->StringToTag("A"));
            CHECK_EQUAL(20001, tags->StringToTag("B"));
        }

        Object* preloaded = files.Loaded(files.assetsPath, 2);
        Object* rest = files.Loaded(files.assetsPath, 3);
        CHECK(preloaded != nullptr && strcmp(preloaded->GetName(), "Preloaded") == 0);
        CHECK(rest != nullptr && strcmp(rest->GetName(), "NotListed") == 0);
        Object* shared = files.Loaded(files.sharedPath, 7);
        CHECK(shared != nullptr && strcmp(shared->GetName(), "Shared") == 0);
        // Loading a listed object of another file does not pull in that file's other objects.
        CHECK(files.Loaded(files.sharedPath, 8) == nullptr);
        // The listed objects were loaded as a batch; none may be left waiting when the load
        // returns.
        CHECK(!GetPersistentManager().HasThreadedObjectsToIntegrate());

        // Runtime objects now continue below -10000, file objects above 10000.
        Object* runtimeObject = NewManager(kNamedAssetClassID);
        CHECK(runtimeObject != nullptr);
        // Runtime IDs go down in steps of 2. From a counter of -40 the load moves it to -10000 and
        // the next object gets -10002; a counter already at -12000 stays there and gives -12002.
        if (runtimeObject != nullptr)
            CHECK_EQUAL(counterBefore >= -9999 ? -10002 : counterBefore - 2, runtimeObject->GetInstanceID());
        // No object has local ID 100 and nothing asked for it before, so this call hands out a new
        // file ID, which shows where the range now begins.
        CHECK(GetPersistentManager().GetInstanceIDFromPathAndFileID(files.managersPath, 100) >= 10002);
    }

    TEST_FIXTURE(GlobalManagersFixture, SecondStage_SlotMask_LoadsOnlyTheSelectedSlots)
    {
        files.AddManager(ManagerContext::kTimeManager, 5);
        // Present in the file but not in the mask, so an empty audio slot can only be due to the
        // mask.
        files.AddManager(ManagerContext::kAudioManager, 11);
        files.AddPreloadList({});
        CHECK(files.Write());
        ClearContext();

        CHECK_EQUAL("", PlayerLoadGlobalManagers(files.managersPath, files.assetsPath, 1u << ManagerContext::kTimeManager));
        CHECK(GetManagerPtrFromContext(ManagerContext::kTimeManager) != nullptr);
        CHECK(GetManagerPtrFromContext(ManagerContext::kAudioManager) == nullptr);
    }

    TEST_FIXTURE(GlobalManagersFixture, SecondStage_ManagerOfAnotherClass_IsReportedAndNotUsed)
    {
        files.AddManager(ManagerContext::kTagManager, 5);
        files.AddPreloadList({});
        CHECK(files.Write());
        ClearContext();

        // Has to be announced before the load that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "The global game manager #2 is a TimeManager, not a TagManager");
        // The result is still empty: a manager of the wrong class is reported but does not fail
        // the second stage.
        CHECK_EQUAL("", PlayerLoadGlobalManagers(files.managersPath, files.assetsPath, kAllGlobalManagerSlots));
        CHECK(GetManagerPtrFromContext(ManagerContext::kTagManager) == nullptr);
    }

    TEST_FIXTURE(GlobalManagersFixture, SecondStage_WithoutPreloadList_Fails)
    {
        files.AddFirstStageManagers();
        // Object 1 exists but is a tree-wind asset, so the load fails on its class. The second
        // half of the test covers the other way to fail, an asset file that is not there.
        files.AddAsset(1, kNamedAssetClassID, "NotAPreloadList");
        CHECK(files.Write());
        ClearContext();
        CHECK_EQUAL("PreloadData is missing. It should always be there.",
                    PlayerLoadGlobalManagers(files.managersPath, files.assetsPath, kAllGlobalManagerSlots));
        // The managers loaded so far stay.
        CHECK(GetManagerPtrFromContext(ManagerContext::kInputManager) != nullptr);

        GlobalManagerFiles withoutAssets;
        withoutAssets.AddFirstStageManagers();
        CHECK(withoutAssets.Write());
        CHECK_EQUAL("PreloadData is missing. It should always be there.",
                    PlayerLoadGlobalManagers(withoutAssets.managersPath, withoutAssets.assetsPath, kAllGlobalManagerSlots));
        withoutAssets.Unload();
    }

    TEST_FIXTURE(GlobalManagersFixture, CreateMissingGlobalGameManagers_FillsEveryEmptyRegisteredSlot)
    {
        ClearContext();
        Object* timeManager = NewManager(5);
        // An occupied slot among the empty ones: the call has to leave this manager where it is.
        SetManagerPtrInContext(ManagerContext::kTimeManager, timeManager);
        CreateMissingGlobalGameManagers();
        for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
        {
            Object* manager = GetManagerPtrFromContext(slot);
            // This slot has no registered class, so there is nothing to create for it.
            if (slot == ManagerContext::kClusterInputManager)
            {
                CHECK(manager == nullptr);
                continue;
            }
            CHECK(manager != nullptr);
            if (manager == nullptr)
                continue;
            CHECK_EQUAL(GetManagerContextSlotClassName(slot), manager->GetName());
            // The new managers belong to no file, so the fixture has to destroy them. The time
            // manager was recorded by NewManager already, and a second entry would destroy it
            // twice.
            if (manager != timeManager)
                created.push_back(manager);
        }
        CHECK_EQUAL(timeManager, GetManagerPtrFromContext(ManagerContext::kTimeManager));
        // Scene slots are not global.
        CHECK(GetManagerPtrFromContext(ManagerContext::kRenderSettings) == nullptr);
    }

    TEST_FIXTURE(GlobalManagersFixture, AssignGlobalGameManager_StoresGlobalManagersInTheSlotOfTheirClass)
    {
        ClearContext();
        Object* first = NewManager(5);
        Object* second = NewManager(5);
        AssignGlobalGameManager(first);
        CHECK_EQUAL(first, GetManagerPtrFromContext(ManagerContext::kTimeManager));
        // Storing the same manager again must log nothing, which is why the expected error is
        // announced only after this call.
        AssignGlobalGameManager(first);
        ExpectLogMessageTriggeredByTest(LogType_Error, "GlobalGameManager of type 'TimeManager' already exists.");
        AssignGlobalGameManager(second);
        // The newcomer wins in spite of the error.
        CHECK_EQUAL(second, GetManagerPtrFromContext(ManagerContext::kTimeManager));

        // Neither an asset nor a scene manager has a global slot.
        AssignGlobalGameManager(nullptr);
        AssignGlobalGameManager(NewManager(kNamedAssetClassID));
        AssignGlobalGameManager(NewManager(104));
        // Goes through the scene slots as well, to show that the three ignored calls changed
        // nothing anywhere.
        for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
            CHECK(slot == ManagerContext::kTimeManager || GetManagerPtrFromContext(slot) == nullptr);
    }

    TEST_FIXTURE(GlobalManagersFixture, ValidateGlobalGameManagers_ListsMissingAndRepeatedClassesInOneError)
    {
        // One time manager more than the process already has. Whether that makes two depends on
        // what else is alive, so the test takes its expectations from the counts below instead of
        // fixing them.
        Object* extraTimeManager = NewManager(5);
        CHECK(extraTimeManager != nullptr);
        dynamic_array<Object*> timeManagers(kMemTempAlloc);
        Object::FindObjectsOfType(5, timeManagers);
        dynamic_array<Object*> inputManagers(kMemTempAlloc);
        Object::FindObjectsOfType(13, inputManagers);

        // Starts after the lookups, so it holds only what the validation logs.
        logtest::LogCapture capture;
        ValidateGlobalGameManagers();
        const std::vector<logtest::CapturedLine> lines = capture.Lines();
        // All missing and repeated classes have to share one error; one error for each class would
        // give more lines.
        CHECK_EQUAL(1u, lines.size());
        if (lines.size() != 1)
            return;
        CHECK_EQUAL(LogType_Error, lines[0].type);
        const std::string& text = lines[0].text;
        CHECK_EQUAL(timeManagers.size() >= 2, text.find("Multiple managers are loaded of type: TimeManager\n") != std::string::npos);
        // The words before the class name matter: a search for InputManager alone would also find
        // it inside ClusterInputManager.
        CHECK_EQUAL(inputManagers.empty(), text.find("No managers are loaded of type: InputManager\n") != std::string::npos);
        // A slot without a registered class is not counted, so it must not be listed as missing.
        CHECK(text.find("ClusterInputManager") == std::string::npos);
    }

    // A game's stored settings out of range come out of the player's load in
    // range, as the managers' consistency passes would leave them: the load
    // runs no such pass. A fixed step of 0 or below (or no number) would have
    // the fixed-step loop take steps for ever.
    TEST_FIXTURE(GlobalManagersFixture, StoredSettingsOutOfRange_AreClampedAsTheConsistencyPassDoes)
    {
        // Both functions are plain pointers, so the lambdas in the table cannot capture. Every
        // result is turned into a float, which lets one comparison serve integer, enumeration and
        // float settings.
        struct Row
        {
            const char* what;
            int slot;
            void (*store)(Object&);
            float (*loaded)(Object&);
            float expected;
        };
        const int kTime = ManagerContext::kTimeManager;
        const int kPhysics2D = ManagerContext::kPhysics2DSettings;
        const int kPlayer = ManagerContext::kPlayerSettings;
        const int kAudio = ManagerContext::kAudioManager;
        auto step = [](Object& o) { return static_cast<TimeManager&>(o).GetFixedDeltaTime(); };
        auto maximum = [](Object& o) { return static_cast<TimeManager&>(o).GetMaximumDeltaTime(); };
        // Each row stores one bad setting and names the value the load has to leave. Most rows end
        // at the nearer limit: a step of 60 becomes 10, a volume of 5 becomes 1. Values that are
        // no usable number have no nearer limit, so a NaN step becomes the smallest step, 0.0001,
        // and infinite gravity returns to its default of -9.81.
        const Row rows[] = {
            {"TimeManager: step 0", kTime, [](Object& o) { CHECK(StoreFieldInPlace(o, "Fixed Timestep", 0.0F)); }, step,
             0.0001F},
            {"TimeManager: negative step", kTime,
             [](Object& o) { CHECK(StoreFieldInPlace(o, "Fixed Timestep", -0.02F)); }, step, 0.0001F},
            {"TimeManager: step that is no number", kTime,
             [](Object& o) { CHECK(StoreFieldInPlace(o, "Fixed Timestep", std::numeric_limits<float>::quiet_NaN())); },
             step, 0.0001F},
            {"TimeManager: step of a minute", kTime,
             [](Object& o) { CHECK(StoreFieldInPlace(o, "Fixed Timestep", 60.0F)); }, step, 10.0F},
            {"TimeManager: maximum below the step", kTime,
             [](Object& o) {
                 // The lower limit of the maximum is the step itself, so both are stored: with a
                 // step of 0.05, a maximum of 0.01 has to be raised to 0.05.
                 CHECK(StoreFieldInPlace(o, "Fixed Timestep", 0.05F));
                 CHECK(StoreFieldInPlace(o, "Maximum Allowed Timestep", 0.01F));
             },
             maximum, 0.05F},
            {"Physics2DSettings: velocity iterations at least 1", kPhysics2D,
             [](Object& o) { CHECK(StoreFieldInPlace(o, "m_VelocityIterations", -3)); },
             [](Object& o) { return float(StoredInt(o, "m_VelocityIterations")); }, 1.0F},
            {"Physics2DSettings: position iterations at least 1", kPhysics2D,
             [](Object& o) { CHECK(StoreFieldInPlace(o, "m_PositionIterations", 0)); },
             [](Object& o) { return float(StoredInt(o, "m_PositionIterations")); }, 1.0F},
            {"Physics2DSettings: gravity that is no number back to the default", kPhysics2D,
             [](Object& o) { CHECK(StoreFieldInPlace(o, "m_Gravity.y", std::numeric_limits<float>::infinity())); },
             [](Object& o) { return StoredFloat(o, "m_Gravity.y"); }, -9.81F},
            // Stored with the sound off, so that the test starts no output.
            {"AudioManager: volume into 0 .. 1", kAudio, [](Object& o) { StoreAudio(o, "m_Volume", 5.0F); },
             [](Object& o) { return StoredFloat(o, "m_Volume"); }, 1.0F},
            {"AudioManager: rolloff scale into 0 .. 10", kAudio,
             [](Object& o) { StoreAudio(o, "Rolloff Scale", -1.0F); },
             [](Object& o) { return StoredFloat(o, "Rolloff Scale"); }, 0.0F},
            {"AudioManager: Doppler factor into 0 .. 10", kAudio,
             [](Object& o) { StoreAudio(o, "Doppler Factor", 50.0F); },
             [](Object& o) { return StoredFloat(o, "Doppler Factor"); }, 10.0F},
            {"AudioManager: speaker mode into 1 .. 7", kAudio,
             [](Object& o) { StoreAudio(o, "Default Speaker Mode", 0); },
             [](Object& o) { return float(StoredInt(o, "Default Speaker Mode")); }, 1.0F},
            {"AudioManager: sample rate at most 96000", kAudio,
             [](Object& o) { StoreAudio(o, "m_SampleRate", 500000); },
             [](Object& o) { return float(StoredInt(o, "m_SampleRate")); }, 96000.0F},
            {"AudioManager: buffer into 0 .. 8192", kAudio, [](Object& o) { StoreAudio(o, "m_DSPBufferSize", -256); },
             [](Object& o) { return float(StoredInt(o, "m_DSPBufferSize")); }, 0.0F},
            {"AudioManager: virtual voices into 1 .. 4095", kAudio,
             [](Object& o) { StoreAudio(o, "m_VirtualVoiceCount", 1000000); },
             [](Object& o) { return float(StoredInt(o, "m_VirtualVoiceCount")); }, 4095.0F},
            {"AudioManager: real voices into 1 .. 255", kAudio, [](Object& o) { StoreAudio(o, "m_RealVoiceCount", 0); },
             [](Object& o) { return float(StoredInt(o, "m_RealVoiceCount")); }, 1.0F},
            {"PlayerSettings: rendering path into the paths", kPlayer,
             [](Object& o) { CHECK(StoreFieldInPlace(o, "m_RenderingPath", 9)); },
             [](Object& o) { return float(static_cast<PlayerSettings&>(o).GetRenderingPathRuntime()); }, 3.0F},
            {"PlayerSettings: colour space into the spaces", kPlayer,
             [](Object& o) { CHECK(StoreFieldInPlace(o, "m_ActiveColorSpace", -4)); },
             [](Object& o) { return float(static_cast<PlayerSettings&>(o).GetDesiredColorSpace()); }, 0.0F},
        };
        for (const Row& row : rows)
        {
            GlobalManagerFiles file;
            // The player settings are tested through the first stage, which fails unless all six
            // managers are there. The other rows need only their own manager, as the second stage
            // accepts missing ones.
            const bool firstStage = row.slot == kPlayer;
            if (firstStage)
            {
                // All six are stored, but only the row's own slot gets the changed field.
                for (int slot : kFirstStageSlots)
                    file.AddManager(slot, GetManagerContext().m_ManagerClassIDs[slot],
                                    slot == row.slot ? row.store : nullptr);
            }
            else
            {
                file.AddManager(row.slot, GetManagerContext().m_ManagerClassIDs[row.slot], row.store);
            }
            // The second stage fails without this list, even an empty one. The first stage does
            // not read it.
            file.AddPreloadList({});
            CHECK(file.Write());
            ClearContext();
            if (firstStage)
                CHECK_EQUAL("", PlayerLoadSettingsAndInput(file.managersPath));
            else
                CHECK_EQUAL("", PlayerLoadGlobalManagers(file.managersPath, file.assetsPath, 1u << row.slot));
            Object* manager = GetManagerPtrFromContext(row.slot);
            // Ends the test here if the slot is empty, since the next line uses the pointer.
            REQUIRE CHECK(manager != nullptr);
            const float value = row.loaded(*manager);
            // An exact comparison works because a clamped value is the limit itself. A NaN equals
            // nothing and is reported too. The row's name is put into both strings so that a
            // failure says which setting went wrong.
            if (!(value == row.expected))
                CHECK_EQUAL(std::string(row.what) + ": " + std::to_string(row.expected),
                            std::string(row.what) + ": " + std::to_string(value));
            file.Unload();
        }
    }
}
