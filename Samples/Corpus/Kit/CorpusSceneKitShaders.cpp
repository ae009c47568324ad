// The corpus games' shaders beyond the lit one: a game's own, from its
// folder, and the terrain's, which a game with a terrain includes.
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Samples/Corpus/Kit/CorpusSceneKit.h"

#include <fstream>
#include <sstream>

namespace corpusshaders
{
    // Fails only when the file can't be opened, and then leaves text as it was; an empty file
    // counts as read and gives an empty string.
    bool ReadFile(const std::string& path, std::string& text)
    {
        // Binary mode keeps the bytes as they are on disk, with no line-ending translation.
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return false;
        std::ostringstream contents;
        contents << file.rdbuf();
        text = contents.str();
        return true;
    }

    // The program's text with each keyword defined after its version line.
    std::string WithDefines(const std::string& glsl, const std::vector<std::string>& keywords)
    {
        std::string defines;
        for (const std::string& keyword : keywords)
            defines += "#define " + keyword + " 1\n";
        // Looks for #version at the very first character only, since GLSL wants that directive
        // before any other code.
        const size_t versionLine = glsl.rfind("#version", 0) == 0 ? glsl.find('\n') : std::string::npos;
        if (versionLine == std::string::npos)
            return defines + glsl;
        // The + 1 keeps the newline with the version line, so the first define starts a line of
        // its own: "#version 300 es\nvoid main" with META becomes "#version 300 es\n#define META
        // 1\nvoid main".
        return glsl.substr(0, versionLine + 1) + defines + glsl.substr(versionLine + 1);
    }

    // Each vertex input the program declares, fed from its mesh channel.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> InputBindings(const std::string& glsl)
    {
        // The bindings come out in this table's order, whatever order the program declares its
        // inputs in. An input counts as used when its name appears anywhere in the text, even
        // inside an #ifdef block whose keyword is off.
        const struct
        {
            const char* input;
            std::uint32_t channel;
            std::uint32_t component;
        } kInputs[] = {{"in_POSITION0", kShaderChannelVertex, kVertexCompVertex},
                       {"in_NORMAL0", kShaderChannelNormal, kVertexCompNormal},
                       {"in_COLOR0", kShaderChannelColor, kVertexCompColor},
                       {"in_TEXCOORD0", kShaderChannelTexCoord0, kVertexCompTexCoord0}};
        std::vector<std::pair<std::uint32_t, std::uint32_t>> bindings;
        for (const auto& input : kInputs)
            if (glsl.find(input.input) != std::string::npos)
                bindings.emplace_back(input.channel, input.component);
        return bindings;
    }
}

// Builds one program per keyword set, so {{}, {"META"}} gives a plain variant and one with META
// defined, both under a single shader. The ID returned is what a game passes to Material; 0 means
// a source file could not be read.
std::int64_t CorpusGameWriter::GameShader(const char* file, const std::vector<std::vector<std::string>>& keywordSets,
                                          const std::vector<std::int64_t>& dependencies)
{
    const std::string base = AppendPathName(m_SourceFolder, file);
    std::string text, glsl;
    if (!corpusshaders::ReadFile(base + ".shader", text) || !corpusshaders::ReadFile(base + ".glsl", glsl))
    {
        ErrorString(Format("The corpus game's shader '%s' (.shader and .glsl) could not be read", base.c_str()));
        // The failure is also kept on the writer, so it isn't lost when a caller uses the 0
        // unchecked.
        m_Mistaken = true;
        return 0;
    }
    std::vector<std::vector<std::uint8_t>> programs;
    for (const std::vector<std::string>& keywords : keywordSets)
    {
        const std::string variant = corpusshaders::WithDefines(glsl, keywords);
        programs.push_back(SampleProgramEntry(variant, corpusshaders::InputBindings(variant), keywords));
    }
    // The ID is taken only once both files are read, so a failed shader uses up no number.
    const std::int64_t pathID = m_NextAssetID++;
    m_OtherShaders.emplace_back(pathID, SampleShaderBytes(text, programs, dependencies));
    return pathID;
}

void CorpusGameWriter::BlitCopyShader()
{
    m_OtherShaders.emplace_back(
        m_NextAssetID++, SampleShaderBytes(GetBuiltinBlitCopyShaderText(), {GetBuiltinBlitCopyShaderProgram()}, {}));
}

// Adds seven shaders under consecutive IDs: starting from 10, the terrain ones get 10, 12 and 14,
// the detail ones 11, 13 and 15, and the billboard tree 16. Reordering these calls shifts the IDs
// of everything added later.
void CorpusGameWriter::TerrainShaders()
{
    for (int which = 0; which < 3; ++which)
    {
        m_OtherShaders.emplace_back(m_NextAssetID++, SampleShaderBytes(GetBuiltinTerrainShaderText(which),
                                                                       GetBuiltinTerrainShaderPrograms(which), {}));
        m_OtherShaders.emplace_back(m_NextAssetID++, SampleShaderBytes(GetBuiltinDetailShaderText(which),
                                                                       GetBuiltinDetailShaderPrograms(which), {}));
    }
    m_OtherShaders.emplace_back(m_NextAssetID++, SampleShaderBytes(GetBuiltinBillboardTreeShaderText(),
                                                                   GetBuiltinBillboardTreeShaderPrograms(), {}));
}
