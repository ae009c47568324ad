#pragma once
// Gyroscope, motion sensors, orientation, actuator and back button of
// handheld devices. This desktop player has none: queries answer in the
// defined "nothing there" form and commands do nothing. The int argument is
// a gyroscope or device index and is ignored.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

struct Acceleration
{
    Vector3f acceleration = Vector3f::zero;
    float deltaTime = 0.0f;
};

inline bool IsGyroAvailable() { return false; }
inline bool IsGyroEnabled(int) { return false; }
inline bool IsCompensatingSensors() { return false; }
inline Vector3f GetGyroRotationRate(int) { return Vector3f::zero; }
inline Vector3f GetGyroRotationRateUnbiased(int) { return Vector3f::zero; }
inline Vector3f GetGravity(int) { return Vector3f::zero; }
inline Vector3f GetUserAcceleration(int) { return Vector3f::zero; }
// The identity rotation.
inline Quaternionf GetAttitude(int) { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }
inline void SetGyroEnabled(int, bool) {}
inline void SetGyroUpdateInterval(int, float) {}
inline void SetCompensatingSensors(bool) {}
// The main gyroscope's index.
inline int GetGyro() { return 0; }
inline Vector3f GetAcceleration(int) { return Vector3f::zero; }
inline Vector3f GetPosition(int) { return Vector3f::zero; }
// Four zero components: unlike the attitude, not the identity.
inline Vector4f GetRotation(int) { return Vector4f(0.0f, 0.0f, 0.0f, 0.0f); }
inline void SetActuator(int, unsigned) {}
// No orientation.
inline int GetOrientation() { return 0; }
// No acceleration events, so no index reaches GetAcceleration(index, out).
inline int GetAccelerationCount() { return 0; }
inline void GetAcceleration(int, Acceleration&) {}
inline void SetBackButtonLeavesApp(bool) {}
inline bool GetBackButtonLeavesApp() { return false; }
