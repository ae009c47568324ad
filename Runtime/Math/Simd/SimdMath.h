#pragma once
// The whole SIMD math library: vector types, functions, estimates, loads and
// stores, the 3x3 matrix and the quaternion routines.
#include "Runtime/Math/Simd/Float3x3.h"
#include "Runtime/Math/Simd/LoadStore.h"
#include "Runtime/Math/Simd/QuaternionFunctions.h"
#include "Runtime/Math/Simd/Trigonometry.h"
#include "Runtime/Math/Simd/VectorFunctions.h"
#include "Runtime/Math/Simd/VectorTypes.h"
#include "Runtime/Math/Simd/Xform.h"
