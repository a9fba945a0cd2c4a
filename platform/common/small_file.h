#pragma once
// Reading the player's small files (progress, settings) whole and safely, and finding home.

#include <cstddef>
#include <filesystem>
#include <string>

namespace gt {

// A file descriptor closed when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }
    // Closes now, so that the error of close() itself can be seen.
    int close();

  private:
    int fd_;
};

enum class FileRead { Ok, Missing, Failed };

// The whole of a regular file of at most `maxBytes`. A FIFO or device at the path never blocks;
// on Failed, `reason` says why ("it is a directory", "it is larger than N bytes", ...).
FileRead readSmallFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                       std::string& reason);

// The first `maxBytes` of a regular file, `more` set when the file goes on past them; only
// `maxBytes` + 1 bytes are ever read. Missing and Failed as for readSmallFile.
FileRead readFileHead(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                      bool& more, std::string& reason);

// $HOME, else the password database's entry; empty when neither knows.
std::string homeDirectory();

}  // namespace gt
