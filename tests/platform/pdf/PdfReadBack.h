// Reads a written PDF back with poppler's pdftotext -bbox: every word with its page and its box
// in millimetres from the page's bottom-left corner, as the documents place things.
#pragma once
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <vector>

namespace pdftest {

struct Word {
  int page = 0;  // from 1
  QString text;
  double left = 0, right = 0, top = 0, bottom = 0;  // mm, y upwards
};

struct ReadBack {
  bool ok = false;
  int pages = 0;
  std::vector<Word> words;
  // The first word equal to text (on page, when given).
  const Word* Find(const QString& text, int page = 0) const {
    for (const Word& w : words)
      if (w.text == text && (page == 0 || w.page == page)) return &w;
    return nullptr;
  }
  int Count(const QString& text) const {
    int n = 0;
    for (const Word& w : words) n += w.text == text;
    return n;
  }
};

inline bool HaveTool(const char* tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

// Renders a PDF's pages with poppler's pdftoppm at dpi into PNG files named from prefix: prefix.png
// for the first page alone (firstPageOnly), else prefix-1.png, prefix-2.png and so on. False when
// pdftoppm is missing, fails or takes over two minutes.
inline bool RenderPng(const QString& pdf, const QString& prefix, int dpi, bool firstPageOnly) {
  QStringList args{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png")};
  if (firstPageOnly) args << QStringLiteral("-singlefile");
  args << pdf << prefix;
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), args);
  return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline ReadBack Read(const QString& pdf) {
  ReadBack r;
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return r;
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression tag(
      QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
                     "xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
  constexpr double mm = 25.4 / 72.0;
  double height = 842;
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (!m.captured(1).isEmpty()) {
      ++r.pages;
      height = m.captured(2).toDouble();
      continue;
    }
    Word w;
    w.page = r.pages;
    w.left = m.captured(3).toDouble() * mm;
    w.top = (height - m.captured(4).toDouble()) * mm;
    w.right = m.captured(5).toDouble() * mm;
    w.bottom = (height - m.captured(6).toDouble()) * mm;
    w.text = m.captured(7).replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                 .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                 .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                 .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    r.words.push_back(w);
  }
  r.ok = true;
  return r;
}

}  // namespace pdftest

// Skips the current test when poppler's tools are not installed.
#define REQUIRE_POPPLER() \
  if (!pdftest::HaveTool("pdftotext") || !pdftest::HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils not installed"
