using System;
using System.Threading;
using NorvoEngine.Cloud.Service;

// Scenarios over CloudService; each returns what it saw, an exception as
// "Type: message".
public static class CloudServiceProbe
{
    public static string QueueFromWorker()
    {
        CloudService service = new CloudService(CloudServiceType.Analytics);
        string result = "not run";
        Thread worker = new Thread(() => {
            result = ProbeCall.Try(() => service.QueueEvent("{}", CloudEventFlags.None).ToString());
        });
        worker.Start();
        worker.Join();
        service.Dispose();
        return result;
    }

    public static string AfterDispose(string eventData)
    {
        CloudService service = new CloudService(CloudServiceType.Analytics);
        service.Dispose();
        service.Dispose();
        return ProbeCall.Try(() => service.QueueEvent(eventData, CloudEventFlags.None).ToString());
    }

    public static string UnknownService()
    {
        CloudService service = new CloudService(CloudServiceType.Unknown);
        return ProbeCall.Try(() => service.Initialize("p").ToString());
    }

    // Queues on a handler whose event manager was never started.
    public static string QueueStopped()
    {
        CloudService service = new CloudService(CloudServiceType.Analytics);
        string result = ProbeCall.Try(() => service.Initialize("p1") + " " + service.QueueEvent("{\"a\":1}", CloudEventFlags.HighPriority));
        service.Dispose();
        return result;
    }

    public static string Files(string projectId)
    {
        CloudService service = new CloudService(CloudServiceType.Analytics);
        string result = ProbeCall.Try(() => {
            string text = service.Initialize(projectId) + " " + service.SaveFile("f", "data \u00e9");
            string missing = service.RestoreFile("missing");
            return text + " [" + service.RestoreFile("f") + "] " + (missing == null ? "null" : missing) + " " +
                   service.serviceFolderName;
        });
        service.Dispose();
        return result;
    }

    // "save restore fetch" for one file name, each True/False or the text.
    public static string FileName(string projectId, string name)
    {
        CloudService service = new CloudService(CloudServiceType.Analytics);
        string result = ProbeCall.Try(() => {
            service.Initialize(projectId);
            string restored = service.RestoreFile(name);
            return service.SaveFile(name, "x") + " " + (restored == null ? "null" : restored) + " " +
                   service.SaveFileFromServer(name, "http://127.0.0.1:9/x", null, null, "");
        });
        service.Dispose();
        return result;
    }

    public static string NullArguments(string which)
    {
        CloudService service = new CloudService(CloudServiceType.Analytics);
        string result = ProbeCall.Try(() => {
            switch (which)
            {
                case "Initialize": return service.Initialize(null).ToString();
                case "StartEventHandler": return service.StartEventHandler(null, 1, 1).ToString();
                case "StartEventDispatcher": return service.StartEventDispatcher(null, null).ToString();
                case "SaveFileFromServer": return service.SaveFileFromServer("f", null, null, null, "").ToString();
                case "SaveFile": return service.SaveFile("f", null).ToString();
                case "RestoreFile": return service.RestoreFile(null);
            }
            return "unknown " + which;
        });
        service.Dispose();
        return result;
    }

    public static string StartDispatcher(string url, bool withRetries)
    {
        CloudService service = new CloudService(CloudServiceType.Analytics);
        CloudServiceConfig config = new CloudServiceConfig();
        config.maxNumberOfEventInGroup = 3;
        config.archivedSessionExpiryTimeInSec = 4;
        config.maxContinuousRequest = 5;
        config.maxContinuousRequestTimeoutInSec = 6;
        config.sessionHeaderName = "h";
        config.eventsHeaderName = null;
        config.eventsEndPoint = url;
        config.networkFailureTimeoutInSec = withRetries ? new int[] { 7, 8 } : null;
        string result = ProbeCall.Try(() => service.Initialize("p1") + " " +
                                            service.StartEventDispatcher(config, new string[] { "A", "1", "B" }));
        service.Dispose();
        return result;
    }
}
