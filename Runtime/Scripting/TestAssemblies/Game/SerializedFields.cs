using System;
using System.Collections.Generic;
using NorvoEngine;

// Script classes whose fields the managed serializer moves.
public class BoolThenInt : MonoBehaviour { public bool flag; public int number; }
public class TwoBools : MonoBehaviour { public bool first; public bool second; }
public class CharField : MonoBehaviour { public char letter; }
public class StringField : MonoBehaviour { public string text; }
public class ByteEnumField : MonoBehaviour { public enum Small : byte { A, B } public Small value; }
public class IntArrayField : MonoBehaviour { public int[] values; }
public class BoolArrayField : MonoBehaviour { public bool[] values; }
public class StringArrayField : MonoBehaviour { public string[] values; }
public class Color32ArrayField : MonoBehaviour { public Color32[] values; }
public class ObjectArrayField : MonoBehaviour { public object[] values; }

public class IntListField : MonoBehaviour
{
    public List<int> values;
    public void MakeThreeOfEight() { values = new List<int>(8); values.Add(1); values.Add(2); values.Add(3); }
    public int Capacity() { return values.Capacity; }
}

public class StringListField : MonoBehaviour { public List<string> values; }
public class MatrixField : MonoBehaviour { public Matrix4x4 matrix; }
public class LayerMaskField : MonoBehaviour { public LayerMask mask; }
public class SwappedFields : MonoBehaviour { public Color32 color; public uint word; public LayerMask mask; }
public class FloatField : MonoBehaviour { public float value; }
public class IntField : MonoBehaviour { public int value; }
public class Vector2Field : MonoBehaviour { public Vector2 value; }
public class Vector3Field : MonoBehaviour { public Vector3 value; }
public class NoFields : MonoBehaviour { }

public class MathFields : MonoBehaviour
{
    public Vector2 v2;
    public Vector3 v3;
    public Vector4 v4;
    public Rect rect;
    public Quaternion rotation;
    public Bounds bounds;
    public Color color;
    public long big;
    public double precise;
    public short small;
    public sbyte tiny;
}

public class TenFloats : MonoBehaviour
{
    public float f0, f1, f2, f3, f4, f5, f6, f7, f8, f9;
}

public class BaseFields : MonoBehaviour { public int baseValue; }
public class DerivedFields : BaseFields { public int derivedValue; }

public class CallbackFields : MonoBehaviour, ISerializationCallbackReceiver
{
    public int value;
    [NonSerialized] public int beforeCalls;
    [NonSerialized] public int afterCalls;
    [NonSerialized] public int valueAtAfter;
    public void OnBeforeSerialize() { ++beforeCalls; value = 42; }
    public void OnAfterDeserialize() { ++afterCalls; valueAtAfter = value; }
}

public class ThrowingCallback : MonoBehaviour, ISerializationCallbackReceiver
{
    public int value = 7;
    public void OnBeforeSerialize() { throw new InvalidOperationException("before fails"); }
    public void OnAfterDeserialize() {}
}

[SerializePrivateVariables]
public class PrivateVariables : MonoBehaviour { private int hidden = 0; public int Hidden() { return hidden; } }

[Serializable]
public class SelfReferencing { public SelfReferencing next; public int value; }

public class FilteredFields : MonoBehaviour
{
    private int notShown = 0;
    [SerializeField] private int shown;
    public static int shared;
    public readonly int fixedValue;
    [NonSerialized] public int skipped;
    public Action callback;
    public FilteredFields other;
    public int Hidden() { return notShown + shown + fixedValue; }
}

public class ShortEnumField : MonoBehaviour { public enum Wide : short { A, B } public Wide value; public int after; }

public class ColorAsFloats : MonoBehaviour { public Color color; }
public class ShortArrayField : MonoBehaviour { public short[] values; }
public class MathNodes : MonoBehaviour
{
    public Vector3 position;
    public Rect area;
    public Color32 tint;
    public LayerMask layers;
    public List<Vector3> points;
}

// Every builtin field kind, for the stored-field fuzz target.
public class FuzzFields : MonoBehaviour
{
    public bool flag;
    public int number;
    public string text;
    public int[] numbers;
    public List<float> floats;
    public string[] texts;
    public Vector3 position;
    public Matrix4x4 matrix;
    public Color32 tint;
    public LayerMask layers;
    public byte[] raw;
    public List<string> names;
}

