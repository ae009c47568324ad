namespace NorvoEngine
{
    // What an animator's recorder is doing.
    public enum AnimatorRecorderMode
    {
        Offline = 0,
        Playback = 1,
        Record = 2
    }
}
