using System;

namespace NorvoEngine
{
    // A scroll view in the layout: its own place in its group (as small as
    // nothing along an axis it scrolls, else its content's), and its content,
    // a column laid out from (0, 0) at the view's width less a vertical bar
    // once the content is higher than the view. clientWidth and clientHeight
    // are the content's size, the view rectangle GUI.BeginScrollView shows.
    internal sealed class GUIScrollGroup : GUILayoutGroup
    {
        public bool allowHorizontalScroll = true;
        public bool allowVerticalScroll = true;
        public bool needsHorizontalScrollbar;
        public bool needsVerticalScrollbar;
        public GUIStyle horizontalScrollbar = GUIStyle.none;
        public GUIStyle verticalScrollbar = GUIStyle.none;
        public float clientWidth, clientHeight;

        float m_ContentMinWidth, m_ContentPrefWidth, m_ContentMinHeight, m_ContentPrefHeight;
        readonly GUILayoutOption[] m_ViewOptions;

        public GUIScrollGroup(GUIStyle style, GUILayoutOption[] options) : base(style, null)
        {
            resetCoords = true;
            isVertical = true;
            m_ViewOptions = options;
        }

        float BarWidth { get { return verticalScrollbar.fixedWidth + verticalScrollbar.margin.left; } }
        float BarHeight { get { return horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top; } }

        public override void CalcWidth()
        {
            base.CalcWidth();
            m_ContentMinWidth = minWidth;
            m_ContentPrefWidth = prefWidth;
            float bar = needsVerticalScrollbar ? BarWidth : 0;
            minWidth = (allowHorizontalScroll ? 0 : m_ContentMinWidth) + bar;
            prefWidth = m_ContentPrefWidth + bar;
            stretchWidth = style.stretchWidth ? 1 : 0;
            maxWidth = stretchWidth != 0 ? kBig : prefWidth;
            ApplyOptions(m_ViewOptions);
        }

        public override void SetHorizontal(float x, float width)
        {
            rect.x = x;
            rect.width = width;
            LayoutContentHorizontally();
        }

        void LayoutContentHorizontally()
        {
            float content = rect.width - (needsVerticalScrollbar ? BarWidth : 0);
            if (allowHorizontalScroll && content < m_ContentMinWidth)
            {
                content = m_ContentMinWidth;
                needsHorizontalScrollbar = true;
            }
            clientWidth = content;
            LayoutChildren(0, content, true);
        }

        public override void CalcHeight()
        {
            base.CalcHeight();
            m_ContentMinHeight = minHeight;
            m_ContentPrefHeight = prefHeight;
            float bar = needsHorizontalScrollbar ? BarHeight : 0;
            minHeight = (allowVerticalScroll ? 0 : m_ContentMinHeight) + bar;
            prefHeight = m_ContentPrefHeight + bar;
            stretchHeight = style.stretchHeight ? 1 : 0;
            maxHeight = stretchHeight != 0 ? kBig : prefHeight;
            ApplyOptions(m_ViewOptions);
        }

        public override void SetVertical(float y, float height)
        {
            rect.y = y;
            rect.height = height;
            float available = height - (needsHorizontalScrollbar ? BarHeight : 0);
            if (allowVerticalScroll && !needsVerticalScrollbar && m_ContentPrefHeight > available)
            {
                // The bar takes its width from the content, which may wrap higher.
                needsVerticalScrollbar = true;
                LayoutContentHorizontally();
                float least = minHeight, most = maxHeight, preferred = prefHeight;
                int stretches = stretchHeight;
                base.CalcHeight();
                m_ContentMinHeight = minHeight;
                m_ContentPrefHeight = prefHeight;
                minHeight = least;
                prefHeight = preferred;
                maxHeight = most;
                stretchHeight = stretches;
                available = height - (needsHorizontalScrollbar ? BarHeight : 0);
            }
            float content = allowVerticalScroll ? Math.Max(available, m_ContentPrefHeight) : available;
            clientHeight = content;
            LayoutChildren(0, content, false);
        }
    }
}
