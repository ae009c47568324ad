/*
 * Stands in for a GL driver by handing out function addresses that log their calls instead of
 * drawing. Table maps entry point names to functions: a generated Recorder that answers zero, or a
 * handwritten Fake function that answers from the fields of the current FakeDriverGLES.
 * ScopedFakeDriverGLES decides which driver is current, and GetProcAddress gives the addresses to
 * the GL layer. The functions look up the current driver when they are called, not when their
 * address is fetched, so one table serves successive drivers. Tests set the answers beforehand and
 * read the log through Count, Calls and CallNames.
 */
#include "Runtime/GfxDevice/opengles/testing/FakeDriverGLES.h"
#include "Runtime/GfxDevice/opengles/ApiEntryPointsGLES.h"
#include <cstring>
#include <type_traits>

namespace
{
    // Null outside a ScopedFakeDriverGLES. It is not owned and not synchronised, so calls are
    // expected from one thread at a time.
    FakeDriverGLES* s_Current = nullptr;

    // Brings arguments of different types into one comparable form. A pointer is logged as its
    // address, which lets a test check buffer offsets passed as pointers; a floating-point value
    // keeps only its whole part, so 0.5 is logged as 0.
    template <typename T>
    int64_t ToArg(T value)
    {
        if constexpr (std::is_pointer_v<T>)
            return int64_t(reinterpret_cast<intptr_t>(value));
        else
            return int64_t(value);
    }

    // Without a current driver the call is dropped, so plain recorders may still be called then;
    // functions that use Driver() may not.
    void Record(const char* name, std::vector<int64_t> args)
    {
        if (s_Current != nullptr)
            s_Current->calls.push_back(FakeCallGLES{ name, std::move(args) });
    }

    // Carries a string literal as a template argument, which a bare literal cannot be. Copying the
    // characters makes the text part of the type, so each name gets its own Recorder even where
    // two entry points have the same signature.
    template <size_t N>
    struct FixedName
    {
        char text[N];
        constexpr FixedName(const char (&source)[N])
        {
            for (size_t i = 0; i < N; ++i)
                text[i] = source[i];
        }
    };

    // A recorder for any entry point: records, answers zero.
    template <typename F, FixedName Name>
    struct Recorder;

    // Takes the function pointer type apart, so that Call has exactly the signature of the entry
    // point it replaces. A type that is not a function pointer of this shape finds only the
    // undefined primary template and fails to compile.
    template <typename R, typename... A, FixedName Name>
    struct Recorder<R (*)(A...), Name>
    {
        static R APIENTRY Call(A... args)
        {
            Record(Name.text, { ToArg(args)... });
            // R() is zero, GL_FALSE or null depending on the type; a void function has nothing to
            // return.
            if constexpr (!std::is_void_v<R>)
                return R();
        }
    };

    // Needs a current driver: unlike Record, it dereferences the pointer unchecked.
    FakeDriverGLES& Driver() { return *s_Current; }

    // All kinds of object, including shaders and programs, draw from the same counter. Within one
    // driver a texture and a buffer therefore never get the same name, and a mix-up shows in the
    // log.
    void GenNames(GLsizei count, GLuint* names)
    {
        for (GLsizei i = 0; i < count; ++i)
            names[i] = Driver().nextName++;
    }

    // The entry points that answer something.
    const GLubyte* APIENTRY FakeGetString(GLenum name)
    {
        Record("glGetString", { name });
        // Static because the caller receives a bare pointer into it. The next GL_EXTENSIONS query
        // rewrites the text, so an earlier result must not be kept across it.
        static std::string joined;
        FakeDriverGLES& d = Driver();
        switch (name)
        {
            case GL_VENDOR: return reinterpret_cast<const GLubyte*>(d.vendor.c_str());
            case GL_RENDERER: return reinterpret_cast<const GLubyte*>(d.renderer.c_str());
            case GL_VERSION: return reinterpret_cast<const GLubyte*>(d.version.c_str());
            case GL_EXTENSIONS:
                joined.clear();
                // The separator goes before every entry but the first: "A" and "B" become "A B".
                for (const std::string& extension : d.extensions)
                    joined += (joined.empty() ? "" : " ") + extension;
                return reinterpret_cast<const GLubyte*>(joined.c_str());
            default: return nullptr;
        }
    }

