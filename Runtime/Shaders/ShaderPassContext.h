#pragma once
// What surrounds the setting up of a shader pass: the globally enabled
// keywords and the global shader properties. One shared context holds what
// scripts and the frame's rendering set; render steps that change them for a
// sub-pass copy it into a local one.
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include <cstdint>

struct ShaderPassContext
{
    // Copied with the context; nothing here reads it.
    int32_t userWord;
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties;
    // When false, applying a pass sets only the stencil reference and keeps
    // the device's stencil state.
    bool passStencilEnabled;

    ShaderPassContext();
    ShaderPassContext(const ShaderPassContext&) = delete;
    ShaderPassContext& operator=(const ShaderPassContext&) = delete;

    // Leaves this context's stencil flag as it is.
    void CopyFrom(const ShaderPassContext& other);
};

// Created ahead of every later-ordered runtime initialiser, destroyed after them.
extern RuntimeStatic<ShaderPassContext> g_SharedPassContext;

// Only while the slot is empty.
void ShaderPassContextStaticInitialize();
void ShaderPassContextStaticDestroy();

namespace Prismal
{
    // The effective fog mode the shader system uses: 0 off, 1 linear, 2
    // exponential, 3 exponential squared. The render settings write it.
    extern int g_GlobalFogMode;
}
