// Whole-stream and whole-file byte transfers.
#pragma once

#include <cstdio>
#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace velloran {

/// Closes a C file when its owner goes.
struct FileCloser {
  void operator()(std::FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

/// Opens a file for reading, its descriptor not inherited by programs started meanwhile
/// (a document's application must not seem to hold the procedure file). Throws the
/// program's "Cannot open file" error.
FilePtr OpenFileForReading(const std::filesystem::path &path);

/// A failed file operation in the program's words (Windows-1250): `what` "<path>".
/// <cause>, e.g. FileError("Cannot open file", path, errno).
std::string FileError(std::string_view what, const std::filesystem::path &path, int error);

/// Every byte of the stream, read from its start.
std::string StreamToString(std::istream &stream);
/// Every byte of the file. Throws Error('Cannot open file "<path>". <cause>').
std::string FileToString(const std::filesystem::path &path);
/// Writes the bytes at the stream's current position.
void StringToStream(std::string_view text, std::ostream &stream);
/// Creates or empties the file and writes the bytes; empty text leaves an empty file.
/// Throws Error('Cannot create file "<path>". <cause>').
void StringToFile(std::string_view text, const std::filesystem::path &path);

} // namespace velloran
