#include "platform/desktop/opening.h"

#include <chrono>

#include "core/levels/level_file.h"
#include "core/levels/share_code.h"
#include "core/text/shown_text.h"
#include "platform/common/small_file.h"

namespace gt::desktop {
namespace {

// A level file is one or two lines; anything far larger is not one.
constexpr std::size_t kMaxLevelFileBytes = 64 * 1024;

void openCode(const std::string& code, Opened& out) {
    const OpenedCode opened = openShareCode(code);
    if (!opened.ok()) {
        out.error = "--play " + shownText(code) + ": " + opened.message();
        return;
    }
    out.level = sharedLevel(*opened.proof);
}

void openFile(const std::string& file, Opened& out) {
    // The name is the player's to choose, bytes and length alike: every message shows it safely.
    const std::string name = shownText(file);
    std::string text, reason;
    switch (readSmallFile(file, kMaxLevelFileBytes, text, reason)) {
        case FileRead::Missing:
            out.error = "--level " + name + ": there is no such file";
            return;
        case FileRead::Failed:
            out.error = "--level " + name + ": cannot read it: " + reason;
            return;
        case FileRead::Ok:
            break;
    }
    const LevelFileLoad load = loadLevelFile(name, text);
    if (!load.file) {
        for (const std::string& e : load.errors) out.error += (out.error.empty() ? "" : "\n") + e;
        return;
    }
    // The file was proven as it loaded; the proof again gives the line its hint is made from.
    const LevelLayout& layout = load.file->level;
    const ProvenLevel proof = proveSharedLevel({layout.cell, layout.orient});
    out.level = sharedLevel(proof, load.file->hint);
}

}  // namespace

Opened openNamedLevel(const Options& options) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Opened out;
    if (!options.playCode.empty()) openCode(options.playCode, out);
    if (!options.levelFile.empty()) openFile(options.levelFile, out);
    out.proofMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return out;
}

}  // namespace gt::desktop
