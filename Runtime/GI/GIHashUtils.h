#pragma once
// Chaining, quantised and ordering helpers over the Hash128 keys of
// realtime GI.
#include "Runtime/Utilities/Hash128.h"
#include <cstddef>

struct Vector3f;
class Matrix4x4f;

// SpookyHash of the bytes seeded with the hash's two halves, stored back.
void FoldIntoHash(Hash128& hash, const void* data, size_t length);
template<class T>
void FoldValueIntoHash(Hash128& hash, const T& value) { FoldIntoHash(hash, &value, sizeof(value)); }

// SpookyHash of the bytes with both seeds zero.
Hash128 HashWithZeroSeeds(const void* data, size_t length);
// The first hash seeds; each following one is hashed into the result in
// turn, so the order of the arguments matters.
Hash128 CombineHashes(const Hash128& h1, const Hash128& h2, const Hash128& h3);
Hash128 CombineHashes(const Hash128& h1, const Hash128& h2, const Hash128& h3, const Hash128& h4);
Hash128 CombineHashes(const Hash128& h1, const Hash128& h2, const Hash128& h3, const Hash128& h4, const Hash128& h5);
Hash128 CombineHashes(const Hash128& h1, const Hash128& h2, const Hash128& h3, const Hash128& h4, const Hash128& h5, const Hash128& h6);

// Thousandths, truncated after adding one half; out of range or NaN gives
// the smallest int.
int32_t QuantiseForHash(float value);
Hash128 QuantisedMatrixHash(const Matrix4x4f& matrix);
Hash128 QuantisedVectorHash(const Vector3f& vector);

// First half, then second half, both unsigned.
bool SortByHash(const Hash128& a, const Hash128& b);

struct SortByHashPred
{
    bool operator()(const Hash128& a, const Hash128& b) const { return SortByHash(a, b); }
};
