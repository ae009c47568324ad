#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/CachedSerializationData.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/FieldSelection.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ScriptFieldTestFixture.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationScriptingClasses.h"
#include "Runtime/Scripting/ScriptingThreadAttachment.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/Thread.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>

#include <atomic>

using namespace scriptfieldtest;

namespace
{
    // Whether the field of the class passes the filter at that depth.
    bool Accepts(MonoClass* klass, const char* fieldName, int depth, SerializationCommandQueueBuilder& builder)
    {
        const SerializationScriptingClasses classes = LookUpSerializationScriptingClasses();
        TransferField_Info info;
        FillTransferFieldInfo(info, mono_class_get_field_from_name(klass, fieldName), TransferRequestSignature{1, false}, depth, classes);
        return ShouldTransferField(builder, klass, depth, info, classes);
    }

    struct RaceState
    {
        MonoScriptCache* cache;
        std::atomic<int> arrived{0};
        const SerializationCommandArray* found[2] = {nullptr, nullptr};
    };

    void* FindOnAttachedThread(RaceState& state, int slot)
    {
        ScriptingThreadAttachScope attach(mono_get_root_domain());
        if (!attach.IsAttached())
            return nullptr;
        // Both threads arrive before either builds.
        state.arrived.fetch_add(1);
        while (state.arrived.load() < 2)
        {
        }
        bool depthLimitReported = false;
        state.found[slot] = FindCommandsInCache(state.cache, TransferRequestSignature{kTransferKindStreamedWrite, false}, depthLimitReported);
        return nullptr;
    }
}

