using System;

namespace NorvoEngine
{
    // A field the editor changes only once its typing ends.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public sealed class DelayedAttribute : PropertyAttribute
    {
    }
}
