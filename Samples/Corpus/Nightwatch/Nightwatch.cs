using System.Collections.Generic;
using NorvoEngine;

// The night: the sneaker's route a leg at a time, each leg an arrow key
// held until he reaches its mark. The log asks for each key and the window
// check's keyboard holds and lifts it; in batch mode the route holds the
// same keys itself. The yard stands still between legs (time scale 0), so
// the guards meet him where they do however long a key takes to come.
// Fewest times seen is kept across sessions.
public class Nightwatch : MonoBehaviour
{
    struct Leg
    {
        public KeyCode key;
        public float mark;
        public Leg(KeyCode key, float mark) { this.key = key; this.mark = mark; }
    }

    // Up the west side behind the shed, the key in the north-west in the
    // warden's view, back down out of it, and out through the west gate. The
    // first session walks east into the watchman's view first and is
    // caught; the second keeps behind the shed from the start.
    static readonly Leg[] kFirstNight = {
        new Leg(KeyCode.RightArrow, 6.5f), new Leg(KeyCode.UpArrow, 5), new Leg(KeyCode.UpArrow, 7.8f),
        new Leg(KeyCode.DownArrow, 2.5f), new Leg(KeyCode.UpArrow, 5), new Leg(KeyCode.LeftArrow, -0.8f),
    };
    static readonly Leg[] kSecondNight = {
        new Leg(KeyCode.UpArrow, 5), new Leg(KeyCode.UpArrow, 7.8f), new Leg(KeyCode.DownArrow, 2.5f),
        new Leg(KeyCode.UpArrow, 5), new Leg(KeyCode.LeftArrow, -0.8f),
    };

    // A guard this near grabs him.
    const float CatchReach = 1.5f;

    enum Step { Settling, Asking, Walking, LettingGo, Done }

    int session;
    Leg[] route;
    int leg = -1;
    Step step;
    Sneaker sneaker;
    Guard[] guards;
    GameObject gate;
    Vector3 start;
    int caught;
    bool gateOpen;
    bool keyBeforeGate;
    int bestBefore;
    int doneAt;
    float waitingSince;
    string status = "";

    // The yard waits for the first leg from the first frame on. The highest
    // quality level forces anisotropic filtering on every texture, the
    // lamp's cone too; a software renderer pays seconds a frame for it where
    // the cone is sampled beside the lamp, so the night turns it off.
    void Awake()
    {
        Time.timeScale = 0;
        QualitySettings.anisotropicFiltering = AnisotropicFiltering.Disable;
    }

    void Start()
    {
        Verdict.Begin("Nightwatch");
        session = PlayerPrefs.GetInt("nights", 0) + 1;
        PlayerPrefs.SetInt("nights", session);
        PlayerPrefs.Save();
        Debug.Log("Night " + session);
        bestBefore = PlayerPrefs.HasKey("fewest seen") ? PlayerPrefs.GetInt("fewest seen") : -1;
        route = session == 1 ? kFirstNight : kSecondNight;
        RenderSettings.ambientLight = new Color(0.04f, 0.04f, 0.07f, 1);
        sneaker = GameObject.Find("Sneaker").GetComponent<Sneaker>();
        if (Application.isBatchmode)
            sneaker.Held = key => (step == Step.Asking || step == Step.Walking) && key == route[leg].key;
        start = sneaker.transform.position;
        guards = new[] { GameObject.Find("Watchman").GetComponent<Guard>(), GameObject.Find("Warden").GetComponent<Guard>() };
        gate = GameObject.Find("Gate");
        Time.timeScale = 0;
    }

    int Seen()
    {
        int seen = 0;
        foreach (Guard guard in guards)
            seen += guard.Sightings;
        return seen;
    }

    float Along(Leg of)
    {
        Vector3 at = sneaker.transform.position;
        return of.key == KeyCode.RightArrow || of.key == KeyCode.LeftArrow ? at.x : at.z;
    }

    bool Reached(Leg of)
    {
        bool ahead = of.key == KeyCode.RightArrow || of.key == KeyCode.UpArrow;
        return ahead ? Along(of) >= of.mark : Along(of) <= of.mark;
    }

