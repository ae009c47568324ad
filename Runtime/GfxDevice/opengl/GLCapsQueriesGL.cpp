/*
 * Answers the capability questions from the GL context current on the calling thread, from sysfs
 * and from GLX. The integer and boolean queries first drain old errors, then ask, then take
 * glGetError as the verdict, so an error pending beforehand is discarded and no later check sees
 * it. The object holds no state, so one shared instance serves whichever context is current at the
 * time of the call.
 */
#include "Runtime/GfxDevice/opengl/GLCapsQueries.h"
#include <GL/glew.h>
#include <GL/glx.h>
#include <GL/glxext.h>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <glob.h>
#include <string>

namespace
{
    // The first hexadecimal number of a sysfs attribute file; 0 when unreadable.
    int ReadHexFile(const std::string& path)
    {
        FILE* file = fopen(path.c_str(), "r");
        if (file == nullptr)
            return 0;
        char text[32] = {};
        const bool read = fgets(text, sizeof(text), file) != nullptr;
        fclose(file);
        // Base 16 accepts the 0x prefix and stops at the newline: "0x1234\n" gives 4660.
        return read ? static_cast<int>(strtol(text, nullptr, 16)) : 0;
    }

    // Errors left by earlier calls must not be blamed on the next query.
    void DrainErrors()
    {
        // The bound ends the loop if glGetError keeps returning an error, as it can without a
        // usable context.
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
        {
        }
    }

    class CurrentContextCapsQueries : public GLCapsQueries
    {
    public:
        const char* GetString(unsigned name) const override
        {
            return reinterpret_cast<const char*>(glGetString(name));
        }
        bool GetInteger(unsigned name, int& value) const override
        {
            return GetIntegers(name, &value, 1);
        }
        bool GetIntegers(unsigned name, int* values, int) const override
        {
            DrainErrors();
            glGetIntegerv(name, values);
            return glGetError() == GL_NO_ERROR;
        }
        bool GetQueryCounterBits(unsigned target, int& bits) const override
        {
            // The entry point is null when the loader found none; that counts as a failed query.
            if (glGetQueryiv == nullptr)
                return false;
            DrainErrors();
            glGetQueryiv(target, GL_QUERY_COUNTER_BITS, &bits);
            return glGetError() == GL_NO_ERROR;
        }
        bool GetBoolean(unsigned name) const override
        {
            GLboolean value = GL_FALSE;
            DrainErrors();
            glGetBooleanv(name, &value);
            // A failed query reads as false, the same as a real GL_FALSE.
            return glGetError() == GL_NO_ERROR && value == GL_TRUE;
        }
        void GetDisplayPCIIDs(int& vendorID, int& deviceID) const override
        {
            vendorID = deviceID = 0;
            glob_t cards = {};
            // glob sorts its matches, so with several cards the first path by name is used, card0
            // before card1.
            if (glob("/sys/class/drm/card[0-9]*/device/vendor", 0, nullptr, &cards) == 0 && cards.gl_pathc > 0)
            {
                const std::string vendorPath = cards.gl_pathv[0];
                vendorID = ReadHexFile(vendorPath);
                // Cutting the six letters of "vendor" leaves the directory with its slash:
                // ".../card0/device/vendor" becomes ".../card0/device/device".
                deviceID = ReadHexFile(vendorPath.substr(0, vendorPath.size() - 6) + "device");
            }
            // Also reached when nothing matched; the zeroed structure makes that valid.
            globfree(&cards);
        }
        int GetVideoMemoryMB() const override
        {
            // Only GLX contexts answer the renderer query; on EGL the
            // caller's default applies. The extension must be listed: the
            // dispatch library hands out stubs for names it does not know.
            Display* display = glXGetCurrentDisplay();
            if (display == nullptr || glXGetCurrentContext() == nullptr)
                return 0;
            const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
            if (extensions == nullptr || strstr(extensions, "GLX_MESA_query_renderer") == nullptr)
                return 0;
            auto query = reinterpret_cast<PFNGLXQUERYCURRENTRENDERERINTEGERMESAPROC>(
                glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryCurrentRendererIntegerMESA")));
            unsigned int megabytes = 0;
            if (query == nullptr || !query(GLX_RENDERER_VIDEO_MEMORY_MESA, &megabytes))
                return 0;
            // Clamped because a larger unsigned value would not fit the int result.
            return megabytes > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(megabytes);
        }
    };
}

const GLCapsQueries& GetCurrentContextCapsQueries()
{
    static CurrentContextCapsQueries queries;
    return queries;
}
