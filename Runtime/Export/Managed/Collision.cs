namespace NorvoEngine
{
    // What a 3D contact message hands its receiver.
    public class Collision
    {
    }
}
