#pragma once
// A camera's own sky material and the drawing of the sky.
#include <cstdint>

class Skybox
{
public:
    // While not 0 the sun colour handed to sky shaders is black (reflection
    // probes render their faces without the sun).
    static int32_t m_DisableSun;
};
