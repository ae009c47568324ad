using System.Collections.Generic;
using NorvoEngine;

// What crafting takes and gives: the items it uses up and the one it makes.
public class Recipe : ScriptableObject
{
    public Item[] inputs;
    public int[] counts;
    public Item output;

    public bool CanCraft(Dictionary<string, int> inventory)
    {
        for (int i = 0; i < inputs.Length; i++)
        {
            int held;
            if (!inventory.TryGetValue(inputs[i].displayName, out held) || held < counts[i])
                return false;
        }
        return true;
    }

    // Uses up the inputs and adds the output; false, and nothing changed,
    // when an input is short.
    public bool Craft(Dictionary<string, int> inventory)
    {
        if (!CanCraft(inventory))
            return false;
        for (int i = 0; i < inputs.Length; i++)
            inventory[inputs[i].displayName] -= counts[i];
        int made;
        inventory.TryGetValue(output.displayName, out made);
        inventory[output.displayName] = made + 1;
        return true;
    }
}
