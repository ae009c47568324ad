// 20,000 indexed one-triangle draws per frame through the core device's
// DrawBuffers (OpenGL 4.5 core on the software renderer, EGL pixel buffer)
// against a raw GL loop with the same vertex array, program and buffer binds
// and glDrawElements, each frame finished with glFinish. Prints:
//   bench glcore-draws: <ours / raw draws per second> (±<spread>; ours <n> draws/s, raw-gl <n> draws/s)
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Platform/GLContext/GLContextLayer.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include <cstdio>
#include <memory>

namespace
{
    // One DeviceFrames or RawFrames call issues 5 x 20,000 = 100,000 draws. DrawsPerSecond relies
    // on both loops using these same two counts.
    const int kDrawsPerFrame = 20000;
    const int kFrames = 5;
    const int kRounds = 15;

    // Corners in clip space, three floats each, so the triangle covers the lower-left half of the
    // viewport.
    const float kPositions[9] = { -1, -1, 0, 1, -1, 0, -1, 1, 0 };
    // 16-bit indices, which is why the raw loop passes GL_UNSIGNED_SHORT.
    const uint16_t kIndices[3] = { 0, 1, 2 };

    // Location 0 is the attribute the raw loop enables and points at the vertex buffer. The
    // position is used untransformed, so no matrix has to be set before drawing.
    const char kVertexText[] = "#version 330 core\n"
                               "layout(location = 0) in vec3 position;\n"
                               "void main() { gl_Position = vec4(position, 1.0); }\n";
    const char kFragmentText[] = "#version 330 core\n"
                                 "out vec4 color;\n"
                                 "void main() { color = vec4(0.0, 1.0, 0.0, 1.0); }\n";

    // A device buffer over the pool, filled once.
    std::unique_ptr<DrawBufferGLES> MakeBuffer(GfxBufferTarget target, DataBufferGLES::BufferUsage usage,
                                               const void* data, int size)
    {
        auto buffer = std::make_unique<DrawBufferGLES>(target, usage);
        if (DataBufferGLES* storage = buffer->EnsureBuffer((unsigned long)size))
            storage->Upload(0, size, data);
        // The upload went to the storage object, so the size is recorded on the wrapping buffer by
        // hand.
        buffer->m_BufferSize = size_t(size);
        return buffer;
    }

    struct Scene
    {
        // Held by reference: the device has to outlive the scene, whose destructor still makes GL
        // calls through api.
        GfxDeviceGLES& device;
        ApiGLES& api;
        std::unique_ptr<DrawBufferGLES> vertices;
        std::unique_ptr<DrawBufferGLES> indices;
        VertexDeclaration* declaration = nullptr;
        ChannelAssigns channels;
        // Stays 0 when a shader fails to compile or the program fails to link, which Ready
        // reports.
        GLuint program = 0;
        // The raw loop keeps its attribute setup in a vertex array of its own. The core profile
        // also refuses to draw with no vertex array bound.
        GLuint rawVertexArray = 0;

        explicit Scene(GfxDeviceGLES& d) : device(d), api(d.GetApi())
        {
            vertices = MakeBuffer(kGfxBufferTargetVertex, DataBufferGLES::kStaticVertex, kPositions, sizeof(kPositions));
            indices = MakeBuffer(kGfxBufferTargetIndex, DataBufferGLES::kStaticIndex, kIndices, sizeof(kIndices));
            VertexChannelsInfo layout;
            layout.channels[kShaderChannelVertex].format = kChannelFormatFloat;
            layout.channels[kShaderChannelVertex].dimension = 3;
            declaration = device.GetVertexDeclaration(layout);
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);

            GLuint vertex = api.CreateShader(gl::kVertexShaderStage, kVertexText);
            GLuint fragment = api.CreateShader(gl::kFragmentShaderStage, kFragmentText);
            if (api.CheckShader(vertex, false) && api.CheckShader(fragment, false))
            {
                program = api.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
                api.LinkProgram(program);
                if (!api.CheckProgram(program))
                    program = 0;
            }
            // Both shaders are released whether or not the program was made.
            api.DeleteShader(vertex);
            api.DeleteShader(fragment);
            api.glGenVertexArrays(1, &rawVertexArray);
        }

