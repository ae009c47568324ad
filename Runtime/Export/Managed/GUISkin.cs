using System;
using System.Collections.Generic;

namespace NorvoEngine
{
    // A set of GUI styles; the built-in game skin is one. The stored order
    // of the fields is the order the built-in resource writer follows.
    public sealed class GUISkin : ScriptableObject
    {
        [SerializeField] Font m_Font;
        [SerializeField] GUIStyle m_box;
        [SerializeField] GUIStyle m_button;
        [SerializeField] GUIStyle m_toggle;
        [SerializeField] GUIStyle m_label;
        [SerializeField] GUIStyle m_textField;
        [SerializeField] GUIStyle m_textArea;
        [SerializeField] GUIStyle m_window;
        [SerializeField] GUIStyle m_horizontalSlider;
        [SerializeField] GUIStyle m_horizontalSliderThumb;
        [SerializeField] GUIStyle m_verticalSlider;
        [SerializeField] GUIStyle m_verticalSliderThumb;
        [SerializeField] GUIStyle m_horizontalScrollbar;
        [SerializeField] GUIStyle m_horizontalScrollbarThumb;
        [SerializeField] GUIStyle m_horizontalScrollbarLeftButton;
        [SerializeField] GUIStyle m_horizontalScrollbarRightButton;
        [SerializeField] GUIStyle m_verticalScrollbar;
        [SerializeField] GUIStyle m_verticalScrollbarThumb;
        [SerializeField] GUIStyle m_verticalScrollbarUpButton;
        [SerializeField] GUIStyle m_verticalScrollbarDownButton;
        [SerializeField] GUIStyle m_scrollView;
        [SerializeField] GUIStyle[] m_CustomStyles;

        public Font font { get { return m_Font; } set { m_Font = value; if (GUI.currentSkin == this) GUIStyle.SetDefaultFont(value); } }
        public GUIStyle box { get { return m_box; } set { m_box = value; m_Styles = null; } }
        public GUIStyle button { get { return m_button; } set { m_button = value; m_Styles = null; } }
        public GUIStyle toggle { get { return m_toggle; } set { m_toggle = value; m_Styles = null; } }
        public GUIStyle label { get { return m_label; } set { m_label = value; m_Styles = null; } }
        public GUIStyle textField { get { return m_textField; } set { m_textField = value; m_Styles = null; } }
        public GUIStyle textArea { get { return m_textArea; } set { m_textArea = value; m_Styles = null; } }
        public GUIStyle window { get { return m_window; } set { m_window = value; m_Styles = null; } }
        public GUIStyle horizontalSlider { get { return m_horizontalSlider; } set { m_horizontalSlider = value; m_Styles = null; } }
        public GUIStyle horizontalSliderThumb { get { return m_horizontalSliderThumb; } set { m_horizontalSliderThumb = value; m_Styles = null; } }
        public GUIStyle verticalSlider { get { return m_verticalSlider; } set { m_verticalSlider = value; m_Styles = null; } }
        public GUIStyle verticalSliderThumb { get { return m_verticalSliderThumb; } set { m_verticalSliderThumb = value; m_Styles = null; } }
        public GUIStyle horizontalScrollbar { get { return m_horizontalScrollbar; } set { m_horizontalScrollbar = value; m_Styles = null; } }
        public GUIStyle horizontalScrollbarThumb { get { return m_horizontalScrollbarThumb; } set { m_horizontalScrollbarThumb = value; m_Styles = null; } }
        public GUIStyle horizontalScrollbarLeftButton { get { return m_horizontalScrollbarLeftButton; } set { m_horizontalScrollbarLeftButton = value; m_Styles = null; } }
        public GUIStyle horizontalScrollbarRightButton { get { return m_horizontalScrollbarRightButton; } set { m_horizontalScrollbarRightButton = value; m_Styles = null; } }
        public GUIStyle verticalScrollbar { get { return m_verticalScrollbar; } set { m_verticalScrollbar = value; m_Styles = null; } }
        public GUIStyle verticalScrollbarThumb { get { return m_verticalScrollbarThumb; } set { m_verticalScrollbarThumb = value; m_Styles = null; } }
        public GUIStyle verticalScrollbarUpButton { get { return m_verticalScrollbarUpButton; } set { m_verticalScrollbarUpButton = value; m_Styles = null; } }
        public GUIStyle verticalScrollbarDownButton { get { return m_verticalScrollbarDownButton; } set { m_verticalScrollbarDownButton = value; m_Styles = null; } }
        public GUIStyle scrollView { get { return m_scrollView; } set { m_scrollView = value; m_Styles = null; } }
        public GUIStyle[] customStyles { get { return m_CustomStyles; } set { m_CustomStyles = value; m_Styles = null; } }

        // Each skin's own, made when first asked for: a skin the engine
        // loads runs no field initialiser.
        public GUISettings settings { get { return m_Settings ?? (m_Settings = new GUISettings()); } }
        GUISettings m_Settings;

