using System.Collections.Generic;
using System.Linq;
using NorvoEngine;

// The homestead: a day of 48 frames turns the sun, the ambient light and the
// fog, and a torch burns while the sun is down. The first session crafts a
// fence, is refused a hoe, plants a crop with the pointer and farms a day,
// then saves the inventory and the crop; the second reads them back, farms
// two days more until the crop is ripe, harvests it once and bakes bread
// from it. The clock stands still while the farmer acts: in a window the log
// asks for each key and click and the check's keyboard and pointer make
// them; in batch mode the farm plays them itself.
public class Homestead : MonoBehaviour
{
    const int DayFrames = 48;
    const int GrowDays = 3;
    static readonly Color DayAmbient = new Color(0.35f, 0.35f, 0.32f);
    static readonly Color NightAmbient = new Color(0.03f, 0.03f, 0.06f);
    static readonly Color DayFog = new Color(0.7f, 0.75f, 0.8f);
    static readonly Color NightFog = new Color(0.05f, 0.08f, 0.2f);
    const float DayFogDensity = 0.03f, NightFogDensity = 0.05f, SunBrightest = 1.1f;

    enum Act { Craft, Plant, Harvest, Run }

    struct Step
    {
        public Act act;
        public string recipe;
        public KeyCode key;
        public bool refused;
        public int days;
        public static Step Craft(string recipe, KeyCode key, bool refused) { return new Step { act = Act.Craft, recipe = recipe, key = key, refused = refused }; }
        public static Step Click(Act act) { return new Step { act = act }; }
        public static Step Run(int days) { return new Step { act = Act.Run, days = days }; }
    }

    static readonly Step[][] kSteps = {
        new[] { Step.Craft("Fence", KeyCode.F, false), Step.Craft("Hoe", KeyCode.H, true), Step.Click(Act.Plant), Step.Run(1) },
        new[] { Step.Run(2), Step.Click(Act.Harvest), Step.Click(Act.Harvest), Step.Craft("Bread", KeyCode.B, false) },
    };
    const int CropPlot = 1;

    int session;
    Light sun;
    Light torch;
    readonly Dictionary<string, int> inventory = new Dictionary<string, int>();
    readonly Dictionary<string, Recipe> recipes = new Dictionary<string, Recipe>();
    // The crop on the plot: its stage (ripe at GrowDays) and days still to grow.
    bool cropPlanted;
    int cropStage, cropDaysLeft;
    GameObject crop;
    int day = 1, harvests;
    int tick, runTo;
    int step = -1;
    bool onTarget;
    int stepFrom;
    float waitingSince;
    bool playing;
    int torchLit, torchPutOut;
    string savedText = "";

    void Start()
    {
        Verdict.Begin("Homestead");
        sun = GameObject.Find("Directional Light").GetComponent<Light>();
        torch = GameObject.Find("Torch").GetComponent<Light>();
        Item seeds = Item.Make("Seeds");
        Verdict.Equal("an item made at run time is of the game's class", "Seeds", seeds.displayName);
        Recipe[] recipeAssets = Resources.LoadAll<Recipe>("Recipes");
        Verdict.Equal("the farm's three recipes load from the Resources", 3, recipeAssets.Length);
        Verdict.Equal("the recipes' items load from the Resources", 6, Resources.LoadAll<Item>("Items").Length);
        Verdict.Check("a recipe's output is the Resources' own item", recipeAssets.Length == 3 && recipeAssets.All(r => r.output == Resources.Load<Item>("Items/" + r.output.displayName)),
                      "another");
        foreach (Recipe recipe in recipeAssets)
            recipes[recipe.output.displayName] = recipe;
        Verdict.Equal("the recipes' assets name what they make", "Bread, Fence, Hoe",
                      string.Join(", ", recipes.Keys.OrderBy(n => n, System.StringComparer.Ordinal).ToArray()));
        if (!recipes.ContainsKey("Fence") || !recipes.ContainsKey("Hoe") || !recipes.ContainsKey("Bread"))
        {
            Verdict.GiveUp("its recipes");
            return;
        }
        Verdict.Equal("the hoe's recipe asset holds its items and counts", "Wood 1, Stone 2",
                      string.Join(", ", recipes["Hoe"].inputs.Select((item, i) => item.displayName + " " + recipes["Hoe"].counts[i]).ToArray()));
        Verdict.Equal("each recipe asset keeps its stored name", "Bread, Fence, Hoe",
                      string.Join(", ", recipeAssets.Select(r => r.name).OrderBy(n => n, System.StringComparer.Ordinal).ToArray()));
        Verdict.Check("the recipes are scriptable objects of the game's class", recipes.Values.All(r => r is ScriptableObject && r.output is Item),
                      "not");
        Verdict.Check("fog is on", RenderSettings.fog, "off");
        FarmSave saved = FarmSave.Read();
        session = saved == null ? 1 : 2;
        Debug.Log("Session " + session);
        if (session == 1)
        {
            inventory["Wood"] = 3;
            inventory[seeds.displayName] = 3;
        }
        else
        {
            Load(saved);
            Verdict.Equal("the saved inventory is read back", "Fence 1, Seeds 2, Wood 1", Listing());
            Verdict.Equal("the crop's stage is carried across sessions", "plot " + CropPlot + " stage 1, 2 days left",
                          cropPlanted ? "plot " + CropPlot + " stage " + cropStage + ", " + cropDaysLeft + " days left" : "none");
            Verdict.Equal("the farm's day is carried across sessions", 2, day);
        }
        Apply(false);
        playing = true;
        NextStep();
    }

