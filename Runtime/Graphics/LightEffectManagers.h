#pragma once
// The halo manager without drawing: it hands out handles and keeps the last
// state each handle was given, which is all that lights need of it and what
// their suites read. The flare manager, which lights use beside it, draws.
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include <cstdint>
#include <map>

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

HaloManager& GetHaloManager();
