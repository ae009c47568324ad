namespace NorvoEngine
{
    public class Behaviour : Component
    {
    }
}
