// 20,000 indexed one-triangle draws per frame through the legacy device's
// DrawBuffers against a raw GL loop issuing the same binds and glDrawElements,
// both on the software renderer into a 64 x 64 framebuffer object, each frame
// finished with glFinish. Prints:
//   bench gl-draws: <raw time / device time> (above 1: the device is faster).
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Platform/GLContext/GLContextLayer.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengl/BufferGL.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"
#include "Runtime/GfxDevice/opengl/GraphicsContextGL.h"
#include <GL/glew.h>
#include <cstdio>

namespace
{
    // A round gives each side 5 x 20,000 = 100,000 draws, so the two times compare directly
    // without being turned into rates.
    const int kDrawsPerFrame = 20000;
    const int kFrames = 5;
    const int kRounds = 5;

    // With no shader or matrix set in this benchmark, these corners span the lower-left half of
    // the view under identity transforms.
    const float kPositions[9] = { -1, -1, 0, 1, -1, 0, -1, 1, 0 };
    const uint16_t kIndices[3] = { 0, 1, 2 };

    struct Scene
    {
        GfxDeviceGL& device;
        // Both buffers are owned by the scene but made and deleted by the device, so the
        // destructor needs the device alive.
        GfxBuffer* vertices = nullptr;
        GfxBuffer* indices = nullptr;
        VertexDeclaration* declaration = nullptr;
        ChannelAssigns channels;

        explicit Scene(GfxDeviceGL& d) : device(d)
        {
            vertices = device.CreateVertexBuffer();
            device.UpdateBuffer(vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(kPositions), kPositions, 0);
            indices = device.CreateIndexBuffer();
            device.UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(kIndices), kIndices, 0);
            VertexChannelsInfo layout;
            // Position only, three floats, matching the glVertexPointer call of the raw loop.
            layout.channels[kShaderChannelVertex].format = kChannelFormatFloat;
            layout.channels[kShaderChannelVertex].dimension = 3;
            declaration = device.GetVertexDeclaration(layout);
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        }
        ~Scene()
        {
            device.DeleteBuffer(indices);
            device.DeleteBuffer(vertices);
        }

        // Sets neither framebuffer nor viewport: main binds both once, and the two loops draw into
        // the same target.
        void DeviceFrames()
        {
            VertexStreamSource stream;
            stream.buffer = vertices;
            // Three 4-byte floats, tightly packed.
            stream.stride = 12;
            DrawBuffersRange range;
            range.indexCount = 3;
            range.vertexCount = 3;
            for (int frame = 0; frame < kFrames; ++frame)
            {
                device.BeginFrame();
                for (int i = 0; i < kDrawsPerFrame; ++i)
                    device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, channels);
                device.EndFrame();
                // Keeps work queued in one frame from spilling into the next, or into the other
                // side's timing.
                glFinish();
            }
        }

        void RawFrames()
        {
            // The casts are unchecked; they rely on the buffers having come from this device's
            // CreateVertexBuffer and CreateIndexBuffer. The names are read once, outside the loop.
            const GLuint vertexName = static_cast<VertexBufferGL*>(vertices)->GetGLName();
            const GLuint indexName = static_cast<IndexBufferGL*>(indices)->GetGLName();
            for (int frame = 0; frame < kFrames; ++frame)
            {
                // The bind comes first because glVertexPointer captures the buffer bound at the
                // time of the call, with null as offset 0.
                glBindBufferARB(GL_ARRAY_BUFFER, vertexName);
                glEnableClientState(GL_VERTEX_ARRAY);
                glVertexPointer(3, GL_FLOAT, 12, nullptr);
                // With an index buffer bound, the null pointer given to glDrawElements is an
                // offset into it and not a client address.
                glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, indexName);
                for (int i = 0; i < kDrawsPerFrame; ++i)
                    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
                glFinish();
            }
            // The device's shadow no longer matches what GL has.
            device.InvalidateState();
        }
    };
}

int main()
{
    glcontext::SetPreferredBackend(glcontext::kBackendEGL);
    GfxDeviceGL* device = static_cast<GfxDeviceGL*>(CreateGLGfxDevice());
    // A null result stays null through the static_cast, so the check still holds after it.
    if (device == nullptr)
    {
        PrintBenchSkipped("gl-draws", "no OpenGL context");
        return 1;
    }
    device->InvalidateState();
    // An offscreen target with a single 64 x 64 colour buffer and no depth or stencil. It stays
    // bound until the measuring is over.
    GLuint color = 0, framebuffer = 0;
    glGenRenderbuffersEXT(1, &color);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, color);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, 64, 64);
    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, color);
    // Goes through the device instead of glViewport, so the device knows the viewport that the raw
    // loop also draws with.
    device->SetViewport(RectT<int>(0, 0, 64, 64));
    {
        // Scoped so that the buffers are deleted while the device still exists.
        Scene scene(*device);
        BenchCandidate ours{ [&scene] { scene.DeviceFrames(); } };
        BenchCandidate raw{ [&scene] { scene.RawFrames(); } };
        MeasureRounds(kRounds, ours, raw);
        ReportRounds("gl-draws", ours, "raw-gl", raw);
    }
    // The target is unbound and its objects deleted before the device goes, since these GL calls
    // need a current context.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteFramebuffersEXT(1, &framebuffer);
    glDeleteRenderbuffersEXT(1, &color);
    NORVO_DELETE(device, kMemGfxDevice);
    return 0;
}
