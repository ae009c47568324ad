namespace NorvoEngine
{
    // A colour of bytes, red, green, blue and alpha, 0 to 255.
    public struct Color32
    {
        public byte r;
        public byte g;
        public byte b;
        public byte a;

        public Color32(byte r, byte g, byte b, byte a) { this.r = r; this.g = g; this.b = b; this.a = a; }

        // Components outside 0 to 1 are clamped first; fractions of a step are
        // dropped, so only 1 gives 255.
        public static implicit operator Color32(Color c)
        {
            return new Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        }
        public static implicit operator Color(Color32 c) { return new Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

        static byte ToByte(float component) { return (byte)(Mathf.Clamp01(component) * 255.0f); }

        public static Color32 Lerp(Color32 a, Color32 b, float t) { return LerpUnclamped(a, b, Mathf.Clamp01(t)); }
        public static Color32 LerpUnclamped(Color32 a, Color32 b, float t)
        {
            return new Color32((byte)(a.r + (b.r - a.r) * t), (byte)(a.g + (b.g - a.g) * t), (byte)(a.b + (b.b - a.b) * t),
                               (byte)(a.a + (b.a - a.a) * t));
        }

        public override string ToString() { return "RGBA(" + r + ", " + g + ", " + b + ", " + a + ")"; }
        public string ToString(string format)
        {
            return "RGBA(" + r.ToString(format) + ", " + g.ToString(format) + ", " + b.ToString(format) + ", " + a.ToString(format) + ")";
        }
    }
}
