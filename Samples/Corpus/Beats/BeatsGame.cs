using System.Collections.Generic;
using NorvoEngine;

// The game's flow: a title, the song with its chart, the score. The chart
// of a window run is the player's, prompted note by note (some ahead of
// the beat, to be pressed early, some on it, to be pressed late) and
// played as practice, each note waiting for its key; a batch run plays a
// recorded performance of every grade. Waits on the audio clock and on a
// person's keys are bounded in real time.
public class BeatsGame : MonoBehaviour
{
    enum Phase { Title, Playing, Scored }

    // A note of the chart: its beat and lane, and when its key is asked for
    // (seconds ahead) or recorded as pressed (seconds off the beat).
    struct Entry
    {
        public double beat;
        public int lane;
        public double promptOrOffset;
        public bool pressed;
        public Entry(double beat, int lane, double promptOrOffset, bool pressed = true)
        {
            this.beat = beat;
            this.lane = lane;
            this.promptOrOffset = promptOrOffset;
            this.pressed = pressed;
        }
    }

    // Early notes are asked for this long before the beat, late ones on it.
    const double EarlyPrompt = 1.0;

    // The pause menu comes after note 2, the focus is taken away after note 4.
    static readonly Entry[] WindowChart = {
        new Entry(5, 0, EarlyPrompt), new Entry(8, 3, 0), new Entry(13, 2, EarlyPrompt), new Entry(17, 1, 0),
        new Entry(22, 4, EarlyPrompt)
    };
    static readonly Entry[] RecordedChart = {
        new Entry(2, 0, 0.0), new Entry(3, 1, -0.09), new Entry(4, 2, 0.08), new Entry(5, 3, -0.2),
        new Entry(6, 4, 0.25), new Entry(7, 0, 0.45), new Entry(8, 1, 0, false), new Entry(9, 2, 0.02)
    };
    static readonly Judge.Grade[] RecordedGrades = {
        Judge.Grade.Perfect, Judge.Grade.Great, Judge.Grade.Great, Judge.Grade.Good, Judge.Grade.Good,
        Judge.Grade.Bad, Judge.Grade.Miss, Judge.Grade.Perfect
    };

    Phase phase = Phase.Title;
    PauseMenu pauseMenu;
    int scoredAt = -1;
    float waitingSince;
    double clockAtStart;
    Judge judge;

    void Start()
    {
        Verdict.Begin("Beats");
        judge = FindObjectOfType<Judge>();
        Autoplay autoplay = FindObjectOfType<Autoplay>();
        bool live = !Application.isBatchmode;
        Judge.Practice = live;
        Entry[] chart = live ? WindowChart : RecordedChart;
        foreach (Entry entry in chart)
            judge.Add(entry.beat, entry.lane, live ? entry.promptOrOffset : 0);
        // The metronome clicks on to the last note's window.
        FindObjectOfType<Metronome>().Beats = (int)chart[chart.Length - 1].beat + 2;
        pauseMenu = FindObjectOfType<PauseMenu>();
        autoplay.enabled = !live;
        if (live)
            return;
        // The performance in the order it was played: every note pressed but
        // one, and Right again after its note was judged.
        List<Entry> presses = new List<Entry>();
        foreach (Entry entry in RecordedChart)
            if (entry.pressed)
                presses.Add(entry);
        presses.Add(new Entry(6.5, 3, 0));
        double secondsPerBeat = Conductor.Instance.SecondsPerBeat;
        presses.Sort((a, b) => (a.beat * secondsPerBeat + a.promptOrOffset).CompareTo(b.beat * secondsPerBeat + b.promptOrOffset));
        foreach (Entry press in presses)
            autoplay.Record(press.beat, press.lane, press.promptOrOffset);
    }

    // Every module the game runs on comes with it, none from the machine.
    static void CheckModulesAreTheGames()
    {
        string scripts = System.IO.Path.GetDirectoryName(typeof(BeatsGame).Assembly.Location);
        foreach (System.Reflection.Assembly module in System.AppDomain.CurrentDomain.GetAssemblies())
            if (!module.IsDynamic)
                Verdict.Equal("the module " + module.GetName().Name + " comes with the game", scripts,
                              System.IO.Path.GetDirectoryName(module.Location));
    }

    void OnEnable()
    {
        Judge.Judged += AfterNote;
    }

    void OnDisable()
    {
        Judge.Judged -= AfterNote;
    }

    void AfterNote(Judge.Note note)
    {
        // A person's next key is waited for from here.
        waitingSince = Time.realtimeSinceStartup;
        if (note.index == 2)
            pauseMenu.Offer();
        else if (note.index == 4 && !Application.isBatchmode)
            pauseMenu.OfferFocusLoss();
    }

