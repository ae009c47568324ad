#pragma once
// Performance tests register in a list of their own, run only with the
// category "performance".
#include <UnitTest++/UnitTest++.h>

class PerformanceTestFixture
{
public:
    static UnitTest::TestList& GetTestList();
};

#define PERFORMANCE_TEST(Name) UNITTEST_IMPL_TEST(Name, PerformanceTestFixture::GetTestList())
#define PERFORMANCE_TEST_FIXTURE(Fixture, Name) UNITTEST_IMPL_TEST_FIXTURE(Fixture, Name, PerformanceTestFixture::GetTestList())
