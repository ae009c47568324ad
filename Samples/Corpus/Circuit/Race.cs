using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using NorvoEngine;

// The race: laps counted by the gates in order, each lap's time, the best
// lap kept in the preferences and in a file of the race's records, read
// back by the next session. Without the focus the race pauses, and goes on
// when the focus comes back. In a window the player then drives the car
// with the arrow keys; in batch mode the computer's driver races alone.
public class Race : MonoBehaviour
{
    public int laps = 2;
    public Car car;

    public static Race Instance { get; private set; }

    [Serializable]
    public class Records
    {
        public float bestLap;
        public int races;
        public List<float> lapTimes = new List<float>();
    }

    enum Phase { Grid, Racing, Stopping, Keys, Done }

    Phase phase = Phase.Grid;
    int session;
    Records records = new Records();
    float bestToBeat = -1;
    string RecordsPath { get { return Path.Combine(Application.persistentDataPath, "circuit-records.json"); } }

    // The lap being driven (0 before the start line), the gate it needs
    // next, and the times of the laps done.
    int lap;
    int nextGate;
    float lapStartedAt;
    readonly List<float> lapTimes = new List<float>();
    int gatesOutOfOrder;
    int doneAt = -1;
    int racingFrames, groundedFrames;
    float lowestUp = 1, fastestRear, widestSteer, nearestCamera = float.MaxValue, farthestCamera;
    int cameraBehindFrames;
    float sprungAtRest;
    // Frames at speed, and those whose free front wheels rolled at the
    // car's speed; what a wheel stood on a second into the race.
    int fastFrames, rollingFrames;
    string groundUnder = "";
    float groundForce;
    Vector3 groundNormal;

    // The focus: asked to go after the first lap, the race paused while it
    // is away.
    bool askedForFocus, paused, resumed;
    Vector3 pausedAt;
    float pausedClock;
    readonly List<string> focusHeard = new List<string>();

    Driver driver;
    ChaseCamera chase;
    GUIStyle labelStyle;
    static string Seconds(float value) { return value.ToString("F2", CultureInfo.InvariantCulture); }

    void Awake()
    {
        Instance = this;
    }

    void Start()
    {
        Verdict.Begin("Circuit");
        session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        string scripts = Path.GetDirectoryName(typeof(Race).Assembly.Location);
        Verdict.Equal("the class library of the lists and files comes with the game", scripts,
                      Path.GetDirectoryName(typeof(List<float>).Assembly.Location));
        driver = car.GetComponent<Driver>();
        chase = Camera.main.GetComponent<ChaseCamera>();
        ReadRecords();
    }

    // What the sessions before left: the same best lap in the preferences
    // and in the records file.
    void ReadRecords()
    {
        bool stored = PlayerPrefs.HasKey("bestLap");
        if (session == 1)
        {
            Verdict.Equal("no best lap before the first race", false, stored);
            return;
        }
        Verdict.Check("the best lap is in the preferences", stored, "no key");
        Verdict.Check("the records file is there", File.Exists(RecordsPath), RecordsPath);
        if (!stored || !File.Exists(RecordsPath))
            return;
        bestToBeat = PlayerPrefs.GetFloat("bestLap");
        records = JsonUtility.FromJson<Records>(File.ReadAllText(RecordsPath));
        Verdict.Equal("the preferences' best lap is the records' to the bit", records.bestLap, bestToBeat);
        Verdict.Equal("the records kept every lap of the races before", records.races * laps, records.lapTimes.Count);
        Verdict.Check("the best lap is the fastest lap recorded", records.lapTimes.Count > 0 &&
                      records.bestLap == Mathf.Min(records.lapTimes.ToArray()), string.Join(", ", records.lapTimes));
        Debug.Log("Best lap to beat: " + Seconds(bestToBeat) + " s");
    }

    float RaceClock { get { return Time.time - lapStartedAt; } }

