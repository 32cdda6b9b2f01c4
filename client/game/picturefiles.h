#pragma once
// The picture files of the program folder that the main window loads by a fixed name. The
// other pictures it shows are named by the web login (logo, second advertising space, winners
// backdrop), the game start (the pattern picture) and the pattern code ("pat" + id + ".gif").
inline constexpr const char* kLogoPicture = "logo.gif";            // required
inline constexpr const char* kWinnersBoxPicture = "winnerbox.gif"; // the winners backdrop at start
inline constexpr const char* kStartPatternPicture = "bingo.gif";   // the pattern picture at start
inline constexpr const char* kStandbyGridPicture = "grid.gif";     // the grid between games
inline constexpr const char* kFailedGridPicture = "NAgrid.gif";    // required: a grid that did not come
inline constexpr const char* kBallMachinePicture = "bde.gif";      // required

// What LoadPatternGrid is given after a grid fetch failed (compared case-sensitively).
inline constexpr const char* kGridFailed = "FAILED";
