using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    public sealed class ColorUtility
    {
        // "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name; on
        // failure the colour is opaque white.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool DoTryParseHtmlColor(string htmlString, out Color32 color);

        public static bool TryParseHtmlString(string htmlString, out Color32 color) { return DoTryParseHtmlColor(htmlString, out color); }

        public static bool TryParseHtmlString(string htmlString, out Color color)
        {
            Color32 parsed;
            bool done = DoTryParseHtmlColor(htmlString, out parsed);
            color = parsed;
            return done;
        }

        // "RRGGBB" and "RRGGBBAA", upper-case hexadecimal, as html writes them.
        public static string ToHtmlStringRGB(Color color)
        {
            Color32 c = ClampedBytes(color);
            return string.Format("{0:X2}{1:X2}{2:X2}", c.r, c.g, c.b);
        }

        public static string ToHtmlStringRGBA(Color color)
        {
            Color32 c = ClampedBytes(color);
            return string.Format("{0:X2}{1:X2}{2:X2}{3:X2}", c.r, c.g, c.b, c.a);
        }

        static Color32 ClampedBytes(Color color)
        {
            return new Color32((byte)Mathf.RoundToInt(Mathf.Clamp01(color.r) * 255), (byte)Mathf.RoundToInt(Mathf.Clamp01(color.g) * 255),
                               (byte)Mathf.RoundToInt(Mathf.Clamp01(color.b) * 255), (byte)Mathf.RoundToInt(Mathf.Clamp01(color.a) * 255));
        }
    }
}
