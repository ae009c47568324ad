using System.Collections.Generic;
using NorvoEngine;

// A point-and-click room: the painting is looked at, the desk gives a key,
// the drawer refuses a visitor without it and opens with it on a note, and
// the note's code opens the door, which swings on a legacy clip. Items go
// to an inventory of GUI buttons; a button selects the item the next
// hotspot is used with. What is carried and what stands open is kept in
// the preferences: the second session starts with the door open and the
// inventory back. In a window the log asks for each move and click and the
// window check's pointer makes them; in batch mode the game moves its own
// pointer to the same points and tells the hotspots what the pointer does,
// through the same pick of a ray from the screen.
public class Manor : MonoBehaviour
{
    // One step of a session: where the pointer goes (a hotspot, an
    // inventory button, or "away" onto the bare wall, the one place it does
    // not click), what the hotspots heard and which cursors they set by the
    // step's end (null for the first step, which only brings the pointer off
    // whatever it started over), and the description shown then.
    struct Step
    {
        public string target;
        public string heard;
        public string cursors;
        public string says;

        public Step(string target, string heard, string cursors, string says)
        {
            this.target = target;
            this.heard = heard;
            this.cursors = cursors;
            this.says = says;
        }

        public bool Clicks { get { return target != "away"; } }
    }

    const string LookText = "A portrait of the manor's founder. His eyes follow you.";
    const string LockedText = "The drawer is locked: it wants a key.";
    const string KeyText = "You take a brass key from the desk.";
    const string NoteText = "The key turns: a note in the drawer reads 1864.";
    const string DoorText = "You key in 1864 and the door swings open.";
    const string ShutText = "The door is locked by a code.";

    static readonly Step[][] kPlans = {
        new[] {
            new Step("away", null, null, ""),
            new Step("Painting", "enter Painting; down Painting", "look", LookText),
            new Step("Drawer", "exit Painting; enter Drawer; down Drawer", "default; use", LockedText),
            new Step("Door", "exit Drawer; enter Door; down Door", "default; use", ShutText),
            new Step("Desk", "exit Door; enter Desk; down Desk", "default; use", KeyText),
            new Step("Key button", "exit Desk", "default", KeyText),
            new Step("Drawer", "enter Drawer; down Drawer", "use", NoteText),
            new Step("Note button", "exit Drawer", "default", NoteText),
            new Step("Door", "enter Door; down Door", "use", DoorText),
        },
        new[] {
            new Step("away", null, null, ""),
            new Step("Painting", "enter Painting; down Painting", "look", LookText),
            new Step("away", "exit Painting", "default", LookText),
        },
    };
    static readonly Vector2 kAway = new Vector2(320, 200);
    static readonly string[] kItems = { "Key", "Note" };

    enum Phase { Wait, Ask, Act, Swing, Done }

    Phase phase = Phase.Wait;
    int session;
    Step[] plan;
    int stepNumber = -1;
    int askAt;
    int doneAt = -1;
    float waitingSince;
    Vector2 target;
    bool buttonPressed;
    bool clickAsked;
    int swingFrames;
    bool swingAsked;

    readonly List<string> inventory = new List<string>();
    string selected = "";
    string says = "";
    bool drawerOpen;
    bool doorOpen;

    ManorDoor door;
    GameObject drawer, note;

    // Batch mode's own pointer, in screen pixels from the bottom left, and
    // the hotspot it is over.
    Vector2 batchPointer = new Vector2(-1, -1);
    GameObject batchOver;

    Step ThisStep { get { return plan[stepNumber]; } }
    string Name { get { return "Step " + stepNumber + " of " + (plan.Length - 1); } }

    void Start()
    {
        Verdict.Begin("Manor");
        Hotspot.room = this;
        session = Mathf.Min(PlayerPrefs.GetInt("sessions", 0) + 1, kPlans.Length);
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        plan = kPlans[session - 1];
        door = FindObjectOfType<ManorDoor>();
        drawer = GameObject.Find("Drawer");
        note = GameObject.Find("Note");
        note.SetActive(false);
        Verdict.Equal("four hotspots in the room", 4, FindObjectsOfType<Hotspot>().Length);
        Restore();
        askAt = Time.frameCount + 3;
    }

    // What the last session carried and opened, back as it was.
    void Restore()
    {
        string kept = PlayerPrefs.GetString("inventory", "");
        if (session == 1)
        {
            Verdict.Equal("nothing carried before the first session", "", kept);
            Verdict.Equal("the door shut before the first session", 0, PlayerPrefs.GetInt("door open", 0));
            return;
        }
        Verdict.Equal("the inventory carried from the first session", "Key,Note", kept);
        Verdict.Equal("the door left open in the first session", 1, PlayerPrefs.GetInt("door open", 0));
        Verdict.Equal("the drawer left open in the first session", 1, PlayerPrefs.GetInt("drawer open", 0));
        if (kept != "")
            inventory.AddRange(kept.Split(','));
        if (PlayerPrefs.GetInt("drawer open", 0) == 1)
            OpenDrawer();
        if (PlayerPrefs.GetInt("door open", 0) == 1)
        {
            doorOpen = true;
            door.StandOpen();
            Verdict.Near("the door stands open at the start", 0, Quaternion.Angle(ManorDoor.Open, door.transform.localRotation), 0.5f);
        }
    }

