// The level editor: pieces dragged from the tray into cells and out again through the real input
// path, the drive direction switch, the verdict worked out off the frame path and agreeing with
// levelcheck's proof on every board (the 54 levels among them), trying the board without keeping
// a result, and its share code.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/layout/editor_layout.h"
#include "content/level_tables.h"
#include "core/levels/level_proof.h"
#include "core/levels/share_code.h"
#include "game/game_root.h"
#include "services/memory_store.h"
#include "tests/support/player.h"
#include "tests/support/run.h"

namespace gt {
namespace {

// Looks for cells 1 2 4 5 6 7 8 9: DL .. RL, BIG, RED or '.'.
EditorBoard boardOf(std::string_view looks, bool orient) {
    EditorBoard board;
    board.orient = orient;
    std::size_t pos = 0;
    for (int cell : kPlayableCells) {
        pos = looks.find_first_not_of(' ', pos);
        const std::size_t end = std::min(looks.find(' ', pos), looks.size());
        const std::string_view label = looks.substr(pos, end - pos);
        pos = end;
        if (label == ".") continue;
        board.looks[cell] = label == "RED"   ? PieceLook::Red
                            : label == "BIG" ? PieceLook::Yellow
                                             : static_cast<PieceLook>(kindByLabel(label));
    }
    return board;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end - from));
        if (end == std::string::npos) return lines;
        from = end + 1;
    }
}

class EditorTest : public ::testing::Test {
  protected:
    EditorTest()
        : g([this] {
              Services s;
              s.store = &store;
              s.copyText = [this](std::string_view t) { copied.emplace_back(t); };
              return s;
          }()),
          p(g),
          run(g, p) {
        g.editAtStart();
        g.startUp();
        run.settle();
    }

    // A piece of the look from the tray, let go over the cell.
    void fromTray(PieceLook look, int cell) {
        p.press(g.clips.editor.tray[static_cast<std::size_t>(look)]);
        p.moveTo(p.centre(g.clips.editor.slot[cell]));
        p.release();
    }
    void moveBetween(int from, int to) {
        p.press(g.clips.editor.slot[from]);
        p.moveTo(p.centre(g.clips.editor.slot[to]));
        p.release();
    }
    // The whole board made as a player makes it: the pieces from the tray, the drive set.
    void make(const EditorBoard& board) {
        if (board.orient != g.editor.board.orient) p.click(g.clips.editor.drive_mc);
        for (int cell : kPlayableCells) {
            if (board.looks[cell] != PieceLook::Empty) fromTray(board.looks[cell], cell);
        }
        ASSERT_EQ(g.editor.board, board);
    }
    std::vector<std::string> panel() {
        g.settleVerdict();
        return linesOf(g.stage.text(g.clips.editor.verdict_mc));
    }
    int frame(ClipId c) const { return g.stage.currentFrame(c); }

    MemoryStore store;
    std::vector<std::string> copied;
    GameRoot g;
    Player p;
    GameRun run;
};

TEST_F(EditorTest, OpensOnTheEmptyBoardWithEveryPieceInTheTray) {
    EXPECT_EQ(g.stage.x(g.clips.editor.clip), 0);
    EXPECT_EQ(g.editor.board, EditorBoard{});
    const int counts[] = {0, 1, 2, 1, 1, 2, 1, 4, 3};  // DL DR UL UR UD RL, yellow, red
    for (int look = 1; look < kLooks; ++look) {
        const ClipId tray = g.clips.editor.tray[static_cast<std::size_t>(look)];
        EXPECT_EQ(g.stage.text(tray), std::to_string(counts[look])) << look;
        EXPECT_TRUE(p.clickable(tray)) << look;
    }
    EXPECT_EQ(panel(),
              (std::vector<std::string>{"Not a level yet", "8 cells empty; a level leaves 1 to 4",
                                        "Uses no pieces yet"}));
    EXPECT_EQ(frame(g.clips.editor.try_btn), 2);
    EXPECT_EQ(frame(g.clips.editor.share_btn), 2);
}

