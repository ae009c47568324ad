using System;
using System.Collections.Generic;

namespace NorvoEngine
{
    internal static class AttributeHelperEngine
    {
        // A class of an assembly that says it is the editor's.
        public static bool CheckIsEditorScript(Type klass)
        {
            return klass != null && klass.Assembly.IsDefined(typeof(AssemblyIsEditorAssembly), false);
        }

        // The class of the base chain (the class itself first) that says a
        // game object holds at most one of it; null when none does.
        public static Type GetParentTypeDisallowingMultipleInclusion(Type type)
        {
            for (Type t = type; t != null && t != typeof(MonoBehaviour); t = t.BaseType)
            {
                if (t.IsDefined(typeof(DisallowMultipleComponent), false))
                    return t;
            }
            return null;
        }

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
