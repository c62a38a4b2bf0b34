/*
 * Writes the MIF header in Begin, one column line per AddField with "Data" after the last, then
 * for each record its geometry object in the .mif and its attribute row in the .mid, so the n-th
 * object and the n-th row belong together. The row is written with the record header, and the
 * object comes from the following WriteSection calls, or is "None" when there are no sections.
 * Finish closes both files; Abort deletes them.
 */
#include "engine/gis/GISWriteMIF.h"

#include "engine/gis/GisText.h"

namespace kvnet {


void TGISWriteMIF::Begin(int32_t fieldCount, uint8_t mode) {
  TGISWrite::Begin(fieldCount, mode);
  // The caller's Compact is overridden, so the !Compact checks below always pass for this writer.
  Compact = false;
  try {
    mif_.Create(BaseFileName + ".mif");
    mid_.Create(BaseFileName + ".mid");
    mif_.WriteLine("Version 300");
    mif_.WriteLine("Delimiter \",\"");
    // The CoordSys clause is left out when the table has no geometry.
    if (!CoordSys.empty() && mode != gm_None) mif_.WriteLine(GisToCp1252(CoordSys));
    mif_.WriteLine("Columns " + std::to_string(fieldCount));
  } catch (...) {
    // A writer that could not create its output is not open, and leaves nothing behind.
    open_ = false;
    try {
      mif_.Close();
      mid_.Close();
    } catch (...) {
    }
    GisDeleteFile(BaseFileName + ".mif");
    GisDeleteFile(BaseFileName + ".mid");
    throw;
  }
}

void TGISWriteMIF::AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals) {
  TGISWrite::AddField(name, type, width, decimals);
  std::string t;
  switch (type) {
    case ft_Char: t = " Char(" + std::to_string(width) + ")"; break;
    case ft_Integer: t = " Integer"; break;
    case ft_Smallint: t = " Smallint"; break;
    case ft_Decimal: t = " Decimal(" + std::to_string(width) + "," + std::to_string(decimals) + ")"; break;
    case ft_Float: t = " Float"; break;
    case ft_Date: t = " Date"; break;
    case ft_Logical: t = " Logical"; break;
    default: break;
  }
  if (!t.empty()) mif_.WriteLine("  " + GisMifColumnName(GisToCp1252(name)) + t);
  // "Data" follows the last declared field; a field of an unrecognised type is counted but gets no
  // column line.
  if (FieldsAdded() == FieldCount()) mif_.WriteLine("Data");
}

// A row is one line of the MID file: a line break or NUL inside it would split or end the record.
void TGISWriteMIF::WriteMidRow(const std::string& row) {
  mid_.WriteLine(GisMidRow(GisToCp1252(row), FieldCount()));
}

void TGISWriteMIF::WriteRecordHeader(int32_t sectionCount, const std::string& row) {
  TGISWrite::WriteRecordHeader(sectionCount, row);
  if (sectionCount == 0 || Mode() == gm_None) mif_.WriteLine("None");
  WriteMidRow(row);
}

void TGISWriteMIF::WritePen() {
  // A pen width from 8 to 10, like the default pen, writes no Pen clause.
  if (Pen.Width >= 8 && Pen.Width <= 10) return;
  if (Pen == TGISPen{}) return;
  mif_.WriteLine("    Pen(" + std::to_string(Pen.Width) + "," + std::to_string(Pen.Pattern) + "," +
                 std::to_string(Pen.Colour) + ")");
}

void TGISWriteMIF::WriteSection(int32_t ring, const TSegments& s) {
  TGISWrite::WriteSection(ring, s);
  // j already includes this section, so j == 1 marks a record's first section and j == k its last.
  const int32_t j = SectionsReceived(), k = SectionCount(), h = s.LastIndex;
  const uint8_t m = Mode();
  // A polyline record made of one two-point section is written as a single Line object.
  if (j == 1 && k == 1 && m == gm_PLine && h == 1) {
    mif_.WriteLine("Line " + GisNumberToText(s.Points[0].X) + " " + GisNumberToText(s.Points[0].Y) + " " +
                   GisNumberToText(s.Points[1].X) + " " + GisNumberToText(s.Points[1].Y));
  } else {
    if (j == 1 && m == gm_PLine && k > 1) mif_.WriteLine("Pline multiple " + std::to_string(k));
    // Written without a line end, so the point count below follows "Pline " on the same line.
    if (j == 1 && m == gm_PLine && k == 1) mif_.Write("Pline ");
    if (j == 1 && m == gm_Region) mif_.WriteLine("Region " + std::to_string(k));
    // Each section is its point count and then one "x y" line per point; two three-point sections
    // under "Pline multiple 2" give "3", three lines, "3", three lines.
    mif_.WriteLine(std::to_string(h + 1));
    std::string line;
    for (int32_t i = 0; i <= h; ++i) {
      line = GisNumberToText(s.Points[i].X);
      line += ' ';
      line += GisNumberToText(s.Points[i].Y);
      mif_.WriteLine(line);
    }
  }
  // Style clauses close the object, so they follow only the record's last section.
  if (j == k && !Compact) {
    if (m == gm_Region && !(Brush == TGISBrush{}))
      mif_.WriteLine("    Brush(" + std::to_string(Brush.Pattern) + "," + std::to_string(Brush.ForeColour) + "," +
                     std::to_string(Brush.BackColour) + ")");
    WritePen();
  }
}

void TGISWriteMIF::WriteLine(const std::string& row, double x1, double y1, double x2, double y2) {
  mif_.WriteLine("Line " + GisNumberToText(x1) + " " + GisNumberToText(y1) + " " + GisNumberToText(x2) + " " +
                 GisNumberToText(y2));
  if (!Compact) WritePen();
  WriteMidRow(row);
}

void TGISWriteMIF::WritePoint(const std::string& row, double x, double y) {
  mif_.WriteLine("Point " + GisNumberToText(x) + " " + GisNumberToText(y));
  if (!Compact)
    mif_.WriteLine("    Symbol(" + std::to_string(Symbol.Shape) + "," + std::to_string(Symbol.Colour) + "," +
                   std::to_string(Symbol.Size) + ")");
  WriteMidRow(row);
}

void TGISWriteMIF::Finish() {
  TGISWrite::Finish();
  if (open_) {
    open_ = false;
    // Both files are closed even when the first close fails; the first failure is reported.
    std::exception_ptr err;
    try {
      mif_.Close();
    } catch (...) {
      err = std::current_exception();
    }
    try {
      mid_.Close();
    } catch (...) {
      if (!err) err = std::current_exception();
    }
    if (err) std::rethrow_exception(err);
  }
}

void TGISWriteMIF::Abort() {
  TGISWrite::Abort();
  GisDeleteFile(BaseFileName + ".mif");
  GisDeleteFile(BaseFileName + ".mid");
}

}  // namespace kvnet