    void Save()
    {
        PlayerPrefs.SetString("inventory", string.Join(",", inventory.ToArray()));
        PlayerPrefs.SetInt("drawer open", drawerOpen ? 1 : 0);
        PlayerPrefs.SetInt("door open", doorOpen ? 1 : 0);
        PlayerPrefs.Save();
    }

    // A point's pixel from the window's top left, as the window check's
    // pointer gives it.
    static Vector2 TopLeft(Vector3 screen)
    {
        return new Vector2(Mathf.RoundToInt(screen.x), Mathf.RoundToInt(Screen.height - screen.y));
    }

    static Rect ButtonRect(int index)
    {
        return new Rect(10, 10 + 34 * index, 90, 28);
    }

    // Where a step's pointer goes, from the window's top left.
    Vector2 PointOf(string name)
    {
        if (name == "away")
            return kAway;
        if (name.EndsWith(" button"))
            return ButtonRect(System.Array.IndexOf(kItems, name.Split(' ')[0])).center;
        Collider collider = GameObject.Find(name).GetComponent<Collider>();
        return TopLeft(Camera.main.WorldToScreenPoint(collider.bounds.center));
    }

    void Update()
    {
        if (Application.isBatchmode)
            MoveBatchPointer();
        if (doneAt >= 0)
        {
            if (Time.frameCount == doneAt)
                Verdict.Screenshot();
            if (Time.frameCount >= doneAt + 2)
                Verdict.End();
            return;
        }
        if (phase == Phase.Wait)
        {
            if (Time.frameCount >= askAt)
                Ask();
            return;
        }
        if (phase == Phase.Swing)
        {
            WatchTheSwing();
            return;
        }
        bool late = Application.isBatchmode ? Time.frameCount - askAt > 30 : Time.realtimeSinceStartup - waitingSince > 60.0f;
        if (late)
        {
            doneAt = Time.frameCount;
            Debug.Log("Heard by then: \"" + string.Join("; ", Hotspot.heard.ToArray()) + "\", the pointer at " + Input.mousePosition);
            Verdict.GiveUp(Name + " (" + ThisStep.target + ")");
            return;
        }
        if (Application.isBatchmode && phase == Phase.Ask)
        {
            // What a player's hand does: the pointer onto the point, the
            // click a frame later.
            batchPointer = new Vector2(target.x, Screen.height - target.y);
            phase = Phase.Act;
            return;
        }
        if (ThisStep.Clicks && !clickAsked)
        {
            AskForTheClick();
            return;
        }
        if (Application.isBatchmode && ThisStep.Clicks)
            BatchClick();
        if (StepDone())
            EndStep();
    }

    void Ask()
    {
        stepNumber++;
        Hotspot.heard.Clear();
        Hotspot.cursors.Clear();
        buttonPressed = false;
        clickAsked = false;
        target = PointOf(ThisStep.target);
        // Batch mode's hand moves a frame after the ask; a person's when the log says.
        phase = Application.isBatchmode ? Phase.Ask : Phase.Act;
        askAt = Time.frameCount;
        waitingSince = Time.realtimeSinceStartup;
        string where = " at (" + target.x + ", " + target.y + ")";
        if (ThisStep.target == "away")
            Debug.Log(Name + ": move the pointer away onto the wall" + where);
        else
            Debug.Log(Name + ": move to the " + ThisStep.target + where + " and click");
    }

    bool PointerThere()
    {
        Vector2 at = Application.isBatchmode ? batchPointer : (Vector2)Input.mousePosition;
        return Mathf.Abs(at.x - target.x) <= 1 && Mathf.Abs(Screen.height - at.y - target.y) <= 1;
    }

    // The click is asked for once the pointer is on its target and the
    // hotspot heard it come: a hand that clicks in the frame it leaves a
    // GUI button clicks where the GUI still holds the pointer.
    void AskForTheClick()
    {
        Step step = ThisStep;
        bool button = step.target.EndsWith(" button");
        if (!PointerThere() || (!button && !Hotspot.heard.Contains("enter " + step.target)))
            return;
        clickAsked = true;
        Debug.Log(Name + ": over the " + step.target + ", click");
    }

    bool StepDone()
    {
        Step step = ThisStep;
        if (step.target == "away")
            return PointerThere() && (step.heard == null || Hotspot.heard.Count == 1);
        if (step.target.EndsWith(" button"))
            return buttonPressed;
        return Hotspot.heard.Contains("down " + step.target);
    }

    void EndStep()
    {
        Step step = ThisStep;
        // The first step only brings the pointer off whatever it started over.
        if (step.heard != null)
        {
            Verdict.Equal(Name + ": what the hotspots heard", step.heard, string.Join("; ", Hotspot.heard.ToArray()));
            Verdict.Equal(Name + ": the cursors set", step.cursors, string.Join("; ", Hotspot.cursors.ToArray()));
        }
        Verdict.Equal(Name + ": the description", step.says, says);
        if (swingAsked)
        {
            swingAsked = false;
            Hotspot.heard.Clear();
            Hotspot.cursors.Clear();
            phase = Phase.Swing;
            return;
        }
        if (stepNumber == plan.Length - 1)
        {
            Finish();
            return;
        }
        phase = Phase.Wait;
        askAt = Time.frameCount + 2;
    }

