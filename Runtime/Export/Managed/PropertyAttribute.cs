using System;

namespace NorvoEngine
{
    // The base of the attributes that say how a field shows in the editor;
    // a player keeps them on the fields and reads nothing from them.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public abstract class PropertyAttribute : Attribute
    {
        public int order { get; set; }
    }
}