    const GLubyte* APIENTRY FakeGetStringi(GLenum name, GLuint index)
    {
        Record("glGetStringi", { name, index });
        const FakeDriverGLES& d = Driver();
        // The null past the end matches the count that FakeGetIntegerv derives from the same list.
        if (name != GL_EXTENSIONS || index >= d.extensions.size())
            return nullptr;
        return reinterpret_cast<const GLubyte*>(d.extensions[index].c_str());
    }

    void APIENTRY FakeGetIntegerv(GLenum name, GLint* value)
    {
        Record("glGetIntegerv", { name });
        const FakeDriverGLES& d = Driver();
        // Values set by the test come first, so even GL_NUM_EXTENSIONS can be overridden.
        // Otherwise it follows the list, and an unknown name answers 0, so the caller does not
        // read an unset variable.
        auto found = d.integers.find(name);
        if (found != d.integers.end())
            *value = found->second;
        else if (name == GL_NUM_EXTENSIONS)
            *value = GLint(d.extensions.size());
        else
            *value = 0;
    }

    void APIENTRY FakeGetIntegeri_v(GLenum name, GLuint index, GLint* value)
    {
        Record("glGetIntegeri_v", { name, index });
        *value = 0;
    }

// Defines one generator per object kind. The prefix is pasted onto the full GL name, which is why
// the table below refers to FakeglGenTextures and not FakeGenTextures.
#define FAKE_GEN(function)                                      \
    void APIENTRY Fake##function(GLsizei count, GLuint* names) \
    {                                                           \
        Record(#function, { count });                           \
        GenNames(count, names);                                 \
    }
    FAKE_GEN(glGenTextures)
    FAKE_GEN(glGenBuffers)
    FAKE_GEN(glGenFramebuffers)
    FAKE_GEN(glGenRenderbuffers)
    FAKE_GEN(glGenSamplers)
    FAKE_GEN(glGenQueries)
    FAKE_GEN(glGenVertexArrays)
#undef FAKE_GEN

    GLuint APIENTRY FakeCreateShader(GLenum type)
    {
        Record("glCreateShader", { type });
        return Driver().nextName++;
    }

    GLuint APIENTRY FakeCreateProgram()
    {
        Record("glCreateProgram", {});
        return Driver().nextName++;
    }

    void APIENTRY FakeBindTexture(GLenum target, GLuint texture)
    {
        Record("glBindTexture", { target, texture });
        // Only the 2D target is tracked, and without regard to the active texture unit: the latest
        // 2D bind on any unit counts as the bound texture.
        if (target == GL_TEXTURE_2D)
            Driver().boundTexture2D = texture;
    }

    void APIENTRY FakeTexStorage2D(GLenum target, GLsizei levels, GLenum internal, GLsizei width, GLsizei height)
    {
        Record("glTexStorage2D", { target, levels, internal, width, height });
        // Remembers the format under the bound 2D texture, so that FakeCheckFramebufferStatus can
        // later judge a framebuffer by it. The texture must be bound through GL_TEXTURE_2D first,
        // or the format is filed under the previous one.
        Driver().textureFormats[Driver().boundTexture2D] = internal;
    }

    void APIENTRY FakeTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height, GLint border,
                                 GLenum format, GLenum type, const void* pixels)
    {
        Record("glTexImage2D", { target, level, internal, width, height, border, format, type, ToArg(pixels) });
        // Same bookkeeping as for glTexStorage2D; each level overwrites the format, so the last
        // upload counts.
        Driver().textureFormats[Driver().boundTexture2D] = GLenum(internal);
    }

