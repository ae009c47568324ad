using System.Globalization;

namespace NorvoEngine
{
    // The text of a value type's components: each in the format, the same
    // on every machine whatever its culture, between the opening and ")".
    internal static class ValueText
    {
        internal static string Components(string opening, string format, params float[] components)
        {
            string text = opening;
            for (int i = 0; i < components.Length; i++)
                text += (i > 0 ? ", " : "") + components[i].ToString(format, CultureInfo.InvariantCulture);
            return text + ")";
        }
    }
}
