#pragma once
// Reads the depth and stencil sizes of the current context's window
// framebuffer and records them as the back buffer's depth format. The sizes
// are the driver's, not the request's: a window's pixel format may hold
// more, or (one made before any request) less, than was asked.
void RecordBackBufferDepthFormatGL();
