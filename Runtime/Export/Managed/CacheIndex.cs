using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // One cache on disk as get_index lists it; the engine writes the fields in this order.
    [StructLayout(LayoutKind.Sequential)]
    public struct CacheIndex
    {
        public string name;
        public int bytesUsed;
        public int expires;
    }
}
