// Replacing a file whole: what each way of failing leaves (the old file and no temporary file)
// and how it is told, what each durability asks of the folder, the permissions given, and
// temporary names that no two writes share.

#include "platform/common/replace_file.h"

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace gt {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr const char* kOld = "the bytes that were there";

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// 100 kB that no two offsets confuse: a write that drops, doubles or reorders a chunk shows.
std::string pattern() {
    std::string out;
    for (int i = 0; out.size() < 100000; ++i) out += std::to_string(i) + ",";
    return out;
}

// `bytes` in uneven chunks of 1 to 97 bytes, as cairo's PNG writer calls back with them.
FileWriter inChunks(std::string bytes) {
    return [bytes](FileSink& sink) {
        for (std::size_t at = 0, n = 1; at < bytes.size(); at += n, n = n % 97 + 1) {
            if (!sink.write(bytes.data() + at, std::min(n, bytes.size() - at))) return false;
        }
        return true;
    };
}

FileWriter inOneWrite(std::string bytes) {
    return [bytes](FileSink& sink) { return sink.write(bytes); };
}

// ---------------------------------------------------------------------------------------------
// What each outcome leaves and says

TEST(ReplaceFile, EachOutcomeLeavesTheNewFileOrTheOldOneAndNoTemporary) {
    const std::string big = pattern();
    const struct {
        const char* name;
        std::string target;  // in a folder holding "file" (kOld), "folder/inside" and "link"
        FileWriter writer;
        rlim_t sizeLimit;   // a full disk this far in; 0 for none
        std::string after;  // the target's bytes when it is replaced
        std::string cause;  // empty when it is replaced; "@" stands for the folder
        int error;
    } table[] = {
        {"a new file, in chunks", "new", inChunks(big), 0, big, "", 0},
        {"over the old file", "file", inChunks(big), 0, big, "", 0},
        {"a symlink at the target is replaced, not written through", "link", inOneWrite(big), 0,
         big, "", 0},
        {"an empty file", "file", [](FileSink&) { return true; }, 0, "", "", 0},
        {"a full disk part-way through one write (a short write, then EFBIG)", "file",
         inOneWrite(big), 4096, "", std::strerror(EFBIG), EFBIG},
        {"a full disk part-way through the chunks", "file", inChunks(big), 4096, "",
         std::strerror(EFBIG), EFBIG},
        {"a writer that ignores its failed writes still fails", "file",
         [&big](FileSink& sink) {
             for (int i = 0; i < 10; ++i) sink.write(big.substr(0, 1000));
             return true;
         },
         4096, "", std::strerror(EFBIG), EFBIG},
        {"a writer that gives up part-way, saying why", "file",
         [](FileSink& sink) {
             sink.write("half of it");
             sink.fail("the encoder ran out of memory");
             return false;
         },
         0, "", "the encoder ran out of memory", 0},
        {"a writer that gives up without a word", "file",
         [](FileSink& sink) {
             sink.write("half of it");
             return false;
         },
         0, "", "the writer gave up", 0},
        {"a folder that is not there", "nowhere/file", inOneWrite("x"), 0, "",
         "the folder @/nowhere does not exist", ENOENT},
        {"a file where the folder should be", "file/file", inOneWrite("x"), 0, "",
         std::strerror(ENOTDIR), ENOTDIR},
        {"a folder in the way of the rename", "folder", inOneWrite("x"), 0, "",
         std::strerror(EISDIR), EISDIR},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeBytes(dir.path() / "file", kOld);
        fs::create_directory(dir.path() / "folder");
        writeBytes(dir.path() / "folder" / "inside", kOld);
        fs::create_symlink("file", dir.path() / "link");
        const fs::path target = dir.path() / row.target;

        ReplaceResult result;
        {
            std::optional<FileSizeLimit> limit;
            if (row.sizeLimit) limit.emplace(row.sizeLimit);
            result = replaceFile(target, row.writer, Durability::Lasting);
        }

        std::string cause = row.cause;
        if (const auto at = cause.find('@'); at != std::string::npos) {
            cause.replace(at, 1, dir.path().string());
        }
        const bool replaced = cause.empty();
        EXPECT_EQ(result.cause, cause);
        EXPECT_EQ(result.error, row.error);
        EXPECT_EQ(result.ok(), replaced);
        EXPECT_EQ(result.replaced, replaced);
        EXPECT_EQ(result.message(),
                  replaced ? "" : "cannot write " + target.string() + ": " + cause);
        if (replaced) {
            EXPECT_EQ(result.step, "");
            EXPECT_FALSE(fs::is_symlink(target));
            EXPECT_EQ(readBytes(target), row.after);
        } else {
            EXPECT_THAT(result.step, HasSubstr(dir.path().string()));  // the file it failed on
        }
        // No temporary file, and all that was there as it was, but a replaced target.
        std::vector<std::string> names = {"file", "folder", "link"};
        if (replaced && row.target == "new") names = {"file", "folder", "link", "new"};
        EXPECT_THAT(namesIn(dir.path()), ElementsAreArray(names));
        EXPECT_THAT(namesIn(dir.path() / "folder"), ElementsAre("inside"));
        EXPECT_EQ(readBytes(dir.path() / "folder" / "inside"), kOld);
        if (!replaced || row.target != "file") {
            EXPECT_EQ(readBytes(dir.path() / "file"), kOld);
        }
    }
}

TEST(ReplaceFile, AWriterThatThrowsLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const fs::path file = dir.path() / "file";
    writeBytes(file, kOld);
    const FileWriter throwing = [](FileSink& sink) -> bool {
        sink.write("half of it");
        throw std::runtime_error("out of memory");
    };
    EXPECT_THROW(replaceFile(file, throwing, Durability::Lasting), std::runtime_error);
    EXPECT_EQ(readBytes(file), kOld);
    EXPECT_THAT(namesIn(dir.path()), ElementsAre("file"));
}

// Two writes of one file at once (two copies of the game, or a write from inside another's
// writer as here) each have a temporary file of their own, named as the store's clean-up at
// start knows them; the rename done last wins, whole.
TEST(ReplaceFile, TwoWritesAtOnceNeverShareATemporaryFile) {
    TempDir dir;
    const fs::path file = dir.path() / "file";
    std::vector<std::string> during;
    ReplaceResult inner;
    const ReplaceResult outer = replaceFile(
        file,
        [&](FileSink& sink) {
            sink.write("outer, first half; ");
            inner = replaceFile(
                file,
                [&](FileSink& innerSink) {
                    during = namesIn(dir.path());
                    return innerSink.write("inner");
                },
                Durability::None);
            return sink.write("outer, second half");
        },
        Durability::None);
    EXPECT_TRUE(outer.ok()) << outer.message();
    EXPECT_TRUE(inner.ok()) << inner.message();
    ASSERT_EQ(during.size(), 2u);
    EXPECT_NE(during[0], during[1]);
    for (const std::string& name : during) EXPECT_TRUE(isTemporaryName(name, "file")) << name;
    EXPECT_EQ(readBytes(file), "outer, first half; outer, second half");
    EXPECT_THAT(namesIn(dir.path()), ElementsAre("file"));
}

TEST(ReplaceFile, TemporaryNamesAreTheTargetsAndSixCharacters) {
    const struct {
        const char* name;
        bool temporary;
    } table[] = {
        {"file.tmp-a1B2c3", true},       {"file.tmp-XXXXXX", true},
        {"file.tmp-a1B2c", false},       {"file.tmp-a1B2c3d", false},
        {"other.tmp-a1B2c3", false},     {"file.tmq-a1B2c3", false},
        {"file.json.tmp-a1B2c3", false}, {"file", false},
    };
    for (const auto& row : table)
        EXPECT_EQ(isTemporaryName(row.name, "file"), row.temporary) << row.name;
}

TEST(ReplaceFile, PermissionsAreTheOwnersOrAsTheUmaskGives) {
    const mode_t mask = ::umask(027);
    const struct {
        Permissions permissions;
        fs::perms expected;
    } table[] = {
        {Permissions::OwnerOnly, static_cast<fs::perms>(0600)},
        {Permissions::Everyone, static_cast<fs::perms>(0640)},
    };
    for (const auto& row : table) {
        TempDir dir;
        const fs::path file = dir.path() / "file";
        writeBytes(file, kOld);
        fs::permissions(file, static_cast<fs::perms>(0604));
        EXPECT_TRUE(replaceFile(file, "new", Durability::None, row.permissions).ok());
        EXPECT_EQ(fs::status(file).permissions(), row.expected);
    }
    ::umask(mask);
}

// ---------------------------------------------------------------------------------------------
// Permission bits, which do not stop root: the cases run in a child process as the player, who
// is `nobody` when the tests run as root.

struct Outcome {
    bool ok = false;
    bool replaced = false;
    int error = 0;
    std::string step, cause, message;
};

class AsPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            uid_ = nobody ? nobody->pw_uid : 65534;
            gid_ = nobody ? nobody->pw_gid : 65534;
        } else {
            uid_ = ::geteuid();
            gid_ = ::getegid();
        }
        // The player must reach the folders below.
        fs::permissions(dir_.path(), static_cast<fs::perms>(0755));
    }
    void TearDown() override {
        // Back to a mode that lets the temporary folder be removed.
        for (const fs::path& folder : made_) fs::permissions(folder, fs::perms::owner_all);
    }

    // A folder of the player's holding "file" (kOld), with `mode` once made.
    fs::path folder(const std::string& name, mode_t mode) {
        const fs::path at = dir_.path() / name;
        fs::create_directory(at);
        writeBytes(at / "file", kOld);
        EXPECT_EQ(::chown(at.c_str(), uid_, gid_), 0);
        EXPECT_EQ(::chown((at / "file").c_str(), uid_, gid_), 0);
        fs::permissions(at, static_cast<fs::perms>(mode));
        made_.push_back(at);
        return at;
    }

    // replaceFile(file, "new", durability) as the player, in a child process.
    Outcome replaceAsPlayer(const fs::path& file, Durability durability) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe");
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0)) {
                ::_exit(2);
            }
            const ReplaceResult r = replaceFile(file, "new", durability);
            // Each field ends in a NUL.
            const std::string out = std::string(r.ok() ? "1" : "0") + (r.replaced ? "1" : "0") +
                                    std::to_string(r.error) + '\0' + r.step + '\0' + r.cause +
                                    '\0' + r.message() + '\0';
            const bool sent =
                ::write(pipeFds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
            ::_exit(sent ? 0 : 3);
        }
        ::close(pipeFds[1]);
        std::string in;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) in.append(buffer, n);
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the child failed: " << status;
        Outcome o;
        std::vector<std::string> parts;
        std::istringstream fields(in);
        for (std::string part; std::getline(fields, part, '\0');) parts.push_back(part);
        if (parts.size() != 4 || parts[0].size() < 3) return o;
        o.ok = parts[0][0] == '1';
        o.replaced = parts[0][1] == '1';
        o.error = std::stoi(parts[0].substr(2));
        o.step = parts[1];
        o.cause = parts[2];
        o.message = parts[3];
        return o;
    }

    TempDir dir_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::vector<fs::path> made_;
};

