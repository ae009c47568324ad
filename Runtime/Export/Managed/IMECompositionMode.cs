namespace NorvoEngine
{
    // Whether the input method composes text for the game.
    public enum IMECompositionMode
    {
        Auto = 0,
        On = 1,
        Off = 2,
    }
}
