#pragma once
// What the build-time tools share: in reading their readable tables, the
// fields of a Tab-separated line and the stored (Shift-JIS) form of a text;
// and the way a tool ends on a fault.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace kv::tools {

// What stops a tool: the message names the file and line.
struct Failure {
  std::string message;
};

// The fields of a line separated by one Tab each; a line ending in a Tab has
// an empty last field.
inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

// A line of a readable table that holds something: where it stands
// ("file:line", for messages) and its fields.
struct TableLine {
  std::string where;
  std::vector<std::string> fields;
};

// The lines of a table file (UTF-8), a CR before a line's end taken off;
// empty lines and lines beginning with "#" are skipped.
inline std::vector<TableLine> ReadTableLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw Failure{"cannot read " + path.string()};
  std::vector<TableLine> lines;
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines.push_back({path.string() + ":" + std::to_string(lineNo), SplitTabs(line)});
  }
  return lines;
}

// The stored form of a text; a character without one stops the build.
inline std::string Stored(const std::string& utf8, const std::string& where) {
  std::string sjis = ToSjis(utf8);
  if (FromSjis(sjis) != utf8) throw Failure{where + ": a character has no Shift-JIS form: " + utf8};
  return sjis;
}

// A tool's main: runs `body`; a Failure (or any other exception) is written
// to standard error after the tool's name, and the tool answers 1.
template <class Body>
int RunTool(const char* name, Body body) {
  try {
    body();
  } catch (const Failure& f) {
    std::cerr << name << ": " << f.message << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kv::tools