    public void Passed(Checkpoint gate, Car who)
    {
        if (phase != Phase.Racing || who != car)
            return;
        if (lap == 0)
        {
            if (gate.index == 0)
            {
                lap = 1;
                nextGate = 1;
                lapStartedAt = Time.time;
                Debug.Log("Over the line: lap 1");
            }
            return;
        }
        if (gate.index != nextGate)
        {
            gatesOutOfOrder++;
            Debug.Log("Gate " + gate.index + " out of order on lap " + lap);
            return;
        }
        nextGate = (gate.index + 1) % 4;
        if (gate.index != 0)
            return;
        float time = RaceClock;
        lapTimes.Add(time);
        Debug.Log("Lap " + lap + ": " + Seconds(time) + " s");
        lapStartedAt = Time.time;
        if (lap == 1 && !Application.isBatchmode)
        {
            askedForFocus = true;
            Debug.Log("Take the focus away");
        }
        if (lap++ == laps)
            Finish();
    }

    void Update()
    {
        switch (phase)
        {
            case Phase.Grid:
                // Settled on its springs before the lights go green.
                if (Time.frameCount > 10)
                {
                    sprungAtRest = 0;
                    foreach (WheelCollider wheel in car.GetComponentsInChildren<WheelCollider>())
                        sprungAtRest += wheel.sprungMass;
                    phase = Phase.Racing;
                    Debug.Log("Race started");
                }
                break;
            case Phase.Racing:
                Watch();
                if (racingFrames == 45)
                    Verdict.Screenshot();
                if (racingFrames > 2000)
                    Verdict.GiveUp("the end of lap " + lap + " (next gate " + nextGate + ")");
                break;
            case Phase.Stopping:
                if (Mathf.Abs(car.Speed) < 0.2f)
                {
                    Debug.Log("Stopped after the race");
                    if (Application.isBatchmode)
                        Done();
                    else
                    {
                        phase = Phase.Keys;
                        gameObject.AddComponent<KeyDriving>().Begin(car, this);
                    }
                }
                else if (Time.frameCount > doneAt + 300)
                    Verdict.GiveUp("the car stopping after the race");
                break;
        }
    }

    // How the car and the camera did this frame.
    void Watch()
    {
        racingFrames++;
        if (car.AllGrounded())
            groundedFrames++;
        lowestUp = Mathf.Min(lowestUp, car.transform.up.y);
        foreach (WheelCollider wheel in car.Rear)
            fastestRear = Mathf.Max(fastestRear, wheel.rpm);
        foreach (WheelCollider wheel in car.Front)
            widestSteer = Mathf.Max(widestSteer, Mathf.Abs(wheel.steerAngle));
        Vector3 fromCamera = car.transform.position - chase.transform.position;
        nearestCamera = Mathf.Min(nearestCamera, fromCamera.magnitude);
        farthestCamera = Mathf.Max(farthestCamera, fromCamera.magnitude);
        if (Vector3.Dot(fromCamera, car.transform.forward) > 0)
            cameraBehindFrames++;
        float speed = car.Speed;
        if (speed > 3)
        {
            fastFrames++;
            float rolled = 0;
            foreach (WheelCollider wheel in car.Front)
                rolled += wheel.rpm * 2 * Mathf.PI * wheel.radius / 60 / car.Front.Count;
            if (Mathf.Abs(rolled - speed) < 0.1f * speed)
                rollingFrames++;
        }
        WheelHit hit;
        if (racingFrames == 30 && car.Rear[0].GetGroundHit(out hit))
        {
            groundUnder = hit.collider != null ? hit.collider.name : "no collider";
            groundForce = hit.force;
            groundNormal = hit.normal;
        }
    }

