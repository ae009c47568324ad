using System;
using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    public sealed class Debug
    {
        static string Text(object message) { return message != null ? message.ToString() : "Null"; }

        public static void Log(object message) { DebugLogHandler.Internal_Log(LogType.Log, Text(message), null); }
        public static void Log(object message, Object context) { DebugLogHandler.Internal_Log(LogType.Log, Text(message), context); }
        public static void LogWarning(object message) { DebugLogHandler.Internal_Log(LogType.Warning, Text(message), null); }
        public static void LogWarning(object message, Object context) { DebugLogHandler.Internal_Log(LogType.Warning, Text(message), context); }
        public static void LogError(object message) { DebugLogHandler.Internal_Log(LogType.Error, Text(message), null); }
        public static void LogError(object message, Object context) { DebugLogHandler.Internal_Log(LogType.Error, Text(message), context); }
        public static void LogAssertion(object message) { DebugLogHandler.Internal_Log(LogType.Assert, Text(message), null); }
        public static void LogException(Exception exception) { DebugLogHandler.Internal_LogException(exception, null); }
        public static void LogException(Exception exception, Object context) { DebugLogHandler.Internal_LogException(exception, context); }

        public static void LogFormat(string format, params object[] args) { Log(string.Format(format, args)); }
        public static void LogWarningFormat(string format, params object[] args) { LogWarning(string.Format(format, args)); }
        public static void LogErrorFormat(string format, params object[] args) { LogError(string.Format(format, args)); }
        public static void LogFormat(Object context, string format, params object[] args) { Log(string.Format(format, args), context); }
        public static void LogWarningFormat(Object context, string format, params object[] args) { LogWarning(string.Format(format, args), context); }
        public static void LogErrorFormat(Object context, string format, params object[] args) { LogError(string.Format(format, args), context); }
        public static void LogAssertion(object message, Object context) { DebugLogHandler.Internal_Log(LogType.Assert, Text(message), context); }
        public static void LogAssertionFormat(Object context, string format, params object[] args) { LogAssertion(string.Format(format, args), context); }

        public static void DrawLine(Vector3 start, Vector3 end) { DrawLine(start, end, new Color(1, 1, 1, 1), 0.0f, true); }
        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration) { DrawLine(start, end, color, duration, true); }
        public static void DrawRay(Vector3 start, Vector3 dir) { DrawLine(start, start + dir, new Color(1, 1, 1, 1), 0.0f, true); }
        public static void DrawRay(Vector3 start, Vector3 dir, Color color) { DrawLine(start, start + dir, color, 0.0f, true); }
        public static void DrawRay(Vector3 start, Vector3 dir, Color color, float duration) { DrawLine(start, start + dir, color, duration, true); }
        public static void DrawRay(Vector3 start, Vector3 dir, Color color, float duration, bool depthTest) { DrawLine(start, start + dir, color, duration, depthTest); }

        // A failed condition logs an assertion (and goes on).
        public static void Assert(bool condition) { if (!condition) LogAssertion("Assertion failed"); }
        public static void Assert(bool condition, string message) { if (!condition) LogAssertion(message); }
        public static void Assert(bool condition, object message) { if (!condition) LogAssertion(message); }
        public static void AssertFormat(bool condition, string format, params object[] args)
        {
            if (!condition)
                LogAssertion(string.Format(format, args));
        }
        public static void Assert(bool condition, Object context) { if (!condition) LogAssertion("Assertion failed", context); }
        public static void Assert(bool condition, string message, Object context) { if (!condition) LogAssertion(message, context); }
        public static void Assert(bool condition, object message, Object context) { if (!condition) LogAssertion(message, context); }
        public static void AssertFormat(bool condition, Object context, string format, params object[] args)
        {
            if (!condition)
                LogAssertion(string.Format(format, args), context);
        }
        public static void LogAssertionFormat(string format, params object[] args) { LogAssertion(string.Format(format, args)); }
        public static void DrawLine(Vector3 start, Vector3 end, Color color) { DrawLine(start, end, color, 0.0f, true); }
        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
        {
            INTERNAL_CALL_DrawLine(ref start, ref end, ref color, duration, depthTest);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawLine(ref Vector3 start, ref Vector3 end, ref Color color, float duration, bool depthTest);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Break();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DebugBreak();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearDeveloperConsole();

        public static extern bool developerConsoleVisible
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool isDebugBuild
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void OpenConsoleFile();
    }
}