    void Update()
    {
        if (Verdict.Ended)
            return;
        status = "Night " + session + "   seen " + Seen() + "   caught " + caught + "   key " + (sneaker.HasKey ? "yes" : "no") +
                 "   fewest seen " + (bestBefore < 0 ? "-" : bestBefore.ToString());
        switch (step)
        {
            case Step.Settling:
                if (Time.frameCount == 10)
                    Verdict.Screenshot();
                if (Time.frameCount > 12)
                    Ask();
                break;
            case Step.Asking:
                if (sneaker.Held(route[leg].key))
                {
                    step = Step.Walking;
                    sneaker.Walking = true;
                    Time.timeScale = 1;
                }
                break;
            case Step.Walking:
                Walk();
                break;
            case Step.LettingGo:
                if (!sneaker.Held(route[leg].key))
                    Ask();
                break;
            case Step.Done:
                if (Time.frameCount >= doneAt)
                    Verdict.End();
                return;
        }
        // The keyboard is a person's: a wait on it is bounded in real time.
        if ((step == Step.Asking || step == Step.LettingGo) && Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the keys of leg " + (leg + 1));
        if (step == Step.Walking && Time.frameCount - doneAt > 900)
            Verdict.GiveUp("the mark of leg " + (leg + 1) + " (at " + sneaker.transform.position + ")");
    }

    void Ask()
    {
        leg++;
        if (leg == route.Length)
        {
            Finish();
            return;
        }
        step = Step.Asking;
        waitingSince = Time.realtimeSinceStartup;
        doneAt = Time.frameCount;
        Debug.Log("Leg " + (leg + 1) + ": hold " + Name(route[leg].key));
    }

    static string Name(KeyCode key)
    {
        return key == KeyCode.UpArrow ? "Up" : key == KeyCode.DownArrow ? "Down" : key == KeyCode.LeftArrow ? "Left" : "Right";
    }

    void EndLeg()
    {
        Time.timeScale = 0;
        sneaker.Walking = false;
        step = Step.LettingGo;
        waitingSince = Time.realtimeSinceStartup;
        Debug.Log("Leg " + (leg + 1) + " done: let go");
    }

    void Walk()
    {
        foreach (Guard guard in guards)
            if (guard.DistanceTo(sneaker.transform.position) < CatchReach)
            {
                caught++;
                Debug.Log("The " + guard.name + " caught the sneaker (catch " + caught + ")");
                sneaker.SendBack(start);
                foreach (Guard each in guards)
                    each.Restart();
                EndLeg();
                return;
            }
        Vector3 at = sneaker.transform.position;
        if (!gateOpen && sneaker.HasKey && at.x < 1.5f && Mathf.Abs(at.z - 5) < 0.5f)
        {
            gateOpen = true;
            keyBeforeGate = sneaker.HasKey;
            gate.GetComponent<Collider>().enabled = false;
            gate.transform.position += Vector3.up * 1.6f;
            Debug.Log("The gate opened");
        }
        if (Reached(route[leg]))
            EndLeg();
    }

    void Finish()
    {
        step = Step.Done;
        doneAt = Time.frameCount + 2;
        Time.timeScale = 1;
        Guard watchman = guards[0], warden = guards[1];
        int seen = Seen();
        Debug.Log("Out through the gate, seen " + seen + " times, caught " + caught + " times");
        Verdict.Check("the shed hid the sneaker from the warden facing him (ray blocked)", warden.ShedHid > 0, warden.ShedHid + " rays");
        Verdict.Equal("the warden saw him in open view (ray hit)", 1, warden.Sightings);
        Verdict.Check("the warden's chase went round the shed (path corners)", warden.MostChaseCorners > 2, warden.MostChaseCorners + " corners");
        Verdict.Check("the warden lost him and went back to his post", warden.Losses >= 1 && warden.PostsReachedAfterLoss >= 1,
                      warden.Losses + " losses, " + warden.PostsReachedAfterLoss + " posts reached after");
        Verdict.Equal("the watchman saw him (times)", session == 1 ? 1 : 0, watchman.Sightings);
        Verdict.Equal("caught (times)", session == 1 ? 1 : 0, caught);
        Verdict.Check("the key picked up by its trigger", sneaker.HasKey, "no key");
        Verdict.Check("the gate opened once he had the key", gateOpen && keyBeforeGate, "gate " + gateOpen);
        Verdict.Check("out through the gate", sneaker.transform.position.x < -0.6f, sneaker.transform.position.ToString());
        if (session == 1)
            Verdict.Equal("no fewest seen before the first night", -1, bestBefore);
        else
            Verdict.Equal("the first night's fewest seen carried", 2, bestBefore);
        int best = bestBefore < 0 ? seen : Mathf.Min(bestBefore, seen);
        PlayerPrefs.SetInt("fewest seen", best);
        PlayerPrefs.Save();
        Debug.Log("Fewest seen " + best);
    }

    void OnGUI()
    {
        GUI.Label(new Rect(10, 10, 500, 24), status);
    }
}
