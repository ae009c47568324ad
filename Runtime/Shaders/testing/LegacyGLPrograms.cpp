/*
 * Turns shaders stored for core OpenGL into shaders that also carry a legacy variant, by rewriting
 * GLSL text, binary program entries and the shader script. AddLegacyGLPrograms drives it: each
 * entry gets a twin appended through LegacyGLEntryOfCoreEntry, which rewrites its code with
 * LegacyGLSLOfCoreProgram, and then the script is split so that each device family refers to its
 * own half. The two steps must agree on one number, the count of entries before the twins were
 * added, since it is the distance between an entry and its twin.
 */
#include "Runtime/Shaders/testing/LegacyGLPrograms.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include <cstring>
#include <regex>

namespace
{
    const char kCoreTags[] = "\"glcore gles gles3 \"";
    const char kLegacyTag[] = "\"opengl \"";

    // Reads four bytes with the lowest first, starting from the highest so that each shift makes
    // room for the next. The bytes 2C 01 00 00 give 0x12C, which is 300. WriteWord is its inverse.
    uint32_t ReadWord(const std::vector<uint8_t>& bytes, size_t at)
    {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | bytes[at + size_t(i)];
        return value;
    }

    void WriteWord(std::vector<uint8_t>& out, uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(uint8_t(value >> shift));
    }

    // A string is a length word, its bytes and padding up to a multiple of four, counted from the
    // start of the entry. With a length of 5 at offset 24 the text ends at 33 and the result is
    // 36.
    size_t PaddedStringEnd(const std::vector<uint8_t>& bytes, size_t at)
    {
        const size_t end = at + 4 + ReadWord(bytes, at);
        return (end + 3) / 4 * 4;
    }

    // The end of the block that opens at `open` (a '{'), or npos.
    size_t BlockEnd(const std::string& text, size_t open)
    {
        // Every brace counts, whatever surrounds it, so nested blocks are skipped correctly as
        // long as the braces in the text balance.
        int depth = 0;
        for (size_t i = open; i < text.size(); ++i)
        {
            if (text[i] == '{')
                ++depth;
            else if (text[i] == '}' && --depth == 0)
                return i;
        }
        return std::string::npos;
    }
}

namespace
{
    struct FixedInput
    {
        const char* semantic;
        const char* attribute;
        int width;
    };

    // The legacy device feeds these channels through the fixed-function
    // arrays only; other inputs stay generic attributes.
    const FixedInput kFixedInputs[] = {
        {"POSITION0", "gl_Vertex", 4},
        {"NORMAL0", "gl_Normal", 3},
        {"COLOR0", "gl_Color", 4},
        {"TEXCOORD0", "gl_MultiTexCoord0", 4},
        {"TEXCOORD1", "gl_MultiTexCoord1", 4},
        {"TEXCOORD2", "gl_MultiTexCoord2", 4},
        {"TEXCOORD3", "gl_MultiTexCoord3", 4},
    };

    int WidthOf(const std::string& type)
    {
        return type == "float" ? 1 : type[type.size() - 1] - '0';
    }

    // The fixed attribute read as the declared type.
    std::string AsDeclared(const FixedInput& input, const std::string& type)
    {
        // Cuts or widens the built-in attribute so that expressions keep their types: a vec2
        // in_TEXCOORD0 becomes gl_MultiTexCoord0.xy, and a vec4 in_NORMAL0 becomes vec4(gl_Normal,
        // 0.0). Widening by one component is enough, because the narrowest attribute in the table
        // has three.
        const int width = WidthOf(type);
        if (width == input.width)
            return input.attribute;
        if (width < input.width)
            return std::string(input.attribute) + "." + std::string("xyzw").substr(0, size_t(width));
        return type + "(" + input.attribute + ", 0.0)";
    }

    std::string WithFixedFunctionInputs(std::string text)
    {
        for (const FixedInput& input : kFixedInputs)
        {
            const std::regex declaration(std::string("in (float|vec[234]) in_") + input.semantic + ";[ \\t]*\\n?");
            std::smatch found;
            if (!std::regex_search(text, found, declaration))
                continue;
            // Must be computed before `text` is assigned, as the match refers into the old string.
            // The declaration is then cut out and the remaining uses replaced; the word boundaries
            // keep in_TEXCOORD1 from matching inside in_TEXCOORD10.
            const std::string replacement = AsDeclared(input, found[1].str());
            text = found.prefix().str() + found.suffix().str();
            text = std::regex_replace(text, std::regex(std::string("\\bin_") + input.semantic + "\\b"), replacement);
        }
        return text;
    }
}

