namespace NorvoEngine
{
    // The drag state a slider keeps between events.
    internal class SliderState
    {
        public float dragStartPos;
        public float dragStartValue;
        public bool isDragging;
    }
}
