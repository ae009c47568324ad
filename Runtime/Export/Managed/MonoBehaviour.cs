namespace NorvoEngine
{
    public class MonoBehaviour : Behaviour
    {
    }
}
