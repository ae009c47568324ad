using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // How far a cloth particle may leave its skinned place, and how far it
    // stays off the skinned surface; the largest float turns either off.
    [StructLayout(LayoutKind.Sequential)]
    public struct ClothSkinningCoefficient
    {
        public float maxDistance;
        public float collisionSphereDistance;
    }
}
