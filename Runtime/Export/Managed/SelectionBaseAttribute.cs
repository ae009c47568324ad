using System;

namespace NorvoEngine
{
    // The object the editor's scene view selects when a child is clicked.
    [AttributeUsage(AttributeTargets.Class, Inherited = true)]
    public class SelectionBaseAttribute : Attribute
    {
    }
}
