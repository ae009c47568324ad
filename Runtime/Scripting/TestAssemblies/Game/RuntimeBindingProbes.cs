using System;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the runtime's script API (time, logging, application,
// input, cursor, operations); each returns what it saw, an exception as
// "Type: message".
public static class RuntimeBindingProbe
{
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

// Application scenarios.
public static class ApplicationProbe
{
    // The engine's internal members, as its own classes call them.
    static object Internal(string name, params object[] args)
    {
        return typeof(Application).GetMethod(name, System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.NonPublic).Invoke(null, args);
    }

    static string Tenths(float value) { return ((int)Math.Round(value * 10)).ToString(); }

    public static string Levels()
    {
        return Application.levelCount + " " + Tenths(Application.GetStreamProgressForLevel(-1)) + " " + Tenths(Application.GetStreamProgressForLevel(5)) +
               " " + Tenths(Application.GetStreamProgressForLevel(4)) + " " + Application.CanStreamedLevelBeLoaded(5) + " " +
               Application.CanStreamedLevelBeLoaded(4) + " " + Tenths(Application.GetStreamProgressForLevel("nope"));
    }

    public static string TargetFrameRate(int rate)
    {
        string before = Application.targetFrameRate.ToString();
        Application.targetFrameRate = rate;
        return before + " " + Application.targetFrameRate;
    }

    public static string AdvertisingRequests(int count)
    {
        int answeredTrue = 0;
        for (int i = 0; i < count; ++i)
            if (Application.RequestAdvertisingIdentifierAsync((id, tracking, error) => { }))
                ++answeredTrue;
        return answeredTrue.ToString();
    }

    public static string ValueFor(string name) { return "[" + (string)Internal("GetValueForARGV", name) + "]"; }

    public static string Constants()
    {
        return Application.isEditor + " " + Application.isWebPlayer + " " + (int)Application.platform + " [" + Application.absoluteURL + "][" +
               Application.srcValue + "] " + (int)Internal("GetNumericNorvoVersion", "") + " " + (int)Application.internetReachability + " " +
               Internal("get_isRunningUnitTests");
    }

    static AsyncOperation s_Pending;

    public static string Authorize()
    {
        return Try(() =>
        {
            AsyncOperation granted = Application.RequestUserAuthorization(UserAuthorization.WebCam);
            s_Pending = Application.RequestUserAuthorization((UserAuthorization)4);
            string text = granted.isDone + " " + s_Pending.isDone + " " + (int)Internal("GetUserAuthorizationRequestMode_Internal");
            AsyncOperation second = Application.RequestUserAuthorization((UserAuthorization)8);
            text += " " + second.isDone + " " + Application.HasUserAuthorization((UserAuthorization)4);
            Internal("ReplyToUserAuthorizationRequest", true, false);
            return text + " " + Application.HasUserAuthorization((UserAuthorization)4) + " " + s_Pending.isDone + " " +
                   Application.HasUserAuthorization((UserAuthorization)0) + " " + (int)Internal("GetUserAuthorizationRequestMode_Internal");
        });
    }

    // The engine's own dialog: asks about the devices, and its answer ends the request.
    public static string AuthorizationDialog()
    {
        return Try(() =>
        {
            Type dialog = typeof(MonoBehaviour).Assembly.GetType("NorvoEngine.UserAuthorizationDialog");
            if (dialog == null)
                return "no dialog in the engine assembly";
            System.Reflection.BindingFlags hidden = System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.NonPublic;
            string text = dialog.IsSubclassOf(typeof(MonoBehaviour)).ToString();
            foreach (int mode in new int[] { 1, 2, 3 })
                text += " [" + dialog.GetMethod("Question", hidden).Invoke(null, new object[] { (UserAuthorization)mode }) + "]";
            AsyncOperation pending = Application.RequestUserAuthorization((UserAuthorization)4);
            dialog.GetMethod("Answer", hidden).Invoke(null, new object[] { true });
            return text + " " + pending.isDone + " " + Application.HasUserAuthorization((UserAuthorization)4);
        });
    }

    static string s_Seen = "";

    static void Record(string message, string stackTrace, LogType type) { s_Seen += "<" + message + " " + (int)type + ">"; }
    static void RecordAndLog(string message, string stackTrace, LogType type)
    {
        s_Seen += "{" + message + "}";
        // Dropped: the callback's own entries never reach the log.
        Debug.Log("from the callback");
    }

