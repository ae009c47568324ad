using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using NorvoEngine;
using NorvoEngine.Analytics;
using NorvoEngine.Cloud.Service;
using NorvoEngine.Connect;

// An idle bakery: clicks bake cookies, cookies buy ovens, ovens bake on
// their own. The prices come from the server, the progress is kept in the
// analytics service's folder, and the game tells the collector what the
// player did (milestones, ovens, pauses). Each session ends by asking the
// collector what it received and judging it against what was sent.
public class Bakery : MonoBehaviour
{
    public GameObject ovenTemplate;
    public GameObject goalBar;

    [Serializable]
    public class SentEvent
    {
        public string type;
        public string name;
        public int seq;
        public int value;
        public int session;
    }

    [Serializable]
    public class SessionHeader
    {
        public string game;
        public int session;
        public string device;
    }

    [Serializable]
    public class Body
    {
        public SessionHeader header;
        public List<SentEvent> events;
    }

    [Serializable]
    public class Block
    {
        public string event_count;
        public string data_block_id;
        public string data_retry_count;
        public string content_type;
        public string game;
        public Body block;
    }

    [Serializable]
    public class Received
    {
        public int posts;
        public int refused;
        public int repeats;
        public int conflicts;
        public List<Block> blocks;
    }

    const float NetworkBound = 20f;
    string collector = "";
    int session;
    Telemetry telemetry;
    Tuning tuning;
    int cookies;
    int clicks;
    readonly List<GameObject> ovens = new List<GameObject>();

