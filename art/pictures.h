#pragma once
// The drawing functions behind the pictures, one family a file. Each draws at the origin of
// the clip, upright.

#include "art/art.h"
#include "art/painter.h"

namespace gt::art::detail {

// gears.cpp. Variants of the shadow and the light under and over a gear.
enum GearSize : int { kBig = 0, kSmall = 1 };
enum GearFinish : int { kBrassFinish = 0, kBlueFinish, kCopperFinish, kRedFinish, kGreenFinish };
void drawGearShadow(Painter& p, int size);
void drawGear(Painter& p, int finish);
void drawGearLight(Painter& p, int finish);
void drawFixedLock(Painter& p);
// The mark where a jammed loop closes, as it pops up over the frames of its clip.
void drawJamMark(Painter& p, int frame);
// The output gear's arrow, the way it must turn; with `wrongWay`, the lost level's arrows
// around it, the way it turns instead.
inline constexpr int kWrongWay = 100;
void drawOutputBadge(Painter& p, bool wrongWay);
void drawArrows(Painter& p, int frame);

// board.cpp: the room, the slots and the tiles. A tile's style is its PieceKind (kNoKind for a
// blank tile), or kFixedTile for the tiles of the red gears, which do not move.
inline constexpr int kFixedTile = 100;
void drawBackdrop(Painter& p);
// The board's walnut frame, its slots' bed and the drive gear's socket, on the stage's places.
void drawBoardFrame(Painter& p);
// The wall alone, and the darkening at its edges, with the stage's top at `top`.
void drawWall(Painter& p, double top);
void vignette(Painter& p, double top);
// The same darkening, painted over `area` only.
void vignette(Painter& p, double top, const Rect& area);
// The room beyond the stage's edges, over `area`.
void drawSurround(Painter& p, const Rect& area);
void drawCell(Painter& p, int frame);
// A tile's variant is its style, plus kTileLift while a press holds it up or kTileGlow while a
// hint marks it as moved.
inline constexpr int kTileLift = 1000, kTileGlow = 2000;
void drawTile(Painter& p, int variant);

// hud.cpp: the controls around the board.
void drawPlaque(Painter& p, const ClipView& clip);
void drawBadge(Painter& p, const ClipView& clip);
// A dark band with one line of cream text: news the player should not miss.
void drawNotice(Painter& p, const ClipView& clip);
void drawThermo(Painter& p, const ClipView& clip);

// notes.cpp: lines that explain. A lesson's text is what happened, a line break and why.
void drawLesson(Painter& p, const ClipView& clip);
void drawScoreNote(Painter& p, const ClipView& clip);
void drawRoundButton(Painter& p, int icon, double radius);
void drawButtonRing(Painter& p, double radius);
void drawButtonIcon(Painter& p, int icon, double radius);

// screens.cpp: screens, panels and their parts.
void drawLabelButton(Painter& p, const ClipView& clip);
void drawToggle(Painter& p, const ClipView& clip);
void drawLevelButton(Painter& p, const ClipView& clip);
void drawPageDots(Painter& p, const ClipView& clip);
void drawHearts(Painter& p, const ClipView& clip);
void drawBanner(Painter& p, const ClipView& clip);
void drawScreen(Painter& p, const ClipView& clip);
void drawPanel(Painter& p, const ClipView& clip);
void drawText(Painter& p, const ClipView& clip);

// story.cpp: the story's pages, by the story clip's frame.
void drawStory(Painter& p, const ClipView& clip);

// overlays.cpp: what lies over the whole stage.
void drawTutorial(Painter& p, const ClipView& clip, int level);  // hint01_mc: 1 ...
// Where the tutorial of the level paints, in stage units.
Rect tutorialExtent(int level);
void drawFade(Painter& p, const ClipView& clip, bool white);
// What a panel, a fade or a page of the story lays over the whole stage.
Color veilOf(Picture picture, int variant, const ClipView& clip);

// outside.cpp: what leads to levels from outside the 54.
// The main menu's daily button; its text is the date, the streak and today's hearts, a line each.
void drawDailyButton(Painter& p, const ClipView& clip);
// The level editor: its screen (the wall, the title, the board's frame), a slot by its frame
// (1 + the look in it, 10 an empty slot lit), the output where cell 3 would be, the drive gear
// (frame 2 forward), a tray's look with the count left in its text (frame 2: none left), the
// piece in hand by its frame, the verdict panel (frame 2 a playable level), Try it and Share
// (frame 2 while the board is no level), and the options screen's small way in.
void drawEditorScreen(Painter& p, const ClipView& clip);
void drawEditorSlot(Painter& p, int frame);
void drawEditorOutput(Painter& p);
void drawEditorDrive(Painter& p, int frame);
void drawEditorTray(Painter& p, const ClipView& clip);
void drawEditorHeld(Painter& p, int frame);
void drawEditorVerdict(Painter& p, const ClipView& clip);
void drawEditorButton(Painter& p, const ClipView& clip);
void drawEditorEntry(Painter& p, const ClipView& clip);

// scene.cpp: the output machinery and the character.
// The word under the output machine, in the units it is drawn in.
inline constexpr double kOutWordSize = 18;
void drawOutputMachine(Painter& p, double wordSize = kOutWordSize);
void drawRope(Painter& p, const ClipView& clip);
// On solid ground in the story she cheers; on her rope she hangs.
void drawCharacter(Painter& p, const ClipView& clip, bool onGround);
// On the stage, her face follows her own run; elsewhere, the face clip's frame.
void drawEmotion(Painter& p, const ClipView& clip, bool onStage);
void drawBoom(Painter& p, const ClipView& clip);

// focus.cpp: the keyboard's focus ring and board cursor, by the ring's frame.
void drawFocusRing(Painter& p, int frame);

}  // namespace gt::art::detail
