// The internal calls of NorvoEngine.Random. Games that set a seed expect the
// same sequence on every machine and build, so every call's draw order and its
// single-precision arithmetic are fixed here; this unit is built without
// contraction into fused multiply-adds for the same reason.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random/Random.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>

using namespace bindings;

namespace
{
    // A float literal on purpose: a double constant would lift the arithmetic to double precision
    // and alter the last bits of seeded results.
    const float kTwoPi = 6.2831855f;
    const float kOneThird = 0.33333334f;
    const float kNormalizeLimit = 0.00001f;

    // Unclamped on purpose: both ends are reachable, and the rounding is
    // that of this single-precision form.
    float Blend(float min, float max, float u) { return min * u + (1.0f - u) * max; }

    // Advances the one generator shared by all the calls here, so adding, removing or reordering a
    // draw shifts every later result of a seeded game.
    float Draw() { return GetScriptingRand().GetFloat(); }

    float Random_CUSTOM_Range(float min, float max)
    {
        CheckMainThread("Range");
        // The weight falls on min, so a draw of 0 gives max and 1 gives min: Range(10, 20) with a
        // draw of 0.25 is 2.5 + 15 = 17.5.
        return Blend(min, max, Draw());
    }

    int Random_CUSTOM_RandomRangeInt(int min, int max)
    {
        CheckMainThread("RandomRangeInt");
        // The upper bound is left out: -3 to 3 yields -3 up to 2. Reversed bounds leave out the
        // smaller one, and equal bounds return min without a draw.
        return RangedRandom(GetScriptingRand(), min, max);
    }

    float Random_Get_Custom_PropValue()
    {
        CheckMainThread("get_value");
        return Draw();
    }

    void Random_CUSTOM_INTERNAL_get_insideUnitSphere(Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_insideUnitSphere");
        // Each draw has its own statement, because C++ does not fix the order in which function
        // arguments are evaluated.
        const float z = Blend(-1.0f, 1.0f, Draw());
        const float a = Blend(0.0f, kTwoPi, Draw());
        const float r = sqrtf(1.0f - z * z);
        // Volume grows with the cube of the radius, so the cube root spreads points evenly: a draw
        // of 0.125 gives radius 0.5.
        const float s = powf(Draw(), kOneThird);
        *value = Vector3f(cosf(a) * r * s, r * sinf(a) * s, z * s);
    }

    void Random_CUSTOM_GetRandomUnitCircle(Vector2f* value)
    {
        CheckMainThread("GetRandomUnitCircle");
        const float a = Blend(0.0f, kTwoPi, Draw());
        // The root evens out the area. Blend turns the draw round, so 0.75 becomes 0.25 and the
        // radius 0.5; using the draw directly would change seeded results.
        const float r = sqrtf(Blend(0.0f, 1.0f, Draw()));
        *value = Vector2f(cosf(a) * r, r * sinf(a));
    }

    void Random_CUSTOM_INTERNAL_get_onUnitSphere(Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_onUnitSphere");
        // An even spread in z, with an even angle, covers the sphere's surface evenly.
        const float z = Blend(-1.0f, 1.0f, Draw());
        const float a = Blend(0.0f, kTwoPi, Draw());
        const float r = sqrtf(1.0f - z * z);
        *value = Vector3f(cosf(a) * r, r * sinf(a), z);
    }

    // w is never negative: q and -q are the same rotation.
    Quaternionf WithPositiveW(float x, float y, float z, float w)
    {
        return w < 0.0f ? Quaternionf(-x, -y, -z, -w) : Quaternionf(x, y, z, w);
    }

    void Random_CUSTOM_INTERNAL_get_rotation(Quaternionf* value)
    {
        CheckMainThread("INTERNAL_get_rotation");
        float x = Blend(-1.0f, 1.0f, Draw());
        float y = Blend(-1.0f, 1.0f, Draw());
        float z = Blend(-1.0f, 1.0f, Draw());
        float w = Blend(-1.0f, 1.0f, Draw());
        const float magnitude = sqrtf(x * x + y * y + z * z + w * w);
        // Too short to divide by reliably, so the identity is returned. All four draws are already
        // spent, which keeps the sequence in step.
        if (magnitude < kNormalizeLimit)
        {
            x = y = z = 0.0f;
            w = 1.0f;
        }
        else
        {
            x /= magnitude;
            y /= magnitude;
            z /= magnitude;
            w /= magnitude;
        }
        *value = WithPositiveW(x, y, z, w);
    }

    void Random_CUSTOM_INTERNAL_get_rotationUniform(Quaternionf* value)
    {
        CheckMainThread("INTERNAL_get_rotationUniform");
        const float v = Blend(0.0f, 1.0f, Draw());
        const float a1 = Blend(0.0f, kTwoPi, Draw());
        const float a2 = Blend(0.0f, kTwoPi, Draw());
        // The squares of s1 and s2 add up to 1, so no normalizing is needed: v = 0.36 gives 0.8
        // and 0.6.
        const float s1 = sqrtf(1.0f - v);
        const float s2 = sqrtf(v);
        *value = WithPositiveW(s1 * sinf(a1), s1 * cosf(a1), s2 * sinf(a2), s2 * cosf(a2));
    }

    // After a draw get_seed returns a word of the generator's state, not the seed that was set.
    const ICallEntry s_Random_Icalls[] = {
        NORVO_ICALL_OF("NorvoEngine.Random::get_seed", Get<&Rand::GetSeed, &GetScriptingRand>),
        NORVO_ICALL_OF("NorvoEngine.Random::set_seed", Set<&Rand::SetSeed, &GetScriptingRand>),
        NORVO_ICALL("NorvoEngine.Random::Range", Random_CUSTOM_Range),
        NORVO_ICALL("NorvoEngine.Random::RandomRangeInt", Random_CUSTOM_RandomRangeInt),
        NORVO_ICALL("NorvoEngine.Random::get_value", Random_Get_Custom_PropValue),
        NORVO_ICALL("NorvoEngine.Random::INTERNAL_get_insideUnitSphere", Random_CUSTOM_INTERNAL_get_insideUnitSphere),
        NORVO_ICALL("NorvoEngine.Random::GetRandomUnitCircle", Random_CUSTOM_GetRandomUnitCircle),
        NORVO_ICALL("NorvoEngine.Random::INTERNAL_get_onUnitSphere", Random_CUSTOM_INTERNAL_get_onUnitSphere),
        NORVO_ICALL("NorvoEngine.Random::INTERNAL_get_rotation", Random_CUSTOM_INTERNAL_get_rotation),
        NORVO_ICALL("NorvoEngine.Random::INTERNAL_get_rotationUniform", Random_CUSTOM_INTERNAL_get_rotationUniform),
    };
}

void ExportNorvoEngineRandomBindings()
{
    RegisterICalls(s_Random_Icalls);
}
