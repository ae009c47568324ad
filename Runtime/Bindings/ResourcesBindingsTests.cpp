/*
 * Drives the resource calls from managed code: each test runs a LoadingProbe scenario and compares
 * the text it answers, such as "TextAsset:a", "null" or an exception with its message. Both
 * fixtures put a resource table of their own into the manager context and restore the previous one
 * when they end. One lists live objects for matching and argument checks; the other writes a real
 * asset file, so that a load has to read the object and run its Awake.
 */
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"

#include <UnitTest++/UnitTest++.h>

using namespace runtimebindingstest;

namespace
{
    // Called without arguments, this plain overload is chosen over the template below.
    std::string Loading(const char* scenario) { return ProbeOf("LoadingProbe", scenario); }
    template<class... Adders>
    std::string Loading(const char* scenario, Adders... adders)
    {
        return ProbeOf("LoadingProbe", scenario, adders...);
    }

    // A resource table of live objects, keyed as the build stores them:
    // lower-case paths, a path that two entries share, a game object.
    struct ResourcesBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        ResourcesBindingsFixture()
            : resources(NewTestObject<ResourceManager>(true)), previous(GetManagerPtrFromContext(ManagerContext::kResourceManager))
        {
            Add("textures/a", *Text("a"));
            Add("textures/sub/b", *Text("b"));
            // Shares the first letters of "textures" without lying in that folder, so a plain
            // prefix comparison would wrongly pick it up.
            Add("texturesold/c", *Text("c"));
            Add("prefabs/ship", Make("ship"));
            // The order of these two matters: the game object goes in first, so it answers for
            // Object, while TextAsset has to pass over it to reach the second entry.
            Add("shared", Make("sharedObject"));
            Add("shared", *Text("sharedText"));
            SetManagerPtrInContext(ManagerContext::kResourceManager, resources);
        }
        // Runs before the base fixture is torn down, so the context no longer points at this table
        // by then.
        ~ResourcesBindingsFixture() override { SetManagerPtrInContext(ManagerContext::kResourceManager, previous); }

        TextAsset* Text(const char* name)
        {
            TextAsset* asset = NewTestObject<TextAsset>(true);
            asset->SetName(name);
            return asset;
        }
        void Add(const char* path, Object& object)
        {
            // Stores only the instance ID, not the object. A key that is already present gets a
            // further entry instead of replacing the old one.
            resources->GetContainer().insert(std::make_pair(NorvoStr(path), PPtr<Object>(object.GetInstanceID())));
        }

        ResourceManager* resources;
        Object* previous;
    };

    // A resource file holding, beside its script asset, a stored asset of
    // the test game's class that destroys itself in its Awake; the resource
    // table lists it as "doomed".
    struct StoredResourcesFixture : scriptframetest::ScriptFrameFixture
    {
        // What is made after the persistence fixture goes with it.
        StoredResourcesFixture()
            : resources(NewTestObject<ResourceManager>(false)),
              previous(GetManagerPtrFromContext(ManagerContext::kResourceManager))
        {
            // This script exists only to be written into the file. Its ID is taken now because the
            // object is destroyed before the constructor ends.
            MonoScript* script = CreateObjectFromCode<MonoScript>();
            script->InitializeAndRegisterScript(NorvoStr(), NorvoStr("DestroysItselfWhenLoaded"), NorvoStr(""),
                                                NorvoStr("Assembly-CSharp.dll"), false);
            const int scriptID = script->GetInstanceID();
            SerializedFileBuilder builder;
            ObjectFileWriter writer(builder);
            // File IDs 1 for the script and 2 for the asset are the ones used further down to get
            // the instance IDs from the path.
            writer.Add(1, *script);
            builder.AddScriptType(0, 1);
            // The asset is written field by field instead of from a live behaviour, so no object
            // of the self-destroying class is needed to build the file. The order of the transfers
            // and the alignment after the single enabled byte form the stored layout, so they must
            // agree with what the reader of a MonoBehaviour expects.
            writer.AddStored(2, MonoBehaviour::kClassID, 0, [scriptID](StreamedBinaryWrite<false>& transfer) {
                // No game object, enabled, the script, the name.
                PPtr<Object> gameObject;
                transfer.Transfer(gameObject, "m_GameObject");
                std::uint8_t enabled = 1;
                transfer.Transfer(enabled, "m_Enabled");
                transfer.Align();
                PPtr<Object> stored(scriptID);
                transfer.Transfer(stored, "m_Script");
                NorvoStr name("doomed");
                transfer.Transfer(name, "m_Name");
                transfer.Align();
            });
            writer.Write();
            // Must come after Write, since the writer was handed the object itself. From here on
            // the script has to come from the file.
            DestroySingleObject(script);
            persistence.WriteFile("resources.assets", builder);
            // Script assets are loaded before anything that uses them, as the
            // game loads them with its global managers.
            CHECK(persistence.manager.ReadObject(
                      persistence.manager.GetInstanceIDFromPathAndFileID("resources.assets", 1)) != nullptr);
            // Only the ID is obtained here. The asset stays unread until a test loads it, so its
            // Awake has not run yet.
            assetID = persistence.manager.GetInstanceIDFromPathAndFileID("resources.assets", 2);
            resources->GetContainer().insert(std::make_pair(NorvoStr("doomed"), PPtr<Object>(assetID)));
            SetManagerPtrInContext(ManagerContext::kResourceManager, resources);
        }
        // The context is restored before the members are destroyed, so the persistence fixture
        // goes away with this table no longer installed.
        ~StoredResourcesFixture() override { SetManagerPtrInContext(ManagerContext::kResourceManager, previous); }

        // Members are built in the order they are declared, so this has to stay above the table
        // for the persistence fixture to exist first.
        PersistentManagerFixture persistence;
        ResourceManager* resources;
        Object* previous;
        int assetID = 0;
    };
}

