#pragma once
// Conversions between the engine's hashes, instance IDs, vectors and
// matrices and the GI kit's GUIDs and SIMD types. Pure; any thread.
#include "Platform/GIKit/GeoCore.h"
#include "Runtime/Utilities/Hash128.h"

struct Vector3f;
struct Vector4f;
class Matrix4x4f;

Hash128 GuidToHash128(const Geo::GeoGuid& guid);
Geo::GeoGuid Hash128ToGuid(const Hash128& hash);
// Words 0, 0, |id|, and 0xFFFFFFFF for a negative id; the smallest int keeps
// its bit pattern and comes back as itself.
Geo::GeoGuid InstanceIdToGuid(int id);
int GuidToInstanceId(const Geo::GeoGuid& guid);

Geo::v128 Vector3fToV128(const Vector3f& vector, float w);
Vector3f V128ToVector3f(const Geo::v128& vector);
Vector4f V128ToVector4f(const Geo::v128& vector);
// The kit's four vectors become the matrix's columns.
Matrix4x4f EnlightenToNorvoMatrix(const Geo::Matrix& matrix);

Geo::GeoString<wchar_t> StringToWideString(const core::string& text);
