using System;
using System.Collections.Generic;

namespace NorvoEngine
{
    internal static class AttributeHelperEngine
    {
        // Editor-only scripts do not exist in a player build.
        public static bool CheckIsEditorScript(Type klass) { return false; }

        // The first base class that forbids adding it twice; none in the player's API.
        public static Type GetParentTypeDisallowingMultipleInclusion(Type type) { return null; }

        // The components a class asks for through RequireComponent, its base classes' included; null for none.
        public static Type[] GetRequiredComponents(Type klass)
        {
            List<Type> required = null;
            for (Type t = klass; t != null && t != typeof(MonoBehaviour); t = t.BaseType)
            {
                foreach (RequireComponent attribute in t.GetCustomAttributes(typeof(RequireComponent), false))
                {
                    if (required == null)
                        required = new List<Type>();
                    foreach (Type each in new Type[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 })
                        if (each != null && !required.Contains(each))
                            required.Add(each);
                }
            }
            return required != null ? required.ToArray() : null;
        }
    }
}
