/*
 * Checks which uniform calls reach a fake driver through the cache. The fixture builds a cache
 * from two vectors, and the tests send values and count the recorded GL calls.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/UniformCacheGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"

SUITE(UniformCacheGLES)
{
    struct CacheFixture : FakeApiFixtureGLES
    {
        CacheFixture()
        {
            Init();
            // The vectors at 2 and 0 make three slots, so location 1 has one without a parameter.
            params.AddVectorParam(2, kShaderParamFloat, 4, "_Color", -1, nullptr);
            params.AddVectorParam(0, kShaderParamInt, 2, "_Count", -1, nullptr);
            cache.Create(&params);
        }
        // The cache has no destructor that frees its slots.
        ~CacheFixture() { cache.Destroy(); }

        // Counting also clears the record, so each result covers only the calls since the last
        // one.
        int UniformCalls()
        {
            int count = 0;
            for (const char* name : { "glUniform1fv", "glUniform2fv", "glUniform3fv", "glUniform4fv", "glUniform1iv",
                                      "glUniform2iv", "glUniform3iv", "glUniform4iv" })
                count += driver.Count(name);
            driver.ClearCalls();
            return count;
        }

        GpuProgramParameters params;
        UniformCacheGLES cache;
    };

    TEST_FIXTURE(CacheFixture, SlotsReachTheHighestLooseVectorLocation)
    {
        CHECK_EQUAL(3, cache.count);
        // Matrices, block members and negative locations add no slots.
        GpuProgramParameters other;
        // Location 9 would give ten slots if matrices counted.
        other.AddMatrixParam(9, kShaderParamFloat, "_M", 4, 4, -1, nullptr);
        other.AddVectorParam(-5, kShaderParamFloat, 4, "_Lost", -1, nullptr);
        UniformCacheGLES empty;
        empty.Create(&other);
        CHECK_EQUAL(0, empty.count);
        CHECK(empty.slots == nullptr);
        // Destroy must also accept a cache that never allocated.
        empty.Destroy();
    }

    TEST_FIXTURE(CacheFixture, OnlyChangedBitsAreSent)
    {
        // The two zeros are equal as floats but differ in the sign bit, so changing from one to
        // the other is sent.
        const float negativeZero[4] = { -0.0f, 1, 2, 3 };
        const float zero[4] = { 0.0f, 1, 2, 3 };
        const float laterLanes[4] = { 0.0f, 1, 2, 99 };
        struct Step
        {
            const float* values;
            int columns;
            int calls;
        };
        // The three-column step matches 0, 1, 2 and leaves the stored fourth word at 3, so the
        // next four-column step finds 99 changed and sends.
        const Step steps[] = {
            { negativeZero, 4, 1 }, { negativeZero, 4, 0 }, { zero, 4, 1 }, { zero, 4, 0 },
            // Only the first N words are compared for N columns.
            { laterLanes, 3, 0 },   { laterLanes, 4, 1 },
        };
        for (const Step& step : steps)
        {
            if (step.columns == 3)
                CachedUniform3(api, &cache, kShaderParamFloat, 2, step.values);
            else
                CachedUniform4(api, &cache, kShaderParamFloat, 2, step.values);
            CHECK_EQUAL(step.calls, UniformCalls());
        }
    }

    TEST_FIXTURE(CacheFixture, IntegerTypesGoThroughTheIntegerCalls)
    {
        const float values[4] = { 2.9f, -1.5f, 0, 0 };
        CachedUniform2(api, &cache, kShaderParamInt, 0, values);
        CHECK_EQUAL(1, driver.Count("glUniform2iv"));
        CHECK_EQUAL(0, driver.Count("glUniform2fv"));
        // The type argument picks the call; no declared parameter is needed, only a slot.
        CachedUniform1(api, &cache, kShaderParamFloat, 1, values);
        CHECK_EQUAL(1, driver.Count("glUniform1fv"));
    }

    TEST_FIXTURE(CacheFixture, LocationsWithoutASlot_SendNothing)
    {
        const float values[4] = { 1, 2, 3, 4 };
        // With three slots, 3 is the first location past the end.
        for (int location : { -1, -2, 3, 1000 })
            CachedUniform4(api, &cache, kShaderParamFloat, location, values);
        CHECK_EQUAL(0, UniformCalls());
    }
}
