#pragma once
// The legacy device's copies into the window at present, for a frame drawn
// into surfaces of another size (a down-scaled full screen).
struct RenderSurfaceBase;

// Copies a colour renderbuffer surface into another, or into the window's
// framebuffer when `destination` is null, scaling with filtering when the
// sizes differ. Bindings and the scissor test are put back afterwards.
void BlitColorSurfaceGL(const RenderSurfaceBase* source, const RenderSurfaceBase* destination, int sourceWidth,
                        int sourceHeight, int destinationWidth, int destinationHeight);
// The samples of the window's own framebuffer.
int WindowFramebufferSamplesGL();
