using System.Collections.Generic;
using NorvoEngine;

// Draws the notes falling down their lanes to the judgement line, placed by
// the audio clock, from a pool of clones of the inactive template: a note
// judged goes back to the pool for the next one.
public class NoteSpawner : MonoBehaviour
{
    public GameObject template;
    public float unitsPerBeat = 2.0f;

    const float LineY = -3.0f;
    const double BeatsAhead = 5.0;

    readonly Queue<GameObject> pool = new Queue<GameObject>();
    readonly Dictionary<Judge.Note, GameObject> shown = new Dictionary<Judge.Note, GameObject>();
    int made;
    int everShown;
    Judge judge;

    public int Made { get { return made; } }
    public int EverShown { get { return everShown; } }

    void OnEnable()
    {
        Judge.Judged += Release;
    }

    void OnDisable()
    {
        Judge.Judged -= Release;
    }

    void Start()
    {
        judge = GetComponent<Judge>();
    }

    GameObject Take()
    {
        if (pool.Count > 0)
            return pool.Dequeue();
        made++;
        return Instantiate(template);
    }

    void Release(Judge.Note note)
    {
        GameObject shownNote;
        if (!shown.TryGetValue(note, out shownNote))
            return;
        shown.Remove(note);
        shownNote.SetActive(false);
        pool.Enqueue(shownNote);
    }

    void Update()
    {
        Conductor conductor = Conductor.Instance;
        if (conductor == null || !conductor.Started || judge == null)
            return;
        double beatNow = conductor.SongTime / conductor.SecondsPerBeat;
        foreach (Judge.Note note in judge.Notes)
        {
            if (note.judged || note.beat - beatNow > BeatsAhead)
                continue;
            GameObject shownNote;
            if (!shown.TryGetValue(note, out shownNote))
            {
                shownNote = Take();
                shownNote.SetActive(true);
                shown[note] = shownNote;
                everShown++;
            }
            float x = -4.0f + 2.0f * note.lane;
            float y = LineY + (float)(note.beat - beatNow) * unitsPerBeat;
            shownNote.transform.position = new Vector3(x, y, 0);
        }
    }
}
