namespace NorvoEngine
{
    // What a scroll view knows between its begin and its end, and a scroll
    // its end or a ScrollTo asks of the next begin.
    internal sealed class ScrollViewState
    {
        public Rect position;
        public Rect visibleRect;
        public Rect viewRect;
        public Vector2 scrollPosition;
        public bool apply;

        // Scrolls as little as shows the rectangle (in the view's space).
        public void ScrollTo(Rect target)
        {
            scrollPosition = Showing(target);
            apply = true;
        }

        // Scrolls towards showing the rectangle, by at most maxDelta; true
        // when it moved.
        public bool ScrollTowards(Rect target, float maxDelta)
        {
            Vector2 moved = Vector2.MoveTowards(scrollPosition, Showing(target), maxDelta);
            if (moved == scrollPosition)
                return false;
            scrollPosition = moved;
            apply = true;
            return true;
        }

        Vector2 Showing(Rect target)
        {
            Vector2 scroll = scrollPosition;
            if (target.xMax > scroll.x + visibleRect.width)
                scroll.x = target.xMax - visibleRect.width;
            if (target.xMin < scroll.x)
                scroll.x = target.xMin;
            if (target.yMax > scroll.y + visibleRect.height)
                scroll.y = target.yMax - visibleRect.height;
            if (target.yMin < scroll.y)
                scroll.y = target.yMin;
            return Clamped(scroll);
        }

        public Vector2 Clamped(Vector2 scroll)
        {
            scroll.x = Mathf.Clamp(scroll.x, 0, Mathf.Max(0, viewRect.width - visibleRect.width));
            scroll.y = Mathf.Clamp(scroll.y, 0, Mathf.Max(0, viewRect.height - visibleRect.height));
            return scroll;
        }
    }
}
