using NorvoEngine;

// A first-person shooter's mouse look at a shooting range: a click locks
// the cursor, the mouse turns the view through the "Mouse X" and "Mouse Y"
// axes, a click fires where Input.mousePosition points (the crosshair while
// the cursor is locked), Escape opens the pause menu with the cursor free,
// its Resume button locks it again. The log says what the player does
// next, and the window check's pointer, keys and focus do it.
public class Shooter : MonoBehaviour
{
    // Degrees the view turns for one unit of a mouse axis.
    public float degreesPerUnit = 10.0f;

    enum Step
    {
        Starting, ClickToPlay, LookRight, LookRightAgain, LookUp, LookDown, LongLook, Menu, MenuOpen, Resume,
        FocusAway, FocusBack, LookLeft, Done
    }

    Step step = Step.Starting;
    float waitingSince;
    int doneAt = -1;
    float yaw, pitch;
    // What the axes moved since the step began.
    float turnedX, turnedY;
    int lockedAt = -1;
    // The farthest Input.mousePosition strayed from the window's middle
    // while the cursor was locked, and where.
    float strayed;
    string strayedTo = "";
    int lockedFrames;
    bool paused;
    bool focusLost, focusBack;
    string hit = "";
    GUIStyle buttonStyle;
    readonly Rect resume = new Rect(240, 280, 160, 40);

    void Start()
    {
        Verdict.Begin("Range");
        if (Application.isBatchmode)
        {
            Debug.Log("Batch mode: no mouse to follow");
            Verdict.Equal("the cursor shows without a window", true, Cursor.visible);
            step = Step.Done;
            doneAt = Time.frameCount + 5;
        }
    }

    static Vector3 Middle() { return new Vector3(Screen.width / 2, Screen.height / 2, 0); }

    void Next(Step next, string say)
    {
        step = next;
        turnedX = turnedY = 0;
        waitingSince = Time.realtimeSinceStartup;
        Debug.Log(say);
    }

    void Lock()
    {
        Cursor.lockState = CursorLockMode.Locked;
        lockedAt = Time.frameCount;
    }

