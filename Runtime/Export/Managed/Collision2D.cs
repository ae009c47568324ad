namespace NorvoEngine
{
    // What a 2D contact message hands its receiver.
    public class Collision2D
    {
    }
}
