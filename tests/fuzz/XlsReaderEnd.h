// How the .xls reader program ended, told from its wait status and what it wrote on its standard
// error. Its own failures exit with 1; a sanitizer report exits with kSanitizerExit, or aborts
// when the sanitizer's options ask for that (abort_on_error=1): either way the report decides
// whether it is FreeXL's known fault, before any signal counts as a finding.
#pragma once
#include <sys/wait.h>

#include <csignal>
#include <string>

namespace fuzz {

inline constexpr int kSanitizerExit = 86;

enum class XlsReaderEnd { Normal, KnownFreeXlFault, Finding };

// FreeXL is not ours: a damaged workbook makes it hand iconv or memcpy a length past a buffer of
// its own. A report whose access lies in that call, made straight from inside libfreexl, is that
// known fault and reads as an unreadable workbook; any other report is a finding.
inline bool KnownFreeXlFault(const std::string& report) {
  const size_t start = report.find("ERROR: AddressSanitizer");
  if (start == std::string::npos) return false;
  auto line = [&](const char* frame) {
    const size_t at = report.find(frame, start);
    return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at) - at);
  };
  const std::string call = line("    #0 "), caller = line("    #1 ");
  const bool intercepted = call.find("interceptor") != std::string::npos &&
                           (call.find("iconv") != std::string::npos || call.find("memcpy") != std::string::npos);
  return intercepted && caller.find("libfreexl.so") != std::string::npos;
}

inline XlsReaderEnd ClassifyXlsReaderEnd(int status, const std::string& standardError) {
  const bool sanitizerEnd = (WIFEXITED(status) && WEXITSTATUS(status) == kSanitizerExit) ||
                            (WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
  if (sanitizerEnd && KnownFreeXlFault(standardError)) return XlsReaderEnd::KnownFreeXlFault;
  if (WIFEXITED(status) && WEXITSTATUS(status) <= 1) return XlsReaderEnd::Normal;
  return XlsReaderEnd::Finding;
}

}  // namespace fuzz
