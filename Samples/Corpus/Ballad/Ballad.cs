using System.Collections.Generic;
using NorvoEngine;

// A bard's song told line by line: "Next" adds the next line to the backlog,
// a scroll view of the layout that grows as the lines come and follows the
// newest one; the mouse wheel scrolls it back. Then the traveller types a
// name into the field under the log, kept in the preferences, and the bard
// greets that name in the next session before the cellar door opens.
// In a window the log asks for the clicks, the wheel and the keys and the
// window check's pointer and keyboard play them; in batch mode the game
// plays the clicks itself and gives the name through its own path.
public class Ballad : MonoBehaviour
{
    static readonly string[] kVerses = {
        "Come in, traveller, and hear the song of the mill.",
        "The miller Jörg had a daughter called Anneliese.",
        "She baked the bread for the whole valley of Crève.",
        "One winter the river froze and the wheel stood still.",
        "No flour, no bread, and the valley went hungry.",
        "Anneliese walked up to the spring on the glacier.",
        "There she found the river's spirit asleep in the ice.",
        "She sang to it until the ice cracked and the water ran.",
        "The wheel turned again, and the valley had its bread.",
        "That is the song of the mill. Now, who are you?",
    };
    const string NameField = "traveller's name";
    const string BatchName = "Åsa Müller";
    const string WindowName = "Zoë";
    static readonly Rect Area = new Rect(40, 20, 420, 340);
    const float ViewHeight = 160;
    const int MaxName = 24;

    enum Step { Wait, Listen, Wheel, Name, Door, Done }

    readonly List<string> backlog = new List<string>();
    Step step = Step.Wait;
    int session;
    int startAt;
    int doneAt = -1;
    float waitingSince;
    Vector2 scroll;
    bool followNewest;
    string typed = "";
    bool focusAsked;
    CellarDoor door;

    // What the layout showed, for the checks.
    Rect view;
    Rect newest;
    int grownInClick;
    bool clickLaidOutAll = true;
    bool clickOpen;
    bool scrollbarChecked;
    bool endChecked;
    float endScroll = -1;
    bool wheelSeen;
    float wheelDelta;

    void Start()
    {
        Verdict.Begin("Ballad");
        session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        door = FindObjectOfType<CellarDoor>();
        startAt = Time.frameCount + 3;
    }

    void Next(Step next, string say)
    {
        step = next;
        waitingSince = Time.realtimeSinceStartup;
        Debug.Log(say);
    }

