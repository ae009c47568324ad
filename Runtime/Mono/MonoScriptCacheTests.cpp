/*
 * Builds script caches from the classes of a test assembly and checks what ends up in them: the
 * script type, the method slots, the logged errors and the procedure names handed to the hook.
 * Most tests go through a fixture whose Build empties the log, creates a cache and keeps it for
 * release at tear-down, so the entries a test reads belong to its latest build. The last two tests
 * need no fixture, since the error texts and the hash work on plain values.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include "External/MurmurHash/MurmurHash2.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/ScriptClassIdentifier.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

using namespace scriptmanagertest;

namespace
{
    struct CacheFixture
    {
        // The reload sits in the body, which runs once every member exists. The members are set up
        // in the order they are declared, so the data folder comes before the manager scope that
        // is reloaded here.
        CacheFixture() : folder(kValidGameAssembly), scope(StandardAssemblyNames()) { scope.Reload(); }

        // A new, unregistered cache built with the log recorded; the
        // fixture frees it.
        MonoScriptCache* Build(const char* className)
        {
            // A null name stands for a script without a class: the cache is then built with a null
            // class and a placeholder identifier, because there is no class to derive one from.
            MonoClass* klass = className != nullptr ? GameClass("", className) : nullptr;
            // The entries are shared by all builds, so they are cleared first. A test with several
            // builds must check the log of one before it starts the next.
            LogSink::Entries().clear();
            logtest::LogCapture capture;
            MonoScriptCache* cache = CreateMonoScriptCache(klass != nullptr ? BuildScriptClassId(klass) : "ClassNotFound", klass, 2, nullptr);
            built.push_back(cache);
            return cache;
        }

        // Message IDs are looked up by name at run time instead of being written into the tests. A
        // message with ID 5, for example, has slot 28 + 5 = 33.
        int MessageSlot(const char* name) const
        {
            return kMessageSlotBase + Norvo::GameObject::GetMessageHandler().MessageNameToID(name);
        }

        // The body runs before any member is destroyed, so the caches go while the manager scope
        // still stands. Each was created with one reference and entered in no registry, so a
        // single Release frees it.
        ~CacheFixture()
        {
            for (MonoScriptCache* cache : built)
                cache->Release();
        }

        DataFolder folder;
        ManagerScope scope;
        LogSink sink;
        std::vector<MonoScriptCache*> built;
    };


    // Returns the whole text of each recorded entry in order, line breaks included. Comparing the
    // full vector therefore also proves that nothing else was logged.
    std::vector<std::string> FirstLines()
    {
        std::vector<std::string> texts;
        for (const LogEntry& entry : LogSink::Entries())
            texts.push_back(entry.text);
        return texts;
    }
}

SUITE(MonoScriptCacheTests)
{
    TEST_FIXTURE(CacheFixture, ScriptTypes_ByWhatTheClassIs)
    {
        struct Case
        {
            const char* className;
            int type;
        };
        // The null name expects the missing type, not the class-not-found one. A state machine
        // behaviour counts as a scriptable object, just like the settings asset.
        const Case cases[] = {
            {nullptr, kMonoScriptTypeMissing},
            {"AbstractBehaviour", kMonoScriptTypeAbstract},
            {"GenericBehaviour`1", kMonoScriptTypeGeneric},
            {"NotAScript", kMonoScriptTypeNothingDerived},
            {"GameSettingsAsset", kMonoScriptTypeScriptableObject},
            {"StateBehaviour", kMonoScriptTypeScriptableObject},
            {"PlainBehaviour", kMonoScriptTypeMonoBehaviour},
        };
        for (const Case& test : cases)
        {
            MonoScriptCache* cache = Build(test.className);
            CHECK_EQUAL(test.type, int(cache->scriptType));
            // The one reference is the creator's own; a registered cache would have a further
            // holder.
            CHECK_EQUAL(1, cache->RefCount());
            // Unusable classes get no method table at all.
            CHECK_EQUAL(IsValidScriptType(test.type), !cache->methods.empty());
        }
        // The script type is the same as for other scriptable objects, so these flags carry the
        // difference. Being shared between animators is a separate flag that a state behaviour
        // does not get by default.
        CHECK(Build("StateBehaviour")->isStateMachineBehaviour);
        CHECK(!Build("StateBehaviour")->isSharedBetweenAnimators);
        CHECK(Build("SharedStateBehaviour")->isSharedBetweenAnimators);
        CHECK(!Build("PlainBehaviour")->isStateMachineBehaviour);
    }

    TEST_FIXTURE(CacheFixture, FixedSlots_HoldWellFormedCallbacksOnly)
    {
        MonoScriptCache* plain = Build("PlainBehaviour");
        CHECK(LogSink::Entries().empty());
        // GetMethod does no range check, so REQUIRE ends the test here if the table is too short
        // for the reads below. A slot is an index, hence the + 1: slot 33 needs at least 34
        // entries.
        REQUIRE CHECK_EQUAL(size_t(MessageSlot("OnBecameVisible") + 1) <= plain->methods.size(), true);
        CHECK(!plain->GetMethod(kUpdate).IsNull());
        CHECK(!plain->GetMethod(kLateUpdate).IsNull());
        CHECK(plain->GetMethod(kFixedUpdate).IsNull());
        // A plain Start runs both as the start call and as a coroutine start.
        CHECK(!plain->GetMethod(kStart).IsNull());
        CHECK(plain->GetMethod(kStart) == plain->GetMethod(kCoroutineStart));
        CHECK(!plain->GetMethod(kAddToManager).IsNull());
        CHECK(!plain->GetMethod(MessageSlot("OnBecameVisible")).IsNull());

        // A coroutine Start is accepted without an error, but fills only the coroutine slot and
        // leaves kStart null. A coroutine Update is refused: its slot stays null and it accounts
        // for the single log entry.
        MonoScriptCache* coroutines = Build("CoroutineCallbacks");
        CHECK(coroutines->GetMethod(kUpdate).IsNull());
        CHECK(coroutines->GetMethod(kStart).IsNull());
        CHECK(!coroutines->GetMethod(kCoroutineStart).IsNull());
        CHECK(FirstLines() == std::vector<std::string>{"Script error (CoroutineCallbacks): Update() can not be a coroutine.\n"});

        Build("UpdateWithParameter");
        CHECK(FirstLines() == std::vector<std::string>{"Script error (UpdateWithParameter): Update() can not take parameters.\n"});

        // The most derived declaration wins; static methods are never found.
        MonoScriptCache* derived = Build("DerivedHidingAwake");
        // Both classes of the hierarchy may declare the method, so a non-null slot would prove
        // little; the declaring class shows which one was taken.
        CHECK(scripting_method_get_class(derived->GetMethod(kAwake)) == GameClass("", "DerivedHidingAwake"));
        CHECK(!derived->GetMethod(kOnDestroy).IsNull());
        CHECK(Build("StaticAwake")->GetMethod(kAwake).IsNull());
    }

    TEST_FIXTURE(CacheFixture, BuildErrors_AreErrorsOfTheScriptManager)
    {
        Build("UpdateWithParameter");
        // Ends the test unless there is exactly one entry, which also guards the reads of entry 0
        // below.
        REQUIRE CHECK_EQUAL(1u, LogSink::Entries().size());
        CHECK_EQUAL(2052, LogSink::Entries()[0].mode);
        // Build passes no context object, so the entry names none and its instance ID is 0. The
        // manager appears in the identifier instead.
        CHECK_EQUAL(0, LogSink::Entries()[0].instanceID);
        CHECK_EQUAL(scope.Manager().GetInstanceID(), LogSink::Entries()[0].identifier);
    }

    TEST_FIXTURE(CacheFixture, ValidatedSlots_CheckTheirParameterLists)
    {
        // Refusal works per method: the callback with the wrong parameter count loses its slot and
        // is logged, while the other callback of the same class keeps its slot.
        MonoScriptCache* network = Build("NetworkCallbacks");
        CHECK(network->GetMethod(kSerializeNetView).IsNull());
        CHECK(!network->GetMethod(kNetworkInstantiate).IsNull());
        CHECK(FirstLines() == std::vector<std::string>{"Script error (NetworkCallbacks): OnSerializeNetworkView.\n"
                                                       "The function must have exactly 2 parameters.\n"
                                                       "The function will be ignored.\n"});

        CHECK(!Build("FloatAudioFilter")->GetMethod(kAudioFilterRead).IsNull());
        CHECK(LogSink::Entries().empty());
        CHECK(Build("DoubleAudioFilter")->GetMethod(kAudioFilterRead).IsNull());
        // Texts are compared to the character, so the differing openings, "Script error (" for a
        // wrong count and "Script error(" for a wrong type, are part of what is checked.
        CHECK(FirstLines() == std::vector<std::string>{"Script error(DoubleAudioFilter): OnAudioFilterRead.\n"
                                                       "The function parameters have to be of type: Single[] and Int32.\n"
                                                       "The function will be ignored.\n"});
    }

    TEST_FIXTURE(CacheFixture, MessageSlots_TakeNoneOrOneFittingParameter)
    {
        MonoScriptCache* good = Build("GoodMessages");
        CHECK(LogSink::Entries().empty());
        CHECK(!good->GetMethod(MessageSlot("OnCollisionEnter")).IsNull());
        CHECK(!good->GetMethod(MessageSlot("OnJointBreak")).IsNull());
        CHECK(!good->GetMethod(MessageSlot("OnTriggerEnter")).IsNull());

        // One build meets three kinds of refusal: a parameter where none is allowed, too many
        // parameters, and one of the wrong type. Each leaves its slot null, and none stops the
        // checks that follow.
        MonoScriptCache* bad = Build("BadMessages");
        CHECK(bad->GetMethod(MessageSlot("OnCollisionEnter")).IsNull());
        CHECK(bad->GetMethod(MessageSlot("OnBecameVisible")).IsNull());
        CHECK(bad->GetMethod(MessageSlot("OnJointBreak")).IsNull());
        // Messages in ascending ID order, which is name order.
        const std::vector<std::string> expected = {
            "Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message will be ignored.\n",
            "Script error: OnCollisionEnter\nThe message must have 0 or 1 parameters.\nThe message will be ignored.\n",
            "Script error: OnJointBreak\nThis message parameter has to be of type: \nThe message will be ignored.\n"};
        CHECK(FirstLines() == expected);
    }

    TEST_FIXTURE(CacheFixture, RemoteProcedures_AreReportedByName)
    {
        // The hook takes a plain function pointer, so the lambda can capture nothing and reaches
        // the list only because it is static. A static list outlives the test, hence the clear
        // before use.
        static std::vector<std::string> names;
        names.clear();
        {
            // Whatever was installed is put back for the suites after.
            ScopedHook recordNames(gRegisterMonoRPCHook, [](const char* name) { names.push_back(name); });
            // The names are reported while the cache is being built, so the build has to happen
            // inside the scope of the hook.
            Build("RemoteCalls");
            CHECK(LogSink::Entries().empty());
        }
        CHECK(names == (std::vector<std::string>{"Fire", "Hit"}));
    }

    TEST(FormatScriptTypeError_TextsByType)
    {
        struct Case
        {
            int type;
            const char* name;
            const char* text;
        };
        // The text for a missing script does not use the class name. A valid type and a number
        // outside the enumeration, such as 7, both give an empty text.
        const Case cases[] = {
            {kMonoScriptTypeMissing, "Foo", "The referenced script on this Behaviour is missing!"},
            {kMonoScriptTypeGeneric, "Foo", "The class named 'Foo' is generic. Generic MonoBehaviours are not supported!"},
            {kMonoScriptTypeAbstract, "", "The class named 'Unknown' is abstract. The script class can't be abstract!"},
            {kMonoScriptTypeNothingDerived, "Foo", "The class named 'Foo' is not derived from MonoBehaviour or ScriptableObject!"},
            {kMonoScriptTypeNotInitialized, "Foo", "The class named 'Foo' is not yet initialized!"},
            {kMonoScriptTypeMonoBehaviour, "Foo", ""},
            {7, "Foo", ""},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.text, FormatScriptTypeError(test.type, test.name));
        // The range goes one step past the enumeration at both ends, whose values run from -7 to
        // 2; only 0, 1 and 2 are valid.
        for (int type = -8; type <= 3; ++type)
            CHECK_EQUAL(type >= 0 && type <= 2, IsValidScriptType(type));
    }

    TEST(Hash_IsMurmurHash2AOfTheIdentifierWithTheCacheSeed)
    {
        const std::string identifier = "Scripts:Game:Outer+Inner";
        // The hash covers the characters without the terminator, 24 bytes for this identifier.
        CHECK_EQUAL(MurmurHash2A(identifier.data(), int(identifier.size()), 0xD00DD00D), GenerateMonoScriptCacheHash(identifier));
        // The namespace takes part in the hash, so equally named classes in different namespaces
        // get different values here. The next check holds both overloads to the same result.
        CHECK(GenerateMonoScriptCacheHash(identifier) != GenerateMonoScriptCacheHash(std::string("Scripts::Outer+Inner")));
        CHECK_EQUAL(GenerateMonoScriptCacheHash(identifier), GenerateMonoScriptCacheHash(NorvoStr(identifier.c_str())));
    }
}
