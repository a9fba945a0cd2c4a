#pragma once
// What each clip of the stage shows, as its row of the stage layout says: the kind of picture and
// its fixed choices (a gear's finish, a button's icon). How each is drawn, for the frame, the
// text and the box the clip has, is the art's.

#include <cstdint>

namespace gt {

enum class LookFamily : std::uint8_t {
    Nothing,  // shows nothing: an input blocker, a strip, a hit area, a sound clip

    // The board and its machinery.
    Backdrop,
    Cell,
    Tile,        // its style from the kind its name begins with
    BrassGear,   // a movable tile's big gear
    FixedGear,   // the big gear of a tile that does not move
    BlueGear,    // a two-gear tile's small gears
    DriveGear,   // the drive gear
    OutputGear,  // the output gear
    Arrows,      // the drive gear's direction
    OutputMachine,
    Rope,
    Character,
    Emotion,  // her face, on her
    Boom,
    JamMark,

    // The controls around the board.
    Plaque,
    Badge,
    Thermo,
    MenuButton,
    RestartButton,
    HintButton,
    MuteButton,

    // Screens, panels and their parts.
    Screen,
    Panel,
    LabelButton,
    Toggle,
    PlayButton,  // the main menu's spinning buttons
    OptionsButton,
    TwitterButton,
    FacebookButton,
    DailyButton,
    LevelButton,
    PageDots,
    PageBackButton,
    PageNextButton,
    Hearts,
    Banner,
    NextLevelButton,
    Text,
    Notice,
    Lesson,     // the line that says why a level was lost or the train jammed
    ScoreNote,  // the score screen's par and what three hearts take
    Story,
    Tutorial,  // the level it teaches from the number in its name
    BlackFade,
    WhiteFade,
    Focus,  // the keyboard's focus ring and board cursor

    // The level editor.
    EditorScreen,
    EditorSlot,
    EditorTray,
    EditorHeld,
    EditorOutput,
    EditorDrive,
    EditorVerdict,
    EditorButton,
    EditorEntry,  // the options screen's way in
};

}  // namespace gt
