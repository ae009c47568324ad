namespace NorvoEngine
{
    // Whether a control can take keyboard focus (the native ID list's focus
    // values: 1 can, 2 cannot).
    public enum FocusType
    {
        Native = 0,
        Keyboard = 1,
        Passive = 2,
    }
}
