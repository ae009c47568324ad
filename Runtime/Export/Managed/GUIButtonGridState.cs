namespace NorvoEngine
{
    // The cell a toolbar's or selection grid's press met, kept until its
    // release.
    internal sealed class GUIButtonGridState
    {
        public int pressedCell = -1;
    }
}
