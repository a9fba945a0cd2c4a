#pragma once
// What a save of the progress writes, given what the file holds at that moment: the store's
// policy, apart from the moving and replacing of files that carries it out.

#include <optional>
#include <string>

#include "core/levels/progress.h"
#include "platform/common/small_file.h"

namespace gt::desktop {

struct SavePlan {
    enum class First {
        Nothing,
        MoveAside,  // the file there cannot be read: it is moved aside whole, never replaced
        KeepCopy,   // its repair drops values: a copy is kept before it is replaced
    };
    First first = First::Nothing;
    std::string unreadable;  // for MoveAside, why ("it is a directory", "not a JSON object")
    std::string bytes;       // the file to write
    bool write = true;       // false when the file holds these very bytes already
};

// `read`, `onDisk` and `why` as readSmallFile gave them for the file now. `base` is the record
// the store last read from or wrote to the file: what changed since in `progress` is merged
// into the file's record (mergeProgress). Without a base (no open() yet), or when the file holds
// nothing readable, `progress` is written as it is.
SavePlan planSave(FileRead read, const std::string& onDisk, const std::string& why,
                  const std::optional<Progress>& base, const Progress& progress);

}  // namespace gt::desktop
