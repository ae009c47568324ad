namespace NorvoEngine
{
    // 16 bytes, read in place by the native group.
    public struct BoundingSphere
    {
        public Vector4 position;

        public BoundingSphere(Vector3 pos, float rad)
        {
            position = new Vector4(pos.x, pos.y, pos.z, rad);
        }

        public BoundingSphere(Vector4 packedSphere)
        {
            position = packedSphere;
        }
    }
}