SUITE(ResourcesBindingsTests)
{
    // "Textures\A" is first given forward slashes by the binding and then found under "textures/a"
    // whatever its case. A path that exists but holds another type gives null, just like a missing
    // path.
    TEST_FIXTURE(ResourcesBindingsFixture, Load_MatchesPathsWhateverTheSeparatorsAndCase)
    {
        struct Case
        {
            const char* path;
            const char* type;
            const char* expected;
        };
        const Case cases[] = {
            {"textures/a", "TextAsset", "TextAsset:a"},
            {"Textures\\A", "TextAsset", "TextAsset:a"},
            {"TEXTURES/SUB\\b", "Object", "TextAsset:b"},
            {"textures/a", "GameObject", "null"},
            {"textures/missing", "TextAsset", "null"},
            // A game object asked for a component type answers with it.
            {"Prefabs/Ship", "Transform", "Transform:ship"},
            {"prefabs/ship", "GameObject", "GameObject:ship"},
            // Entries sharing a path: the first that matches, in table order.
            {"shared", "TextAsset", "TextAsset:sharedText"},
            {"shared", "Object", "GameObject:sharedObject"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Loading("ResourcesLoad", Str(c.path), Str(c.type)));
    }

    // "Textures" and "textures/" both leave out "texturesold/c", and "Texture" matches nothing
    // because it is no whole component. The empty path takes every entry, and the answers then
    // follow the sorted keys: "prefabs/ship" comes before "shared", and "shared" before
    // "textures/a".
    TEST_FIXTURE(ResourcesBindingsFixture, LoadAll_TakesWholeFolderComponentsOnly)
    {
        struct Case
        {
            const char* path;
            const char* type;
            const char* expected;
        };
        const Case cases[] = {
            {"Textures", "TextAsset", "[TextAsset:a,TextAsset:b]"},
            {"textures/", "Object", "[TextAsset:a,TextAsset:b]"},
            {"Textures\\Sub", "TextAsset", "[TextAsset:b]"},
            {"Texture", "TextAsset", "[]"},
            {"prefabs", "Transform", "[Transform:ship]"},
            {"", "Transform", "[Transform:ship,Transform:sharedObject]"},
            {"", "TextAsset", "[TextAsset:sharedText,TextAsset:a,TextAsset:b,TextAsset:c]"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Loading("ResourcesLoadAll", Str(c.path), Str(c.type)));
    }

    TEST_FIXTURE(ResourcesBindingsFixture, NullAndEmptyArguments_RaiseOrDoNothing)
    {
        // The type name "none" makes the probe pass a null type, which is what raises this text.
        const std::string nullType = "System.NullReferenceException: (null)";
        CHECK_EQUAL("System.ArgumentException: Input path is null.", Loading("ResourcesLoadAll", Str(nullptr), Str("TextAsset")));
        CHECK_EQUAL(nullType, Loading("ResourcesLoadAll", Str("textures"), Str("none")));
        CHECK_EQUAL(nullType, Loading("ResourcesLoad", Str("textures/a"), Str("none")));
        CHECK_EQUAL(nullType, Loading("ResourcesBuiltin", Str("none"), Str("Font.ttf")));
        CHECK_EQUAL("System.ArgumentException: Invalid path", Loading("ResourcesBuiltin", Str("TextAsset"), Str("")));
        CHECK_EQUAL("ok", Loading("ResourcesUnloadNull"));
    }

    TEST_FIXTURE(ResourcesBindingsFixture, GetBuiltinResource_AnswersTheRegisteredObject)
    {
        TextAsset* builtin = Text("builtin");
        GetBuiltinResourceManager().RegisterResource(TextAsset::kClassID, "Builtin.txt", builtin->GetInstanceID());
        CHECK_EQUAL("TextAsset:builtin", Loading("ResourcesBuiltin", Str("TextAsset"), Str("Builtin.txt")));
        // The built-in table is not part of the fixture and outlives the test, so the entry is set
        // back to ID 0 instead of still naming this test's object.
        GetBuiltinResourceManager().RegisterResource(TextAsset::kClassID, "Builtin.txt", 0);
    }

    // The first answer shows the path with its backslash, although the operation itself was given
    // one with forward slashes.
    TEST_FIXTURE(ResourcesBindingsFixture, LoadAsync_KeepsThePathAsPassed)
    {
        // Nothing to read: done at once, and its asset is looked up by path.
        CHECK_EQUAL("Textures\\Missing TextAsset", Loading("StartResourceLoad", Str("Textures\\Missing"), Str("TextAsset")));
        // Takes no arguments: the probe keeps the request from the call before, so the two must
        // run in this order. The text is the done flag followed by the asset.
        CHECK_EQUAL("True null", Loading("ResourceRequestResult"));
        CHECK(!GetPreloadManager().IsLoadingOrQueued());
    }

    // Loading the asset runs its Awake, which destroys it: the load gives
    // nothing back rather than the object that is gone.
    TEST_FIXTURE(StoredResourcesFixture, Load_OfAnAssetItsOwnAwakeDestroys_GivesNothing)
    {
        // The awake count matters as much as the null: a missing entry would give null too, but
        // with 0 awakes. One shows that the asset was really read and woken.
        CHECK_EQUAL("null after 1 awake", Loading("ResourcesLoadSelfDestroying", Str("doomed")));
        CHECK(Object::IDToPointer(assetID) == nullptr);
        // Destroyed from its file as well: asked again, it is not read again.
        CHECK_EQUAL("null after 0 awake", Loading("ResourcesLoadSelfDestroying", Str("doomed")));
    }

    // The same when the loading thread has read it already and the load
    // only integrates it.
    TEST_FIXTURE(StoredResourcesFixture, Load_OfAnAssetReadAheadThatItsAwakeDestroys_GivesNothing)
    {
        LoadProgress progress;
        // Called directly on the test's own thread, this leaves the asset read but not yet
        // integrated, so its Awake is still to come.
        persistence.manager.LoadObjectsThreaded(&assetID, 1, progress);
        // Stops the test if the asset is not waiting half loaded. The load below would otherwise
        // take the ordinary reading path and could pass without covering this case.
        REQUIRE CHECK(persistence.manager.GetPartiallyLoadedObject(assetID) != nullptr);
        CHECK_EQUAL("null after 1 awake", Loading("ResourcesLoadSelfDestroying", Str("doomed")));
        CHECK(Object::IDToPointer(assetID) == nullptr);
    }

    TEST_FIXTURE(ResourcesBindingsFixture, TextAsset_TextStopsAtAZeroByteButBytesDoNot)
    {
        TextAsset* asset = Text("binary");
        // The length 5 is passed explicitly because a plain C string would end at the zero byte
        // after "ab".
        asset->SetScriptDontDirty(NorvoStr("ab\0cd", 5));
        // The text has 2 characters and the bytes number 5. 100 is the code of "d", which lies
        // beyond the zero.
        CHECK_EQUAL("2 5 100", Loading("Text", Obj(Scripting::ScriptingWrapperFor(asset))));
    }
}
