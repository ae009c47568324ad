/*
 * Turns a blob of GLSL text into a linked GL program and later feeds packed parameter values to
 * it. On construction the text is split into stages, compiled, given its attribute locations and
 * linked; then the program's parameters are read into tables, and only after that can it count as
 * supported. Applying the program walks a byte buffer whose records index those same tables, so
 * buffer and tables must belong together. The registered maker function is how the GPU program
 * factory reaches this class.
 */
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLSLUtilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/GlslParamsGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstring>

namespace
{
    // One vertex input: two spellings of its GLSL name, the mesh channel that feeds it, and the
    // vertex component and attribute location it gets.
    struct AttributeRow
    {
        const char* name;
        const char* alternateName;
        const char* channelName;
        int component;
        int location;
    };

    // Component 3 has no input, so from TexCoord on the location is the component minus one:
    // TexCoord3 is component 7 at location 6. BindVProgAttrbutes applies the same rule to the
    // tangent.
    const AttributeRow g_GLSLESAttributes[] = {
        { "_glesVertex", "in_POSITION0", "Vertex", 0, 0 },
        { "_glesColor", "in_COLOR0", "Color", 1, 1 },
        { "_glesNormal", "in_NORMAL0", "Normal", 2, 2 },
        { "_gles_unused__", "_gles_unused__", "", 3, -1 },
        { "_glesMultiTexCoord0", "in_TEXCOORD0", "TexCoord", 4, 3 },
        { "_glesMultiTexCoord1", "in_TEXCOORD1", "TexCoord1", 5, 4 },
        { "_glesMultiTexCoord2", "in_TEXCOORD2", "TexCoord2", 6, 5 },
        { "_glesMultiTexCoord3", "in_TEXCOORD3", "TexCoord3", 7, 6 },
        { "_glesMultiTexCoord4", "in_TEXCOORD4", "TexCoord4", 8, 7 },
        { "_glesMultiTexCoord5", "in_TEXCOORD5", "TexCoord5", 9, 8 },
        { "_glesMultiTexCoord6", "in_TEXCOORD6", "TexCoord6", 10, 9 },
        { "_glesMultiTexCoord7", "in_TEXCOORD7", "TexCoord7", 11, 10 },
    };

    const char kTooManyAttributes[] = "Shader uses too many vertex attributes for this platform";

    bool Contains(const std::string& text, const char* part)
    {
        return text.find(part) != std::string::npos;
    }

    // Counts matches that do not overlap: "aa" occurs once in "aaa". The part must not be empty,
    // or the search would never advance.
    int CountOccurrences(const std::string& text, const char* part)
    {
        int count = 0;
        const size_t length = strlen(part);
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + length))
            ++count;
        return count;
    }

    // Text of nothing but white space becomes empty, which CompileProgram takes as a stage that is
    // absent.
    std::string Trimmed(const std::string& text)
    {
        const char* const space = " \n\t";
        const size_t first = text.find_first_not_of(space);
        if (first == std::string::npos)
            return std::string();
        const size_t last = text.find_last_not_of(space);
        return text.substr(first, last - first + 1);
    }

    // Relies on the ES levels standing together in the enum, from kGfxLevelES2 to
    // kGfxLevelES31AEP.
    bool IsESLevel(GfxDeviceLevelGL level)
    {
        return level >= kGfxLevelES2 && level <= kGfxLevelES31AEP;
    }

    // Leading white space and whole '#' lines of a fragment text.
    size_t DirectiveHeadLength(const std::string& text)
    {
        // For "#version 100\nvoid main() {}" the result is 13, the index of the 'v' in void. Text
        // inserted there follows the directives and precedes the first statement.
        size_t at = 0;
        for (;;)
        {
            while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
                ++at;
            if (at >= text.size() || text[at] != '#')
                return at;
            const size_t lineEnd = text.find('\n', at);
            // A directive without a line end reaches to the end of the text, so all of it is head.
            if (lineEnd == std::string::npos)
                return text.size();
            at = lineEnd + 1;
        }
    }

    // Decides the payload size of a record in the packed buffer: 64 bytes when true, 16 when
    // false. Both loops in ApplyGpuProgramGLES depend on it to stay in step.
    bool IsMatrixRecord(const GpuProgramParameters::ValueParameter& param)
    {
        return param.m_IsMatrix || param.m_ArraySize > 1;
    }

    // Copies with memcpy because the cursor need not be aligned for an int, and moves the caller's
    // cursor past the value.
    int32_t ReadInt(const uint8_t*& cursor)
    {
        int32_t value;
        memcpy(&value, cursor, sizeof(value));
        cursor += sizeof(value);
        return value;
    }

    GpuProgram* MakeGlslGpuProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>& source,
                                   CreateGpuProgramOutput& output)
    {
        return NORVO_NEW(GlslGpuProgramGLES, kMemShader)(type, source, output);
    }
}

