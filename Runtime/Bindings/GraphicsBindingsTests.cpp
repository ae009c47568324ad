/*
 * Calls the script-facing graphics functions through a probe and checks three things: the text the
 * script sees, the calls a recording device wrote down, and the native state left behind. Much of
 * that state is global, namely the matrix stacks, the active render target and the current script
 * shader, so the fixture or the test puts it back. Tests that count device calls in a loop clear
 * the record before each case. Errors that are logged and not raised must be announced before the
 * call that causes them.
 */
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureTestFixture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ScriptingCurrentPass.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace runtimebindingstest;

namespace
{
    // Fixes the probe class; each adder appends one script argument, in the order given.
    template<class... Adders>
    std::string GraphicsProbe(const char* scenario, Adders... adders)
    {
        return ProbeOf("GraphicsBindingProbe", scenario, adders...);
    }

    // Passes a native address to the script as a plain 64-bit number. Nothing checks it on the
    // way, so a test can also hand over null or an address that is no surface.
    inline auto GraphicsSurfaceAddress(const void* pointer)
    {
        return [pointer](ScriptingArguments& arguments) { arguments.AddInt64(static_cast<long long>(reinterpret_cast<intptr_t>(pointer))); };
    }

    // What the probe's text starts with when a call raises an argument exception; the message
    // follows directly.
    const char* const kGraphicsArgumentError = "System.ArgumentException: ";

    // A recording device with the render-texture capabilities and two live render
    // textures; the script matrix stacks start afresh.
    struct GraphicsBindingsFixture : RenderTextureDeviceScope, scriptframetest::ScriptFrameFixture
    {
        // Members are built in declaration order, so the device exists before the scope takes its
        // address, and the scope is gone before the device is destroyed.
        GraphicsBindingsFixture() : scope(&device, &device)
        {
            screenColor.colorSurface = true;
            // Makes these two surfaces the device's screen buffers, so tests can pass their
            // addresses with instance ID 0 as genuine screen buffers.
            device.SetBackBufferColorDepthSurface(&screenColor, &screenDepth);
            // Created in the constructor body, after the scope has been built around the recording
            // device.
            first = NewTarget();
            second = NewTarget();
            ResetScriptMatrixStacks();
        }

        ~GraphicsBindingsFixture() override
        {
            // A test may leave one of its textures active; the screen becomes the target again
            // while the device still exists.
            RenderTexture::SetActive(nullptr, 0, -1, 0);
            ResetScriptMatrixStacks();
        }

        // The stacks are globals that outlive a test, so they are reset on the way in and on the
        // way out.
        static void ResetScriptMatrixStacks()
        {
            g_WorldMatrixStack.Reset();
            g_ViewMatrixStack.Reset();
            g_ProjectionMatrixStack.Reset();
        }

        RenderTexture* NewTarget()
        {
            RenderTexture* texture = NewTestObject<RenderTexture>(true);
            // The size is set before Create, so the surfaces are made at 16 x 16.
            texture->SetWidth(16);
            texture->SetHeight(16);
            texture->AwakeFromLoad(kAwakeDefault);
            texture->Create();
            return texture;
        }

        // The surface address a script's RenderBuffer must carry along with this texture's
        // instance ID to be accepted.
        static RenderSurfaceBase* Color(RenderTexture* texture) { return texture->GetColorSurfaceHandle().object; }
        static RenderSurfaceBase* Depth(RenderTexture* texture) { return texture->GetDepthSurfaceHandle().object; }

        // Counts recorded lines that begin with the prefix. An open bracket in the prefix pins the
        // full call name, and a number after it pins the start of the first argument.
        size_t Count(const std::string& prefix) const
        {
            size_t count = 0;
            for (const std::string& line : device.GetLines())
                count += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
            return count;
        }

        // A later match replaces an earlier one; with no match the result is an empty string.
        std::string Last(const std::string& prefix) const
        {
            std::string found;
            for (const std::string& line : device.GetLines())
                if (line.compare(0, prefix.size(), prefix) == 0)
                    found = line;
            return found;
        }

