using System;
using System.Collections.Generic;

namespace NorvoEngine
{
    // A row or column of layout entries. Along its axis the children stand
    // one after the other, a margin apart (the larger of the two that meet),
    // each at its preferred size, with room left over shared among those
    // that stretch and room missing taken from those above their least.
    // Across it each child takes the group's room, within its range, when it
    // stretches, else its preferred size. A group with a style of its own
    // keeps its padding around the children and stretches as its style does;
    // one without stretches where a child does.
    internal class GUILayoutGroup : GUILayoutEntry
    {
        public readonly List<GUILayoutEntry> entries = new List<GUILayoutEntry>();
        public bool isVertical = true;
        // The children are placed from (0, 0): a window, an area or a scroll
        // view's content, whose clip starts there.
        public bool resetCoords;
        public bool isWindow;
        public int windowID = -1;

        readonly bool m_Styled;
        readonly GUILayoutOption[] m_Options;
        int m_Cursor;

        public GUILayoutGroup() : base(GUIStyle.none) {}

        public GUILayoutGroup(GUIStyle style, GUILayoutOption[] options) : base(style)
        {
            m_Styled = style != null && style != GUIStyle.none;
            m_Options = options;
        }

        public void Add(GUILayoutEntry entry) { entries.Add(entry); }

        public void ResetCursor() { m_Cursor = 0; }

        // The next entry, in the order the layout event made them.
        public GUILayoutEntry GetNext()
        {
            if (m_Cursor < entries.Count)
                return entries[m_Cursor++];
            throw new ArgumentException("Getting control " + m_Cursor + "'s position in a group with only " + entries.Count +
                                        " controls when doing " + Event.current.rawType +
                                        "\nAborting: the controls of a layout event and of the events after it must be the same.");
        }

        // The entry read last, or the dummy rectangle before any.
        public Rect LastRead() { return m_Cursor > 0 && m_Cursor <= entries.Count ? entries[m_Cursor - 1].rect : kDummyRect; }

        public Rect GetLast()
        {
            if (m_Cursor == 0)
            {
                Debug.LogError("You cannot call GetLast immediately after beginning a group.");
                return kDummyRect;
            }
            if (m_Cursor <= entries.Count)
                return entries[m_Cursor - 1].rect;
            Debug.LogError("Getting control " + m_Cursor + "'s position in a group with only " + entries.Count +
                           " controls when doing " + Event.current.type);
            return kDummyRect;
        }

        public override void CalcWidth()
        {
            foreach (GUILayoutEntry child in entries)
            {
                if (!child.isArea)
                    child.CalcWidth();
            }
            RectOffset padding = style.padding;
            Totals totals = isVertical ? Across(true) : Along(true);
            minWidth = totals.min + padding.left + padding.right;
            prefWidth = totals.pref + padding.left + padding.right;
            maxWidth = Math.Min(kBig, totals.max + padding.left + padding.right);
            if (m_Styled && style.stretchWidth)
            {
                stretchWidth = 1;
                maxWidth = kBig;
            }
            else
            {
                stretchWidth = totals.stretch ? 1 : 0;
            }
            ApplyOptions(m_Options);
        }

        public override void CalcHeight()
        {
            foreach (GUILayoutEntry child in entries)
            {
                if (!child.isArea)
                    child.CalcHeight();
            }
            RectOffset padding = style.padding;
            Totals totals = isVertical ? Along(false) : Across(false);
            minHeight = totals.min + padding.top + padding.bottom;
            prefHeight = totals.pref + padding.top + padding.bottom;
            maxHeight = Math.Min(kBig, totals.max + padding.top + padding.bottom);
            if (m_Styled && style.stretchHeight)
            {
                stretchHeight = 1;
                maxHeight = kBig;
            }
            else
            {
                stretchHeight = totals.stretch ? 1 : 0;
            }
            ApplyOptions(m_Options);
        }

        public override void SetHorizontal(float x, float width)
        {
            base.SetHorizontal(x, width);
            LayoutChildren(resetCoords ? 0 : x, width, true);
        }

        public override void SetVertical(float y, float height)
        {
            base.SetVertical(y, height);
            LayoutChildren(resetCoords ? 0 : y, height, false);
        }

        // Places the children along one axis inside `size` from `origin`.
        protected void LayoutChildren(float origin, float size, bool horizontal)
        {
            RectOffset padding = style.padding;
            float leading = horizontal ? padding.left : padding.top;
            float trailing = horizontal ? padding.right : padding.bottom;
            bool along = horizontal != isVertical;
            if (!along)
            {
                foreach (GUILayoutEntry child in entries)
                {
                    if (child.isArea)
                        continue;
                    float before = horizontal ? child.marginLeft : child.marginTop;
                    float after = horizontal ? child.marginRight : child.marginBottom;
                    float available = size - leading - trailing - before - after;
                    if (horizontal)
                        child.SetHorizontal(origin + leading + before,
                                            Across(available, child.minWidth, child.prefWidth, child.maxWidth, child.stretchWidth));
                    else
                        child.SetVertical(origin + leading + before,
                                          Across(available, child.minHeight, child.prefHeight, child.maxHeight, child.stretchHeight));
                }
                return;
            }

            List<GUILayoutEntry> placed = new List<GUILayoutEntry>(entries.Count);
            foreach (GUILayoutEntry child in entries)
            {
                if (!child.isArea)
                    placed.Add(child);
            }
            float gaps = 0;
            for (int i = 0; i < placed.Count; i++)
                gaps += Gap(placed, i, horizontal);
            if (placed.Count > 0)
                gaps += horizontal ? placed[placed.Count - 1].marginRight : placed[placed.Count - 1].marginBottom;
            float[] sizes = Distribute(placed, size - leading - trailing - gaps, horizontal);
            float at = origin + leading;
            for (int i = 0; i < placed.Count; i++)
            {
                at += Gap(placed, i, horizontal);
                if (horizontal)
                    placed[i].SetHorizontal(at, sizes[i]);
                else
                    placed[i].SetVertical(at, sizes[i]);
                at += sizes[i];
            }
        }