// Empty code returns before anything is compiled. Otherwise m_NotSupported is set first and
// cleared only at the very end, so that every failure on the way leaves the program marked as
// unsupported.
GlslGpuProgramGLES::GlslGpuProgramGLES(ShaderGpuProgramType type, const dynamic_array<uint8_t>& code,
                                       CreateGpuProgramOutput& output)
    : m_Api(gGL)
{
    m_Reserved = kImplementationKind;
    m_GpuProgramType = type;
    m_ImplementedStage = kShaderVertexFragment;
    if (code.empty())
        return;

    const char* const shaderName = output.m_ShaderName;
    m_NotSupported = true;
    ChannelAssigns& channels = output.CreateChannelAssigns();
    GpuProgramParameters& params = output.CreateParams();
    if (m_Api == nullptr || !Create(type, code, channels))
    {
        printf_console("Note: Creation of internal variant of shader '%s' failed.\n",
                       shaderName != nullptr ? shaderName : "<unknown>");
        return;
    }
    FillParams(m_Program, params, output.m_PropertyNames);
    // Built from the filled tables, so it has to follow FillParams.
    m_UniformCache.Create(&params);

    // Linking is not enough: the textures must also fit the units, of which at most 32 count. If
    // the caps report 48, a program with 33 textures still stays unsupported.
    const int textureUnits = std::min(GetGraphicsCaps().maxTextureImageUnits, 32);
    if (int(params.GetTextureParams().size()) <= textureUnits)
        m_NotSupported = false;
    else
        printf_console("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
                       shaderName != nullptr ? shaderName : "<unknown>");
}

// After a successful link the shader objects are still held, so they are released here together
// with the program.
GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    if (m_Api != nullptr)
    {
        DeleteShaders();
        m_Api->DeleteProgram(m_Program);
    }
    m_UniformCache.Destroy();
}

// Zeroes the names as it goes, so the destructor can call it again after a failed compile without
// deleting a name twice.
void GlslGpuProgramGLES::DeleteShaders()
{
    for (GLuint& shader : m_Shaders)
    {
        m_Api->DeleteShader(shader);
        shader = 0;
    }
}

bool GlslGpuProgramGLES::Create(ShaderGpuProgramType, const dynamic_array<uint8_t>& code, ChannelAssigns& channels)
{
    // Blobs may carry a terminating zero; the text ends there.
    const uint8_t* end = std::find(code.begin(), code.end(), uint8_t(0));
    std::string rest(reinterpret_cast<const char*>(code.data()), size_t(end - code.begin()));

    std::string blocks[5];
    const char* const stageNames[5] = { "VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL" };
    // Each pass takes one stage's block out of rest and keeps the remainder. After the fifth, rest
    // holds just the text shared by the stages, which is why common is taken only now.
    for (int stage = 0; stage < 5; ++stage)
    {
        std::string remainder;
        blocks[stage] = glsl::ExtractDefineBlock(stageNames[stage], rest, &remainder);
        rest.swap(remainder);
    }
    const std::string& common = rest;
    // A block shorter than 3 characters counts as missing and yields an empty string. Adding the
    // common text regardless would make a geometry or tessellation stage out of shared code alone.
    auto optional = [&common](const std::string& block) { return block.size() >= 3 ? common + block : block; };

    // CompileProgram takes hull before domain, while stageNames lists DOMAIN at 3 and HULL at 4;
    // hence index 4 comes before 3.
    return CompileProgram(Trimmed(common + blocks[0]), Trimmed(common + blocks[1]), Trimmed(optional(blocks[2])),
                          Trimmed(optional(blocks[4])), Trimmed(optional(blocks[3])), channels);
}

