/*
 * Captures the screen into an RGBA buffer and writes it as a PNG file, either from a queued
 * request or at once. QueueScreenshot keeps one path and one size factor in globals;
 * UpdateCaptureScreenshot later takes the picture and clears the path, while
 * CaptureScreenshotImmediate leaves the queue alone. Factors below 2 read the screen once. Larger
 * ones render the scene factor times factor times, with the cameras shifted by parts of a pixel,
 * and interleave the tiles. WriteImage takes over the image and sees it freed whether or not the
 * write succeeds.
 */
#include "Runtime/Application/Screenshot.h"
#include "Runtime/Application/PlayerNotifications.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/FileVFS.h"
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    // Null means that no request is pending. The string is a private copy, freed through
    // FreePendingPath.
    char* gCaptureScreenshotPath = nullptr;
    // Keeps its value after a capture; only the path tells whether a request is pending.
    int s_CaptureSuperSize = 0;

    // At 16 a capture renders 256 tiles and the result has 256 times as many pixels as the screen.
    const int kMaxSuperSize = 16;

    // RGBA 32-bit pixels, bottom row first as the device reads them.
    struct ScreenshotImage
    {
        int width;
        int height;
        uint8_t* pixels;
    };

    // Returns null when the pixels cannot be allocated. The header is created only after the
    // pixels, so a failure leaves nothing to free. The byte count must come from
    // ComputeSuperSizedImageBytes, which has checked it for overflow.
    ScreenshotImage* CreateImage(int width, int height, uint64_t bytes)
    {
        // Where size_t has 32 bits, the cast below would cut a larger count short and the block
        // would be too small.
        if (bytes > uint64_t(SIZE_MAX))
            return nullptr;
        uint8_t* pixels = static_cast<uint8_t*>(NORVO_MALLOC_NULL(kMemTempAlloc, size_t(bytes)));
        if (pixels == nullptr)
            return nullptr;
        ScreenshotImage* image = NORVO_NEW(ScreenshotImage, kMemTempAlloc)();
        image->width = width;
        image->height = height;
        image->pixels = pixels;
        return image;
    }

    void FreeImage(ScreenshotImage* image)
    {
        // Null is accepted so that a failed capture can clean up without asking which of its
        // images exist.
        if (image == nullptr)
            return;
        NORVO_FREE(kMemTempAlloc, image->pixels);
        NORVO_DELETE(image, kMemTempAlloc);
    }

    char* CopyPath(const char* path)
    {
        const size_t length = strlen(path);
        char* copy = static_cast<char*>(NORVO_MALLOC(kMemTempAlloc, length + 1));
        memcpy(copy, path, length + 1);
        return copy;
    }

    void FreePendingPath()
    {
        NORVO_FREE(kMemTempAlloc, gCaptureScreenshotPath);
        // Null is the mark of an empty queue, so the pointer must not keep the freed address.
        gCaptureScreenshotPath = nullptr;
    }

    struct WriteRequest
    {
        char* path;
        ScreenshotImage* image;
    };

    // Through the engine's one PNG file writer, which also hands the file to
    // a connected development host.
    bool WriteRGB24PNG(const char* path, const ScreenshotImage& rgba)
    {
        const size_t pixelCount = size_t(rgba.width) * size_t(rgba.height);
        uint8_t* rgb = static_cast<uint8_t*>(NORVO_MALLOC_NULL(kMemTempAlloc, pixelCount * 3));
        if (rgb == nullptr)
            return false;
        // Drops the alpha byte: pixel i moves from byte 4i to byte 3i, so pixel 2 goes from bytes
        // 8 to 10 into bytes 6 to 8.
        for (size_t i = 0; i < pixelCount; ++i)
            memcpy(rgb + i * 3, rgba.pixels + i * 4, 3);
        const ImageReference image(rgba.width, rgba.height, rgba.width * 3, kTexFormatRGB24, rgb);
        const bool written = ConvertImageToPNGFile(image, path);
        // The free may change errno, so the writer's value is carried across it for the caller's
        // error message.
        const int writeError = errno;
        NORVO_FREE(kMemTempAlloc, rgb);
        errno = writeError;
        return written;
    }

    // Converts to RGB 24-bit, writes the PNG, frees the request.
    void WriteImageAsyncThread(WriteRequest* request)
    {
        // A failure that leaves errno alone is the encoding's, not the disk's.
        errno = 0;
        if (!WriteRGB24PNG(request->path, *request->image))
        {
            // Read before the message is formatted, which could change errno.
            const int error = errno;
            ErrorString(Format("Failed to store screen shot '%s': %s", request->path,
                               error != 0 ? strerror(error) : "the picture could not be encoded as PNG")
                            .c_str());
        }
        // Reached after success and failure alike, and only once the message has used the path.
        // The request owns both its path and its image.
        FreeImage(request->image);
        NORVO_FREE(kMemTempAlloc, request->path);
        NORVO_DELETE(request, kMemTempAlloc);
    }

    void WriteImage(const char* path, ScreenshotImage* image)
    {
        WriteRequest* request = NORVO_NEW(WriteRequest, kMemTempAlloc)();
        // The path is copied because the request frees its own while the caller keeps the
        // original. The image is not copied: it belongs to the request from here on, and the
        // caller must not touch it again.
        request->path = CopyPath(path);
        request->image = image;
        WriteImageAsyncThread(request);
    }

    // Null stands for an empty area, a size that overflows, a failed allocation or a failed read.
    // Otherwise the caller owns the image.
    ScreenshotImage* CapturePlain(GfxDevice& device, int x, int y, int width, int height)
    {
        uint64_t bytes = 0;
        if (width <= 0 || height <= 0 || !ComputeSuperSizedImageBytes(width, height, 1, bytes))
            return nullptr;
        ScreenshotImage* image = CreateImage(width, height, bytes);
        if (image != nullptr && !device.CaptureScreenshot(x, y, width, height, image->pixels))
        {
            FreeImage(image);
            image = nullptr;
        }
        return image;
    }

    // An object still alive, looked up again at each use: one destroyed
    // during the capture is skipped.
    template<class T>
    T* LiveObject(int instanceID)
    {
        // The cast also gives null when the ID belongs to an object of another type.
        return dynamic_cast<T*>(Object::IDToPointer(instanceID));
    }

    // What a super-sampled capture changes on a camera and puts back: its
    // viewport and its projection (its own matrix when a script set one).
    struct CameraState
    {
        int instanceID;
        Rectf viewport;
        bool implicitProjection;
        Matrix4x4f projection;
    };

    std::vector<CameraState> RememberOnscreenCameras()
    {
        std::vector<CameraState> cameras;
        RenderManager* renderManager = GetRenderManagerPtr();
        if (renderManager == nullptr)
            return cameras;
        for (const PPtr<Camera>& pointer : renderManager->GetOnscreenCameras())
            if (const Camera* camera = pointer)
                cameras.push_back({camera->GetInstanceID(), camera->GetNormalizedViewportRect(), camera->IsProjectionImplicit(),
                                   camera->GetProjectionMatrix()});
        return cameras;
    }

    void RestoreProjection(Camera& camera, const CameraState& state)
    {
        // An implicit projection is reset and not written back as a matrix, because a matrix set
        // explicitly would stop following the camera's own settings.
        if (state.implicitProjection)
            camera.ResetProjectionMatrix();
        else
            camera.SetProjectionMatrix(state.projection);
    }

    // Moves each camera's picture by the tile's sub-pixel offset: tile
    // (x, y) of N samples the scene (x / N - 0.5, y / N - 0.5) pixels off.
    void ShiftCamerasForTile(const std::vector<CameraState>& cameras, int offsetX, int offsetY, int superSize)
    {
        for (const CameraState& state : cameras)
        {
            Camera* camera = LiveObject<Camera>(state.instanceID);
            if (camera == nullptr)
                continue;
            // Begins again from the remembered projection; otherwise the shift of each tile would
            // add to that of the tile before.
            RestoreProjection(*camera, state);
            const Rectf pixels = camera->GetCameraRect();
            // Written as negated comparisons so that NaN is skipped along with zero and negative
            // sizes, all unusable as divisors below.
            if (!(pixels.width > 0.0F) || !(pixels.height > 0.0F))
                continue;
            // Clip space is 2 units wide across the viewport, so one pixel is 1 over half the
            // width. For a camera 800 pixels wide and factor 4, tile 0 gives -0.5 / 400 = -0.00125
            // and tile 3 gives 0.25 / 400 = 0.000625.
            const float dx = (float(offsetX) / float(superSize) - 0.5F) / (pixels.width * 0.5F);
            const float dy = (float(offsetY) / float(superSize) - 0.5F) / (pixels.height * 0.5F);
            Matrix4x4f projection = camera->GetProjectionMatrix();
            // An orthographic projection leaves w at 1, so the offset goes into the translation.
            // In a perspective one w is minus the view depth, so the offset goes into the column
            // multiplied by depth, and the division by w makes it the same shift at every
            // distance. That division also flips the sign, hence minus here and plus below.
            if (camera->GetOrthographic())
            {
                projection.m_Data[12] -= dx;
                projection.m_Data[13] -= dy;
            }
            else
            {
                projection.m_Data[8] += dx;
                projection.m_Data[9] += dy;
            }
            camera->SetProjectionMatrix(projection);
        }
    }

    void RestoreCameras(const std::vector<CameraState>& cameras)
    {
        for (const CameraState& state : cameras)
        {
            Camera* camera = LiveObject<Camera>(state.instanceID);
            if (camera == nullptr)
                continue;
            camera->SetNormalizedViewportRect(state.viewport);
            RestoreProjection(*camera, state);
        }
    }

    struct TextureBias
    {
        int instanceID;
        float mipBias;
    };

    // Every loaded texture samples finer mip levels, by as many levels as
    // the tiles are finer than the screen and one more: a 2-D texture
    // with mip maps gets the offset on its bias; every texture's settings
    // are applied again, which also gives each the anisotropy in force.
    std::vector<TextureBias> SharpenTextures(int superSize)
    {
        // Factor 2 gives -2 and factor 4 gives -3.
        const float offset = -1.0F - std::log2(float(superSize));
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(Texture::kClassID, objects);
        std::vector<TextureBias> textures;
        textures.reserve(objects.size());
        for (Object* object : objects)
        {
            // The search asked for the texture class, which is what makes the unchecked cast
            // valid.
            Texture& texture = static_cast<Texture&>(*object);
            TextureSettings& settings = texture.GetSettings();
            // Recorded before the bias changes, and for textures that keep theirs too, since their
            // settings also have to be applied again afterwards.
            textures.push_back({texture.GetInstanceID(), settings.m_MipBias});
            if (texture.HasMipMap() && texture.GetDimension() == kTexDim2D)
                settings.m_MipBias += offset;
            texture.ApplySettings();
        }
        return textures;
    }

    void RestoreTextures(const std::vector<TextureBias>& textures)
    {
        for (const TextureBias& bias : textures)
        {
            Texture* texture = LiveObject<Texture>(bias.instanceID);
            if (texture == nullptr)
                continue;
            // Puts back the stored value instead of subtracting the offset, so no rounding error
            // remains and a texture whose bias was left alone needs no special case.
            texture->GetSettings().m_MipBias = bias.mipBias;
            texture->ApplySettings();
        }
    }

    void RenderTile(GfxDevice& device)
    {
        // The canvas callbacks run ahead of the cameras so that their geometry is there to be
        // drawn, and the overlays follow so that they end up on top. A callback that is not set is
        // skipped.
        if (gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera != nullptr)
            gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera();
        if (gPlayerLoopCallbacks.WillRenderCanvases != nullptr)
            gPlayerLoopCallbacks.WillRenderCanvases();
        if (gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry != nullptr)
            gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry();
        if (RenderManager* renderManager = GetRenderManagerPtr())
            renderManager->RenderCameras(0);
        // Conversion to sRGB on write is off only for the IMGUI overlays. The setting is read
        // after the cameras have rendered and put back before the canvas overlays draw.
        const bool tileSRGBWrite = device.GetSRGBWrite();
        device.SetSRGBWrite(false);
        if (gPlayerLoopCallbacks.IMGUIRenderOverlays != nullptr)
            gPlayerLoopCallbacks.IMGUIRenderOverlays(0);
        device.SetSRGBWrite(tileSRGBWrite);
        if (gPlayerLoopCallbacks.CanvasManagerRenderOverlays != nullptr)
            gPlayerLoopCallbacks.CanvasManagerRenderOverlays(0);
    }

    ScreenshotImage* CaptureSuperSized(GfxDevice& device, int x, int y, int width, int height, int superSize)
    {
        uint64_t resultBytes = 0;
        uint64_t tileBytes = 0;
        if (width <= 0 || height <= 0 || !ComputeSuperSizedImageBytes(width, height, superSize, resultBytes) ||
            !ComputeSuperSizedImageBytes(width, height, 1, tileBytes))
            return nullptr;
        ScreenshotImage* result = CreateImage(width * superSize, height * superSize, resultBytes);
        // The tile is tried only once the result exists, so testing the tile alone covers both
        // failures.
        ScreenshotImage* tile = result != nullptr ? CreateImage(width, height, tileBytes) : nullptr;
        if (tile == nullptr)
        {
            FreeImage(result);
            return nullptr;
        }
        const bool sRGBWrite = device.GetSRGBWrite();
        const uint64_t resultWidth = uint64_t(width) * uint64_t(superSize);
        const std::vector<CameraState> cameras = RememberOnscreenCameras();
        // The limits first, so that the settings applied below carry them.
        int minAniso = 1, maxAniso = 1;
        TextureSettings::GetAnisoLimits(minAniso, maxAniso);
        TextureSettings::SetAnisoLimits(16, 16);
        const std::vector<TextureBias> textures = SharpenTextures(superSize);

        // Every tile is a full render of the on-screen cameras of display 0,
        // each camera shifted by the tile's sub-pixel offset.
        for (int offsetY = 0; offsetY < superSize; ++offsetY)
        {
            for (int offsetX = 0; offsetX < superSize; ++offsetX)
            {
                // The order matters: the shift must be in place before the render, and the pixels
                // are read before the next tile draws over them.
                ShiftCamerasForTile(cameras, offsetX, offsetY, superSize);
                RenderTile(device);
                // A failed tile read is not detected: the tile keeps what it held.
                device.CaptureScreenshot(x, y, width, height, tile->pixels);

                for (uint64_t row = 0; row < uint64_t(height); ++row)
                {
                    // Spreads the tile's pixels factor apart in the result. With factor 2 and a
                    // width of 800, column 3 of row 1 in tile (1, 0) lands in column 7 of row 2,
                    // which is pixel 2 * 1600 + 7 = 3207. Over all offsets each result pixel is
                    // written once.
                    const uint64_t resultRow = row * uint64_t(superSize) + uint64_t(offsetY);
                    for (uint64_t column = 0; column < uint64_t(width); ++column)
                    {
                        const uint64_t resultColumn = column * uint64_t(superSize) + uint64_t(offsetX);
                        memcpy(result->pixels + (resultRow * resultWidth + resultColumn) * 4,
                               tile->pixels + (row * uint64_t(width) + column) * 4, 4);
                    }
                }
            }
        }
        // The limits go back before the textures, because restoring those applies their settings
        // again and must do so under the old limits.
        TextureSettings::SetAnisoLimits(minAniso, maxAniso);
        RestoreTextures(textures);
        RestoreCameras(cameras);
        device.SetSRGBWrite(sRGBWrite);
        FreeImage(tile);
        return result;
    }
}

