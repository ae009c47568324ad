#pragma once
// A GL driver made of recorders, for tests of the GL layer without a GPU.
// Every entry point of the layer's table records its name and arguments;
// the queries answer from the fields below. Install one with
// ScopedFakeDriverGLES and hand FakeDriverGLES::GetProcAddress to the layer.
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

struct FakeCallGLES
{
    std::string name;
    std::vector<int64_t> args;
};

struct FakeDriverGLES
{
    // What glGetString answers.
    std::string vendor = "Fake Vendor";
    std::string renderer = "Fake Renderer";
    std::string version = "4.5 (Core Profile) Fake 1.0";
    std::vector<std::string> extensions;
    // glGetIntegerv answers, also those of glGetInternalformativ and
    // glGetTexParameteriv; unlisted names give 0 (GL_NUM_EXTENSIONS the
    // list's size).
    std::map<GLenum, GLint> integers;
    // Probe framebuffers with a colour texture of these internal formats
    // are incomplete.
    std::set<GLenum> incompleteFormats;
    // When set, every framebuffer check answers it.
    GLenum forcedFramebufferStatus = 0;
    // Attachment answers of glGetFramebufferAttachmentParameteriv.
    std::map<GLenum, GLint> attachmentNames;
    std::map<GLenum, GLint> attachmentTypes;
    // Texture names whose storage is already immutable.
    std::set<GLuint> immutableTextures;
    // Query results.
    std::map<GLuint, GLuint64> timestamps;
    bool queryAvailable = true;
    // Shader and program answers.
    GLint compileStatus = 1;
    GLint linkStatus = 1;
    std::string infoLog;
    std::string shaderSource;
    // What glMapBufferRange hands out.
    std::vector<uint8_t> mappedBytes;
    // What glGetError answers, oldest first; then GL_NO_ERROR.
    std::vector<GLenum> pendingErrors;
    // Entry points the lookup answers null for.
    std::set<std::string> missing;

    std::vector<FakeCallGLES> calls;
    GLuint nextName = 1;
    std::map<GLuint, GLenum> textureFormats;
    GLuint boundTexture2D = 0;
    GLuint attachedColor = 0;

    int Count(const char* name) const;
    // The calls of one function, in order.
    std::vector<FakeCallGLES> Calls(const char* name) const;
    // The calls of any of the functions, in order.
    std::vector<FakeCallGLES> Calls(std::initializer_list<const char*> names) const;
    // Names of every call since the last ClearCalls, in order.
    std::vector<std::string> CallNames() const;
    void ClearCalls() { calls.clear(); }

    // A desktop 4.5 core driver like Mesa's: the limits and the extensions
    // the layer reads.
    void SetUpDesktopCore45();

    static FakeDriverGLES* Current();
    static void* GetProcAddress(const char* name);
};

class ScopedFakeDriverGLES
{
public:
    explicit ScopedFakeDriverGLES(FakeDriverGLES& driver);
    ~ScopedFakeDriverGLES();
    ScopedFakeDriverGLES(const ScopedFakeDriverGLES&) = delete;
    ScopedFakeDriverGLES& operator=(const ScopedFakeDriverGLES&) = delete;

private:
    FakeDriverGLES* m_Previous;
};
