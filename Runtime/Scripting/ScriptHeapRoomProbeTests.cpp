/*
 * Checks on a running Mono heap that the probe's own array does not count as growth of the script
 * heap. Each case takes a first measure, which leaves a probe array behind, holds that array by a
 * GC handle and measures again. Both measures must share one probe, because
 * CollectAndMeasureScriptHeap subtracts only what that probe's last array still holds.
 */
#include "Runtime/Scripting/ScriptHeapRoomProbe.h"

#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"

#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstdio>

namespace ScriptHeapRoomProbeTestsDetail
{
    // A strong handle on an object, freed at the end of the scope.
    struct HeldObject
    {
        // Handle 0 stands for no object, so a null argument takes no handle and the destructor
        // frees none.
        explicit HeldObject(MonoObject* object) : handle(object != nullptr ? mono_gchandle_new(object, false) : 0) {}
        ~HeldObject()
        {
            if (handle != 0)
                mono_gchandle_free(handle);
        }
        uint32_t handle;
    };
}

SUITE(ScriptHeapRoomProbeTests)
{
    using namespace ScriptHeapRoomProbeTestsDetail;

    // The last probe's array kept through the next collection, as a stale
    // copy of its address on a stack the collector scans would keep it: the
    // measure leaves it out, so only what the game keeps beside it is growth.
    TEST(CollectAndMeasureScriptHeap_LeavesOutTheProbeAStaleReferenceKeeps)
    {
        scriptingtest::StartTestRuntime();
        struct Case
        {
            const char* what;
            size_t keptByTheGame;
            bool grows;
        };
        const Case cases[] = {
            {"nothing kept beside the probe", 0, false},
            {"20 MB kept beside the probe", size_t(20) << 20, true},
        };
        for (const Case& c : cases)
        {
            Scripting::ScriptHeapRoomProbe probe;
            const Scripting::ScriptHeapAfterCollection first = Scripting::CollectAndMeasureScriptHeap(probe);
            // hasRoom is the result of probe.Take; without a taken array there would be nothing to
            // hold below.
            REQUIRE CHECK(first.hasRoom);
            HeldObject staleReference(probe.LastArray());
            REQUIRE CHECK(staleReference.handle != 0);
            MonoArray* kept = c.keptByTheGame != 0
                                  ? mono_array_new(mono_domain_get(), mono_get_byte_class(), c.keptByTheGame)
                                  : nullptr;
            HeldObject keptByTheGame(reinterpret_cast<MonoObject*>(kept));

            const Scripting::ScriptHeapAfterCollection second = Scripting::CollectAndMeasureScriptHeap(probe);
            const int64_t growth = second.heapBytes - first.heapBytes;
            // The limit is the probe's own size, 16 MB: the held array alone could reach it if it
            // were not subtracted, while the 20 MB kept beside it must.
            CHECK_EQUAL(c.grows, growth >= int64_t(Scripting::kScriptHeapRoomBytes));
            if (c.grows != (growth >= int64_t(Scripting::kScriptHeapRoomBytes)))
                printf("%s: the heap grew by %lld bytes\n", c.what, static_cast<long long>(growth));
            probe.Release();
        }
    }

    TEST(ScriptHeapRoomProbe_SaysWhatItsLastArrayStillHolds)
    {
        scriptingtest::StartTestRuntime();
        Scripting::ScriptHeapRoomProbe probe;
        CHECK_EQUAL(0, probe.BytesStillHeld());
        REQUIRE CHECK(probe.Take(Scripting::kScriptHeapRoomBytes));
        {
            // The inner scope frees the handle before Release, so the last checks see a probe
            // whose array this test no longer holds.
            HeldObject staleReference(probe.LastArray());
            CHECK(probe.BytesStillHeld() >= int64_t(Scripting::kScriptHeapRoomBytes));
        }
        probe.Release();
        CHECK(probe.LastArray() == nullptr);
        CHECK_EQUAL(0, probe.BytesStillHeld());
    }
}
