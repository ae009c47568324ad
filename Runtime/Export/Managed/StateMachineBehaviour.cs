namespace NorvoEngine
{
    public abstract class StateMachineBehaviour : ScriptableObject
    {
    }
}
