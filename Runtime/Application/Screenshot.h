#pragma once
// Screenshots asked for by scripts: queued with a path and a size factor,
// captured at the end of the next rendered frame and written as an RGB PNG
// file. A factor of 2 or more renders the frame factor x factor times and
// interleaves the tiles into an image that many times larger each way.
// Main thread only; one request at a time, the newest wins.
#include <cstdint>
#include <string>

void QueueScreenshot(const std::string& path, int superSize);
bool IsScreenshotQueued();
// Performs the pending request, if any; the request is consumed either way.
void UpdateCaptureScreenshot();
// Reads the rectangle of the current frame and writes it to path at once.
void CaptureScreenshotImmediate(const std::string& path, int x, int y, int width, int height);
void FinishAllCaptureScreenshot();

// The pending request's factor, 0 .. 16.
int GetScreenshotSuperSize();
const char* GetQueuedScreenshotPath();
// Bytes of a super-sampled image, false when they cannot be counted in 64 bits.
bool ComputeSuperSizedImageBytes(int width, int height, int superSize, uint64_t& bytes);
