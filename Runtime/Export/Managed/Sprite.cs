using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    public sealed class Sprite : Object
    {
        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint extrude, SpriteMeshType meshType,
                                    Vector4 border)
        {
            return INTERNAL_CALL_Create(texture, ref rect, ref pivot, pixelsPerUnit, extrude, meshType, ref border);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint extrude, SpriteMeshType meshType)
        {
            return Create(texture, rect, pivot, pixelsPerUnit, extrude, meshType, new Vector4(0, 0, 0, 0));
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
        {
            return Create(texture, rect, pivot, pixelsPerUnit, 0, SpriteMeshType.Tight);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot)
        {
            return Create(texture, rect, pivot, 100.0F);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Sprite INTERNAL_CALL_Create(Texture2D texture, ref Rect rect, ref Vector2 pivot, float pixelsPerUnit, uint extrude,
                                                  SpriteMeshType meshType, ref Vector4 border);

        public Bounds bounds { get { Bounds value; INTERNAL_get_bounds(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_bounds(out Bounds value);

        public Rect rect { get { Rect value; INTERNAL_get_rect(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_rect(out Rect value);

        public extern float pixelsPerUnit
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Texture2D texture
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Texture2D associatedAlphaSplitTexture
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Rect textureRect { get { Rect value; INTERNAL_get_textureRect(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_textureRect(out Rect value);

        public Vector2 textureRectOffset { get { Vector2 value; Internal_GetTextureRectOffset(this, out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetTextureRectOffset(Sprite sprite, out Vector2 output);

        public extern bool packed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern SpritePackingMode packingMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern SpritePackingRotation packingRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Vector2 pivot { get { Vector2 value; Internal_GetPivot(this, out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetPivot(Sprite sprite, out Vector2 output);

        public Vector4 border { get { Vector4 value; INTERNAL_get_border(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_border(out Vector4 value);

        public extern Vector2[] vertices
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern ushort[] triangles
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Vector2[] uv
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void OverrideGeometry(Vector2[] vertices, ushort[] triangles);
    }
}
