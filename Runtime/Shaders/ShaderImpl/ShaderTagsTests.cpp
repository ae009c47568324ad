/*
 * Checks the fixed tag IDs, the numbering of new names and who is charged for their memory. The
 * table is shared by the whole process, so a test that depends on the next free ID runs in a child
 * process, while the others rely only on fixed names or on a name used nowhere else.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/AllocationRootReference.h"
#include "Runtime/Utilities/LogTestHelpers.h"

SUITE(ShaderTagsTests)
{
    TEST(FixedNames_CompareWithoutCase_AndValuesShareTheTable)
    {
        CHECK_EQUAL(0, shadertag::GetShaderTagID("lightmode"));
        CHECK_EQUAL("LIGHTMODE", shadertag::GetShaderTagName(0));
        CHECK_EQUAL(7, shadertag::GetShaderTagID("Queue"));
        CHECK_EQUAL(shadertag::GetShaderTagID("true"), shadertag::GetShaderTagID("TRUE"));
        CHECK_EQUAL(6, shadertag::GetShaderTagID("TRUE"));
        CHECK_EQUAL("true", shadertag::GetShaderTagName(6));
        CHECK_EQUAL("<unknown tag>", shadertag::GetShaderTagName(-1));
    }

    TEST(NewNames_TakeTheNextIDs_FromTwelve)
    {
        // The table is process-wide; a child starts it afresh.
        logtest::ChildResult child = logtest::RunInChildProcess([] {
            shadertag::Cleanup();
            shadertag::Initialize();
            // Separate statements fix the order of registration. The look-ups among the printf
            // arguments may run in any order, but they only find names already registered.
            const int first = shadertag::GetShaderTagID("RenderType");
            const int second = shadertag::GetShaderTagID("Opaque");
            printf("%d %d %d %d %s\n", first, second, shadertag::GetShaderTagID("rendertype"),
                   shadertag::GetShaderTagID("Opaque"), shadertag::GetShaderTagName(12).c_str());
        });
        CHECK_EQUAL(0, child.exitCode);
        CHECK_EQUAL("12 13 12 13 RenderType\n", child.output);
    }

    // A name a loading object's code asks for first is kept by the table,
    // which is the shader language's: the object is not charged for it.
    TEST(NewName_IsNotChargedToTheObjectThatAskedFirst)
    {
        void* object = NORVO_MALLOC(kMemDefault, 32);
        assign_allocation_root(object, 32, kMemDefault, "Tests", "Loader");
        AllocationRootReference* owner = get_root_reference(object, kMemDefault);
        REQUIRE CHECK(owner != nullptr);
        const size_t before = owner->GetSize();
        const bool pushed = push_allocation_root(object, nullptr, false);
        // The name must be new and too long for a string's inline storage, so that registering it
        // really allocates while the object is the current root.
        shadertag::GetShaderTagID("ShaderTagsTestsANameLongerThanAnyInlineString");
        // Popping is tied to a successful push, so the stack of roots stays balanced.
        if (pushed)
            pop_allocation_root();
        CHECK_EQUAL(before, owner->GetSize());
        NORVO_FREE(kMemDefault, object);
    }
}
