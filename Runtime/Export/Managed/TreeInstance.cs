using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Laid out as the engine stores a placed tree; arrays cross in one copy.
    [StructLayout(LayoutKind.Sequential)]
    public struct TreeInstance
    {
        public Vector3 position;
        public float widthScale;
        public float heightScale;
        public float rotation;
        public Color32 color;
        public Color32 lightmapColor;
        public int prototypeIndex;
        internal float temporaryDistance;
    }
}