    void Update()
    {
        switch (phase)
        {
            case Phase.Title:
                Title();
                break;
            case Phase.Playing:
                Playing();
                break;
            case Phase.Scored:
                if (Time.frameCount >= scoredAt + 2)
                    Verdict.End();
                break;
        }
    }

    void Title()
    {
        if (Time.frameCount == 10)
            Verdict.Screenshot();
        if (Time.frameCount == 12)
        {
            waitingSince = Time.realtimeSinceStartup;
            if (!Application.isBatchmode)
                Debug.Log("Press Return to start");
        }
        if (Time.frameCount < 12)
            return;
        if (Application.isBatchmode || Input.GetKeyDown(KeyCode.Return))
        {
            clockAtStart = AudioSettings.dspTime;
            Conductor.Instance.StartSong(0.5);
            phase = Phase.Playing;
            waitingSince = Time.realtimeSinceStartup;
        }
        else if (Time.realtimeSinceStartup - waitingSince > 60)
            Verdict.GiveUp("the Return key that starts the song");
    }

    void Playing()
    {
        Metronome metronome = FindObjectOfType<Metronome>();
        if (judge.Done && metronome.Done && pauseMenu.Done)
        {
            Score();
            phase = Phase.Scored;
            scoredAt = Time.frameCount;
            return;
        }
        // The audio clock runs on its own thread, a person's keys in real
        // time: both waits are bounded by the wall clock, the keys' from the
        // last note judged.
        float waited = Time.realtimeSinceStartup - waitingSince;
        if (AudioSettings.dspTime == clockAtStart && waited > 60)
            Verdict.GiveUp("the audio clock moving");
        else if (waited > 60)
            Verdict.GiveUp("the chart's end");
    }

    void Score()
    {
        Conductor.Instance.Report();
        FindObjectOfType<Metronome>().Report();
        pauseMenu.Report();
        NoteSpawner spawner = FindObjectOfType<NoteSpawner>();
        List<Judge.Note> notes = judge.Notes;
        Verdict.Equal("every note was shown falling", notes.Count, spawner.EverShown);
        Verdict.Check("the notes came from a pool", spawner.Made < notes.Count, spawner.Made + " made for " + notes.Count);
        int points = 0;
        foreach (Judge.Note note in notes)
            points += Judge.PointsOf(note.grade);
        Verdict.Equal("the score adds up the grades", points, judge.Score);
        if (Application.isBatchmode)
            ScoreRecorded(notes);
        else
            ScoreLive(notes);
        CheckModulesAreTheGames();
        Debug.Log("Final score " + judge.Score + ", best combo " + judge.BestCombo);
    }

    void ScoreRecorded(List<Judge.Note> notes)
    {
        for (int i = 0; i < notes.Count; i++)
        {
            Judge.Note note = notes[i];
            Verdict.Equal("note " + note.index + " is graded " + RecordedGrades[i], RecordedGrades[i], note.grade);
            if (RecordedChart[i].pressed)
                Verdict.Near("note " + note.index + " was judged by its press's time", (float)RecordedChart[i].promptOrOffset,
                             (float)note.offset, 1e-4f);
        }
        Verdict.Equal("the recorded performance scores", 1250, judge.Score);
        Verdict.Equal("the best combo runs to the bad note", 5, judge.BestCombo);
        Verdict.Equal("a press of a judged note's lane is a stray", 1, judge.Strays);
    }

    // A person's keys come as late as they come: each note is judged by the
    // audio clock of the frame its key arrived in, which the checks compare
    // with the clock when it was asked for and with its beat, never with
    // how long the key took.
    void ScoreLive(List<Judge.Note> notes)
    {
        string order = "";
        foreach (Judge.Note note in notes)
        {
            string name = "note " + note.index + " (" + Judge.LaneNames[note.lane] + ")";
            order += (order.Length == 0 ? "" : " ") + note.index;
            Verdict.Check(name + " was hit", note.grade != Judge.Grade.Miss && note.pressedAt >= 0,
                          "missed, " + note.offset.ToString("F3") + " s off");
            Verdict.Check(name + "'s key came after it was asked for, on the audio clock", note.pressedAt >= note.promptedAt,
                          "asked at " + note.promptedAt.ToString("F4") + ", pressed at " + note.pressedAt.ToString("F4"));
            Verdict.Equal(name + " was judged by its key's time on the audio clock", note.pressedAt - judge.TimeOf(note),
                          note.offset);
            Verdict.Equal(name + " is graded by how far its key was off", Judge.GradeOf(note.offset), note.grade);
        }
        Verdict.Equal("the notes were judged in the order they were asked for", order,
                      string.Join(" ", judge.JudgedOrder.ConvertAll(i => i.ToString()).ToArray()));
        Verdict.Equal("every press found its note", 0, judge.Strays);
    }
}
