/*
 * Tests the GL buffers without a driver by pointing GLEW's function pointers at static functions
 * that log each call. The FakeBuffers fixture installs them, fixes two capability flags, and
 * restores everything when it is destroyed. Each test drives a buffer through UpdateBuffer, Map
 * and Unmap, then checks the logged names and arguments, the bytes in the fake storage, or the
 * cached bindings. The log is cleared between steps so that counts cover one step only.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/BufferGL.h"
#include "Runtime/GfxDevice/opengl/DeviceStateGL.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <GL/glew.h>
#include <string>
#include <vector>

// The legacy buffers against recording stand-ins of GLEW's buffer entry
// points; GLEW's pointers and the capability record are put back after.
SUITE(BufferGL)
{
    // Arguments are kept in call order as integers, so args[3] of glBufferData is the usage and
    // args[3] of glMapBufferRange the access bits.
    struct Call
    {
        std::string name;
        std::vector<long long> args;
    };

    // Buffers are locals of a test and so die before the fixture, while the recording functions
    // are still in place for their glDeleteBuffers call.
    struct FakeBuffers
    {
        // GL entry points carry no user pointer, so the static functions reach the fixture through
        // this. It returns a reference to let the constructor and destructor assign it, and only
        // one fixture may be alive at a time.
        static FakeBuffers*& Current()
        {
            static FakeBuffers* current = nullptr;
            return current;
        }
        static void Record(const char* name, std::vector<long long> args)
        {
            Current()->calls.push_back(Call{ name, std::move(args) });
        }
        static void GLAPIENTRY Gen(GLsizei n, GLuint* names)
        {
            Record("glGenBuffers", { n });
            // Names rise and are not reused, so a recreated buffer can be told from the one it
            // replaced.
            for (GLsizei i = 0; i < n; ++i)
                names[i] = Current()->nextName++;
        }
        static void GLAPIENTRY Bind(GLenum target, GLuint name) { Record("glBindBuffer", { target, name }); }
        static void GLAPIENTRY Data(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
        {
            // Only whether data was given is logged, not its address.
            Record("glBufferData", { target, size, data != nullptr, usage });
            // All names share one block, filled with a pattern instead of the given data. Bytes of
            // real data found there must have come through a mapping.
            Current()->storage.assign(size_t(size), 0xAB);
        }
        // Logs the first name only, which is enough because GLBuffer deletes one at a time.
        static void GLAPIENTRY Delete(GLsizei n, const GLuint* names) { Record("glDeleteBuffers", { n, names[0] }); }
        static void* GLAPIENTRY MapRange(GLenum target, GLintptr offset, GLsizeiptr size, GLbitfield access)
        {
            Record("glMapBufferRange", { target, offset, size, access });
            // Like the real call, this points at the start of the range, whereas MapWhole returns
            // the start of the buffer and leaves the offset to Map.
            return Current()->storage.data() + offset;
        }
        static void* GLAPIENTRY MapWhole(GLenum target, GLenum access)
        {
            Record("glMapBuffer", { target, access });
            return Current()->storage.data();
        }
        static GLboolean GLAPIENTRY Unmap(GLenum target)
        {
            Record("glUnmapBuffer", { target });
            return GL_TRUE;
        }
        static void GLAPIENTRY Flush(GLenum target, GLintptr offset, GLsizeiptr size)
        {
            Record("glFlushMappedBufferRange", { target, offset, size });
        }
        static void GLAPIENTRY InvalidateAll(GLuint name) { Record("glInvalidateBufferData", { name }); }
        static void GLAPIENTRY InvalidateSome(GLuint name, GLintptr offset, GLsizeiptr size)
        {
            Record("glInvalidateBufferSubData", { name, offset, size });
        }

        // The initializers save the old pointers and capabilities before the body overwrites them.
        FakeBuffers()
            : savedCaps(GetGraphicsCaps()), gen(__glewGenBuffersARB), bind(__glewBindBufferARB), data(__glewBufferDataARB),
              del(__glewDeleteBuffersARB), mapRange(__glewMapBufferRange), mapWhole(__glewMapBufferARB),
              unmap(__glewUnmapBufferARB), flush(__glewFlushMappedBufferRange), invalidateAll(__glewInvalidateBufferData),
              invalidateSome(__glewInvalidateBufferSubData)
        {
            Current() = this;
            __glewGenBuffersARB = &Gen;
            __glewBindBufferARB = &Bind;
            __glewBufferDataARB = &Data;
            __glewDeleteBuffersARB = &Delete;
            __glewMapBufferRange = &MapRange;
            __glewMapBufferARB = &MapWhole;
            __glewUnmapBufferARB = &Unmap;
            __glewFlushMappedBufferRange = &Flush;
            __glewInvalidateBufferData = &InvalidateAll;
            __glewInvalidateBufferSubData = &InvalidateSome;
            // A known starting point whatever the host supports: range mapping without
            // invalidation. Tests switch the flags as needed, and the destructor puts the whole
            // record back.
            GetGraphicsCaps().hasMapBufferRange = true;
            GetGraphicsCaps().hasInvalidateSubData = false;
        }
        ~FakeBuffers()
        {
            __glewGenBuffersARB = gen;
            __glewBindBufferARB = bind;
            __glewBufferDataARB = data;
            __glewDeleteBuffersARB = del;
            __glewMapBufferRange = mapRange;
            __glewMapBufferARB = mapWhole;
            __glewUnmapBufferARB = unmap;
            __glewFlushMappedBufferRange = flush;
            __glewInvalidateBufferData = invalidateAll;
            __glewInvalidateBufferSubData = invalidateSome;
            GetGraphicsCaps() = savedCaps;
            Current() = nullptr;
        }

        int Count(const char* name) const
        {
            int count = 0;
            for (const Call& call : calls)
                count += call.name == name ? 1 : 0;
            return count;
        }
        // Searches from the newest call back and answers null if there is none. The pointer goes
        // into the vector, so it must not be used after another call is recorded or the log is
        // cleared.
        const Call* Last(const char* name) const
        {
            for (auto it = calls.rbegin(); it != calls.rend(); ++it)
                if (it->name == name)
                    return &*it;
            return nullptr;
        }

        GraphicsCaps savedCaps;
        PFNGLGENBUFFERSARBPROC gen;
        PFNGLBINDBUFFERARBPROC bind;
        PFNGLBUFFERDATAARBPROC data;
        PFNGLDELETEBUFFERSARBPROC del;
        PFNGLMAPBUFFERRANGEPROC mapRange;
        PFNGLMAPBUFFERARBPROC mapWhole;
        PFNGLUNMAPBUFFERARBPROC unmap;
        PFNGLFLUSHMAPPEDBUFFERRANGEPROC flush;
        PFNGLINVALIDATEBUFFERDATAPROC invalidateAll;
        PFNGLINVALIDATEBUFFERSUBDATAPROC invalidateSome;
        // Each test has its own binding cache, which its buffers hold by reference.
        DeviceStateGL state;
        // Starts at 1 because name 0 means "no buffer".
        GLuint nextName = 1;
        std::vector<uint8_t> storage;
        std::vector<Call> calls;
    };

    TEST_FIXTURE(FakeBuffers, SameModeAndSize_NullDataChangesNothing_NewDataIsMappedIn)
    {
        VertexBufferGL buffer(state);
        const uint8_t bytes[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
        buffer.UpdateBuffer(kGfxBufferModeImmutable, kGfxBufferLabelDefault, 8, bytes);
        CHECK_EQUAL(1, Count("glBufferData"));
        CHECK_EQUAL(GL_STATIC_DRAW, int(Last("glBufferData")->args[3]));
        calls.clear();
        buffer.UpdateBuffer(kGfxBufferModeImmutable, kGfxBufferLabelDefault, 8, nullptr);
        // Not even a bind happens, as UpdateBuffer returns before mapping.
        CHECK(calls.empty());
        buffer.UpdateBuffer(kGfxBufferModeImmutable, kGfxBufferLabelInternal, 8, bytes);
        CHECK_EQUAL(0, Count("glBufferData"));
        CHECK_EQUAL(1, Count("glMapBufferRange"));
        CHECK_EQUAL(1, Count("glUnmapBuffer"));
        // The buffer was made with data, so it is not flushed explicitly; mapping all 8 bytes asks
        // GL to discard the whole buffer.
        CHECK_EQUAL(GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT, int(Last("glMapBufferRange")->args[3]));
        // The storage was filled with the pattern, so an 8 in the last byte shows that the copy
        // went through the mapped pointer.
        CHECK_EQUAL(8, int(storage[7]));
        // The label is updated even when the storage is reused.
        CHECK_EQUAL(kGfxBufferLabelInternal, buffer.GetLabel());
        // A new size makes a new GL buffer, dynamic this time.
        buffer.UpdateBuffer(kGfxBufferModeDynamic, kGfxBufferLabelDefault, 16, nullptr);
        CHECK_EQUAL(1, Count("glDeleteBuffers"));
        CHECK_EQUAL(GL_STREAM_DRAW, int(Last("glBufferData")->args[3]));
        // The first buffer was name 1 and has been deleted.
        CHECK_EQUAL(2u, buffer.GetGLName());
    }

    TEST_FIXTURE(FakeBuffers, SystemMemoryBuffer_GrowsWithAZeroTail)
    {
        IndexBufferGL buffer(state);
        const uint8_t bytes[4] = { 9, 9, 9, 9 };
        buffer.UpdateBuffer(kGfxBufferModeSystemMemory, kGfxBufferLabelDefault, 4, bytes);
        buffer.UpdateBuffer(kGfxBufferModeSystemMemory, kGfxBufferLabelDefault, 10, nullptr);
        // System memory mode makes no GL calls, neither when growing nor when mapping below.
        CHECK(calls.empty());
        CHECK_EQUAL(0u, buffer.GetGLName());
        const uint8_t* data = buffer.GetSystemData();
        for (int i = 0; i < 10; ++i)
            CHECK_EQUAL(i < 4 ? 9 : 0, int(data[i]));
        // Offset 6 plus 4 bytes ends exactly at size 10, the last range that still fits.
        uint8_t* write = static_cast<uint8_t*>(buffer.Map(6, 4));
        CHECK(write == data + 6);
        buffer.Unmap();
        CHECK(calls.empty());
    }

    TEST_FIXTURE(FakeBuffers, DynamicBufferMadeWithoutData_MapsForExplicitFlushAndFlushesOnUnmap)
    {
        // Set before mapping, since Map reads the flags on each call.
        GetGraphicsCaps().hasInvalidateSubData = true;
        VertexBufferGL buffer(state);
        buffer.UpdateBuffer(kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, nullptr);
        calls.clear();
        CHECK(buffer.Map(16, 32) != nullptr);
        CHECK_EQUAL(GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT, int(Last("glMapBufferRange")->args[3]));
        // 32 of 64 bytes are mapped, so only that part is invalidated.
        CHECK_EQUAL(1, Count("glInvalidateBufferSubData"));
        buffer.Unmap();
        const Call* flush = Last("glFlushMappedBufferRange");
        // Ends the test if no flush was logged, as the next lines read through the pointer.
        REQUIRE CHECK(flush != nullptr);
        // The mapping began at 16, but the flush is relative to it: offset 0, length 32.
        CHECK_EQUAL(0, int(flush->args[1]));
        CHECK_EQUAL(32, int(flush->args[2]));
        CHECK_EQUAL(1, Count("glUnmapBuffer"));
        // The whole buffer is invalidated as a whole.
        buffer.Map(0, 0);
        CHECK_EQUAL(1, Count("glInvalidateBufferData"));
        buffer.Unmap();
        // Without map-buffer-range the old whole-buffer mapping is used.
        GetGraphicsCaps().hasMapBufferRange = false;
        uint8_t* write = static_cast<uint8_t*>(buffer.Map(8, 8));
        // The fake returns the start of the storage, so the 8 was added by Map.
        CHECK(write == storage.data() + 8);
        CHECK_EQUAL(1, Count("glMapBuffer"));
        buffer.Unmap();
    }

    TEST_FIXTURE(FakeBuffers, MapOutsideTheBuffer_IsRefused)
    {
        VertexBufferGL buffer(state);
        {
            logtest::LogCapture log;
            // Before the first UpdateBuffer there is no storage at all, which has its own message.
            CHECK(buffer.Map(0, 4) == nullptr);
            CHECK_EQUAL("GL: attempt to use null buffer\n", log.Text());
        }
        buffer.UpdateBuffer(kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, nullptr);
        struct Case
        {
            size_t offset;
            size_t size;
        };
        // In order: 8 bytes where 4 remain; an offset past the end; size 0 meaning all 64 bytes,
        // but from offset 1; and two pairs whose sums wrap round to 3 and 1, which a plain offset
        // + size test would let through.
        const Case refused[] = { { 60, 8 }, { 65, 0 }, { 1, 0 }, { 8, ~size_t(0) - 4 }, { ~size_t(0), 2 } };
        for (const Case& c : refused)
        {
            calls.clear();
            logtest::LogCapture log;
            CHECK(buffer.Map(c.offset, c.size) == nullptr);
            CHECK(log.Text().find("outside the buffer of 64 bytes") != std::string::npos);
            CHECK_EQUAL(0, Count("glMapBufferRange"));
            // The mapped range is set only after the check, so a refused call leaves the buffer
            // unmapped.
            CHECK(!buffer.IsMapped());
        }
        // The counterpart of the first refused case: exactly the last 4 bytes.
        CHECK(buffer.Map(60, 4) != nullptr);
        buffer.Unmap();
    }

    TEST_FIXTURE(FakeBuffers, BindingsGoThroughTheCache_DeleteForgetsTheCachedName)
    {
        // Inside a frame the cached names are kept, so the second bind of the same buffer can be
        // skipped.
        state.insideFrame = true;
        IndexBufferGL index(state);
        index.UpdateBuffer(kGfxBufferModeImmutable, kGfxBufferLabelDefault, 6, nullptr);
        CHECK_EQUAL(index.GetGLName(), state.boundElementArrayBuffer);
        calls.clear();
        index.Map(0, 0);
        index.Unmap();
        CHECK_EQUAL(0, Count("glBindBuffer"));
        // Outside a frame the cache is not trusted.
        state.insideFrame = false;
        index.Map(0, 0);
        // Counted before Unmap, which binds again when outside a frame.
        CHECK_EQUAL(1, Count("glBindBuffer"));
        index.Unmap();
        // The buffer still exists here, so the cleared name is the work of this call and not of
        // the destructor.
        ForgetBufferBindingGL(state, index);
        CHECK_EQUAL(0u, state.boundElementArrayBuffer);
    }
}
