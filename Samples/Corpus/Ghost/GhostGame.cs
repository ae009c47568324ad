using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using NorvoEngine;

// A run of the ship is recorded frame by frame while it is played (the
// arrows, Space and a mouse button in a window, the demo player in batch
// mode) and saved as JSON under persistentDataPath; the next session reads
// it back through a file URL and replays it on the same clock, the ghost
// flying the recorded path beside the replayed ship, and the replay must
// end exactly where the recording did.
public class GhostGame : MonoBehaviour
{
    public Ship ship;
    public Transform ghost;
    public Transform[] rocks;
    public Transform[] coins;

    const int Seed = 20240611;
    const int StartFrame = 30;
    const float RockRadius = 0.5f, CoinRadius = 0.45f;

    class Step
    {
        public string say;
        public Action demo;
        public Func<bool> done;
    }

    readonly List<Step> steps = new List<Step>();
    readonly Autopilot autopilot = new Autopilot();
    IPilot pilot;
    ReplayPilot replay;
    Recording recording;
    Recording recorded;
    InputFrame last = new InputFrame();
    int session, score, current = -1, frames, desyncs, firstDesync = -1, endAt = -1;
    bool begun, recordingRun, replaying;
    readonly List<string> hits = new List<string>();
    float waitingSince;

    string FilePath { get { return Path.Combine(Application.persistentDataPath, "ghost run.json"); } }

    void Start()
    {
        Verdict.Begin("Ghost");
        session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        ghost.gameObject.SetActive(false);
        if (session == 1)
        {
            Verdict.Check("a first session finds no recorded run", !File.Exists(FilePath), FilePath);
            Debug.Log("Session 1: recording");
            pilot = Application.isBatchmode ? (IPilot)autopilot : new LivePilot();
            Plan();
        }
        else
        {
            Debug.Log("Session " + session + ": replaying");
            StartCoroutine(LoadRecording());
        }
    }

    // What the player is asked for, and what the demo player does for it.
    void Plan()
    {
        Ask("Hold the right arrow", () => autopilot.holdHorizontal = 1, () => ship.transform.position.x == Ship.HalfWidth);
        Ask("Let go of the right arrow", () => autopilot.holdHorizontal = 0, () => last.horizontal == 0);
        Ask("Hold the up arrow", () => autopilot.holdVertical = 1, () => ship.transform.position.y == Ship.HalfHeight);
        Ask("Let go of the up arrow", () => autopilot.holdVertical = 0, () => last.vertical == 0);
        Ask("Hold Space and the left arrow", () => { autopilot.brake = true; autopilot.holdHorizontal = -1; },
            () => ship.transform.position.x == -Ship.HalfWidth);
        Ask("Let go of the left arrow and Space", () => { autopilot.brake = false; autopilot.holdHorizontal = 0; },
            () => last.horizontal == 0 && !last.brake);
        Ask("Click the near rock", () => autopilot.Click(Camera.main.WorldToScreenPoint(rocks[0].position)),
            () => !rocks[0].gameObject.activeSelf && !ship.BoltFlying);
        Ask("Click the far rock", () => autopilot.Click(Camera.main.WorldToScreenPoint(rocks[1].position)),
            () => !rocks[1].gameObject.activeSelf && !ship.BoltFlying);
    }

    void Ask(string say, Action demo, Func<bool> done)
    {
        steps.Add(new Step { say = say, demo = demo, done = done });
    }

    IEnumerator LoadRecording()
    {
        Verdict.Check("the second session finds the recorded run", File.Exists(FilePath), FilePath);
        // Read back as a saved level or mod is: through a file URL.
        WWW file = new WWW("file://" + FilePath);
        yield return file;
        Verdict.Check("the recorded run reads back through its file URL", string.IsNullOrEmpty(file.error) && file.text.Length > 0,
                      "error " + file.error);
        if (!string.IsNullOrEmpty(file.error))
        {
            Verdict.End();
            yield break;
        }
        recorded = JsonUtility.FromJson<Recording>(file.text);
        Verdict.Check("the replay is ready before the recording's first frame", Time.frameCount < recorded.startFrame,
                      "at frame " + Time.frameCount + " for " + recorded.startFrame);
        Verdict.Equal("the recorded frames and path agree", recorded.frames.Count, recorded.path.Count);
        replay = new ReplayPilot(recorded.frames);
        pilot = replay;
    }

    void Update()
    {
        if (Verdict.Ended)
            return;
        if (endAt >= 0)
        {
            if (Time.frameCount == endAt)
                Verdict.Screenshot();
            if (Time.frameCount >= endAt + 2)
                Verdict.End();
            return;
        }
        if (!begun && Time.frameCount >= StartFrame && pilot != null)
            Begin();
        if (recordingRun || replaying)
            Play();
        if (Time.frameCount > StartFrame + 1500)
            Verdict.GiveUp(replaying ? "the replay's end" : "the run's end");
    }

