#pragma once
// Reading pixels back from the legacy device's current framebuffer. The
// window's own framebuffer object and multisampled framebuffers cannot be
// read directly: they are first blitted into a plain texture.

// The framebuffer object the screen manager uses as the back buffer; 0 when
// it renders straight into the window.
extern unsigned gDefaultFBOGL;

// Reads w x h pixels at (x, y) in GL format and type into destination;
// false (with an error) when a needed resolve is not possible.
bool GLReadPixelsWrapper(int x, int y, int width, int height, unsigned format, unsigned type, void* destination);
// RGBA bytes of a rectangle of the current framebuffer.
bool CaptureScreenshotGL(int x, int y, int width, int height, unsigned char* rgba);
