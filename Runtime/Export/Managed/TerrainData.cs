using System;
using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // Thin: every member but the array checks is the engine's.
    public sealed class TerrainData : Object
    {
        public TerrainData() { Internal_Create(this); }

        // A null array reaches the engine, which refuses it.
        static int Length(Array array, int dimension) { return array == null ? 0 : array.GetLength(dimension); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Create(TerrainData terrainData);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern bool HasUser(GameObject user);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void AddUser(GameObject user);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void RemoveUser(GameObject user);

        public extern int heightmapWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
        public extern int heightmapHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
        public extern int heightmapResolution
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern float thickness
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern float wavingGrassStrength
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern float wavingGrassAmount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern float wavingGrassSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern int detailWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
        public extern int detailHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
        public extern int detailResolution
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
        public extern int detailResolutionPerPatch
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
        public extern DetailPrototype[] detailPrototypes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern TreeInstance[] treeInstances
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern int treeInstanceCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
        public extern TreePrototype[] treePrototypes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern int alphamapLayers
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
        public extern int alphamapResolution
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern int alphamapWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
        public extern int alphamapHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
        public extern int baseMapResolution
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern int alphamapTextureCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
        public extern SplatPrototype[] splatPrototypes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Vector3 heightmapScale { get { Vector3 value; INTERNAL_get_heightmapScale(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_heightmapScale(out Vector3 value);

        public Vector3 size
        {
            get { Vector3 value; INTERNAL_get_size(out value); return value; }
            set { INTERNAL_set_size(ref value); }
        }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_size(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_size(ref Vector3 value);

        public Color wavingGrassTint
        {
            get { Color value; INTERNAL_get_wavingGrassTint(out value); return value; }
            set { INTERNAL_set_wavingGrassTint(ref value); }
        }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_wavingGrassTint(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_wavingGrassTint(ref Color value);

        [MethodImpl(MethodImplOptions.InternalCall)] public extern float GetHeight(int x, int y);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern float GetInterpolatedHeight(float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern float[,] GetHeights(int xBase, int yBase, int width, int height);

        public void SetHeights(int xBase, int yBase, float[,] heights)
        {
            Internal_SetHeights(xBase, yBase, Length(heights, 1), Length(heights, 0), heights);
        }

        public void SetHeightsDelayLOD(int xBase, int yBase, float[,] heights)
        {
            Internal_SetHeightsDelayLOD(xBase, yBase, Length(heights, 1), Length(heights, 0), heights);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void Internal_SetHeights(int xBase, int yBase, int width, int height, float[,] heights);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void Internal_SetHeightsDelayLOD(int xBase, int yBase, int width, int height, float[,] heights);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern float GetSteepness(float x, float y);

        public Vector3 GetInterpolatedNormal(float x, float y)
        {
            Vector3 value;
            INTERNAL_CALL_GetInterpolatedNormal(x, y, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_GetInterpolatedNormal(float x, float y, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern int GetAdjustedSize(int size);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetDetailResolution(int detailResolution, int resolutionPerPatch);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void ResetDirtyDetails();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RefreshPrototypes();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int[] GetSupportedLayers(int xBase, int yBase, int totalWidth, int totalHeight);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int[,] GetDetailLayer(int xBase, int yBase, int width, int height, int layer);

        public void SetDetailLayer(int xBase, int yBase, int layer, int[,] details)
        {
            Internal_SetDetailLayer(xBase, yBase, Length(details, 1), Length(details, 0), layer, details);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void Internal_SetDetailLayer(int xBase, int yBase, int width, int height, int layer, int[,] details);

        public TreeInstance GetTreeInstance(int index)
        {
            TreeInstance value;
            INTERNAL_CALL_GetTreeInstance(index, out value);
            return value;
        }

        public void SetTreeInstance(int index, TreeInstance instance) { INTERNAL_CALL_SetTreeInstance(index, ref instance); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_GetTreeInstance(int index, out TreeInstance instance);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_SetTreeInstance(int index, ref TreeInstance instance);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void RemoveTreePrototype(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void RecalculateTreePositions();
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void RemoveDetailPrototype(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern bool NeedUpgradeScaledTreePrototypes();
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void UpgradeScaledTreePrototype();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern float[,,] GetAlphamaps(int x, int y, int width, int height);

        public void SetAlphamaps(int x, int y, float[,,] map)
        {
            if (map != null && map.GetLength(2) != alphamapLayers)
                throw new Exception("Float array size wrong layers.");
            Internal_SetAlphamaps(x, y, Length(map, 1), Length(map, 0), map);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void Internal_SetAlphamaps(int x, int y, int width, int height, float[,,] map);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void RecalculateBasemapIfDirty();
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void SetBasemapDirty(bool dirty);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern Texture2D GetAlphamapTexture(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern bool AddTree(ref TreeInstance tree);

        internal int RemoveTrees(Vector2 position, float radius, int prototypeIndex)
        {
            return INTERNAL_CALL_RemoveTrees(ref position, radius, prototypeIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern int INTERNAL_CALL_RemoveTrees(ref Vector2 position, float radius, int prototypeIndex);
    }
}
