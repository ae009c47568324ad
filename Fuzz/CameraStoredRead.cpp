// Stored cameras through the streamed readers into a live camera, then its
// consistency pass and the matrices, rectangles, conversions and rays a
// frame asks of it.
//   byte 0: bit 0 the byte-swapping reader
//   the rest: the camera's stored bytes
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"

namespace
{

    void QueryCamera(Camera& camera)
    {
        camera.CheckConsistency();
        camera.GetWorldToClipMatrix();
        Matrix4x4f skybox;
        camera.GetSkyboxProjectionMatrix(camera.GetNear(), skybox);
        camera.GetProjectionNear();
        camera.IsValidToRender();
        camera.GetCameraRect();
        camera.GetScreenViewportRectInt();
        bool projected = false;
        const Vector3f screen = camera.WorldToScreenPoint(Vector3f(1.0F, 2.0F, 3.0F), &projected);
        camera.ScreenToWorldPoint(screen);
        camera.ViewportToCameraPoint(Vector3f(0.5F, 0.5F, 10.0F));
        camera.ScreenPointToRay(Vector2f(screen.x, screen.y));
        camera.ViewportPointToRay(Vector2f(0.5F, 0.5F));
        camera.CalculateNearPlaneWorldSpaceLength();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartObjectModel();
    Object* object = fuzz::ProduceStoredObject(Camera::kClassID, data, size);
    if (object == nullptr)
        return 0;
    QueryCamera(*static_cast<Camera*>(object));
    DestroySingleObject(object);
    return 0;
}
