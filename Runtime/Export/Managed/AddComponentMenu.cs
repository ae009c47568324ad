using System;

namespace NorvoEngine
{
    // Where the editor's component menu lists a script.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = false)]
    public sealed class AddComponentMenu : Attribute
    {
        readonly string m_AddComponentMenu;
        readonly int m_Ordering;

        public AddComponentMenu(string menuName) : this(menuName, 0) {}

        public AddComponentMenu(string menuName, int order)
        {
            m_AddComponentMenu = menuName;
            m_Ordering = order;
        }

        public string componentMenu { get { return m_AddComponentMenu; } }
        public int componentOrder { get { return m_Ordering; } }
    }
}
