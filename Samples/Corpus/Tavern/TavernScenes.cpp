// The dialogue game: an innkeeper and a traveller at a tavern's counter,
// each with a name tag and a speech line of 3-D text over its head, a
// dialogue runner reading the conversation from StreamingAssets and a
// window of the game's own skin showing it.
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace TavernScenesDetail
{
    // The conversation: lines by id, each said by a speaker, followed by
    // the next line or by replies the player picks from.
    const char* const kDialogue = R"({
  "title": "The Crooked Lantern",
  "first": "welcome",
  "lines": [
    {"id": "welcome", "speaker": "Innkeeper", "next": "ask", "replies": [],
     "text": "Welcome to the Crooked Lantern, traveller!| The road must have been long and the rain unkind, so sit by the fire and dry your boots while I find you something warm."},
    {"id": "ask", "speaker": "Innkeeper", "next": "", "text": "What will it be?",
     "replies": [{"text": "A room for the night.", "next": "room"},
                 {"text": "Just a bowl of stew.", "next": "stew"},
                 {"text": "News from the road.", "next": "news"}]},
    {"id": "room", "speaker": "Traveller", "next": "end", "replies": [], "text": "A room for the night, please."},
    {"id": "news", "speaker": "Traveller", "next": "end", "replies": [], "text": "Any news from the road?"},
    {"id": "stew", "speaker": "Traveller", "next": "stew2", "replies": [], "text": "Just a bowl of stew, thank you."},
    {"id": "stew2", "speaker": "Innkeeper", "next": "end", "replies": [],
     "text": "Stew it is!| Mind the bones, the cook swears there are none, but the cook also swears the cellar is haunted, and I have never seen a ghost down there."},
    {"id": "end", "speaker": "Traveller", "next": "", "replies": [], "text": "Thank you."}
  ]
}
)";

    // A 3-D text over the character's head: its name or what it says.
    void AddText(CorpusFile& scene, const CorpusObject& character, const char* name, float height, const char* text,
                 const ColorRGBA32& colour, float characterSize)
    {
        CorpusObject label = scene.Object(name, Vector3f(0, height, 0)).Parent(character);
        label.DrawText(text, 32, characterSize, colour);
    }

    bool WriteTavern(CorpusGameWriter& game)
    {
        game.StreamingAsset("dialogue.json", kDialogue);

        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 1.6f, -6), Vector3f(4, 0, 0), ColorRGBAf(0.18f, 0.12f, 0.09f, 1));
        scene.Sun(Vector3f(40, 20, 0));
        scene.Object("Floor", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(12, 1, 6))
            .Draw(game.Cube(), game.Material("Planks", ColorRGBAf(0.4f, 0.27f, 0.15f, 1)));
        scene.Object("Counter", Vector3f(0, 0.5f, 1.5f), Vector3f(0, 0, 0), Vector3f(6, 1, 0.8f))
            .Draw(game.Cube(), game.Material("Counter", ColorRGBAf(0.3f, 0.2f, 0.12f, 1)));

        const struct
        {
            const char* name;
            float x;
            ColorRGBAf colour;
        } kCharacters[] = {{"Innkeeper", -2.0f, ColorRGBAf(0.7f, 0.35f, 0.2f, 1)},
                           {"Traveller", 2.0f, ColorRGBAf(0.25f, 0.4f, 0.7f, 1)}};
        for (const auto& each : kCharacters)
        {
            CorpusObject character = scene.Object(each.name, Vector3f(each.x, 0, 0));
            character.Script("Speaker");
            scene.Object("Body", Vector3f(0, 0.8f, 0), Vector3f(0, 0, 0), Vector3f(0.8f, 1.6f, 0.8f))
                .Draw(game.Cube(), game.Material(each.name, each.colour))
                .Parent(character);
            AddText(scene, character, "Name Tag", 2.0f, each.name, ColorRGBA32(255, 255, 255, 255), 0.12f);
            AddText(scene, character, "Speech", 2.5f, "", ColorRGBA32(255, 220, 90, 255), 0.08f);
        }
        // The window's stored fields: no speaker, no text, no reply picked.
        scene.Object("Dialogue")
            .Script("DialogueRunner")
            .Script("DialogueWindow", CorpusFields().String("").String("").Int(-1));
        return true;
    }
}

CorpusGame TavernGame()
{
    return {"Tavern", {"Tavern"}, &TavernScenesDetail::WriteTavern};
}
