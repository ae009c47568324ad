using System;
using System.Diagnostics;
using System.Text;

namespace NorvoEngine
{
    // Stack-trace texts for the log. Every frame with source information ends
    // in "(at <path>:<line>)", the path relative to the project folder.
    public static class StackTraceUtility
    {
        static string projectFolder = "";

        internal static void SetProjectFolder(string folder)
        {
            projectFolder = folder != null ? folder.Replace('\\', '/') : "";
        }

        // The managed call stack of the caller, without this frame.
        public static string ExtractStackTrace()
        {
            return ExtractFormattedStackTrace(new StackTrace(1, true));
        }

        internal static void ExtractStringFromExceptionInternal(object exceptionObject, out string message, out string stackTrace)
        {
            if (exceptionObject == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with null exception");
            Exception exception = exceptionObject as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception");

            StringBuilder trace = new StringBuilder();
            message = "";
            for (Exception current = exception; current != null; current = current.InnerException)
            {
                string text = current.GetType().Name;
                if (!string.IsNullOrEmpty(current.Message))
                    text += ": " + current.Message;
                if (current == exception)
                    message = text;
                else
                    trace.Append("Rethrow as ").Append(text).Append('\n');
                if (current.StackTrace != null)
                    trace.Insert(0, current.StackTrace + "\n");
            }
            stackTrace = trace.ToString();
        }

        public static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return string.Empty;
            StringBuilder result = new StringBuilder(oldString.Length);
            foreach (string rawLine in oldString.Split('\n'))
            {
                string line = rawLine.Trim();
                if (line.Length == 0)
                    continue;
                if (stripEngineInternalInformation && line.StartsWith("at NorvoEngine.StackTraceUtility", StringComparison.Ordinal))
                    continue;
                result.Append(RewriteRuntimeFrame(line)).Append('\n');
            }
            return result.ToString();
        }

        // "at N.C.M (args) [0x0001] in /path/File.cs:12" -> "N.C:M (args) (at File.cs:12)".
        static string RewriteRuntimeFrame(string line)
        {
            if (!line.StartsWith("at ", StringComparison.Ordinal))
                return line;
            line = line.Substring(3);
            string location = null;
            int inAt = line.LastIndexOf(" in ", StringComparison.Ordinal);
            if (inAt >= 0)
            {
                location = line.Substring(inAt + 4).Trim();
                line = line.Substring(0, inAt);
            }
            int offsetAt = line.IndexOf(" [0x", StringComparison.Ordinal);
            if (offsetAt >= 0)
                line = line.Substring(0, offsetAt);
            int parenthesis = line.IndexOf(" (", StringComparison.Ordinal);
            string name = parenthesis >= 0 ? line.Substring(0, parenthesis) : line;
            string arguments = parenthesis >= 0 ? line.Substring(parenthesis) : "";
            int lastDot = name.LastIndexOf('.');
            if (lastDot > 0)
                name = name.Substring(0, lastDot) + ":" + name.Substring(lastDot + 1);
            string frame = name + arguments;
            if (location != null && !location.StartsWith("<", StringComparison.Ordinal))
            {
                int colon = location.LastIndexOf(':');
                if (colon > 0)
                    frame += " (at " + RelativeToProject(location.Substring(0, colon)) + ":" + location.Substring(colon + 1) + ")";
            }
            return frame;
        }

        static string ExtractFormattedStackTrace(StackTrace stackTrace)
        {
            StringBuilder result = new StringBuilder(255);
            for (int i = 0; i < stackTrace.FrameCount; i++)
            {
                StackFrame frame = stackTrace.GetFrame(i);
                var method = frame.GetMethod();
                if (method == null || method.DeclaringType == null)
                    continue;
                Type type = method.DeclaringType;
                if (type.Namespace != null && type.Namespace.Length != 0)
                    result.Append(type.Namespace).Append('.');
                result.Append(type.Name).Append(':').Append(method.Name).Append('(');
                var parameters = method.GetParameters();
                for (int p = 0; p < parameters.Length; p++)
                {
                    if (p != 0)
                        result.Append(", ");
                    result.Append(parameters[p].ParameterType.Name);
                }
                result.Append(')');
                string file = frame.GetFileName();
                if (file != null)
                    result.Append(" (at ").Append(RelativeToProject(file)).Append(':').Append(frame.GetFileLineNumber()).Append(')');
                result.Append('\n');
            }
            return result.ToString();
        }

        static string RelativeToProject(string path)
        {
            string forward = path.Replace('\\', '/');
            if (projectFolder.Length != 0 && forward.StartsWith(projectFolder, StringComparison.Ordinal))
                return path.Substring(projectFolder.Length);
            return path;
        }
    }
}
