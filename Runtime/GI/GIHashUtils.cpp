/*
 * Builds the 128-bit keys by which GI data is compared and ordered. FoldIntoHash is the chaining
 * step: the current hash seeds the next one, so a key depends on the order of its parts. Floats
 * are first turned into whole thousandths, which lets tiny differences in a transform give the
 * same key.
 */
#include "Runtime/GI/GIHashUtils.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/SpookyV2.h"

#include <cmath>

namespace
{
    void HashInto(Hash128& result, const Hash128& next) { FoldIntoHash(result, next.hashData.bytes, sizeof(next.hashData.bytes)); }
}

void FoldIntoHash(Hash128& hash, const void* data, size_t length)
{
    // SpookyHash takes its two seeds from these variables and writes its result back into them, so
    // the old hash is replaced in place.
    SpookyHash::Hash128(data, length, &hash.hashData.u64[0], &hash.hashData.u64[1]);
}

Hash128 HashWithZeroSeeds(const void* data, size_t length)
{
    Hash128 result(uint64_t(0), uint64_t(0));
    SpookyHash::Hash128(data, length, &result.hashData.u64[0], &result.hashData.u64[1]);
    return result;
}

Hash128 CombineHashes(const Hash128& h1, const Hash128& h2, const Hash128& h3)
{
    Hash128 result = h1;
    HashInto(result, h2);
    HashInto(result, h3);
    return result;
}

Hash128 CombineHashes(const Hash128& h1, const Hash128& h2, const Hash128& h3, const Hash128& h4)
{
    Hash128 result = CombineHashes(h1, h2, h3);
    HashInto(result, h4);
    return result;
}

Hash128 CombineHashes(const Hash128& h1, const Hash128& h2, const Hash128& h3, const Hash128& h4, const Hash128& h5)
{
    Hash128 result = CombineHashes(h1, h2, h3, h4);
    HashInto(result, h5);
    return result;
}

Hash128 CombineHashes(const Hash128& h1, const Hash128& h2, const Hash128& h3, const Hash128& h4, const Hash128& h5, const Hash128& h6)
{
    Hash128 result = CombineHashes(h1, h2, h3, h4, h5);
    HashInto(result, h6);
    return result;
}

int32_t QuantiseForHash(float value)
{
    // Truncation goes toward zero: 1.2345 becomes 1235.0 and gives 1235, while -1.2345 becomes
    // -1234.0 and gives -1234. Working in double keeps both int limits exact.
    const double scaled = double(value) * 1000.0 + 0.5;
    // NaN fails both comparisons; the cast would be undefined out of range.
    if (!(scaled > -2147483649.0 && scaled < 2147483648.0))
        return INT32_MIN;
    return int32_t(scaled);
}

Hash128 QuantisedMatrixHash(const Matrix4x4f& matrix)
{
    // Hashing ints instead of floats also makes 0.0 and -0.0 equal.
    int32_t values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = QuantiseForHash(matrix[i]);
    return HashWithZeroSeeds(values, sizeof(values));
}

Hash128 QuantisedVectorHash(const Vector3f& vector)
{
    const int32_t values[3] = {QuantiseForHash(vector.x), QuantiseForHash(vector.y), QuantiseForHash(vector.z)};
    return HashWithZeroSeeds(values, sizeof(values));
}

bool SortByHash(const Hash128& a, const Hash128& b)
{
    return a < b;
}
