#pragma once
// Playing without a mouse. A focus ring stands on one of the controls that the screen in front
// offers, in reading order; on the board it is a cursor over the cells. Every key becomes what
// a finger would do there: a press and a release on the control's centre, or a piece picked up,
// carried from cell to cell and let go, through the stage's own input path. The level editor's
// board takes the same cursor; a look taken from its tray is carried onto the board the same
// way, and a piece carried down off the board goes back to the tray. The ring shows from the
// first key on and goes at the next press of the mouse or a finger.

#include <cstdint>
#include <optional>
#include <vector>

#include "content/layout/focus_rings.h"
#include "core/levels/shared_level.h"
#include "core/runtime/geometry.h"
#include "game/drive/gestures.h"
#include "game/drive/key.h"

namespace gt {

class Keyboard {
  public:
    // The board's place among the stops, a level's or the editor's; it is no clip.
    static constexpr ClipId kBoard = kNoClip - 1;

    explicit Keyboard(GameRoot& game);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    void press(Key key);
    // The mouse or a finger pressed: the ring goes, and a piece the keys carry goes back first,
    // so that the pointer is free for the press.
    void pointerPressed();

    bool shown() const { return shown_; }
    bool carrying() const { return carrying_; }
    // What the keys reach now, in order; kBoard for the board.
    std::vector<ClipId> stops() const;
    // The stop the ring stands on, or would stand on once a key is used; kNoClip for none. It
    // stays while it can be reached; else it goes to the screen's first: on the level select the
    // first level of the page that is open and not yet won.
    ClipId focus() const { return focus_; }
    // The cell under the board's cursor; 0 while the keys hold an editor piece over the tray.
    int cursor() const { return overTray_ ? 0 : cursor_; }

  private:
    struct Stop {
        ClipId clip;
        int ring;                   // the ring's frame
        std::optional<Point> spot;  // where it is pressed, from its box's corner; else its centre
        bool first = false;         // where the focus goes when it comes to this screen
        int level = 0;              // the level a level button opens; 0 for other stops
        PieceLook look =
            PieceLook::Empty;  // the look an editor tray tile gives; Empty for other stops
    };
    enum class Board : std::uint8_t { None, Level, Editor };

    void addStop(ClipId clip, focus::Outline outline, bool first = false);
    // A round control with its name below it: `across` is its round part, `nameFoot` how far
    // below its middle the name ends. The ring and the press stand in the middle of the two.
    void addBadge(ClipId clip, double across, double nameFoot);
    bool reachable(const Stop& stop) const;
    // The board that takes presses now, if any.
    Board boardInFront() const;
    bool boardOpen() const { return boardInFront() != Board::None; }
    bool levelBoardOpen() const;
    bool editorBoardOpen() const;
    ClipId cellOf(Board board, int cell) const;
    bool freeCell(Board board, int cell) const;
    // The cell the cursor starts on: the first with a piece the keys can pick up.
    int firstCell(Board board) const;
    // Whether the stage still holds what the keys carry.
    bool holding() const;
    const Stop* stopOf(ClipId clip) const;
    Point spotOf(const Stop& stop) const;
    // The focus stays where it is while that can be reached; else it goes to the screen's first.
    void refresh();
    void showRing();
    void hideRing();
    // The ring's frame (focus::kHidden for none) and place as the focus stands.
    struct Ring {
        int frame;
        Point at;
    };
    Ring ringWanted() const;
    // A tick's refresh and showRing would change nothing: the ring may rest.
    bool settled() const;
    void step(int by);
    void escape();
    void page(bool next);
    void moveCursor(int dx, int dy);
    void pickUp();
    void takeFromTray(const Stop& tray);
    // Where a carried piece is held: over the cursor's cell, or over its look in the tray.
    void hover();
    void carry(int dx, int dy);
    void endCarry();
    void letGo();
    void putBack();

    GameRoot& g_;
    Gestures hand_;
    std::vector<Stop> stops_;
    int boardRing_ = 0, carryRing_ = 0;     // a level's cells
    int slotRing_ = 0, slotCarryRing_ = 0;  // the editor's smaller slots
    bool shown_ = false;
    bool listening_ = false;
    ClipId focus_ = kNoClip;
    int cursor_ = 0;  // 0 until the board first has the focus
    bool carrying_ = false;
    Board carryOn_ = Board::None;  // the board of the carried piece
    int from_ = 0;                 // the cell the carried piece came from; 0 for the tray
    ClipId tray_ = kNoClip;        // an editor piece's look in the tray
    bool overTray_ = false;        // an editor piece is held over the tray, off the board
    Point pickedAt_{};             // where the piece was pressed
};

}  // namespace gt