TEST_F(EditorTest, PiecesGoInFromTheTrayMoveAndLeaveByDragging) {
    fromTray(PieceLook::DR, 4);
    EXPECT_EQ(g.editor.board.looks[4], PieceLook::DR);
    EXPECT_EQ(frame(g.clips.editor.slot[4]), 1 + static_cast<int>(PieceLook::DR));
    EXPECT_EQ(g.stage.text(g.clips.editor.tray[2]), "1");
    fromTray(PieceLook::DR, 5);
    EXPECT_EQ(g.stage.text(g.clips.editor.tray[2]), "0");
    EXPECT_EQ(frame(g.clips.editor.tray[2]), 2);
    fromTray(PieceLook::DR, 6);  // none left: the tray gives nothing
    EXPECT_EQ(g.editor.board.looks[6], PieceLook::Empty);

    moveBetween(4, 9);
    EXPECT_EQ(g.editor.board.looks[4], PieceLook::Empty);
    EXPECT_EQ(g.editor.board.looks[9], PieceLook::DR);
    moveBetween(9, 5);  // a cell taken: back where it came from
    EXPECT_EQ(g.editor.board.looks[9], PieceLook::DR);
    EXPECT_EQ(g.editor.board.looks[5], PieceLook::DR);
    fromTray(PieceLook::Red, 5);  // from the tray onto a cell taken: it goes back to the tray
    EXPECT_EQ(g.editor.board.looks[5], PieceLook::DR);
    EXPECT_EQ(g.stage.text(g.clips.editor.tray[8]), "3");

    // Off the board, it is gone, and back in the tray.
    p.press(g.clips.editor.slot[9]);
    p.moveTo({320, 1000});
    p.release();
    EXPECT_EQ(g.editor.board.looks[9], PieceLook::Empty);
    EXPECT_EQ(g.stage.text(g.clips.editor.tray[2]), "1");
    EXPECT_EQ(g.stage.x(g.clips.editor.held_mc), timeline::kParkedX) << "nothing in hand";

    // The empty slot under a piece in hand lights; a taken one does not.
    p.press(g.clips.editor.tray[1]);
    p.moveTo(p.centre(g.clips.editor.slot[1]));
    EXPECT_EQ(frame(g.clips.editor.slot[1]), gt::editor::kSlotLit);
    p.moveTo(p.centre(g.clips.editor.slot[5]));
    EXPECT_EQ(frame(g.clips.editor.slot[1]), 1);
    EXPECT_EQ(frame(g.clips.editor.slot[5]), 1 + static_cast<int>(PieceLook::DR));
    p.release();
}

TEST_F(EditorTest, TheDriveGearSwitchesTheDirection) {
    EXPECT_TRUE(g.editor.board.orient);
    EXPECT_EQ(frame(g.clips.editor.drive_mc), 2);
    p.click(g.clips.editor.drive_mc);
    EXPECT_FALSE(g.editor.board.orient);
    EXPECT_EQ(frame(g.clips.editor.drive_mc), 1);
}

TEST_F(EditorTest, TheSearchRunsOffTheFramePathAndOnlyTheLatestBoardIsShown) {
    make(boardOf("DR BIG UD . . UD . RL", true));
    // The drop that made the board a level returned before any search: the verdict on the panel
    // is still of the board before it.
    ASSERT_TRUE(g.editor.verdict);
    EXPECT_NE(g.editor.verdict->board, g.editor.board);
    // Edits faster than the searches: the panel ends with the last board's verdict.
    moveBetween(9, 8);
    moveBetween(8, 5);
    p.click(g.clips.editor.drive_mc);
    panel();
    ASSERT_TRUE(g.editor.verdict);
    EXPECT_EQ(g.editor.verdict->board, g.editor.board);
    EXPECT_EQ(g.editor.verdict->board.looks[5], PieceLook::RL);
    EXPECT_FALSE(g.editor.verdict->board.orient);
}

