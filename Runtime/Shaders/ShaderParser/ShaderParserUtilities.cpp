/*
 * Runs one parse of shader text from start to finish and supplies helpers for the scanner and
 * grammar. PreParseShader publishes the error list, the tree and the renderer as globals, pushes a
 * default render state as the root, opens a string arena and calls yyparse. It then undoes this in
 * order: scanner and grammar state while the arena still lives, then the globals, then the state
 * stack. The tree goes to the caller only when the grammar succeeded. Since the state is global, a
 * second parse cannot start before the first has returned.
 */
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/ParserStateStack.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderLanguageRoot.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserInternal.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include <climits>
#include <cstring>
#include <string>
#include <utility>

Prismal::ParserShader* g_ParserCurrentShader = nullptr;
ShaderErrors* g_ParserCurrentErrors = nullptr;
GfxDeviceRenderer g_ParserCurrentRendererType = kGfxRendererNull;
std::string g_LastParsedShaderName;
StackAllocator* g_ParserAllocator = nullptr;

namespace
{
    const size_t kParserArenaBlockSize = 0x8000;
    // Set only once the early checks have passed, and cleared after the state stack is empty. It
    // is a plain flag that catches nested calls; the assertion covers the thread.
    bool s_ParseInProgress = false;

    Prismal::FloatVal LiteralValue(float value)
    {
        return Prismal::FloatVal::Literal(value);
    }

    Prismal::ColorVal LiteralColor(float x, float y, float z, float w)
    {
        Prismal::ColorVal color;
        color.x = LiteralValue(x);
        color.y = LiteralValue(y);
        color.z = LiteralValue(z);
        color.w = LiteralValue(w);
        return color;
    }

    // Leaves the number at its default and ties the value to a shader property by name.
    Prismal::FloatVal PropertyValue(const char* name)
    {
        Prismal::FloatVal value;
        value.name.Init(name);
        return value;
    }

    // Null means that the renderer has no fixed name; the filter then tries the GL list or lets
    // the sub-program through.
    const char* PlatformNameOfRenderer(GfxDeviceRenderer renderer)
    {
        switch (renderer)
        {
            case kGfxRendererOpenGL: return "opengl";
            case kGfxRendererD3D9: return "d3d9";
            case kGfxRendererD3D11: return "d3d11";
            case kGfxRendererPS3: return "ps3";
            case kGfxRendererXenon: return "xbox360";
            case kGfxRendererPSP2: return "psp2";
            case kGfxRendererPS4: return "ps4";
            case kGfxRendererXboxOne: return "xboxone";
            default: return nullptr;
        }
    }

    // Legacy OpenGL is not listed because it has a fixed name above.
    bool IsCapsListedGLRenderer(GfxDeviceRenderer renderer)
    {
        return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
    }

    bool HasUTF8ByteOrderMark(const char* text, unsigned long length)
    {
        // The length comes first so that a short text is not read past its end. The casts matter
        // where char is signed, since 0xEF would otherwise compare as a negative number.
        return length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB
            && static_cast<unsigned char>(text[2]) == 0xBF;
    }
}

