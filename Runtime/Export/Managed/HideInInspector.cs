using System;

namespace NorvoEngine
{
    // A serialized field the editor does not show; it is still saved.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public sealed class HideInInspector : Attribute
    {
    }
}