        // The styles by name, any case: the standard ones by their field, the
        // custom ones by their own names. Built when the skin becomes current,
        // since a script may assign styles and names until then.
        Dictionary<string, GUIStyle> m_Styles;

        // The skin's style of that name; an error and an empty style when the
        // skin has none.
        public GUIStyle GetStyle(string styleName)
        {
            GUIStyle found = FindStyle(styleName);
            if (found != null)
                return found;
            Debug.LogWarning("Unable to find style '" + styleName + "' in skin '" + name + "' " +
                             (Event.current != null ? Event.current.type.ToString() : "<called outside OnGUI>"));
            return GUIStyle.none;
        }

        // The skin's style of that name, or null.
        public GUIStyle FindStyle(string styleName)
        {
            if (styleName == null)
                return null;
            if (m_Styles == null)
                BuildStyleCache();
            GUIStyle found;
            return m_Styles.TryGetValue(styleName, out found) ? found : null;
        }

        public IEnumerator<GUIStyle> GetEnumerator()
        {
            if (m_Styles == null)
                BuildStyleCache();
            return m_Styles.Values.GetEnumerator();
        }

        internal void MakeCurrent()
        {
            BuildStyleCache();
            GUIStyle.SetDefaultFont(m_Font);
        }

        void BuildStyleCache()
        {
            FillMissingStyles();
            m_Styles = new Dictionary<string, GUIStyle>(StringComparer.OrdinalIgnoreCase);
            m_Styles["box"] = m_box;
            m_Styles["button"] = m_button;
            m_Styles["toggle"] = m_toggle;
            m_Styles["label"] = m_label;
            m_Styles["window"] = m_window;
            m_Styles["textfield"] = m_textField;
            m_Styles["textarea"] = m_textArea;
            m_Styles["horizontalslider"] = m_horizontalSlider;
            m_Styles["horizontalsliderthumb"] = m_horizontalSliderThumb;
            m_Styles["verticalslider"] = m_verticalSlider;
            m_Styles["verticalsliderthumb"] = m_verticalSliderThumb;
            m_Styles["horizontalscrollbar"] = m_horizontalScrollbar;
            m_Styles["horizontalscrollbarthumb"] = m_horizontalScrollbarThumb;
            m_Styles["horizontalscrollbarleftbutton"] = m_horizontalScrollbarLeftButton;
            m_Styles["horizontalscrollbarrightbutton"] = m_horizontalScrollbarRightButton;
            m_Styles["verticalscrollbar"] = m_verticalScrollbar;
            m_Styles["verticalscrollbarthumb"] = m_verticalScrollbarThumb;
            m_Styles["verticalscrollbarupbutton"] = m_verticalScrollbarUpButton;
            m_Styles["verticalscrollbardownbutton"] = m_verticalScrollbarDownButton;
            m_Styles["scrollview"] = m_scrollView;
            if (m_CustomStyles != null)
            {
                foreach (GUIStyle custom in m_CustomStyles)
                {
                    if (custom != null && !string.IsNullOrEmpty(custom.name))
                        m_Styles[custom.name] = custom;
                }
            }
        }

        // A skin made by a script starts without styles; each control needs one.
        void FillMissingStyles()
        {
            m_box = m_box ?? new GUIStyle();
            m_button = m_button ?? new GUIStyle();
            m_toggle = m_toggle ?? new GUIStyle();
            m_label = m_label ?? new GUIStyle();
            m_textField = m_textField ?? new GUIStyle();
            m_textArea = m_textArea ?? new GUIStyle();
            m_window = m_window ?? new GUIStyle();
            m_horizontalSlider = m_horizontalSlider ?? new GUIStyle();
            m_horizontalSliderThumb = m_horizontalSliderThumb ?? new GUIStyle();
            m_verticalSlider = m_verticalSlider ?? new GUIStyle();
            m_verticalSliderThumb = m_verticalSliderThumb ?? new GUIStyle();
            m_horizontalScrollbar = m_horizontalScrollbar ?? new GUIStyle();
            m_horizontalScrollbarThumb = m_horizontalScrollbarThumb ?? new GUIStyle();
            m_horizontalScrollbarLeftButton = m_horizontalScrollbarLeftButton ?? new GUIStyle();
            m_horizontalScrollbarRightButton = m_horizontalScrollbarRightButton ?? new GUIStyle();
            m_verticalScrollbar = m_verticalScrollbar ?? new GUIStyle();
            m_verticalScrollbarThumb = m_verticalScrollbarThumb ?? new GUIStyle();
            m_verticalScrollbarUpButton = m_verticalScrollbarUpButton ?? new GUIStyle();
            m_verticalScrollbarDownButton = m_verticalScrollbarDownButton ?? new GUIStyle();
            m_scrollView = m_scrollView ?? new GUIStyle();
        }
    }
}
