using System;
using NorvoEngine;

// Scenarios over the runtime's script API (time, logging, application,
// input, cursor, operations); each returns what it saw, an exception as
// "Type: message".
public static class RuntimeBindingProbe
{
    static string Try(Func<string> body)
    {
        try
        {
            return body();
        }
        catch (Exception e)
        {
            return e.GetType().FullName + ": " + e.Message;
        }
    }

    // Millionths: formatting floats needs a native library the test runtime lacks.
    static string Micros(float value) { return ((long)Math.Round((double)value * 1000000.0)).ToString(); }

    public static string TimeScale(float scale)
    {
        Time.timeScale = scale;
        return Micros(Time.timeScale);
    }

    public static string FixedDelta(float step)
    {
        Time.fixedDeltaTime = step;
        return Micros(Time.fixedDeltaTime) + " " + Micros(Time.maximumDeltaTime);
    }

    public static string MaximumDelta(float maximum)
    {
        Time.maximumDeltaTime = maximum;
        return Micros(Time.maximumDeltaTime);
    }

    public static string CaptureFramerate(int rate)
    {
        Time.captureFramerate = rate;
        return Time.captureFramerate.ToString();
    }

    public static string Clocks()
    {
        return Micros(Time.time) + " " + Micros(Time.fixedTime) + " " + Micros(Time.deltaTime) + " " + Micros(Time.fixedDeltaTime) + " " +
               Time.frameCount + " " + Time.renderedFrameCount;
    }

    public static string LogAt(int level, string message, NorvoEngine.Object context)
    {
        return Try(() =>
        {
            DebugLogHandler_Log(level, message, context);
            return "ok";
        });
    }

    static void DebugLogHandler_Log(int level, string message, NorvoEngine.Object context)
    {
        switch (level)
        {
            case 0: Debug.LogError(message, context); break;
            case 1: Debug.LogAssertion(message); break;
            case 2: Debug.LogWarning(message, context); break;
            case 3: Debug.Log(message, context); break;
            default: LogThroughHandler(level, message, context); break;
        }
    }

    // Levels the Debug methods never pass reach the handler straight.
    static void LogThroughHandler(int level, string message, NorvoEngine.Object context)
    {
        typeof(Debug).Assembly.GetType("NorvoEngine.DebugLogHandler")
            .GetMethod("Internal_Log", System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.NonPublic)
            .Invoke(null, new object[] { (LogType)level, message, context });
    }

    public static string LogException(string message)
    {
        return Try(() =>
        {
            Debug.LogException(new InvalidOperationException(message));
            return "ok";
        });
    }

    public static string Console()
    {
        return Try(() =>
        {
            Debug.ClearDeveloperConsole();
            Debug.developerConsoleVisible = true;
            Debug.DrawLine(Vector3.zero, new Vector3(1, 1, 1));
            Debug.Break();
            Debug.DebugBreak();
            return Debug.developerConsoleVisible + " " + Debug.isDebugBuild;
        });
    }
}
