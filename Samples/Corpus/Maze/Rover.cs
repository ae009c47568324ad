using System.Collections.Generic;
using NorvoEngine;

// A rover driven by the arrow keys through the input axes, as keyboard
// games drive their player; Escape opens the pause menu, Return closes it,
// F1 shows the help line. The log says which key to press next, and the
// window check's keyboard presses it.
public class Rover : MonoBehaviour
{
    public float speed = 3.0f;


    // What the player is asked for: a key held until the axis answers, or
    // a key pressed once.
    class Step
    {
        public string say;
        public string key;
        public KeyCode code;
        public string axis;
        public float sign;
    }

    readonly List<Step> steps = new List<Step>();
    int current = -1;
    bool held;
    int downAt = -1;
    Vector3 stepStart;
    bool paused;
    bool help;
    float waitingSince;
    int doneAt = -1;
    readonly List<KeyCode> guiKeys = new List<KeyCode>();
    Vector3 start;
    GUIStyle labelStyle;

    void Start()
    {
        Verdict.Begin("Maze");
        start = transform.position;
        Hold("Hold the right arrow", "right", KeyCode.RightArrow, "Horizontal", 1);
        Hold("Hold the left arrow", "left", KeyCode.LeftArrow, "Horizontal", -1);
        Hold("Hold the up arrow", "up", KeyCode.UpArrow, "Vertical", 1);
        Hold("Hold the down arrow", "down", KeyCode.DownArrow, "Vertical", -1);
        Press("Press Escape to pause", "escape", KeyCode.Escape);
        Press("Press Return to go on", "return", KeyCode.Return);
        Press("Press F1 for help", "f1", KeyCode.F1);
        Press("Press Backspace", "backspace", KeyCode.Backspace);
        Press("Press Tab", "tab", KeyCode.Tab);
        Press("Press Page Down", "page down", KeyCode.PageDown);
        if (Application.isBatchmode)
        {
            Debug.Log("Batch mode: no keyboard to follow");
            Verdict.Equal("no key is down without a keyboard", false, Input.anyKey);
            doneAt = Time.frameCount + 5;
        }
    }

    void Hold(string say, string key, KeyCode code, string axis, float sign)
    {
        steps.Add(new Step { say = say, key = key, code = code, axis = axis, sign = sign });
    }

    void Press(string say, string key, KeyCode code)
    {
        steps.Add(new Step { say = say, key = key, code = code });
    }

    void Next()
    {
        current++;
        held = false;
        downAt = -1;
        stepStart = transform.position;
        guiKeys.Clear();
        waitingSince = Time.realtimeSinceStartup;
        if (current < steps.Count)
            Debug.Log(steps[current].say);
        else
        {
            Debug.Log("Keys done");
            // Where the keys left it depends on how long a hand held them.
            transform.position = start + new Vector3(2, 0, 1);
            doneAt = Time.frameCount + 3;
        }
    }

    void Update()
    {
        if (doneAt >= 0)
        {
            if (Time.frameCount == doneAt)
                Verdict.Screenshot();
            if (Time.frameCount >= doneAt + 2)
                Finish();
            return;
        }
        if (current < 0)
        {
            if (Time.frameCount > 5)
                Next();
            return;
        }
        Step step = steps[current];
        if (step.axis != null)
            Drive(step);
        else
            WaitForPress(step);
        // The keyboard is a person's: a wait on it is bounded in real time.
        if (Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the key of \"" + step.say + "\"");
    }

    void Drive(Step step)
    {
        float value = Input.GetAxis(step.axis);
        Vector3 move = step.axis == "Horizontal" ? new Vector3(value, 0, 0) : new Vector3(0, 0, value);
        transform.Translate(move * speed * Time.deltaTime);
        if (!held && Input.GetKey(step.key) && value * step.sign >= 0.99f)
        {
            held = true;
            Verdict.Equal("the " + step.key + " arrow drives the " + step.axis + " axis", step.sign, Mathf.Round(value));
            Verdict.Equal("the " + step.key + " arrow's key code is held", true, Input.GetKey(step.code));
            Verdict.Equal("the GUI saw the " + step.key + " arrow's key code", true, guiKeys.Contains(step.code));
            Vector3 direction = step.axis == "Horizontal" ? Vector3.right : Vector3.forward;
            float moved = Vector3.Dot(transform.position - stepStart, direction) * step.sign;
            Verdict.Check("the " + step.key + " arrow drove the rover its way", moved > 0, "moved " + moved);
            Debug.Log("Driving " + step.key + ": let go");
        }
        if (held && Input.GetKeyUp(step.key))
            Next();
    }

    // The key's down frame, then its GUI event, which that frame's GUI pass
    // takes after the scripts' update.
    void WaitForPress(Step step)
    {
        if (downAt < 0 && Input.GetKeyDown(step.key))
        {
            downAt = Time.frameCount;
            Verdict.Equal("the key \"" + step.key + "\" is down by its code too", true, Input.GetKeyDown(step.code));
            Act(step.code);
        }
        if (downAt < 0)
            return;
        if (guiKeys.Contains(step.code))
        {
            Verdict.Check("the GUI saw the key \"" + step.key + "\"", true, "");
            Next();
        }
        else if (Time.frameCount > downAt + 30)
        {
            Verdict.Check("the GUI saw the key \"" + step.key + "\"", false, "codes " + string.Join(",", guiKeys));
            Next();
        }
    }

    void Act(KeyCode code)
    {
        if (code == KeyCode.Escape)
        {
            paused = true;
            Time.timeScale = 0;
        }
        else if (code == KeyCode.Return && paused)
        {
            paused = false;
            Time.timeScale = 1;
        }
        else if (code == KeyCode.F1)
            help = true;
    }

    // Key events reach the GUI with the same codes as the key state.
    void OnGUI()
    {
        Event current = Event.current;
        if (current.type == EventType.KeyDown && current.keyCode != KeyCode.None)
            guiKeys.Add(current.keyCode);
        if (labelStyle == null)
            labelStyle = new GUIStyle();
        if (paused)
            GUI.Label(new Rect(20, 20, 300, 30), new GUIContent("Paused: Return goes on"), labelStyle);
        if (help)
            GUI.Label(new Rect(20, 60, 300, 30), new GUIContent("Arrows drive, Escape pauses"), labelStyle);
    }

    void Finish()
    {
        if (Verdict.Ended)
            return;
        if (!Application.isBatchmode)
        {
            Verdict.Equal("the pause ended on Return", false, paused);
            Verdict.Equal("the help line shows", true, help);
            Verdict.Equal("every key was asked for", steps.Count, current);
        }
        Verdict.End();
    }
}