std::string LegacyGLSLOfCoreProgram(const std::string& coreGLSL)
{
    static const std::regex kVersion("^#version 150[^\\n]*");
    static const std::regex kMatrixUniforms("uniform mat4 (glstate_matrix_mvp|glstate_matrix_modelview0);[ \\t]*\\n?");
    static const std::regex kMvp("\\bglstate_matrix_mvp\\b");
    static const std::regex kModelView("\\bglstate_matrix_modelview0\\b");
    std::string text = std::regex_replace(coreGLSL, kVersion, "#version 150 compatibility",
                                          std::regex_constants::format_first_only);
    // The declarations have to go before the names are replaced. Otherwise they would turn into
    // declarations of the built-in matrices, and this pattern would no longer find them.
    text = std::regex_replace(text, kMatrixUniforms, "");
    text = std::regex_replace(text, kMvp, "gl_ModelViewProjectionMatrix");
    text = std::regex_replace(text, kModelView, "gl_ModelViewMatrix");
    return WithFixedFunctionInputs(text);
}

std::vector<uint8_t> LegacyGLEntryOfCoreEntry(const std::vector<uint8_t>& coreEntry)
{
    // magic, type, three zero words, the keywords, the code, then the rest.
    if (coreEntry.size() < 24)
        return coreEntry;
    const uint32_t type = ReadWord(coreEntry, 4);
    if (type < kShaderGpuProgramGLCore32 || type > kShaderGpuProgramGLCore43)
        return coreEntry;
    // Five words precede the keyword count, hence 20, and the count itself makes up the 24 bytes
    // required above. After the loop `at` stands on the length word of the code.
    size_t at = 20;
    const uint32_t keywords = ReadWord(coreEntry, at);
    at += 4;
    for (uint32_t i = 0; i < keywords; ++i)
        at = PaddedStringEnd(coreEntry, at);
    const size_t codeEnd = PaddedStringEnd(coreEntry, at);
    const std::string code(reinterpret_cast<const char*>(coreEntry.data()) + at + 4, ReadWord(coreEntry, at));

    std::vector<uint8_t> entry(coreEntry.begin(), coreEntry.begin() + long(at));
    // The type word is stored lowest byte first, so the enum value goes into byte 4 and the other
    // three are cleared. This holds for values below 256.
    entry[4] = uint8_t(kShaderGpuProgramGLLegacy);
    entry[5] = entry[6] = entry[7] = 0;
    const std::string legacy = LegacyGLSLOfCoreProgram(code);
    WriteWord(entry, uint32_t(legacy.size()));
    entry.insert(entry.end(), legacy.begin(), legacy.end());
    while (entry.size() % 4 != 0)
        entry.push_back(0);
    // What follows the code is copied unchanged from its old offset. The padding above puts it on
    // a four-byte boundary again, even though the new text has another length.
    entry.insert(entry.end(), coreEntry.begin() + long(codeEnd), coreEntry.end());
    return entry;
}

std::string ShaderTextForBothGLDevices(const std::string& text, int legacyOffset)
{
    static const std::regex kIndex("GpuProgramIndex ([0-9]+)");
    // A tagged sub-program has its tag between the word and the brace, so it does not match and is
    // copied through as it is.
    static const char kUntagged[] = "SubProgram {";
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(kUntagged); at != std::string::npos; at = text.find(kUntagged, from))
    {
        const size_t open = at + std::strlen(kUntagged) - 1;
        const size_t close = BlockEnd(text, open);
        if (close == std::string::npos)
            break;
        const std::string body = text.substr(open, close + 1 - open);
        std::string legacyBody;
        std::smatch index;
        // With an offset of 8, "SubProgram { GpuProgramIndex 3 }" yields a core block with index 3
        // and an "opengl " block with index 11. A block without an index is repeated unchanged
        // under both tags.
        if (std::regex_search(body, index, kIndex))
            legacyBody = index.prefix().str() + "GpuProgramIndex " +
                         std::to_string(std::stoi(index[1].str()) + legacyOffset) + index.suffix().str();
        else
            legacyBody = body;
        out += text.substr(from, at - from) + "SubProgram " + kCoreTags + " " + body + " SubProgram " + kLegacyTag +
               " " + legacyBody;
        from = close + 1;
    }
    return out + text.substr(from);
}

void AddLegacyGLPrograms(ShaderAssetBuilder& shader)
{
    // Taken before the loop because the vector grows inside it. The twin of entry i lands at count
    // + i, and entries of other types are duplicated too, which keeps that distance the same for
    // all.
    const size_t count = shader.entries.size();
    for (size_t i = 0; i < count; ++i)
        shader.entries.push_back(LegacyGLEntryOfCoreEntry(shader.entries[i]));
    shader.script = ShaderTextForBothGLDevices(shader.script, int(count));
}