    public static string Listen(bool on)
    {
        s_Seen = "";
        if (on)
        {
            Application.logMessageReceived += Record;
            Application.logMessageReceivedThreaded += RecordAndLog;
        }
        else
        {
            Application.logMessageReceived -= Record;
            Application.logMessageReceivedThreaded -= RecordAndLog;
        }
        return "ok";
    }

    public static string Seen() { return s_Seen; }

    // A threaded handler as games write one: entries of the engine's own
    // threads, each with whether it ran on the main thread.
    static readonly object s_EngineLock = new object();
    static string s_EngineSeen = "";
    static int s_MainThreadId;

    static void RecordEngineEntry(string message, string stackTrace, LogType type)
    {
        if (!message.Contains("engine "))
            return;
        bool onMain = System.Threading.Thread.CurrentThread.ManagedThreadId == s_MainThreadId;
        lock (s_EngineLock)
            s_EngineSeen += "[" + message + (onMain ? " on main" : " off main") + "]";
    }

    public static string ListenThreaded(bool on)
    {
        s_MainThreadId = System.Threading.Thread.CurrentThread.ManagedThreadId;
        if (on)
            Application.logMessageReceivedThreaded += RecordEngineEntry;
        else
            Application.logMessageReceivedThreaded -= RecordEngineEntry;
        lock (s_EngineLock)
        {
            string seen = s_EngineSeen;
            s_EngineSeen = "";
            return seen;
        }
    }

    // A plain thread, a pool thread and a task each log (and allocate) while
    // both handlers listen; answers what the threaded handler saw per thread
    // kind and the main thread's next allocation.
    public static string LogFromScriptThreads()
    {
        int fromThread = 0, fromPool = 0, fromTask = 0;
        NorvoEngine.Application.LogCallback threaded = (message, stackTrace, type) =>
        {
            if (message == "thread") System.Threading.Interlocked.Increment(ref fromThread);
            if (message == "pool") System.Threading.Interlocked.Increment(ref fromPool);
            if (message == "task") System.Threading.Interlocked.Increment(ref fromTask);
        };
        NorvoEngine.Application.LogCallback mainOnly = (message, stackTrace, type) => {};
        Application.logMessageReceived += mainOnly;
        Application.logMessageReceivedThreaded += threaded;
        Action<string> logs = (text) =>
        {
            for (int i = 0; i < 20; ++i)
            {
                Debug.Log(text);
                GC.KeepAlive(new byte[4096]);
                GC.KeepAlive(text + i);
            }
        };
        try
        {
            System.Threading.Thread thread = new System.Threading.Thread(() => logs("thread"));
            thread.Start();
            thread.Join();
            using (System.Threading.ManualResetEvent done = new System.Threading.ManualResetEvent(false))
            {
                System.Threading.ThreadPool.QueueUserWorkItem(_ => { logs("pool"); done.Set(); });
                done.WaitOne();
            }
            System.Threading.Tasks.Task.Run(() => logs("task")).Wait();
            GC.Collect();
        }
        finally
        {
            Application.logMessageReceived -= mainOnly;
            Application.logMessageReceivedThreaded -= threaded;
        }
        return fromThread + " " + fromPool + " " + fromTask + " " + new string('x', 3);
    }

    public static string SetLogCallbackDefined(bool defined)
    {
        typeof(Application).GetMethod("SetLogCallbackDefined", System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.NonPublic)
            .Invoke(null, new object[] { defined });
        return "ok";
    }

    // Listeners: the first throws, the next two record.
    public class Target
    {
        public string calls = "";
        public void Throws(int value) { throw new InvalidOperationException("listener " + value); }
        public void Records(int value) { calls += "r" + value; }
        public void AlsoRecords(int value) { calls += "a" + value; }
    }