SUITE(SerializationQueueTests)
{
    TEST_FIXTURE(ScriptFieldFixture, BaseClassFields_ComeFirst)
    {
        MonoObject* instance = New("DerivedFields");
        Set<int>(instance, "baseValue", 1);
        Set<int>(instance, "derivedValue", 2);
        CHECK(Write(instance) == Words({1, 2}));
        CHECK(Write(New("NoFields")).empty());
    }

    TEST_FIXTURE(ScriptFieldFixture, Callbacks_RunOnceBeforeWritingAndAfterEachRead)
    {
        MonoObject* instance = New("CallbackFields");
        MonoScriptCache* cache = Cache("CallbackFields");
        // The value the callback sets before writing is the one written.
        CHECK(Write(instance, cache) == Words({42}));
        CHECK_EQUAL(1, Get<int>(instance, "beforeCalls"));
        CHECK_EQUAL(0, Get<int>(instance, "afterCalls"));

        Read(instance, Words({5}), cache);
        CHECK_EQUAL(1, Get<int>(instance, "afterCalls"));
        CHECK_EQUAL(5, Get<int>(instance, "valueAtAfter"));
        ReadSwapped(instance, Words({0x06000000}));
        CHECK_EQUAL(2, Get<int>(instance, "afterCalls"));
        CHECK_EQUAL(6, Get<int>(instance, "valueAtAfter"));
        MonoObject* stored = New("IntField");
        Set<int>(stored, "value", 7);
        // The safe read calls it too; building a type tree calls neither.
        SafeRead(instance, stored);
        CHECK_EQUAL(3, Get<int>(instance, "afterCalls"));
        TypeTree tree(kMemTempAlloc);
        Tree(instance, tree);
        CHECK_EQUAL(3, Get<int>(instance, "afterCalls"));
        CHECK_EQUAL(1, Get<int>(instance, "beforeCalls"));
    }

    TEST_FIXTURE(ScriptFieldFixture, ThrowingCallback_IsLoggedAndTheFieldsAreStillWritten)
    {
        MonoObject* instance = New("ThrowingCallback");
        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: before fails");
        CHECK(Write(instance) == Words({7}));
    }

    TEST_FIXTURE(ScriptFieldFixture, FieldFilter_KeepsPublicAndMarkedFieldsOnly)
    {
        MonoObject* filtered = New("FilteredFields");
        Set<int>(filtered, "shown", 5);
        Set<int>(filtered, "notShown", 6);
        // [SerializeField] shown and the engine-object reference: private,
        // static, readonly, [NonSerialized] and delegate fields are out.
        CHECK(Write(filtered) == Words({5, 0, 0, 0}));

        MonoObject* privateVariables = New("PrivateVariables");
        Set<int>(privateVariables, "hidden", 3);
        CHECK(Write(privateVariables) == Words({3}));

        SerializationCommandQueueBuilder builder;
        MonoClass* self = Class("SelfReferencing");
        CHECK(!Accepts(self, "next", 0, builder));
        CHECK(Accepts(self, "value", 0, builder));
        MonoClass* component = Class("FilteredFields");
        CHECK(Accepts(component, "other", 0, builder));
        CHECK(!Accepts(component, "callback", 0, builder));
        CHECK(!Accepts(component, "fixedValue", 0, builder));
        CHECK(!Accepts(component, "skipped", 0, builder));
        CHECK(!Accepts(component, "shared", 0, builder));
    }

    TEST_FIXTURE(ScriptFieldFixture, DepthLimit_RefusesClassFieldsAndReportsOncePerBuild)
    {
        MonoClass* component = Class("FilteredFields");
        SerializationCommandQueueBuilder builder;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Serialization depth limit exceeded at 'FilteredFields'. There may be an object "
                                                       "composition cycle in one or more of your serialized classes.");
        CHECK(!Accepts(component, "other", kSerializationDepthLimit, builder));
        CHECK(builder.depthLimitReported);
        // Silent the second time; plain values pass at any depth.
        CHECK(!Accepts(component, "other", kSerializationDepthLimit + 1, builder));
        CHECK(Accepts(component, "shown", kSerializationDepthLimit, builder));
        CHECK(Accepts(component, "other", kSerializationDepthLimit - 1, builder));
    }

    TEST_FIXTURE(ScriptFieldFixture, UnsupportedEnum_IsReportedForEachBuiltQueueAndLeftOut)
    {
        MonoObject* instance = New("ShortEnumField");
        Set<int>(instance, "after", 4);
        // One queue per cached kind.
        for (int i = 0; i < 5; ++i)
            ExpectLogMessageTriggeredByTest(LogType_Error, "used for field 'value' in class 'ShortEnumField'");
        CHECK(Write(instance, Cache("ShortEnumField")) == Words({4}));
    }

    TEST_FIXTURE(ScriptFieldFixture, Cache_HoldsTheCachedKindsOnly)
    {
        bool depthLimitReported = false;
        CHECK(FindCommandsInCache(nullptr, TransferRequestSignature{kTransferKindStreamedRead, false}, depthLimitReported) == nullptr);
        MonoScriptCache* cache = Cache("DerivedFields");
        const TransferRequestSignature cached[] = {
            {kTransferKindStreamedRead, false}, {kTransferKindStreamedWrite, false}, {kTransferKindSafeRead, false},
            {kTransferKindTypeTree, false},     {kTransferKindRemap, true},
        };
        for (const TransferRequestSignature& signature : cached)
            CHECK(FindCommandsInCache(cache, signature, depthLimitReported) != nullptr);
        CHECK(FindCommandsInCache(cache, TransferRequestSignature{kTransferKindStreamedReadSwapped, false}, depthLimitReported) == nullptr);
        CHECK(FindCommandsInCache(cache, TransferRequestSignature{kTransferKindRemap, false}, depthLimitReported) == nullptr);
        // Numbers carry no references: the remap queue is empty.
        CHECK_EQUAL(0u, FindCommandsInCache(cache, TransferRequestSignature{kTransferKindRemap, true}, depthLimitReported)->size());
        CHECK_EQUAL(2u, FindCommandsInCache(cache, TransferRequestSignature{kTransferKindStreamedWrite, false}, depthLimitReported)->size());
    }

    TEST_FIXTURE(ScriptFieldFixture, TwoThreadsBuildingAtOnce_EndWithOneInstalledCache)
    {
        RaceState state;
        state.cache = Cache("MathFields");
        Thread first;
        Thread second;
        struct Start
        {
            RaceState* state;
            int slot;
        };
        Start starts[2] = {{&state, 0}, {&state, 1}};
        auto entry = [](void* data) -> void* {
            Start* start = static_cast<Start*>(data);
            return FindOnAttachedThread(*start->state, start->slot);
        };
        first.Run(entry, &starts[0]);
        second.Run(entry, &starts[1]);
        first.WaitForExit();
        second.WaitForExit();
        CHECK(state.found[0] != nullptr);
        CHECK(state.found[0] == state.found[1]);
        bool depthLimitReported = false;
        CHECK(FindCommandsInCache(state.cache, TransferRequestSignature{kTransferKindStreamedWrite, false}, depthLimitReported) ==
              state.found[0]);
    }
}