    void Load(FarmSave saved)
    {
        day = saved.day;
        harvests = saved.harvests;
        foreach (ItemCount held in saved.items)
            inventory[held.item] = held.count;
        foreach (CropSave growing in saved.crops)
        {
            if (growing.plot != CropPlot)
                continue;
            cropPlanted = true;
            cropStage = growing.stage;
            cropDaysLeft = growing.daysLeft;
        }
        ShowCrop();
    }

    FarmSave Saved()
    {
        FarmSave save = new FarmSave { day = day, harvests = harvests };
        foreach (string name in inventory.Keys.OrderBy(n => n, System.StringComparer.Ordinal))
            if (inventory[name] > 0)
                save.items.Add(new ItemCount { item = name, count = inventory[name] });
        if (cropPlanted)
            save.crops.Add(new CropSave { plot = CropPlot, stage = cropStage, daysLeft = cropDaysLeft });
        return save;
    }

    string Listing()
    {
        return string.Join(", ", inventory.Keys.Where(n => inventory[n] > 0).OrderBy(n => n, System.StringComparer.Ordinal)
                                          .Select(n => n + " " + inventory[n]).ToArray());
    }

    float Hour { get { return (6 + tick * 24.0f / DayFrames) % 24; } }

    // 1 at noon, 0 from dusk to dawn.
    float Daylight { get { return Mathf.Max(0, Mathf.Sin((Hour - 6) / 12 * Mathf.PI)); } }

    // Sets the sky for the hour; counting, the torch's lightings and
    // puttings out are counted (the clock's own frames, not the start's).
    void Apply(bool counting)
    {
        sun.transform.rotation = Quaternion.Euler((Hour - 6) * 15, 30, 0);
        float light = Daylight;
        sun.intensity = SunBrightest * light;
        RenderSettings.ambientLight = Color.Lerp(NightAmbient, DayAmbient, light);
        RenderSettings.fogColor = Color.Lerp(NightFog, DayFog, light);
        RenderSettings.fogDensity = Mathf.Lerp(NightFogDensity, DayFogDensity, light);
        bool night = light <= 0;
        if (counting && night && !torch.enabled)
            torchLit++;
        if (counting && !night && torch.enabled)
            torchPutOut++;
        torch.enabled = night;
    }

    void ShowCrop()
    {
        if (!cropPlanted)
        {
            if (crop != null)
                Destroy(crop);
            crop = null;
            return;
        }
        if (crop == null)
        {
            crop = GameObject.CreatePrimitive(PrimitiveType.Cube);
            crop.name = "Crop";
            Destroy(crop.GetComponent<Collider>());
            crop.GetComponent<Renderer>().material.color = new Color(0.85f, 0.75f, 0.2f);
        }
        float height = 0.2f + 0.3f * cropStage;
        Vector3 plot = GameObject.Find("Plot " + CropPlot).transform.position;
        crop.transform.localScale = new Vector3(0.6f, height, 0.6f);
        crop.transform.position = plot + new Vector3(0, 0.1f + height / 2, 0);
    }

    Step Current { get { return kSteps[session - 1][step]; } }