    void Update()
    {
        if (doneAt >= 0)
        {
            if (Time.frameCount == doneAt)
                Verdict.Screenshot();
            if (Time.frameCount >= doneAt + 2)
                Verdict.End();
            return;
        }
        if (step == Step.Wait)
        {
            if (Time.frameCount >= startAt)
                Begin();
            return;
        }
        if (step == Step.Door)
        {
            WatchTheDoor();
            return;
        }
        if (Application.isBatchmode)
        {
            // The clicks and the typing a player would do, every few frames.
            if (Time.frameCount % 4 == 0 && step == Step.Listen)
                AddLine();
            else if (step == Step.Name)
                AcceptName(BatchName);
        }
        else if (Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the player's " + step);
    }

    void Begin()
    {
        if (session == 1)
        {
            Verdict.Equal("no traveller's name before the first session", false, PlayerPrefs.HasKey("traveller"));
            backlog.Add(kVerses[0]);
            Next(Step.Listen, "Line 1 of " + kVerses.Length + ": click Next");
            return;
        }
        string expected = Application.isBatchmode ? BatchName : WindowName;
        string kept = PlayerPrefs.GetString("traveller", "");
        Verdict.Equal("the name typed in the first session is kept to the letter", expected, kept);
        Verdict.Equal("the kept name has its letters, not its bytes", expected.Length, kept.Length);
        backlog.Add("Welcome back, " + kept + "! The bard remembers you.");
        Debug.Log("Greeted: " + (kept == expected ? "the kept name" : "\"" + kept + "\""));
        OpenTheDoor();
    }

    // "Next": the next verse joins the backlog, which follows it down.
    void AddLine()
    {
        backlog.Add(kVerses[backlog.Count]);
        followNewest = true;
        if (backlog.Count < kVerses.Length)
        {
            Next(Step.Listen, "Line " + backlog.Count + " of " + kVerses.Length + ": click Next");
            return;
        }
        if (Application.isBatchmode)
            Next(Step.Name, "The song is over: the traveller's name");
        else
            Next(Step.Wheel, "The song is over: roll the wheel up over the backlog");
    }

    void AcceptName(string name)
    {
        Verdict.Check("the traveller's name holds letters", name.Trim().Length > 0, "\"" + name + "\"");
        PlayerPrefs.SetString("traveller", name);
        PlayerPrefs.Save();
        Verdict.Equal("the preferences give the name back at once", name, PlayerPrefs.GetString("traveller"));
        backlog.Add("Well met, " + name + ".");
        followNewest = true;
        Debug.Log("Name taken: " + name.Length + " letters");
        CheckTheSong();
        OpenTheDoor();
    }

    void CheckTheSong()
    {
        Verdict.Equal("every verse came into the backlog, and the name's line", kVerses.Length + 1, backlog.Count);
        if (Application.isBatchmode)
            return;
        Verdict.Equal("each click on Next added one line in the event it answered", kVerses.Length - 1, grownInClick);
        Verdict.Check("the rest of each click's event laid out the grown backlog", clickLaidOutAll, "a row short");
        Verdict.Check("the backlog grew taller than its view", scrollbarChecked, "never seen");
        Verdict.Check("the view followed the newest line", endChecked, "never at the end");
        Verdict.Check("the wheel rolled the backlog back up", wheelSeen && wheelDelta < 0, "delta " + wheelDelta);
    }

    void OpenTheDoor()
    {
        door.Open();
        Next(Step.Door, "The bard points at the cellar door");
    }

    void WatchTheDoor()
    {
        if (door.OpenedEvents == 0)
        {
            if (Time.realtimeSinceStartup - waitingSince > 60.0f)
                Verdict.GiveUp("the door's end");
            return;
        }
        Verdict.Equal("the clip's end event came once", 1, door.OpenedEvents);
        Verdict.Near("the clip raised the door into its frame", CellarDoor.Rise, door.Raised, 0.05f);
        step = Step.Done;
        doneAt = Time.frameCount + 2;
    }

    void OnGUI()
    {
        Event e = Event.current;
        EventType type = e.type;
        // A click's event that never came to its end (its OnGUI thrown out).
        if (clickOpen)
        {
            clickOpen = false;
            clickLaidOutAll = false;
        }
        if (type == EventType.ScrollWheel && step == Step.Wheel && view.Contains(e.mousePosition - new Vector2(Area.x, Area.y)))
            wheelDelta = e.delta.y;
        if (step == Step.Name && type == EventType.KeyDown && GUI.GetNameOfFocusedControl() == NameField
            && (e.keyCode == KeyCode.Return || e.keyCode == KeyCode.KeypadEnter) && typed.Length > 0)
        {
            e.Use();
            AcceptName(typed);
        }

        GUILayout.BeginArea(Area);
        GUILayout.BeginHorizontal();
        GUILayout.Label("The Ballad of the Mill");
        GUILayout.FlexibleSpace();
        bool clicked = GUILayout.Button("Next", GUILayout.Width(90), GUILayout.Height(28));
        GUILayout.EndHorizontal();
        if (clicked && step == Step.Listen)
        {
            int before = backlog.Count;
            clickOpen = true;
            AddLine();
            if (backlog.Count == before + 1)
                grownInClick++;
        }
        int rows = 0;
        scroll = GUILayout.BeginScrollView(scroll, GUILayout.Height(ViewHeight));
        foreach (string line in backlog)
        {
            GUILayout.Label(line);
            rows++;
        }
        if (type == EventType.Repaint && rows > 0)
            newest = GUILayoutUtility.GetLastRect();
        GUILayout.EndScrollView();
        if (type == EventType.Repaint)
            view = GUILayoutUtility.GetLastRect();
        if (clicked && rows != backlog.Count)
            clickLaidOutAll = false;
        clickOpen = false;
        if (session == 1 && (step == Step.Name || step == Step.Door || step == Step.Done))
        {
            GUILayout.Label("Your name, traveller:");
            GUI.SetNextControlName(NameField);
            typed = GUILayout.TextField(typed, MaxName);
            if (!focusAsked)
            {
                focusAsked = true;
                GUI.FocusControl(NameField);
            }
        }
        GUILayout.EndArea();

        if (type == EventType.Repaint)
            Follow();
    }

    // After a repaint: the view kept at its newest line while lines come,
    // then left where the wheel puts it.
    void Follow()
    {
        if (newest.yMax > view.height && !scrollbarChecked)
        {
            scrollbarChecked = true;
            Debug.Log("The backlog is taller than its view: a scrollbar");
        }
        if (followNewest)
        {
            followNewest = false;
            scroll.y = Mathf.Infinity;
            return;
        }
        if (step == Step.Wheel && endScroll < 0 && scrollbarChecked)
        {
            bool atEnd = newest.yMax - scroll.y <= view.height + 1 && newest.yMax - scroll.y > view.height - 2 * newest.height;
            Verdict.Check("the view scrolled to the newest line", atEnd,
                          "line ends at " + newest.yMax + ", scrolled " + scroll.y + ", view " + view.height);
            endChecked = atEnd;
            endScroll = scroll.y;
            return;
        }
        if (step == Step.Wheel && endScroll >= 0 && scroll.y < endScroll - 1)
        {
            wheelSeen = true;
            Debug.Log("The wheel rolled the backlog up");
            Next(Step.Name, "Type your name and press Return");
        }
    }
}
