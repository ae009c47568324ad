using System;

namespace NorvoEngine
{
    // Sliders and scrollbars: a thumb dragged along a track, or, on a
    // scrollbar, a press beside the thumb moving it a page.
    public partial class GUI
    {
        static readonly int s_SliderHash = "Slider".GetHashCode();

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return Slider(position, value, 0, leftValue, rightValue, s_Skin.horizontalSlider, s_Skin.horizontalSliderThumb, true, 0);
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb)
        {
            return Slider(position, value, 0, leftValue, rightValue, slider, thumb, true, 0);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return Slider(position, value, 0, topValue, bottomValue, s_Skin.verticalSlider, s_Skin.verticalSliderThumb, false, 0);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb)
        {
            return Slider(position, value, 0, topValue, bottomValue, slider, thumb, false, 0);
        }

        // The value at the thumb; size is the share of the range the thumb
        // shows (0 for a slider, the visible part for a scrollbar).
        public static float Slider(Rect position, float value, float size, float start, float end, GUIStyle slider,
                                   GUIStyle thumb, bool horiz, int id)
        {
            if (id == 0)
                id = GUIUtility.GetControlID(s_SliderHash, FocusType.Passive, position);
            return new SliderHandler(position, value, size, start, end, slider, thumb, horiz, id).Handle();
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
        {
            return HorizontalScrollbar(position, value, size, leftValue, rightValue, s_Skin.horizontalScrollbar);
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle style)
        {
            return Scroller(position, value, size, leftValue, rightValue, style, PartOf(style, "thumb"),
                            PartOf(style, "leftbutton"), PartOf(style, "rightbutton"), true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
        {
            return VerticalScrollbar(position, value, size, topValue, bottomValue, s_Skin.verticalScrollbar);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle style)
        {
            return Scroller(position, value, size, topValue, bottomValue, style, PartOf(style, "thumb"),
                            PartOf(style, "upbutton"), PartOf(style, "downbutton"), false);
        }

        // A scrollbar's thumb and buttons are the skin's styles named after it.
        static GUIStyle PartOf(GUIStyle style, string part)
        {
            GUIStyle found = s_Skin != null ? s_Skin.FindStyle(style.name + part) : null;
            return found ?? GUIStyle.none;
        }

        // The track between the two buttons (which a skin may leave without
        // room); each button moves the value a tenth of the visible part.
        static float Scroller(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle slider,
                              GUIStyle thumb, GUIStyle leftButton, GUIStyle rightButton, bool horiz)
        {
            int id = GUIUtility.GetControlID(s_SliderHash, FocusType.Passive, position);
            Rect track, before, after;
            ScrollerParts(position, leftButton, rightButton, horiz, out track, out before, out after);
            value = Slider(track, value, size, leftValue, rightValue, slider, thumb, horiz, id);
            float step = (size != 0 ? size : Math.Abs(rightValue - leftValue)) * 0.1f * Math.Sign(rightValue - leftValue);
            if (before.width > 0 && before.height > 0 && DoRepeatButton(before, GUIContent.none, leftButton, FocusType.Passive))
                value = ClampScrolled(value - step, size, leftValue, rightValue);
            if (after.width > 0 && after.height > 0 && DoRepeatButton(after, GUIContent.none, rightButton, FocusType.Passive))
                value = ClampScrolled(value + step, size, leftValue, rightValue);
            return value;
        }

        static void ScrollerParts(Rect position, GUIStyle leftButton, GUIStyle rightButton, bool horiz, out Rect track,
                                  out Rect before, out Rect after)
        {
            if (horiz)
            {
                float left = leftButton.fixedWidth, right = rightButton.fixedWidth;
                track = new Rect(position.x + left, position.y, position.width - left - right, position.height);
                before = new Rect(position.x, position.y, left, position.height);
                after = new Rect(position.xMax - right, position.y, right, position.height);
            }
            else
            {
                float up = leftButton.fixedHeight, down = rightButton.fixedHeight;
                track = new Rect(position.x, position.y + up, position.width, position.height - up - down);
                before = new Rect(position.x, position.y, position.width, up);
                after = new Rect(position.x, position.yMax - down, position.width, down);
            }
        }

        // The control IDs a scrollbar of this style at this place takes, for
        // one that is not shown in this event: the controls after it keep
        // their IDs whether it shows or not.
        static void TakeScrollbarIDs(Rect position, GUIStyle style, bool horiz)
        {
            GUIUtility.GetControlID(s_SliderHash, FocusType.Passive, position);
            Rect track, before, after;
            ScrollerParts(position, PartOf(style, horiz ? "leftbutton" : "upbutton"),
                          PartOf(style, horiz ? "rightbutton" : "downbutton"), horiz, out track, out before, out after);
            if (before.width > 0 && before.height > 0)
                GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive, before);
            if (after.width > 0 && after.height > 0)
                GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive, after);
        }

        static float ClampScrolled(float value, float size, float start, float end)
        {
            changed = true;
            return SliderHandler.ClampValue(value, size, start, end);
        }
    }
}