    void APIENTRY FakeGetTexParameteriv(GLenum target, GLenum name, GLint* value)
    {
        Record("glGetTexParameteriv", { target, name });
        // Immutability comes from the set the test fills; a call to glTexStorage2D does not add to
        // it.
        if (name == GL_TEXTURE_IMMUTABLE_FORMAT)
        {
            *value = Driver().immutableTextures.count(Driver().boundTexture2D) ? 1 : 0;
            return;
        }
        auto found = Driver().integers.find(name);
        *value = found != Driver().integers.end() ? found->second : 0;
    }

    void APIENTRY FakeFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)
    {
        Record("glFramebufferTexture2D", { target, attachment, textarget, texture, level });
        // One attachment is remembered for the whole driver, not one per framebuffer object.
        // Attaching texture 0 clears it.
        if (attachment == GL_COLOR_ATTACHMENT0)
            Driver().attachedColor = texture;
    }

    GLenum APIENTRY FakeCheckFramebufferStatus(GLenum target)
    {
        Record("glCheckFramebufferStatus", { target });
        const FakeDriverGLES& d = Driver();
        // A forced status wins over everything. Otherwise the answer follows the colour texture:
        // if texture 7 got GL_RGBA16F, is attached to colour 0 and that format is listed in
        // incompleteFormats, the framebuffer is incomplete. A texture without a remembered format
        // counts as complete.
        if (d.forcedFramebufferStatus != 0)
            return d.forcedFramebufferStatus;
        auto format = d.textureFormats.find(d.attachedColor);
        if (format != d.textureFormats.end() && d.incompleteFormats.count(format->second))
            return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
        return GL_FRAMEBUFFER_COMPLETE;
    }

    void APIENTRY FakeGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum name, GLint* value)
    {
        Record("glGetFramebufferAttachmentParameteriv", { target, attachment, name });
        // Object names have their own map; every other parameter is answered from attachmentTypes,
        // keyed by attachment alone.
        const std::map<GLenum, GLint>& answers =
            name == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME ? Driver().attachmentNames : Driver().attachmentTypes;
        auto found = answers.find(attachment);
        *value = found != answers.end() ? found->second : 0;
    }

    void APIENTRY FakeGetShaderiv(GLuint shader, GLenum name, GLint* value)
    {
        Record("glGetShaderiv", { shader, name });
        const FakeDriverGLES& d = Driver();
        // As in GL, lengths include the terminating null: a log of 3 characters reports 4, an
        // empty one 0. Status, log and source belong to the driver, so all shaders give the same
        // answers.
        switch (name)
        {
            case GL_COMPILE_STATUS: *value = d.compileStatus; break;
            case GL_INFO_LOG_LENGTH: *value = d.infoLog.empty() ? 0 : GLint(d.infoLog.size() + 1); break;
            case GL_SHADER_SOURCE_LENGTH: *value = d.shaderSource.empty() ? 0 : GLint(d.shaderSource.size() + 1); break;
            // Fixed, whatever type glCreateShader was given.
            case GL_SHADER_TYPE: *value = GL_FRAGMENT_SHADER; break;
            default: *value = 0;
        }
    }

    void APIENTRY FakeGetProgramiv(GLuint program, GLenum name, GLint* value)
    {
        Record("glGetProgramiv", { program, name });
        const FakeDriverGLES& d = Driver();
        switch (name)
        {
            case GL_LINK_STATUS: *value = d.linkStatus; break;
            // Shares infoLog with the shaders, so a test that sets it sees the text for both.
            case GL_INFO_LOG_LENGTH: *value = d.infoLog.empty() ? 0 : GLint(d.infoLog.size() + 1); break;
            default: *value = 0;
        }
    }

    // Copies text the way the GL log queries do: at most size - 1 characters plus a null, with the
    // length reported without the null. For "error" and size 4 the caller gets "err" and length 3.
    // With size 0 nothing is written to out, but length is still set to 0 if it was asked for.
    void CopyText(const std::string& text, GLsizei size, GLsizei* length, GLchar* out)
    {
        const size_t n = size > 0 ? std::min(text.size(), size_t(size - 1)) : 0;
        if (size > 0)
        {
            memcpy(out, text.data(), n);
            out[n] = '\0';
        }
        if (length != nullptr)
            *length = GLsizei(n);
    }

    void APIENTRY FakeGetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, GLchar* log)
    {
        Record("glGetShaderInfoLog", { shader, size });
        CopyText(Driver().infoLog, size, length, log);
    }

    void APIENTRY FakeGetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length, GLchar* log)
    {
        Record("glGetProgramInfoLog", { program, size });
        CopyText(Driver().infoLog, size, length, log);
    }

    void APIENTRY FakeGetShaderSource(GLuint shader, GLsizei size, GLsizei* length, GLchar* source)
    {
        Record("glGetShaderSource", { shader, size });
        CopyText(Driver().shaderSource, size, length, source);
    }

    void* APIENTRY FakeMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
    {
        Record("glMapBufferRange", { target, offset, length, access });
        // One block of bytes backs every buffer, so two mapped buffers at the same offset see the
        // same memory. The pointer holds only until the test resizes the block.
        std::vector<uint8_t>& bytes = Driver().mappedBytes;
        // A range past the end fails as a null mapping: with 4096 bytes, offset 4000 and length 96
        // fit, length 97 does not. The sign checks come first because the cast to size_t would
        // turn a negative value into a huge one.
        if (offset < 0 || length < 0 || size_t(offset + length) > bytes.size())
            return nullptr;
        return bytes.data() + offset;
    }

    void APIENTRY FakeGetQueryObjectuiv(GLuint query, GLenum name, GLuint* value)
    {
        Record("glGetQueryObjectuiv", { query, name });
        // Availability is one flag for all queries, so a test can hold every result back at once.
        // The result itself is cut to its low 32 bits here; the 64-bit variant below returns it
        // whole.
        if (name == GL_QUERY_RESULT_AVAILABLE)
            *value = Driver().queryAvailable ? 1 : 0;
        else
            *value = GLuint(Driver().timestamps[query]);
    }

    void APIENTRY FakeGetQueryObjectui64v(GLuint query, GLenum name, GLuint64* value)
    {
        Record("glGetQueryObjectui64v", { query, name });
        *value = Driver().timestamps[query];
    }

    GLboolean APIENTRY FakeIsVertexArray(GLuint vertexArray)
    {
        Record("glIsVertexArray", { vertexArray });
        // Any non-zero name passes, including one that was never generated here, such as the name
        // 1 the fixture gives its default vertex array.
        return vertexArray != 0 ? GL_TRUE : GL_FALSE;
    }

    void APIENTRY FakeGetInternalformativ(GLenum target, GLenum internal, GLenum name, GLsizei count, GLint* value)
    {
        Record("glGetInternalformativ", { target, internal, name, count });
        // Looked up by parameter name only, in the same map as glGetIntegerv; target and format
        // make no difference to the answer.
        auto found = Driver().integers.find(name);
        *value = found != Driver().integers.end() ? found->second : 0;
    }

    GLenum APIENTRY FakeGetError()
    {
        Record("glGetError", {});
        // Errors come out one per call, oldest first, and then GL_NO_ERROR, so a loop that drains
        // errors comes to an end.
        std::vector<GLenum>& errors = Driver().pendingErrors;
        if (errors.empty())
            return GL_NO_ERROR;
        const GLenum error = errors.front();
        errors.erase(errors.begin());
        return error;
    }

    struct Entry
    {
        const char* name;
        void* address;
    };

    // Built on the first lookup and then shared by all drivers. It holds nothing that belongs to
    // one driver; entry points a driver lacks are filtered in GetProcAddress.
    const std::map<std::string, void*>& Table()
    {
        static const std::map<std::string, void*> table = [] {
            std::map<std::string, void*> all;
// The name serves both as key and as template argument, so a recorder logs the name it was built
// with even when its address is stored under a second key.
#define FAKE_RECORDER(name, type) all[#name] = reinterpret_cast<void*>(&Recorder<type, #name>::Call);
            // Recorders go in first for the whole entry point list, and the answering functions
            // then replace some of them. In the reverse order the recorders would overwrite the
            // answers with zeros.
            GLES_ENTRY_POINTS(FAKE_RECORDER)
#undef FAKE_RECORDER
            const Entry answers[] = {
                { "glGetString", reinterpret_cast<void*>(&FakeGetString) },
                { "glGetStringi", reinterpret_cast<void*>(&FakeGetStringi) },
                { "glGetIntegerv", reinterpret_cast<void*>(&FakeGetIntegerv) },
                { "glGetIntegeri_v", reinterpret_cast<void*>(&FakeGetIntegeri_v) },
                { "glGenTextures", reinterpret_cast<void*>(&FakeglGenTextures) },
                { "glGenBuffers", reinterpret_cast<void*>(&FakeglGenBuffers) },
                { "glGenFramebuffers", reinterpret_cast<void*>(&FakeglGenFramebuffers) },
                { "glGenRenderbuffers", reinterpret_cast<void*>(&FakeglGenRenderbuffers) },
                { "glGenSamplers", reinterpret_cast<void*>(&FakeglGenSamplers) },
                { "glGenQueries", reinterpret_cast<void*>(&FakeglGenQueries) },
                { "glGenVertexArrays", reinterpret_cast<void*>(&FakeglGenVertexArrays) },
                { "glCreateShader", reinterpret_cast<void*>(&FakeCreateShader) },
                { "glCreateProgram", reinterpret_cast<void*>(&FakeCreateProgram) },
                { "glBindTexture", reinterpret_cast<void*>(&FakeBindTexture) },
                { "glTexStorage2D", reinterpret_cast<void*>(&FakeTexStorage2D) },
                { "glTexImage2D", reinterpret_cast<void*>(&FakeTexImage2D) },
                { "glGetTexParameteriv", reinterpret_cast<void*>(&FakeGetTexParameteriv) },
                { "glFramebufferTexture2D", reinterpret_cast<void*>(&FakeFramebufferTexture2D) },
                { "glCheckFramebufferStatus", reinterpret_cast<void*>(&FakeCheckFramebufferStatus) },
                { "glGetFramebufferAttachmentParameteriv",
                  reinterpret_cast<void*>(&FakeGetFramebufferAttachmentParameteriv) },
                { "glGetShaderiv", reinterpret_cast<void*>(&FakeGetShaderiv) },
                { "glGetProgramiv", reinterpret_cast<void*>(&FakeGetProgramiv) },
                { "glGetShaderInfoLog", reinterpret_cast<void*>(&FakeGetShaderInfoLog) },
                { "glGetProgramInfoLog", reinterpret_cast<void*>(&FakeGetProgramInfoLog) },
                { "glGetShaderSource", reinterpret_cast<void*>(&FakeGetShaderSource) },
                { "glMapBufferRange", reinterpret_cast<void*>(&FakeMapBufferRange) },
                { "glGetQueryObjectuiv", reinterpret_cast<void*>(&FakeGetQueryObjectuiv) },
                { "glGetQueryObjectui64v", reinterpret_cast<void*>(&FakeGetQueryObjectui64v) },
                { "glIsVertexArray", reinterpret_cast<void*>(&FakeIsVertexArray) },
                { "glGetError", reinterpret_cast<void*>(&FakeGetError) },
                { "glGetInternalformativ", reinterpret_cast<void*>(&FakeGetInternalformativ) },
            };
            for (const Entry& entry : answers)
                all[entry.name] = entry.address;
            // Names the layer only asks for with their extension suffix.
            all["glTexPageCommitmentARB"] = all["glTexPageCommitment"];
            return all;
        }();
        return table;
    }
}

