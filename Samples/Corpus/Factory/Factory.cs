using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using NorvoEngine;

// An idle game: a machine makes a crate a tenth of a second, each worth a
// little money; the oldest crates leave the belt; the game saves every two
// seconds, and the next session pays for the time the game was closed.
public class Factory : MonoBehaviour
{
    public double pricePerCrate = 0.1;
    public double offlineIncomePerSecond = 0.25;
    [Serializable]
    public class Save
    {
        public double money;
        public long savedAtTicks;
        public int crates;
    }

    double money;
    int made, madeHere, saves, session, misread;
    GameObject cratePrefab;
    readonly Queue<GameObject> belt = new Queue<GameObject>();
    string SavePath { get { return Path.Combine(Application.persistentDataPath, "factory.json"); } }

    void Start()
    {
        Verdict.Begin("Factory");
        session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        cratePrefab = Resources.Load<GameObject>("Crate");
        Verdict.Check("the crate comes from Resources", cratePrefab != null, "not found");
        if (session > 1)
            PayForTheTimeAway();
        StartCoroutine(PacedFrames());
    }

    void PayForTheTimeAway()
    {
        Save saved = JsonUtility.FromJson<Save>(File.ReadAllText(SavePath));
        double away = (DateTime.UtcNow - new DateTime(saved.savedAtTicks, DateTimeKind.Utc)).TotalSeconds;
        Verdict.Check("the time away is counted from the last save", away >= 0 && away < 600, away + " s");
        double earned = Math.Floor(away) * offlineIncomePerSecond;
        money = saved.money + earned;
        made = saved.crates;
        Debug.Log("Welcome back: " + saved.crates + " crates made before");
        Verdict.Equal("the money after the time away", saved.money + Math.Floor(away) * offlineIncomePerSecond, money);
    }

    // Frames paced to the target rate take at least their share of a second,
    // however fast the machine; the game clock then runs by its fixed step.
    IEnumerator PacedFrames()
    {
        Time.captureFramerate = 0;
        Application.targetFrameRate = 20;
        yield return null;
        float started = Time.realtimeSinceStartup;
        for (int i = 0; i < 10; i++)
            yield return null;
        float perFrame = (Time.realtimeSinceStartup - started) / 10;
        Application.targetFrameRate = -1;
        Time.captureFramerate = 30;
        Verdict.Check("frames paced to the target frame rate", perFrame >= 0.045f, (perFrame * 1000).ToString("0.0") + " ms a frame");
        InvokeRepeating("Produce", 0.1f, 0.1f);
        StartCoroutine(SaveEveryTwoSeconds());
    }

    void Produce()
    {
        made++;
        madeHere++;
        money += pricePerCrate;
        GameObject crate = (GameObject)Instantiate(cratePrefab, new Vector3(-4, 0.5f, 0), Quaternion.identity);
        belt.Enqueue(crate);
        if (belt.Count > 40)
            Destroy(belt.Dequeue(), 0.05f);
    }

    IEnumerator SaveEveryTwoSeconds()
    {
        for (int i = 0; i < 3; i++)
        {
            yield return new WaitForSeconds(2.0f);
            Save save = new Save();
            save.money = money;
            save.crates = made;
            save.savedAtTicks = DateTime.UtcNow.Ticks;
            File.WriteAllText(SavePath, JsonUtility.ToJson(save));
            saves++;
            Save back = JsonUtility.FromJson<Save>(File.ReadAllText(SavePath));
            if (BitConverter.DoubleToInt64Bits(back.money) != BitConverter.DoubleToInt64Bits(money))
            {
                misread++;
                Debug.Log("Save " + saves + " read " + money.ToString("R") + " back as " + back.money.ToString("R"));
            }
        }
        CancelInvoke("Produce");
        yield return new WaitForSeconds(0.2f);
        Debug.Log("Closing after " + saves + " saves");
        Verdict.Equal("saves made", 3, saves);
        Verdict.Equal("saves whose money read back as another", 0, misread);
        Verdict.Equal("crates on the belt", 40, belt.Count);
        Verdict.Equal("crates gone from the belt", madeHere - 40, Crate.Gone);
        Verdict.Equal("crates alive", 40, FindObjectsOfType(typeof(Crate)).Length);
        Verdict.Screenshot();
        yield return null;
        Verdict.End();
    }

    void Update()
    {
        if (Time.frameCount > 900)
            Verdict.GiveUp("the last save");
    }
}