bool ComputeSuperSizedImageBytes(int width, int height, int superSize, uint64_t& bytes)
{
    // A width or height of zero passes and gives 0 bytes; the capture functions turn empty areas
    // away themselves.
    if (width < 0 || height < 0 || superSize < 1)
        return false;
    uint64_t value = 0;
    // Each product is checked on its own. For 1920 by 1080 and factor 2 the steps are 3840,
    // 4147200, 8294400 and 33177600 bytes.
    if (__builtin_mul_overflow(uint64_t(width), uint64_t(superSize), &value) ||
        __builtin_mul_overflow(value, uint64_t(height), &value) ||
        __builtin_mul_overflow(value, uint64_t(superSize), &value) || __builtin_mul_overflow(value, uint64_t(4), &value))
        return false;
    // Written only on success, so a failed call leaves the caller's value alone.
    bytes = value;
    return true;
}

void QueueScreenshot(const std::string& path, int superSize)
{
    const std::string absolute = PathToAbsolutePath(path);
    // A newer request replaces the pending one; the old path is freed.
    FreePendingPath();
    gCaptureScreenshotPath = CopyPath(absolute.c_str());
    // A factor of -3 becomes 0 and one of 40 becomes 16.
    s_CaptureSuperSize = superSize < 0 ? 0 : (superSize > kMaxSuperSize ? kMaxSuperSize : superSize);
}