// Every verdict the panel shows against levelcheck's own proof of the same board.
void expectAgreesWithLevelcheck(const std::vector<std::string>& lines, const Cells& cells,
                                bool orient, const std::string& looks) {
    const ProvenLevel proof = proveSharedLevel({cells, orient});  // levelcheck code's proof
    ASSERT_EQ(lines.size(), 3u);
    switch (proof.refusal) {
        case LevelRefusal::None:
            EXPECT_EQ(lines[0], "Solvable");
            EXPECT_EQ(lines[1], "Shortest win " + std::to_string(proof.solution.shortest) +
                                    (proof.solution.shortest == 1 ? " drop" : " drops") + ", par " +
                                    std::to_string(proof.layout.two));
            break;
        case LevelRefusal::DecidedAtStart:
            EXPECT_EQ(lines[0], "Already decided");
            EXPECT_EQ(lines[1], proof.solution.start == Verdict::Win
                                    ? "Won before the first move"
                                    : "Lost before the first move");
            break;
        case LevelRefusal::Unsolvable:
            EXPECT_EQ(lines[0], "Not solvable");
            break;
        case LevelRefusal::ParTooHigh:
            EXPECT_EQ(lines[0], "Too long for a level");
            EXPECT_NE(lines[1].find(std::to_string(proof.solution.shortest) + " drops"),
                      std::string::npos);
            break;
    }
    // The kinds used, counted from levelcheck's own picture of the board ("DR . UD BIG . RED").
    std::map<std::string, int> count;
    std::istringstream words(looks);
    for (std::string w; words >> w;) ++count[w];
    std::string uses;
    for (const char* label : {"DL", "DR", "UL", "UR", "UD", "RL", "BIG", "RED"}) {
        const int n = count[label];
        if (n == 0) continue;
        const std::string name = label == std::string("BIG")   ? "big"
                                 : label == std::string("RED") ? "red"
                                                               : label;
        uses += (uses.empty() ? "" : ", ") + name + (n > 1 ? " \u00D7" + std::to_string(n) : "");
    }
    EXPECT_EQ(lines[2], "Uses " + (uses.empty() ? std::string("no pieces yet") : uses));
}

TEST_F(EditorTest, EveryLevelsVerdictIsLevelchecksProof) {
    const Proof proof = proveLevelTables(builtInLevelTables());  // what levelcheck prints
    ASSERT_EQ(proof.rows.size(), static_cast<std::size_t>(kLevelCount));
    for (const LevelRow& row : proof.rows) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        const LevelLayout& layout = levelLayout(row.level);
        g.editor.board = editorBoardOf(layout.cell, layout.orient);
        p.click(g.clips.editor.drive_mc);  // an edit, and back: the board is judged afresh
        p.click(g.clips.editor.drive_mc);
        const std::vector<std::string> lines = panel();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "Solvable");
        EXPECT_EQ(lines[1], "Shortest win " + std::to_string(row.shortest) +
                                (row.shortest == 1 ? " drop" : " drops") + ", par " +
                                std::to_string(row.par));
        expectAgreesWithLevelcheck(lines, layout.cell, layout.orient, lookOf(layout.cell));
        EXPECT_EQ(frame(g.clips.editor.try_btn), 1);
    }
}

TEST_F(EditorTest, EveryKindOfVerdictAgreesWithLevelcheck) {
    const struct {
        const char* looks;
        bool orient;
        const char* standing;
    } boards[] = {
        {"DR BIG UD . . UD . .", true, "Already decided"},   // won at the start
        {"DR BIG UD . . UD . .", false, "Already decided"},  // lost at the start
        {". UR UD DL . . . RED", false, "Not solvable"},
        {"RED DL . DR DR UR BIG RL", true, "Too long for a level"},  // eight drops
        {"DR . UD BIG . UD . .", true, "Solvable"},                  // level 1
        {"RED RED RED BIG . . DL UR", true, nullptr},
        {"UD UD DR DR . RL UL .", false, nullptr},
        {". BIG BIG BIG BIG . . .", true, nullptr},
    };
    for (const auto& b : boards) {
        SCOPED_TRACE(b.looks);
        make(boardOf(b.looks, b.orient));
        const std::vector<std::string> lines = panel();
        if (b.standing) {
            EXPECT_EQ(lines[0], b.standing);
        }
        const Cells cells = sharedLevelOf(g.editor.board).cell;
        expectAgreesWithLevelcheck(lines, cells, b.orient, lookOf(cells));
        // Cleared for the next: every piece dragged off the board.
        for (int cell : kPlayableCells) {
            if (g.editor.board.looks[cell] == PieceLook::Empty) continue;
            p.press(g.clips.editor.slot[cell]);
            p.moveTo({320, 1000});
            p.release();
        }
        ASSERT_EQ(g.editor.board.looks, EditorBoard{}.looks);
    }
}