    public static string Listeners()
    {
        Target target = new Target();
        string[] names = { "Throws", "Records", "AlsoRecords" };
        IntPtr[] methods = new IntPtr[names.Length];
        for (int i = 0; i < names.Length; ++i)
            methods[i] = typeof(Target).GetMethod(names[i]).MethodHandle.Value;
        System.Runtime.InteropServices.GCHandle handle = System.Runtime.InteropServices.GCHandle.Alloc(methods);
        try
        {
            int id = (int)System.Runtime.InteropServices.GCHandle.ToIntPtr(handle);
            typeof(Application).Assembly.GetType("NorvoEngine.WeakListenerBindings").GetMethod("InvokeCallbacks")
                .Invoke(null, new object[] { target, id, new object[] { 7 } });
            typeof(Application).Assembly.GetType("NorvoEngine.WeakListenerBindings").GetMethod("InvokeCallbacks")
                .Invoke(null, new object[] { null, id, new object[] { 8 } });
        }
        finally
        {
            handle.Free();
        }
        return target.calls;
    }

    public static string ForceCrash(int mode)
    {
        typeof(Application).GetMethod("ForceCrash", System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.NonPublic)
            .Invoke(null, new object[] { mode });
        return "returned";
    }
}

// Operations handed to scripts.
public static class AsyncOperationProbe
{
    public static string Priority(AsyncOperation operation, int priority)
    {
        return Try(() =>
        {
            operation.priority = priority;
            return operation.priority.ToString();
        });
    }

    public static string State(AsyncOperation operation)
    {
        return Try(() =>
        {
            operation.allowSceneActivation = false;
            return operation.isDone + " " + (int)Math.Round(operation.progress * 100) + " " + operation.allowSceneActivation;
        });
    }

    public static string Destroy(AsyncOperation operation)
    {
        return Try(() =>
        {
            typeof(AsyncOperation).GetMethod("InternalDestroy", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic)
                .Invoke(operation, null);
            return "ok";
        });
    }
}

// Cursor and crash-report scenarios.
public static class CursorProbe
{
    public static string LockState(int mode)
    {
        Cursor.lockState = (CursorLockMode)mode;
        return ((int)Cursor.lockState).ToString();
    }

    public static string DefaultCursor()
    {
        Cursor.SetCursor(null, new Vector2(1, 2), CursorMode.Auto);
        return "ok";
    }

    static object Internal(string name, params object[] args)
    {
        return typeof(CrashReport).GetMethod(name, System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.NonPublic).Invoke(null, args);
    }

    public static string CrashReports()
    {
        string[] reports = (string[])Internal("GetReports");
        object[] data = { "any", 5.0, "x" };
        Internal("GetReportData", data);
        return reports.Length + " " + ((double)data[1] == 0.0) + " [" + (string)data[2] + "] " + Internal("RemoveReport", "any");
    }
}

// Input scenarios.
public static class InputProbe
{
    static string Tenths(float value) { return ((int)Math.Round(value * 10)).ToString(); }

    public static string Key(int code) { return Try(() => Input.GetKey(code) + " " + Input.GetKeyDown(code) + " " + Input.GetKeyUp(code)); }
    public static string KeyNamed(string name) { return Try(() => Input.GetKey(name).ToString()); }
    public static string Mouse(int button)
    {
        return Try(() => Input.GetMouseButton(button) + " " + Input.GetMouseButtonDown(button) + " " + Input.GetMouseButtonUp(button));
    }
    public static string Axis(string name) { return Tenths(Input.GetAxis(name)) + " " + Input.GetButton(name); }
    public static string Touch() { return Try(() => Input.GetTouch(0).fingerId.ToString()); }
    public static string Acceleration() { return Try(() => Tenths(Input.GetAccelerationEvent(0).deltaTime)); }
    public static string Location()
    {
        Input.location.Start();
        LocationInfo data = Input.location.lastData;
        return (int)Input.location.status + " " + data.timestamp + " " + Tenths(data.latitude) + " " + Tenths(data.verticalAccuracy);
    }
    public static string Gyro()
    {
        Quaternion q = Input.gyro.attitude;
        Vector3 g = Input.gyro.gravity;
        return Tenths(q.x) + " " + Tenths(q.y) + " " + Tenths(q.z) + " " + Tenths(q.w) + " " + Tenths(g.x + g.y + g.z) + " " + Input.gyro.enabled;
    }
    public static string Ime(int mode)
    {
        Input.imeCompositionMode = (IMECompositionMode)mode;
        Input.compositionCursorPos = new Vector2(3, 4);
        Vector2 p = Input.compositionCursorPos;
        return (int)Input.imeCompositionMode + " " + Tenths(p.x) + " " + Tenths(p.y);
    }
}