public class ReferenceFields : MonoBehaviour
{
    public Texture texture;
    public IntField script;
    public IntField[] scripts;
    public List<IntField> scriptList;
    public void MakeListOfTwoInEight() { scriptList = new List<IntField>(8); scriptList.Add(null); scriptList.Add(null); }
}

[Serializable] public class Inner { public int a = 7; public string label; }
[Serializable] public struct Pair { public int x; public int y; }
[Serializable] public struct PairHolder { public Pair pair; public int z; }
[Serializable] public class CycleA { public CycleB b; public int depthA; }
[Serializable] public class CycleB { public CycleA a; public int depthB; }
[Serializable] public class ListCycleNode { public List<ListCycleNode> children; public int depth; }
[Serializable] public class WithReference { public IntField target; }
public class NotSerializable { public int hidden; }

public class NestedFields : MonoBehaviour
{
    public Inner inner;
    public Pair pair;
    public Pair[] pairs;
    public List<Inner> inners;
    public PairHolder[] holders;
    public NotSerializable skipped;
    public void MakeThreeNullInners() { inners = new List<Inner>(); inners.Add(null); inners.Add(null); inners.Add(null); }
}

public class CycleRoot : MonoBehaviour { public CycleA a; }
public class ListCycleRoot : MonoBehaviour { public List<ListCycleNode> nodes; }
public class ReferenceNest : MonoBehaviour { public WithReference nested; public Inner plain; }

public class NativeValueFields : MonoBehaviour
{
    public AnimationCurve curve;
    public RectOffset offset;
    public RectOffset[] offsets;
    public List<Gradient> gradients;
}

// A style wrapper of the test's own, which records its after-deserialize calls.
public sealed class RecordingStyle
{
    internal IntPtr m_Ptr;
    static string s_Log = "";

    public RecordingStyle() { Init(); }
    ~RecordingStyle() { Cleanup(); }

    void InternalOnAfterDeserialize() { s_Log += "after "; }
    public static string TakeLog() { string log = s_Log; s_Log = ""; return log; }

    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    extern void Init();
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    extern void Cleanup();
}

public class StyleFields : MonoBehaviour
{
    public RecordingStyle style;
    public RecordingStyle[] styles;
    public int after;
}

// One build's nested data and the next build's, whose numbers became floats
// and whose list of native values became an array.
[Serializable] public class IntInner { public int a; public List<RectOffset> offsets; }
[Serializable] public class FloatInner { public float a; public RectOffset[] offsets; }
[Serializable] public struct IntPoint { public int a; }
[Serializable] public struct FloatPoint { public float a; }

public class IntNest : MonoBehaviour
{
    public IntInner inner;
    public IntPoint point;
    public List<IntInner> inners;
    public IntPoint[] points;

    public void Fill()
    {
        inner = new IntInner();
        inner.a = 5;
        inner.offsets = new List<RectOffset>();
        inner.offsets.Add(new RectOffset(1, 2, 3, 4));
        point.a = 6;
        IntInner listed = new IntInner();
        listed.a = 7;
        inners = new List<IntInner>();
        inners.Add(listed);
        points = new IntPoint[1];
        points[0].a = 8;
    }
}

public class FloatNest : MonoBehaviour
{
    public FloatInner inner;
    public FloatPoint point;
    public List<FloatInner> inners;
    public FloatPoint[] points;

    // "<inner.a> <offsets: count:left,bottom> <point.a> <inners: count:a> <points: count:a>"
    public string Describe()
    {
        string offsets = inner == null || inner.offsets == null ? "null"
                         : inner.offsets.Length + ":" + (inner.offsets.Length > 0 ? inner.offsets[0].left + "," + inner.offsets[0].bottom : "");
        return (inner == null ? "null" : inner.a.ToString()) + " " + offsets + " " + point.a + " " +
               (inners == null ? "null" : inners.Count + ":" + (inners.Count > 0 ? inners[0].a.ToString() : "")) + " " +
               (points == null ? "null" : points.Length + ":" + (points.Length > 0 ? points[0].a.ToString() : ""));
    }
}
