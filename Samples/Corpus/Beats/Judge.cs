using System;
using System.Collections.Generic;
using NorvoEngine;

// The notes and their judgement: a press of a lane's key is judged against
// the nearest note of that lane on the audio clock, early or late by its
// sign and graded by how far; a note whose window passes unpressed is a
// miss. In a window the player's keys press, prompted in the log, as
// practice: a note asked for waits for its key, however late it comes, and
// is judged by the audio clock of the frame its key arrived in; in batch
// the autoplay hands over a recorded performance.
public class Judge : MonoBehaviour
{
    public enum Grade { Perfect, Great, Good, Bad, Miss }

    public class Note
    {
        public int index;
        public double beat;
        public int lane;
        // Seconds before the note that the log asks for its key (window runs).
        public double prompt;
        public bool prompted;
        // The audio clock when its key was asked for, and when it came.
        public double promptedAt = -1;
        public double pressedAt = -1;
        public bool judged;
        public Grade grade;
        public double offset;
    }

    public static readonly string[] LaneNames = { "Left", "Down", "Up", "Right", "Space" };
    static readonly KeyCode[] LaneKeys = { KeyCode.LeftArrow, KeyCode.DownArrow, KeyCode.UpArrow, KeyCode.RightArrow, KeyCode.Space };
    static readonly int[] Points = { 300, 200, 100, 50, 0 };

    public static event Action<Note> Judged;

    readonly List<Note> notes = new List<Note>();
    readonly List<int> judgedOrder = new List<int>();
    int score, combo, bestCombo, strays;
    string last = "";
    GUIStyle style;

    public List<Note> Notes { get { return notes; } }
    public int Score { get { return score; } }
    public int BestCombo { get { return bestCombo; } }
    public int Strays { get { return strays; } }
    // The notes' indices in the order they were judged.
    public List<int> JudgedOrder { get { return judgedOrder; } }
    public bool Done { get { return notes.Count > 0 && notes.TrueForAll(n => n.judged); } }

    // How far from its note a press may land, in seconds, for each grade.
    public static Grade GradeOf(double offset)
    {
        double distance = Math.Abs(offset);
        if (distance <= 0.05)
            return Grade.Perfect;
        if (distance <= 0.12)
            return Grade.Great;
        if (distance <= 0.3)
            return Grade.Good;
        if (distance <= HitWindow || Practice)
            return Grade.Bad;
        return Grade.Miss;
    }

    public const double HitWindow = 0.6;
    // Window play is practice: a person, or a check's keyboard on a busy
    // machine, comes as late as it comes, and no note asked for is missed.
    public static bool Practice;

    public void Add(double beat, int lane, double prompt)
    {
        notes.Add(new Note { index = notes.Count + 1, beat = beat, lane = lane, prompt = prompt });
    }

    public double TimeOf(Note note)
    {
        return Conductor.Instance.TimeOfBeat(note.beat);
    }

    void Update()
    {
        Conductor conductor = Conductor.Instance;
        if (conductor == null || !conductor.Started)
            return;
        double dsp = AudioSettings.dspTime;
        if (PauseMenu.Paused)
            return;
        for (int lane = 0; lane < LaneKeys.Length; lane++)
            if (Input.GetKeyDown(LaneKeys[lane]))
                Press(lane, dsp);
        foreach (Note note in notes)
            if (!note.prompted && !Application.isBatchmode && dsp >= TimeOf(note) - note.prompt)
            {
                note.prompted = true;
                note.promptedAt = dsp;
                Debug.Log("Note " + note.index + ": press " + LaneNames[note.lane]);
            }
    }

    // After every press of the frame: a note whose window the clock has
    // passed is a miss.
    void LateUpdate()
    {
        Conductor conductor = Conductor.Instance;
        if (conductor == null || !conductor.Started)
            return;
        if (Practice)
            return;
        double dsp = AudioSettings.dspTime;
        foreach (Note note in notes)
            if (!note.judged && dsp > TimeOf(note) + HitWindow)
                Settle(note, Grade.Miss, dsp - TimeOf(note));
    }

    // A press of the lane at that time of the audio clock.
    public void Press(int lane, double dspTime)
    {
        Note nearest = Practice ? Asked(lane) : null;
        foreach (Note note in notes)
            if (!Practice && !note.judged && note.lane == lane && Math.Abs(dspTime - TimeOf(note)) <= HitWindow &&
                (nearest == null || Math.Abs(dspTime - TimeOf(note)) < Math.Abs(dspTime - TimeOf(nearest))))
                nearest = note;
        if (nearest == null)
        {
            strays++;
            Debug.Log("A stray press of " + LaneNames[lane]);
            return;
        }
        nearest.pressedAt = dspTime;
        double offset = dspTime - TimeOf(nearest);
        Settle(nearest, GradeOf(offset), offset);
    }

    // The lane's first note asked for and not yet judged, if any.
    Note Asked(int lane)
    {
        foreach (Note note in notes)
            if (note.prompted && !note.judged && note.lane == lane)
                return note;
        return null;
    }

    void Settle(Note note, Grade grade, double offset)
    {
        note.judged = true;
        note.grade = grade;
        note.offset = offset;
        judgedOrder.Add(note.index);
        score += Points[(int)grade];
        combo = grade <= Grade.Good ? combo + 1 : 0;
        bestCombo = Math.Max(bestCombo, combo);
        last = grade == Grade.Miss ? "Miss" : grade + (offset < 0 ? " (early)" : " (late)");
        Debug.Log("Note " + note.index + " " + LaneNames[note.lane] + ": " + last + " by " + offset.ToString("F3") + " s");
        if (Judged != null)
            Judged(note);
    }

    public static int PointsOf(Grade grade)
    {
        return Points[(int)grade];
    }

    void OnGUI()
    {
        if (style == null)
        {
            style = new GUIStyle();
            style.fontSize = 24;
            style.normal.textColor = Color.white;
        }
        GUI.Label(new Rect(20, 16, 300, 32), new GUIContent("BEATS  Score " + score), style);
        GUI.Label(new Rect(20, 50, 300, 32), new GUIContent(last), style);
    }
}
