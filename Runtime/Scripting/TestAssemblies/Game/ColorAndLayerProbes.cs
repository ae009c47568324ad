using NorvoEngine;

// Colour parsing and layer names as a game calls them.
public static class ColorAndLayerProbe
{
    public static string Parse(string text)
    {
        Color32 c = new Color32(1, 2, 3, 4);
        bool ok = ColorUtility.TryParseHtmlString(text, out c);
        return ok + " " + c.r + " " + c.g + " " + c.b + " " + c.a;
    }

    public static string LayerName(int layer) { return "[" + LayerMask.LayerToName(layer) + "]"; }
    public static string Layer(string name) { return LayerMask.NameToLayer(name).ToString(); }
}
