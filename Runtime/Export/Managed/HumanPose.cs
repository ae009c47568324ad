namespace NorvoEngine
{
    // A humanoid's pose in muscle space: the body's placement and one value
    // per muscle, HumanTrait.MuscleCount in all.
    public struct HumanPose
    {
        public Vector3 bodyPosition;
        public Quaternion bodyRotation;
        public float[] muscles;
    }
}
