#pragma once
// The progress in the browser's localStorage under the game's key, as the same JSON as the
// desktop's file, read with the same repairs. Tabs of the game share the key: each write merges
// what changed in this tab since it last read or wrote the key into the record there as it is
// at that moment (mergeProgress, as the desktop's copies do), and another tab's write is taken
// in through changedOutside. A record that cannot be read, or whose repair drops values, is kept
// under a key of its own before it is written over. A storage that refuses (private mode, full,
// blocked) is told once; play goes on with the progress in memory.

#include <optional>
#include <string>
#include <utility>

#include "services/progress_store.h"

namespace gt::web {

class LocalStore final : public ProgressStore {
  public:
    explicit LocalStore(LogSink log) : log_(std::move(log)) {}

    std::optional<Progress> open() override;
    bool flush(const Progress& progress) override;
    std::optional<Progress> changedOutside(const Progress& mine) override;

    // How many kept copies ("<key>.broken-<stamp>") the storage holds at most: the oldest go
    // first, so that repeated damage cannot fill the storage.
    static constexpr int kKeptCopies = 3;

  private:
    // Keeps `text` under "<key>.broken-<stamp>[-N]"; `where` names the key.
    bool keepCopy(const std::string& text, std::string& where);
    // Keeps the unreadable text aside and removes it from the key.
    bool moveAside(const std::string& text, std::string& where);
    void refused(const std::string& what, const std::string& why);
    void say(const std::string& line) const;

    LogSink log_;
    bool toldRefusal_ = false;
    // An unreadable record that could not be kept aside: never written over.
    std::optional<std::string> brokenInPlace_;
    // What this tab last read from or wrote to the key: what changed in the game's record since
    // is what a write merges into the key. None before open().
    std::optional<Progress> base_;
    // The key's text as this tab last read or wrote it: an event for an unchanged key is no news.
    std::string lastText_;
};

}  // namespace gt::web
