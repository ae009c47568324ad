using System;

namespace NorvoEngine
{
    // One control's place in the automatic layout: the least, the preferred
    // and the most room it takes along each axis, whether it takes room left
    // over (stretch), its margins, and the rectangle the layout gave it. The
    // layout event builds the entries; every other event reads them back in
    // the same order.
    internal class GUILayoutEntry
    {
        // "As much as there is": kept finite so sums stay numbers.
        internal const float kBig = 100000;
        internal static readonly Rect kDummyRect = new Rect(0, 0, 1, 1);

        public float minWidth, prefWidth, maxWidth;
        public float minHeight, prefHeight, maxHeight;
        public int stretchWidth, stretchHeight;
        public Rect rect = new Rect(0, 0, 0, 0);
        public int marginLeft, marginRight, marginTop, marginBottom;
        // An area lays itself out; its group leaves it no room and no margin.
        public bool isArea;

        GUIStyle m_Style = GUIStyle.none;

        public GUIStyle style
        {
            get { return m_Style; }
            set
            {
                m_Style = value ?? GUIStyle.none;
                RectOffset margin = m_Style.margin;
                marginLeft = margin.left;
                marginRight = margin.right;
                marginTop = margin.top;
                marginBottom = margin.bottom;
            }
        }

        public GUILayoutEntry(GUIStyle style) { this.style = style; }

        // A control of the given range; it takes more than the least only
        // when it stretches.
        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.style = style;
            this.minWidth = prefWidth = minWidth;
            this.maxWidth = Math.Max(minWidth, maxWidth);
            this.minHeight = prefHeight = minHeight;
            this.maxHeight = Math.Max(minHeight, maxHeight);
            stretchWidth = this.style.stretchWidth ? 1 : 0;
            stretchHeight = this.style.stretchHeight ? 1 : 0;
        }

        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                              GUILayoutOption[] options)
            : this(minWidth, maxWidth, minHeight, maxHeight, style)
        {
            ApplyOptions(options);
        }

        // A control of its content's size, which grows along each axis its
        // style stretches.
        public static GUILayoutEntry OfSize(Vector2 size, GUIStyle style, GUILayoutOption[] options)
        {
            GUILayoutEntry entry = new GUILayoutEntry(size.x, style.stretchWidth ? kBig : size.x, size.y,
                                                      style.stretchHeight ? kBig : size.y, style);
            entry.ApplyOptions(options);
            return entry;
        }

        public virtual void CalcWidth() {}
        public virtual void CalcHeight() {}

        public virtual void SetHorizontal(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }

        public virtual void SetVertical(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        // The size rules a call gives win over what its content asks.
        public virtual void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            bool maxWidthGiven = false, maxHeightGiven = false;
            foreach (GUILayoutOption option in options)
            {
                float value = option.value;
                switch (option.type)
                {
                    case GUILayoutOption.Type.fixedWidth:
                        minWidth = prefWidth = maxWidth = value;
                        stretchWidth = 0;
                        maxWidthGiven = true;
                        break;
                    case GUILayoutOption.Type.fixedHeight:
                        minHeight = prefHeight = maxHeight = value;
                        stretchHeight = 0;
                        maxHeightGiven = true;
                        break;
                    case GUILayoutOption.Type.minWidth:
                        minWidth = value;
                        prefWidth = Math.Max(prefWidth, value);
                        maxWidth = Math.Max(maxWidth, value);
                        break;
                    case GUILayoutOption.Type.maxWidth:
                        maxWidth = value;
                        prefWidth = Math.Min(prefWidth, value);
                        minWidth = Math.Min(minWidth, value);
                        maxWidthGiven = true;
                        break;
                    case GUILayoutOption.Type.minHeight:
                        minHeight = value;
                        prefHeight = Math.Max(prefHeight, value);
                        maxHeight = Math.Max(maxHeight, value);
                        break;
                    case GUILayoutOption.Type.maxHeight:
                        maxHeight = value;
                        prefHeight = Math.Min(prefHeight, value);
                        minHeight = Math.Min(minHeight, value);
                        maxHeightGiven = true;
                        break;
                }
            }
            foreach (GUILayoutOption option in options)
            {
                if (option.type == GUILayoutOption.Type.stretchWidth)
                {
                    stretchWidth = option.value != 0 ? 1 : 0;
                    if (!maxWidthGiven)
                        maxWidth = stretchWidth != 0 ? kBig : prefWidth;
                }
                else if (option.type == GUILayoutOption.Type.stretchHeight)
                {
                    stretchHeight = option.value != 0 ? 1 : 0;
                    if (!maxHeightGiven)
                        maxHeight = stretchHeight != 0 ? kBig : prefHeight;
                }
            }
        }

        // What it takes along an axis across which it has `available`: all of
        // it (within its range) when it stretches, else its preferred size,
        // less where there is not that much.
        internal static float Across(float available, float min, float pref, float max, int stretch)
        {
            float most = stretch != 0 ? max : pref;
            return Math.Max(min, Math.Min(available, most));
        }

        public override string ToString()
        {
            return string.Format("{0} {1} ({2}..{3}..{4} x {5}..{6}..{7})", GetType().Name, rect, minWidth, prefWidth,
                                 maxWidth, minHeight, prefHeight, maxHeight);
        }
    }
}
