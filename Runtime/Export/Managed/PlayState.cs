namespace NorvoEngine.Experimental.Director
{
    public enum PlayState
    {
        Paused = 0,
        Playing = 1
    }
}
