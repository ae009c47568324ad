/*
 * Times a thousand materials on one shader, comparing replayed with recorded set-ups, and taking a
 * shared record with copying a property sheet. The results are printed and not checked against a
 * limit.
 */
#include "Runtime/Shaders/Material/MaterialPassCacheTestFixture.h"
#include "Runtime/Testing/PerformanceTestFixture.h"
#include <chrono>
#include <cstdio>

using namespace materialtest;
using Norvo::Material;

namespace
{
    // Returns the shortest round in milliseconds, since the fastest run is the least disturbed by
    // other work. With zero rounds the starting value of 1e30 comes back.
    template<class Body>
    double BestMs(int rounds, Body body)
    {
        double best = 1e30;
        for (int round = 0; round < rounds; ++round)
        {
            const auto start = std::chrono::steady_clock::now();
            body();
            const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
            best = elapsed.count() < best ? elapsed.count() : best;
        }
        return best;
    }

    struct ThousandMaterialsFixture : PassCacheFixture
    {
        ThousandMaterialsFixture()
        {
            lists.SetCountOnly(true);
            Shader* shader = MakeShader("Bench");
            for (int i = 0; i < 1000; ++i)
                MakeMaterial(*shader);
        }
    };
}

PERFORMANCE_TEST_FIXTURE(ThousandMaterialsFixture, MaterialSetPassFast_HitAgainstMiss)
{
    const ShaderKeywordSet set = Keywords("BENCH_KW");
    auto setUpAll = [&] {
        for (Material* material : materials)
            SetUp(*material, set);
    };
    const double miss = BestMs(5, [&] {
        // Emptying the caches is part of the timed round, so the miss figure includes releasing
        // the old lists.
        Material::ResetAllMaterialsCachedPasses();
        setUpAll();
    });
    setUpAll();
    // Nothing empties the caches between these rounds, so the entries left by the earlier set-ups
    // are found again.
    const double hit = BestMs(5, setUpAll);
    printf("bench material set-pass: hit %.3f ms, miss %.3f ms for 1000 materials (miss / hit %.1f)\n", hit, miss, miss / hit);
}

PERFORMANCE_TEST_FIXTURE(ThousandMaterialsFixture, MaterialAcquireSharedData_AgainstASheetCopy)
{
    const double acquire = BestMs(5, [&] {
        // Each acquired reference is given back at once; otherwise the record would stay shared
        // and a later write would copy it.
        for (Material* material : materials)
            material->AcquireSharedMaterialData()->Release();
    });
    const double copy = BestMs(5, [&] {
        for (Material* material : materials)
        {
            ShaderPropertySheet sheet(kMemTempAlloc, material->GetProperties());
            (void)sheet;
        }
    });
    printf("bench material acquire: %.3f ms, sheet copy %.3f ms for 1000 materials (copy / acquire %.1f)\n", acquire, copy,
           copy / acquire);
}