    void NextStep()
    {
        step++;
        onTarget = false;
        stepFrom = Time.frameCount;
        waitingSince = Time.realtimeSinceStartup;
        if (step >= kSteps[session - 1].Length)
        {
            playing = false;
            Finish();
            return;
        }
        Step now = Current;
        if (now.act == Act.Run)
        {
            runTo = tick + now.days * DayFrames;
            Debug.Log("The farm works " + now.days + " day" + (now.days == 1 ? "" : "s"));
        }
        else if (now.act == Act.Craft)
        {
            Debug.Log(Asking() + "press " + now.key + " to craft " + now.recipe);
        }
        else
        {
            Vector3 over = Camera.main.WorldToScreenPoint(PlotTop());
            Debug.Log(Asking() + "move the pointer to plot " + CropPlot + ", at (" + (int)over.x + ", " + (int)(Screen.height - over.y) + ") of the window");
        }
    }

    // Each ask names its step, so that the window check's waits tell them apart.
    string Asking()
    {
        return "Step " + (step + 1) + ": ";
    }

    Vector3 PlotTop()
    {
        return GameObject.Find("Plot " + CropPlot).transform.position + new Vector3(0, 0.1f, 0);
    }

    void Update()
    {
        if (!playing)
            return;
        Step now = Current;
        if (now.act == Act.Run)
        {
            RunClock();
            return;
        }
        // In a window the keys and pointer are a person's and a wait on them
        // is bounded in real time; in batch mode they are the farm's own,
        // bounded in frames.
        bool late = Application.isBatchmode ? Time.frameCount - stepFrom > 300 : Time.realtimeSinceStartup - waitingSince > 60.0f;
        if (late)
        {
            playing = false;
            Verdict.GiveUp("the farmer's step " + (step + 1) + " of session " + session);
            return;
        }
        if (now.act == Act.Craft)
        {
            bool pressed = Application.isBatchmode ? Time.frameCount > stepFrom : Input.GetKeyDown(now.key);
            if (!pressed)
                return;
            string before = Listing();
            bool made = recipes[now.recipe].Craft(inventory);
            if (now.refused)
            {
                Verdict.Equal("a " + now.recipe.ToLower() + " is refused without its items", false, made);
                Verdict.Equal("the refused " + now.recipe.ToLower() + " takes nothing", before, Listing());
            }
            else
            {
                Verdict.Equal("a " + now.recipe.ToLower() + " is crafted with its items", true, made);
            }
            Debug.Log("After " + now.recipe + ": " + Listing());
            NextStep();
            return;
        }
        Vector3 pointer = Application.isBatchmode ? Camera.main.WorldToScreenPoint(PlotTop()) : Input.mousePosition;
        RaycastHit hit;
        bool overPlot = Physics.Raycast(Camera.main.ScreenPointToRay(pointer), out hit, 100.0f) &&
                        hit.collider.name == "Plot " + CropPlot;
        if (!onTarget)
        {
            if (!overPlot)
                return;
            onTarget = true;
            stepFrom = Time.frameCount;
            Debug.Log(Asking() + "click to " + (now.act == Act.Plant ? "plant" : "harvest") + " on plot " + CropPlot);
            return;
        }
        bool clicked = Application.isBatchmode ? Time.frameCount > stepFrom : Input.GetMouseButtonDown(0);
        if (!clicked)
            return;
        Verdict.Check("the click's ray meets plot " + CropPlot + " (step " + (step + 1) + ")", overPlot,
                      hit.collider == null ? "nothing" : hit.collider.name);
        if (now.act == Act.Plant)
            Plant();
        else
            Harvest();
        NextStep();
    }

    void Plant()
    {
        Verdict.Equal("the plot is free to plant", false, cropPlanted);
        inventory["Seeds"]--;
        cropPlanted = true;
        cropStage = 0;
        cropDaysLeft = GrowDays;
        ShowCrop();
        Verdict.Equal("planting uses a seed", 2, inventory["Seeds"]);
    }

    void Harvest()
    {
        int wheat;
        inventory.TryGetValue("Wheat", out wheat);
        if (harvests == 0)
        {
            Verdict.Equal("the crop is ripe to harvest", GrowDays + " 0", cropStage + " " + cropDaysLeft);
            cropPlanted = false;
            harvests++;
            inventory["Wheat"] = wheat + 3;
            int seeds;
            inventory.TryGetValue("Seeds", out seeds);
            inventory["Seeds"] = seeds + 2;
            ShowCrop();
            Verdict.Equal("the harvest goes into the inventory", "Fence 1, Seeds 4, Wheat 3, Wood 1", Listing());
        }
        else
        {
            Verdict.Equal("a harvested plot gives nothing again", false, cropPlanted);
            Verdict.Equal("the second click leaves the inventory", 3, wheat);
        }
        Debug.Log("After the harvest: " + Listing());
    }

