namespace NorvoEngine
{
    // A colour of floats, red, green, blue and alpha, 0 to 1 (HDR colours go
    // above 1).
    public struct Color
    {
        public float r;
        public float g;
        public float b;
        public float a;

        public Color(float r, float g, float b, float a) { this.r = r; this.g = g; this.b = b; this.a = a; }
        public Color(float r, float g, float b) { this.r = r; this.g = g; this.b = b; a = 1; }

        public static Color red { get { return new Color(1, 0, 0, 1); } }
        public static Color green { get { return new Color(0, 1, 0, 1); } }
        public static Color blue { get { return new Color(0, 0, 1, 1); } }
        public static Color white { get { return new Color(1, 1, 1, 1); } }
        public static Color black { get { return new Color(0, 0, 0, 1); } }
        // A warm yellow, as 255, 235, 4 in bytes.
        public static Color yellow { get { return new Color(1, 0.92156863f, 0.015686275f, 1); } }
        public static Color cyan { get { return new Color(0, 1, 1, 1); } }
        public static Color magenta { get { return new Color(1, 0, 1, 1); } }
        public static Color gray { get { return new Color(0.5f, 0.5f, 0.5f, 1); } }
        public static Color grey { get { return new Color(0.5f, 0.5f, 0.5f, 1); } }
        public static Color clear { get { return new Color(0, 0, 0, 0); } }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return r;
                    case 1: return g;
                    case 2: return b;
                    case 3: return a;
                    default: throw new System.IndexOutOfRangeException("Invalid Color index!");
                }
            }
            set
            {
                switch (index)
                {
                    case 0: r = value; break;
                    case 1: g = value; break;
                    case 2: b = value; break;
                    case 3: a = value; break;
                    default: throw new System.IndexOutOfRangeException("Invalid Color index!");
                }
            }
        }

        // The luminance of the colour's gamma values.
        public float grayscale { get { return 0.299f * r + 0.587f * g + 0.114f * b; } }
        public float maxColorComponent { get { return Mathf.Max(Mathf.Max(r, g), b); } }

        // Alpha is linear already and stays as it is.
        public Color linear
        {
            get { return new Color(Mathf.GammaToLinearSpace(r), Mathf.GammaToLinearSpace(g), Mathf.GammaToLinearSpace(b), a); }
        }
        public Color gamma
        {
            get { return new Color(Mathf.LinearToGammaSpace(r), Mathf.LinearToGammaSpace(g), Mathf.LinearToGammaSpace(b), a); }
        }

        public static Color Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf.Clamp01(t)); }
        public static Color LerpUnclamped(Color a, Color b, float t)
        {
            return new Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
        }

        // Hue, saturation and value, each 0 to 1, to an opaque colour; with
        // hdr a value above 1 gives components above 1.
        public static Color HSVToRGB(float H, float S, float V) { return HSVToRGB(H, S, V, true); }
        public static Color HSVToRGB(float H, float S, float V, bool hdr)
        {
            Color colour = white;
            if (S == 0)
            {
                colour.r = colour.g = colour.b = V;
            }
            else if (V == 0)
            {
                colour.r = colour.g = colour.b = 0;
            }
            else
            {
                float sector = H * 6.0f;
                int whole = Mathf.FloorToInt(sector);
                float within = sector - whole;
                float lowest = V * (1 - S);
                float falling = V * (1 - S * within);
                float rising = V * (1 - S * (1 - within));
                switch (((whole % 6) + 6) % 6)
                {
                    case 0: colour.r = V; colour.g = rising; colour.b = lowest; break;
                    case 1: colour.r = falling; colour.g = V; colour.b = lowest; break;
                    case 2: colour.r = lowest; colour.g = V; colour.b = rising; break;
                    case 3: colour.r = lowest; colour.g = falling; colour.b = V; break;
                    case 4: colour.r = rising; colour.g = lowest; colour.b = V; break;
                    default: colour.r = V; colour.g = lowest; colour.b = falling; break;
                }
                if (!hdr)
                {
                    colour.r = Mathf.Clamp01(colour.r);
                    colour.g = Mathf.Clamp01(colour.g);
                    colour.b = Mathf.Clamp01(colour.b);
                }
            }
            return colour;
        }

        // The hue, saturation and value of the colour; its alpha is ignored.
        public static void RGBToHSV(Color rgbColor, out float H, out float S, out float V)
        {
            float max = rgbColor.maxColorComponent;
            float min = Mathf.Min(Mathf.Min(rgbColor.r, rgbColor.g), rgbColor.b);
            float range = max - min;
            V = max;
            if (range <= 0 || max <= 0)
            {
                H = 0;
                S = 0;
                return;
            }
            S = range / max;
            float sector;
            if (max == rgbColor.r)
                sector = (rgbColor.g - rgbColor.b) / range;
            else if (max == rgbColor.g)
                sector = 2 + (rgbColor.b - rgbColor.r) / range;
            else
                sector = 4 + (rgbColor.r - rgbColor.g) / range;
            H = sector / 6.0f;
            if (H < 0)
                H += 1;
        }

        public static Color operator +(Color a, Color b) { return new Color(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a); }
        public static Color operator -(Color a, Color b) { return new Color(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a); }
        public static Color operator *(Color a, Color b) { return new Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }
        public static Color operator *(Color a, float b) { return new Color(a.r * b, a.g * b, a.b * b, a.a * b); }
        public static Color operator *(float b, Color a) { return new Color(a.r * b, a.g * b, a.b * b, a.a * b); }
        public static Color operator /(Color a, float b) { return new Color(a.r / b, a.g / b, a.b / b, a.a / b); }

        // Equal as Vector4s are; Equals is exact.
        public static bool operator ==(Color lhs, Color rhs) { return (Vector4)lhs == (Vector4)rhs; }
        public static bool operator !=(Color lhs, Color rhs) { return !(lhs == rhs); }

        public static implicit operator Vector4(Color c) { return new Vector4(c.r, c.g, c.b, c.a); }
        public static implicit operator Color(Vector4 v) { return new Color(v.x, v.y, v.z, v.w); }

        public override bool Equals(object other)
        {
            if (!(other is Color))
                return false;
            Color c = (Color)other;
            return r.Equals(c.r) && g.Equals(c.g) && b.Equals(c.b) && a.Equals(c.a);
        }
        public override int GetHashCode() { return ((Vector4)this).GetHashCode(); }

        public override string ToString() { return ToString("F3"); }
        public string ToString(string format)
        {
            return ValueText.Components("RGBA(", format, r, g, b, a);
        }
    }
}
