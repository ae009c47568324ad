using System;
using System.Collections.Generic;
using NorvoEngine;

// Runs the conversation: each line types itself out into the window and the
// speaker's speech text, Return or Space goes on once it is shown, the
// arrows pick a reply and Return answers. A "|" in a line is a beat where
// the typing holds: the first line's until Return shows the rest at once,
// a later one's while the window's focus is away (the player pauses and
// the game goes on from where it stood). The log says what the player does
// next; in batch mode a recorded session presses the keys.
public class DialogueRunner : MonoBehaviour
{
    const float CharactersPerSecond = 60;
    const string Beat = "|";

    DialogueFile dialogue;
    DialogueWindow window;
    GuestBook book;
    readonly Dictionary<string, Speaker> speakers = new Dictionary<string, Speaker>();
    readonly List<string> visited = new List<string>();

    DialogueLine line;
    string text = "";
    int beatAt = -1;
    bool beatHeld;
    float shown;
    int picked;
    int picks;
    int lineNumber;
    string prompt = "";
    float promptSince;
    int screenshotAt = -1;
    bool finished;
    int finishAt = -1;

    // What the focus did to the line typing at its beat.
    int focusLosses, focusReturns, pausesOn, pausesOff;
    int shownAtFocusLoss = -1, shownAtFocusReturn = -1;
    int framesAtPause = -1, framesAtResume = -1;
    int focusBeatAt = -1;
    int beatFrames;

    // The session recorded for batch runs: a key for each prompt, in order.
    readonly Queue<KeyCode> recorded = new Queue<KeyCode>(new[] {
        KeyCode.Return, KeyCode.Return, KeyCode.DownArrow, KeyCode.DownArrow, KeyCode.UpArrow, KeyCode.Return,
        KeyCode.Space, KeyCode.Return, KeyCode.Return });
    int recordedAt = -1;

    void Start()
    {
        Verdict.Begin("Tavern");
        dialogue = DialogueFile.Load("dialogue.json");
        Verdict.Equal("the dialogue file names its tavern", "The Crooked Lantern", dialogue.title);
        Verdict.Equal("the dialogue file holds every line", 7, dialogue.lines.Length);
        Verdict.Equal("the question offers three replies", 3, dialogue["ask"].replies.Length);
        Verdict.Equal("a reply leads to its line", "stew", dialogue["ask"].replies[1].next);
        foreach (Speaker speaker in FindObjectsOfType<Speaker>())
            speakers[speaker.name] = speaker;
        Verdict.Equal("both characters speak", 2, speakers.Count);
        window = GetComponent<DialogueWindow>();
        CheckTexts();
        CheckStyles();
        Show(dialogue.first);
    }

    // The 3-D texts as the scene and the scripts give them.
    void CheckTexts()
    {
        Font arial = Resources.GetBuiltinResource<Font>("Arial.ttf");
        foreach (Speaker speaker in speakers.Values)
        {
            Verdict.Equal("the " + speaker.name + "'s name tag shows its name", speaker.name, speaker.NameTag.text);
            Verdict.Check("the " + speaker.name + "'s name tag draws with the built-in font's material",
                          speaker.NameTag.GetComponent<Renderer>().sharedMaterial == arial.material, "another material");
            Verdict.Check("the turn marker made by script draws with the font's material",
                          speaker.Marker.GetComponent<Renderer>().sharedMaterial == arial.material, "another material");
        }
        TextMesh speech = speakers["Innkeeper"].Speech;
        Renderer drawn = speech.GetComponent<Renderer>();
        speech.text = "Hi";
        Vector3 small = drawn.bounds.size;
        speech.text = "Hi there, traveller";
        Vector3 wide = drawn.bounds.size;
        Verdict.Check("a longer speech is wider", wide.x > 4 * small.x, small.x + " then " + wide.x);
        Verdict.Near("a speech is centred over its speaker", speech.transform.position.x, drawn.bounds.center.x, 0.05f);
        speech.text = "Hi there,\ntraveller";
        Vector3 rows = drawn.bounds.size;
        Verdict.Check("a second row makes a speech taller", rows.y > 1.7f * wide.y, wide.y + " then " + rows.y);
        float size = speech.characterSize;
        speech.characterSize = 2 * size;
        Verdict.Near("twice the character size is twice as wide", 2 * rows.x, drawn.bounds.size.x, 0.05f * rows.x);
        speech.characterSize = size;
        speech.text = "";
    }

