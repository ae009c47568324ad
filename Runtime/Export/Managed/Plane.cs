using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Laid out as the engine's Plane: the normal, then the distance.
    [StructLayout(LayoutKind.Sequential)]
    public struct Plane
    {
        Vector3 m_Normal;
        float m_Distance;

        public Plane(Vector3 inNormal, float d)
        {
            m_Normal = Vector3.Normalize(inNormal);
            m_Distance = d;
        }

        // The plane of that normal through the point.
        public Plane(Vector3 inNormal, Vector3 inPoint)
        {
            m_Normal = Vector3.Normalize(inNormal);
            m_Distance = -Vector3.Dot(m_Normal, inPoint);
        }

        // The plane through the three points, its normal along the cross
        // product of b - a and c - a.
        public Plane(Vector3 a, Vector3 b, Vector3 c)
        {
            m_Normal = Vector3.Normalize(Vector3.Cross(b - a, c - a));
            m_Distance = -Vector3.Dot(m_Normal, a);
        }

        public void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) { this = new Plane(inNormal, inPoint); }
        public void Set3Points(Vector3 a, Vector3 b, Vector3 c) { this = new Plane(a, b, c); }

        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }

        public float GetDistanceToPoint(Vector3 inPt)
        {
            return m_Normal.x * inPt.x + m_Normal.y * inPt.y + m_Normal.z * inPt.z + m_Distance;
        }

        // True on the side the normal points to.
        public bool GetSide(Vector3 inPt) { return GetDistanceToPoint(inPt) > 0.0f; }

        // The point of the plane nearest to the given one.
        public Vector3 ClosestPointOnPlane(Vector3 point)
        {
            return point - m_Normal * (Vector3.Dot(m_Normal, point) + m_Distance);
        }
        public bool SameSide(Vector3 inPt0, Vector3 inPt1)
        {
            float d0 = GetDistanceToPoint(inPt0), d1 = GetDistanceToPoint(inPt1);
            return (d0 > 0.0f && d1 > 0.0f) || (d0 <= 0.0f && d1 <= 0.0f);
        }

        // Where along the ray it meets the plane, in lengths of its direction:
        // false and 0 for a ray along the plane, false and the negative
        // distance for a plane behind the ray.
        public bool Raycast(Ray ray, out float enter)
        {
            float along = Vector3.Dot(ray.direction, m_Normal);
            float from = -Vector3.Dot(ray.origin, m_Normal) - m_Distance;
            if (Mathf.Approximately(along, 0.0f))
            {
                enter = 0.0f;
                return false;
            }
            enter = from / along;
            return enter > 0.0f;
        }
    }
}
