#include "Runtime/Math/Vector4.h"
#include <UnitTest++/UnitTest++.h>

SUITE(Vector4Tests)
{
    TEST(Set_WithArrayOfValues_UpdatesExistingValuesInVector)
    {
        const float values[4] = {1.0F, 2.0F, 3.0F, 4.0F};
        Vector4f v;
        v.Set(values);
        CHECK_EQUAL(1.0F, v.x);
        CHECK_EQUAL(2.0F, v.y);
        CHECK_EQUAL(3.0F, v.z);
        CHECK_EQUAL(4.0F, v.w);
    }

    TEST(Dot_BetweenTwoVectors_ReturnsExpectedResult)
    {
        // Every component contributes, w included.
        CHECK_EQUAL(9.0F, Dot(Vector4f(1.0F, 2.0F, -3.0F, 4.0F), Vector4f(2.0F, 0.5F, 1.0F, 2.25F)));
    }
}