// GLSL ES 1.00 has no default float precision in fragment shaders, so an ES2 source that states
// none gets one. It goes in behind the leading directives, because #version has to stay in front
// and #extension lines must precede other code.
GLuint GlslGpuProgramGLES::CompileFragmentShader(const std::string& source)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (gles.featureLevel == kGfxLevelES2 && !Contains(source, "precision highp float") &&
        !Contains(source, "precision mediump float"))
    {
        const size_t head = DirectiveHeadLength(source);
        const char* precision =
            gles.hasHighpFloatInFragmentShader ? "precision highp float;\n" : "precision mediump float;\n";
        const std::string withPrecision = source.substr(0, head) + precision + source.substr(head);
        return m_Api->CreateShader(gl::kFragmentShaderStage, withPrecision.c_str());
    }
    return m_Api->CreateShader(gl::kFragmentShaderStage, source.c_str());
}

// Compiles the stages, binds attribute locations and links, in that order. An empty text means
// that the stage is absent. The stage flags and the queries on the program come after the link,
// since they describe a linked program.
bool GlslGpuProgramGLES::CompileProgram(const std::string& vertexText, const std::string& fragmentText,
                                        const std::string& geometry, const std::string& hull,
                                        const std::string& domain, ChannelAssigns& channels)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    ApiGLES& api = *m_Api;

    std::string vertex = vertexText;
    std::string fragment = fragmentText;
    // The version line must come first in the text, so it is added before anything else is. The
    // other stages get no such default: GLSL ES 1.00 does not have them.
    if (IsESLevel(gles.featureLevel))
    {
        if (!vertex.empty() && !Contains(vertex, "#version"))
            vertex = "#version 100\n" + vertex;
        if (!fragment.empty() && !Contains(fragment, "#version"))
            fragment = "#version 100\n" + fragment;
    }

    if (!vertex.empty())
    {
        if (!gles.hasVertexTextureFetch && (Contains(vertex, "texture2D") || Contains(vertex, "tex2D")))
        {
            // Linked without its vertex stage the program would still pass
            // as complete (drivers accept that) and draw nothing sensible.
            ErrorString("GLES20: vprog textures are used, but not supported.\n");
            return false;
        }
        m_Shaders[kShaderVertex] = api.CreateShader(gl::kVertexShaderStage, vertex.c_str());
    }
    if (!fragment.empty())
        m_Shaders[kShaderFragment] = CompileFragmentShader(fragment);
    if (!geometry.empty() && gles.hasGeometryShader)
        m_Shaders[kShaderGeometry] = api.CreateShader(gl::kGeometryShaderStage, geometry.c_str());
    if (!hull.empty() && gles.hasTessellation)
        m_Shaders[kShaderHull] = api.CreateShader(gl::kControlShaderStage, hull.c_str());
    if (!domain.empty() && gles.hasTessellation)
        m_Shaders[kShaderDomain] = api.CreateShader(gl::kEvalShaderStage, domain.c_str());

    bool compiled = true;
    // Goes on after a failure, so that every created stage is checked. The reference matters:
    // CheckShader can overwrite the name of a stage that failed.
    for (GLuint& shader : m_Shaders)
        if (shader != 0 && !api.CheckShader(shader, false))
            compiled = false;
    if (!compiled)
    {
        DeleteShaders();
        return false;
    }

    // Stages that failed to compile were marked invalid: pass 0 for them.
    auto valid = [](GLuint shader) { return shader == ApiGLES::kInvalidValue ? 0u : shader; };
    m_Program = api.CreateGraphicsProgram(valid(m_Shaders[kShaderVertex]), valid(m_Shaders[kShaderHull]),
                                          valid(m_Shaders[kShaderDomain]), valid(m_Shaders[kShaderGeometry]),
                                          valid(m_Shaders[kShaderFragment]));
    // glBindAttribLocation takes effect at the next link, so this has to stand between creating
    // the program and LinkProgram.
    if (!BindVProgAttrbutes(vertex, channels, m_Program))
    {
        api.DeleteProgram(m_Program);
        m_Program = 0;
        DeleteShaders();
        return false;
    }
    api.LinkProgram(m_Program);
    if (!api.CheckProgram(m_Program))
    {
        m_Program = 0;
        DeleteShaders();
        return false;
    }

    m_StagePresent[kShaderVertex] = true;
    m_StagePresent[kShaderFragment] = true;
    m_StagePresent[kShaderGeometry] = !geometry.empty();
    m_StagePresent[kShaderHull] = !hull.empty();
    m_StagePresent[kShaderDomain] = !domain.empty();
    // The control stage's output count serves as the patch size that Use sets: "layout(vertices =
    // 3) out" gives patches of 3 vertices.
    if (m_StagePresent[kShaderHull])
        api.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchVertexCount);
    if (m_StagePresent[kShaderGeometry])
    {
        GLint input = 0;
        api.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &input);
        // Records which primitive the geometry stage accepts. Adjacency inputs such as
        // GL_LINES_ADJACENCY have no case here, so a program using them is rejected although it
        // linked.
        switch (input)
        {
            case GL_POINTS: m_GeometryInputPrimitive = kPrimitivePoints; break;
            case GL_LINES: m_GeometryInputPrimitive = kPrimitiveLines; break;
            case GL_LINE_STRIP: m_GeometryInputPrimitive = kPrimitiveLineStrip; break;
            case GL_TRIANGLES: m_GeometryInputPrimitive = kPrimitiveTriangles; break;
            case GL_TRIANGLE_STRIP: m_GeometryInputPrimitive = kPrimitiveTriangleStrip; break;
            default:
                ErrorString("GLSL shader program has a geometry shader with unsupported primitive input type");
                api.DeleteProgram(m_Program);
                m_Program = 0;
                // The flags were set above; they are taken back so that no stage is reported for a
                // program that has been deleted.
                for (bool& present : m_StagePresent)
                    present = false;
                return false;
        }
    }
    return true;
}

