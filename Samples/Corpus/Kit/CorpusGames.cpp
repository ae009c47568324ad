#include "Samples/Corpus/Kit/CorpusGames.h"

const std::vector<CorpusGame>& CorpusGames()
{
    static const std::vector<CorpusGame> games = {
        ArenaGame(), BreakoutGame(), CardsGame(),  CircuitGame(), CommuteGame(), FactoryGame(), GemsGame(),
        HillsGame(), HopperGame(),   LevelsGame(), MazeGame(),    RangeGame(),   ShopGame(),    TowersGame()};
    return games;
}

const CorpusGame* FindCorpusGame(const std::string& name)
{
    for (const CorpusGame& game : CorpusGames())
        if (name == game.name)
            return &game;
    return nullptr;
}
