using System;

namespace NorvoEngine
{
    // A script the editor runs outside play mode; a player always runs it.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class ExecuteInEditMode : Attribute
    {
    }
}
