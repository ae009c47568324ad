#pragma once
// The Metal side of the player window. This host has no Metal framework and
// no Metal device, so the Metal renderer is never created: the two exports
// the Metal device asks first answer null, and nothing else is built. The
// main screen's size is still recorded, because the device logs it before
// it finds out there is no Metal.
extern "C"
{
    void* NorvoGetMetalBundle();
    void* NorvoGetMetalDevice();
    // Records the main screen's frame size (points) as the first surface
    // size; 0 x 0 while nothing recorded one.
    void NorvoInitMainScreenRenderingCallback();
    void NorvoGetMainScreenRenderingSize(float* width, float* height);
}

// The size NorvoInitMainScreenRenderingCallback records; the window shell
// sets it when it knows the main screen.
void NorvoSetMainScreenFrameSize(float width, float height);
