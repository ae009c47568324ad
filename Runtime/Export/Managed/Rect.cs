using System.Globalization;

namespace NorvoEngine
{
    // A rectangle from its corner of least x and y, with its width and height.
    public struct Rect
    {
        private float m_XMin;
        private float m_YMin;
        private float m_Width;
        private float m_Height;

        public Rect(float x, float y, float width, float height) { m_XMin = x; m_YMin = y; m_Width = width; m_Height = height; }
        public Rect(Vector2 position, Vector2 size) { m_XMin = position.x; m_YMin = position.y; m_Width = size.x; m_Height = size.y; }
        public Rect(Rect source) { m_XMin = source.m_XMin; m_YMin = source.m_YMin; m_Width = source.m_Width; m_Height = source.m_Height; }

        public static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return new Rect(xmin, ymin, xmax - xmin, ymax - ymin); }

        public void Set(float x, float y, float width, float height) { m_XMin = x; m_YMin = y; m_Width = width; m_Height = height; }

        public float x { get { return m_XMin; } set { m_XMin = value; } }
        public float y { get { return m_YMin; } set { m_YMin = value; } }
        public float width { get { return m_Width; } set { m_Width = value; } }
        public float height { get { return m_Height; } set { m_Height = value; } }

        public Vector2 position { get { return new Vector2(m_XMin, m_YMin); } set { m_XMin = value.x; m_YMin = value.y; } }
        public Vector2 size { get { return new Vector2(m_Width, m_Height); } set { m_Width = value.x; m_Height = value.y; } }

        // Moving the centre keeps the size.
        public Vector2 center
        {
            get { return new Vector2(m_XMin + m_Width / 2.0f, m_YMin + m_Height / 2.0f); }
            set { m_XMin = value.x - m_Width / 2.0f; m_YMin = value.y - m_Height / 2.0f; }
        }

        // Setting an edge keeps the opposite edge where it is.
        public float xMin { get { return m_XMin; } set { float oldMax = xMax; m_XMin = value; m_Width = oldMax - m_XMin; } }
        public float yMin { get { return m_YMin; } set { float oldMax = yMax; m_YMin = value; m_Height = oldMax - m_YMin; } }
        public float xMax { get { return m_XMin + m_Width; } set { m_Width = value - m_XMin; } }
        public float yMax { get { return m_YMin + m_Height; } set { m_Height = value - m_YMin; } }
        public Vector2 min { get { return new Vector2(xMin, yMin); } set { xMin = value.x; yMin = value.y; } }
        public Vector2 max { get { return new Vector2(xMax, yMax); } set { xMax = value.x; yMax = value.y; } }

        // The low edges are inside, the high ones outside; a rectangle of
        // negative size holds nothing unless allowInverse.
        public bool Contains(Vector2 point)
        {
            return point.x >= xMin && point.x < xMax && point.y >= yMin && point.y < yMax;
        }
        public bool Contains(Vector3 point) { return Contains(new Vector2(point.x, point.y)); }
        public bool Contains(Vector3 point, bool allowInverse)
        {
            Rect r = allowInverse ? Positive(this) : this;
            return r.Contains(new Vector2(point.x, point.y));
        }

        // Rectangles that only touch do not overlap.
        public bool Overlaps(Rect other)
        {
            return other.xMax > xMin && other.xMin < xMax && other.yMax > yMin && other.yMin < yMax;
        }
        public bool Overlaps(Rect other, bool allowInverse)
        {
            return allowInverse ? Positive(this).Overlaps(Positive(other)) : Overlaps(other);
        }

        static Rect Positive(Rect r)
        {
            return MinMaxRect(Mathf.Min(r.xMin, r.xMax), Mathf.Min(r.yMin, r.yMax), Mathf.Max(r.xMin, r.xMax), Mathf.Max(r.yMin, r.yMax));
        }

        // (0, 0) is the corner of least x and y, (1, 1) the other; outside
        // coordinates are clamped.
        public static Vector2 NormalizedToPoint(Rect rectangle, Vector2 normalizedRectCoordinates)
        {
            return new Vector2(Mathf.Lerp(rectangle.xMin, rectangle.xMax, normalizedRectCoordinates.x),
                               Mathf.Lerp(rectangle.yMin, rectangle.yMax, normalizedRectCoordinates.y));
        }
        public static Vector2 PointToNormalized(Rect rectangle, Vector2 point)
        {
            return new Vector2(Mathf.InverseLerp(rectangle.xMin, rectangle.xMax, point.x),
                               Mathf.InverseLerp(rectangle.yMin, rectangle.yMax, point.y));
        }

        public static bool operator ==(Rect lhs, Rect rhs)
        {
            return lhs.m_XMin == rhs.m_XMin && lhs.m_YMin == rhs.m_YMin && lhs.m_Width == rhs.m_Width && lhs.m_Height == rhs.m_Height;
        }
        public static bool operator !=(Rect lhs, Rect rhs) { return !(lhs == rhs); }

        public override bool Equals(object other)
        {
            if (!(other is Rect))
                return false;
            Rect r = (Rect)other;
            return m_XMin.Equals(r.m_XMin) && m_YMin.Equals(r.m_YMin) && m_Width.Equals(r.m_Width) && m_Height.Equals(r.m_Height);
        }
        public override int GetHashCode()
        {
            return m_XMin.GetHashCode() ^ (m_Width.GetHashCode() << 2) ^ (m_YMin.GetHashCode() >> 2) ^ (m_Height.GetHashCode() >> 1);
        }

        public override string ToString() { return ToString("F2"); }
        public string ToString(string format)
        {
            return "(x:" + m_XMin.ToString(format, CultureInfo.InvariantCulture) + ", y:" + m_YMin.ToString(format, CultureInfo.InvariantCulture) +
                   ", width:" + m_Width.ToString(format, CultureInfo.InvariantCulture) + ", height:" +
                   m_Height.ToString(format, CultureInfo.InvariantCulture) + ")";
        }
    }
}
