#pragma once
// The three axes of each cube face as seen from the cube's centre, faces
// in the order +X, -X, +Y, -Y, +Z, -Z; a face's view matrix takes them as
// rows.
#include "Runtime/Math/Vector3.h"

extern const Vector3f kCubemapOrthoBases[6][3];
