namespace NorvoEngine
{
    // Where an effector's force is applied or taken from.
    public enum EffectorSelection2D
    {
        Rigidbody = 0,
        Collider = 1
    }
}
