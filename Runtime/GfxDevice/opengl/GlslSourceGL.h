#pragma once
// The text side of the legacy device's GLSL programs: one source serves both
// stages, told apart by a define placed after its version line; vertex
// attributes are matched to mesh channels by name.
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include <string>

namespace glsl
{
    // The code with the precision defines and "#define <stage>\n" inserted
    // after the line of "#version ", or at the start without one.
    std::string InsertStageDefines(const std::string& code, const char* stage);

    // Binds the channel an active attribute feeds: "gl_" names by the fixed
    // table, others as generic component 12 + location. An unknown "gl_"
    // name logs an error.
    void BindAttributeChannel(ChannelAssigns& assigns, const char* name, int location);
}