    IEnumerator Start()
    {
        Verdict.Begin("Bakery");
        collector = Argument("-corpus-collector");
        if (collector == "")
        {
            Verdict.Check("the check names the collector", false, "no -corpus-collector");
            Verdict.End();
            yield break;
        }
        session = PlayerPrefs.GetInt("bakery.sessions", 0) + 1;
        PlayerPrefs.SetInt("bakery.sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);

        // The player has not agreed to send anything yet: a built game's
        // analytics setting is off, and nothing is queued.
        telemetry = Telemetry.Instance;
        Verdict.Check("analytics is off until the player agrees", !NorvoAnalyticsSettings.enabled, "on");
        NorvoAnalyticsSettings.enabled = true;
        Verdict.Check("the player's agreement turns analytics on", NorvoAnalyticsSettings.enabled, "still off");
        Verdict.Check("the analytics service opens and starts its session", telemetry.Open(collector, session), "refused");
        CloudService service = telemetry.Service;
        string folder = Application.persistentDataPath + "/Norvo/" + Telemetry.ProjectId + "/Analytics";
        Verdict.Equal("the service keeps its files in the game's own folder", folder, service.serviceFolderName);
        Verdict.Check("the service made its archive of sessions", Directory.Exists(folder + "/ArchivedEvents"), folder);
        Verdict.Check("a second start of the service is refused", !service.Initialize(Telemetry.ProjectId), "accepted");

        yield return StartCoroutine(SessionStartOnDisk(folder + "/ArchivedEvents"));
        yield return StartCoroutine(FetchTuning(service));
        if (tuning == null)
            tuning = new Tuning();
        RestoreProgress(service);

        yield return StartCoroutine(Bake());

        Progress progress = new Progress();
        progress.cookies = cookies;
        progress.ovens = ovens.Count;
        progress.sessions = session;
        Verdict.Check("the progress is saved to the service", progress.Save(service), "SaveFile refused");
        Progress again = Progress.Load(service);
        Verdict.Check("the saved progress reads back the same", again != null && again.cookies == cookies && again.ovens == ovens.Count,
                      again == null ? "nothing" : again.cookies + " cookies, " + again.ovens + " ovens");
        PlayerPrefs.SetInt("bakery.cookies", cookies);
        PlayerPrefs.SetInt("bakery.ovens", ovens.Count);
        PlayerPrefs.Save();

        // Everything sent so far first (the archived sessions go in the
        // order the disk lists them), then the checkpoint alone.
        Verdict.Check("the session's events are handed to the collector", telemetry.Flush(), "flush refused");
        int sentSoFar = telemetry.LastSequence;
        yield return StartCoroutine(AskCollector(r => Holds(r, Enumerable.Range(1, sentSoFar))));
        Verdict.Check("the collector received every event sent so far", received != null, "not within " + NetworkBound + " s");
        telemetry.Queue("checkpoint", session);
        Verdict.Check("the checkpoint is handed to the collector", telemetry.Flush(), "flush refused");
        yield return StartCoroutine(AskCollector(r => Holds(r, new[] { telemetry.LastSequence })));
        yield return StartCoroutine(JudgeCollector());
        Debug.Log("Closing after " + clicks + " clicks");
        Verdict.End();
    }

    // The session's start is written to the archive as soon as it is queued.
    IEnumerator SessionStartOnDisk(string archive)
    {
        string start = "\"name\":\"session_start\",\"seq\":1,\"value\":" + session + ",\"session\":" + session;
        bool found = false;
        float since = Time.realtimeSinceStartup;
        while (!found && Time.realtimeSinceStartup - since < NetworkBound)
        {
            foreach (string file in Directory.GetFiles(archive, "*", SearchOption.AllDirectories))
            {
                try
                {
                    found = found || File.ReadAllText(file).Contains(start);
                }
                catch (IOException)
                {
                }
            }
            yield return null;
        }
        Verdict.Check("the session's start is on disk as soon as it is queued", found, "not within " + NetworkBound + " s");
    }

    IEnumerator FetchTuning(CloudService service)
    {
        RemoteTuning fetcher = GetComponent<RemoteTuning>();
        if (fetcher == null)
            fetcher = gameObject.AddComponent<RemoteTuning>();
        string knownTag = PlayerPrefs.GetString("bakery.tuningTag", "");
        // A folder where a fetched file would go: the fetch cannot write it.
        Directory.CreateDirectory(Path.Combine(service.serviceFolderName, "blocked.json"));
        bool asked = fetcher.Request(service, "tuning.json", collector + "/tuning.json", knownTag) &&
                     fetcher.Request(service, "broken.json", collector + "/broken.json", "") &&
                     fetcher.Request(service, "oversized.json", collector + "/oversized.json", "") &&
                     fetcher.Request(service, "slow.json", collector + "/slow.json", "") &&
                     fetcher.Request(service, "blocked.json", collector + "/tuning.json", "");
        Verdict.Check("the service takes the five fetches", asked, "refused");
        float since = Time.realtimeSinceStartup;
        while (fetcher.done.Count < 5 && Time.realtimeSinceStartup - since < NetworkBound)
            yield return null;
        Verdict.Equal("every fetch ends, in the order asked", "tuning.json broken.json oversized.json slow.json blocked.json",
                      string.Join(" ", fetcher.done.Select(f => f.file).ToArray()));
        if (fetcher.done.Count < 5)
            yield break;

        RemoteTuning.Fetch first = fetcher.done[0];
        if (session == 1)
        {
            Verdict.Equal("the first fetch of the tuning is answered", 200, first.status);
            Verdict.Check("the first fetch brings a new tuning", first.changed, "unchanged");
        }
        else
        {
            Verdict.Equal("the tuning the server still has is not sent again", 304, first.status);
            Verdict.Check("an unchanged tuning is told as unchanged", !first.changed, "changed");
        }
        Verdict.Equal("the tuning's entity tag is kept", "\"tuning-7\"", first.tag);
        PlayerPrefs.SetString("bakery.tuningTag", first.tag);
        tuning = RemoteTuning.Read(service, "tuning.json");
        Verdict.Check("the tuning reads back from the service's folder", tuning != null && tuning.cookiesPerClick == 3 &&
                      tuning.ovenCost == 25 && tuning.goal == 200,
                      tuning == null ? "nothing" : JsonUtility.ToJson(tuning));

        RemoteTuning.Fetch broken = fetcher.done[1];
        Verdict.Check("a reply cut short is a failed fetch", broken.status < 200 || broken.status > 204, "status " + broken.status);
        Verdict.Check("a reply cut short leaves no half of it to read",
                      service.RestoreFile("broken.json") == null, "'" + service.RestoreFile("broken.json") + "'");
        RemoteTuning.Fetch oversized = fetcher.done[2];
        Verdict.Check("an answer of oversized headers is a failed fetch, and nothing of it is kept",
                      (oversized.status < 200 || oversized.status > 204) && service.RestoreFile("oversized.json") == null,
                      "status " + oversized.status);
        RemoteTuning.Fetch slow = fetcher.done[3];
        Tuning slowTuning = RemoteTuning.Read(service, "slow.json");
        Verdict.Check("a slow answer still arrives whole", slow.status == 200 && slowTuning != null && slowTuning.cookiesPerClick == 5,
                      "status " + slow.status);
        RemoteTuning.Fetch blocked = fetcher.done[4];
        Verdict.Check("a fetch whose file cannot be written is not told as fetched", blocked.status < 200 || blocked.status > 204,
                      "status " + blocked.status);
    }

    void RestoreProgress(CloudService service)
    {
        Progress saved = Progress.Load(service);
        if (session == 1)
        {
            Verdict.Check("a first session finds no progress", saved == null, "found " + (saved == null ? "" : JsonUtility.ToJson(saved)));
            return;
        }
        int cookiesBefore = PlayerPrefs.GetInt("bakery.cookies", -1);
        Verdict.Check("the progress of the session before is restored", saved != null && saved.cookies == cookiesBefore &&
                      saved.sessions == session - 1,
                      saved == null ? "nothing" : JsonUtility.ToJson(saved) + " against " + cookiesBefore + " cookies");
        if (saved == null)
            return;
        cookies = saved.cookies;
        for (int i = 0; i < saved.ovens; i++)
            AddOven();
    }

    void AddOven()
    {
        GameObject oven = Instantiate(ovenTemplate);
        oven.transform.position = ovenTemplate.transform.position + new Vector3(ovens.Count % 4, ovens.Count / 4, 0);
        oven.SetActive(true);
        ovens.Add(oven);
    }

    // The bakery's worth: its cookies and what its ovens cost.
    int Worth()
    {
        return cookies + ovens.Count * tuning.ovenCost;
    }

    IEnumerator Bake()
    {
        int nextMilestone = (cookies / 50 + 1) * 50;
        for (int frame = 0; frame < 60; frame++)
        {
            if (frame % 2 == 0)
            {
                clicks++;
                cookies += tuning.cookiesPerClick;
            }
            if (frame % 10 == 9)
                cookies += ovens.Count * tuning.ovenRate;
            if (cookies >= tuning.ovenCost && ovens.Count < 8)
            {
                cookies -= tuning.ovenCost;
                AddOven();
                // A purchase goes out at once, not when the block fills.
                telemetry.Queue("oven_bought", ovens.Count, CloudEventFlags.HighPriority);
            }
            while (cookies >= nextMilestone)
            {
                telemetry.Queue("milestone", nextMilestone);
                nextMilestone += 50;
            }
            if (goalBar != null)
                goalBar.transform.localScale = new Vector3(0.1f + 6f * Mathf.Min(1f, Worth() / (float)tuning.goal), 0.4f, 0.4f);
            if (frame == 30)
                yield return StartCoroutine(Break());
            yield return null;
        }
        telemetry.Queue("clicks", clicks);
        Verdict.Screenshot();
    }

    // A break: the window's focus going (in a window) or the menu (in batch)
    // pauses the session, which resumes after.
    IEnumerator Break()
    {
        if (Application.isBatchmode)
        {
            Verdict.Check("the menu pauses the session", telemetry.Pause("menu"), "refused");
            for (int i = 0; i < 5; i++)
                yield return null;
            Verdict.Check("closing the menu resumes the session", telemetry.Resume(), "refused");
            yield break;
        }
        Debug.Log("Take the focus away");
        float since = Time.realtimeSinceStartup;
        while (!telemetry.Paused && Time.realtimeSinceStartup - since < NetworkBound)
            yield return null;
        Verdict.Check("losing the focus pauses the session", telemetry.Paused, "still running");
        Debug.Log("Paused without the focus: give it back");
        since = Time.realtimeSinceStartup;
        while (telemetry.Paused && Time.realtimeSinceStartup - since < NetworkBound)
            yield return null;
        Verdict.Check("the focus back resumes the session", !telemetry.Paused, "still paused");
    }

    Received received;

    bool Holds(Received what, IEnumerable<int> sequences)
    {
        HashSet<int> seen = new HashSet<int>(what.blocks.SelectMany(b => b.block.events).Where(e => e.session == session).Select(e => e.seq));
        return sequences.All(seen.Contains);
    }

    // Asks the collector what it holds of this run until the answer is
    // enough (received), or gives up (received null).
    IEnumerator AskCollector(Func<Received, bool> enough)
    {
        float since = Time.realtimeSinceStartup;
        while (Time.realtimeSinceStartup - since < NetworkBound)
        {
            WWW ask = new WWW(collector + "/received");
            yield return ask;
            if (string.IsNullOrEmpty(ask.error))
            {
                received = JsonUtility.FromJson<Received>(ask.text);
                if (received != null && received.blocks != null && enough(received))
                    yield break;
            }
            float wait = Time.realtimeSinceStartup;
            while (Time.realtimeSinceStartup - wait < 0.1f)
                yield return null;
        }
        received = null;
    }

    // What the collector holds of this run, once it has the checkpoint (the
    // first block it refused, so that one came twice).
    IEnumerator JudgeCollector()
    {
        Verdict.Check("the collector received the session's checkpoint", received != null, "not within " + NetworkBound + " s");
        if (received == null)
            yield break;

        List<SentEvent> mine = received.blocks.SelectMany(b => b.block.events).Where(e => e.session == session).ToList();
        Verdict.Equal("the collector received every event of the session once, as sent", string.Join(", ", telemetry.Sent.ToArray()),
                      string.Join(", ", mine.OrderBy(e => e.seq).Select(e => e.seq + " " + e.name + " " + e.value).ToArray()));
        Verdict.Check("each block holds its events in the order they were queued",
                      received.blocks.All(b => b.block.events.Zip(b.block.events.Skip(1), (x, y) => x.session < y.session || x.seq < y.seq).All(x => x)),
                      "out of order");
        Verdict.Check("each block carries its count, its type, the game's header and its session",
                      received.blocks.All(b => b.event_count == b.block.events.Count.ToString() && b.content_type == "application/json" &&
                                               b.game == "1.4" && b.block.header != null && b.block.header.game == "Bakery" &&
                                               b.block.events.All(e => e.session == b.block.header.session)),
                      string.Join("; ", received.blocks.Select(b => b.event_count + "/" + b.block.events.Count + " " + b.content_type + " " + b.game).ToArray()));
        string device = NorvoAnalyticsManager.deviceUniqueIdentifier;
        Verdict.Check("every session header names this device", device != "" && received.blocks.All(b => b.block.header != null && b.block.header.device == device),
                      "'" + device + "' against " + string.Join(" ", received.blocks.Select(b => b.block.header == null ? "none" : b.block.header.device).Distinct().ToArray()));
        Verdict.Check("each purchase ends its block (sent at once)",
                      received.blocks.All(b => b.block.events.Take(b.block.events.Count - 1).All(e => e.name != "oven_bought")),
                      string.Join("; ", received.blocks.Select(b => string.Join(" ", b.block.events.Select(e => e.name).ToArray())).ToArray()));
        Verdict.Check("no block holds more events than the dispatcher's limit", received.blocks.All(b => b.block.events.Count <= 4),
                      "largest " + received.blocks.Max(b => b.block.events.Count));
        Verdict.Check("each block is named by a hash of its own", received.blocks.All(b => b.data_block_id != null && b.data_block_id.Length == 32),
                      string.Join(" ", received.blocks.Select(b => b.data_block_id).ToArray()));
        Verdict.Equal("a block sent again (its acceptance unheard at a quit) carries its first body and id", 0, received.conflicts);
        if (session == 1)
        {
            Verdict.Equal("the collector's refusal of the first block was heard", 1, received.refused);
            Verdict.Equal("the refused block came again, as its second try", "2", received.blocks[0].data_retry_count);
            Verdict.Check("the later blocks went through at their first try", received.blocks.Skip(1).All(b => b.data_retry_count == "1"),
                          string.Join(" ", received.blocks.Select(b => b.data_retry_count).ToArray()));
            yield break;
        }
        List<SentEvent> before = received.blocks.SelectMany(b => b.block.events).Where(e => e.session == session - 1).OrderBy(e => e.seq).ToList();
        Verdict.Check("the session before ended at its quit, and its end came in this session",
                      before.Count(e => e.name == "session_end") == 1 && before.Last().name == "session_end", before.Count + " events");
        Verdict.Check("the block the session before quit without hearing accepted came again, under its id", received.repeats >= 1,
                      received.repeats + " repeats");
        Verdict.Check("nothing of the session before was lost or sent twice",
                      before.Select(e => e.seq).SequenceEqual(Enumerable.Range(1, before.Count)),
                      string.Join(" ", before.Select(e => e.seq.ToString()).ToArray()));
    }

    static string Argument(string name)
    {
        string[] arguments = Environment.GetCommandLineArgs();
        for (int i = 0; i + 1 < arguments.Length; i++)
            if (arguments[i] == name)
                return arguments[i + 1];
        return "";
    }
}
