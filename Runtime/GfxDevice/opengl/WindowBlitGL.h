#pragma once
// The legacy device's copies into the window at present, for a frame drawn
// into surfaces of another size (a down-scaled full screen).
struct RenderSurfaceBase;

struct WindowBlitRectGL
{
    int x;
    int y;
    int width;
    int height;
};

// Copies a colour renderbuffer surface into a rectangle of another, or of
// the window's framebuffer when `destination` is null, scaling with
// filtering when the sizes differ. Bindings and the scissor test are put
// back afterwards.
void BlitColorSurfaceGL(const RenderSurfaceBase* source, const RenderSurfaceBase* destination, int sourceWidth,
                        int sourceHeight, const WindowBlitRectGL& into);
// The whole surface (the window's framebuffer when null) black; bindings,
// the scissor test, the colour mask and the clear colour put back.
void ClearColorSurfaceBlackGL(const RenderSurfaceBase* destination);
// The samples of the window's own framebuffer.
int WindowFramebufferSamplesGL();
