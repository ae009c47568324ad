using System;
using System.Collections;
using NorvoEngine;

// Coroutines that log their steps; what they yield is named by a word.
public class CoroutineHost : MonoBehaviour
{
    public static object Make(string kind)
    {
        switch (kind)
        {
            case "null": return null;
            case "seconds0": return new WaitForSeconds(0);
            case "seconds0.05": return new WaitForSeconds(0.05f);
            case "endOfFrame": return new WaitForEndOfFrame();
            case "fixed": return new WaitForFixedUpdate();
            case "number": return 5;
            default: throw new ArgumentException(kind);
        }
    }

    IEnumerator Yield(string kind)
    {
        LifecycleLog.Add("step0");
        yield return kind == "nested" ? (object)Inner() : Make(kind);
        LifecycleLog.Add("step1");
    }

    IEnumerator Inner()
    {
        LifecycleLog.Add("inner0");
        yield return null;
        LifecycleLog.Add("inner1");
    }

    IEnumerator Immediate()
    {
        LifecycleLog.Add("immediate");
        yield break;
    }

    IEnumerator Throws()
    {
        LifecycleLog.Add("throws");
        throw new InvalidOperationException("step failed");
    }

    IEnumerator YieldValue(object value)
    {
        LifecycleLog.Add("wait");
        yield return value;
        LifecycleLog.Add("resumed");
    }

    IEnumerator Download(string url)
    {
        WWW www = new WWW(url);
        LifecycleLog.Add("wait");
        yield return www;
        LifecycleLog.Add("resumed " + www.text);
    }

    IEnumerator Loop(string name)
    {
        for (;;)
        {
            LifecycleLog.Add(name);
            yield return null;
        }
    }

    // Waits for a nested coroutine that the test ends by clearing Hold.
    static bool Hold;
    public static void SetHold(bool hold) { Hold = hold; }
    IEnumerator WaitNested(string name)
    {
        yield return Held(name);
        LifecycleLog.Add(name + " resumed");
    }

    IEnumerator Held(string name)
    {
        while (Hold)
            yield return null;
        LifecycleLog.Add(name + " inner done");
    }

    // Two coroutines wait for one.
    public void StartTwoWaiters()
    {
        Coroutine shared = StartCoroutine(Ticker());
        StartCoroutine(Waiter("A", shared));
        StartCoroutine(Waiter("B", shared));
    }

    IEnumerator Ticker()
    {
        yield return null;
        LifecycleLog.Add("ticker done");
    }

    IEnumerator Waiter(string name, Coroutine other)
    {
        LifecycleLog.Add(name + " waits");
        yield return other;
        LifecycleLog.Add(name + " resumed");
    }
}

// One parameter of each kind the coroutine start converts to. Floating
// values are logged in hundredths: formatting them needs a native library
// the test runtime lacks.
public class CoroutineArguments : MonoBehaviour
{
    IEnumerator TakesFloat(float value) { LifecycleLog.Add("float/100 " + (int)(value * 100)); yield break; }
    IEnumerator TakesDouble(double value) { LifecycleLog.Add("double/100 " + (int)(value * 100)); yield break; }
    IEnumerator TakesInt(int value) { LifecycleLog.Add("int " + value); yield break; }
    IEnumerator TakesLong(long value) { LifecycleLog.Add("long " + value); yield break; }
    IEnumerator TakesObject(object value) { LifecycleLog.Add("object " + value); yield break; }
    IEnumerator TakesString(string value) { LifecycleLog.Add("string " + value); yield break; }
    IEnumerator TakesTwo(int a, int b) { LifecycleLog.Add("two"); yield break; }
}

// Delayed calls by name, driven from managed code as a game would.
public class InvokeHost : MonoBehaviour
{
    void Tick() { LifecycleLog.Add("Tick"); }
    void Tock() { LifecycleLog.Add("Tock"); }
    void WithParameter(int value) { LifecycleLog.Add("WithParameter"); }

    IEnumerator Loop(string name)
    {
        for (;;)
        {
            LifecycleLog.Add(name);
            yield return null;
        }
    }

    public string Repeat(string name, float time, float rate)
    {
        try
        {
            InvokeRepeating(name, time, rate);
            return "ok";
        }
        catch (Exception e)
        {
            return e.GetType().Name + ": " + e.Message;
        }
    }

    public void Once(string name, float time) { Invoke(name, time); }
    public void Cancel(string name) { if (name == null) CancelInvoke(); else CancelInvoke(name); }
    public bool Pending(string name) { return name == null ? IsInvoking() : IsInvoking(name); }
}
