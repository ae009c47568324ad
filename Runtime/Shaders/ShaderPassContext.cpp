/*
 * Builds and copies contexts and holds the shared one, whose slot the two static functions fill
 * and empty; the global fog mode starts at 0, which is off.
 */
#include "Runtime/Shaders/ShaderPassContext.h"

ShaderPassContext::ShaderPassContext() : userWord(0), properties(kMemShader), passStencilEnabled(true) {}

void ShaderPassContext::CopyFrom(const ShaderPassContext& other)
{
    userWord = other.userWord;
    keywords = other.keywords;
    properties.CopyFrom(other.properties);
}

RuntimeStatic<ShaderPassContext> g_SharedPassContext(kMemShader, 16, nullptr, nullptr, -1);

namespace Prismal
{
    int g_GlobalFogMode = 0;
}

void ShaderPassContextStaticInitialize()
{
    g_SharedPassContext.Initialize();
}

void ShaderPassContextStaticDestroy()
{
    g_SharedPassContext.Destroy();
}
