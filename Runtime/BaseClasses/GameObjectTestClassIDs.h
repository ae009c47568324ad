#pragma once
// Class IDs the game object tests attach components by, for classes whose
// headers lie above the game object layer.
#include "Runtime/BaseClasses/ObjectDefines.h"

namespace gameobjecttest
{
    enum : ClassIDType
    {
        kCameraID = 20,
        kMeshFilterID = 33,
        kColliderID = 56,
        kMeshColliderID = 64,
        kBoxColliderID = 65
    };
}
