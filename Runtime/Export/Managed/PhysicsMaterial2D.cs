namespace NorvoEngine
{
    // The surface of 2D colliders.
    public sealed class PhysicsMaterial2D : Object
    {
    }
}
