#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Profiler/ObjectMemoryProfiler.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include "Runtime/Serialize/PersistentManager.h"
#include <UnitTest++/UnitTest++.h>
#include <string>
#include <vector>

// The object memory report a development host asks for, as the player's
// own start-up installs it behind the profiler's connection.
namespace PlayerObjectMemoryReportTestsDetail
{
    // The loaded reason of the report's entry for that instance ID; -1 when
    // the report does not list it. Entries follow 1, 2 and the reference
    // table: ID, size, reference count, reason, then two zero-ended texts
    // packed into words.
    int ReportedReason(const std::vector<int32_t>& words, int instanceID)
    {
        if (words.size() < 3)
            return -1;
        size_t at = 3 + size_t(words[2]);
        if (at >= words.size())
            return -1;
        const size_t entries = size_t(words[at++]);
        for (size_t i = 0; i < entries && at + 4 <= words.size(); ++i)
        {
            const int32_t id = words[at];
            const int32_t reason = words[at + 3];
            at += 4;
            for (int text = 0; text < 2 && at < words.size(); ++text)
            {
                const char* bytes = reinterpret_cast<const char*>(&words[at]);
                const size_t length = strnlen(bytes, (words.size() - at) * 4);
                at += length / 4 + 1;
            }
            if (id == instanceID)
                return reason;
        }
        return -1;
    }
}

SUITE(PlayerObjectMemoryReportTests)
{
    using namespace PlayerObjectMemoryReportTestsDetail;

    // A built-in resource reads as one, under the path the built-in
    // resources were registered with, whatever its letter case.
    TEST(BuiltinShader_IsReportedAsABuiltinResource)
    {
        const auto objectReport = gProfilerMemoryReportHooks.Get().objectReport;
        REQUIRE CHECK(objectReport != nullptr);
        Object* shader = GetBuiltinResourceManager().GetResource(48, "Internal-ErrorShader.shader");
        REQUIRE CHECK(shader != nullptr);
        REQUIRE CHECK(shader->IsPersistent());
        std::vector<int32_t> words;
        objectReport(words);
        CHECK_EQUAL(int(ObjectMemoryProfiler::kBuiltinResource), ReportedReason(words, shader->GetInstanceID()));
        CHECK_EQUAL(int(ObjectMemoryProfiler::kBuiltinResource), ObjectMemoryProfiler::GetLoadedObjectReason(shader));
    }
}