int FakeDriverGLES::Count(const char* name) const
{
    int count = 0;
    for (const FakeCallGLES& call : calls)
        count += call.name == name ? 1 : 0;
    return count;
}

// Returns copies, so the result stays usable after the log is cleared.
std::vector<FakeCallGLES> FakeDriverGLES::Calls(const char* name) const
{
    std::vector<FakeCallGLES> matching;
    for (const FakeCallGLES& call : calls)
        if (call.name == name)
            matching.push_back(call);
    return matching;
}

// The outer loop runs over the log, so results keep call order and not the order of names: calls
// A, B, A filtered by { B, A } give A, B, A. A name listed twice would return its calls twice.
std::vector<FakeCallGLES> FakeDriverGLES::Calls(std::initializer_list<const char*> names) const
{
    std::vector<FakeCallGLES> matching;
    for (const FakeCallGLES& call : calls)
        for (const char* name : names)
            if (call.name == name)
                matching.push_back(call);
    return matching;
}

// Names without arguments, for tests that care only about the sequence of calls.
std::vector<std::string> FakeDriverGLES::CallNames() const
{
    std::vector<std::string> names;
    for (const FakeCallGLES& call : calls)
        names.push_back(call.name);
    return names;
}

// Describes a desktop 4.5 core driver. It must run before the API is initialised against the
// driver. It replaces the integers and extensions outright, so a test makes its own changes
// afterwards; the call log and other fields are left alone.
void FakeDriverGLES::SetUpDesktopCore45()
{
    vendor = "Mesa";
    renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    version = "4.5 (Core Profile) Mesa 22.3.6";
    // The major and minor numbers have to agree with the version string above. Limits not listed
    // here read as 0.
    integers = {
        { GL_MAJOR_VERSION, 4 },
        { GL_MINOR_VERSION, 5 },
        { GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 96 },
        { GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 32 },
        { GL_MAX_TEXTURE_SIZE, 16384 },
        { GL_MAX_CUBE_MAP_TEXTURE_SIZE, 16384 },
        { GL_MAX_RENDERBUFFER_SIZE, 16384 },
        { GL_MAX_COLOR_ATTACHMENTS, 8 },
        { GL_MAX_SAMPLES, 4 },
        { GL_MAX_VERTEX_ATTRIBS, 32 },
        { GL_MAX_UNIFORM_BUFFER_BINDINGS, 84 },
        { GL_MAX_UNIFORM_BLOCK_SIZE, 65536 },
        { GL_MAX_TRANSFORM_FEEDBACK_BUFFERS, 4 },
        { GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, 32 },
        { GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, 32 },
        { GL_MAX_VERTEX_UNIFORM_COMPONENTS, 16384 },
        { GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 16 },
    };
    // The reported extension count follows this list, currently 8, so adding an entry needs no
    // second change.
    extensions = { "GL_ARB_ES2_compatibility", "GL_ARB_ES3_compatibility", "GL_ARB_timer_query", "GL_KHR_debug",
                   "GL_EXT_texture_compression_s3tc", "GL_EXT_texture_filter_anisotropic", "GL_ARB_sparse_texture",
                   "GL_EXT_framebuffer_multisample_blit_scaled" };
}

FakeDriverGLES* FakeDriverGLES::Current()
{
    return s_Current;
}

void* FakeDriverGLES::GetProcAddress(const char* name)
{
    // A name in missing is refused even though the table has it, which is how a test imitates a
    // driver without that function. It affects lookups only: an address fetched earlier keeps
    // working.
    if (s_Current == nullptr || s_Current->missing.count(name) != 0)
        return nullptr;
    const std::map<std::string, void*>& table = Table();
    auto found = table.find(name);
    return found != table.end() ? found->second : nullptr;
}

// Saves the previous driver before replacing it, so scopes can nest. Only the address is kept; the
// driver has to outlive the scope, as it does in FakeApiFixtureGLES, where it is declared first.
ScopedFakeDriverGLES::ScopedFakeDriverGLES(FakeDriverGLES& driver) : m_Previous(s_Current)
{
    s_Current = &driver;
}

ScopedFakeDriverGLES::~ScopedFakeDriverGLES()
{
    // Scopes must end in reverse order of creation, or a driver that is already gone could become
    // current again.
    s_Current = m_Previous;
}
