// Curve and gradient records between scripts and the modules, and engine
// objects by instance ID.
#include "Runtime/ParticleSystem/Bindings/ParticleSystemBindingSupport.h"

#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace particlebindings
{
    namespace
    {
        // The native value behind a script curve or gradient; null for a
        // null script object or one whose native value is gone.
        const AnimationCurve* NativeCurve(MonoObject* script) { return bindings::IntPtrFieldOf<AnimationCurve>(script); }
        const GradientNEW* NativeGradient(MonoObject* script) { return bindings::IntPtrFieldOf<GradientNEW>(script); }

        // Leaves the curve with one key at time 0, so it has the same value at every age and the
        // scalar alone carries the magnitude.
        void AssignOneKey(AnimationCurve& curve, float value)
        {
            const AnimationCurve::Keyframe key(0.0F, value);
            curve.Assign(&key, &key + 1);
        }

        // Key 0 of a curve, 0 when a non-finite constant dropped it.
        float FirstKeyValue(const AnimationCurve& curve) { return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0F; }

        // Turns a float channel into a byte, rounding to nearest: 0.5 gives 127.5 + 0.5, so 128.
        uint8_t ChannelByte(float c)
        {
            // The argument order matters: std::max returns its first argument when the comparison
            // fails, so a NaN channel becomes 0 instead of reaching the cast.
            const float v = std::max(0.0F, c);
            return v > 1.0F ? 255 : uint8_t(v * 255.0F + 0.5F);
        }

        ColorRGBA32 ToBytes(const ColorRGBAf& c) { return ColorRGBA32(ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)); }
        ColorRGBAf ToFloats(ColorRGBA32 c) { return ColorRGBAf(c.r / 255.0F, c.g / 255.0F, c.b / 255.0F, c.a / 255.0F); }
    }

    // Picks the editor curves and the scalar by mode, then stores the mode and rebuilds. A missing
    // native curve returns before the first assignment, so the target keeps its old curves, mode
    // and scalar together.
    void WriteMinMaxCurve(const MonoMinMaxCurve& record, MinMaxCurve& curve)
    {
        float scalar;
        switch (record.mode)
        {
            case kMMCTwoCurves:
            {
                const AnimationCurve* minCurve = NativeCurve(record.minCurve);
                const AnimationCurve* maxCurve = NativeCurve(record.maxCurve);
                // Both are checked before either is copied; otherwise a missing maximum would
                // leave a new minimum beside an old maximum.
                if (minCurve == nullptr || maxCurve == nullptr)
                    return;
                curve.editorCurves.min = *minCurve;
                curve.editorCurves.max = *maxCurve;
                scalar = record.scalar;
                break;
            }
            case kMMCCurve:
            {
                const AnimationCurve* maxCurve = NativeCurve(record.maxCurve);
                if (maxCurve == nullptr)
                    return;
                AssignOneKey(curve.editorCurves.min, 1.0F);
                curve.editorCurves.max = *maxCurve;
                scalar = record.scalar;
                break;
            }
            case kMMCScalar:
                // Both curves are a flat 1, so the constant sits wholly in the scalar.
                AssignOneKey(curve.editorCurves.min, 1.0F);
                AssignOneKey(curve.editorCurves.max, 1.0F);
                scalar = record.maxConstant;
                break;
            default:
                // Two constants, and any mode not named above, share a scalar that is the larger
                // constant but at least 0.001, so the divisions below are defined. Constants 2 and
                // 8 give scalar 8 with keys 0.25 and 1; constants -4 and -2 give scalar 0.001 with
                // keys -4000 and -2000.
                scalar = std::max(0.001F, std::max(record.maxConstant, record.minConstant));
                AssignOneKey(curve.editorCurves.min, record.minConstant / scalar);
                AssignOneKey(curve.editorCurves.max, record.maxConstant / scalar);
                break;
        }
        curve.minMaxState = int16_t(record.mode);
        curve.scalar = scalar;
        // Comes last, when the new keys, mode and scalar are all in place.
        curve.BuildCurves();
    }

    // Undoes the constant cases of WriteMinMaxCurve. For a curve mode the record receives just the
    // mode, and an error is logged.
    void ReadMinMaxCurve(MonoMinMaxCurve& record, const MinMaxCurve& curve)
    {
        record.mode = curve.minMaxState;
        if (curve.minMaxState == kMMCTwoConstants)
        {
            // The keys are relative to the scalar: scalar 8 and key 0.25 return the constant 2.
            record.minConstant = curve.scalar * FirstKeyValue(curve.editorCurves.min);
            record.maxConstant = curve.scalar * FirstKeyValue(curve.editorCurves.max);
        }
        else if (curve.minMaxState == kMMCScalar)
        {
            record.minConstant = 0.0F;
            record.maxConstant = curve.scalar;
        }
        else
            ErrorString("Reading particle curves from script is unsupported unless they are in constant mode");
    }

    // Copies the colors or gradients that the mode uses and leaves the others as they were. The
    // mode is stored last, so a missing native gradient leaves the old mode in force.
    void WriteMinMaxGradient(const MonoMinMaxGradient& record, MinMaxGradient& gradient)
    {
        switch (record.mode)
        {
            case kMMGColor:
                gradient.maxColor = ToBytes(record.maxColor);
                break;
            case kMMGGradient:
            {
                const GradientNEW* maxGradient = NativeGradient(record.maxGradient);
                if (maxGradient == nullptr)
                    return;
                gradient.maxGradient = *maxGradient;
                break;
            }
            case kMMGRandomBetweenTwoColors:
                gradient.minColor = ToBytes(record.minColor);
                gradient.maxColor = ToBytes(record.maxColor);
                break;
            default:
            {
                const GradientNEW* minGradient = NativeGradient(record.minGradient);
                const GradientNEW* maxGradient = NativeGradient(record.maxGradient);
                // As with curves, neither gradient is copied unless both exist.
                if (minGradient == nullptr || maxGradient == nullptr)
                    return;
                gradient.minGradient = *minGradient;
                gradient.maxGradient = *maxGradient;
                break;
            }
        }
        gradient.minMaxState = int16_t(record.mode);
    }

    // Colors come back from bytes, so a round trip is not exact: 0.5 is stored as 128 and read as
    // about 0.502. A single color leaves the record's minColor untouched.
    void ReadMinMaxGradient(MonoMinMaxGradient& record, const MinMaxGradient& gradient)
    {
        record.mode = gradient.minMaxState;
        if (gradient.minMaxState == kMMGRandomBetweenTwoColors)
        {
            record.minColor = ToFloats(gradient.minColor);
            record.maxColor = ToFloats(gradient.maxColor);
        }
        else if (gradient.minMaxState == kMMGColor)
            record.maxColor = ToFloats(gradient.maxColor);
        else
            ErrorString("Reading particle gradients from script is unsupported unless they are in constant mode");
    }

    int InstanceIDOf(MonoObject* wrapper) { return Scripting::GetInstanceIDFromScriptingWrapper(wrapper); }

    // Null covers both ID 0, which is answered without a lookup, and an ID whose object is not
    // found.
    MonoObject* WrapperForInstanceID(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = InstanceIDToObject(instanceID);
        return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
    }
}
