/*
 * Keeps one pointer to the installed hook table and falls back to an all-null table, so a caller
 * gets a valid reference either way and tests only the entry it calls.
 */
#include "Runtime/ParticleSystem/ParticleSystemRendererHooks.h"

namespace
{
    const ParticleSystemRendererHooks kNoParticleRendererHooks = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    const ParticleSystemRendererHooks* s_ParticleRendererHooks = nullptr;
}

void SetParticleSystemRendererHooks(const ParticleSystemRendererHooks* hooks)
{
    s_ParticleRendererHooks = hooks;
}

const ParticleSystemRendererHooks& GetParticleSystemRendererHooks()
{
    return s_ParticleRendererHooks != nullptr ? *s_ParticleRendererHooks : kNoParticleRendererHooks;
}