        // Declared before the device, which keeps their addresses, so they outlive it.
        RenderSurfaceBase screenColor;
        RenderSurfaceBase screenDepth;
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
        RenderTexture* first = nullptr;
        RenderTexture* second = nullptr;
    };
}

SUITE(GraphicsBindings)
{
    TEST_FIXTURE(GraphicsBindingsFixture, Census_EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        // The declared count and the resolved count are checked separately: a call added on the
        // script side changes the first, and a missing table row lowers the second and names
        // itself in the unresolved text.
        const Case cases[] = {{"RenderBufferHelper", 4}, {"Graphics", 21}, {"GL", 36}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved, &resolved));
            CHECK_EQUAL(test.count, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(GraphicsBindingsFixture, SetRenderTarget_BadBuffers_RaiseTheirArgumentErrors)
    {
        // The cases take these surfaces as genuine; with a null one, the forged address and the
        // expected messages would lose their meaning.
        REQUIRE CHECK(Color(first) != nullptr && Depth(first) != nullptr);
        const int id = first->GetInstanceID();
        // Any address a script makes up, here one inside a live surface.
        const void* forged = reinterpret_cast<const char*>(Color(first)) + 4;

        struct Case
        {
            int count;
            // ID 0 stands for the screen, and the surface must then be one of the device's screen
            // buffers.
            int id0;
            const void* surface0;
            int id1;
            const void* surface1;
            int depthID;
            const void* depthSurface;
            const char* message;
        };
        // The first rows break one thing at a time: no buffers, a missing depth, a made-up
        // address, an ID that doesn't own the surface. The last three use buffers that are valid
        // by themselves but mix the screen with a render texture.
        const Case cases[] = {
            {0, id, Color(first), 0, nullptr, id, Depth(first), "Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array."},
            {1, id, Color(first), 0, nullptr, 0, nullptr, "Graphics.SetRenderTarget called with bad depth RenderBuffer."},
            {1, id, Color(first), 0, nullptr, id, forged, "Graphics.SetRenderTarget called with bad depth RenderBuffer."},
            {1, id, forged, 0, nullptr, id, Depth(first), "Graphics.SetRenderTarget called with bad color RenderBuffer."},
            // A surface of another texture than the one named is forged too.
            {1, second->GetInstanceID(), Color(first), 0, nullptr, id, Depth(first), "Graphics.SetRenderTarget called with bad color RenderBuffer."},
            {1, 0, Color(first), 0, nullptr, id, Depth(first), "Graphics.SetRenderTarget called with bad color RenderBuffer."},
            {2, 0, &screenColor, id, Color(first), 0, &screenDepth,
             "Graphics.SetRenderTarget called with the color RenderBuffer array having both from-RT and from-Screen RenderBuffers."},
            {1, id, Color(first), 0, nullptr, 0, &screenDepth,
             "Graphics.SetRenderTarget called with depth RenderBuffer from screen and color RenderBuffer from RenderTexture"},
            {1, 0, &screenColor, 0, nullptr, id, Depth(first),
             "Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from RenderTexture"},
        };
        for (const Case& test : cases)
        {
            device.ClearEntries();
            CHECK_EQUAL(std::string(kGraphicsArgumentError) + test.message,
                        GraphicsProbe("SetTargets", Int(test.count), Int(test.id0), GraphicsSurfaceAddress(test.surface0), Int(test.id1),
                                      GraphicsSurfaceAddress(test.surface1), Int(test.depthID), GraphicsSurfaceAddress(test.depthSurface)));
            // The buffers are checked before the target is set, so a refused call must not reach
            // the device.
            CHECK_EQUAL(0u, Count("SetRenderTargets"));
        }
    }

    TEST_FIXTURE(GraphicsBindingsFixture, SetRenderTarget_TenBuffers_UsesAndConsumesTheFirstEight)
    {
        const int id = first->GetInstanceID();
        // Stores load action 3 on the surface and reads it back, which gives the set-up below
        // something to consume.
        CHECK_EQUAL("3", GraphicsProbe("LoadAction", Int(id), GraphicsSurfaceAddress(Color(first)), Int(3)));
        CHECK_EQUAL("ok", GraphicsProbe("SetTargets", Int(10), Int(id), GraphicsSurfaceAddress(Color(first)), Int(id), GraphicsSurfaceAddress(Color(first)),
                                        Int(id), GraphicsSurfaceAddress(Depth(first))));
        const std::string setup = Last("SetRenderTargets");
        // The recorded line names the surface once for each colour slot used, so counting the name
        // counts the slots: ten were passed and eight must appear.
        size_t colors = 0;
        for (size_t at = setup.find(device.NameOf(Color(first))); at != std::string::npos;
             at = setup.find(device.NameOf(Color(first)), at + 1))
            ++colors;
        CHECK_EQUAL(8u, colors);
        CHECK(RenderTexture::GetActive(0) == first);
        // The simple set-up took the stored action and left 0.
        CHECK_EQUAL(0, Color(first)->loadAction);
    }

    TEST_FIXTURE(GraphicsBindingsFixture, SetRenderTarget_ScreenBuffers_MakeTheScreenTheTarget)
    {
        // Starts from a render texture, so finding no active texture afterwards proves that the
        // call switched to the screen.
        RenderTexture::SetActive(first, 0, -1, 0);
        CHECK_EQUAL("ok", GraphicsProbe("SetTargets", Int(1), Int(0), GraphicsSurfaceAddress(&screenColor), Int(0), GraphicsSurfaceAddress(nullptr), Int(0),
                                        GraphicsSurfaceAddress(&screenDepth)));
        CHECK(RenderTexture::GetActive(0) == nullptr);
        // The probe answers with the instance ID, 0 for the screen, then the surface address as a
        // decimal number.
        CHECK_EQUAL("0 " + std::to_string(reinterpret_cast<intptr_t>(device.GetActiveRenderColorSurface(0).object)),
                    GraphicsProbe("ActiveColor"));
    }

    TEST_FIXTURE(GraphicsBindingsFixture, LoadAndStoreActions_KeepTheLowByte_ForgedSurfacesReadZeroAndTakeNothing)
    {
        const int id = first->GetInstanceID();
        // 257 is 0x101, and the action is kept in one byte, so 1 remains.
        CHECK_EQUAL("1", GraphicsProbe("LoadAction", Int(id), GraphicsSurfaceAddress(Color(first)), Int(257)));
        CHECK_EQUAL(1, Color(first)->loadAction);

        // A made-up address is never written through.
        std::vector<uint8_t> bait(sizeof(RenderSurfaceBase), 0);
        // The texture ID is genuine here and only the address is not; the next line pairs the same
        // address with the screen's ID 0.
        CHECK_EQUAL("0", GraphicsProbe("LoadAction", Int(id), GraphicsSurfaceAddress(bait.data()), Int(5)));
        CHECK_EQUAL("0", GraphicsProbe("LoadAction", Int(0), GraphicsSurfaceAddress(bait.data()), Int(5)));
        CHECK(std::vector<uint8_t>(sizeof(RenderSurfaceBase), 0) == bait);
        CHECK_EQUAL("0", GraphicsProbe("StoreAction", Int(0), GraphicsSurfaceAddress(nullptr)));
    }

    TEST_FIXTURE(GraphicsBindingsFixture, Draws_WithoutPassOrBuffer_LogAndDrawNothing)
    {
        // The current script shader is global, so it is emptied to stand for no SetPass and
        // restored once the draws are done.
        const PPtr<Shader> savedShader = s_ScriptingCurrentShader;
        s_ScriptingCurrentShader = PPtr<Shader>();
        for (int form : {1, 2})
        {
            // One error for each of the two forms. The pass is checked before the mesh is looked
            // up, so the null object raises nothing and the probe still answers "drawn".
            ExpectLogMessageTriggeredByTest(LogType_Error, "DrawMesh requires material.SetPass before!");
            CHECK_EQUAL("drawn", GraphicsProbe("DrawNow", Obj(nullptr), Int(form), Int(2)));
        }
        s_ScriptingCurrentShader = savedShader;

        ExpectLogMessageTriggeredByTest(LogType_Error, "Graphics.DrawProceduralIndirect with null buffer");
        CHECK_EQUAL("done", GraphicsProbe("ProceduralIndirect"));
        CHECK_EQUAL(0u, Count("DrawProcedural"));

        // Both material blits refuse a null material; the multi-tap one checks it before it looks
        // at its offsets.
        CHECK_EQUAL(std::string(kGraphicsArgumentError) + "material is null", GraphicsProbe("Blits", Obj(nullptr), Int(0)));
        CHECK_EQUAL(std::string(kGraphicsArgumentError) + "material is null", GraphicsProbe("Blits", Obj(nullptr), Int(1)));
    }

    TEST_FIXTURE(GraphicsBindingsFixture, RandomWriteTarget_SlotsOutsideTheDevicesAreIgnored)
    {
        MonoObject* script = Scripting::ScriptingWrapperFor(first);
        // One below the first slot, one past the last, and a large value; the device has slots 0
        // to 7.
        for (int index : {-1, 8, 1 << 30})
        {
            device.ClearEntries();
            CHECK_EQUAL("set", GraphicsProbe("RandomWrite", Int(index), Obj(script)));
            CHECK_EQUAL(0u, Count("SetRandomWriteTargetTexture"));
        }
        for (int index : {0, 7})
        {
            device.ClearEntries();
            CHECK_EQUAL("set", GraphicsProbe("RandomWrite", Int(index), Obj(script)));
            // The prefix includes the index, so the call must reach the slot that was asked for.
            CHECK_EQUAL(1u, Count("SetRandomWriteTargetTexture(" + std::to_string(index)));
        }
    }

    TEST_FIXTURE(GraphicsBindingsFixture, GLBegin_ValidModesStartTheirPrimitive_OthersRaise)
    {
        struct Case
        {
            int mode;
            GfxPrimitiveType primitive;
        };
        // The script's mode numbers are not the device's primitive numbers, so each pair is
        // spelled out.
        const Case valid[] = {{1, kPrimitiveLines}, {4, kPrimitiveTriangles}, {5, kPrimitiveTriangleStrip}, {7, kPrimitiveQuads}};
        for (const Case& test : valid)
        {
            device.ClearEntries();
            CHECK_EQUAL("ok", GraphicsProbe("Begin", Int(test.mode)));
            const std::string begin = Last("ImmediateBegin");
            CHECK(begin.find("(" + std::to_string(int(test.primitive))) != std::string::npos);
        }
        // The gaps between the valid modes and the values just outside them; each must raise
        // before the device begins anything.
        for (int mode : {0, 2, 3, 6, -1, 8})
        {
            device.ClearEntries();
            CHECK_EQUAL("NorvoEngine.NorvoException: Invalid mode for GL.Begin", GraphicsProbe("Begin", Int(mode)));
            CHECK_EQUAL(0u, Count("ImmediateBegin"));
        }
    }

    TEST_FIXTURE(GraphicsBindingsFixture, GLViewport_AnyFloatsGiveWholePixelsInsideTheIntRange)
    {
        const float huge = 1e30F;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const int limit = 1 << 30;
        struct Case
        {
            float x, y, width, height;
            RectInt expected;
        };
        // The expected sizes fit edges held within 2^30 either way. With x = -1e30 and width 1e30
        // the right edge is 0, so the width runs from -2^30 to 0. With x = 1e30 both edges meet at
        // the limit and the width is 0. NaN counts as 0.
        const Case cases[] = {
            {10.4F, 20.6F, 100.0F, 50.0F, RectInt(10, 21, 100, 50)},
            {0.0F, 0.0F, huge, huge, RectInt(0, 0, limit, limit)},
            {-huge, -huge, huge, huge, RectInt(-limit, -limit, limit, limit)},
            {huge, huge, 10.0F, 10.0F, RectInt(limit, limit, 0, 0)},
            {0.0F, 0.0F, std::numeric_limits<float>::infinity(), 8.0F, RectInt(0, 0, limit, 8)},
            {nan, nan, 16.0F, 8.0F, RectInt(0, 0, 0, 0)},
        };
        for (const Case& test : cases)
        {
            // A viewport no case expects, so a call that does nothing fails the checks.
            device.SetViewport(RectInt(1, 2, 3, 4));
            CHECK_EQUAL("ok", GraphicsProbe("Viewport", Float(test.x), Float(test.y), Float(test.width), Float(test.height)));
            const RectInt seen = device.GetViewport();
            CHECK_EQUAL(test.expected.x, seen.x);
            CHECK_EQUAL(test.expected.y, seen.y);
            CHECK_EQUAL(test.expected.width, seen.width);
            CHECK_EQUAL(test.expected.height, seen.height);
        }
    }

    TEST_FIXTURE(GraphicsBindingsFixture, GLMatrixStacks_SixteenPushesOverflowEachStack_UnmatchedPopLogsEach)
    {
        // Each push goes to the world, view and projection stacks, so one overflow logs three
        // errors. A fresh stack has depth 1; fifteen pushes bring it to 16 and the sixteenth is
        // refused.
        for (int i = 0; i < 3; ++i)
            ExpectLogMessageTriggeredByTest(LogType_Error, "Matrix stack full depth reached");
        CHECK_EQUAL("pushed", GraphicsProbe("Push", Int(16)));
        CHECK_EQUAL(16, g_ViewMatrixStack.GetDepth());
        CHECK_EQUAL("popped", GraphicsProbe("Pop", Int(15)));
        CHECK_EQUAL(1, g_WorldMatrixStack.GetDepth());

        // After fifteen pops each stack is back at its one base entry, which a further pop must
        // leave in place while logging.
        for (int i = 0; i < 3; ++i)
            ExpectLogMessageTriggeredByTest(LogType_Error, "Matrix stack empty");
        CHECK_EQUAL("popped", GraphicsProbe("Pop", Int(1)));
        CHECK_EQUAL(1, g_ProjectionMatrixStack.GetDepth());
        CHECK(device.GetViewMatrix().IsIdentity());
    }

    TEST_FIXTURE(GraphicsBindingsFixture, GLClear_DepthTakesStencil_AndTexCoordUnitsOutOfRangeAreIgnored)
    {
        struct Case
        {
            bool depth;
            bool color;
            const char* flags;
        };
        // The digit is the device's clear flags: 1 for colour and 6 for depth together with
        // stencil, so both give 7.
        const Case cases[] = {{true, false, "Clear(6"}, {false, true, "Clear(1"}, {true, true, "Clear(7"}};
        for (const Case& test : cases)
        {
            device.ClearEntries();
            CHECK_EQUAL("cleared", GraphicsProbe("Clear", Bool(test.depth), Bool(test.color)));
            CHECK_EQUAL(1u, Count(test.flags));
        }
        // Units 0 to 3 exist; 3 is tried afterwards to show that the last one still gets through.
        for (int unit : {-1, 4, 1 << 30})
        {
            device.ClearEntries();
            CHECK_EQUAL("ok", GraphicsProbe("TexCoordUnit", Int(unit)));
            CHECK_EQUAL(0u, Count("ImmediateTexCoord("));
        }
        device.ClearEntries();
        CHECK_EQUAL("ok", GraphicsProbe("TexCoordUnit", Int(3)));
        CHECK_EQUAL(1u, Count("ImmediateTexCoord("));
    }
}
