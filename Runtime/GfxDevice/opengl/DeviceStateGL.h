#pragma once
// The legacy device's shadow of the GL state of the one context current on
// its thread. The buffer bindings are what the buffers bind through; -1
// (0xFFFFFFFF) marks a binding not known, so the next bind reaches GL.
#include <cstdint>

class GpuProgram;
class GpuProgramParameters;

// What the legacy device last gave GL for each vertex input (0 position,
// 1 colour, 2 normal, 3 unspecified texcoord, 4-11 texcoord units, 12-27
// numbered attributes), and which arrays are enabled.
struct VertexInputCacheGL
{
    enum { kInputCount = 28 };
    struct Entry
    {
        uint32_t cleared = 0;
        uint32_t buffer = 0;
        uint32_t dimension = 0;
        uint32_t type = 0;
        uint32_t stride = 0;
        uintptr_t pointer = 0;
        bool valid = false;
    };
    // Bit per input, as the inputs are numbered.
    uint32_t enabled = 0;
    Entry entries[kInputCount];
};

struct DeviceStateGL
{
    static constexpr uint32_t kInvalid = 0xFFFFFFFF;
    enum { kTextureUnitCount = 32 };

    // The native context that was current when the state was last
    // invalidated.
    void* context = nullptr;
    // Made on first need: the framebuffer of off-screen targets, and the
    // draw side of resolves and grabs.
    uint32_t renderTargetFBO = 0;
    uint32_t resolveFBO = 0;
    uint32_t boundElementArrayBuffer = kInvalid;
    uint32_t boundArrayBuffer = kInvalid;
    // Between BeginFrame and EndFrame the binding cache is trusted.
    bool insideFrame = false;
    VertexInputCacheGL vertexInput;

    GpuProgram* activeProgram = nullptr;
    const GpuProgramParameters* activeParameters = nullptr;
    // GL program name last made current; -1 unknown.
    int boundProgram = -1;
    uint32_t boundTextures[kTextureUnitCount];
    int activeTextureUnit = -1;

    DeviceStateGL();
    // Every texture binding and the program unknown.
    void ForgetTextureAndProgramBindings();
};

// The state of the legacy device while it is the real device, else null.
DeviceStateGL* GetDeviceStateGL();
void SetDeviceStateGL(DeviceStateGL* state);

// Bind only when the cached name differs, then record it.
void BindArrayBuffer(DeviceStateGL& state, uint32_t name);
void BindElementArrayBuffer(DeviceStateGL& state, uint32_t name);
// Binds 0 to both targets and leaves both cached bindings unknown.
void UnbindVertexBuffersGL(DeviceStateGL& state);
// Outside a frame other code may have bound buffers behind the cache's
// back: both cached bindings become unknown.
void ExecWorkaroundBufferBindingTracking(DeviceStateGL& state);
// glActiveTexture only when the unit differs from the cached one.
void ActivateTextureUnitGL(DeviceStateGL& state, int unit);
// Someone else made a program current: the next binding reaches GL.
void InvalidateActiveShaderStateGL();
