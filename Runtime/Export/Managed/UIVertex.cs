using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // The text and canvas vertex: 60 bytes, copied byte for byte by the engine.
    [StructLayout(LayoutKind.Sequential)]
    public struct UIVertex
    {
        public Vector3 position;
        public Vector3 normal;
        public Color32 color;
        public Vector2 uv0;
        public Vector2 uv1;
        public Vector4 tangent;

        static readonly Color32 s_DefaultColor = new Color32(255, 255, 255, 255);
        static readonly Vector4 s_DefaultTangent = new Vector4(1.0f, 0.0f, 0.0f, -1.0f);

        public static UIVertex simpleVert = new UIVertex
        {
            position = Vector3.zero,
            normal = new Vector3(0.0f, 0.0f, -1.0f),
            tangent = s_DefaultTangent,
            color = s_DefaultColor,
            uv0 = new Vector2(0.0f, 0.0f),
            uv1 = new Vector2(0.0f, 0.0f)
        };
    }
}
