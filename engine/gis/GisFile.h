#pragma once
// Output files of the GIS writers. Every failure raises EInOutError naming the file, so a
// writer never reports a half-written output as done.
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvnet {

class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TGisFile {
 public:
  TGisFile() = default;
  ~TGisFile();
  TGisFile(const TGisFile&) = delete;
  TGisFile& operator=(const TGisFile&) = delete;

  // Creates or empties the file. Raises on failure.
  void Create(const std::string& path);
  // Opens an existing file for reading and writing.
  void OpenUpdate(const std::string& path);
  bool IsOpen() const { return f_ != nullptr; }
  const std::string& Path() const { return path_; }

  void Write(std::string_view bytes);
  // Text line ended by CR LF.
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
  }
  // Positioned binary write; a gap beyond the end reads as zeros.
  void WriteAt(uint64_t offset, const void* data, size_t size);
  void Seek(uint64_t offset);
  size_t ReadAt(uint64_t offset, void* data, size_t size);
  // Closes and reports a failed flush. Does nothing when not open.
  void Close();

 private:
  [[noreturn]] void Fail(const char* what) const;
  std::FILE* f_ = nullptr;
  std::string path_;
};

// Removes a file when it exists; reports nothing.
void GisDeleteFile(const std::string& path);

}  // namespace kvnet