// Finds the inputs by searching the source text, so a name that appears only in a comment counts
// as used too. It binds each location and records in channels which mesh channel feeds it. It
// returns false when a location does not fit the attribute limit.
bool GlslGpuProgramGLES::BindVProgAttrbutes(const std::string& vertexSource, ChannelAssigns& channels,
                                            unsigned program)
{
    ApiGLES& api = *m_Api;
    const int maxAttributes = GetGraphicsCaps().gles.maxAttributes;
    for (const AttributeRow& row : g_GLSLESAttributes)
    {
        for (const char* name : { row.name, row.alternateName })
        {
            if (!Contains(vertexSource, name))
                continue;
            // With a limit of 8, TexCoord4 at location 7 still fits and TexCoord5 at location 8
            // fails. The unused row's -1 passes this test and is skipped by the next one.
            if (row.location >= maxAttributes)
            {
                ErrorString(kTooManyAttributes);
                return false;
            }
            // The unused row names no attribute location.
            if (row.location < 0)
                continue;
            api.glBindAttribLocation(program, GLuint(row.location), name);
            const ShaderChannel channel = GetShaderChannelFromName(row.channelName);
            if (channel != kShaderChannelNone)
                channels.Bind(channel, VertexComponent(row.component));
        }
    }

    // A single mention binds nothing; it takes at least two, as with a declaration and a use. The
    // input shares location 0 and the vertex channel with the table's position row.
    if (CountOccurrences(vertexSource, "INTERNALTESSPOS") >= 2)
    {
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        api.glBindAttribLocation(program, 0,
                                 Contains(vertexSource, "in_INTERNALTESSPOS0") ? "in_INTERNALTESSPOS0"
                                                                               : "_glesInternalTessPos");
    }

    // The tangent has no row of its own and takes the first component from 6 to 26 that has no
    // channel yet, so this must run after the table loop. If TexCoord and TexCoord1 are the only
    // texture coordinates in use, it gets component 6 at location 5; with TexCoord2 in use as
    // well, component 7 at location 6.
    if (CountOccurrences(vertexSource, "TANGENT") >= 2)
    {
        int component = -1;
        for (int candidate = 6; candidate <= 26 && component < 0; ++candidate)
            if (channels.GetSourceForTarget(VertexComponent(candidate)) == kShaderChannelNone)
                component = candidate;
        // With no component free the tangent stays unbound, and the program is still linked.
        if (component < 0)
            return true;
        // The tangent's location lies past the table's: it must fit too.
        const int location = component - 1;
        if (location >= maxAttributes)
        {
            ErrorString(kTooManyAttributes);
            return false;
        }
        channels.Bind(kShaderChannelTangent, VertexComponent(component));
        api.glBindAttribLocation(program, GLuint(location),
                                 Contains(vertexSource, "in_TANGENT0") ? "in_TANGENT0" : "_glesTANGENT");
    }
    return true;
}

