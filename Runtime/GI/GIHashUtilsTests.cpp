/*
 * Checks the hash helpers against tables and against chains built directly with SpookyHash. The
 * direct chains matter because they fix the exact algorithm, seeds and order, where comparing two
 * helper results would merely show that they agree.
 */
#include "Runtime/GI/GIHashUtils.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/SpookyV2.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <limits>

SUITE(GIHashUtilsTests)
{
    TEST(Quantisation_RoundsThousandthsTowardTheTable)
    {
        // Traced rows: -0.0015 gives -1.5 + 0.5 = -1, while -0.0014 gives -0.9, which truncates to
        // 0. 2147483 still fits as 2147483000, but three billion does not.
        const std::pair<float, int32_t> cases[] = {
            {0.0f, 0}, {0.0004f, 0}, {1.2345f, 1235}, {-1.2345f, -1234}, {-0.0015f, -1}, {-0.0014f, 0},
            {0.0005f, 1}, {2147483.0f, 2147483000}, {3.0e9f, INT32_MIN}, {-3.0e9f, INT32_MIN},
            {std::numeric_limits<float>::quiet_NaN(), INT32_MIN}, {std::numeric_limits<float>::infinity(), INT32_MIN}};
        for (const auto& c : cases)
            CHECK_EQUAL(c.second, QuantiseForHash(c.first));
    }

    TEST(CombineHashes_ChainsInArgumentOrder)
    {
        const Hash128 h(1, 2), x(3, 4), y(5, 6), z(7, 8);
        CHECK(!(CombineHashes(h, x, y) == CombineHashes(h, y, x)));
        // The first argument is used as the seed and the second as data, so exchanging them
        // changes the result too.
        CHECK(!(CombineHashes(h, x, y) == CombineHashes(x, h, y)));

        // By hand: the first hash seeds, each following one is hashed into it.
        Hash128 expected = h;
        SpookyHash::Hash128(x.hashData.bytes, 16, &expected.hashData.u64[0], &expected.hashData.u64[1]);
        SpookyHash::Hash128(y.hashData.bytes, 16, &expected.hashData.u64[0], &expected.hashData.u64[1]);
        CHECK(CombineHashes(h, x, y) == expected);
        SpookyHash::Hash128(z.hashData.bytes, 16, &expected.hashData.u64[0], &expected.hashData.u64[1]);
        CHECK(CombineHashes(h, x, y, z) == expected);
        CHECK(!(CombineHashes(h, x, y, z, h) == CombineHashes(h, x, y, z, x)));
        CHECK(!(CombineHashes(h, x, y, z, h, x) == CombineHashes(h, x, y, z, x, h)));
    }

    TEST(QuantisedHashes_IgnoreChangesBelowHalfAThousandth)
    {
        Matrix4x4f matrix;
        matrix.SetIdentity();
        const Hash128 identity = QuantisedMatrixHash(matrix);
        // 0.0003 gives 0.3 + 0.5 = 0.8, which truncates to 0 like the identity's own entry; 0.002
        // gives 2.5 and so becomes 2.
        matrix[12] = 0.0003f;
        CHECK(QuantisedMatrixHash(matrix) == identity);
        matrix[12] = 0.002f;
        CHECK(!(QuantisedMatrixHash(matrix) == identity));

        // Three quantised ints hashed with zero seeds.
        const int32_t values[3] = {1000, -1234, 0};
        Hash128 expected(uint64_t(0), uint64_t(0));
        SpookyHash::Hash128(values, sizeof(values), &expected.hashData.u64[0], &expected.hashData.u64[1]);
        CHECK(QuantisedVectorHash(Vector3f(1.0f, -1.2345f, 0.0004f)) == expected);
    }

    TEST(SortByHash_ComparesFirstHalfThenSecond)
    {
        Hash128 a(5, 1), b(5, 1);
        CHECK(!SortByHash(a, a));
        // Byte 8 is the first byte of the second half, so the first halves stay equal and the
        // second decides.
        b.hashData.bytes[8] = 2;
        CHECK(SortByHash(a, b));
        CHECK(!SortByHash(b, a));
        // Read as signed, the right first half would be negative and sort first. The large second
        // half on the left must not count, since the first halves already differ.
        CHECK(SortByHash(Hash128(1, 0xFFFFFFFFFFFFFFFFull), Hash128(0x8000000000000000ull, 0)));
    }
}
