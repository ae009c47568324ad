using System;
using System.Collections.Generic;
using System.Globalization;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // What a row area's scripts made, destroyed when the probe clears the
    // area between its tests.
    public sealed class MadeObjects
    {
        readonly List<Object> m_Made = new List<Object>();

        public T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        public string Clear()
        {
            foreach (Object made in m_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            m_Made.Clear();
            return "ok";
        }
    }

    // What a table of script calls saw against what each row should give.
    // A case answers "<n> rows" when every row gave what it should, and
    // names each row that did not with what it saw.
    public sealed class RowTable
    {
        int m_Rows;
        readonly List<string> m_Faults = new List<string>();

        public void Expect(string row, object seen, object expected)
        {
            ++m_Rows;
            string seenText = Text.Of(seen);
            string expectedText = Text.Of(expected);
            if (seenText != expectedText)
                m_Faults.Add(row + ": saw " + seenText + ", expected " + expectedText);
        }

        public void Near(string row, float seen, float expected, float tolerance)
        {
            ++m_Rows;
            if (!(Math.Abs(seen - expected) <= tolerance))
                m_Faults.Add(row + ": saw " + Text.Of(seen) + ", expected " + Text.Of(expected));
        }

        // The call raises an exception of that class (and with that message,
        // when one is given).
        public void Throws(string row, Action call, Type exception, string message)
        {
            ++m_Rows;
            try
            {
                call();
                m_Faults.Add(row + ": raised nothing, expected " + exception.Name);
            }
            catch (Exception e)
            {
                if (e.GetType() != exception || (message != null && e.Message != message))
                    m_Faults.Add(row + ": raised " + e.GetType().Name + " \"" + e.Message + "\", expected " + exception.Name +
                                 (message != null ? " \"" + message + "\"" : ""));
            }
        }

        // A row that answered by itself (a count, an order) as one more row.
        public void Fault(string row, string what)
        {
            ++m_Rows;
            m_Faults.Add(row + ": " + what);
        }

        public string Result()
        {
            string result = m_Rows + " rows";
            foreach (string fault in m_Faults)
                result += "; " + fault;
            return result;
        }
    }

    // Values written the same way on every machine: three decimals, no
    // negative zero, vectors and lists in brackets.
    public static class Text
    {
        public static string Of(object value)
        {
            if (value == null)
                return "null";
            if (value is float)
                return Number((float)value);
            if (value is double)
                return Number((float)(double)value);
            if (value is Vector2)
            {
                Vector2 v = (Vector2)value;
                return "(" + Number(v.x) + "," + Number(v.y) + ")";
            }
            if (value is Vector3)
            {
                Vector3 v = (Vector3)value;
                return "(" + Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + ")";
            }
            if (value is Vector4)
            {
                Vector4 v = (Vector4)value;
                return "(" + Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + "," + Number(v.w) + ")";
            }
            if (value is Quaternion)
            {
                Quaternion q = (Quaternion)value;
                return "(" + Number(q.x) + "," + Number(q.y) + "," + Number(q.z) + "," + Number(q.w) + ")";
            }
            if (value is Color)
            {
                Color c = (Color)value;
                return "(" + Number(c.r) + "," + Number(c.g) + "," + Number(c.b) + "," + Number(c.a) + ")";
            }
            if (value is Rect)
            {
                Rect r = (Rect)value;
                return "[" + Number(r.x) + "," + Number(r.y) + "," + Number(r.width) + "," + Number(r.height) + "]";
            }
            if (value is bool)
                return (bool)value ? "true" : "false";
            if (value is string)
                return "\"" + (string)value + "\"";
            if (value is NorvoEngine.Object)
            {
                NorvoEngine.Object engineObject = (NorvoEngine.Object)value;
                return engineObject == null ? "null" : "<" + engineObject.name + ">";
            }
            if (value is Array)
            {
                List<string> items = new List<string>();
                foreach (object item in (Array)value)
                    items.Add(Of(item));
                return "[" + string.Join(",", items.ToArray()) + "]";
            }
            return Convert.ToString(value, CultureInfo.InvariantCulture);
        }

        public static string Number(float value)
        {
            string text = value.ToString("F3", CultureInfo.InvariantCulture);
            return text == "-0.000" ? "0.000" : text;
        }
    }
}