    // The skin's sizes as its styles lay the words out.
    void CheckStyles()
    {
        GUIStyle label = window.Skin.label;
        GUIContent longest = new GUIContent(dialogue["welcome"].text.Replace(Beat, ""));
        float rowHeight = label.lineHeight;
        float wrapped = label.CalcHeight(longest, DialogueWindow.TextArea.width);
        Verdict.Check("the longest line wraps to three rows in the window", wrapped >= 3 * rowHeight && wrapped < 4 * rowHeight,
                      wrapped + " high, a row " + rowHeight);
        GUIStyle oneRow = new GUIStyle(label);
        oneRow.wordWrap = false;
        Verdict.Near("without word wrap it is one row", rowHeight, oneRow.CalcHeight(longest, DialogueWindow.TextArea.width), 1);
        GUIStyle small = new GUIStyle(label);
        small.fontSize = 12;
        Verdict.Check("a smaller font size has lower rows", small.lineHeight < rowHeight, small.lineHeight + " and " + rowHeight);
        Verdict.Check("the speaker's style writes a name wider than a small one",
                      window.NameStyle.CalcSize(new GUIContent("Innkeeper")).x > 1.5f * small.CalcSize(new GUIContent("Innkeeper")).x,
                      window.NameStyle.CalcSize(new GUIContent("Innkeeper")) + " and " + small.CalcSize(new GUIContent("Innkeeper")));
        Verdict.Check("the skin finds its own styles by name", window.Skin.FindStyle("picked reply") != null, "not found");
    }

    void Show(string id)
    {
        line = dialogue[id];
        visited.Add(id);
        lineNumber++;
        beatAt = line.text.IndexOf(Beat, StringComparison.Ordinal);
        text = line.text.Replace(Beat, "");
        beatHeld = false;
        beatFrames = 0;
        shown = 0;
        picked = 0;
        foreach (Speaker speaker in speakers.Values)
        {
            if (speaker.name == line.speaker)
                speaker.Say(text);
            else
                speaker.Listen();
        }
        window.Speaker = line.speaker;
        window.Text = "";
        window.Replies.Clear();
        window.Picked = -1;
        Ask("");
    }

    // The book asks for the keys once its field has the keyboard, and the
    // game ends once the name is in.
    void SignTheBook()
    {
        if (book.Ready && !book.Signed)
            Ask("Type your name in the guest book and press Return");
        if (!book.Signed)
        {
            if (prompt != "" && Time.realtimeSinceStartup - promptSince > 60)
                Verdict.GiveUp("the step after \"" + prompt + "\"");
            return;
        }
        Ask("");
        book = null;
        finished = true;
        finishAt = Time.frameCount + 3;
    }

    // What the game waits for, said once in the log.
    void Ask(string what)
    {
        if (what == prompt)
            return;
        prompt = what;
        promptSince = Time.realtimeSinceStartup;
        if (what != "")
            Debug.Log(what);
    }

    void Update()
    {
        if (finished)
        {
            if (Time.frameCount == finishAt)
                Finish();
            return;
        }
        if (screenshotAt == Time.frameCount)
        {
            Verdict.Screenshot();
            Debug.Log(prompt);
        }
        if (book != null)
        {
            SignTheBook();
            return;
        }
        Type();
        KeyCode key = Pressed();
        if (key != KeyCode.None)
            Press(key);
        // A person's keys and focus: waited for in real time.
        if (prompt != "" && Time.realtimeSinceStartup - promptSince > 60)
            Verdict.GiveUp("the step after \"" + prompt + "\"");
    }

    void Type()
    {
        int before = (int)shown;
        if (beatAt >= 0 && !beatHeld && before >= beatAt)
        {
            shown = beatAt;
            HoldAtBeat();
            return;
        }
        if (before < text.Length)
        {
            shown = Mathf.Min(text.Length, shown + CharactersPerSecond * Time.deltaTime);
            if (beatAt >= 0 && !beatHeld && shown > beatAt)
                shown = beatAt;
        }
        window.Text = text.Substring(0, (int)shown);
        if ((int)shown < text.Length || prompt != "")
            return;
        if (line.replies.Length > 0)
        {
            foreach (DialogueReply reply in line.replies)
                window.Replies.Add(reply.text);
            window.Picked = picked;
            Ask("Pick a reply with the arrows");
        }
        else if (line.next == "")
            Ask("Line " + lineNumber + " shown: press Return to finish");
        else if (line.speaker == "Traveller")
            Ask("Line " + lineNumber + " shown: press Space for the next");
        else
            Ask("Line " + lineNumber + " shown: press Return for the next");
    }

    // The typing stands at the line's beat until the beat ends.
    void HoldAtBeat()
    {
        window.Text = text.Substring(0, beatAt);
        beatFrames++;
        if (lineNumber == 1)
        {
            Ask("Press Return to show the whole line");
            return;
        }
        if (Application.isBatchmode)
        {
            if (beatFrames == 1)
                Debug.Log("Batch mode: no window focus to lose");
            if (beatFrames >= 10)
                beatHeld = true;
            return;
        }
        if (shownAtFocusReturn >= 0)
        {
            // Back in focus: the line goes on from its beat.
            beatHeld = true;
            Ask("");
            return;
        }
        Ask("Take the focus away while the innkeeper talks");
    }

    KeyCode Pressed()
    {
        if (!Application.isBatchmode)
        {
            foreach (KeyCode key in new[] { KeyCode.Return, KeyCode.Space, KeyCode.UpArrow, KeyCode.DownArrow })
                if (Input.GetKeyDown(key))
                    return key;
            return KeyCode.None;
        }
        // The recording presses a key three frames after each prompt.
        if (prompt == "" || prompt.StartsWith("Take the focus", StringComparison.Ordinal) || recorded.Count == 0)
            return KeyCode.None;
        if (recordedAt < 0)
            recordedAt = Time.frameCount + 3;
        if (Time.frameCount < recordedAt)
            return KeyCode.None;
        recordedAt = -1;
        return recorded.Dequeue();
    }

