using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // The automatic layout: each OnGUI owner (a behaviour, by its instance
    // ID) and each window keeps the entries its layout calls made in the
    // last layout event, laid out at that event's end; the events after it
    // hand the same calls the rectangles in the same order.
    public class GUILayoutUtility
    {
        internal sealed class LayoutCache
        {
            internal GUILayoutGroup topLevel = new GUILayoutGroup();
            internal readonly Stack<GUILayoutGroup> layoutGroups = new Stack<GUILayoutGroup>();

            internal LayoutCache() { layoutGroups.Push(topLevel); }

            internal void Restart(GUILayoutGroup top)
            {
                topLevel = top;
                layoutGroups.Clear();
                layoutGroups.Push(top);
            }
        }

        static readonly Dictionary<int, LayoutCache> s_StoredLayouts = new Dictionary<int, LayoutCache>();
        static readonly Dictionary<int, LayoutCache> s_StoredWindows = new Dictionary<int, LayoutCache>();
        static readonly Dictionary<int, GUILayoutOption[]> s_WindowOptions = new Dictionary<int, GUILayoutOption[]>();
        static readonly Stack<LayoutCache> s_OuterCaches = new Stack<LayoutCache>();
        internal static LayoutCache current;

        internal static LayoutCache SelectIDList(int instanceID, bool isWindow)
        {
            Dictionary<int, LayoutCache> store = isWindow ? s_StoredWindows : s_StoredLayouts;
            LayoutCache cache;
            if (!store.TryGetValue(instanceID, out cache))
            {
                cache = new LayoutCache();
                store[instanceID] = cache;
            }
            current = cache;
            return cache;
        }

        // An OnGUI owner's layout begins: anew on a layout event, else read
        // back from the start.
        internal static void Begin(int instanceID)
        {
            LayoutCache cache = SelectIDList(instanceID, false);
            if (TakesLayoutPath)
            {
                cache.Restart(new GUILayoutGroup());
            }
            else
            {
                cache.topLevel.ResetCursor();
                cache.Restart(cache.topLevel);
            }
        }

        internal static void BeginWindow(int windowID, GUIStyle style, GUILayoutOption[] options)
        {
            s_OuterCaches.Push(current);
            LayoutCache cache = SelectIDList(windowID, true);
            if (TakesLayoutPath)
            {
                GUILayoutGroup top = new GUILayoutGroup(style, options);
                top.isWindow = true;
                top.windowID = windowID;
                top.resetCoords = true;
                cache.Restart(top);
            }
            else
            {
                cache.topLevel.ResetCursor();
                cache.Restart(cache.topLevel);
            }
        }

        internal static void EndWindow() { current = s_OuterCaches.Count > 0 ? s_OuterCaches.Pop() : null; }

        internal static void SetWindowOptions(int windowID, GUILayoutOption[] options) { s_WindowOptions[windowID] = options; }

        internal static GUILayoutOption[] WindowOptions(int windowID)
        {
            GUILayoutOption[] options;
            return s_WindowOptions.TryGetValue(windowID, out options) ? options : null;
        }

        // At a layout event's end: the owner's controls over the screen.
        internal static void Layout()
        {
            GUILayoutGroup top = current.topLevel;
            if (top.entries.Count == 0)
                return;
            float pixelsPerPoint = GUIUtility.pixelsPerPoint;
            top.CalcWidth();
            top.SetHorizontal(0, Screen.width / pixelsPerPoint);
            top.CalcHeight();
            top.SetVertical(0, Screen.height / pixelsPerPoint);
        }

        // A window's controls inside it: at the forced size, or at the size
        // closest to its rectangle that they fit, to which the window moves.
        internal static void LayoutWindow(int windowID, bool forced)
        {
            GUILayoutGroup top = current.topLevel;
            if (top.entries.Count == 0 && forced)
                return;
            Rect window = Internal_GetWindowRect(windowID);
            top.CalcWidth();
            float width = forced ? window.width : Mathf.Clamp(window.width, top.minWidth, top.maxWidth);
            top.SetHorizontal(0, width);
            top.CalcHeight();
            float height = forced ? window.height : Mathf.Clamp(window.height, top.minHeight, top.maxHeight);
            top.SetVertical(0, height);
            if (!forced && (width != window.width || height != window.height))
                Internal_MoveWindow(windowID, new Rect(window.x, window.y, width, height));
        }

        static GUILayoutGroup CurrentGroup()
        {
            GUIUtility.CheckOnGUI();
            if (current == null)
                throw new ArgumentException("GUILayout calls need an OnGUI that uses the layout (useGUILayout) or a window.");
            return current.layoutGroups.Peek();
        }

        internal static GUILayoutGroup BeginLayoutGroup(GUIStyle style, GUILayoutOption[] options, bool vertical)
        {
            GUILayoutGroup parent = CurrentGroup();
            GUILayoutGroup group;
            if (TakesLayoutPath)
            {
                group = new GUILayoutGroup(style, options);
                group.isVertical = vertical;
                AddInLayoutEvent(parent, group);
            }
            else
            {
                group = parent.GetNext() as GUILayoutGroup;
                if (group == null || group is GUIScrollGroup || group.isArea)
                    throw new ArgumentException("GUILayout: Mismatched LayoutGroup." + Event.current.type);
                group.ResetCursor();
            }
            current.layoutGroups.Push(group);
            return group;
        }

        internal static GUIScrollGroup BeginScrollGroup(GUIStyle background, GUILayoutOption[] options)
        {
            GUILayoutGroup parent = CurrentGroup();
            GUIScrollGroup group;
            if (TakesLayoutPath)
            {
                group = new GUIScrollGroup(background, options);
                AddInLayoutEvent(parent, group);
            }
            else
            {
                group = parent.GetNext() as GUIScrollGroup;
                if (group == null)
                    throw new ArgumentException("GUILayout: Mismatched LayoutGroup." + Event.current.type);
                group.ResetCursor();
            }
            current.layoutGroups.Push(group);
            return group;
        }

        // An area: its own rectangle, laid out at its end.
        internal static GUILayoutGroup BeginLayoutArea(GUIStyle style, Rect screenRect)
        {
            GUILayoutGroup parent = CurrentGroup();
            GUILayoutGroup group;
            if (TakesLayoutPath)
            {
                group = new GUILayoutGroup(style, null);
                group.isArea = true;
                group.resetCoords = true;
                AddInLayoutEvent(parent, group);
            }
            else
            {
                group = parent.GetNext() as GUILayoutGroup;
                if (group == null || !group.isArea)
                    throw new ArgumentException("GUILayout: Mismatched LayoutGroup." + Event.current.type);
                group.ResetCursor();
            }
            group.rect = screenRect;
            current.layoutGroups.Push(group);
            return group;
        }

        internal static void EndLayoutArea()
        {
            GUILayoutGroup area = CurrentGroup();
            if (Event.current.type == EventType.Layout && area.isArea)
            {
                Rect screenRect = area.rect;
                area.CalcWidth();
                area.SetHorizontal(0, screenRect.width);
                area.CalcHeight();
                area.SetVertical(0, screenRect.height);
                area.rect = screenRect;
            }
            EndLayoutGroup();
        }

        internal static void EndLayoutGroup()
        {
            if (CurrentGroup() == current.topLevel || current.layoutGroups.Count <= 1)
            {
                Debug.LogError("EndLayoutGroup: BeginLayoutGroup must be called first.");
                return;
            }
            current.layoutGroups.Pop();
        }

        // The room an entry made for a layout event takes; the dummy
        // rectangle during that event and the rest of a used one.
        static Rect Take(GUILayoutEntry entry)
        {
            GUILayoutGroup group = CurrentGroup();
            if (TakesLayoutPath)
            {
                AddInLayoutEvent(group, entry);
                return GUILayoutEntry.kDummyRect;
            }
            return group.GetNext().rect;
        }

        // The rest of a used event leaves the entries the layout event made
        // as they are: what it reads of them stays readable.
        static void AddInLayoutEvent(GUILayoutGroup group, GUILayoutEntry entry)
        {
            if (Event.current.type == EventType.Layout)
                group.Add(entry);
        }

        static Rect Next()
        {
            return CurrentGroup().GetNext().rect;
        }

        // The layout event builds the entries; once an event is used, the
        // rest of its OnGUI takes the same path, since what the script draws
        // after the use (a line its click added) need not match the entries,
        // and the next layout event builds them anew.
        internal static bool TakesLayoutPath
        {
            get
            {
                EventType type = Event.current.type;
                return type == EventType.Layout || type == EventType.Used;
            }
        }

        internal static Rect DoGetRect(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            if (!TakesLayoutPath)
                return Next();
            if (style.isHeightDependantOnWidth && !string.IsNullOrEmpty(content.text))
                return Take(new GUIWordWrapSizer(style, content, options));
            return Take(GUILayoutEntry.OfSize(style.CalcSize(content), style, options));
        }

        // A control of a size of its own that grows as its style stretches.
        internal static Rect DoGetRectOfSize(Vector2 size, GUIStyle style, GUILayoutOption[] options)
        {
            if (!TakesLayoutPath)
                return Next();
            return Take(GUILayoutEntry.OfSize(size, style, options));
        }

        internal static Rect DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                                       GUILayoutOption[] options)
        {
            if (!TakesLayoutPath)
                return Next();
            return Take(new GUILayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options));
        }

        internal static void DoSpace(float pixels, bool flexible)
        {
            if (!TakesLayoutPath)
            {
                Next();
                return;
            }
            bool vertical = CurrentGroup().isVertical;
            GUILayoutEntry space = flexible
                ? (vertical ? new GUILayoutEntry(0, 0, 0, GUILayoutEntry.kBig, GUIStyle.none)
                            : new GUILayoutEntry(0, GUILayoutEntry.kBig, 0, 0, GUIStyle.none))
                : (vertical ? new GUILayoutEntry(0, 0, pixels, pixels, GUIStyle.none)
                            : new GUILayoutEntry(pixels, pixels, 0, 0, GUIStyle.none));
            space.stretchWidth = flexible && !vertical ? 1 : 0;
            space.stretchHeight = flexible && vertical ? 1 : 0;
            Take(space);
        }

        public static Rect GetRect(GUIContent content, GUIStyle style) { return DoGetRect(content, style, null); }
        public static Rect GetRect(GUIContent content, GUIStyle style, params GUILayoutOption[] options) { return DoGetRect(content, style, options); }
        public static Rect GetRect(float width, float height) { return DoGetRect(width, width, height, height, GUIStyle.none, null); }
        public static Rect GetRect(float width, float height, GUIStyle style) { return DoGetRect(width, width, height, height, style, null); }
        public static Rect GetRect(float width, float height, params GUILayoutOption[] options) { return DoGetRect(width, width, height, height, GUIStyle.none, options); }
        public static Rect GetRect(float width, float height, GUIStyle style, params GUILayoutOption[] options) { return DoGetRect(width, width, height, height, style, options); }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight) { return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, null); }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style) { return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, style, null); }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, params GUILayoutOption[] options) { return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, options); }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, params GUILayoutOption[] options) { return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, style, options); }

        // The rectangle of the control made last in the current group; in
        // the rest of a used event, of the one read last before the use (the
        // button that used it).
        public static Rect GetLastRect()
        {
            GUILayoutGroup group = CurrentGroup();
            switch (Event.current.type)
            {
                case EventType.Layout: return GUILayoutEntry.kDummyRect;
                case EventType.Used: return group.LastRead();
                default: return group.GetLast();
            }
        }

        public static Rect GetAspectRect(float aspect) { return DoGetAspectRect(aspect, GUIStyle.none, null); }
        public static Rect GetAspectRect(float aspect, GUIStyle style) { return DoGetAspectRect(aspect, style, null); }
        public static Rect GetAspectRect(float aspect, params GUILayoutOption[] options) { return DoGetAspectRect(aspect, GUIStyle.none, options); }
        public static Rect GetAspectRect(float aspect, GUIStyle style, params GUILayoutOption[] options) { return DoGetAspectRect(aspect, style, options); }

        // As wide as it is given, and as high as that width keeps the aspect.
        static Rect DoGetAspectRect(float aspect, GUIStyle style, GUILayoutOption[] options)
        {
            if (!TakesLayoutPath)
                return Next();
            return Take(new GUIAspectSizer(aspect, style, options));
        }

        internal static Rect Internal_GetWindowRect(int windowID)
        {
            Rect result;
            INTERNAL_CALL_Internal_GetWindowRect(windowID, out result);
            return result;
        }

        internal static void Internal_MoveWindow(int windowID, Rect rect) { INTERNAL_CALL_Internal_MoveWindow(windowID, ref rect); }

        internal static Rect GetWindowsBounds()
        {
            Rect result;
            INTERNAL_CALL_GetWindowsBounds(out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetWindowRect(int windowID, out Rect result);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect rect);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetWindowsBounds(out Rect result);
    }
}
