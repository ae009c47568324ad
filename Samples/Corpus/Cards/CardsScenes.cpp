// The card table: three cards a player picks up, drags and clicks with the
// mouse, over a deck that lights up under the pointer.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // A white card with a dark border, one unit to 32 pixels.
    ColorRGBA32 CardPixel(int x, int y, int width, int height)
    {
        const bool border = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
        return border ? ColorRGBA32(30, 30, 30, 255) : ColorRGBA32(255, 255, 255, 255);
    }

    bool WriteCards(CorpusGameWriter& game)
    {
        Sprite& face = game.MakeSprite("Card", 64, 96, 32.0f, [](int x, int y) { return CardPixel(x, y, 64, 96); });
        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.1f, 0.35f, 0.2f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(5.0f);
        scene.Sun(Vector3f(30, 20, 0));

        // 48 pixels a unit in the 640 x 480 window: the cards' middles at
        // (128, 168), (320, 168) and (512, 168) from its top left.
        const struct
        {
            const char* name;
            float x;
            ColorRGBAf colour;
        } kCards[] = {{"Left", -4.0f, ColorRGBAf(0.9f, 0.3f, 0.3f, 1)},
                      {"Middle", 0.0f, ColorRGBAf(0.3f, 0.5f, 0.9f, 1)},
                      {"Right", 4.0f, ColorRGBAf(0.9f, 0.8f, 0.3f, 1)}};
        for (const auto& card : kCards)
        {
            CorpusObject object = scene.Object((std::string(card.name) + " Card").c_str(), Vector3f(card.x, 1.5f, 0));
            object.DrawSprite(face, card.colour);
            object.Add<BoxCollider2D>().SetSize(Vector2f(2.0f, 3.0f));
            object.Script("Card", CorpusFields().String(card.name));
        }
        // The deck, a box on 3-D physics: its middle at (320, 384).
        CorpusObject deck = scene.Object("Deck", Vector3f(0, -3.0f, 1.0f), Vector3f(0, 0, 0), Vector3f(3, 1.5f, 1));
        deck.Draw(game.Cube(), game.Material("Deck", ColorRGBAf(0.35f, 0.2f, 0.1f, 1)));
        deck.Add<BoxCollider>();
        deck.Script("Deck");
        scene.Object("Table").Script("Table");
        return true;
    }
}

CorpusGame CardsGame()
{
    return {"Cards", {"Cards"}, &WriteCards};
}
