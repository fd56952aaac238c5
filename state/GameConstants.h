// state/GameConstants.h — typed accessors over the saved progress, plus the game's process-wide
// flags and constants.
//
// Every getter reads the process's preference store and every setter writes it at once; there
// is no save step. With no store set (a tool or test that never opened one) getters give the
// absent-key defaults and setters do nothing. Booleans are stored as 1/0 and read true only for
// exactly 1, so a stray value never switches a setting on.
#pragma once

#include <string_view>

class GameConstants {
public:
    GameConstants() = delete;

    // Highest robot (gun) number the player may equip.
    static constexpr int totalRobot = 3;

    // Process-wide flags: they live in memory only and start false in every run.
    static inline bool isGameStarts = false;
    static inline bool isGamePaused = false;
    static inline bool isGameFailed = false;
    static inline bool isGameCompleted = false;
    static inline bool isTutSkipped = false;
    static inline bool isDialogue = false;

    // Target scores of the challenge mode, in level order.
    static inline int ischallengingModeScore[8] = {150, 200, 300, 500, 600, 700, 800, 900};

    static constexpr std::string_view Key_HighScore = "BestScore";
    static constexpr float HIGHSCORE_DEFAULT_VALUE = 0.0f;

    static float HighScore();
    static void setHighScore(float value);

    static bool Sound();
    static void setSound(bool on);
    static bool Music();
    static void setMusic(bool on);

    static int TutorialCount();
    static void setTutorialCount(int value);
    static int ExtraMissiles();
    static void setExtraMissiles(int value);
    static int GamesPlayedCount();
    static void setGamesPlayedCount(int value);
    static int TotalCoins();
    static void setTotalCoins(int value);
    static int TotalDistance();
    static void setTotalDistance(int value);
    static int TotalCars();
    static void setTotalCars(int value);
    static int SelectedCar();
    static void setSelectedCar(int value);

    // "SelectedLevel" + index; a different key from the plain SelectedLevel below.
    static int SelectedLevel(int index);
    static void setSelectedLevel(int index, int value);
    // 1 = the showroom vehicle with this index is owned.
    static int NextButton(int index);
    static void setNextButton(int index, int value);

    static int SelectedLevel();
    static void setSelectedLevel(int value);
    static int SelectedController();
    static void setSelectedController(int value);

    // Values above totalRobot are ignored (the stored one stays); anything up to it is stored,
    // negative numbers included.
    static int EquipedRobot();
    static void setEquipedRobot(int value);

    // The coin balance ("Scores") plus an amount, held at the largest (or smallest) int instead
    // of wrapping: a rich player's win must not turn into a huge debt. Every coin addition
    // (wins, rewarded adverts, pick-ups) goes through it.
    static int addCoins(int balance, int amount);
    // Any stored int by key (`fallback` when absent or when there is no store), and its write.
    static int storedInt(std::string_view key, int fallback = 0);
    static void storeInt(std::string_view key, int value);
    // Adds to the stored balance at once and returns the new balance.
    static int addStoredCoins(int amount);
};
