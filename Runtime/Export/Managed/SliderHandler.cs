using System;

namespace NorvoEngine
{
    // One event of one slider or scrollbar. Values run from start (left or
    // top) to end, either way round; a thumb of size shows size of them.
    internal struct SliderHandler
    {
        readonly Rect m_Position;
        readonly float m_Value, m_Size, m_Start, m_End;
        readonly GUIStyle m_Slider, m_Thumb;
        readonly bool m_Horizontal;
        readonly int m_ID;

        public SliderHandler(Rect position, float value, float size, float start, float end, GUIStyle slider, GUIStyle thumb,
                             bool horizontal, int id)
        {
            m_Position = position;
            m_Value = value;
            m_Size = size;
            m_Start = start;
            m_End = end;
            m_Slider = slider;
            m_Thumb = thumb;
            m_Horizontal = horizontal;
            m_ID = id;
        }

        public float Handle()
        {
            if (m_Slider == null || m_Thumb == null)
                return m_Value;
            Event current = Event.current;
            switch (current.GetTypeForControl(m_ID))
            {
                case EventType.MouseDown:
                    return OnMouseDown(current);
                case EventType.MouseDrag:
                    return OnMouseDrag(current);
                case EventType.MouseUp:
                    if (GUIUtility.hotControl == m_ID)
                    {
                        GUIUtility.hotControl = 0;
                        State().isDragging = false;
                        current.Use();
                    }
                    return m_Value;
                case EventType.Repaint:
                    m_Slider.Draw(m_Position, GUIContent.none, m_ID);
                    m_Thumb.Draw(ThumbRect(), GUIContent.none, m_ID);
                    return m_Value;
            }
            return m_Value;
        }

        float OnMouseDown(Event current)
        {
            if (!m_Position.Contains(current.mousePosition) || Track() <= 0)
                return m_Value;
            GUIUtility.hotControl = m_ID;
            current.Use();
            SliderState state = State();
            float mouse = MouseAlong(current);
            Rect thumb = ThumbRect();
            float thumbStart = m_Horizontal ? thumb.x : thumb.y;
            float value = m_Value;
            if (thumb.Contains(current.mousePosition))
            {
                state.isDragging = true;
            }
            else if (m_Size == 0)
            {
                // A slider's thumb jumps under the pointer and drags on from there.
                value = ValueAt(mouse - ThumbLength() * 0.5f);
                state.isDragging = true;
                GUI.changed = true;
            }
            else
            {
                // A scrollbar's press beside its thumb moves a page that way.
                float page = m_Size * Math.Sign(m_End - m_Start);
                value = ClampValue(mouse < thumbStart ? m_Value - page : m_Value + page, m_Size, m_Start, m_End);
                state.isDragging = false;
                GUI.changed = true;
            }
            state.dragStartPos = mouse;
            state.dragStartValue = value;
            return value;
        }

        float OnMouseDrag(Event current)
        {
            if (GUIUtility.hotControl != m_ID)
                return m_Value;
            current.Use();
            SliderState state = State();
            if (!state.isDragging)
                return m_Value;
            float travel = Track() - ThumbLength();
            if (travel <= 0)
                return m_Value;
            float moved = (MouseAlong(current) - state.dragStartPos) / travel * Span();
            float value = ClampValue(state.dragStartValue + moved, m_Size, m_Start, m_End);
            if (value != m_Value)
                GUI.changed = true;
            return value;
        }

        SliderState State() { return (SliderState)GUIUtility.GetStateObject(typeof(SliderState), m_ID); }

        float MouseAlong(Event current) { return m_Horizontal ? current.mousePosition.x : current.mousePosition.y; }

        // The values the thumb's start can take, signed the way they run.
        float Span() { return (m_End - m_Start) - m_Size * Math.Sign(m_End - m_Start); }

        Rect Inner()
        {
            RectOffset padding = m_Slider.padding;
            return new Rect(m_Position.x + padding.left, m_Position.y + padding.top,
                            m_Position.width - padding.left - padding.right, m_Position.height - padding.top - padding.bottom);
        }

        float Track() { Rect inner = Inner(); return m_Horizontal ? inner.width : inner.height; }

        float ThumbLength()
        {
            float track = Track();
            float own = m_Horizontal ? m_Thumb.fixedWidth : m_Thumb.fixedHeight;
            RectOffset padding = m_Thumb.padding;
            float least = m_Horizontal ? padding.left + padding.right : padding.top + padding.bottom;
            if (m_Size == 0)
                return Math.Min(track, own != 0 ? own : least);
            float range = Math.Abs(m_End - m_Start);
            float share = range > 0 ? Math.Abs(m_Size) / range : 1;
            return Math.Min(track, Math.Max(track * share, Math.Max(least, 6)));
        }

        float ValueAt(float thumbStart)
        {
            float start = m_Horizontal ? Inner().x : Inner().y;
            float travel = Track() - ThumbLength();
            float t = travel > 0 ? Mathf.Clamp01((thumbStart - start) / travel) : 0;
            return ClampValue(m_Start + t * Span(), m_Size, m_Start, m_End);
        }

        Rect ThumbRect()
        {
            Rect inner = Inner();
            float span = Span();
            float t = span != 0 ? Mathf.Clamp01((m_Value - m_Start) / span) : 0;
            float length = ThumbLength();
            float travel = Track() - length;
            if (m_Horizontal)
            {
                float height = m_Thumb.fixedHeight != 0 ? m_Thumb.fixedHeight : inner.height;
                return new Rect(inner.x + t * travel, inner.y + (inner.height - height) * 0.5f, length, height);
            }
            float width = m_Thumb.fixedWidth != 0 ? m_Thumb.fixedWidth : inner.width;
            return new Rect(inner.x + (inner.width - width) * 0.5f, inner.y + t * travel, width, length);
        }

        // Within the range, less the thumb's share at the far end.
        internal static float ClampValue(float value, float size, float start, float end)
        {
            float last = end - size * Math.Sign(end - start);
            float low = Math.Min(start, last), high = Math.Max(start, last);
            return value < low ? low : (value > high ? high : value);
        }
    }
}
