#pragma once
// The store that keeps the player's progress between runs, and the log that tells of it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/levels/progress.h"

namespace gt {

// Receives one human-readable line per event worth telling the player or a bug report about.
using LogSink = std::function<void(std::string_view line)>;

class ProgressStore {
  public:
    virtual ~ProgressStore() = default;

    // The record as stored, or std::nullopt when the store holds no data yet.
    virtual std::optional<Progress> open() = 0;

    // Writes to disk; failures are logged by the store. False when the record was not saved.
    virtual bool flush(const Progress& progress) = 0;

    // When another writer (another tab of the game) has changed the stored record since this
    // store last read or wrote it: that record with what changed in `mine` since merged in
    // (mergeProgress), and the store now counts the stored record as read. std::nullopt when
    // nothing changed there, or where no one else writes.
    virtual std::optional<Progress> changedOutside(const Progress& mine) {
        (void)mine;
        return std::nullopt;
    }

    // Why the last flush failed, in a few words a player can read ("No space left on device");
    // empty when it did not.
    virtual std::string failure() const { return {}; }

    // The last flush failed only because another copy of the game was saving at that moment:
    // a flush a little later may well succeed.
    virtual bool busy() const { return false; }
};

}  // namespace gt
