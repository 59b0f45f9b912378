/*
 * Moves whole byte strings between memory and streams or files. C stdio handles are owned by
 * FilePtr, so they close on every exit path. Failures become Error exceptions whose text FileError
 * builds.
 */
#include "support/streams.h"

#include "support/cp1250.h"
#include "support/error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

namespace velloran {

// Paths are the file system's UTF-8; messages are Windows-1250.
std::string FileError(std::string_view what, const std::filesystem::path &path, int error) {
  return std::string(what) + " \"" + Utf8ToCp1250(path.string()) + "\". " +
         Utf8ToCp1250(std::strerror(error));
}

std::string StreamToString(std::istream &stream) {
  // Clearing resets the error flags left by earlier reads, so the seek back to the start can
  // succeed.
  stream.clear();
  stream.seekg(0);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

FilePtr OpenFileForReading(const std::filesystem::path &path) {
  FilePtr f(std::fopen(path.c_str(), "rbe"));
  if (!f) throw Error(FileError("Cannot open file", path, errno));
  return f;
}

std::string FileToString(const std::filesystem::path &path) {
  const FilePtr f = OpenFileForReading(path);
  std::string out;
  char buffer[65536];
  for (;;) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
    out.append(buffer, n);
    // A short read means end of file or an error, and ferror below tells them apart.
    if (n < sizeof buffer) break;
  }
  if (std::ferror(f.get())) throw Error(FileError("Cannot read file", path, errno));
  return out;
}

void StringToStream(std::string_view text, std::ostream &stream) {
  if (!text.empty()) stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void StringToFile(std::string_view text, const std::filesystem::path &path) {
  FilePtr f(std::fopen(path.c_str(), "wb"));
  if (!f) throw Error(FileError("Cannot create file", path, errno));
  // The flush is checked because buffered bytes may fail only then, and the close in FileCloser
  // reports nothing.
  if ((!text.empty() && std::fwrite(text.data(), 1, text.size(), f.get()) != text.size()) ||
      std::fflush(f.get()) != 0)
    throw Error(FileError("Cannot write file", path, errno));
}

} // namespace velloran
