using System;
using NorvoEngine;

namespace Startup
{
    public static class OnLoad
    {
        static void First() { LifecycleLog.Add("First"); }
        static void Second() { LifecycleLog.Add("Second"); }
        static void Throws() { LifecycleLog.Add("Throws"); throw new InvalidOperationException("on-load failed"); }
    }
}
