// Seeds of the stored-camera reader: a fresh camera (also read swapped), an
// orthographic one with a viewport partly off the target, and records whose
// clip distances, sizes and viewport make degenerate projections.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include <algorithm>
#include <cstring>

namespace
{

    void PutFloat(SeedBytes& seed, size_t offset, float value)
    {
        if (offset + 4 <= seed.size())
            memcpy(seed.data() + offset, &value, 4);
    }

    // Offsets in the native record, past the control byte: the behaviour's
    // 16 bytes, clear flags, colour, then the viewport.
    const size_t kViewport = 1 + 16 + 4 + 16;
    const size_t kNear = kViewport + 16;
    const size_t kFar = kNear + 4;
    const size_t kFieldOfView = kFar + 4;
    const size_t kOrthographicSize = kFieldOfView + 8;
}

void WriteCameraSeeds(SeedSet& seeds)
{
    Camera* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
    camera->Reset();
    const SeedBytes fresh = StoredObjectSeed(0, *camera);
    seeds.AddValid("camera-default", fresh);
    SeedBytes swapped = fresh;
    swapped[0] = 1;
    seeds.AddHostile("camera-native-bytes-read-swapped", swapped);

    camera->SetOrthographic(true);
    camera->SetOrthographicSize(3.0F);
    camera->SetNormalizedViewportRect(Rectf(-0.5F, 0.25F, 1.0F, 2.0F));
    seeds.AddValid("camera-orthographic-offset-viewport", StoredObjectSeed(0, *camera));

    SeedBytes degenerate = fresh;
    PutFloat(degenerate, kNear, 0.0F);
    PutFloat(degenerate, kFar, 0.0F);
    PutFloat(degenerate, kFieldOfView, 0.0F);
    PutFloat(degenerate, kViewport + 8, 0.0F);
    seeds.AddHostile("camera-zero-clip-fov-width", degenerate);

    SeedBytes huge = fresh;
    PutFloat(huge, kViewport, 1e30F);
    PutFloat(huge, kViewport + 12, -1e30F);
    PutFloat(huge, kOrthographicSize, 1e38F);
    PutFloat(huge, kFar, 1e38F);
    seeds.AddHostile("camera-huge-viewport-and-far", huge);
    DestroySingleObject(camera);
}