    void RunClock()
    {
        tick++;
        if (tick % DayFrames == 0)
        {
            day++;
            if (cropPlanted && cropDaysLeft > 0)
            {
                cropDaysLeft--;
                cropStage++;
                ShowCrop();
            }
            Debug.Log("Day " + day + " dawns: " + (cropPlanted ? "the crop at stage " + cropStage : "no crop"));
        }
        Apply(true);
        int inDay = tick % DayFrames;
        if (tick < DayFrames && inDay == DayFrames / 4)
            Noon();
        if (tick < DayFrames && inDay == DayFrames * 3 / 4)
            Midnight();
        if (tick >= runTo)
            NextStep();
    }

    void Noon()
    {
        Verdict.Near("at noon the hour is 12", 12, Hour, 0.001f);
        Verdict.Near("at noon the sun shines straight down", -1, sun.transform.forward.y, 0.001f);
        Verdict.Near("at noon the sun is at its brightest", SunBrightest, sun.intensity, 0.001f);
        Verdict.Equal("at noon the ambient light is the day's", DayAmbient.ToString(), RenderSettings.ambientLight.ToString());
        Verdict.Equal("at noon the fog is the day's colour", DayFog.ToString(), RenderSettings.fogColor.ToString());
        Verdict.Near("at noon the fog is the day's thin one", DayFogDensity, RenderSettings.fogDensity, 0.0001f);
        Verdict.Equal("at noon the torch is out", false, torch.enabled);
        // The first session's picture is its noon, the second's its midnight.
        if (session == 1)
            Verdict.Screenshot();
    }

    void Midnight()
    {
        Verdict.Near("at midnight the hour is 0", 0, Hour, 0.001f);
        Verdict.Near("at midnight the sun points up from below", 1, sun.transform.forward.y, 0.001f);
        Verdict.Equal("at midnight the sun gives no light", 0f, sun.intensity);
        Verdict.Equal("at midnight the ambient light is the night's", NightAmbient.ToString(), RenderSettings.ambientLight.ToString());
        Verdict.Equal("at midnight the fog is the night's colour", NightFog.ToString(), RenderSettings.fogColor.ToString());
        Verdict.Near("at midnight the fog is the night's thick one", NightFogDensity, RenderSettings.fogDensity, 0.0001f);
        Verdict.Equal("at midnight the torch burns", true, torch.enabled);
        if (session == 2)
            Verdict.Screenshot();
    }

    void Finish()
    {
        int days = kSteps[session - 1].Where(s => s.act == Act.Run).Sum(s => s.days);
        Verdict.Equal("the torch was lit at each dusk and put out at each dawn", days + " " + days, torchLit + " " + torchPutOut);
        FarmSave save = Saved();
        save.Write();
        savedText = System.IO.File.Exists(FarmSave.SavePath) ? System.IO.File.ReadAllText(FarmSave.SavePath) : "";
        FarmSave read = FarmSave.Read();
        Verdict.Equal("the inventory written as JSON reads back equal", ItemsOf(save), read == null ? "nothing" : ItemsOf(read));
        Verdict.Equal("the read-back save writes the same JSON", savedText, read == null ? "" : JsonUtility.ToJson(read));
        if (session == 1)
        {
            Verdict.Equal("the first day grows the crop a stage", "1 2", cropStage + " " + cropDaysLeft);
            Verdict.Equal("the first session's inventory", "Fence 1, Seeds 2, Wood 1", Listing());
        }
        else
        {
            Verdict.Equal("bread is baked from the harvest", "Bread 1, Fence 1, Seeds 4, Wheat 1, Wood 1", Listing());
            Verdict.Equal("the days farmed over both sessions", 4, day);
            Verdict.Equal("the crop was harvested once", 1, harvests);
        }
        Verdict.End();
    }

    static string ItemsOf(FarmSave save)
    {
        return string.Join(", ", save.items.Select(i => i.item + " " + i.count).ToArray()) + "; crops " +
               string.Join(", ", save.crops.Select(c => c.plot + ":" + c.stage + "/" + c.daysLeft).ToArray()) + "; day " + save.day;
    }

    void OnGUI()
    {
        int hour = Mathf.FloorToInt(Hour);
        GUI.Label(new Rect(10, 10, 400, 24), "Day " + day + ", " + hour.ToString("00") + ":00");
        GUI.Label(new Rect(10, 34, 600, 24), Listing());
    }
}
