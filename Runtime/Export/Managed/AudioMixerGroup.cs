namespace NorvoEngine.Audio
{
    // A group of an audio mixer that sources may play into.
    public class AudioMixerGroup : Object
    {
    }
}
