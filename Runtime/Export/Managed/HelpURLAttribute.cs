using System;

namespace NorvoEngine
{
    // The page the editor's help button opens for a script.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = false)]
    public class HelpURLAttribute : Attribute
    {
        readonly string m_Url;

        public HelpURLAttribute(string url) { m_Url = url; }

        public string URL { get { return m_Url; } }
    }
}
