namespace NorvoEngine
{
    // Behaviours that act on the 2D world in the fixed step.
    public class PhysicsUpdateBehaviour2D : Behaviour
    {
    }
}
