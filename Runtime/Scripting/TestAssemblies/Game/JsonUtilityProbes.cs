using System;
using NorvoEngine;

public abstract class JsonAbstract { public int x = 1; }

// Scenarios over JsonUtility; each returns what it saw, an exception as
// "Type: message".
public static class JsonUtilityProbe
{
    static string Shown(object value)
    {
        return value == null ? "null" : value.GetType().Name + " " + JsonUtility.ToJson(value);
    }

    public static string ToJsonOf(object value, bool pretty)
    {
        return ProbeCall.Try(() => {
            string text = JsonUtility.ToJson(value, pretty);
            return text == null ? "null" : "[" + text + "]";
        });
    }

    public static string FromJsonOf(string json, string typeName)
    {
        return ProbeCall.Try(() => Shown(JsonUtility.FromJson(json, typeName == null ? null : Type.GetType(typeName))));
    }

    public static string OverwriteOf(string json, object target)
    {
        return ProbeCall.Try(() => {
            JsonUtility.FromJsonOverwrite(json, target);
            return target == null ? "unchanged" : JsonUtility.ToJson(target);
        });
    }

    public static string OverwriteBasic(string json)
    {
        return OverwriteOf(json, new JsonBasic());
    }

    // The double of these bits written and read back: the bits read and the
    // text between.
    public static string DoubleRoundTrip(string bits)
    {
        return ProbeCall.Try(() => {
            var written = new JsonDoubleHolder { value = BitConverter.Int64BitsToDouble(Convert.ToInt64(bits, 16)) };
            string text = JsonUtility.ToJson(written);
            JsonDoubleHolder read = JsonUtility.FromJson<JsonDoubleHolder>(text);
            return BitConverter.DoubleToInt64Bits(read.value).ToString("X16") + " " + text;
        });
    }

    public static string GenericRoundTrip()
    {
        return ProbeCall.Try(() => {
            JsonBasic read = JsonUtility.FromJson<JsonBasic>(JsonUtility.ToJson(new JsonBasic { intField = 12 }));
            return read.intField + " " + read.stringField;
        });
    }
}

public class JsonBehaviour : MonoBehaviour { public int count = 3; }
public class JsonDoubleHolder { public double value; }
