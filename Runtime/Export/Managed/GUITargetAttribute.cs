using System;
using System.Reflection;

namespace NorvoEngine
{
    // Limits a behaviour's OnGUI to some displays (bit n for display n).
    [AttributeUsage(AttributeTargets.Method)]
    public class GUITargetAttribute : Attribute
    {
        internal int displayMask;

        public GUITargetAttribute() { displayMask = -1; }

        public GUITargetAttribute(int displayIndex) { displayMask = 1 << displayIndex; }

        public GUITargetAttribute(int displayIndex, int displayIndex1)
        {
            displayMask = (1 << displayIndex) | (1 << displayIndex1);
        }

        public GUITargetAttribute(int displayIndex, int displayIndex1, params int[] displayIndexList)
        {
            displayMask = (1 << displayIndex) | (1 << displayIndex1);
            foreach (int index in displayIndexList)
                displayMask |= 1 << index;
        }

        // -1 when the method has no attribute.
        static int GetGUITargetAttrValue(Type klass, string methodName)
        {
            MethodInfo method = klass.GetMethod(methodName, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic);
            if (method != null)
            {
                object[] attributes = method.GetCustomAttributes(true);
                foreach (object attribute in attributes)
                {
                    if (attribute.GetType() == typeof(GUITargetAttribute))
                        return ((GUITargetAttribute)attribute).displayMask;
                }
            }
            return -1;
        }
    }
}
