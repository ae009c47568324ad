/*
 * Holds the performance list as a function static, so tests registering during static start-up
 * find it already built.
 */
#include "Runtime/Testing/PerformanceTestFixture.h"

UnitTest::TestList& PerformanceTestFixture::GetTestList()
{
    static UnitTest::TestList list;
    return list;
}