    // A hotspot's press, from its OnMouseDown.
    public void Act(Hotspot hotspot)
    {
        string name = hotspot.name;
        if (name == "Painting")
            says = LookText;
        else if (name == "Desk")
            Take("Key", KeyText);
        else if (name == "Drawer")
            UseOnDrawer();
        else if (name == "Door")
            UseOnDoor();
        Debug.Log(name + ": " + says);
    }

    void Take(string item, string text)
    {
        says = text;
        if (!inventory.Contains(item))
            inventory.Add(item);
        Save();
    }

    void UseOnDrawer()
    {
        if (drawerOpen)
        {
            says = "The drawer is empty now.";
            return;
        }
        if (selected != "Key")
        {
            says = LockedText;
            Verdict.Equal("the drawer refused without the key: nothing taken", 0, inventory.IndexOf("Note") + 1);
            return;
        }
        selected = "";
        OpenDrawer();
        Take("Note", NoteText);
    }

    void OpenDrawer()
    {
        drawerOpen = true;
        drawer.transform.position += new Vector3(0, -0.3f, -0.3f);
        note.SetActive(true);
    }

    void UseOnDoor()
    {
        if (doorOpen)
            return;
        if (selected != "Note")
        {
            says = ShutText;
            return;
        }
        selected = "";
        says = DoorText;
        doorOpen = true;
        Save();
        Verdict.Equal("the door's clip is a legacy one", true, door.Clip.legacy);
        Verdict.Near("the door's clip lasts to its last key", ManorDoor.Length, door.Clip.length, 0.001f);
        door.Swing();
        Verdict.Equal("the door's clip plays once asked", true, door.IsPlaying);
        swingAsked = true;
        swingFrames = 0;
    }

    // Played frame by frame until the clip says it is over; the door
    // swings from under the pointer on its way.
    void WatchTheSwing()
    {
        if (door.IsPlaying)
        {
            swingFrames++;
            if (swingFrames > 120)
            {
                doneAt = Time.frameCount;
                Verdict.GiveUp("the door clip's end");
            }
            return;
        }
        Debug.Log("The door's clip ended after " + swingFrames + " frames");
        Verdict.InRange("the clip played its length of frames", ManorDoor.Length * 30 - 2, ManorDoor.Length * 30 + 2, swingFrames);
        float off = Quaternion.Angle(ManorDoor.Open, door.transform.localRotation);
        Verdict.Near("the door stands at the clip's last key", 0, off, 0.5f);
        Verdict.Equal("the door swung from under the pointer", "exit Door", string.Join("; ", Hotspot.heard.ToArray()));
        Verdict.Equal("the cursor went back to the default as the door left", "default", string.Join("; ", Hotspot.cursors.ToArray()));
        Finish();
    }

    void Finish()
    {
        Verdict.Equal("the inventory at the session's end", "Key,Note", string.Join(",", inventory.ToArray()));
        Verdict.Equal("the door open at the session's end", true, doorOpen);
        Debug.Log("The manor's door stands open; carried: " + string.Join(", ", inventory.ToArray()));
        phase = Phase.Done;
        doneAt = Time.frameCount + 2;
    }

    void Select(string item)
    {
        selected = item;
        buttonPressed = true;
        Debug.Log("Selected: " + item);
    }

    // Batch mode's pointer: what is under it found by the ray a pointer
    // casts, told to the hotspots as the player tells them.
    void MoveBatchPointer()
    {
        GameObject over = null;
        if (batchPointer.x >= 0)
        {
            RaycastHit hit;
            if (Physics.Raycast(Camera.main.ScreenPointToRay(batchPointer), out hit, 100))
                over = hit.collider.gameObject;
        }
        if (over == batchOver)
            return;
        if (batchOver != null)
            batchOver.SendMessage("OnMouseExit", SendMessageOptions.DontRequireReceiver);
        batchOver = over;
        if (over != null)
            over.SendMessage("OnMouseEnter", SendMessageOptions.DontRequireReceiver);
    }

    void BatchClick()
    {
        if (ThisStep.target.EndsWith(" button"))
            Select(ThisStep.target.Split(' ')[0]);
        else if (batchOver != null)
            batchOver.SendMessage("OnMouseDown", SendMessageOptions.DontRequireReceiver);
    }

    void OnGUI()
    {
        for (int i = 0; i < inventory.Count; i++)
        {
            string item = inventory[i];
            if (GUI.Button(ButtonRect(i), item == selected ? "[" + item + "]" : item) && phase == Phase.Act && clickAsked)
                Select(item);
        }
        if (says != "")
        {
            GUI.Box(new Rect(120, 8, 510, 36), "");
            GUI.Label(new Rect(130, 16, 490, 24), says);
        }
    }
}
