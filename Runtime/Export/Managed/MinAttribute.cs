using System;

namespace NorvoEngine
{
    // The least value the editor lets a number field take.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public sealed class MinAttribute : PropertyAttribute
    {
        public readonly float min;

        public MinAttribute(float min) { this.min = min; }
    }
}
