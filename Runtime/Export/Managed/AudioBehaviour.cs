namespace NorvoEngine
{
    // The base of the audio components.
    public class AudioBehaviour : Behaviour
    {
    }
}