char* CopyParserString(const char* text, size_t length)
{
    // One byte more than the length holds the terminator, as the source need not have one. This
    // needs the arena, so it works only while a parse is running.
    char* copy = static_cast<char*>(g_ParserAllocator->Allocate(length + 1, 1));
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void ReleaseParserString(char* text)
{
    // A null text or a missing arena is ignored, unlike in CopyParserString.
    if (text != nullptr && g_ParserAllocator != nullptr)
        g_ParserAllocator->Deallocate(text);
}

// Assigns whole values, so a property name left in a field by earlier use goes away together with
// its number.
void CreateDefaultShaderState(Prismal::ParserShaderState& state)
{
    state.m_ZTest = LiteralValue(4.0F);
    state.m_ZWrite = LiteralValue(1.0F);
    state.m_AlphaTestFunc = 0;
    state.m_AlphaTestRef = LiteralValue(0.0F);
    state.m_Shininess = LiteralValue(0.0F);
    state.m_Cull = LiteralValue(2.0F);
    state.m_OffsetFactor = LiteralValue(0.0F);
    state.m_OffsetUnits = LiteralValue(0.0F);
    state.m_Lighting = false;
    state.m_AlphaToMask = LiteralValue(0.0F);
    state.m_SrcBlend = state.m_SrcBlendAlpha = LiteralValue(1.0F);
    state.m_DstBlend = state.m_DstBlendAlpha = LiteralValue(0.0F);
    state.m_BlendOp = state.m_BlendOpAlpha = LiteralValue(0.0F);
    // All four channels: the mask RB parses to 10 and GA to 5, which add up to 15.
    state.m_ColorMask = LiteralValue(15.0F);
    state.m_Color = LiteralColor(0.0F, 0.0F, 0.0F, 1.1F);
    state.m_Diffuse = state.m_Ambient = state.m_Specular = state.m_Emission = LiteralColor(0.0F, 0.0F, 0.0F, 1.0F);
    state.m_SeparateSpecular = false;
    Prismal::FloatVal* const operations[] = {
        &state.m_StencilPass, &state.m_StencilFail, &state.m_StencilZFail,
        &state.m_StencilPassFront, &state.m_StencilFailFront, &state.m_StencilZFailFront,
        &state.m_StencilPassBack, &state.m_StencilFailBack, &state.m_StencilZFailBack,
    };
    for (Prismal::FloatVal* operation : operations)
        *operation = LiteralValue(0.0F);
    state.m_StencilComp = state.m_StencilCompFront = state.m_StencilCompBack = LiteralValue(8.0F);
    state.m_StencilReadMask = state.m_StencilWriteMask = LiteralValue(255.0F);
    state.m_StencilRef = LiteralValue(0.0F);
    state.m_FogStart = PropertyValue("norvo_FogStart");
    state.m_FogEnd = PropertyValue("norvo_FogEnd");
    state.m_FogDensity = PropertyValue("norvo_FogDensity");
    // The name has to be set after this assignment, which replaces the whole colour including its
    // name.
    state.m_FogColor = LiteralColor(0.0F, 0.0F, 0.0F, 0.0F);
    state.m_FogColor.name.Init("norvo_FogColor");
    state.m_FogMode = -1;
    state.m_GpuProgramID = -1;
    state.m_ColorMaterial = 0;
    state.m_LOD = 0;
}

// A null tag means that the sub-program suits every renderer. For D3D9 the tag "d3d9 d3d11" is
// kept and "d3d11" is ignored.
bool ComputeIgnoreCurrentSubProgram(GfxDeviceRenderer renderer, const char* platformTag)
{
    if (platformTag == nullptr)
        return false;
    // This is a case-sensitive substring search, so "OpenGL" does not match the name "opengl".
    if (const char* platform = PlatformNameOfRenderer(renderer))
        return strstr(platformTag, platform) == nullptr;
    if (IsCapsListedGLRenderer(renderer))
    {
        const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        // Limits the count to the size of the name array, so the loop cannot run past it.
        const int count = gles.shaderPlatformCount < GraphicsCapsGLES::kMaxShaderPlatforms ? gles.shaderPlatformCount : int(GraphicsCapsGLES::kMaxShaderPlatforms);
        for (int i = 0; i < count; ++i)
        {
            if (gles.shaderPlatformNames[i] != nullptr && strstr(platformTag, gles.shaderPlatformNames[i]) != nullptr)
                return false;
        }
        // No listed name was found in the tag. With an empty list this ignores every tagged
        // sub-program.
        return true;
    }
    // Renderers known to neither list, such as Metal or the null device, keep everything.
    return false;
}

Prismal::ParserShader* PreParseShader(const char* text, unsigned long length, GfxDeviceRenderer renderer, ShaderErrors& errors)
{
    // Every piece of the parse is a process-wide global.
    Assert(CurrentThread::IsMainThread());
    // A nested call gets null and an assertion but no entry in errors.
    if (s_ParseInProgress)
    {
        AssertString("PreParseShader must not be re-entered");
        return nullptr;
    }
    // The scanner counts its input in ints.
    if (length > (unsigned long)(INT_MAX - 2))
    {
        errors.AddShaderError("Parse error: shader text too long", 0, false, false);
        return nullptr;
    }
    // The early returns lie above this line, so they have nothing to undo.
    s_ParseInProgress = true;

    if (HasUTF8ByteOrderMark(text, length))
    {
        text += 3;
        length -= 3;
    }
    g_ParserCurrentRendererType = renderer;

    // Lives on this function's stack and only its address is pushed, so it must be popped before
    // returning and must not be deleted.
    Prismal::ParserShaderState rootState;
    CreateDefaultShaderState(rootState);
    {
        // The parser's globals are the language's, not the parsed object's.
        Prismal::ShaderLanguageRootScope root;
        g_LastParsedShaderName.reserve(99);
        Prismal::PushParserState(&rootState);
    }

    g_ParserCurrentErrors = &errors;
    g_LastParsedShaderName.clear();
    g_ParserCurrentShader = NORVO_NEW(Prismal::ParserShader, kMemShader)();
    ResetParserGrammarState();

    int result;
    {
        Prismal::ShaderLanguageRootScope root;
        // The strings of the parse die with this block, so the scanner and the grammar have to let
        // go of theirs before it closes.
        StackAllocator arena(kParserArenaBlockSize, "ALLOC_TEMP_STRINGS");
        g_ParserAllocator = &arena;
        SetupLexer(text, length);
        result = yyparse();
        TearDownLexer();
        // Programs read outside any pass, or left by a stopped parse.
        ResetParserGrammarState();
        g_ParserAllocator = nullptr;
    }
    {
        // Copied afresh, so that what the parse grew belongs to the language.
        Prismal::ShaderLanguageRootScope root;
        ShaderErrors copied(errors);
        errors = std::move(copied);
        // The temporary leaves with the old buffer and frees it at the end of the statement.
        std::string(g_LastParsedShaderName).swap(g_LastParsedShaderName);
    }

    Prismal::ParserShader* shader = g_ParserCurrentShader;
    g_ParserCurrentShader = nullptr;
    g_ParserCurrentErrors = nullptr;

    // A stopped parse leaves the states of its open blocks above the root.
    while (Prismal::ParserStateStackSize() > 1)
    {
        // These states were allocated by the parse and are deleted here. The loop stops at one
        // because the last is the root on the stack.
        Prismal::ParserShaderState* state = Prismal::PopParserState();
        NORVO_DELETE(state, kMemShader);
    }
    Prismal::PopParserState();
    {
        Prismal::ShaderLanguageRootScope root;
        Prismal::ClearParserStateStack();
    }

    s_ParseInProgress = false;
    // Non-zero means that the grammar gave up, and the half-built tree is deleted. Messages alone
    // do not lead here: a text with #error still returns its tree.
    if (result != 0)
    {
        NORVO_DELETE(shader, kMemShader);
        return nullptr;
    }
    return shader;
}
