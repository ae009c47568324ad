using System.Collections.Generic;

namespace NorvoEngine
{
    // Groups (a clip area whose controls are placed from its corner) and
    // scroll views (a group that shows a scrolled part of a larger area).
    public partial class GUI
    {
        static readonly int s_BeginGroupHash = "BeginGroup".GetHashCode();
        static readonly int s_ScrollviewHash = "scrollView".GetHashCode();
        static readonly Stack<ScrollViewState> s_ScrollViewStates = new Stack<ScrollViewState>();

        public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, string text) { BeginGroup(position, GUIContent.Temp(text), GUIStyle.none); }
        public static void BeginGroup(Rect position, Texture image) { BeginGroup(position, GUIContent.Temp(image), GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIContent content) { BeginGroup(position, content, GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
        public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, GUIContent.Temp(text), style); }
        public static void BeginGroup(Rect position, Texture image, GUIStyle style) { BeginGroup(position, GUIContent.Temp(image), style); }

        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(s_BeginGroupHash, FocusType.Passive);
            if (Event.current.type == EventType.Repaint && (content != GUIContent.none || style != GUIStyle.none))
                style.Draw(position, content, id);
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
        }

        public static void EndGroup() { GUIClip.Pop(); }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, s_Skin.horizontalScrollbar,
                                   s_Skin.verticalScrollbar, s_Skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                              bool alwaysShowVertical)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   s_Skin.horizontalScrollbar, s_Skin.verticalScrollbar, s_Skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle horizontalScrollbar,
                                              GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar, verticalScrollbar,
                                   s_Skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                              bool alwaysShowVertical, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   horizontalScrollbar, verticalScrollbar, s_Skin.scrollView);
        }

        // The scroll position to use; the view's controls go between this and
        // EndScrollView, placed in viewRect's space. A layout event, and the
        // rest of a used one, hand the position back as given: a laid-out
        // view has no size in them, so neither a clamp nor a pending scroll is
        // judged there. The bars take their control IDs in every event, shown
        // or not.
        internal static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                                bool alwaysShowVertical, GUIStyle horizontalScrollbar,
                                                GUIStyle verticalScrollbar, GUIStyle background)
        {
            int id = GUIUtility.GetControlID(s_ScrollviewHash, FocusType.Passive);
            ScrollViewState state = (ScrollViewState)GUIUtility.GetStateObject(typeof(ScrollViewState), id);
            bool sizeless = GUILayoutUtility.TakesLayoutPath;
            if (state.apply && !sizeless)
            {
                scrollPosition = state.scrollPosition;
                state.apply = false;
            }
            s_ScrollViewStates.Push(state);

            float barWidth = verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
            float barHeight = horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
            Rect clipRect = position;
            bool needsVertical = alwaysShowVertical || viewRect.height > clipRect.height;
            if (needsVertical)
                clipRect.width -= barWidth;
            bool needsHorizontal = alwaysShowHorizontal || viewRect.width > clipRect.width;
            if (needsHorizontal)
                clipRect.height -= barHeight;
            if (!needsVertical && viewRect.height > clipRect.height)
            {
                needsVertical = true;
                clipRect.width -= barWidth;
            }
            if (!sizeless)
            {
                state.position = position;
                state.viewRect = viewRect;
                state.visibleRect = new Rect(0, 0, clipRect.width, clipRect.height);
                scrollPosition = state.Clamped(scrollPosition);
            }

            if (Event.current.type == EventType.Repaint && background != GUIStyle.none)
                background.Draw(position, position.Contains(Event.current.mousePosition), false,
                                needsHorizontal && needsVertical, false);
            Rect horizontalBar = new Rect(position.x, position.yMax - horizontalScrollbar.fixedHeight, clipRect.width,
                                          horizontalScrollbar.fixedHeight);
            if (needsHorizontal && !sizeless)
                scrollPosition.x = HorizontalScrollbar(horizontalBar, scrollPosition.x, Mathf.Min(clipRect.width, viewRect.width),
                                                       0, viewRect.width, horizontalScrollbar);
            else
                TakeScrollbarIDs(horizontalBar, horizontalScrollbar, true);
            Rect verticalBar = new Rect(clipRect.xMax + verticalScrollbar.margin.left, clipRect.y,
                                        verticalScrollbar.fixedWidth, clipRect.height);
            if (needsVertical && !sizeless)
                scrollPosition.y = VerticalScrollbar(verticalBar, scrollPosition.y, Mathf.Min(clipRect.height, viewRect.height),
                                                     0, viewRect.height, verticalScrollbar);
            else
                TakeScrollbarIDs(verticalBar, verticalScrollbar, false);
            if (!sizeless)
                state.scrollPosition = scrollPosition;
            GUIClip.Push(clipRect, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x), Mathf.Round(-scrollPosition.y - viewRect.y)),
                         Vector2.zero, false);
            return scrollPosition;
        }

        public static void EndScrollView() { EndScrollView(true); }

        // The wheel over the view scrolls it, seen by the next begin.
        public static void EndScrollView(bool handleScrollWheel)
        {
            if (s_ScrollViewStates.Count == 0)
            {
                Debug.LogError("GUI.EndScrollView called without a matching GUI.BeginScrollView");
                return;
            }
            ScrollViewState state = s_ScrollViewStates.Pop();
            GUIClip.Pop();
            Event current = Event.current;
            if (handleScrollWheel && current.type == EventType.ScrollWheel && state.position.Contains(current.mousePosition))
            {
                Vector2 wheel = current.delta;
                state.scrollPosition = state.Clamped(state.scrollPosition + wheel * 20);
                state.apply = true;
                current.Use();
            }
        }

        // Scrolls the innermost open scroll view to show the rectangle (in its
        // view's space); the next begin takes the new position.
        public static void ScrollTo(Rect position)
        {
            if (s_ScrollViewStates.Count > 0)
                s_ScrollViewStates.Peek().ScrollTo(position);
        }

        // The same, a step of at most maxDelta at a time; true when it moved.
        public static bool ScrollTowards(Rect position, float maxDelta)
        {
            return s_ScrollViewStates.Count > 0 && s_ScrollViewStates.Peek().ScrollTowards(position, maxDelta);
        }

        // A scroll view's state outlives an OnGUI that threw inside it.
        internal static void ClearScrollViews() { s_ScrollViewStates.Clear(); }
    }
}