    void Update()
    {
        if (step == Step.Done)
        {
            if (Time.frameCount == doneAt)
                Verdict.Screenshot();
            if (Time.frameCount >= doneAt + 2)
                Finish();
            return;
        }
        Look();
        switch (step)
        {
            case Step.Starting:
                if (Time.frameCount > 5)
                    Next(Step.ClickToPlay, "Click to play");
                break;
            case Step.ClickToPlay:
                if (Input.GetMouseButtonDown(0))
                {
                    Lock();
                    Verdict.Equal("the click locked the cursor", CursorLockMode.Locked, Cursor.lockState);
                    Verdict.Equal("a locked cursor is still one the game shows", true, Cursor.visible);
                    Next(Step.LookRight, "Look right");
                }
                break;
            case Step.LookRight:
                if (turnedX > 0)
                    Next(Step.LookRightAgain, "Looked right: the same again, and fire");
                break;
            case Step.LookRightAgain:
                if (Input.GetMouseButtonDown(0))
                {
                    Verdict.Check("the same move of the mouse turned the view again", turnedX > 0, "turned " + turnedX);
                    Fire();
                    Next(Step.LookUp, "Look up");
                }
                break;
            case Step.LookUp:
                if (turnedY > 0)
                    Next(Step.LookDown, "Looked up: look down");
                break;
            case Step.LookDown:
                if (turnedY < 0)
                    Next(Step.LongLook, "Looked down: a long look right, and fire");
                break;
            case Step.LongLook:
                if (Input.GetMouseButtonDown(0))
                {
                    Verdict.Check("a long move turned the view right", turnedX > 0, "turned " + turnedX);
                    Verdict.Equal("the cursor is still locked", CursorLockMode.Locked, Cursor.lockState);
                    Next(Step.Menu, "Press Escape for the menu");
                }
                break;
            case Step.Menu:
                if (Input.GetKeyDown("escape"))
                {
                    Cursor.lockState = CursorLockMode.None;
                    paused = true;
                    Time.timeScale = 0;
                    Next(Step.MenuOpen, "Menu open");
                }
                break;
            case Step.MenuOpen:
                // A frame later, what the unlock left.
                Verdict.Equal("the menu's cursor is unlocked", CursorLockMode.None, Cursor.lockState);
                Verdict.Equal("the menu's cursor shows: the game never hid it", true, Cursor.visible);
                Verdict.Equal("the cursor is free where the lock held it", Middle().ToString(), Input.mousePosition.ToString());
                Next(Step.Resume, "Click Resume");
                break;
            case Step.FocusBack:
                if (focusBack)
                {
                    Verdict.Equal("the lock came back with the focus", CursorLockMode.Locked, Cursor.lockState);
                    Verdict.Check("the view kept still while the focus was away", turnedX == 0 && turnedY == 0,
                                  "turned " + turnedX + ", " + turnedY);
                    Verdict.Equal("the cursor is still one the game shows", true, Cursor.visible);
                    Next(Step.LookLeft, "Look left");
                }
                break;
            case Step.LookLeft:
                if (turnedX < 0)
                {
                    Verdict.Equal("the mouse looks round again after the focus came back", CursorLockMode.Locked,
                                  Cursor.lockState);
                    Cursor.lockState = CursorLockMode.None;
                    // Where the looks left the view depends on the hand: the picture is taken down the range.
                    Camera.main.transform.rotation = Quaternion.identity;
                    Next(Step.Done, "Range done");
                    doneAt = Time.frameCount + 3;
                }
                break;
        }
        // The mouse is a person's: a wait on it is bounded in real time.
        if (step != Step.Done && Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the step after " + step);
    }

    // The view follows the mouse's axes while the cursor is locked, and
    // the pointer's place stays in the window's middle.
    void Look()
    {
        if (Cursor.lockState != CursorLockMode.Locked || Time.frameCount == lockedAt)
            return;
        float x = Input.GetAxis("Mouse X"), y = Input.GetAxis("Mouse Y");
        turnedX += x;
        turnedY += y;
        yaw += x * degreesPerUnit;
        pitch = Mathf.Clamp(pitch - y * degreesPerUnit, -60, 60);
        Camera.main.transform.rotation = Quaternion.Euler(pitch, yaw, 0);
        lockedFrames++;
        float away = Vector3.Distance(Input.mousePosition, Middle());
        if (away > strayed)
        {
            strayed = away;
            strayedTo = Input.mousePosition.ToString();
        }
    }

    // The shot goes where the pointer is: the crosshair in the middle.
    void Fire()
    {
        RaycastHit shot;
        Ray ray = Camera.main.ScreenPointToRay(Input.mousePosition);
        hit = Physics.Raycast(ray.origin, ray.direction, out shot, 100) ? shot.collider.gameObject.name : "nothing";
        Debug.Log("Fired at " + hit + ", the view turned " + yaw + " degrees");
        if (hit != "nothing")
            (shot.collider.GetComponent(typeof(Renderer)) as Renderer).material.color = new Color(0.9f, 0.2f, 0.15f, 1);
    }

    // Without the focus the player pauses the game, and goes on with it.
    void OnApplicationPause(bool pausing)
    {
        if (step == Step.FocusAway && pausing && !focusLost)
        {
            focusLost = true;
            Next(Step.FocusBack, "Paused without the focus: give it back");
        }
        else if (step == Step.FocusBack && !pausing)
            focusBack = true;
    }

    static Texture2D Plain(Color colour)
    {
        Texture2D texture = new Texture2D(4, 4);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++)
                texture.SetPixel(x, y, colour);
        texture.Apply();
        return texture;
    }

    void OnGUI()
    {
        if (!paused)
            return;
        if (buttonStyle == null)
        {
            buttonStyle = new GUIStyle();
            buttonStyle.normal.background = Plain(new Color(0.2f, 0.25f, 0.3f, 1));
            buttonStyle.hover.background = Plain(new Color(0.3f, 0.6f, 0.3f, 1));
            buttonStyle.active.background = Plain(new Color(0.2f, 0.5f, 0.2f, 1));
        }
        if (GUI.Button(resume, new GUIContent("Resume"), buttonStyle) && step == Step.Resume)
        {
            paused = false;
            Time.timeScale = 1;
            Lock();
            Verdict.Equal("Resume locked the cursor again", CursorLockMode.Locked, Cursor.lockState);
            Next(Step.FocusAway, "Take the focus away");
        }
    }

    void Finish()
    {
        if (Verdict.Ended)
            return;
        if (!Application.isBatchmode)
        {
            Verdict.Equal("the shot hit the target the view turned to", "Right Target", hit);
            Verdict.Check("the pointer's place stayed in the window's middle while the cursor was locked",
                          lockedFrames > 0 && strayed < 0.5f, lockedFrames + " frames, strayed to " + strayedTo);
            Verdict.Equal("the cursor shows once unlocked", true, Cursor.visible);
        }
        Verdict.End();
    }
}
