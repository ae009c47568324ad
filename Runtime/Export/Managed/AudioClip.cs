namespace NorvoEngine
{
    // A sound asset; sources play it. Its own members come with the clip's calls.
    public sealed class AudioClip : Object
    {
    }
}
