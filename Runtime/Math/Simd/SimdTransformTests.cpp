#include "Runtime/Math/Simd/Float3x3.h"

#include <UnitTest++/UnitTest++.h>

using namespace math;

SUITE(SimdTransformTest)
{
TEST(transpose_Works)
{
    float3x3 matrix = transpose(float3x3(float3(0, 1, 2), float3(4, 5, 6), float3(8, 9, 10)));
    CHECK(all(matrix.m0 == float3(0, 4, 8)));
    CHECK(all(matrix.m1 == float3(1, 5, 9)));
    CHECK(all(matrix.m2 == float3(2, 6, 10)));
}
}
