using System;
using System.Collections;
using System.Runtime.CompilerServices;
using NorvoEngine;

// What the lifecycle scripts were called with, in order.
public static class LifecycleLog
{
    static string s_Calls = "";

    public static void Add(string call) { s_Calls += (s_Calls.Length == 0 ? "" : " ") + call; }
    public static string Take() { string calls = s_Calls; s_Calls = ""; return calls; }

    // The test host binds this to the engine's immediate destruction.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DestroyImmediate(NorvoEngine.Object target);
    [MethodImplAttribute(MethodImplOptions.InternalCall)]
    public static extern void DestroyGameObjectOf(NorvoEngine.Object component);
}

public class FullLifecycle : MonoBehaviour
{
    void Awake() { LifecycleLog.Add("Awake"); }
    void OnEnable() { LifecycleLog.Add("OnEnable"); }
    void Start() { LifecycleLog.Add("Start"); }
    void FixedUpdate() { LifecycleLog.Add("FixedUpdate"); }
    void Update() { LifecycleLog.Add("Update"); }
    void LateUpdate() { LifecycleLog.Add("LateUpdate"); }
    void OnDisable() { LifecycleLog.Add("OnDisable"); }
    void OnDestroy() { LifecycleLog.Add("OnDestroy"); }
}

public class ThrowInAwake : MonoBehaviour
{
    void Awake() { LifecycleLog.Add("Awake"); throw new InvalidOperationException("awake failed"); }
    void OnEnable() { LifecycleLog.Add("OnEnable"); }
    void Start() { LifecycleLog.Add("Start"); }
    void Update() { LifecycleLog.Add("Update"); }
    void OnDisable() { LifecycleLog.Add("OnDisable"); }
}

public class MainThenStart : MonoBehaviour
{
    void Main() { LifecycleLog.Add("Main"); }
    void Start() { LifecycleLog.Add("Start"); }
}

public class FirstInOrder : MonoBehaviour
{
    void Update() { LifecycleLog.Add("First"); }
}

public class SecondInOrder : MonoBehaviour
{
    void Update() { LifecycleLog.Add("Second"); }
}

public class DestroyInOnDestroy : MonoBehaviour
{
    void OnDestroy() { LifecycleLog.Add("OnDestroy"); LifecycleLog.DestroyGameObjectOf(this); }
}

public class StateLifecycle : StateMachineBehaviour
{
    void Awake() { LifecycleLog.Add("StateAwake"); }
    void OnEnable() { LifecycleLog.Add("StateOnEnable"); }
}

public class EmptyUpdate : MonoBehaviour
{
    void Update() {}
}

// Message receivers.
public class CollisionWithoutParameter : MonoBehaviour
{
    void OnCollisionEnter() { LifecycleLog.Add("OnCollisionEnter"); }
    void OnAnimatorMove() { LifecycleLog.Add("OnAnimatorMove"); }
    void OnApplicationQuit() { LifecycleLog.Add("OnApplicationQuit"); }
}

public class TextReceiver : MonoBehaviour
{
    void Receive(string text) { LifecycleLog.Add("Receive " + text); }
    void Ping() { LifecycleLog.Add("Ping " + gameObject_name()); }
    string gameObject_name() { return GetType().Name; }
}

public class SelfDestroyingReceiver : MonoBehaviour
{
    void Ping() { LifecycleLog.Add("Ping SelfDestroying"); LifecycleLog.DestroyGameObjectOf(this); }
}

public class GuiScript : MonoBehaviour
{
    void OnGUI() {}
}

public class AudioFilterScript : MonoBehaviour
{
    void OnAudioFilterRead(float[] data, int channels) {}
}

public class OpaqueImageEffect : MonoBehaviour
{
    void Start() { LifecycleLog.Add("Start"); }

    [ImageEffectOpaque]
    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        LifecycleLog.Add("OnRenderImage " + (source == null ? "null" : "source") + " " + (destination == null ? "null" : "destination"));
    }
}

public class LDRImageEffect : MonoBehaviour
{
    [ImageEffectTransformsToLDR]
    void OnRenderImage(RenderTexture source, RenderTexture destination) { LifecycleLog.Add("LDR"); }
}

// Update in the shapes a frame's call meets: one that throws, one that
// returns a value, one of a generic base class, one overridden.
public class ThrowInUpdate : MonoBehaviour
{
    void Update() { LifecycleLog.Add("Throw"); throw new InvalidOperationException("update failed"); }
}

public class UpdateReturnsNumber : MonoBehaviour
{
    int Update() { LifecycleLog.Add("Number"); return 7; }
}

public class UpdateReturnsVector : MonoBehaviour
{
    Vector3 Update() { LifecycleLog.Add("Vector"); return new Vector3(1, 2, 3); }
}

public class GenericUpdateBase<T> : MonoBehaviour
{
    void Update() { LifecycleLog.Add("Generic " + typeof(T).Name); }
}

public class GenericUpdate : GenericUpdateBase<int>
{
}

public class VirtualUpdateBase : MonoBehaviour
{
    protected virtual void Update() { LifecycleLog.Add("Base"); }
}

public class OverriddenUpdate : VirtualUpdateBase
{
    protected override void Update() { LifecycleLog.Add("Override " + GetType().Name); }
}
