/*
 * Prepares GLSL text for one stage and turns the attributes of a linked program into channel
 * bindings. InsertStageDefines works on strings alone; BindAttributeChannel picks a target
 * component from the fixed table or from the location, then looks the channel up by name. Neither
 * keeps state between calls, so the bindings build up only in the caller's ChannelAssigns.
 */
#include "Runtime/GfxDevice/opengl/GlslSourceGL.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>

namespace
{
    struct FixedAttribute
    {
        const char* attribute;
        int component;
        const char* channel;
    };

    // Searched from the top by prefix, and the first match wins, so the order counts wherever one
    // name begins another.
    const FixedAttribute kFixedAttributes[] = {
        { "gl_Vertex", kVertexCompVertex, "Vertex" },
        { "gl_Color", kVertexCompColor, "Color" },
        { "gl_Normal", kVertexCompNormal, "Normal" },
        { "gl__unused__", kVertexCompTexCoord, "" },
        { "gl_MultiTexCoord0", kVertexCompTexCoord0, "TexCoord" },
        { "gl_MultiTexCoord1", kVertexCompTexCoord0 + 1, "TexCoord1" },
        { "gl_MultiTexCoord2", kVertexCompTexCoord0 + 2, "TexCoord2" },
        { "gl_MultiTexCoord3", kVertexCompTexCoord0 + 3, "TexCoord3" },
        { "gl_MultiTexCoord4", kVertexCompTexCoord0 + 4, "TexCoord4" },
        { "gl_MultiTexCoord5", kVertexCompTexCoord0 + 5, "TexCoord5" },
        { "gl_MultiTexCoord6", kVertexCompTexCoord0 + 6, "TexCoord6" },
        { "gl_MultiTexCoord7", kVertexCompTexCoord0 + 7, "TexCoord7" },
    };
}

namespace glsl
{
    std::string InsertStageDefines(const std::string& code, const char* stage)
    {
        size_t at = 0;
        // GLSL allows only comments and white space before #version, so the defines have to follow
        // its line.
        const size_t version = code.find("#version ");
        if (version != std::string::npos)
        {
            const size_t lineEnd = code.find('\n', version);
            if (lineEnd != std::string::npos)
                at = lineEnd + 1;
        }
        // The precision words are defined to nothing, so text that uses them also compiles under
        // desktop versions that lack them.
        std::string defines = "#define highp\n#define mediump\n#define lowp\n#define ";
        defines += stage;
        defines += "\n";
        std::string result = code;
        result.insert(at, defines);
        return result;
    }

    void BindAttributeChannel(ChannelAssigns& assigns, const char* name, int location)
    {
        // For a generic attribute at location 3 this gives 12 + 3 = 15. A "gl_" name replaces it
        // below and ignores the location.
        int component = kVertexCompAttrib0 + location;
        std::string channelName = name;
        if (BeginsWith(name, "gl_"))
        {
            // Reset so that a search without a match can be told from a hit.
            component = kVertexCompNone;
            for (const FixedAttribute& fixed : kFixedAttributes)
            {
                if (BeginsWith(name, fixed.attribute))
                {
                    component = fixed.component;
                    channelName = fixed.channel;
                    break;
                }
            }
            if (component == kVertexCompNone)
                ErrorString(std::string("Unrecognized vertex attribute: ") + name);
        }
        else if (location < 0 || component >= kVertexCompCount)
            component = kVertexCompNone;
        const ShaderChannel channel = GetShaderChannelFromName(channelName);
        // A component alone is not enough: gl_MultiTexCoord5 has one, but no channel answers to
        // "TexCoord5", so it is not bound.
        if (channel != kShaderChannelNone)
            assigns.Bind(channel, VertexComponent(component));
    }
}
