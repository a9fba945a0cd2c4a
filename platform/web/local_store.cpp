/*
 * Loads and saves the progress as one JSON text in the browser's storage, through gt_storage,
 * whose answer's first character tells success, absence or refusal. open() decodes the stored text
 * and, if it is unreadable, tries to move it to another key. When that fails the text stays in
 * brokenInPlace_, and flush() has to move it before it may write the key.
 */
#include "platform/web/local_store.h"

#include <emscripten.h>

#include <cstdlib>

#include "core/levels/progress_json.h"

// clang-format off
// 0 read, 1 write, 2 remove. Answers a heap string: "1" then the text, "0" for nothing stored,
// or "!" then why the storage refused.
EM_JS(char*, gt_storage, (int op, const char* key, const char* value), {
    const r = GT.storage(op, UTF8ToString(key), value ? UTF8ToString(value) : "");
    if (!r[0]) return GT.heapString("!" + r[1]);
    return GT.heapString(r[1] === null ? "0" : "1" + r[1]);
});
// getMonth counts from 0, hence the 1 added. The year is a number, but adding the padded month, a
// string, joins the two as text.
EM_JS(char*, gt_now_stamp, (), {
    const d = new Date();
    const two = (n) => String(n).padStart(2, "0");
    return GT.heapString(d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + "-" +
                         two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds()));
});
// clang-format on

namespace gt::web {
namespace {

// Takes ownership of the heap string and frees it. A null becomes a refusal, so callers can look
// at the first character without checking for an empty answer.
std::string take(char* heap) {
    std::string s = heap ? heap : "!no answer";
    std::free(heap);
    return s;
}

std::string storage(int op, const std::string& key, const std::string* value = nullptr) {
    return take(gt_storage(op, key.c_str(), value ? value->c_str() : nullptr));
}

const std::string kKey(kStoreName);

}  // namespace

void LocalStore::say(const std::string& line) const {
    if (log_) log_(line);
}

void LocalStore::refused(const std::string& what, const std::string& why) {
    // One flag serves reading, saving and keeping aside: after the first refusal of any kind the
    // later ones are silent.
    if (std::exchange(toldRefusal_, true)) return;
    say("the browser's storage refused to " + what + " (" + why +
        "); play goes on, but the progress is kept only until the page closes");
}

std::optional<Progress> LocalStore::open() {
    const std::string got = storage(0, kKey);
    if (got[0] == '!') {
        refused("read the progress", got.substr(1));
        return std::nullopt;
    }
    // "1" with nothing after it is a stored empty text, treated like no record at all.
    if (got[0] == '0' || got.size() == 1) return std::nullopt;
    const std::string text = got.substr(1);
    DecodedProgress decoded = decodeProgress(text);
    if (!decoded.progress) {
        std::string where;
        if (moveAside(text, where)) {
            say("the stored progress " + kKey + " does not hold progress data; kept it as " +
                where + " and started from first-run progress");
        } else {
            brokenInPlace_ = text;
            say("the stored progress " + kKey + " does not hold progress data and could not be " +
                "kept aside; started from first-run progress and will not replace it");
        }
        return std::nullopt;
    }
    for (const std::string& repair : decoded.repairs) {
        say("the stored progress " + kKey + " repaired: " + repair);
    }
    return decoded.progress;
}

bool LocalStore::moveAside(const std::string& text, std::string& where) {
    where = kKey + ".broken-" + take(gt_now_stamp());
    // The copy is written before the original is removed, so a refused write leaves the record
    // where it was.
    if (storage(1, where, &text)[0] == '!') return false;
    storage(2, kKey);
    return true;
}

bool LocalStore::flush(const Progress& progress) {
    // Each save tries again to move the unreadable record, as room may have been freed; until that
    // works nothing is written and the save reports false.
    if (brokenInPlace_) {
        std::string where;
        if (!moveAside(*brokenInPlace_, where)) {
            refused("keep the unreadable progress aside", "no room");
            return false;
        }
        say("kept the unreadable stored progress as " + where);
        brokenInPlace_.reset();
    }
    const std::string text = encodeProgress(progress);
    const std::string r = storage(1, kKey, &text);
    if (r[0] == '!') {
        refused("save the progress", r.substr(1));
        return false;
    }
    return true;
}

}  // namespace gt::web