    void Finish()
    {
        phase = Phase.Stopping;
        doneAt = Time.frameCount;
        driver.enabled = false;
        car.throttle = 0;
        car.steering = 0;
        car.braking = 1;

        Verdict.Equal("every lap counted", laps, lapTimes.Count);
        Verdict.Equal("every gate came in order", 0, gatesOutOfOrder);
        foreach (float time in lapTimes)
            Verdict.InRange("a lap's time", 3, 15, time);
        Verdict.Check("the flying lap beat the one from the grid", lapTimes[1] < lapTimes[0],
                      Seconds(lapTimes[0]) + " then " + Seconds(lapTimes[1]));
        Verdict.Check("the wheels kept the ground", groundedFrames >= racingFrames * 95 / 100,
                      groundedFrames + " of " + racingFrames + " frames");
        Verdict.Check("the car stayed upright", lowestUp > 0.9f, "up " + lowestUp);
        Verdict.Check("the driven wheels spun", fastestRear > 100, fastestRear + " rpm");
        Verdict.InRange("the front wheels steered", 5, car.maxSteerAngle, widestSteer);
        Verdict.InRange("the springs carry the car's weight (kg)", 900, 1100, sprungAtRest);
        Verdict.Check("the free front wheels rolled at the car's speed", fastFrames > 0 && rollingFrames >= fastFrames * 9 / 10,
                      rollingFrames + " of " + fastFrames + " frames");
        Verdict.Equal("a rear wheel stood on the grass", "Grass", groundUnder);
        Verdict.InRange("the ground pushed the wheel up by its share of the weight (N)", 1500, 3500, groundForce);
        Verdict.Check("the ground under the wheel faced up", groundNormal.y > 0.99f, groundNormal.ToString());
        Verdict.Check("the chase camera kept its distance", nearestCamera > 3 && farthestCamera < 10,
                      nearestCamera + " to " + farthestCamera + " m");
        Verdict.Check("the chase camera stayed behind", cameraBehindFrames >= racingFrames * 9 / 10,
                      cameraBehindFrames + " of " + racingFrames + " frames");
        if (!Application.isBatchmode)
        {
            Verdict.Equal("the race paused when the focus went", true, paused || resumed);
            Verdict.Equal("the race went on when the focus came back", true, resumed);
        }
        Verdict.Check("the game heard it had the focus", focusHeard.Contains("true"),
                      "heard " + string.Join(", ", focusHeard));
        SaveBestLap();
    }

    void SaveBestLap()
    {
        float best = Mathf.Min(lapTimes.ToArray());
        if (bestToBeat > 0)
        {
            Debug.Log(best < bestToBeat ? "A new best lap" : "The best lap stands");
            best = Mathf.Min(best, bestToBeat);
        }
        PlayerPrefs.SetFloat("bestLap", best);
        PlayerPrefs.Save();
        records.bestLap = best;
        records.races++;
        records.lapTimes.AddRange(lapTimes);
        File.WriteAllText(RecordsPath, JsonUtility.ToJson(records));
        Debug.Log("Best lap saved: " + Seconds(best) + " s");
    }

    // Without the focus the race stops where it is; it goes on when the
    // focus comes back.
    void OnApplicationFocus(bool focused)
    {
        focusHeard.Add(focused ? "true" : "false");
        if (!focused && askedForFocus && !paused && !resumed && phase == Phase.Racing)
        {
            paused = true;
            Time.timeScale = 0;
            pausedAt = car.transform.position;
            pausedClock = RaceClock;
            Debug.Log("Race paused without the focus: give it back");
        }
        else if (focused && paused)
        {
            paused = false;
            resumed = true;
            Verdict.Check("the car stood while the race was paused",
                          Vector3.Distance(pausedAt, car.transform.position) < 0.001f,
                          pausedAt + " to " + car.transform.position);
            Verdict.Equal("the lap's clock stood while the race was paused", pausedClock, RaceClock);
            Time.timeScale = 1;
            Debug.Log("Race resumed");
        }
    }

    public void Done()
    {
        if (phase == Phase.Done)
            return;
        phase = Phase.Done;
        Verdict.End();
    }

    void OnGUI()
    {
        if (phase != Phase.Racing && phase != Phase.Stopping)
            return;
        if (labelStyle == null)
        {
            labelStyle = new GUIStyle();
            labelStyle.normal.textColor = Color.white;
        }
        string best = bestToBeat > 0 ? "   Best " + Seconds(bestToBeat) : "";
        GUI.Label(new Rect(10, 10, 300, 24), new GUIContent("Lap " + Mathf.Max(lap, 1) + "/" + laps + best), labelStyle);
        if (paused)
            GUI.Label(new Rect(10, 40, 300, 24), new GUIContent("Paused"), labelStyle);
    }
}
