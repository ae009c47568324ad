using System;
using NorvoEngine;

public enum AnimationEventMood { Calm = 0, Angry = 3 }

// Receivers of animation events: each logs what it was called with.
public class AnimationEventReceiver : MonoBehaviour
{
    void NoArgs() { LifecycleLog.Add("NoArgs"); }
    void WithFloat(float value) { LifecycleLog.Add("float:" + (int)(value * 10.0f)); }
    void WithInt(int value) { LifecycleLog.Add("int:" + value); }
    void WithString(string value) { LifecycleLog.Add("string:" + value); }
    void WithEnum(AnimationEventMood mood) { LifecycleLog.Add("enum:" + mood); }
    void WithTransform(Transform target) { LifecycleLog.Add("transform:" + (target == null ? "null" : "set")); }
    void WithEvent(AnimationEvent evt)
    {
        LifecycleLog.Add("event:" + evt.functionName + "/" + evt.stringParameter + "/" + evt.intParameter + "/" +
                         evt.isFiredByAnimator + "/" + (evt.objectReferenceParameter == null ? "null" : "set"));
    }
    void TwoArgs(int a, int b) { LifecycleLog.Add("TwoArgs"); }
    void WithDouble(double value) { LifecycleLog.Add("double"); }
}

public class SecondAnimationEventReceiver : MonoBehaviour
{
    void NoArgs() { LifecycleLog.Add("SecondNoArgs"); }
    void TwoArgs() { LifecycleLog.Add("SecondTwoArgs"); }
}

// What fired an event, as a receiver reads it: the legacy state, or the
// animator's state and clip.
public class FiredEventReceiver : MonoBehaviour
{
    void Step(AnimationEvent evt)
    {
        AnimatorStateInfo state = evt.animatorStateInfo;
        AnimatorClipInfo clip = evt.animatorClipInfo;
        LifecycleLog.Add("legacy:" + evt.isFiredByLegacy + " animator:" + evt.isFiredByAnimator +
                         " state:" + (evt.animationState == null ? "null" : evt.animationState.name) +
                         " hash:" + state.fullPathHash + " length:" + (int)Math.Round(state.length * 1000.0f) +
                         " clip:" + (clip.clip == null ? "null" : clip.clip.name) +
                         " weight:" + (int)Math.Round(clip.weight * 1000.0f));
    }
}
