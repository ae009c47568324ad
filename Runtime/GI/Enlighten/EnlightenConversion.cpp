/*
 * Converts between engine and GI kit value types. Hashes and GUIDs are the same 16 bytes copied
 * across, instance IDs are packed as magnitude and sign into a GUID's last two words, and vectors
 * and matrices are copied component by component. Each pair of opposite functions has to change
 * together, since IDs and hashes are expected to survive the round trip.
 */
#include "Runtime/GI/Enlighten/EnlightenConversion.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstring>

Hash128 GuidToHash128(const Geo::GeoGuid& guid)
{
    Hash128 hash;
    // A plain byte copy, so the value of a GUID word depends on the machine's byte order, but the
    // round trip does not.
    std::memcpy(hash.hashData.bytes, &guid, sizeof(guid));
    return hash;
}

Geo::GeoGuid Hash128ToGuid(const Hash128& hash)
{
    Geo::GeoGuid guid;
    std::memcpy(&guid, hash.hashData.bytes, sizeof(guid));
    return guid;
}

Geo::GeoGuid InstanceIdToGuid(int id)
{
    // Negating in unsigned arithmetic leaves 0x80000000 as it is.
    const uint32_t magnitude = id < 0 ? 0u - uint32_t(id) : uint32_t(id);
    // For -5 the words are 0, 0, 5, 0xFFFFFFFF; for 7 they are 0, 0, 7, 0.
    return Geo::GeoGuid{0, 0, magnitude, id < 0 ? 0xFFFFFFFFu : 0u};
}

int GuidToInstanceId(const Geo::GeoGuid& guid)
{
    // Any non-zero fourth word means negative. With C = 5 the subtraction gives 0xFFFFFFFB, the
    // bits of -5.
    const uint32_t value = guid.D != 0 ? 0u - guid.C : guid.C;
    int id;
    // Copying the bits avoids converting an unsigned value that is too large for int.
    std::memcpy(&id, &value, sizeof(id));
    return id;
}

Geo::v128 Vector3fToV128(const Vector3f& vector, float w)
{
    return Geo::v128{vector.x, vector.y, vector.z, w};
}

Vector3f V128ToVector3f(const Geo::v128& vector)
{
    return Vector3f(vector.x, vector.y, vector.z);
}

Vector4f V128ToVector4f(const Geo::v128& vector)
{
    return Vector4f(vector.x, vector.y, vector.z, vector.w);
}

Matrix4x4f EnlightenToNorvoMatrix(const Geo::Matrix& matrix)
{
    Matrix4x4f result;
    for (int i = 0; i < 4; ++i)
    {
        // The matrix's flat index runs down the columns, so vector i fills elements 4i to 4i + 3.
        result[4 * i + 0] = matrix.v[i].x;
        result[4 * i + 1] = matrix.v[i].y;
        result[4 * i + 2] = matrix.v[i].z;
        result[4 * i + 3] = matrix.v[i].w;
    }
    return result;
}

Geo::GeoString<wchar_t> StringToWideString(const core::string& text)
{
    return Geo::FromUtf8(text.c_str(), text.size());
}
