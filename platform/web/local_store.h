#pragma once
// The progress in the browser's localStorage under the game's key, as the same JSON as the
// desktop's file, read with the same repairs. A record that cannot be read is kept aside under
// a key of its own rather than lost. A storage that refuses (private mode, full, blocked) is
// told once; play goes on with the progress in memory.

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

  private:
    // Keeps the unreadable text under "<key>.broken-<stamp>" and removes it from the key.
    bool moveAside(const std::string& text, std::string& where);
    void refused(const std::string& what, const std::string& why);
    void say(const std::string& line) const;

    LogSink log_;
    bool toldRefusal_ = false;
    // An unreadable record that could not be kept aside: never written over.
    std::optional<std::string> brokenInPlace_;
};

}  // namespace gt::web
