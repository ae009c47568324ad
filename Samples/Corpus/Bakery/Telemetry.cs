using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.Analytics;
using NorvoEngine.Cloud.Service;
using NorvoEngine.Connect;

// The bakery's analytics, kept across loads: one cloud service that batches
// the game's events into sessions and posts them to the collector. A session
// starts with the game, pauses (its events flushed to disk) when the window
// loses the focus or the menu opens, resumes after, and ends at quit; what a
// session left on disk at quit is posted in the next one.
public class Telemetry : MonoBehaviour
{
    public const string ProjectId = "bakery-5c1e";
    static Telemetry instance;

    CloudService service;
    string collector = "";
    int session;
    int sequence;
    string header = "";
    bool paused;
    readonly List<string> sent = new List<string>();

    public static Telemetry Instance
    {
        get
        {
            if (instance == null)
            {
                GameObject keeper = new GameObject("Telemetry");
                DontDestroyOnLoad(keeper);
                instance = keeper.AddComponent<Telemetry>();
            }
            return instance;
        }
    }

    public CloudService Service { get { return service; } }
    public bool Paused { get { return paused; } }
    // The events this session queued, as "<seq> <name> <value>", in order.
    public List<string> Sent { get { return sent; } }
    public int LastSequence { get { return sequence; } }

    public bool Open(string collectorUrl, int sessionNumber)
    {
        collector = collectorUrl;
        session = sessionNumber;
        service = new CloudService(CloudServiceType.Analytics);
        if (!service.Initialize(ProjectId))
            return false;
        if (!StartSession())
            return false;
        // On disk at once: a session that ends in a crash still counts.
        Queue("session_start", session, CloudEventFlags.CacheImmediately);
        return true;
    }

    bool StartSession()
    {
        header = "{\"game\":\"Bakery\",\"session\":" + session + ",\"platform\":\"" + Application.platform +
                 "\",\"device\":\"" + NorvoAnalyticsManager.deviceUniqueIdentifier + "\",\"adsTracking\":" +
                 (NorvoAnalyticsManager.norvoAdsTrackingEnabled ? "true" : "false") + "}";
        if (!service.StartEventHandler(header, 6, 3600))
            return false;
        CloudServiceConfig config = new CloudServiceConfig();
        config.maxNumberOfEventInGroup = 4;
        config.eventsEndPoint = collector + "/events";
        config.networkFailureTimeoutInSec = new int[] { 1, 2 };
        return service.StartEventDispatcher(config, new string[] { "X-Bakery-Build", "1.4", "X-Unpaired" });
    }

    // Nothing is sent unless the player agreed (the analytics setting).
    public bool Queue(string name, int value)
    {
        return Queue(name, value, CloudEventFlags.None);
    }

    public bool Queue(string name, int value, CloudEventFlags flags)
    {
        if (!NorvoAnalyticsSettings.enabled)
            return false;
        sequence++;
        string data = "{\"type\":\"custom\",\"name\":\"" + name + "\",\"seq\":" + sequence + ",\"value\":" + value +
                      ",\"session\":" + session + "}";
        bool queued = service != null && service.QueueEvent(data, flags);
        if (queued)
            sent.Add(sequence + " " + name + " " + value);
        return queued;
    }

    // Hands what the session holds to the dispatcher now.
    public bool Flush()
    {
        return service.PauseEventHandler(true) && service.StartEventHandler(header, 6, 3600);
    }

    public bool Pause(string why)
    {
        if (paused || service == null)
            return false;
        Queue("session_pause", why == "focus" ? 1 : 2);
        paused = service.PauseEventHandler(true) && service.PauseEventDispatcher();
        Debug.Log("Session paused (" + why + ")");
        return paused;
    }

    public bool Resume()
    {
        if (!paused)
            return false;
        paused = false;
        service.ResetNetworkRetryIndex();
        bool resumed = StartSession();
        Queue("session_resume", 0);
        Debug.Log("Session resumed");
        return resumed;
    }

    void OnApplicationFocus(bool focused)
    {
        if (service == null)
            return;
        if (!focused)
            Pause("focus");
        else if (paused)
            Resume();
    }

    // The session ends with the game: its last event stays on disk for the
    // next session to post.
    void OnApplicationQuit()
    {
        if (service == null)
            return;
        Queue("session_end", sequence + 1);
        service.StopEventHandler();
        service.StopEventDispatcher();
        service.Dispose();
        service = null;
    }
}
