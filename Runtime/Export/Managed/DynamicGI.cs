using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // Script access to realtime global illumination; without realtime GI
    // data only the two scales take effect.
    public sealed class DynamicGI
    {
        public static extern float indirectScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern float updateThreshold
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static void SetEmissive(Renderer renderer, Color color) { INTERNAL_CALL_SetEmissive(renderer, ref color); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetEmissive(Renderer renderer, ref Color color);

        public static void UpdateMaterials(Renderer renderer) { UpdateMaterialsForRenderer(renderer); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void UpdateMaterialsForRenderer(Renderer renderer);

        public static void UpdateMaterials(Terrain terrain) { UpdateMaterials(terrain, 0.0f, 0.0f, 1.0f, 1.0f); }

        public static void UpdateMaterials(Terrain terrain, float x, float y, float width, float height)
        {
            Rect uvBounds = new Rect(x, y, width, height);
            INTERNAL_CALL_UpdateMaterialsForTerrain(terrain, ref uvBounds);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_UpdateMaterialsForTerrain(Terrain terrain, ref Rect uvBounds);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UpdateEnvironment();

        public static extern bool synchronousMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