// The patch size is state of the GL context, not of the program, so it is set again with each bind
// of a tessellated program.
void GlslGpuProgramGLES::Use()
{
    const bool tessellated = HasTessellation();
    m_Api->BindProgram(m_Program, tessellated);
    if (tessellated && m_PatchVertexCount > 0)
        m_Api->SetPatchVertices(m_PatchVertexCount);
}

// Binds the program, reads its parameters into params and, if there is a device, tells it the size
// of each constant buffer. MakeReady comes last, when the tables are complete.
void GlslGpuProgramGLES::FillParams(unsigned program, GpuProgramParameters& params, PropertyNamesSet* names)
{
    Use();
    FillParamsBaseGLES(*m_Api, program, params, names);
    if (GfxDevice* device = GetRealGfxDevice())
        for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
            device->SetConstantBufferInfo(cb.m_Name.index, cb.m_Size);
    params.MakeReady();
}

// Reads the buffer in a fixed order: plain values, one section per constant buffer, textures, then
// compute buffers. All but the textures end with an index of -1. A value record is a 4-byte index
// plus its payload, so a vector takes 20 bytes and a matrix 68. No length is passed, so the buffer
// must have been packed for these same params. The result is the position where reading stopped.
const uint8_t* GlslGpuProgramGLES::ApplyGpuProgramGLES(const GpuProgramParameters& params, const uint8_t* buffer,
                                                       const ProgramApplyTargetsGLES& targets)
{
    // Without a program nothing is consumed: the caller gets its own pointer back.
    if (m_Program == 0 || buffer == nullptr)
        return buffer;
    Use();
    ApiGLES& api = *m_Api;
    const uint8_t* cursor = buffer;

    const GpuProgramParameters::ValueParameterArray& values = params.GetValueParamsUnchecked();
    for (int32_t index = ReadInt(cursor); index != -1; index = ReadInt(cursor))
    {
        // A record of another table would be read with the wrong sizes.
        if (index < 0 || size_t(index) >= values.size())
            return cursor;
        const GpuProgramParameters::ValueParameter& param = values[size_t(index)];
        if (IsMatrixRecord(param))
        {
            float m[16];
            memcpy(m, cursor, sizeof(m));
            cursor += sizeof(m);
            if (param.m_RowCount == 3 && param.m_ColCount == 3)
            {
                // The record holds a 4x4 matrix, but glUniformMatrix3fv wants nine floats in a
                // row. The fourth float of each column, m[3], m[7] and m[11], is left out, and so
                // is the last column.
                const float m3[9] = { m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10] };
                api.glUniformMatrix3fv(param.m_Index, 1, GL_FALSE, m3);
            }
            else
                api.glUniformMatrix4fv(param.m_Index, 1, GL_FALSE, m);
            continue;
        }
        // A vector takes 16 bytes whatever its width; a single float uses the first 4. The cursor
        // moves on before the switch, so a column count without a case does not upset the records
        // that follow.
        float v[4];
        memcpy(v, cursor, sizeof(v));
        cursor += sizeof(v);
        switch (param.m_ColCount)
        {
            case 1: CachedUniform1(api, &m_UniformCache, param.m_Type, param.m_Index, v); break;
            case 2: CachedUniform2(api, &m_UniformCache, param.m_Type, param.m_Index, v); break;
            case 3: CachedUniform3(api, &m_UniformCache, param.m_Type, param.m_Index, v); break;
            case 4: CachedUniform4(api, &m_UniformCache, param.m_Type, param.m_Index, v); break;
            default: break;
        }
    }

    // Values of uniform blocks follow, one section per block: they go into
    // the blocks' shadow copies (their indices are byte offsets).
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
    {
        // Without a constant buffer manager, or when it gives a negative index, the section is
        // still read to its end, because the textures begin right behind it.
        const int shadow = targets.constantBuffers != nullptr
                               ? targets.constantBuffers->FindAndBindCB(cb.m_Name.index, cb.m_BindIndex, cb.m_Size)
                               : -1;
        for (int32_t index = ReadInt(cursor); index != -1; index = ReadInt(cursor))
        {
            if (index < 0 || size_t(index) >= cb.m_ValueParams.size())
                return cursor;
            const GpuProgramParameters::ValueParameter& param = cb.m_ValueParams[size_t(index)];
            const bool matrix = IsMatrixRecord(param);
            // Matrix columns are 16 bytes apart in a block, as in the packed 4x4.
            const int bytes = matrix ? std::min(16 * std::max(int(param.m_ColCount), 1), 64) : 4 * param.m_ColCount;
            // Copies just the bytes that the parameter covers: 12 for three floats, 48 for a
            // matrix of three columns, 64 for four. The cursor then moves by the full 64 or 16 all
            // the same.
            if (shadow >= 0 && bytes > 0)
                targets.constantBuffers->SetCBConstant(shadow, param.m_Index, cursor, bytes);
            cursor += matrix ? 64 : 16;
        }
    }

    GfxDevice* device = targets.device != nullptr ? targets.device : GetRealGfxDevice();
    // With no device the textures are stepped over: their count, then that many GfxTextureParam
    // structs. This keeps the cursor right for the compute buffers, and a negative count moves it
    // no further than the count itself.
    if (device != nullptr)
        cursor = SetTextureParametersOnGfxDevice(cursor, *device, kShaderFragment, params);
    else
    {
        const int32_t textureCount = ReadInt(cursor);
        cursor += sizeof(GfxTextureParam) * size_t(std::max(textureCount, 0));
    }

    const dynamic_array<GpuProgramParameters::BufferParameter>& bufferParams = params.GetBufferParams();
    for (int32_t index = ReadInt(cursor); index != -1; index = ReadInt(cursor))
    {
        ComputeBufferID id;
        memcpy(&id.m_ID, cursor, sizeof(int32_t));
        cursor += sizeof(int32_t);
        // A bad index is skipped here instead of ending the read as above: these records have one
        // size, an index and an ID of 4 bytes each, so the next one is still found. An ID of 0
        // means that no buffer is set.
        if (index < 0 || size_t(index) >= bufferParams.size() || id.m_ID == 0 || targets.setComputeBuffer == nullptr)
            continue;
        const GpuProgramParameters::BufferParameter& param = bufferParams[size_t(index)];
        targets.setComputeBuffer(targets.user, id, param.m_Index, param.m_ExtraA, param.m_ExtraB);
    }
    return cursor;
}

// Ties the GLES program family to MakeGlslGpuProgram; it has to run before a program of that
// family is requested.
void RegisterGlslGpuProgramMakerGLES()
{
    SetGpuProgramMaker(kGpuProgramFamilyGLES, &MakeGlslGpuProgram);
}
