/*
 * Pins label numbers, display names and the temporary range, so that renumbering or a name table
 * out of step shows up as a failed check.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryLabels.h"
#include <cstring>

SUITE(MemoryLabelsTests)
{
    TEST(MemoryLabels_NamesFollowIdentifiers)
    {
        // The last two cases are both ends of the custom range, which has no name table entries.
        struct { MemLabelIdentifier id; const char* name; } cases[] = {
            {kMemTempAllocId, "TempAlloc"}, {kMemDefaultId, "Default"}, {kMemStringId, "String"},
            {kMemMemoryProfilerId, "MemoryProfiler"}, {kMemEditorMetricId, "EditorMetric"},
            {121, "Custom"}, {632, "Custom"},
        };
        for (auto& c : cases)
            CHECK_EQUAL(c.name, GetMemLabelName(c.id));
        CHECK_EQUAL(65, kMemString.identifier);
        CHECK_EQUAL(120, (int)kMemEditorMetricId);
    }

    TEST(MemoryLabels_TemporaryLabelsAreZeroToThree)
    {
        CHECK(kMemTempAlloc.IsTemporary());
        CHECK(kMemTempOverflow.IsTemporary());
        CHECK(!kMemDefault.IsTemporary());
    }
}
