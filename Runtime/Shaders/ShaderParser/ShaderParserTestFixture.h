#pragma once
// Shared by the parser suites: runs PreParseShader and keeps the tree and the
// messages for inspection.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include <cstring>
#include <string>

namespace ShaderParserTesting
{
    struct ParsedShaderFixture
    {
        ShaderErrors errors;
        Prismal::ParserShader* parsedForm = nullptr;

        ~ParsedShaderFixture() { DestroyTree(); }

        void DestroyTree() { NORVO_DELETE(parsedForm, kMemShader); }

        // Parses with the null device's renderer unless told otherwise.
        Prismal::ParserShader* Parse(const std::string& text, GfxDeviceRenderer renderer = kGfxRendererNull)
        {
            DestroyTree();
            errors.Clear();
            parsedForm = PreParseShader(text.c_str(), text.size(), renderer, errors);
            return parsedForm;
        }

        // The one message of the parse; empty when there are none or several.
        std::string OnlyMessage() const
        {
            return errors.GetErrorCount() == 1 ? errors.begin()->message : std::string();
        }

        const Prismal::ParserPass& PassAt(size_t subShader, size_t pass) const
        {
            return static_cast<const Prismal::ParserPass&>(*parsedForm->m_SubShaders[subShader]->m_Passes[pass]);
        }

        // The state of the first pass of a shader whose only pass holds the commands.
        const Prismal::ParserShaderState* ParsePassState(const std::string& commands)
        {
            if (Parse("Shader \"\" { SubShader { Pass { " + commands + " } } }") == nullptr)
                return nullptr;
            return &PassAt(0, 0).m_State;
        }
    };

    inline std::string PropertyNameOf(const Prismal::FastPropertyName& name)
    {
        return name.IsValid() ? name.GetName() : "";
    }
}