TEST_F(EditorTest, TryItPlaysTheBoardAndKeepsNoResult) {
    // Level 12's board, made from the tray; its par is proven as the panel says.
    const LevelLayout& twelve = levelLayout(12);
    make(editorBoardOf(twelve.cell, twelve.orient));
    panel();
    p.click(g.clips.editor.try_btn);
    run.settle();
    ASSERT_TRUE(g.tryingEditorBoard());
    EXPECT_EQ(g.level.two, twelve.two);
    EXPECT_EQ(g.stage.text(g.clips.level_txt), "Yours");
    EXPECT_NE(g.stage.x(g.clips.editor.clip), 0);
    run.playLine(solve(g.outside.layout.cell, g.outside.layout.orient).drops);
    EXPECT_EQ(g.stage.text(g.clips.score.level_txt), "Your level");
    EXPECT_EQ(frame(g.clips.score.menu_btn), 2) << "its way back says Editor";
    EXPECT_TRUE(g.savegame.shared.empty());
    EXPECT_EQ(g.savegame.stats, firstRunProgress().stats);

    p.click(g.clips.score.menu_btn);
    run.settle();
    EXPECT_EQ(g.stage.x(g.clips.editor.clip), 0);
    EXPECT_EQ(g.editor.board, editorBoardOf(twelve.cell, twelve.orient));
    moveBetween(2, 1);  // the editor answers again
    EXPECT_EQ(g.editor.board.looks[1], PieceLook::DR);

    // A level of the 54 afterwards has its own ways back.
    p.click(g.clips.editor.back_btn);
    run.settle();
    p.click(g.clips.mainMenu.play_btn);
    run.settle();
    run.clickLevelButton(1);
    EXPECT_EQ(frame(g.clips.score.menu_btn), 1);
    EXPECT_EQ(frame(g.clips.subMenu.levelSelect_btn), 1);
}

TEST_F(EditorTest, TheInLevelMenuLeadsBackToTheEditorWhileTrying) {
    make(boardOf("DR . UD BIG . UD . .", true));
    p.click(g.clips.editor.try_btn);
    run.settle();
    p.click(g.clips.menu_btn);
    run.settle();
    EXPECT_EQ(frame(g.clips.subMenu.levelSelect_btn), 2);
    p.click(g.clips.subMenu.levelSelect_btn);
    run.settle();
    EXPECT_EQ(g.stage.x(g.clips.editor.clip), 0);
    EXPECT_NE(g.stage.x(g.clips.go.clip), 0) << "not the level select";
}

TEST_F(EditorTest, ShareShowsTheCodeAndCopiesIt) {
    p.click(g.clips.editor.share_btn);  // no level yet: nothing to share
    EXPECT_TRUE(copied.empty());
    const LevelLayout& twelve = levelLayout(12);
    make(editorBoardOf(twelve.cell, twelve.orient));
    p.click(g.clips.editor.share_btn);
    ASSERT_EQ(copied, std::vector<std::string>{"CCTHVNG"});
    const std::vector<std::string> lines = linesOf(g.stage.text(g.clips.editor.verdict_mc));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "Code CCTHVNG, copied");
    const OpenedCode opened = openShareCode(copied.front());
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(editorBoardOf(opened.proof->layout.cell, opened.proof->layout.orient),
              g.editor.board);
    // The next edit is another board: the code goes.
    p.click(g.clips.editor.drive_mc);
    EXPECT_EQ(linesOf(g.stage.text(g.clips.editor.verdict_mc)).size(), 3u);
}

TEST(EditorEntry, TheOptionsScreenOpensItAndBackLeadsToTheMainMenu) {
    MemoryStore store;
    GameRoot g(&store);
    Player p(g);
    g.startUp();
    p.frames(40);
    p.click(g.clips.mainMenu.options_btn);
    p.frames(40);
    ASSERT_TRUE(p.clickable(g.clips.options.editor_btn));
    p.click(g.clips.options.editor_btn);
    p.frames(40);
    EXPECT_EQ(g.stage.x(g.clips.editor.clip), 0);
    EXPECT_NE(g.stage.x(g.clips.options.clip), 0);
    p.click(g.clips.editor.back_btn);
    p.frames(40);
    EXPECT_NE(g.stage.x(g.clips.editor.clip), 0);
    EXPECT_TRUE(p.clickable(g.clips.mainMenu.play_btn));
    EXPECT_FALSE(g.stage.listening(Event::Release, g.stage.root(), "editorDrop"));
}

}  // namespace
}  // namespace gt
