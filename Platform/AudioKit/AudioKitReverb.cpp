// The 3D reverb: every active reverb of the system weighs in by the first
// listener's distance to it (full inside its minimum distance, nothing past
// its maximum, linear between); their properties, blended by those weights,
// drive the one "SFX Reverb" unit, and each 3D channel sends to it by its Room.
#include "Platform/AudioKit/AudioKitInternal.h"

#include <algorithm>
#include <cmath>

namespace audiokit
{
namespace detail
{
namespace
{
// The unit's parameters, in its own order, from a reverb record.
void ReverbUnitValues(const ReverbProperties& p, float* values)
{
    values[0] = -10000.0f; // dry level: the dry sound takes its own path
    values[1] = float(p.Room);
    values[2] = float(p.RoomHF);
    values[3] = p.DecayTime;
    values[4] = p.DecayHFRatio;
    values[5] = float(p.Reflections);
    values[6] = p.ReflectionsDelay;
    values[7] = float(p.Reverb);
    values[8] = p.ReverbDelay;
    values[9] = p.Diffusion;
    values[10] = p.Density;
    values[11] = p.HFReference;
    values[12] = float(p.RoomLF);
    values[13] = p.LFReference;
}

constexpr int kReverbUnitParameters = 14;
} // namespace

float ReverbListenerWeight(const SystemImpl* s, const ReverbImpl& reverb)
{
    if (!reverb.active)
        return 0.0f;
    const Vector& at = s->listeners[0].pos;
    const float dx = at.x - reverb.position.x, dy = at.y - reverb.position.y, dz = at.z - reverb.position.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float inner = std::max(0.0f, reverb.minDistance);
    const float outer = std::max(inner, reverb.maxDistance);
    if (!(distance > inner))
        return 1.0f;
    if (!(distance < outer))
        return 0.0f;
    return (outer - distance) / (outer - inner);
}

float ReverbChannelSend(const ChannelSlot& slot)
{
    // Room in millibels; -10000 and below is off.
    if (slot.reverb.Room <= -10000)
        return 0.0f;
    return std::pow(10.0f, float(std::min(slot.reverb.Room, 0)) / 2000.0f);
}

float ReverbPrepareUnit(SystemImpl* s)
{
    DSPImpl* unit = s->reverbUnit;
    if (!unit || unit->parameters.size() < size_t(kReverbUnitParameters))
        return 0.0f;
    float blended[kReverbUnitParameters] = {};
    float total = 0.0f;
    for (const ReverbImpl* r : s->reverbs)
    {
        const float w = ReverbListenerWeight(s, *r);
        if (!(w > 0.0f))
            continue;
        float values[kReverbUnitParameters];
        ReverbUnitValues(r->properties, values);
        for (int i = 0; i < kReverbUnitParameters; ++i)
            blended[i] += values[i] * w;
        total += w;
    }
    if (!(total > 0.0f))
        return 0.0f;
    for (int i = 0; i < kReverbUnitParameters; ++i)
    {
        const DSPParameterDesc& d = unit->description.paramdesc[i];
        float v = i == 0 ? -10000.0f : blended[i] / total;
        v = std::isfinite(v) ? std::clamp(v, d.min, d.max) : d.defaultval;
        if (unit->parameters[size_t(i)] != v)
        {
            unit->parameters[size_t(i)] = v;
            if (unit->description.setparameter)
                unit->description.setparameter(&unit->state, i, v);
        }
    }
    // Overlapping reverbs share one unit: the send never exceeds full.
    return std::min(total, 1.0f);
}
} // namespace detail
} // namespace audiokit