    void Press(KeyCode key)
    {
        if (prompt == "Press Return to show the whole line" && key == KeyCode.Return)
        {
            int before = (int)shown;
            beatHeld = true;
            shown = text.Length;
            window.Text = text;
            Verdict.Check("Return showed the whole line at once", before == beatAt && window.Text == text,
                          "shown " + before + " of " + text.Length);
            Ask("");
        }
        else if (prompt == "Pick a reply with the arrows" || prompt.StartsWith("Pick ", StringComparison.Ordinal))
        {
            if (key == KeyCode.Return && picks > 0)
                Answer();
            else if (key == KeyCode.DownArrow || key == KeyCode.UpArrow)
                Pick(key == KeyCode.DownArrow ? 1 : -1);
        }
        else if (prompt.EndsWith("press Return for the next", StringComparison.Ordinal) && key == KeyCode.Return)
            Show(line.next);
        else if (prompt.EndsWith("press Space for the next", StringComparison.Ordinal) && key == KeyCode.Space)
            Show(line.next);
        else if (prompt.EndsWith("press Return to finish", StringComparison.Ordinal) && key == KeyCode.Return)
        {
            Ask("");
            // In a window the traveller signs the guest book on the way out.
            if (!Application.isBatchmode)
            {
                book = gameObject.AddComponent<GuestBook>();
                return;
            }
            finished = true;
            finishAt = Time.frameCount + 2;
        }
    }

    void Pick(int by)
    {
        picked = Mathf.Clamp(picked + by, 0, line.replies.Length - 1);
        picks++;
        window.Picked = picked;
        string pick = "Pick " + picks + ": reply " + (picked + 1) + " of " + line.replies.Length;
        if (picks != 3)
        {
            Ask(pick);
            return;
        }
        // After the third pick the window holds still for its picture, and
        // the pick is said once it is taken: a key the log asks for next
        // cannot move the window on before it, however slow the frames.
        prompt = pick;
        promptSince = Time.realtimeSinceStartup;
        screenshotAt = Time.frameCount + 3;
    }

    void Answer()
    {
        Verdict.Equal("the arrows picked the stew", "Just a bowl of stew.", line.replies[picked].text);
        Show(line.replies[picked].next);
        Verdict.Equal("the answer is the traveller's", "Traveller", line.speaker);
        Verdict.Equal("the innkeeper listens", "", speakers["Innkeeper"].Speech.text);
        Verdict.Check("the traveller's turn marker shows", speakers["Traveller"].Marker.gameObject.activeSelf, "hidden");
    }

    // Without the focus the player pauses; it tells the scripts both ways.
    bool AwaitingFocus
    {
        get { return prompt == "Take the focus away while the innkeeper talks" || (shownAtFocusLoss >= 0 && shownAtFocusReturn < 0); }
    }

    void OnApplicationFocus(bool focused)
    {
        if (!AwaitingFocus)
            return;
        if (!focused && shownAtFocusLoss < 0)
        {
            focusLosses++;
            shownAtFocusLoss = (int)shown;
            focusBeatAt = beatAt;
        }
        else if (focused && shownAtFocusLoss >= 0)
        {
            focusReturns++;
            shownAtFocusReturn = (int)shown;
            Debug.Log("Back in focus");
        }
    }

    // The pause follows the focus's loss at the next frame, and the focus
    // is given back only once it has come.
    void OnApplicationPause(bool paused)
    {
        if (!AwaitingFocus || shownAtFocusLoss < 0)
            return;
        if (paused && pausesOn == 0)
        {
            pausesOn++;
            framesAtPause = beatFrames;
            Debug.Log("Paused without the focus: give it back");
        }
        else if (!paused && pausesOn > 0 && pausesOff == 0)
        {
            pausesOff++;
            framesAtResume = beatFrames;
        }
    }

    void Finish()
    {
        Verdict.Equal("the conversation went its way", "welcome ask stew stew2 end", string.Join(" ", visited.ToArray()));
        if (!Application.isBatchmode)
        {
            Verdict.Equal("the focus went once and came back once", "1 1", focusLosses + " " + focusReturns);
            Verdict.Equal("the player paused once and went on once", "1 1", pausesOn + " " + pausesOff);
            // The frame of the tick that paused runs, then none until the
            // focus comes back.
            Verdict.Check("the line stood at its beat while the focus was away",
                          focusBeatAt > 0 && shownAtFocusLoss == focusBeatAt && shownAtFocusReturn == focusBeatAt,
                          "shown " + shownAtFocusLoss + " then " + shownAtFocusReturn + " of the beat at " + focusBeatAt);
            Verdict.Equal("no frame ran while paused but the pausing tick's own", 1, framesAtResume - framesAtPause);
        }
        Verdict.End();
    }
}
