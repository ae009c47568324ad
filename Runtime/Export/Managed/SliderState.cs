namespace NorvoEngine
{
    // The drag state a slider keeps between events.
    public class SliderState
    {
        public float dragStartPos;
        public float dragStartValue;
        public bool isDragging;
    }
}
