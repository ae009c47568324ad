/*
 * Cuts the window between two times out of five curve lists of a clip, or copies those lists
 * whole, and then marks the destination modified. The cutting runs through one template for
 * rotation, vector and float records; small specialisations supply what differs by record type.
 * Cropped records are appended to the destination's lists, whereas a copy replaces them. The
 * destination's sample rate is not set here.
 */
#include "Runtime/Animation/AnimationClipCropping.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Math/AnimationCurveClipping.h"
#include "Runtime/Math/AnimationCurveUtility.h"
#include "Runtime/Math/RotationCurveUtility.h"
#include <algorithm>
#include <cmath>

namespace
{
template<class T>
void CloseCroppedLoop(AnimationCurveTpl<T>&)
{
}

// A quaternion and its negative are the same rotation, so the added loop key may need its sign
// matched to its neighbour. Other value types have no such double form and use the empty version
// above.
template<>
void CloseCroppedLoop<Quaternionf>(AnimationCurveTpl<Quaternionf>& curve)
{
    EnsureQuaternionContinuityLoopFrame(curve);
}

template<class Record>
void CopyCroppedIdentity(const Record& source, Record& destination)
{
    destination.path = source.path;
    destination.hash = source.hash;
}

template<>
void CopyCroppedIdentity<AnimationClip::Vector3Curve>(const AnimationClip::Vector3Curve& source,
                                                      AnimationClip::Vector3Curve& destination)
{
    // The components mask must travel along: a record that was given y alone has mask 2, and a
    // copy without it would no longer say so.
    destination.path = source.path;
    destination.hash = source.hash;
    destination.components = source.components;
}

template<>
void CopyCroppedIdentity<AnimationClip::FloatCurve>(const AnimationClip::FloatCurve& source, AnimationClip::FloatCurve& destination)
{
    destination.path = source.path;
    destination.attribute = source.attribute;
    destination.classID = source.classID;
    destination.script = source.script;
    destination.hash = source.hash;
}

template<class Record>
void ClipAnimations(const std::vector<Record>& source, float start, float stop, float sampleRate, bool loop,
                    std::vector<Record>& destination)
{
    const bool canLoop = loop && std::isfinite(sampleRate) && sampleRate > 0.0f;
    for (const Record& curve : source)
    {
        Record cropped;
        // A curve that yields nothing for the window leaves no record behind.
        if (!ClipAnimationCurve(curve.curve, cropped.curve, start, stop))
            continue;
        CopyCroppedIdentity(curve, cropped);
        cropped.curve.SetPreInfinity(1);
        cropped.curve.SetPostInfinity(1);
        cropped.curve.SetRotationOrder(curve.curve.GetRotationOrder());
        if (canLoop)
        {
            // The loop key's time counts from the window's start: cropping 1 to 3 at 30 frames per
            // second puts it at 2 + 1/30 = 2.0333.
            AddLoopingFrame(cropped.curve, (stop - start) + 1.0f / sampleRate);
            CloseCroppedLoop(cropped.curve);
        }
        destination.push_back(cropped);
    }
}
} // namespace

void ClipAnimation(AnimationClip& source, AnimationClip& destination, float startTime, float stopTime, bool loop)
{
    const float start = std::min(startTime, stopTime);
    const float stop = std::max(startTime, stopTime);
    const float rate = source.GetSampleRate();
    ClipAnimations(source.GetRotationCurves(), start, stop, rate, loop, destination.GetRotationCurves());
    ClipAnimations(source.GetEulerCurves(), start, stop, rate, loop, destination.GetEulerCurves());
    ClipAnimations(source.GetPositionCurves(), start, stop, rate, loop, destination.GetPositionCurves());
    ClipAnimations(source.GetScaleCurves(), start, stop, rate, loop, destination.GetScaleCurves());
    ClipAnimations(source.GetFloatCurves(), start, stop, rate, loop, destination.GetFloatCurves());
    destination.ClipWasModified();
}

void CopyAnimation(AnimationClip& source, AnimationClip& destination)
{
    destination.GetRotationCurves() = source.GetRotationCurves();
    destination.GetEulerCurves() = source.GetEulerCurves();
    destination.GetPositionCurves() = source.GetPositionCurves();
    destination.GetScaleCurves() = source.GetScaleCurves();
    destination.GetFloatCurves() = source.GetFloatCurves();
    destination.ClipWasModified();
}
