using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    public struct LayerMask
    {
        private int m_Mask;

        public int value { get { return m_Mask; } set { m_Mask = value; } }

        public static implicit operator int(LayerMask mask) { return mask.m_Mask; }
        public static implicit operator LayerMask(int value) { LayerMask mask; mask.m_Mask = value; return mask; }

        // The mask of the named layers; a name no layer has adds nothing.
        public static int GetMask(params string[] layerNames)
        {
            int mask = 0;
            if (layerNames == null)
                return mask;
            foreach (string layerName in layerNames)
            {
                int layer = NameToLayer(layerName);
                if (layer != -1)
                    mask |= 1 << layer;
            }
            return mask;
        }
    
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LayerToName(int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NameToLayer(string layerName);
}
}
