/*
 * Gathers the entries of all corpus games into one list, built once, and finds an entry in it by
 * name.
 */
#include "Samples/Corpus/Kit/CorpusGames.h"

// The entries are made on the first call and kept until the process ends, so references and
// pointers into the list stay valid. Callers see the games in the order written here, which is not
// alphabetical throughout.
const std::vector<CorpusGame>& CorpusGames()
{
    // One game a line, so that a new game is a line of its own.
    // clang-format off
    static const std::vector<CorpusGame> games = {
        ArenaGame(),
        BakeryGame(),
        BalladGame(),
        BeatsGame(),
        BreakoutGame(),
        CardsGame(),
        CinemaGame(),
        CircuitGame(),
        CommuteGame(),
        DerbyGame(),
        EaselGame(),
        ExpansionGame(),
        FactoryGame(),
        FireworksGame(),
        GemsGame(),
        GhostGame(),
        HeroGame(),
        HillsGame(),
        HopperGame(),
        InventoryGame(),
        JumbleGame(),
        JunkyardGame(),
        LanternGame(),
        LevelsGame(),
        LoftGame(),
        MazeGame(),
        MimeGame(),
        OrchardGame(),
        PorterGame(),
        PotterGame(),
        PuppetsGame(),
        RadioGame(),
        RangeGame(),
        SandboxGame(),
        ShopGame(),
        StageGame(),
        SprintGame(),
        TavernGame(),
        TowersGame(),
        TownshipGame(),
        PuttingGame(),
        BlockfallGame(),
        DriftGame(),
        FourlineGame(),
        SweeperGame(),
        FlipperGame(),
        AlleyGame(),
        BarrageGame(),
        SkywardGame(),
        HomesteadGame(),
        ManorGame(),
        RinkGame(),
        NightwatchGame(),
        ColonyGame(),
        TangoGame(),
        BonfireGame(),
        TumbleGame(),
        DockGame(),
        NoughtsGame(),
        NimGame(),
        HerdGame(),
        KartGame(),
        CometGame(),
        TilesGame(),
        TerraceGame(),
    };
    // clang-format on
    return games;
}

// The name must match exactly, including case, and the first match wins. The result points into
// the shared list, so the caller must not delete it.
const CorpusGame* FindCorpusGame(const std::string& name)
{
    for (const CorpusGame& game : CorpusGames())
        if (name == game.name)
            return &game;
    return nullptr;
}
