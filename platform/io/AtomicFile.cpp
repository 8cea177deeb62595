/*
 * Replaces a file by writing a sibling temporary, flushing it and renaming it over the target;
 * each failure before the rename completes leaves the target untouched. Reading is a plain binary
 * slurp.
 */
#include "platform/io/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Platform {

namespace {
FileWriteResult Fail(int error, const std::string& what, const std::filesystem::path& path) {
  return {false, error, what + " '" + path.string() + "': " + std::strerror(error)};
}
}  // namespace

FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  std::filesystem::path folder = path.parent_path();
  // An error here is dropped because the open below then fails and reports it.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  std::filesystem::path temp = path;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(errno, "cannot create", temp);
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      // A signal interrupted the call before any byte was written, so the same range is tried
      // again.
      if (errno == EINTR) continue;
      // Saved first, since close and unlink may overwrite errno.
      int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return Fail(err, "cannot write", temp);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(err, "cannot flush", temp);
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return Fail(err, "cannot replace", path);
  }
  // The rename itself is durable only once the directory is flushed; a failure here is not
  // reported, as the new content is already in place.
  int dirfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd >= 0) {
    ::fsync(dirfd);
    ::close(dirfd);
  }
  return {true, 0, {}};
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file sets a fail flag on out, not on in, so it yields an empty string.
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

}  // namespace Platform
