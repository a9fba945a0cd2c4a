#include "platform/desktop/json_lines_analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <exception>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

namespace gt::desktop {
namespace {

namespace fs = std::filesystem;

std::string errorText(int err) {
    return std::generic_category().message(err);
}

}  // namespace

std::string utcTimestamp(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // floor, not a cast: a time before 1970 must not round its milliseconds up.
    const auto ms = floor<milliseconds>(t);
    // Flooring again keeps ms - s within 0 to 999: one millisecond before 1970 gives s = -1 and
    // 999 ms, printed as 1969-12-31T23:59:59.999Z.
    const auto s = floor<seconds>(ms);
    const std::time_t whole = system_clock::to_time_t(time_point_cast<system_clock::duration>(s));
    std::tm utc{};
    // This date stays if gmtime_r fails, as for a year too large for tm.
    char date[32] = "1970-01-01T00:00:00";
    if (::gmtime_r(&whole, &utc)) std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &utc);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", date, static_cast<int>((ms - s).count()));
    return out;
}

JsonLinesAnalytics::JsonLinesAnalytics(fs::path directory, LogSink log, Clock clock,
                                       std::uintmax_t maxBytes)
    : dir_(std::move(directory)),
      file_(dir_ / "analytics.jsonl"),
      log_(std::move(log)),
      clock_(std::move(clock)),
      maxBytes_(maxBytes) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (fd_ >= 0) ::close(fd_);
}

void JsonLinesAnalytics::createTracker(std::string_view trackingId) {
    tracker_ = trackingId;
}

std::string JsonLinesAnalytics::version() {
    return "Geartrain analytics (JSON lines) 1";
}

void JsonLinesAnalytics::trackScreenView(std::string_view screenName) {
    if (failed_) return;
    try {
        const auto now = clock_ ? clock_() : std::chrono::system_clock::now();
        nlohmann::ordered_json record;
        record["time"] = utcTimestamp(now);
        record["screen"] = std::string(screenName);
        record["tracker"] = tracker_;
        // A name that is not UTF-8 is kept readable with U+FFFD rather than lost.
        const std::string line =
            record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        if (fd_ < 0 && !openFile()) return;
        // An empty file is not rotated, so a line longer than maxBytes_ is still written, alone.
        // With a limit of 100 and 80 bytes in the file, a line of 20 fits and one of 21 rotates
        // first.
        if (size_ > 0 && size_ + line.size() > maxBytes_ && !rotate()) return;
        append(line);
    } catch (const std::exception& e) {
        failed_ = true;
        try {
            if (log_) log_("analytics: stopped recording screen views: " + std::string(e.what()));
        } catch (...) {
        }
    }
}

bool JsonLinesAnalytics::openFile() {
    if (!dir_.empty()) {
        std::error_code ec;
        fs::create_directories(dir_, ec);
        if (ec) {
            giveUp("creating directory " + dir_.string(), ec.value());
            return false;
        }
    }
    // O_NONBLOCK: a FIFO at our path must not hang the game.
    fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                 0644);
    if (fd_ < 0) {
        const int err = errno;
        giveUp("opening it", err);
        return false;
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        const int err = errno;
        giveUp("reading its size", err);
        return false;
    }
    // A FIFO without a reader has already failed in open with ENXIO; one with a reader, or a
    // device, is turned away here.
    if (!S_ISREG(st.st_mode)) {
        giveUp("it is not a regular file", 0);
        return false;
    }
    // Lines from earlier runs count towards the limit, since O_APPEND writes after them.
    size_ = static_cast<std::uintmax_t>(st.st_size);
    return true;
}

bool JsonLinesAnalytics::rotate() {
    ::close(fd_);
    // Cleared at once, so that neither giveUp nor the destructor closes a number that may by then
    // belong to another file.
    fd_ = -1;
    const std::string older = file_.string() + ".1";
    if (::rename(file_.c_str(), older.c_str()) != 0) {
        const int err = errno;
        giveUp("moving it to " + older, err);
        return false;
    }
    return openFile();
}

bool JsonLinesAnalytics::append(const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        // write may take only part of the line; the loop goes on from the first byte not yet
        // taken.
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0) {
            const int err = errno;
            if (err == EINTR) continue;
            giveUp("writing to it", err);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    size_ += done;
    return true;
}

// An err of 0 means there is no system error to name, and its text is left out.
void JsonLinesAnalytics::giveUp(const std::string& step, int err) {
    failed_ = true;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!log_) return;
    try {
        log_("analytics: cannot record screen views in " + file_.string() + ": " + step +
             (err ? ": " + errorText(err) : std::string()) + "; going on without them");
    } catch (...) {
        // The game goes on whatever the log does.
    }
}

}  // namespace gt::desktop
