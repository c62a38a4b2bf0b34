/*
 * Checks ClassifyXlsReaderEnd against hand-built wait statuses and standard-error texts, with one
 * table row for each way the reader can end. The two reports differ only in frame #1: it lies
 * inside libfreexl.so in one and in the reader's own code in the other, so the same sanitizer
 * ending is either the known fault or a finding.
 */
#include "tests/fuzz/XlsReaderEnd.h"

#include <gtest/gtest.h>

namespace {

using fuzz::ClassifyXlsReaderEnd;
using fuzz::XlsReaderEnd;

// The exit code sits in the second byte of a wait status, so Exited(1) is 256 and WEXITSTATUS
// reads back 1.
int Exited(int code) { return code << 8; }
// A bare signal number in the low bits, with no core flag, is what WIFSIGNALED and WTERMSIG read
// as death by that signal.
int Signalled(int signal) { return signal; }

const std::string kFreeXlReport =
    "==4242==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000031\n"
    "READ of size 9 at 0x602000000031 thread T0\n"
    "    #0 0x7f1 in __interceptor_memcpy ../../../../src/libsanitizer/sanitizer_common/sanitizer_common_interceptors.inc:827\n"
    "    #1 0x7f2 in parse_SST (/usr/lib/x86_64-linux-gnu/libfreexl.so.1+0x5a1b)\n"
    "    #2 0x7f3 in freexl_open (/usr/lib/x86_64-linux-gnu/libfreexl.so.1+0x9c0e)\n";

const std::string kOwnReport =
    "==4242==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000031\n"
    "    #0 0x7f1 in __interceptor_memcpy ../../../../src/libsanitizer/sanitizer_common/sanitizer_common_interceptors.inc:827\n"
    "    #1 0x7f2 in main platform/excel/xlsread/XlsRead.cpp:80\n";

TEST(XlsReaderEnd, TheKnownFaultCountsHoweverTheSanitizerEndsTheReader) {
  struct Case {
    const char* what;
    int status;
    std::string text;
    XlsReaderEnd expected;
  };
  // SIGSEGV is a finding even with the FreeXL report, because only kSanitizerExit or SIGABRT lets
  // the report be consulted. Exit 2 is a finding because only codes 0 and 1 are normal.
  const Case cases[] = {
      {"read the workbook", Exited(0), "", XlsReaderEnd::Normal},
      {"refused the workbook", Exited(1), "not a readable .xls workbook", XlsReaderEnd::Normal},
      {"known fault, report's exit code", Exited(fuzz::kSanitizerExit), kFreeXlReport, XlsReaderEnd::KnownFreeXlFault},
      {"known fault, abort_on_error=1", Signalled(SIGABRT), kFreeXlReport, XlsReaderEnd::KnownFreeXlFault},
      {"own fault, report's exit code", Exited(fuzz::kSanitizerExit), kOwnReport, XlsReaderEnd::Finding},
      {"own fault, abort_on_error=1", Signalled(SIGABRT), kOwnReport, XlsReaderEnd::Finding},
      {"a crash whatever it wrote", Signalled(SIGSEGV), kFreeXlReport, XlsReaderEnd::Finding},
      {"an abort without a report", Signalled(SIGABRT), "terminate called", XlsReaderEnd::Finding},
      {"an exit code of its own", Exited(2), "", XlsReaderEnd::Finding},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyXlsReaderEnd(c.status, c.text), c.expected) << c.what;
}

}  // namespace