TEST_F(AsPlayerTest, AFolderThePlayerCannotWriteIsToldAndTheOldFileStays) {
    const fs::path readOnly = folder("read-only", 0500);
    const Outcome o = replaceAsPlayer(readOnly / "file", Durability::Lasting);
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.replaced);
    EXPECT_EQ(o.error, EACCES);
    EXPECT_EQ(o.message,
              "cannot write " + (readOnly / "file").string() + ": " + std::strerror(EACCES));
    EXPECT_EQ(o.step, "creating a temporary file in " + readOnly.string());
    EXPECT_EQ(readBytes(readOnly / "file"), kOld);
    EXPECT_THAT(namesIn(readOnly), ElementsAre("file"));
}

// A folder the player may write in but not read (open it to sync it): only a lasting write
// syncs the folder, and then the file is replaced but said to be perhaps not lasting.
TEST_F(AsPlayerTest, OnlyALastingWriteSyncsTheFolder) {
    const struct {
        Durability durability;
        bool ok;
    } table[] = {{Durability::None, true}, {Durability::Whole, true}, {Durability::Lasting, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(static_cast<int>(row.durability));
        const fs::path unreadable = folder("unreadable" + std::to_string(made_.size()), 0300);
        const Outcome o = replaceAsPlayer(unreadable / "file", row.durability);
        EXPECT_EQ(o.ok, row.ok) << o.message;
        EXPECT_TRUE(o.replaced);
        fs::permissions(unreadable, fs::perms::owner_all);
        EXPECT_EQ(readBytes(unreadable / "file"), "new");
        EXPECT_THAT(namesIn(unreadable), ElementsAre("file"));
        if (!row.ok) {
            EXPECT_EQ(o.error, EACCES);
            EXPECT_EQ(o.step, "opening directory " + unreadable.string());
            EXPECT_THAT(o.message, StartsWith("wrote " + (unreadable / "file").string() +
                                              " but it may not last a power cut: "));
        }
    }
}

}  // namespace
}  // namespace gt
