#pragma once
// Shaders written for both OpenGL device families. The core and ES devices
// run the stored core GLSL; the legacy device runs the same program as
// compatibility-profile GLSL, which reads its matrices from the fixed-function
// state (the legacy device sets no matrix uniform but the object's own).
#include "Runtime/Shaders/testing/ShaderAssetBuilder.h"
#include <cstdint>
#include <string>
#include <vector>

// The core GLSL text as the legacy device compiles it.
std::string LegacyGLSLOfCoreProgram(const std::string& coreGLSL);
// A stored core program entry as the legacy device's: the same inputs and
// keywords, the program type and the text changed. An entry of another type
// comes back unchanged.
std::vector<uint8_t> LegacyGLEntryOfCoreEntry(const std::vector<uint8_t>& coreEntry);
// Each untagged sub-program of the shader text becomes two: one for the
// core and ES devices at its entry, one for the legacy device at the entry
// plus legacyOffset.
std::string ShaderTextForBothGLDevices(const std::string& text, int legacyOffset);
// The shader's entries followed by their legacy twins, its text split so each
// device picks its own.
void AddLegacyGLPrograms(ShaderAssetBuilder& shader);