    void Begin()
    {
        begun = true;
        NorvoEngine.Random.seed = replay != null ? recorded.seed : Seed;
        if (replay != null)
        {
            Verdict.Equal("the replay starts at the recording's frame", recorded.startFrame, Time.frameCount);
            Verdict.Equal("the replay's clock steps as the recording's did", recorded.frameStep, Time.deltaTime);
            replaying = true;
            ghost.gameObject.SetActive(true);
            Debug.Log("Replaying " + recorded.frames.Count + " frames");
            return;
        }
        recording = new Recording();
        recording.seed = Seed;
        recording.startFrame = Time.frameCount;
        recording.frameStep = Time.deltaTime;
        recordingRun = true;
        Next();
    }

    void Next()
    {
        current++;
        waitingSince = Time.realtimeSinceStartup;
        if (current < steps.Count)
        {
            Debug.Log(steps[current].say);
            steps[current].demo();
        }
        else
            Debug.Log("Run done");
    }

    // One frame of the run: its input, the ship, the bolts, the rocks and
    // the coins.
    void Play()
    {
        if (replaying && replay.Done)
        {
            EndReplay();
            return;
        }
        InputFrame input = pilot.Read();
        last = input;
        ship.Step(input, Time.deltaTime);
        foreach (Bolt bolt in ship.Bolts)
            foreach (Transform rock in rocks)
                if (bolt.gameObject.activeSelf && rock.gameObject.activeSelf &&
                    Vector3.Distance(bolt.transform.position, rock.position) < RockRadius)
                {
                    score += 10;
                    Debug.Log(rock.name + " hit, score " + score);
                    HitAt(bolt.transform.position);
                    rock.gameObject.SetActive(false);
                    bolt.gameObject.SetActive(false);
                }
        foreach (Transform coin in coins)
            if (coin.gameObject.activeSelf && Vector3.Distance(ship.transform.position, coin.position) < CoinRadius)
            {
                score += 1;
                Debug.Log(coin.name + " picked up, score " + score);
                coin.gameObject.SetActive(false);
            }
        frames++;
        if (recordingRun)
            Record(input);
        else
            Follow();
    }

    void HitAt(Vector3 at)
    {
        if (recordingRun)
            recording.hits.Add(at);
        else
            hits.Add(Exact(at));
    }

    void Record(InputFrame input)
    {
        recording.frames.Add(input);
        recording.path.Add(ship.transform.position);
        if (current < steps.Count)
        {
            if (steps[current].done())
                Next();
            // The keys and the pointer are a person's: a wait on them is
            // bounded in real time.
            else if (Time.realtimeSinceStartup - waitingSince > 60.0f)
                Verdict.GiveUp("the step \"" + steps[current].say + "\"");
        }
        else
            EndRecording();
    }

    // The ghost flies the recorded path; the replayed ship must be on it.
    void Follow()
    {
        Vector3 was = recorded.path[frames - 1];
        ghost.position = new Vector3(was.x, was.y, ghost.position.z);
        Vector3 at = ship.transform.position;
        if (at.x != was.x || at.y != was.y || at.z != was.z)
        {
            desyncs++;
            if (firstDesync < 0)
            {
                firstDesync = frames;
                Debug.Log("The replay left the ghost's path at frame " + frames + ": " + Exact(at) + " for " + Exact(was));
            }
        }
    }

    static string Exact(Vector3 v)
    {
        return "(" + v.x.ToString("R") + ", " + v.y.ToString("R") + ", " + v.z.ToString("R") + ")";
    }

    void EndRecording()
    {
        recordingRun = false;
        recording.endPosition = ship.transform.position;
        recording.endHeading = ship.Heading;
        recording.score = score;
        File.WriteAllText(FilePath, JsonUtility.ToJson(recording));
        Debug.Log("Recorded " + recording.frames.Count + " frames, score " + score);
        CheckTheRun();
        Verdict.Check("the run is saved under persistentDataPath", File.Exists(FilePath), FilePath);
        endAt = Time.frameCount + 3;
    }

    void EndReplay()
    {
        replaying = false;
        ghost.gameObject.SetActive(false);
        Debug.Log("Replayed " + frames + " frames, score " + score);
        Verdict.Equal("the replay played every recorded frame", recorded.frames.Count, frames);
        Verdict.Equal("the replay ends where the recording did", Exact(recorded.endPosition), Exact(ship.transform.position));
        Verdict.Equal("the replay ends heading where the recording did", recorded.endHeading.ToString("R"), ship.Heading.ToString("R"));
        Verdict.Equal("the replay's score", recorded.score, score);
        Verdict.Equal("the replayed ship never left the ghost's path", 0, desyncs);
        Verdict.Equal("the replay's hits landed where the recording's did", string.Join(" ", recorded.hits.ConvertAll(h => Exact(h)).ToArray()),
                      string.Join(" ", hits.ToArray()));
        CheckTheRun();
        endAt = Time.frameCount + 3;
    }

    // What the run's steps make of the ship and the field, however long a
    // hand held each key.
    void CheckTheRun()
    {
        Verdict.Equal("the ship ends in the field's top left corner", "(-4, 3)", "(" + ship.transform.position.x + ", " + ship.transform.position.y + ")");
        Verdict.Equal("the score: three coins and two rocks", 23, score);
        Verdict.Equal("bolts fired", 2, ship.BoltsFired);
        Verdict.Check("the third rock still stands", rocks[2].gameObject.activeSelf, "shot");
    }
}
