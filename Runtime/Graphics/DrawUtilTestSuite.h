#pragma once
// The draw utility suite spans DrawUtilTests.cpp, DrawUtilMeshTests.cpp and
// DrawUtilSpriteTests.cpp. Its name is defined here once, so the files can
// share a translation unit; each adds its tests inside namespace
// SuiteDrawUtilTests.
#include <UnitTest++/UnitTest++.h>

SUITE(DrawUtilTests)
{
}
