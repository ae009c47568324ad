// Where a 3D channel sits for the listener: speaker gains from its azimuth,
// Doppler pitch from the velocities along the line, and the distance gain the
// engine's rolloff callback hands back on the main thread.
#include "Platform/AudioKit/AudioKitInternal.h"

#include <algorithm>
#include <cmath>

namespace audiokit
{
namespace detail
{
namespace
{
constexpr double kSpatialPi = 3.14159265358979323846;
constexpr float kSpatialSpeedOfSound = 340.0f; // metres per second

struct SpatialVec
{
    double x, y, z;
};

SpatialVec SpatialFrom(const Vector& v)
{
    return {double(v.x), double(v.y), double(v.z)};
}
SpatialVec SpatialSub(const SpatialVec& a, const SpatialVec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double SpatialDot(const SpatialVec& a, const SpatialVec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
SpatialVec SpatialCross(const SpatialVec& a, const SpatialVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double SpatialLength(const SpatialVec& a)
{
    return std::sqrt(SpatialDot(a, a));
}
bool SpatialFinite(const SpatialVec& a)
{
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}
SpatialVec SpatialNormalised(const SpatialVec& a, const SpatialVec& fallback)
{
    double len = SpatialLength(a);
    if (!(len > 1e-12) || !std::isfinite(len))
        return fallback;
    return {a.x / len, a.y / len, a.z / len};
}

// The channel's position relative to the listener (head-relative channels
// already are).
SpatialVec SpatialRelative(const SystemImpl* s, const ChannelSlot& slot)
{
    SpatialVec p = SpatialFrom(slot.pos3D);
    if (slot.mode & kMode3DHeadRelative)
        return p;
    return SpatialSub(p, SpatialFrom(s->listeners[0].pos));
}

// Speaker directions in degrees clockwise from the front, by output channel;
// a negative-infinity entry (the LFE) takes no part in panning.
int SpatialSpeakerAngles(int outCh, double* angles)
{
    const double lfe = -INFINITY;
    static const double stereo[] = {-90, 90};
    static const double quad[] = {-45, 45, -135, 135};
    static const double surround[] = {-30, 30, 0, -110, 110};
    static const double fiveOne[] = {-30, 30, 0, lfe, -110, 110};
    static const double sevenOne[] = {-30, 30, 0, lfe, -150, 150, -90, 90};
    const double* table = stereo;
    int n = 2;
    switch (outCh)
    {
        case 4: table = quad; n = 4; break;
        case 5: table = surround; n = 5; break;
        case 6: table = fiveOne; n = 6; break;
        case 8: table = sevenOne; n = 8; break;
        default: break;
    }
    for (int c = 0; c < n; ++c)
        angles[c] = table[c];
    return n;
}

// Power each speaker takes of a source spread evenly over [from, to] degrees
// (to - from <= 360; from == to is a point), panned at equal power between
// the two speakers either side of each direction.
void SpatialArcPowers(const double* angles, int count, double from, double to, double* power)
{
    int order[8];
    int n = 0;
    for (int c = 0; c < count; ++c)
    {
        power[c] = 0.0;
        if (std::isfinite(angles[c]))
            order[n++] = c;
    }
    auto wrap = [](double a) {
        a = std::fmod(a, 360.0);
        return a < 0 ? a + 360.0 : a;
    };
    // At most eight speakers: an insertion sort by direction.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && wrap(angles[order[j]]) < wrap(angles[order[j - 1]]); --j)
            std::swap(order[j], order[j - 1]);
    if (n == 1)
    {
        power[order[0]] = 1.0;
        return;
    }
    const bool point = !(to - from > 1e-9);
    for (int k = 0; k < n; ++k)
    {
        const int ia = order[k], ib = order[(k + 1) % n];
        const double a = wrap(angles[ia]);
        double b = wrap(angles[ib]);
        if (b <= a)
            b += 360.0;
        const double width = b - a;
        if (point)
        {
            for (int turn = -1; turn <= 1; ++turn)
            {
                double t = (wrap(from) + 360.0 * turn - a) / width;
                if (t >= 0.0 && t < 1.0)
                {
                    power[ia] += std::cos(t * kSpatialPi / 2) * std::cos(t * kSpatialPi / 2);
                    power[ib] += std::sin(t * kSpatialPi / 2) * std::sin(t * kSpatialPi / 2);
                }
            }
            continue;
        }
        // Integrals of cos^2 and sin^2 of u = (angle - a) / width * pi / 2.
        auto cosInt = [](double u) { return u / 2 + std::sin(2 * u) / 4; };
        auto sinInt = [](double u) { return u / 2 - std::sin(2 * u) / 4; };
        const double base = std::floor((from - a) / 360.0) - 1.0;
        for (int turn = 0; turn < 4; ++turn)
        {
            const double shift = 360.0 * (base + turn);
            const double lo = std::max(from, a + shift), hi = std::min(to, b + shift);
            if (hi <= lo)
                continue;
            const double u0 = (lo - a - shift) / width * kSpatialPi / 2;
            const double u1 = (hi - a - shift) / width * kSpatialPi / 2;
            const double scale = width * 2.0 / kSpatialPi / (to - from);
            power[ia] += (cosInt(u1) - cosInt(u0)) * scale;
            power[ib] += (sinInt(u1) - sinInt(u0)) * scale;
        }
    }
}
} // namespace

bool ChannelIs3D(const ChannelSlot& slot)
{
    return (slot.mode & kMode3D) != 0;
}

float ChannelDistanceLevel(const ChannelSlot& slot)
{
    if (!ChannelIs3D(slot))
        return 1.0f;
    const float level = std::clamp(slot.panLevel, 0.0f, 1.0f);
    return 1.0f - level + level * slot.distanceGain;
}

float SpatialDistance(const SystemImpl* s, const ChannelSlot& slot)
{
    double d = SpatialLength(SpatialRelative(s, slot));
    return std::isfinite(d) ? float(d) : 0.0f;
}

void SpatialPanGains(const SystemImpl* s, const ChannelSlot& slot, int outCh, float* gains)
{
    if (outCh <= 1)
    {
        gains[0] = 1.0f;
        return;
    }
    SpatialVec rel = SpatialRelative(s, slot);
    SpatialVec right{1, 0, 0}, forward{0, 0, 1};
    if (!(slot.mode & kMode3DHeadRelative))
    {
        forward = SpatialNormalised(SpatialFrom(s->listeners[0].forward), {0, 0, 1});
        SpatialVec up = SpatialNormalised(SpatialFrom(s->listeners[0].up), {0, 1, 0});
        right = SpatialNormalised(SpatialCross(up, forward), {1, 0, 0});
    }
    double x = SpatialDot(rel, right), z = SpatialDot(rel, forward);
    if (!SpatialFinite(rel) || (std::fabs(x) <= 1e-9 && std::fabs(z) <= 1e-9))
    {
        // No direction (at the listener, or straight above or below): nothing
        // to pan by, so every speaker takes the channel as a 2D one would.
        for (int c = 0; c < outCh; ++c)
            gains[c] = 1.0f;
        return;
    }
    const double azimuth = std::atan2(x, z) * 180.0 / kSpatialPi;
    const double spread = std::clamp(double(slot.spread), 0.0, 360.0);
    double angles[8];
    double power[8];
    const int speakers = SpatialSpeakerAngles(outCh, angles);
    SpatialArcPowers(angles, speakers, azimuth - spread / 2, azimuth + spread / 2, power);
    for (int c = 0; c < outCh; ++c)
        gains[c] = c < speakers ? float(std::sqrt(std::max(0.0, power[c]))) : 0.0f;
}

double SpatialDopplerFactor(const SystemImpl* s, const ChannelSlot& slot)
{
    const double scale = double(s->dopplerScale) * double(slot.dopplerLevel);
    if (!(scale > 0.0))
        return 1.0;
    SpatialVec rel = SpatialRelative(s, slot);
    double len = SpatialLength(rel);
    if (!(len > 1e-9) || !std::isfinite(len))
        return 1.0;
    SpatialVec away{rel.x / len, rel.y / len, rel.z / len}; // listener towards the source
    const double c = double(kSpatialSpeedOfSound) * double(s->distanceFactor);
    const bool head = (slot.mode & kMode3DHeadRelative) != 0;
    double listener = head ? 0.0 : SpatialDot(SpatialFrom(s->listeners[0].vel), away) * scale;
    double source = SpatialDot(SpatialFrom(slot.vel3D), away) * scale;
    if (!std::isfinite(listener) || !std::isfinite(source))
        return 1.0;
    // Near or past the speed of sound the formula turns over: hold it short of that.
    listener = std::clamp(listener, -0.9 * c, 0.9 * c);
    source = std::clamp(source, -0.9 * c, 0.9 * c);
    return (c + listener) / (c + source);
}

namespace
{
// Set while this thread runs the rolloff callback: a 3D setter it calls is
// already being answered for.
thread_local bool t_SpatialInRolloffCallback = false;
} // namespace

void RefreshRolloffGains(SystemImpl* s, int only)
{
    if (t_SpatialInRolloffCallback)
        return;
    struct Pending
    {
        int slot;
        uint32_t generation;
        Channel* handle;
        float distance;
    };
    KitVector<Pending> pending;
    Channel3DRolloffCallback callback = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(s->mutex);
        callback = s->rolloffCallback;
        for (size_t i = 0; i < s->slots.size(); ++i)
        {
            ChannelSlot& slot = s->slots[i];
            if ((only >= 0 && int(i) != only) || !slot.inUse || slot.ended || !ChannelIs3D(slot))
                continue;
            if (!callback)
            {
                slot.distanceGain = 1.0f;
                continue;
            }
            pending.push_back(Pending{int(i), slot.generation, s->makeHandle(int(i)), SpatialDistance(s, slot)});
        }
    }
    // The callback reads the engine's scene and may call back into the kit,
    // so it runs without the kit's lock.
    for (const Pending& p : pending)
    {
        t_SpatialInRolloffCallback = true;
        float gain = callback(p.handle, p.distance);
        t_SpatialInRolloffCallback = false;
        if (!std::isfinite(gain))
            continue;
        std::lock_guard<std::recursive_mutex> lock(s->mutex);
        ChannelSlot& slot = s->slots[size_t(p.slot)];
        if (slot.inUse && slot.generation == p.generation)
            slot.distanceGain = std::max(0.0f, gain);
    }
}
} // namespace detail
} // namespace audiokit
