/*
 * Fills the temporary colour, size and sheet frame arrays for the particles in [first, end). Each
 * run starts from the stored values, so repeated evaluation does not compound, and then lets the
 * enabled modules change the copies in place, lifetime before speed. The particle store itself is
 * only read.
 */
#include "Runtime/ParticleSystem/ParticleSystemRenderEvaluation.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <algorithm>

void UpdateModulesNonIncremental(const ParticleSystemRenderModules& modules, const ParticleSystemParticles& particles,
                                 ParticleSystemParticlesTempData& tempData, size_t first, size_t end)
{
    if (first >= end)
        return;
    std::copy(particles.color.begin() + first, particles.color.begin() + end, tempData.color + first);
    std::copy(particles.size.begin() + first, particles.size.begin() + end, tempData.size + first);
    if (modules.color->enabled)
        modules.color->Update(particles, tempData.color, first, end);
    if (modules.colorBySpeed->enabled)
        modules.colorBySpeed->Update(particles, tempData.color, first, end);
    if (modules.size->enabled)
        modules.size->Update(particles, tempData.size, first, end);
    if (modules.sizeBySpeed->enabled)
        modules.sizeBySpeed->Update(particles, tempData.size, first, end);
    // Devices that take vertex colours blue first.
    if (GetGraphicsCaps().swizzleVertexColors)
    {
        // Comes after both colour modules, because they work on red-first colours; swapping
        // earlier would make them tint the wrong channels.
        for (size_t i = first; i < end; ++i)
            std::swap(tempData.color[i].r, tempData.color[i].b);
    }
    if (modules.uv->enabled)
    {
        // A null array means that nobody wants frames. If the array exists but the module is off,
        // it is zeroed below so that no stale frame is left.
        if (tempData.sheetIndex != nullptr)
            modules.uv->Update(particles, tempData.sheetIndex, first, end);
    }
    else if (tempData.sheetIndex != nullptr)
        std::fill(tempData.sheetIndex + first, tempData.sheetIndex + end, 0.0F);
}
