namespace NorvoEngine.Experimental.Director
{
    // Which clock advances a played graph.
    public enum DirectorUpdateMode
    {
        DSPClock = 0,
        GameTime = 1,
        UnscaledGameTime = 2,
        Manual = 3
    }
}
