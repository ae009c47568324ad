#pragma once
// Shader tag names and values share one case-insensitive table of small IDs,
// so sub-shaders and passes keep tags as pairs of integers.
#include <string>

namespace shadertag
{
    // Creates the table with its twelve fixed names; does nothing when it exists.
    void Initialize();
    void Cleanup();
    // The ID of a name, registering an unknown one under the next free ID.
    int GetShaderTagID(const std::string& name);
    // "<unknown tag>" for an ID no name has.
    std::string GetShaderTagName(int id);
}
