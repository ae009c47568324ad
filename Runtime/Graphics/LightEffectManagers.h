#pragma once
// The lens-flare manager without drawing: it hands out handles and keeps the
// last state each handle was given, which is all that lights need of it and
// what their suites read. The halo manager has its own unit.
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include <cstdint>
#include <map>

class Flare;
class Object;

class FlareManager
{
public:
    struct FlareState
    {
        const Flare* flare = nullptr;
        Vector3f position;
        bool directional = false;
        float brightness = 0;
        ColorRGBAf color;
        float fadeSpeed = 0;
        uint32_t layerMask = 0;
        uint32_t ignoredLayers = 0;
    };

    // A free handle, 0 or above.
    int AddFlare();
    void UpdateFlare(int handle, const Flare& flare, const Vector3f& position, bool directional, float brightness,
                     const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoredLayers);
    void DeleteFlare(int handle);

    const std::map<int, FlareState>& GetFlares() const { return m_Flares; }

private:
    std::map<int, FlareState> m_Flares;
};

FlareManager& GetFlareManager();
