/*
 * Tests script assets against a test assembly: the identifier strings that name a class, the
 * binding of an asset to its class on awake, the registry's lookups, creation straight from a
 * class, and the reading of data stored in an older version. NamedScript yields an asset that is
 * registered under its names but has no class yet; AwakeFromLoad binds the class and its cache.
 * The registry can therefore be searched by name before any awake, but by class only after it.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Mono/ScriptClassIdentifier.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Serialize/Hash128Serialization.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

using namespace scriptmanagertest;

namespace
{
    // Reloads the scripting manager on the valid game assembly for each test, so that classes can
    // be looked up and assets bound to them.
    struct ScriptFixture
    {
        ScriptFixture() : folder(kValidGameAssembly), scope(StandardAssemblyNames()) { scope.Reload(); }

        // Destroyed at tear-down unless the test destroys it itself.
        MonoScript* NamedScript(const char* className, bool destroyAtTearDown = true)
        {
            MonoScript* script = objects.NewTestObject<MonoScript>(destroyAtTearDown);
            // Only names are stored here, with an empty namespace. Whether the class exists is
            // found out on awake, which lets a test name one that does not.
            script->InitializeAndRegisterScript(NorvoStr(), NorvoStr(className), NorvoStr(""),
                                                NorvoStr("Assembly-CSharp.dll"), false);
            return script;
        }

        MonoScriptManager& Registry() { return scope.Manager().GetMonoScriptManager(); }

        DataFolder folder;
        ManagerScope scope;
        // Destroyed first: script assets release their caches while the
        // manager still exists.
        TestFixtureBase objects;
    };

    // A script asset as an old build stored it.
    struct StoredVersion1Script
    {
        static const char* GetTypeString() { return "MonoScript"; }
        NorvoStr m_Name;
        int m_ExecutionOrder = 3;
        Hash128 m_PropertiesHash;
        NorvoStr m_ClassName = "Player";
        NorvoStr m_Namespace = "Game";
        NorvoStr m_AssemblyName;
        bool m_IsEditorScript = false;
        NorvoStr m_AssemblyIdentifier;
        // A member rather than a constant, so that a test can store the same fields as version 2
        // and compare the outcome.
        int version = 1;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            TRANSFER(m_Name);
            TRANSFER(m_ExecutionOrder);
            TRANSFER(m_PropertiesHash);
            TRANSFER(m_ClassName);
            TRANSFER(m_Namespace);
            TRANSFER(m_AssemblyName);
            TRANSFER(m_IsEditorScript);
            TRANSFER(m_AssemblyIdentifier);
        }
    };
}

SUITE(MonoScriptTests)
{
    TEST_FIXTURE(ScriptFixture, ClassIdentifiers_JoinAssemblyNamespaceAndNestedName)
    {
        // The identifier is assembly, namespace and class joined by colons, with the assembly's
        // file extension left off. Nested classes are looked up with a slash but written with a
        // plus. An empty namespace still keeps its colon, which gives two in a row.
        CHECK_EQUAL("Assembly-CSharp:Game:Outer+Inner", BuildScriptClassId(GameClass("Game", "Outer/Inner")));
        CHECK_EQUAL("Assembly-CSharp::NoNamespaceOuter+Inner", BuildScriptClassId(GameClass("", "NoNamespaceOuter/Inner")));
        CHECK_EQUAL("Assembly-CSharp::PlainBehaviour", BuildScriptClassId(GameClass("", "PlainBehaviour")));
        CHECK_EQUAL("Scripts:Game:Outer+Inner", BuildScriptClassId("Scripts", "Game", "Outer+Inner"));
        CHECK(GetClassFromScriptClassId(NorvoStr("Assembly-CSharp::PlainBehaviour")) == GameClass("", "PlainBehaviour"));
        // An identifier that is well formed but names no class gives null, as does an empty one.
        CHECK(GetClassFromScriptClassId(NorvoStr("Assembly-CSharp::NoSuchClass")) == nullptr);
        CHECK(GetClassFromScriptClassId(NorvoStr("")) == nullptr);
    }

    TEST(ClassIdentifiers_SplitIntoTheirPieces)
    {
        struct Case
        {
            const char* identifier;
            const char* assembly;
            const char* nameSpace;
            const char* className;
        };
        // Outputs start as "a", "n", "c": what a split leaves stays.
        const Case cases[] = {
            {"Scripts:Game:Outer+Inner", "Scripts", "Game", "Outer+Inner"},
            {"Scripts::Outer+Inner", "Scripts", "", "Outer+Inner"},
            {"Scripts", "Scripts", "n", "c"},
            {"A:B:C:D", "A", "n", "c"},
            {":::", "a", "n", "c"},
            {":", "a", "n", "c"},
        };
        for (const Case& test : cases)
        {
            // Made anew for each case, since outputs left alone by a split would otherwise still
            // show the result of the case before.
            NorvoStr assembly("a"), nameSpace("n"), className("c");
            GetScriptClassIdComponents(NorvoStr(test.identifier), assembly, nameSpace, className);
            CHECK_EQUAL(test.assembly, assembly.c_str());
            CHECK_EQUAL(test.nameSpace, nameSpace.c_str());
            CHECK_EQUAL(test.className, className.c_str());
        }
        CHECK(GetClassFromScriptClassId(NorvoStr(":::")) == nullptr);
    }

    TEST_FIXTURE(ScriptFixture, Awake_RebuildsUnlessTheLoadingThreadDid)
    {
        MonoScript* script = NamedScript("PlainBehaviour");
        CHECK(script->GetClass() == nullptr);
        // This mode says that the loading thread has already done the rebuild, so it is skipped.
        // AwakeFromLoadThreaded was not called here, which is why the class is still null
        // afterwards.
        script->AwakeFromLoad(kAwakeLoadedFromFileOnThread);
        CHECK(script->GetClass() == nullptr);
        script->AwakeFromLoad(kAwakeDefault);
        CHECK(script->GetClass() == GameClass("", "PlainBehaviour"));
        CHECK_EQUAL(int(kMonoScriptTypeMonoBehaviour), script->GetScriptType());

        MonoScript* other = NamedScript("GameSettingsAsset");
        other->AwakeFromLoad(kAwakeCreatedByCode);
        CHECK_EQUAL(int(kMonoScriptTypeScriptableObject), other->GetScriptType());
        // Running the threaded awake on an asset that is already bound leaves it with the same
        // class.
        other->AwakeFromLoadThreaded();
        CHECK(other->GetClass() == GameClass("", "GameSettingsAsset"));

        // A name without a class is no failure: the asset gets the missing type, its class stays
        // null, and looking up a method gives a null method.
        MonoScript* missing = NamedScript("NoSuchClass");
        missing->AwakeFromLoad(kAwakeDefault);
        CHECK(missing->GetClass() == nullptr);
        CHECK_EQUAL(int(kMonoScriptTypeMissing), missing->GetScriptType());
        CHECK(missing->FindMethod("Update").IsNull());

        // Two assets of one class share the class's cache.
        MonoScript* twin = NamedScript("PlainBehaviour");
        twin->AwakeFromLoad(kAwakeDefault);
        CHECK(twin->GetScriptCache() == script->GetScriptCache());
        // Drops this asset's hold on the cache and returns it to the not-initialized state, which
        // differs from missing. The twin has its own reference, so its methods can still be found.
        script->Release();
        CHECK(script->GetScriptCache() == nullptr);
        CHECK_EQUAL(int(kMonoScriptTypeNotInitialized), script->GetScriptType());
        CHECK(!twin->FindMethod("Update").IsNull());
    }

    TEST_FIXTURE(ScriptFixture, FindRuntimeScript_TakesTheSmallestLiveInstanceID)
    {
        // The test destroys both assets itself, so they are kept out of the fixture's tear-down.
        MonoScript* first = NamedScript("PlainBehaviour", false);
        MonoScript* second = NamedScript("PlainBehaviour", false);
        // No assumption is made about whether later assets get larger or smaller IDs; the two are
        // sorted by comparing them.
        MonoScript* older = first->GetInstanceID() < second->GetInstanceID() ? first : second;
        MonoScript* newer = older == first ? second : first;
        CHECK(Registry().FindRuntimeScript("PlainBehaviour") == older);
        CHECK(Registry().FindRuntimeScript("PlainBehaviour", "", "Assembly-CSharp.dll") == older);
        CHECK(Registry().FindRuntimeScript("PlainBehaviour", "", "Other.dll") == nullptr);
        CHECK(Registry().FindRuntimeScript("plainbehaviour") == nullptr);
        // Neither asset has been awoken, so both have a null class, yet a search for null must not
        // return them.
        CHECK(Registry().FindRuntimeScript(static_cast<MonoClass*>(nullptr)) == nullptr);

        const size_t entries = Registry().m_RuntimeScripts.size();
        // Registering twice adds nothing, because the registry is a set keyed by the asset.
        Registry().RegisterRuntimeScript(*older);
        CHECK_EQUAL(entries, Registry().m_RuntimeScripts.size());
        DestroySingleObject(older);
        CHECK(Registry().FindRuntimeScript("PlainBehaviour") == newer);
        // The dead entry is dropped by the search above, so the count is only compared after it.
        CHECK_EQUAL(entries - 1, Registry().m_RuntimeScripts.size());
        DestroySingleObject(newer);
    }

    TEST_FIXTURE(ScriptFixture, CreatedFromAClass_IsRegisteredAwakeAndNamedAfterIt)
    {
        MonoClass* player = GameClass("Game", "Player");
        MonoScript* script = CreateMonoScriptFromScriptingType(player);
        REQUIRE CHECK(script != nullptr);
        CHECK(script->GetInstanceID() < 0);
        // No awake call is needed here: creation from a class binds the asset and registers it at
        // once.
        CHECK(script->GetClass() == player);
        CHECK_EQUAL("Player", script->GetScriptClassName().c_str());
        CHECK_EQUAL("Game", script->GetNameSpace().c_str());
        CHECK_EQUAL("Assembly-CSharp.dll", script->GetAssemblyName().c_str());
        // Namespace and class are joined with a dot. Without a namespace there is no leading dot,
        // as the plain class below shows.
        CHECK_EQUAL("Game.Player", script->GetScriptFullClassName());
        CHECK(Registry().FindRuntimeScript(player) == script);
        MonoScript* plain = CreateMonoScriptFromScriptingType(GameClass("", "PlainBehaviour"));
        CHECK_EQUAL("PlainBehaviour", plain->GetScriptFullClassName());
        CHECK(!plain->FindMethod("Update").IsNull());
        CHECK(Registry().GetAllRuntimeScripts().count(plain) == 1);
        // Neither asset was made through the fixture, so the test has to destroy them itself.
        DestroySingleObject(plain);
        DestroySingleObject(script);
        CHECK(Registry().FindRuntimeScript(player) == nullptr);
    }

    TEST_FIXTURE(TestFixtureBase, Version1_ConvertsTheStoredAssemblyIdentifier)
    {
        struct Case
        {
            int version;
            const char* identifier;
            const char* assembly;
            const char* nameSpace;
        };
        // In version 1 the assembly name comes from the stored identifier; the first two also
        // replace the namespace, while "Game" becomes "Assembly - Game.dll". Version 2 ignores the
        // identifier and keeps both stored names.
        const Case cases[] = {
            {1, "Norvo Engine Special", "NorvoEngine.dll", "NorvoEngine"},
            {1, "Norvo Editor Special", "NorvoEditor.dll", "NorvoEditor"},
            {1, "Game", "Assembly - Game.dll", "Game"},
            {2, "Game", "Kept.dll", "Game"},
        };
        for (const Case& test : cases)
        {
            MonoScript* script = NewTestObject<MonoScript>(true);
            StoredVersion1Script stored;
            stored.version = test.version;
            // Every case stores this name, so a version 1 result that differs from it proves the
            // conversion overwrote it.
            stored.m_AssemblyName = "Kept.dll";
            stored.m_AssemblyIdentifier = test.identifier;
            SafeReadInto(*script, stored);
            CHECK_EQUAL(test.assembly, script->GetAssemblyName().c_str());
            CHECK_EQUAL(test.nameSpace, script->GetNameSpace().c_str());
            // The class name and the execution order of 3 are the stored defaults and must come
            // through unchanged in either version.
            CHECK_EQUAL("Player", script->GetScriptClassName().c_str());
            CHECK_EQUAL(3, script->GetExecutionOrder());
        }
    }
}
