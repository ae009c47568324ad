#pragma once
// The core device's shadow of the GL state it keeps outside the GL layer.
// The GL layer only marks the per-draw matrices dirty; the rest comes with
// the device.
#include <cstdint>

struct DeviceStateGLES
{
    enum : uint32_t
    {
        kTransformDirtyWorld = 1,
        kTransformDirtyView = 2,
        kTransformDirtyProjection = 4,
        kTransformDirtyAll = 7,
    };

    // Matrices to send again before the next draw.
    uint32_t transformDirtyFlags = 0;
};

extern DeviceStateGLES g_DeviceStateGLES;
