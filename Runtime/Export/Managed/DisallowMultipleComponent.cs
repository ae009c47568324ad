using System;

namespace NorvoEngine
{
    // A game object holds at most one component of the class (its
    // subclasses counted); a second AddComponent is refused.
    [AttributeUsage(AttributeTargets.Class, Inherited = false, AllowMultiple = false)]
    public sealed class DisallowMultipleComponent : Attribute
    {
    }
}
