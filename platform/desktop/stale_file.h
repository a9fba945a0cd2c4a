#pragma once
// Whether a temporary file that a save left beside the progress file is provably dead: where
// the folder cannot be locked, another copy of the game may be writing it this very moment.

#include <sys/stat.h>

#include <ctime>
#include <filesystem>

namespace gt::desktop {

// A save writes its temporary file within milliseconds and renames it at once; one untouched
// this long belongs to a save that was killed.
inline constexpr std::time_t kStaleAfterSeconds = 60;

// `st` is the file's own lstat. True only when it was last changed at least kStaleAfterSeconds
// before `now` and no process on this machine that we can see holds it open (through
// /proc/<pid>/fd). Where /proc cannot be read, age alone decides.
bool provablyStale(const struct stat& st, std::time_t now,
                   const std::filesystem::path& proc = "/proc");

}  // namespace gt::desktop
