using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // The reference pose of one rig transform, by name. Laid out as the
    // engine reads it.
    [StructLayout(LayoutKind.Sequential)]
    public struct SkeletonBone
    {
        public string name;
        public Vector3 position;
        public Quaternion rotation;
        public Vector3 scale;
        public int transformModified;
    }
}
