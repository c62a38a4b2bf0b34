// What the .xls reader process (xlsread/) writes on its standard output, read back by
// XlsSheetReader.cpp. Integers are little-endian; every record starts with its tag byte:
//   header  "TXLS1\n"
//   'N' u32 length, UTF-8 bytes      name of the first sheet
//   'n' u32 row, u32 column, f64     number
//   'd' u32 row, u32 column, u32 length, text    date, time or both: "YYYY-MM-DD", "HH:MM:SS"
//                                                or "YYYY-MM-DD HH:MM:SS"
//   't' u32 row, u32 column, u32 length, UTF-8 bytes   text
//   'X' u32 length, message          the file could not be read
//   'E'                              end of the sheet
// Rows and columns are 1-based.
#pragma once

namespace platform::excel::xlsread {

inline constexpr char kHeader[] = "TXLS1\n";
inline constexpr int kHeaderSize = 6;
inline constexpr char kName = 'N', kNumber = 'n', kDate = 'd', kText = 't', kFailure = 'X', kEnd = 'E';
inline constexpr char kProgramName[] = "tramanta-xlsread";

}  // namespace platform::excel::xlsread
