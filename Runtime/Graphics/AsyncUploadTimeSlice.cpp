// The per-frame slice of the streamed uploads, at the quality level's time
// slice and buffer size, through the device so that a device with its own
// thread runs it there. Part of the loading library, which calls it.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/QualitySettings.h"

void AsyncUploadManager::TimeSlicedUpdate()
{
    int timeSliceMs = 2;
    int bufferSizeMB = 4;
    if (const QualitySettings* settings = GetQualitySettingsPtr())
    {
        timeSliceMs = settings->GetCurrent().asyncUploadTimeSlice;
        bufferSizeMB = settings->GetCurrent().asyncUploadBufferSize;
    }
    SetBufferSizeMB(bufferSizeMB);
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    device->AsyncResourceUpload(timeSliceMs, bufferSizeMB);
}
