#pragma once
// The Metal device. This host has no Metal framework, so creation stops as
// soon as it asks for the Metal device and gets none: the selection then
// moves on to the OpenGL renderers.
class GfxDevice;

// Logs the surface size the window recorded, then answers null.
GfxDevice* CreateMetalGfxDevice();
