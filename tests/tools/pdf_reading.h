#pragma once
// A printed page read back from its PDF with poppler-utils: its size and
// words with their boxes (pdftotext -bbox), and the widths of its solid
// stroked lines (pdftocairo -svg), in points.
#include <cmath>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tools/command_output.h"

namespace kv::test {

struct PdfWord {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct PdfPage {
  double width = 0, height = 0;
  std::vector<PdfWord> words;
};

// The text of an XML attribute or element taken back from its escapes.
inline std::string XmlText(std::string s) {
  const std::pair<const char*, const char*> escapes[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : escapes)
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) s.replace(at, std::string(from).size(), to);
  return s;
}

inline std::string PageOption(int page) {
  return " -f " + std::to_string(page) + " -l " + std::to_string(page) + " ";
}

// Page `page` (1-based) of `pdf`: its size and its words.
inline PdfPage PdfPageRead(const std::string& pdf, int page) {
  PdfPage p;
  const std::string html = Capture("pdftotext -bbox" + PageOption(page) + "'" + pdf + "' - 2>/dev/null");
  std::smatch m;
  if (std::regex_search(html, m, std::regex(R"#(<page width="([0-9.]+)" height="([0-9.]+)")#"))) {
    p.width = std::atof(m[1].str().c_str());
    p.height = std::atof(m[2].str().c_str());
  }
  const std::regex word(R"#(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)#");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    const std::smatch& w = *it;
    p.words.push_back({XmlText(w[5].str()), std::atof(w[1].str().c_str()), std::atof(w[2].str().c_str()),
                       std::atof(w[3].str().c_str()), std::atof(w[4].str().c_str())});
  }
  return p;
}

// The widths of the solid lines stroked on page `page`, in hundredths of a
// point (a path's width scaled by its transform); dashed and dotted lines are
// left out.
inline std::set<long> PdfSolidLineWidths(const std::string& pdf, int page) {
  const std::string svg = Capture("pdftocairo -svg" + PageOption(page) + "'" + pdf + "' - 2>/dev/null");
  std::set<long> widths;
  const std::regex path(R"(<path[^>]*>)");
  const std::regex width(R"(stroke-width[:=]"?([0-9.]+))");
  const std::regex scale(R"#(transform="matrix\(([0-9.]+),)#");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    std::smatch w, m;
    if (tag.find("stroke-dasharray") != std::string::npos || !std::regex_search(tag, w, width)) continue;
    const double factor = std::regex_search(tag, m, scale) ? std::atof(m[1].str().c_str()) : 1.0;
    widths.insert(std::lround(std::atof(w[1].str().c_str()) * factor * 100));
  }
  return widths;
}

}  // namespace kv::test
