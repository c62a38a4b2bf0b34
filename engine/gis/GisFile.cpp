/*
 * Wraps a stdio stream for the GIS writers. Create and OpenUpdate close any open file first, then
 * bind the object to a new path. Every failure throws EInOutError carrying the path and errno's
 * text.
 */
#include "engine/gis/GisFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kvnet {

TGisFile::~TGisFile() {
  if (f_) std::fclose(f_);
}

void TGisFile::Fail(const char* what) const {
  throw EInOutError(std::string(what) + " \"" + path_ + "\": " + std::strerror(errno));
}

void TGisFile::Create(const std::string& path) {
  Close();
  path_ = path;
  f_ = std::fopen(path.c_str(), "w+b");
  if (!f_) Fail("Cannot create file");
}

void TGisFile::OpenUpdate(const std::string& path) {
  Close();
  path_ = path;
  f_ = std::fopen(path.c_str(), "r+b");
  if (!f_) Fail("Cannot open file");
}

void TGisFile::Write(std::string_view bytes) {
  if (!f_) {
    // Fail reads errno, so it is set here, where no library call has failed.
    errno = EBADF;
    Fail("File not open");
  }
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) Fail("Cannot write file");
}

void TGisFile::Seek(uint64_t offset) {
  if (!f_) {
    errno = EBADF;
    Fail("File not open");
  }
  if (std::fseek(f_, static_cast<long>(offset), SEEK_SET) != 0) Fail("Cannot seek in file");
}

void TGisFile::WriteAt(uint64_t offset, const void* data, size_t size) {
  Seek(offset);
  if (size && std::fwrite(data, 1, size, f_) != size) Fail("Cannot write file");
}

size_t TGisFile::ReadAt(uint64_t offset, void* data, size_t size) {
  Seek(offset);
  // A short read returns the smaller count and does not throw.
  return std::fread(data, 1, size, f_);
}

void TGisFile::Close() {
  if (!f_) return;
  std::FILE* f = f_;
  // f_ is cleared before fclose, so after a failed close the destructor does not close the stream
  // again.
  f_ = nullptr;
  if (std::fclose(f) != 0) Fail("Cannot close file");
}

void GisDeleteFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace kvnet
