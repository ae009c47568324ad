namespace NorvoEngine
{
    // A control whose text wraps: as narrow as its longest word allows, as
    // wide as its text unwrapped, and as high as its text is at the width it
    // was given.
    internal sealed class GUIWordWrapSizer : GUILayoutEntry
    {
        readonly GUIContent m_Content;
        readonly bool m_HeightGiven;

        public GUIWordWrapSizer(GUIStyle style, GUIContent content, GUILayoutOption[] options) : base(style)
        {
            m_Content = new GUIContent(content);
            float least, most;
            style.CalcMinMaxWidth(m_Content, out least, out most);
            minWidth = least;
            prefWidth = most;
            stretchWidth = style.stretchWidth ? 1 : 0;
            stretchHeight = style.stretchHeight ? 1 : 0;
            maxWidth = stretchWidth != 0 ? kBig : most;
            float height = style.CalcHeight(m_Content, most);
            minHeight = prefHeight = height;
            maxHeight = stretchHeight != 0 ? kBig : height;
            ApplyOptions(options);
            if (options != null)
            {
                foreach (GUILayoutOption option in options)
                {
                    if (option.type == GUILayoutOption.Type.fixedHeight || option.type == GUILayoutOption.Type.minHeight ||
                        option.type == GUILayoutOption.Type.maxHeight)
                        m_HeightGiven = true;
                }
            }
        }

        public override void CalcHeight()
        {
            if (m_HeightGiven)
                return;
            float height = style.CalcHeight(m_Content, rect.width);
            minHeight = prefHeight = height;
            maxHeight = stretchHeight != 0 ? kBig : height;
        }
    }
}
