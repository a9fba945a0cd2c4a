/*
 * Turns the command line into an Options value or a single sentence saying why it is refused. One
 * pass over the arguments checks each value as it is met, then a second group of tests, after the
 * loop, judges combinations, so the order of the options does not matter to those. The first fault
 * ends the parse. Overrides of settings are tried out during the parse but kept as text, to be
 * laid over the loaded settings later. The help text takes its scene names from the same list that
 * the parser checks them against.
 */
#include "platform/desktop/options.h"

#include <charconv>
#include <optional>

#include "game/drive/scenes.h"
#include "platform/common/setting_rules.h"

namespace gt::desktop {
namespace {

// The whole text has to be the number: from_chars stops at the first character that does not fit,
// so for "12x" the end pointer falls short and nothing is returned. Leading blanks and a plus sign
// are refused, as is a value too large for int. A minus sign is accepted, so callers check the
// lower bound themselves.
std::optional<int> wholeNumber(std::string_view text) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// "A-B" or "N".
std::optional<LevelRange> levelRange(std::string_view text) {
    // Without a dash, substr takes the whole text and the one number serves as both ends: "7"
    // gives 7 to 7. A leading dash leaves an empty first half, which wholeNumber refuses, so "-5"
    // is no range.
    const auto dash = text.find('-');
    const auto first = wholeNumber(text.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : wholeNumber(text.substr(dash + 1));
    // Only the outer ends need a bound: with first at least 1 and not above last, last is at least
    // 1 too. "3--5" reads as 3 and -5 and fails the final test.
    if (!first || !last || *first < 1 || *last > kLevelCount || *first > *last) {
        return std::nullopt;
    }
    return LevelRange{*first, *last};
}

// "WxH", each side 1..16384.
std::optional<Size> size(std::string_view text) {
    // The split is at the first lower-case x and both halves must be whole numbers: "640x1136"
    // gives 640 and 1136, while "640x" and "1x2x3" are refused.
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto w = wholeNumber(text.substr(0, x));
    const auto h = wholeNumber(text.substr(x + 1));
    constexpr int kLargest = 16384;
    if (!w || !h || *w < 1 || *h < 1 || *w > kLargest || *h > kLargest) return std::nullopt;
    return Size{*w, *h};
}

// A name passes when it equals a listed one, or when it shares a listed name's part up to and
// including the colon and ends in a whole number. With level:N in the list, "level:7" passes and
// "level:7b" does not. The size of the number is not judged here.
bool knownScene(std::string_view name) {
    for (std::string_view s : sceneNames()) {
        if (s == name) return true;
        const auto colon = s.find(':');
        if (colon != std::string_view::npos && name.starts_with(s.substr(0, colon + 1)) &&
            wholeNumber(name.substr(colon + 1))) {
            return true;
        }
    }
    return false;
}

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view kBlanks = " \t";
    const auto first = s.find_first_not_of(kBlanks);
    // Text of blanks alone must leave here, because substr throws when its start is npos. Past
    // this point a last non-blank is sure to exist: for " a b " first is 1 and the last is 3, so 3
    // characters are kept.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

// An option given twice keeps its last value, except --set, which collects every pair. When error
// is set, options holds only what was read up to the fault, so callers must look at error first.
ParsedOptions parseOptions(std::span<const std::string_view> args) {
    ParsedOptions out;
    Options& o = out.options;
    // These record that an option was given, which its value cannot show: "--scene main" leaves
    // the same scene as the default, yet still has to be refused without --screenshot.
    bool autoplay = false, levels = false, scene = false, sized = false, frames = false;
    auto fail = [&](std::string why) {
        out.error = std::move(why);
        return out;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Takes the next argument and moves the loop's index past it, so the loop does not read it
        // as an option. It is taken whatever it looks like: in "--play --editor" the code is
        // "--editor" and the editor is not asked for.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        // Help and version end the parse at once, so later arguments go unread and the combination
        // tests are skipped: "--fast --help" shows the help. A fault in an earlier argument has
        // already returned its error by then.
        if (a == "--help" || a == "-h") {
            o.mode = Options::Mode::Help;
            return out;
        } else if (a == "--version") {
            o.mode = Options::Mode::Version;
            return out;
        } else if (a == "--autoplay") {
            autoplay = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--house-ads") {
            o.houseAds = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--renderer") {
            const auto v = value();
            // An empty optional equals none of the three words, so a missing value ends in the
            // same refusal as a wrong one.
            if (v == "cpu") {
                o.renderer = RendererChoice::Cpu;
            } else if (v == "gpu") {
                o.renderer = RendererChoice::Gpu;
            } else if (v == "auto") {
                o.renderer = RendererChoice::Auto;
            } else {
                return fail("--renderer is cpu, gpu or auto");
            }
        } else if (a == "--set") {
            const auto v = value();
            if (!v) return fail("--set needs KEY=VALUE, as in --set bannerAdUnitId=my-banner");
            // Only the first '=' splits, so the value may hold more of them: "k=a=b" is key "k"
            // with value "a=b".
            const auto eq = v->find('=');
            if (eq == std::string_view::npos) {
                return fail("--set " + escapeForLog(*v) + ": give KEY=VALUE");
            }
            const std::string_view key = trimmed(v->substr(0, eq));
            const std::string_view setting = trimmed(v->substr(eq + 1));
            if (key.empty()) return fail("--set " + escapeForLog(*v) + ": no key before '='");
            // The setting is applied to a throwaway Settings just to learn whether key and value
            // are accepted, so that a bad one is refused now. The real settings get it in
            // withOverrides.
            gt::Settings scratch;
            std::string why;
            if (!applySetting(scratch, key, setting, why)) {
                return fail("--set " + escapeForLog(key) + ": " + why);
            }
            o.settingOverrides.emplace_back(key, setting);
        } else if (a == "--play" || a == "--level") {
            const auto v = value();
            // An empty value is refused because an empty string in Options means the option was
            // not given; openNamedLevel and the tests below rely on that.
            if (!v || v->empty()) {
                return fail(std::string(a) + (a == "--play"
                                                  ? " needs a share code, as in --play CCTHVNG"
                                                  : " needs a level file"));
            }
            (a == "--play" ? o.playCode : o.levelFile) = *v;
        } else if (a == "--editor") {
            o.editor = true;
        } else if (a == "--levels") {
            const auto v = value();
            if (!v) return fail("--levels needs a range, as in --levels 1-12");
            const auto r = levelRange(*v);
            if (!r) {
                return fail("--levels " + std::string(*v) +
                            ": give A-B or N with 1 <= A <= B <= " + std::to_string(kLevelCount));
            }
            o.levels = *r;
            levels = true;
        } else if (a == "--screenshot") {
            const auto v = value();
            if (!v || v->empty()) return fail("--screenshot needs a file name");
            o.screenshot = *v;
        } else if (a == "--scene") {
            const auto v = value();
            if (!v) return fail("--scene needs a name");
            if (!knownScene(*v)) return fail("no scene '" + std::string(*v) + "'; see --help");
            o.scene = *v;
            scene = true;
        } else if (a == "--frames") {
            const auto v = value();
            // A missing value and one that is no number both end up as nullopt and share one
            // message. "-1" does parse, hence the test against 0.
            const auto n = v ? wholeNumber(*v) : std::nullopt;
            if (!n || *n < 0 || *n > 100'000) {
                return fail("--frames needs a count of ticks from 0 to 100000, as in --frames 12");
            }
            o.frames = *n;
            frames = true;
        } else if (a == "--open") {
            const auto v = value();
            if (!v) return fail("--open needs a scene");
            if (!knownScene(*v)) return fail("no scene '" + std::string(*v) + "'; see --help");
            o.open = *v;
        } else if (a == "--size") {
            const auto v = value();
            const auto s = v ? size(*v) : std::nullopt;
            if (!s) return fail("--size needs WIDTHxHEIGHT, as in --size 640x1136");
            o.size = *s;
            sized = true;
            o.sizeAsked = true;
        } else {
            return fail("unknown argument '" + std::string(a) + "'; see --help");
        }
    }
    if (autoplay && !o.screenshot.empty())
        return fail("--autoplay and --screenshot exclude each other");
    // The picture of what may be combined starts here, once every argument has been seen: "--fast
    // --autoplay" and "--autoplay --fast" are equally good.
    if (!autoplay && (levels || o.headless || o.fast)) {
        return fail("--levels, --headless and --fast go with --autoplay");
    }
    if (o.screenshot.empty() && (scene || frames)) {
        return fail("--scene and --frames go with --screenshot");
    }
    // This stands before the count of openings so that --open gets its own message; the later test
    // with --autoplay or --screenshot therefore names only the other three.
    if (!o.open.empty() && (autoplay || !o.screenshot.empty())) {
        return fail("--open plays in a window; it goes without --autoplay and --screenshot");
    }
    if (!o.screenshot.empty() && o.fullscreen)
        return fail("--fullscreen has no screen to fill in a screenshot");
    // Autoplay in a window may still be given a size or full screen; just the headless run refuses
    // them.
    if (autoplay && o.headless && (sized || o.fullscreen)) {
        return fail("--size and --fullscreen need a window; --headless has none");
    }
    // Each bool adds 0 or 1, so --play together with --editor makes 2 and is refused.
    const int openings = !o.playCode.empty() + !o.levelFile.empty() + o.editor + !o.open.empty();
    if (openings > 1) return fail("--play, --level, --editor and --open exclude each other");
    if (openings > 0 && (autoplay || !o.screenshot.empty())) {
        return fail(
            "--play, --level and --editor open a window to play in; not with --autoplay "
            "or --screenshot");
    }
    // At most one of these two assignments takes effect, since both options together were refused
    // above. With neither, the mode stays Play, also for --play, --level, --editor and --open.
    if (autoplay) o.mode = Options::Mode::Autoplay;
    if (!o.screenshot.empty()) o.mode = Options::Mode::Screenshot;
    return out;
}

std::string helpText() {
    std::string scenes;
    for (std::string_view s : sceneNames()) {
        if (!scenes.empty()) scenes += ", ";
        scenes += s;
    }
    // Only the scene names are filled in. The other defaults in this text, such as 640x1136, main
    // and 0 frames, repeat the initialisers in Options by hand and have to be changed along with
    // them.
    return "Usage: geartrain [options]\n"
           "A gear puzzle: drag the tiles until the gears carry the drive to the output gear.\n"
           "\n"
           "Play (the default):\n"
           "  --size WxH          the window's size (default: as it last was, at first the\n"
           "                      largest that fits the display); it can be resized\n"
           "  --fullscreen        start full screen\n"
           "  --renderer R        cpu, gpu or auto (default): what composites the window; auto\n"
           "                      takes the GPU unless it is a software rasteriser\n"
           "  --open SCENE        start at a scene of --scene's list, progress in memory only\n"
           "  F11                 full screen on and off, in the window\n"
           "  --play CODE         play the level of a share code, proven first\n"
           "  --level FILE        play the level of a level file, proven first\n"
           "  --editor            start in the level editor\n"
           "\n"
           "Keys in play (a press of the mouse or a finger hides the focus ring):\n"
           "  Tab, Shift+Tab      the focus ring to the next or the previous button\n"
           "  arrow keys          the same on menus; on the board, the cursor over the cells or\n"
           "                      the tile picked up; on the level select, Left and Right (and\n"
           "                      Page Up, Page Down) turn the page\n"
           "  Enter, Space        press the button in the ring; on the board, pick up the tile\n"
           "                      under the cursor, then drop it; in the editor, take a tile\n"
           "                      from the tray (Down past the board puts one back)\n"
           "  Escape              put a tile picked up back; in a level, the in-level menu;\n"
           "                      elsewhere what the screen's back or close button does\n"
           "\n"
           "The game playing itself:\n"
           "  --autoplay          win each level with a shortest line, through the real input\n"
           "  --levels A-B        the levels to win (default 1-54; N for one level)\n"
           "  --headless          no window and no video at all\n"
           "  --fast              do not wait for real time\n"
           "\n"
           "One picture:\n"
           "  --screenshot FILE   render one frame to a PNG file and exit; needs no display\n"
           "  --scene NAME        what to show (default main): " +
           scenes +
           "\n"
           "                      (level:N for level N, story:F for frame F of the story)\n"
           "  --size WxH          the picture's size (default 640x1136)\n"
           "  --frames K          let K more ticks of the clock pass first (default 0)\n"
           "\n"
           "Services:\n"
           "  --set KEY=VALUE     override one setting of settings.conf (repeatable; the last\n"
           "                      for a key wins): analyticsTrackingId, bannerAdUnitId,\n"
           "                      interstitialAdUnitId or monitoredUrl\n"
           "  --house-ads         show the game's own adverts in the banner and between levels\n"
           "  --verbose           tell on standard error what the adverts, the analytics and\n"
           "                      the connectivity monitor do (otherwise only problems)\n"
           "\n"
           "  --help              this text\n"
           "  --version           the game's version\n"
           "\n"
           "Progress is kept in $GEARTRAIN_DATA_DIR, else $XDG_DATA_HOME/geartrain, else\n"
           "~/.local/share/geartrain; --autoplay writes it as play does, screenshots never.\n"
           "Screen views are written there too, to analytics.jsonl.\n"
           "Settings (KEY = VALUE lines, # for comments) are read from settings.conf in\n"
           "$GEARTRAIN_CONFIG_DIR, else $XDG_CONFIG_HOME/geartrain, else ~/.config/geartrain.\n"
           "The window's place, size and full screen are remembered beside it, in window.conf.\n"
           "The game plays offline: nothing is probed unless monitoredUrl names a web address;\n"
           "then a \"No connection\" overlay covers the game while that address is unreachable.\n";
}

// GEARTRAIN_VERSION has to expand to a string literal, because it is joined to its neighbours by
// standing next to them.
std::string versionText() {
    return "geartrain " GEARTRAIN_VERSION "\n";
}

// Works on its own copy of the settings and applies the pairs in command-line order, which lets
// the last one for a key win. The result and the reason are dropped because parseOptions has
// already put each pair through the same applySetting; pairs from elsewhere would fail here
// without a word.
gt::Settings withOverrides(gt::Settings settings, const Options& options) {
    for (const auto& [key, value] : options.settingOverrides) {
        std::string why;
        applySetting(settings, key, value, why);
    }
    return settings;
}

}  // namespace gt::desktop