bool IsScreenshotQueued() { return gCaptureScreenshotPath != nullptr; }
int GetScreenshotSuperSize() { return s_CaptureSuperSize; }
// The pointer is valid only until the next request is queued or the pending one is carried out, as
// both free the string.
const char* GetQueuedScreenshotPath() { return gCaptureScreenshotPath; }

void UpdateCaptureScreenshot()
{
    if (gCaptureScreenshotPath == nullptr)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    ScreenManager* screen = GetScreenManagerPtr();
    // Stays null without a device or a screen manager and after a failed capture, so these cases
    // share one error message.
    ScreenshotImage* image = nullptr;
    if (device != nullptr && screen != nullptr)
    {
        int x = 0;
        int y = 0;
        device->GetViewportOffset(x, y);
        const int width = screen->GetWidth();
        const int height = screen->GetHeight();
        // Factors 0 and 1 both mean a single read at screen size.
        image = s_CaptureSuperSize < 2 ? CapturePlain(*device, x, y, width, height)
                                       : CaptureSuperSized(*device, x, y, width, height, s_CaptureSuperSize);
    }
    if (image != nullptr)
        WriteImage(gCaptureScreenshotPath, image);
    else
        ErrorString("Failed to capture screen shot");
    // The request is dropped after a failure too, so it is not tried again on the next update. The
    // writer worked from its own copy of the path.
    FreePendingPath();
}

void CaptureScreenshotImmediate(const std::string& path, int x, int y, int width, int height)
{
    GfxDevice* device = GetGfxDevicePtr();
    // Neither the pending request nor its size factor is used or changed here.
    ScreenshotImage* image = device != nullptr ? CapturePlain(*device, x, y, width, height) : nullptr;
    if (image == nullptr)
    {
        ErrorString("Failed to capture screen shot");
        return;
    }
    WriteImage(path.c_str(), image);
}

// There is nothing to wait for: WriteImage calls the writing function directly and returns once it
// is done.
void FinishAllCaptureScreenshot() {}
