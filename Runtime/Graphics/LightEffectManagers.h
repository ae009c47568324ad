#pragma once
// The halo and lens-flare managers without drawing, as the engine has no
// legacy effects: they hand out handles and keep the last state each handle
// was given, which is all that lights need of them and what their suites read.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include <cstdint>
#include <map>

class Flare;
class Object;

class HaloManager
{
public:
    struct Halo
    {
        Vector3f position;
        ColorRGBA32 color;
        float size = 0;
        uint32_t layerMask = 0;
        const Object* owner = nullptr;
    };

    // A new handle, never 0.
    int AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layerMask,
                    const Object* owner);
    void DeleteHalo(int handle, const Object* owner);

    const std::map<int, Halo>& GetHalos() const { return m_Halos; }

private:
    std::map<int, Halo> m_Halos;
    int m_NextHandle = 1;
};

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

HaloManager& GetHaloManager();
FlareManager& GetFlareManager();
