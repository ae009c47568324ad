using System;
using System.Collections;
using System.Collections.Generic;
using NorvoEngine;
using static ProbeCall;

// Scenarios run through the engine's internal calls, as a game's scripts
// call them; each returns what it saw, an exception as "Type: message".
public static class BindingProbe
{
    static string Text(Vector3 v) { return Round(v.x) + " " + Round(v.y) + " " + Round(v.z); }
    // Hundredths: formatting floats needs a native library the test runtime lacks.
    static string Round(float value) { return ((int)Math.Round(value * 100)).ToString(); }

    public static string Name(NorvoEngine.Object target) { return Try(() => target.name); }

    public static string ToText(NorvoEngine.Object target) { return target.ToString(); }

    public static string DestroyAll(NorvoEngine.Object target)
    {
        return Try(() =>
        {
            NorvoEngine.Object.Destroy(target);
            NorvoEngine.Object.DestroyImmediate(target);
            NorvoEngine.Object.DontDestroyOnLoad(target);
            return "ok";
        });
    }

    public static string HideFlagsKept(NorvoEngine.Object target, int flags)
    {
        target.hideFlags = (HideFlags)flags;
        return ((int)target.hideFlags).ToString();
    }

    public static string Primitive(int type)
    {
        GameObject created = GameObject.CreatePrimitive((PrimitiveType)type);
        if (created == null)
            return "null";
        // Left alive, the cube would hear every later suite's messages.
        string text = created.name + " " + created.transform.name;
        NorvoEngine.Object.DestroyImmediate(created);
        return text;
    }

    public static string Created(string name)
    {
        GameObject created = new GameObject(name);
        string text = created.name + " " + (created.transform != null) + " " + created.activeSelf;
        NorvoEngine.Object.DestroyImmediate(created);
        return text;
    }

    public static string Layer(GameObject target, int layer)
    {
        target.layer = layer;
        return target.layer.ToString();
    }

    public static string CompareTag(GameObject target, string tag) { return Try(() => target.CompareTag(tag).ToString()); }

    public static string TransformOf(Component component) { return Try(() => component.transform.name); }

    public static string ListInto(GameObject target, Type type, int capacity, int count)
    {
        List<Component> list = new List<Component>(capacity);
        for (int i = 0; i < count; ++i)
            list.Add(null);
        target.GetComponents(type, list);
        return list.Count + " " + list.Capacity;
    }

    public static string FastPath(GameObject target) { return Try(() => { Transform t = target.GetComponent<Transform>(); return t == null ? "null" : t.name; }); }

    public static string Child(Transform target, int index) { return Try(() => target.GetChild(index).name); }

    public static string LookAt(Transform target, Vector3 point, Vector3 up)
    {
        target.LookAt(point, up);
        return Text(target.TransformDirection(Vector3.forward));
    }

    public static string Detach(Transform parent)
    {
        Transform[] children = new Transform[parent.childCount];
        Vector3[] before = new Vector3[children.Length];
        for (int i = 0; i < children.Length; ++i)
        {
            children[i] = parent.GetChild(i);
            before[i] = children[i].position;
        }
        parent.DetachChildren();
        string text = parent.childCount.ToString();
        for (int i = 0; i < children.Length; ++i)
            text += " " + (children[i].parent == null) + ":" + Text(children[i].position) + (Text(before[i]) == Text(children[i].position) ? "=" : "!");
        return text;
    }

    public static string ParentKeepingLocal(Transform child, Transform parent)
    {
        Vector3 local = child.localPosition;
        child.SetParent(parent, false);
        return Text(child.localPosition) + " " + (Text(local) == Text(child.localPosition)) + " " + Text(child.position);
    }

    public static string Sibling(Transform target, int index)
    {
        target.SetSiblingIndex(index);
        return target.GetSiblingIndex().ToString();
    }

    public static string StartByNameOnDestroyed(MonoBehaviour target) { return Try(() => { target.StartCoroutine(null, null); return "ok"; }); }
    public static string StartOn(MonoBehaviour target) { return Try(() => { target.StartCoroutine(Empty()); return "ok"; }); }
    static IEnumerator Empty() { yield break; }

    public static string Clones(GameObject source, Vector3 position)
    {
        GameObject copy = (GameObject)NorvoEngine.Object.Instantiate(source);
        GameObject placed = (GameObject)NorvoEngine.Object.Instantiate(source, position, Quaternion.identity);
        string text = copy.name + " " + copy.transform.childCount + " | " + placed.name + " " + Text(placed.transform.position);
        NorvoEngine.Object.DestroyImmediate(copy);
        NorvoEngine.Object.DestroyImmediate(placed);
        return text;
    }

    // The entry is internal to the engine assembly.
    public static string Exists(int instanceID)
    {
        System.Reflection.MethodInfo exists = typeof(NorvoEngine.Object).GetMethod(
            "DoesObjectWithInstanceIDExist", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static);
        return exists.Invoke(null, new object[] { instanceID }).ToString();
    }

    public static string Found(Type type)
    {
        return NorvoEngine.Object.FindObjectsOfType(type).Length + " " + NorvoEngine.Object.FindObjectsOfTypeIncludingAssets(type).Length;
    }

    public static string Enabled(Behaviour target, int value)
    {
        target.enabled = value != 0;
        return target.enabled + " " + target.isActiveAndEnabled;
    }
}

namespace NorvoEngine
{
    // An area whose internal calls the player never registers.
    public static class AndroidJNI
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern int GetVersion();
    }
}

public static class UnregisteredProbe
{
    public static string Call()
    {
        try
        {
            return NorvoEngine.AndroidJNI.GetVersion().ToString();
        }
        catch (Exception e)
        {
            return e.GetType().FullName;
        }
    }
}

// The bindings benchmark's managed loops.
public static class BindingBench
{
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    static extern void EmptyCall();

    public static void Empty() {}

    public static float PositionLoop(Transform target, int count)
    {
        float sum = 0;
        for (int i = 0; i < count; ++i)
            sum += target.position.x;
        return sum;
    }

    public static void EmptyCallLoop(int count)
    {
        for (int i = 0; i < count; ++i)
            EmptyCall();
    }
}