        // The margin before child i: its own first, then the larger of two.
        static float Gap(List<GUILayoutEntry> placed, int i, bool horizontal)
        {
            GUILayoutEntry child = placed[i];
            float own = horizontal ? child.marginLeft : child.marginTop;
            if (i == 0)
                return own;
            GUILayoutEntry previous = placed[i - 1];
            return Math.Max(own, horizontal ? previous.marginRight : previous.marginBottom);
        }

        static float[] Distribute(List<GUILayoutEntry> placed, float available, bool horizontal)
        {
            int count = placed.Count;
            float[] sizes = new float[count];
            float total = 0, room = 0;
            for (int i = 0; i < count; i++)
            {
                GUILayoutEntry child = placed[i];
                sizes[i] = horizontal ? child.prefWidth : child.prefHeight;
                total += sizes[i];
                room += sizes[i] - (horizontal ? child.minWidth : child.minHeight);
            }
            if (total > available)
            {
                float share = room > 0 ? Math.Min(1, (total - available) / room) : 0;
                for (int i = 0; i < count; i++)
                {
                    float least = horizontal ? placed[i].minWidth : placed[i].minHeight;
                    sizes[i] -= (sizes[i] - least) * share;
                }
                return sizes;
            }
            float extra = available - total;
            bool[] growing = new bool[count];
            int growers = 0;
            for (int i = 0; i < count; i++)
            {
                GUILayoutEntry child = placed[i];
                bool stretches = (horizontal ? child.stretchWidth : child.stretchHeight) != 0;
                growing[i] = stretches && (horizontal ? child.maxWidth : child.maxHeight) > sizes[i];
                if (growing[i])
                    growers++;
            }
            while (extra > 0.001f && growers > 0)
            {
                float share = extra / growers;
                for (int i = 0; i < count; i++)
                {
                    if (!growing[i])
                        continue;
                    float most = horizontal ? placed[i].maxWidth : placed[i].maxHeight;
                    float grow = Math.Min(share, most - sizes[i]);
                    sizes[i] += grow;
                    extra -= grow;
                    if (sizes[i] >= most)
                    {
                        growing[i] = false;
                        growers--;
                    }
                }
            }
            return sizes;
        }

        struct Totals
        {
            public float min, pref, max;
            public bool stretch;
        }

        // The children one after the other along an axis, with their margins.
        Totals Along(bool horizontal)
        {
            Totals totals = new Totals();
            List<GUILayoutEntry> placed = new List<GUILayoutEntry>(entries.Count);
            foreach (GUILayoutEntry child in entries)
            {
                if (!child.isArea)
                    placed.Add(child);
            }
            for (int i = 0; i < placed.Count; i++)
            {
                GUILayoutEntry child = placed[i];
                float gap = Gap(placed, i, horizontal);
                totals.min += gap + (horizontal ? child.minWidth : child.minHeight);
                totals.pref += gap + (horizontal ? child.prefWidth : child.prefHeight);
                totals.max += gap + (horizontal ? child.maxWidth : child.maxHeight);
                totals.stretch |= (horizontal ? child.stretchWidth : child.stretchHeight) != 0;
            }
            if (placed.Count > 0)
            {
                GUILayoutEntry last = placed[placed.Count - 1];
                float after = horizontal ? last.marginRight : last.marginBottom;
                totals.min += after;
                totals.pref += after;
                totals.max += after;
            }
            return totals;
        }

        // The widest (or highest) child, with its margins, across an axis.
        Totals Across(bool horizontal)
        {
            Totals totals = new Totals();
            foreach (GUILayoutEntry child in entries)
            {
                if (child.isArea)
                    continue;
                float margins = horizontal ? child.marginLeft + child.marginRight : child.marginTop + child.marginBottom;
                totals.min = Math.Max(totals.min, margins + (horizontal ? child.minWidth : child.minHeight));
                totals.pref = Math.Max(totals.pref, margins + (horizontal ? child.prefWidth : child.prefHeight));
                totals.max = Math.Max(totals.max, margins + (horizontal ? child.maxWidth : child.maxHeight));
                totals.stretch |= (horizontal ? child.stretchWidth : child.stretchHeight) != 0;
            }
            return totals;
        }
    }
}
