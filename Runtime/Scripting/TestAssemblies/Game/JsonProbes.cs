using System;
using System.Collections.Generic;
using NorvoEngine;

// Plain classes whose serialized fields the JSON suites write and read.
public class JsonBasic { public int intField = 5; public string stringField = "Hello"; }

public class JsonBase { public int x = 1; }
public class JsonDerived : JsonBase { public int a = 2; public int b = 3; }

public class JsonCallbacks : ISerializationCallbackReceiver
{
    public int value = 1;
    [NonSerialized] public int before;
    [NonSerialized] public int after;
    public void OnBeforeSerialize() { before++; }
    public void OnAfterDeserialize() { after++; }
}

public class JsonCharField { public char letter = 'A'; }

public class JsonShortEnum
{
    public enum Wide : short { A, B }
    public Wide value = Wide.B;
    public int after = 4;
}

public class JsonArrayOfArrays { public int[][] jagged = new int[1][]; public List<List<int>> nested; public int kept = 1; }

[Serializable]
public class JsonInner { public int x = 7; public string s = "in"; }

public class JsonNullFields
{
    public string text;
    public JsonInner inner;
    public int[] ints;
    public List<int> list;
}

public class JsonArrays
{
    public int[] ints;
    public bool[] flags;
    public string[] texts;
    public List<int> list;
    public int[] ThreeInts() { ints = new int[] { 9, 9, 9 }; return ints; }
    public int[] TwoInts() { ints = new int[] { 9, 9 }; return ints; }
    public int Capacity() { return list.Capacity; }
    public void ListOfTwoInEight() { list = new List<int>(8); list.Add(5); list.Add(6); }
}

public class JsonNumbers
{
    public long big;
    public ulong ubig;
    public float f;
    public double d;
    public byte u8;
    public sbyte s8;
    public short s16;
    public ushort u16;
    public uint u32;
    public bool flag;
}

public class JsonMath
{
    public Vector2 v2;
    public Vector3 v3 = new Vector3(1, 2, 3);
    public Vector4 v4;
    public Rect rect = new Rect(0, 0, 1, 1);
    public Quaternion q;
    public Matrix4x4 m;
    public Bounds bounds;
    public Color color;
    public Color32 c32 = new Color32(255, 0, 0, 255);
    public LayerMask mask;
    public Color32[] colors = new Color32[] { new Color32(255, 0, 0, 255), new Color32(255, 0, 0, 255) };
}

[Serializable]
public struct JsonPoint { public int x; public int y; }
public class JsonStructField { public JsonPoint point; }

public class JsonNested
{
    public JsonInner[] inners;
    public List<JsonInner> innerList;
}

[Serializable]
public class JsonEmpty { }
public class JsonHoldsEmpty { public JsonEmpty empty; public JsonEmpty[] empties = new JsonEmpty[2]; public int n = 1; }

[Serializable]
public class JsonCycle { public int depth; public JsonCycle self; public List<JsonCycle> children; }

[Serializable]
public class JsonLoopA { public JsonLoopB b; public int a = 1; }
[Serializable]
public class JsonLoopB { public JsonLoopA a; public int b = 2; }

public class JsonReference { public NorvoEngine.Object target; public NorvoEngine.Object[] targets; }

public class JsonNativeValues
{
    public AnimationCurve curve;
    public Gradient gradient;
    public RectOffset offset;
}

public class JsonThrowingConstructor
{
    public int value = 3;
    public int later;
    public JsonThrowingConstructor() { throw new InvalidOperationException("refused"); }
}

// The JSON benchmark's document: an array of six-field objects.
[Serializable]
public class JsonBenchItem
{
    public int id;
    public float weight;
    public string name;
    public bool active;
    public double score;
    public long stamp;
}

public class JsonBenchArray
{
    public JsonBenchItem[] items;
    public void Fill(int count)
    {
        items = new JsonBenchItem[count];
        for (int i = 0; i < count; ++i)
        {
            JsonBenchItem item = new JsonBenchItem();
            item.id = i;
            item.weight = i * 0.5f;
            item.name = "item" + i;
            item.active = (i & 1) == 0;
            item.score = i * 1.25;
            item.stamp = 1000000000000L + i;
            items[i] = item;
        }
    }
}
