using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.Cloud.Service;

// Targets of a server download's script callback; every call they get is
// written down as "file|tag|changed|status".
public class CloudDownloadReceiver
{
    public static readonly List<string> Heard = new List<string>();

    public void OnDownloaded(string fileName, string entityTag, bool changed, int status)
    {
        Heard.Add(fileName + "|" + entityTag + "|" + changed + "|" + status);
    }

    public void WrongShape(string fileName, int status) { Heard.Add("wrong shape " + fileName); }

    public void Throws(string fileName, string entityTag, bool changed, int status)
    {
        Heard.Add("throws " + fileName);
        throw new InvalidOperationException("thrown by the download callback");
    }
}

public class DerivedCloudDownloadReceiver : CloudDownloadReceiver {}

public class CloudDownloadBehaviour : MonoBehaviour
{
    public void OnDownloaded(string fileName, string entityTag, bool changed, int status)
    {
        CloudDownloadReceiver.Heard.Add("behaviour " + fileName + "|" + entityTag + "|" + changed + "|" + status);
    }
}

public static class CloudDownloadProbe
{
    static WeakReference s_LastTarget;

    static object Target(string kind)
    {
        switch (kind)
        {
            case "receiver": return new CloudDownloadReceiver();
            case "derived": return new DerivedCloudDownloadReceiver();
        }
        return null;
    }

    // Queues a download whose target nothing but the download refers to.
    public static string Download(string fileName, string url, string ifNoneMatch, string targetKind, string method)
    {
        return Queue(fileName, url, ifNoneMatch, Target(targetKind), method);
    }

    public static string DownloadTo(object target, string fileName, string url, string method)
    {
        return Queue(fileName, url, null, target, method);
    }

    static string Queue(string fileName, string url, string ifNoneMatch, object target, string method)
    {
        CloudService service = new CloudService(CloudServiceType.Analytics);
        string result = ProbeCall.Try(() => {
            service.Initialize("p1");
            string[] headers = ifNoneMatch != null ? new string[] { "If-None-Match", ifNoneMatch } : null;
            s_LastTarget = new WeakReference(target);
            return service.SaveFileFromServer(fileName, url, headers, target, method).ToString();
        });
        service.Dispose();
        return result;
    }

    // Whether the last target outlived a full collection.
    public static string TargetAlive()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
        GC.Collect();
        return (s_LastTarget != null && s_LastTarget.IsAlive).ToString();
    }

    public static string Heard()
    {
        string text = string.Join(";", CloudDownloadReceiver.Heard.ToArray());
        CloudDownloadReceiver.Heard.Clear();
        return text;
    }
}
