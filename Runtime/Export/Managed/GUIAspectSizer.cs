namespace NorvoEngine
{
    // A control as high as its width keeps an aspect (width over height).
    internal sealed class GUIAspectSizer : GUILayoutEntry
    {
        readonly float m_Aspect;

        public GUIAspectSizer(float aspect, GUIStyle style, GUILayoutOption[] options) : base(0, kBig, 0, 0, style)
        {
            m_Aspect = aspect;
            stretchWidth = 1;
            ApplyOptions(options);
        }

        public override void CalcHeight()
        {
            float height = m_Aspect > 0 ? rect.width / m_Aspect : 0;
            minHeight = prefHeight = maxHeight = height;
        }
    }
}
