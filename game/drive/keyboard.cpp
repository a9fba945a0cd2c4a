#include "game/drive/keyboard.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "content/layout/board_geometry.h"
#include "content/layout/editor_layout.h"
#include "content/layout/screen_layout.h"
#include "content/timeline.h"
#include "core/levels/progress.h"
#include "game/game_root.h"

namespace gt {
namespace {

constexpr std::string_view kTickName = "keyboardFocus";

bool onStage(Point p) {
    return p.x >= 0 && p.x < geometry::kStageWidth && p.y >= 0 && p.y < geometry::kStageHeight;
}

// Where a carried piece is held over a cell: a little above it, its hit area still over that
// cell alone.
Point lifted(Point cellCentre) {
    return {cellCentre.x, cellCentre.y - 14};
}

int columnOf(int cell) {
    return (cell - 1) % 3;
}
int rowOf(int cell) {
    return (cell - 1) / 3;
}

}  // namespace

Keyboard::Keyboard(GameRoot& game) : g_(game), hand_(game) {
    using focus::Outline;
    const Clips& c = g_.clips;
    addStop(c.mainMenu.play_btn, Outline::Cog);
    addStop(c.mainMenu.options_btn, Outline::Cog);
    addStop(c.mainMenu.twitter_btn, Outline::Cog);
    addStop(c.mainMenu.facebook_btn, Outline::Cog);
    addStop(c.mainMenu.daily_btn, Outline::Pill);

    // The level select: the levels of the page, its arrows, the way back.
    for (int n = 1; n <= kLevels; ++n) {
        addStop(c.go.level[n], Outline::Plate);
        stops_.back().level = n;
    }
    addStop(c.go.back_btn, Outline::Disc);
    addStop(c.go.next_btn, Outline::Disc);
    addStop(c.go.mainMenu_btn, Outline::Pill);

    // A level: the board, the buttons below it, the sound switch above it. The one board stop
    // serves the editor too, whose stops come later in the list and so after it.
    stops_.push_back({kBoard, 0, {}, false});
    addStop(c.menu_btn, Outline::Disc);
    addStop(c.restart_btn, Outline::Disc);
    addStop(c.hints_btn, Outline::Disc);
    addStop(c.muteAll_mc, Outline::Disc);

    addStop(c.subMenu.continue_btn, Outline::Pill);
    addStop(c.subMenu.restartLevel_btn, Outline::Pill);
    addStop(c.subMenu.levelSelect_btn, Outline::Pill);
    addStop(c.subMenu.mainMenu_btn, Outline::Pill);

    // After a win the next level is the likely wish.
    addStop(c.score.restartLevel_btn, Outline::Disc);
    addStop(c.score.nextLevel_btn, Outline::Disc, true);
    addStop(c.score.menu_btn, Outline::Pill);
    addStop(c.score.share_btn, Outline::Pill);

    addStop(c.movesOut.restartLevel_btn, Outline::Pill);
    addStop(c.minHearts.levelSelect_btn, Outline::Pill);
    // The out-of-hints panel closes on a press anywhere on it: the ring marks its closing words.
    stops_.push_back({c.purchase.clip, focus::frameOf(Outline::Pill, 280, 84), Point{320, 660}});

    // The editor's way in heads the card; the settings are what the screen opens for.
    addBadge(c.options.editor_btn, 70, 63);
    addStop(c.options.music_mc, Outline::Pill, true);
    addStop(c.options.sound_mc, Outline::Pill);
    addStop(c.options.resetGame_btn, Outline::Pill);
    addStop(c.options.back_btn, Outline::Pill);
    // A second Enter after the reset button must not wipe the progress.
    addStop(c.options.yes_btn, Outline::Pill);
    addStop(c.options.no_btn, Outline::Pill, true);

    for (std::size_t page = 1; page < c.storyPage.size(); ++page) {
        addStop(c.storyPage[page], Outline::Pill);
    }
    addStop(c.noInternet.retryConnection_btn, Outline::Pill);
    addStop(c.noInternet.getGame_btn, Outline::Pill);

    // The level editor: the board, its drive gear with the words below it, the tray's looks in
    // order, its buttons. It opens on the tray, where a level begins.
    addBadge(c.editor.drive_mc, 146, 94);
    for (int k = 1; k <= editor::kTraySlots; ++k) {
        addStop(c.editor.tray[static_cast<std::size_t>(k)], Outline::Tile, k == 1);
        stops_.back().look = static_cast<PieceLook>(k);
    }
    addStop(c.editor.back_btn, Outline::Pill);
    addStop(c.editor.try_btn, Outline::Pill);
    addStop(c.editor.share_btn, Outline::Pill);

    boardRing_ = focus::frameOf(Outline::Slot, geometry::kTile, geometry::kTile);
    carryRing_ = focus::frameOf(Outline::Carrying, geometry::kTile, geometry::kTile);
    slotRing_ = focus::frameOf(Outline::Slot, editor::kSlot, editor::kSlot);
    slotCarryRing_ = focus::frameOf(Outline::Carrying, editor::kSlot, editor::kSlot);
}

Keyboard::~Keyboard() {
    if (listening_) g_.stage.unlisten(Event::Tick, g_.stage.root(), kTickName);
}

void Keyboard::addStop(ClipId clip, focus::Outline outline, bool first) {
    const Rect& box = g_.stage.layoutOf(clip).box;
    const int ring = focus::frameOf(outline, box.width, box.height);
    if (ring == 0) throw std::logic_error("no focus ring fits " + g_.stage.path(clip));
    stops_.push_back({clip, ring, {}, first});
}

void Keyboard::addBadge(ClipId clip, double across, double nameFoot) {
    const Rect& box = g_.stage.layoutOf(clip).box;
    const int ring = focus::frameOf(focus::Outline::Badge, across, across / 2 + nameFoot);
    if (ring == 0) throw std::logic_error("no focus ring fits " + g_.stage.path(clip));
    const Point middle{box.width / 2, box.height / 2 + (nameFoot - across / 2) / 2};
    stops_.push_back({clip, ring, middle});
}

Point Keyboard::spotOf(const Stop& stop) const {
    const Rect box = g_.stage.bounds(stop.clip);
    if (stop.spot) return {box.left + stop.spot->x, box.top + stop.spot->y};
    return box.centre();
}

const Keyboard::Stop* Keyboard::stopOf(ClipId clip) const {
    for (const Stop& s : stops_) {
        if (s.clip == clip) return &s;
    }
    return nullptr;
}

// The board takes presses when a press on a cell would reach the cell or its piece, and drops
// are listened for.
bool Keyboard::levelBoardOpen() const {
    const Stage& st = g_.stage;
    if (!st.listening(Event::Release, st.root(), handlers::mouse_up)) return false;
    const Point p = hand_.centre(g_.clips.cell[5]);
    ClipId hit = st.hitTest(p.x, p.y);
    while (hit != kNoClip && st.parent(hit) != st.root()) hit = st.parent(hit);
    if (hit == kNoClip) return false;
    const auto& cells = g_.clips.cell;
    const auto& pieces = g_.clips.piece;
    return std::find(cells.begin(), cells.end(), hit) != cells.end() ||
           std::find(pieces.begin(), pieces.end(), hit) != pieces.end();
}

// The editor's board takes presses when its middle slot does.
bool Keyboard::editorBoardOpen() const {
    const ClipId slot = g_.clips.editor.slot[5];
    return g_.stage.listened(Event::Press, slot) && hand_.clickable(slot);
}

Keyboard::Board Keyboard::boardInFront() const {
    if (levelBoardOpen()) return Board::Level;
    if (editorBoardOpen()) return Board::Editor;
    return Board::None;
}

ClipId Keyboard::cellOf(Board board, int cell) const {
    return board == Board::Editor ? g_.clips.editor.slot[cell] : g_.clips.cell[cell];
}

bool Keyboard::freeCell(Board board, int cell) const {
    return board == Board::Editor ? g_.editor.board.looks[cell] == PieceLook::Empty
                                  : g_.isEmpty(cell);
}

int Keyboard::firstCell(Board board) const {
    for (int cell : kPlayableCells) {
        if (board == Board::Editor) {
            if (g_.editor.board.looks[cell] != PieceLook::Empty) return cell;
            continue;
        }
        const PieceId p = g_.board.contentCell[cell];
        if (p != kNoPiece && kPieces[p].movable) return cell;
    }
    return 5;
}

bool Keyboard::holding() const {
    return carryOn_ == Board::Editor ? g_.editor.held != PieceLook::Empty
                                     : g_.drag.thisMovie != kNoPiece;
}

bool Keyboard::reachable(const Stop& stop) const {
    if (stop.clip == kBoard) return boardOpen();
    if (stop.level != 0) {
        // A level of the page in view that opens when pressed; the page is the one the strip
        // is heading for, so that the focus moves with a turn of the page at once.
        const int page = static_cast<int>(-g_.levelX / kPageWidth + 0.5);
        if ((stop.level - 1) / (kLevels / kPages) != page) return false;
        if (!g_.stage.listening(Event::Click, stop.clip, handlers::levelEntry(stop.level))) {
            return false;
        }
        const Stop* back = stopOf(g_.clips.go.mainMenu_btn);
        return back && reachable(*back);
    }
    // A parked screen's buttons take presses where they wait, off the stage.
    return onStage(spotOf(stop)) && hand_.clickable(stop.clip);
}

std::vector<ClipId> Keyboard::stops() const {
    std::vector<ClipId> out;
    for (const Stop& s : stops_) {
        if (reachable(s)) out.push_back(s.clip);
    }
    return out;
}

void Keyboard::refresh() {
    // Whoever let go of the piece, the keys no longer carry it.
    if (carrying_ && !holding()) endCarry();
    const std::vector<ClipId> now = stops();
    // While nothing can be reached (a fade, an outcome running) the focus waits where it was.
    if (!now.empty() && std::find(now.begin(), now.end(), focus_) == now.end()) {
        // The screen's first stop; on the level select the level the player has come up to.
        auto firstOf = [&](auto wanted) {
            for (const Stop& s : stops_) {
                if (wanted(s) && std::find(now.begin(), now.end(), s.clip) != now.end()) {
                    return s.clip;
                }
            }
            return kNoClip;
        };
        focus_ = firstOf([&](const Stop& s) {
            return s.level != 0 && g_.savegame.stats[s.level] == kStatusOpen;
        });
        if (focus_ == kNoClip) focus_ = firstOf([](const Stop& s) { return s.first; });
        if (focus_ == kNoClip) focus_ = now.front();
    }
    // However the focus came to the board, first by Tab or as the screen's first stop.
    if (focus_ == kBoard && cursor_ == 0 && boardOpen()) cursor_ = firstCell(boardInFront());
}

Keyboard::Ring Keyboard::ringWanted() const {
    int frame = focus::kHidden;
    Point at{};
    if (shown_) {
        const Board board = boardInFront();
        if (focus_ == kBoard && cursor_ != 0 && board != Board::None) {
            const bool editor = board == Board::Editor;
            frame = carrying_ ? (editor ? slotCarryRing_ : carryRing_)
                              : (editor ? slotRing_ : boardRing_);
            at = hand_.centre(overTray_ ? tray_ : cellOf(board, cursor_));
        } else if (const Stop* s = stopOf(focus_); s && s->clip != kBoard && reachable(*s)) {
            frame = s->ring;
            at = spotOf(*s);
        }
    }
    return {frame, at};
}

bool Keyboard::settled() const {
    if (carrying_ && !holding()) return false;
    const std::vector<ClipId> now = stops();
    if (!now.empty() && std::find(now.begin(), now.end(), focus_) == now.end()) return false;
    if (focus_ == kBoard && cursor_ == 0 && boardOpen() && firstCell(boardInFront()) != 0) {
        return false;
    }
    const Stage& st = g_.stage;
    const ClipId ring = g_.clips.focus_mc;
    const auto [frame, at] = ringWanted();
    if (frame == focus::kHidden) {
        return st.currentFrame(ring) == focus::kHidden && st.x(ring) == timeline::kParkedX;
    }
    const auto top = st.children(st.root());
    return st.x(ring) == at.x && st.y(ring) == at.y && st.currentFrame(ring) == frame &&
           !top.empty() && top.back() == ring;
}

void Keyboard::showRing() {
    Stage& st = g_.stage;
    const ClipId ring = g_.clips.focus_mc;
    const auto [frame, at] = ringWanted();
    if (frame == focus::kHidden) return hideRing();
    st.setPosition(ring, at.x, at.y);
    if (st.currentFrame(ring) != frame) st.gotoAndStop(ring, frame);
    // Screens and panels come to the front as they open; the ring stays in front of them.
    const auto top = st.children(st.root());
    if (top.empty() || top.back() != ring) st.bringToFront(ring);
}

void Keyboard::hideRing() {
    const ClipId ring = g_.clips.focus_mc;
    if (g_.stage.currentFrame(ring) != focus::kHidden) g_.stage.gotoAndStop(ring, focus::kHidden);
    g_.stage.setX(ring, timeline::kParkedX);
}

void Keyboard::press(Key key) {
    // A piece held by the mouse is the mouse's until it lets go.
    if (g_.stage.dragged() != kNoClip && !carrying_) return;
    // Enter while the win plays on skips to the score, wherever the focus is.
    if (key == Key::Press && g_.skipWin()) return;
    refresh();
    const bool firstKey = !shown_;
    shown_ = true;
    if (!listening_) {
        g_.stage.listen(Event::Tick, g_.stage.root(), kTickName,
                        [this](const InputEvent&) {
                            refresh();
                            showRing();
                        },
                        {[this] { return settled(); }, {}});
        listening_ = true;
    }
    // The first key shows where the focus is; only Escape and the page keys act at once, as
    // they do not depend on it.
    const bool acts = key == Key::Escape || key == Key::PageUp || key == Key::PageDown;
    if (firstKey && !acts) return showRing();

    constexpr int dx[] = {0, 0, 0, 0, -1, 1}, dy[] = {0, 0, -1, 1, 0, 0};
    const bool arrow = key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right;
    const int k = static_cast<int>(key);
    const Stop* levelsBack = stopOf(g_.clips.go.mainMenu_btn);
    const bool levelSelect = levelsBack && reachable(*levelsBack);
    if (carrying_) {
        if (arrow) carry(dx[k], dy[k]);
        if (key == Key::Press) letGo();
        if (key == Key::Escape) putBack();
    } else if (key == Key::Escape) {
        escape();
    } else if (key == Key::Next || key == Key::Previous) {
        step(key == Key::Next ? 1 : -1);
    } else if (focus_ == kBoard) {
        // The board waits behind a fade or an outcome until it takes presses again.
        if (!boardOpen()) return;
        if (arrow) moveCursor(dx[k], dy[k]);
        if (key == Key::Press) pickUp();
    } else if (levelSelect && (key == Key::Left || key == Key::PageUp)) {
        page(false);
    } else if (levelSelect && (key == Key::Right || key == Key::PageDown)) {
        page(true);
    } else if (arrow) {
        step(key == Key::Up || key == Key::Left ? -1 : 1);
    } else if (key == Key::Press) {
        if (const Stop* s = stopOf(focus_); s && reachable(*s)) {
            if (s->look != PieceLook::Empty) {
                takeFromTray(*s);
            } else {
                const Point p = spotOf(*s);
                hand_.pressAt(p);
                hand_.releaseAt(p);
            }
        }
    }
    refresh();
    showRing();
}

void Keyboard::pointerPressed() {
    if (carrying_) putBack();
    shown_ = false;
    if (listening_) {
        g_.stage.unlisten(Event::Tick, g_.stage.root(), kTickName);
        listening_ = false;
    }
    hideRing();
}

void Keyboard::step(int by) {
    const std::vector<ClipId> now = stops();
    if (now.empty()) return;
    const auto at = std::find(now.begin(), now.end(), focus_);
    const int n = static_cast<int>(now.size());
    const int from = at == now.end() ? (by > 0 ? -1 : 0) : static_cast<int>(at - now.begin());
    focus_ = now[static_cast<std::size_t>(((from + by) % n + n) % n)];
}

// What the screen's own way back or out does: the in-level menu closes, a panel closes, the
// level select, the options and the editor go back to the main menu, and during play the menu
// opens.
void Keyboard::escape() {
    const Clips& c = g_.clips;
    for (ClipId way : {c.subMenu.continue_btn, c.options.no_btn, c.options.back_btn,
                       c.purchase.clip, c.go.mainMenu_btn, c.score.menu_btn,
                       c.minHearts.levelSelect_btn, c.menu_btn, c.editor.back_btn}) {
        const Stop* s = stopOf(way);
        if (!s || !reachable(*s)) continue;
        const Point p = spotOf(*s);
        hand_.pressAt(p);
        hand_.releaseAt(p);
        return;
    }
}

// The focus goes to the first level of the page turned to.
void Keyboard::page(bool next) {
    const Stop* s = stopOf(next ? g_.clips.go.next_btn : g_.clips.go.back_btn);
    if (!s || !reachable(*s)) return;
    hand_.click(s->clip);
    focus_ = kNoClip;
}

// One cell on in the direction; the output machinery's corner is stepped over, the edge stops.
void Keyboard::moveCursor(int dx, int dy) {
    int col = columnOf(cursor_), row = rowOf(cursor_);
    for (;;) {
        col += dx;
        row += dy;
        if (col < 0 || col > 2 || row < 0 || row > 2) return;
        const int cell = row * 3 + col + 1;
        if (cell == 3) continue;
        cursor_ = cell;
        return;
    }
}

void Keyboard::pickUp() {
    const Board board = boardInFront();
    if (board == Board::Editor) {
        const PieceLook look = g_.editor.board.looks[cursor_];
        if (look == PieceLook::Empty) return;
        pickedAt_ = hand_.centre(cellOf(board, cursor_));
        hand_.pressAt(pickedAt_);
        if (g_.editor.held == PieceLook::Empty) {
            hand_.releaseAt(pickedAt_);  // something in front took the press
            return;
        }
        tray_ = g_.clips.editor.tray[static_cast<std::size_t>(look)];
    } else {
        const PieceId p = g_.board.contentCell[cursor_];
        if (p == kNoPiece || !kPieces[p].movable) return;
        const ClipId clip = g_.clips.piece[p];
        // Still settling from its last drop: where it stands is not yet its cell.
        if (g_.stage.tweening(clip)) return;
        pickedAt_ = hand_.centre(clip);
        hand_.pressAt(pickedAt_);
        if (g_.drag.thisMovie != p) {
            hand_.releaseAt(pickedAt_);  // something in front took the press
            return;
        }
    }
    carrying_ = true;
    carryOn_ = board;
    from_ = cursor_;
    // Lifted a little off its slot, as under a finger, so that the lit slot shows below it.
    hand_.moveTo(lifted(pickedAt_));
}

// A press on the tray's tile lifts one of its look; the keys carry it straight onto the board,
// to the cursor's cell when that is free, else to the free cell nearest it. With no cell free
// it waits over the tray.
void Keyboard::takeFromTray(const Stop& tray) {
    pickedAt_ = spotOf(tray);
    hand_.pressAt(pickedAt_);
    if (g_.editor.held == PieceLook::Empty) {
        hand_.releaseAt(pickedAt_);  // none of that look left
        return;
    }
    carrying_ = true;
    carryOn_ = Board::Editor;
    from_ = 0;
    tray_ = tray.clip;
    focus_ = kBoard;
    const int at = cursor_ == 0 ? 1 : cursor_;
    int best = 0, bestDistance = 0;
    for (int cell : kPlayableCells) {
        if (!freeCell(Board::Editor, cell)) continue;
        const int d = std::abs(rowOf(cell) - rowOf(at)) + std::abs(columnOf(cell) - columnOf(at));
        if (best == 0 || d < bestDistance) {
            best = cell;
            bestDistance = d;
        }
    }
    overTray_ = best == 0;
    if (best != 0) cursor_ = best;
    hover();
}

void Keyboard::hover() {
    const ClipId over = overTray_ ? tray_ : cellOf(carryOn_, cursor_);
    hand_.moveTo(lifted(hand_.centre(over)));
}

// The carried piece goes to the nearest cell it could be dropped on in the direction: an empty
// one, or its own. Cells in line come first, so that pressing towards a cell always gets there.
// The editor's tray lies below its board, as wide as it.
void Keyboard::carry(int dx, int dy) {
    const int row = overTray_ ? 3 : rowOf(cursor_), column = columnOf(cursor_);
    int best = 0;
    double bestScore = 0;
    for (int cell : kPlayableCells) {
        if (!overTray_ && cell == cursor_) continue;
        if (!(freeCell(carryOn_, cell) || cell == from_)) continue;
        const int along = dx != 0 ? (columnOf(cell) - column) * dx : (rowOf(cell) - row) * dy;
        const int across =
            dx != 0 ? std::abs(rowOf(cell) - row) : std::abs(columnOf(cell) - column);
        if (along <= 0) continue;
        const double score = along + 3.0 * across;
        if (best == 0 || score < bestScore) {
            best = cell;
            bestScore = score;
        }
    }
    if (best != 0) {
        cursor_ = best;
        overTray_ = false;
    } else if (carryOn_ == Board::Editor && dy > 0 && !overTray_) {
        overTray_ = true;
    } else {
        return;
    }
    hover();
}

// Where the focus goes once the piece is down: a look from the tray hands the focus back to the
// tray for the next one; a piece from the board leaves the cursor where the piece went, or, put
// back in the tray, on the cell it left.
void Keyboard::endCarry() {
    if (carryOn_ == Board::Editor && from_ == 0) {
        focus_ = tray_;
    } else if (overTray_) {
        cursor_ = from_;
    }
    carrying_ = false;
    overTray_ = false;
    carryOn_ = Board::None;
}

void Keyboard::letGo() {
    hand_.release();
    endCarry();
}

void Keyboard::putBack() {
    hand_.moveTo(pickedAt_);
    hand_.release();
    overTray_ = false;
    cursor_ = from_ != 0 ? from_ : cursor_;
    endCarry();
}

}  // namespace gt
