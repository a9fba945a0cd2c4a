#include "platform/web/local_store.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/levels/progress_json.h"
#include "core/levels/progress_merge.h"

// clang-format off
// 0 read, 1 write, 2 remove, 3 the keys that start with `key`, one a line. Answers a heap
// string: "1" then the text, "0" for nothing stored, or "!" then why the storage refused.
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
const std::string kKeptPrefix = kKey + ".broken-";

std::vector<std::string> keptCopies() {
    std::vector<std::string> keys;
    const std::string got = storage(3, kKeptPrefix);
    if (got[0] != '1') return keys;
    std::size_t at = 1;
    while (at < got.size()) {
        const std::size_t end = std::min(got.find('\n', at), got.size());
        if (end > at) keys.push_back(got.substr(at, end - at));
        at = end + 1;
    }
    // The stamps sort as the times they were kept.
    std::sort(keys.begin(), keys.end());
    return keys;
}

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
    // The game starts from first-run progress unless the key gives it more.
    base_ = firstRunProgress();
    const std::string got = storage(0, kKey);
    if (got[0] == '!') {
        refused("read the progress", got.substr(1));
        return std::nullopt;
    }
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
    // A repair that dropped values leaves the text as it was until the first write, which keeps
    // a copy of it first.
    base_ = decoded.progress;
    lastText_ = text;
    return decoded.progress;
}

bool LocalStore::keepCopy(const std::string& text, std::string& where) {
    std::vector<std::string> kept = keptCopies();
    const std::string stamp = kKeptPrefix + take(gt_now_stamp());
    where = stamp;
    for (int n = 2; std::find(kept.begin(), kept.end(), where) != kept.end(); ++n) {
        where = stamp + "-" + std::to_string(n);
    }
    for (std::size_t k = 0; k + kKeptCopies <= kept.size(); ++k) storage(2, kept[k]);
    return storage(1, where, &text)[0] != '!';
}

bool LocalStore::moveAside(const std::string& text, std::string& where) {
    if (!keepCopy(text, where)) return false;
    storage(2, kKey);
    return true;
}

bool LocalStore::flush(const Progress& progress) {
    if (brokenInPlace_) {
        std::string where;
        if (!moveAside(*brokenInPlace_, where)) {
            refused("keep the unreadable progress aside", "no room");
            return false;
        }
        say("kept the unreadable stored progress as " + where);
        brokenInPlace_.reset();
    }
    // The key as it is now: another tab may have written it since this one last did.
    Progress record = progress;
    const std::string got = storage(0, kKey);
    if (got[0] == '1' && got.size() > 1) {
        const std::string text = got.substr(1);
        const DecodedProgress theirs = decodeProgress(text);
        std::string where;
        if (!theirs.progress) {
            if (!moveAside(text, where)) {
                refused("keep the unreadable progress aside", "no room");
                return false;
            }
            say("the stored progress " + kKey + " does not hold progress data; kept it as " +
                where + " before saving");
        } else {
            if (theirs.dropsValues) {
                if (!keepCopy(text, where)) {
                    refused("keep the repaired progress aside", "no room");
                    return false;
                }
                say("kept the stored progress as " + where +
                    " before replacing its repaired values");
            }
            if (base_) record = mergeProgress(*base_, progress, *theirs.progress);
        }
    }
    const std::string text = encodeProgress(record);
    const std::string r = storage(1, kKey, &text);
    if (r[0] == '!') {
        refused("save the progress", r.substr(1));
        return false;
    }
    // As the desktop's store: the base is what the game holds, so that what another tab added
    // stays in the key as a change of theirs, never undone as a fall of this tab's.
    base_ = progress;
    lastText_ = text;
    return true;
}

std::optional<Progress> LocalStore::changedOutside(const Progress& mine) {
    const std::string got = storage(0, kKey);
    if (got[0] != '1' || got.size() == 1) return std::nullopt;
    const std::string text = got.substr(1);
    if (text == lastText_) return std::nullopt;
    const DecodedProgress theirs = decodeProgress(text);
    // A record that cannot be read is the next write's to keep aside.
    if (!theirs.progress) return std::nullopt;
    const Progress merged =
        base_ ? mergeProgress(*base_, mine, *theirs.progress) : *theirs.progress;
    base_ = theirs.progress;
    lastText_ = text;
    return merged;
}

}  // namespace gt::web
