#pragma once
// A ProgressStore that keeps its record in memory only: for headless runs and for tests, which
// read what the game did with it.

#include <optional>

#include "services/progress_store.h"

namespace gt {

class MemoryStore : public ProgressStore {
  public:
    MemoryStore() = default;
    explicit MemoryStore(std::optional<Progress> initial) : stored(initial) {}

    std::optional<Progress> open() override {
        ++opens;
        return stored;
    }

    bool flush(const Progress& progress) override {
        ++flushes;
        lastFlushed = progress;
        if (failFlushes) return false;  // failure() says why
        stored = progress;
        return true;
    }

    std::optional<Progress> stored;       // what open() returns; std::nullopt is a first run
    std::optional<Progress> lastFlushed;  // set by every flush, failed ones too
    int opens = 0;
    int flushes = 0;
    bool failFlushes = false;  // flush() returns false and leaves `stored` as it was
    std::string failure() const override { return failFlushes ? "No space left on device" : ""; }
};

}  // namespace gt