        ~Scene()
        {
            api.glDeleteVertexArrays(1, &rawVertexArray);
            if (program != 0 && program != ApiGLES::kInvalidValue)
                api.DeleteProgram(program);
            indices.reset();
            vertices.reset();
        }

        // Either 0 or kInvalidValue counts as no program, so both are ruled out here and before
        // DeleteProgram.
        bool Ready() const { return program != 0 && program != ApiGLES::kInvalidValue && declaration != nullptr; }

        void DeviceFrames()
        {
            VertexStreamSource stream;
            stream.buffer = vertices.get();
            // Three 4-byte floats per vertex, the same stride the raw loop gives
            // glVertexAttribPointer.
            stream.stride = 12;
            DrawBuffersRange range;
            range.indexCount = 3;
            range.vertexCount = 3;
            for (int frame = 0; frame < kFrames; ++frame)
            {
                device.BeginFrame();
                device.SetViewport(RectT<int>(0, 0, 64, 64));
                // Selected inside the frame, after BeginFrame, and kept for the whole run of
                // draws.
                gles::UseGLSLProgram(device.GetState(), program, false, 0);
                // One range per call, so the loop pays the full cost of DrawBuffers 20,000 times
                // instead of spreading it over many ranges.
                for (int i = 0; i < kDrawsPerFrame; ++i)
                    device.DrawBuffers(indices.get(), &stream, 1, &range, 1, declaration, channels);
                device.EndFrame();
                // Waits until GL has completed the frame, so the timing covers the rendering as
                // well as the issuing of calls.
                api.glFinish();
            }
        }

        // The baseline: state is bound once per frame and the inner loop holds nothing but
        // glDrawElements. What DeviceFrames takes beyond this is the cost of going through the
        // device.
        void RawFrames()
        {
            for (int frame = 0; frame < kFrames; ++frame)
            {
                api.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                api.glViewport(0, 0, 64, 64);
                api.glUseProgram(program);
                // Has to come before the attribute and index buffer calls below, because the
                // vertex array bound at that moment is what records them.
                api.glBindVertexArray(rawVertexArray);
                api.glBindBuffer(GL_ARRAY_BUFFER, vertices->GetGLName());
                api.glEnableVertexAttribArray(0);
                // Takes its data from the buffer bound to GL_ARRAY_BUFFER at this call; the null
                // pointer means offset 0 in it.
                api.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
                api.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->GetGLName());
                for (int i = 0; i < kDrawsPerFrame; ++i)
                    api.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
                api.glFinish();
            }
            // The device's shadows no longer match what GL has.
            device.InvalidateState();
        }
    };

    double DrawsPerSecond(double milliseconds)
    {
        // For example, 50 ms for a round's 100,000 draws gives 100,000 / 0.05 = 2,000,000 draws
        // per second.
        return double(kDrawsPerFrame) * kFrames / (milliseconds / 1000.0);
    }
}

int main()
{
    glcontext::SetPreferredBackend(glcontext::kBackendEGL);
    GfxDeviceGLES* device = NORVO_NEW_ALIGNED(GfxDeviceGLES, kMemGfxDevice, 16)();
    // Straight to 4.5: the system-version cap of the device factory is a Mac rule.
    if (!device->Init(kGfxLevelCore45))
    {
        NORVO_DELETE(device, kMemGfxDevice);
        PrintBenchSkipped("glcore-draws", "no OpenGL context");
        return 1;
    }
    int status = 0;
    {
        // The inner block ends the scene, and with it the buffers, program and vertex array,
        // before the device is deleted below.
        Scene scene(*device);
        if (!scene.Ready())
        {
            PrintBenchFailure("glcore-draws", "the program or the vertex layout could not be made");
            status = 1;
        }
        else
        {
            BenchCandidate ours{ [&scene] { scene.DeviceFrames(); } };
            BenchCandidate raw{ [&scene] { scene.RawFrames(); } };
            MeasureRounds(kRounds, ours, raw);
            // RoundsOf turns the measured milliseconds into rates through DrawsPerSecond, hence
            // higher is better.
            PrintBenchRounds("glcore-draws", BenchSense::kHigherIsBetter, "draws/s", RoundsOf(ours, raw, DrawsPerSecond), "raw-gl");
        }
    }
    NORVO_DELETE(device, kMemGfxDevice);
    return status;
}
