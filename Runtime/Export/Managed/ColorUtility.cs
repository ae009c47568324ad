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
    }
}
