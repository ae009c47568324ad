#pragma once
// The corpus games the sample builder writes: each game's entry (given by
// the game's own scene file) and the list of them.
#include "Samples/Corpus/Kit/CorpusSceneKit.h"

#include <string>
#include <vector>

CorpusGame ArenaGame();
CorpusGame BakeryGame();
CorpusGame BalladGame();
CorpusGame BeatsGame();
CorpusGame BreakoutGame();
CorpusGame CardsGame();
CorpusGame CinemaGame();
CorpusGame CircuitGame();
CorpusGame CommuteGame();
CorpusGame DerbyGame();
CorpusGame EaselGame();
CorpusGame ExpansionGame();
CorpusGame FactoryGame();
CorpusGame FireworksGame();
CorpusGame GemsGame();
CorpusGame GhostGame();
CorpusGame HeroGame();
CorpusGame HillsGame();
CorpusGame HopperGame();
CorpusGame InventoryGame();
CorpusGame JumbleGame();
CorpusGame JunkyardGame();
CorpusGame LanternGame();
CorpusGame LevelsGame();
CorpusGame LoftGame();
CorpusGame MazeGame();
CorpusGame MimeGame();
CorpusGame OrchardGame();
CorpusGame PorterGame();
CorpusGame PotterGame();
CorpusGame PuppetsGame();
CorpusGame RadioGame();
CorpusGame RangeGame();
CorpusGame SandboxGame();
CorpusGame ShopGame();
CorpusGame StageGame();
CorpusGame SprintGame();
CorpusGame TavernGame();
CorpusGame TowersGame();
CorpusGame TownshipGame();
CorpusGame PuttingGame();
CorpusGame BlockfallGame();
CorpusGame DriftGame();
CorpusGame FourlineGame();
CorpusGame SweeperGame();
CorpusGame FlipperGame();
CorpusGame AlleyGame();
CorpusGame BarrageGame();
CorpusGame SkywardGame();
CorpusGame HomesteadGame();
CorpusGame ManorGame();
CorpusGame RinkGame();
CorpusGame NightwatchGame();
CorpusGame ColonyGame();
CorpusGame TangoGame();
CorpusGame BonfireGame();
CorpusGame TumbleGame();
CorpusGame DockGame();
CorpusGame NoughtsGame();
CorpusGame NimGame();
CorpusGame HerdGame();
CorpusGame KartGame();
CorpusGame CometGame();
CorpusGame TilesGame();
CorpusGame TerraceGame();

// Every game of the corpus, and the one of a name (null for none).
const std::vector<CorpusGame>& CorpusGames();
const CorpusGame* FindCorpusGame(const std::string& name);
