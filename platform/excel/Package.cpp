/*
 * Wraps libzip for the workbook container. When opened, the reader checks the file size, the entry
 * count and the declared unpacked sizes, and keeps a table of part names with their zip indexes.
 * It unpacks parts only when asked, counting every byte read against a total cap. Writing builds a
 * fresh zip from parts held in memory, and replacing an existing file goes through the files
 * layer.
 */
#include "platform/excel/Package.h"

#include <zip.h>

#include <cstdio>
#include <system_error>

#include "platform/excel/ExcelError.h"
#include "platform/excel/Limits.h"
#include "platform/files/ReplaceFile.h"

namespace platform::excel {
namespace fs = std::filesystem;

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Turns a libzip error code, such as one from zip_open, into its message. The error struct is
// finalised once the text has been copied out.
std::string ZipErrorText(int code) {
  zip_error_t err;
  zip_error_init_with_code(&err, code);
  std::string text = zip_error_strerror(&err);
  zip_error_fini(&err);
  return text;
}

}  // namespace

// Letters compare without case for ASCII only; all other bytes, including UTF-8 sequences, must
// match exactly.
bool SamePartName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

struct PackageReader::Zip {
  zip_t* handle = nullptr;
  // The archive is only opened read-only, so it is discarded rather than closed, and nothing is
  // written.
  ~Zip() {
    if (handle) zip_discard(handle);
  }
};

PackageReader::PackageReader(const fs::path& file) : zip_(std::make_unique<Zip>()) {
  std::error_code ec;
  // The file size is checked before libzip opens anything, so an oversized file is refused without
  // its directory being parsed.
  const auto size = fs::file_size(file, ec);
  if (ec || !fs::is_regular_file(file, ec)) throw ExcelError("cannot open workbook " + file.string());
  if (size > limits::kMaxFileBytes) throw ExcelError("workbook " + file.string() + " is too large");
  int code = 0;
  zip_->handle = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!zip_->handle) throw ExcelError("not a readable workbook: " + file.string() + " (" + ZipErrorText(code) + ")");
  const zip_int64_t count = zip_get_num_entries(zip_->handle, 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > limits::kMaxEntries)
    throw ExcelError("workbook " + file.string() + " has too many parts");
  std::uint64_t declared = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(zip_->handle, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      throw ExcelError("damaged workbook " + file.string());
    std::string name = st.name;
    // Folder entries carry no data and are left out of both tables. Because of this, each name
    // keeps its own zip index in indexes_.
    if (!name.empty() && name.back() == '/') continue;
    if ((st.valid & ZIP_STAT_SIZE) && st.size > limits::kMaxEntryBytes)
      throw ExcelError("part " + name + " unpacks beyond the size limit");
    // An entry that states no size adds nothing here; readIndex still caps what it actually
    // unpacks to.
    declared += (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    if (declared > limits::kMaxTotalBytes)
      throw ExcelError("workbook " + file.string() + " unpacks beyond the size limit");
    names_.push_back(std::move(name));
    indexes_.push_back(static_cast<std::uint64_t>(i));
  }
}

PackageReader::~PackageReader() = default;

// Returns the position in names_, not the zip index. A leading '/', as content-type part names
// carry it, is dropped first.
std::optional<std::uint64_t> PackageReader::indexOf(std::string_view name) const {
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  for (size_t i = 0; i < names_.size(); ++i)
    if (SamePartName(names_[i], name)) return i;
  return std::nullopt;
}

bool PackageReader::Has(std::string_view name) const { return indexOf(name).has_value(); }

std::string PackageReader::Read(std::string_view name) {
  const auto i = indexOf(name);
  if (!i) throw ExcelError("workbook part " + std::string(name) + " is missing");
  return readIndex(*i);
}

std::optional<std::string> PackageReader::ReadIfPresent(std::string_view name) {
  const auto i = indexOf(name);
  if (!i) return std::nullopt;
  return readIndex(*i);
}

std::vector<PackagePart> PackageReader::ReadAll() {
  std::vector<PackagePart> parts;
  parts.reserve(names_.size());
  for (size_t i = 0; i < names_.size(); ++i) parts.push_back({names_[i], readIndex(i)});
  return parts;
}

std::string PackageReader::readIndex(std::uint64_t i) {
  const std::string& name = names_[i];
  zip_stat_t st;
  if (zip_stat_index(zip_->handle, indexes_[i], 0, &st) != 0) throw ExcelError("damaged workbook part " + name);
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    throw ExcelError("workbook part " + name + " is encrypted");
  zip_file_t* f = zip_fopen_index(zip_->handle, indexes_[i], 0);
  if (!f) throw ExcelError("cannot unpack workbook part " + name + ": " + zip_strerror(zip_->handle));
  // The sizes in the zip directory are only claims: the limits hold for what actually comes out.
  const std::uint64_t cap = std::min<std::uint64_t>(limits::kMaxEntryBytes, limits::kMaxTotalBytes - totalRead_);
  std::string bytes;
  char buf[64 * 1024];
  for (;;) {
    const zip_int64_t n = zip_fread(f, buf, sizeof buf);
    if (n < 0) {
      const std::string why = zip_file_strerror(f);
      zip_fclose(f);
      throw ExcelError("damaged workbook part " + name + ": " + why);
    }
    if (n == 0) break;
    // The limit is checked before appending, so the buffer never grows past the cap.
    if (bytes.size() + static_cast<std::uint64_t>(n) > cap) {
      zip_fclose(f);
      throw ExcelError("workbook part " + name + " unpacks beyond the size limit");
    }
    bytes.append(buf, static_cast<size_t>(n));
  }
  if (zip_fclose(f) != 0) throw ExcelError("damaged workbook part " + name);
  totalRead_ += bytes.size();
  return bytes;
}

void WritePackage(const fs::path& file, const std::vector<PackagePart>& parts) {
  int code = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) throw ExcelError("cannot create " + file.string() + " (" + ZipErrorText(code) + ")");
  for (const PackagePart& p : parts) {
    // The buffer is not handed over (freep is 0). libzip reads it when zip_close runs, so parts
    // must stay alive and unchanged until then; they do, because the close happens inside this
    // call.
    zip_source_t* src = zip_source_buffer(za, p.bytes.data(), p.bytes.size(), 0);
    const zip_int64_t idx = src ? zip_file_add(za, p.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) {
      // A source that could not be added still belongs to the caller and is freed here.
      if (src) zip_source_free(src);
      const std::string why = zip_strerror(za);
      zip_discard(za);
      throw ExcelError("cannot add " + p.name + " to " + file.string() + ": " + why);
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 6);
  }
  // The data is compressed and written only at this point. If that fails, the archive handle is
  // still open and is discarded to release it.
  if (zip_close(za) != 0) {
    const std::string why = zip_strerror(za);
    zip_discard(za);
    throw ExcelError("cannot write " + file.string() + ": " + why);
  }
}

void WriteFileReplacing(const fs::path& target, const std::function<void(const fs::path& temp)>& write) {
  try {
    files::ReplaceFile(target, write);
  } catch (const files::ReplaceError& e) {
    // A ReplaceError from the files layer is rethrown as ExcelError carrying the same message.
    throw ExcelError(e.what());
  }
}

}  // namespace platform::excel
