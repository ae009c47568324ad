using System;

namespace NorvoEngine
{
    // Room the editor leaves above a field.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = true)]
    public class SpaceAttribute : PropertyAttribute
    {
        public readonly float height;

        public SpaceAttribute() { height = 8; }
        public SpaceAttribute(float height) { this.height = height; }
    }
}
