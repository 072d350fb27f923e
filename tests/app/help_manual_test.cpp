// The manual against the program: every menu item of the editor is named in
// it by its caption, and every menu path it writes leads to an item the
// program shows, none it hides; its menu table gives each item with the
// editions that show it; its keyboard table lists exactly the keys the sheet
// and the menus act on; the texts it quotes as the program's are the
// program's; its formula examples compute as it says; its toolbar table
// names every button; the record limit it gives is the program's; and its
// pages and its contents name the same files. What it says of single
// commands is held to the program where a page could say it wrongly: the
// starts of a statement the formula page says are refused, what the expense
// row and Ｙ計算 do with a rate, the questions of leaving the estimate, the
// titles of the recovery steps, the cover tool, the print dialogs' page
// numbers and lines, and the menus' access keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_shutdown.h"
#include "app/help_manual_files.h"
#include "app/help_search.h"
#include "calc/calc_fixture.h"
#include "calc/equipment/equipment_definitions.h"
#include "calc/equipment/equipment_rows.h"
#include "calc/formula_evaluate.h"
#include "calc/special_rows.h"
#include "calc/y_calc.h"
#include "calc/zoku_unit_round.h"
#include "core/number_text.h"
#include "classify/kv_siwa_frm.h"
#include "editor/cover_handoff.h"
#include "editor/editing_keys_fixture.h"
#include "editor/siwake_code_columns.h"
#include "editor/siwake_file_create.h"
#include "editor/editor_close.h"
#include "editor/grid_key_table.h"
#include "editor/toolbars/toolbar_tables.h"
#include "platform/codepage.h"
#include "platform/grid/grid_keys.h"
#include "print/p1_setup.h"
#include "print/print_ranges.h"
#include "print/p2_setup.h"
#include "reference/ref_window.h"
#include "sheet/level_navigation.h"
#include "sheet/edit_fixture.h"
#include "state/menu_model.h"
#include "state/base_text.h"
#include "state/menu_rules.h"
#include "state/program_state.h"
#include "storage/file_command_fixture.h"
#include "storage/file_command_steps.h"
#include "storage/file_new.h"
#include "storage/file_open.h"
#include "storage/file_save.h"
#include "storage/recover_wizard.h"
#include "storage/recovery_fixture.h"
#include "storage/row_record.h"
#include "support/build_paths.h"
#include "support/scripted_ui.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

using test::ReadText;
const stdfs::path& kManual = test::kManualFolder;

// What a reader sees of all the pages together.
std::string ManualText() {
  std::string text;
  for (const auto& e : stdfs::directory_iterator(kManual))
    if (e.path().extension() == ".html") text += HelpPlainText(ReadText(e.path())) + "\n";
  return text;
}

// A caption as the manual writes it: no accelerator "(&F)", no "...", blanks
// made one.
std::string Spoken(std::string caption) {
  caption = std::regex_replace(caption, std::regex(R"(\(&.\))"), "");
  caption = std::regex_replace(caption, std::regex(R"(\.\.\.)"), "");
  caption = std::regex_replace(caption, std::regex(R"( +)"), " ");
  while (!caption.empty() && caption.back() == ' ') caption.pop_back();
  return caption;
}

// The items a user can see, a hidden menu hiding everything in it.
void VisibleItems(const std::vector<MenuItem>& items, std::vector<const MenuItem*>& out) {
  for (const MenuItem& m : items) {
    if (!m.visible || m.IsSeparator()) continue;
    out.push_back(&m);
    VisibleItems(m.items, out);
  }
}

TEST(HelpManual, NamesEveryMenuItemOfTheEditor) {
  const std::string text = ManualText();
  const EditorMenus menus = EditorMenuTree();
  std::vector<const MenuItem*> items;
  VisibleItems(menus.bar, items);
  ASSERT_FALSE(items.empty());
  for (const MenuItem* m : items) {
    const std::string caption = Spoken(m->caption);
    // The recent estimates and the paper forms are numbers filled in later.
    if (std::regex_match(caption, std::regex("[0-9]+"))) continue;
    EXPECT_NE(text.find(caption), std::string::npos) << m->name << "(" << m->index << ") " << caption;
  }
}

// The keys of the manual's keyboard table, as "Shift+F1", "Ctrl+Home", "F9".
std::set<std::string> ManualKeys() {
  const std::string page = ReadText(kManual / "keys.html");
  const size_t from = page.find("<table class=\"keys\">");
  const std::string table = page.substr(from, page.find("</table>", from) - from);
  std::set<std::string> keys;
  static const std::regex row(R"(<tr><td>([^<]+)</td>)");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it)
    keys.insert((*it)[1]);
  return keys;
}

class HelpManualKeys : public test::EditingKeysFixture {};

// A key is a command of the sheet when the first row of the key table that
// takes it does something of its own; the rows of modifier keys, of a commit
// under way, of the grid's own moves and of every other key leave it to the
// grid. A key with Shift or Ctrl is a key of its own when another row takes
// it than takes the key alone.
TEST_F(HelpManualKeys, TheKeyboardTableMatchesTheKeysTheProgramActsOn) {
  using namespace gridkey;
  const std::set<std::string> passOn = {"1", "2", "12", "21"};
  std::map<std::string, int> names = {{"Enter", kReturn}, {"Esc", kEscape}, {"Delete", kDelete},
                                      {"Backspace", kBack}, {"Tab", kTab},   {"Home", kHome},
                                      {"End", kEnd},        {"Up", kUp},     {"Down", kDown},
                                      {"Left", kLeft},      {"Right", kRight}, {"PageUp", kPageUp},
                                      {"PageDown", kPageDown}, {"Insert", kInsert}, {"Space", kSpace}};
  for (int f = 1; f <= 12; ++f) names["F" + std::to_string(f)] = kF1 + f - 1;
  auto decide = [&](int key, bool shift, bool ctrl) {
    int k = key;
    KeyPress press{k, shift, ctrl};
    for (const KeyTableRow& r : EditorKeyTable())
      if (r.matches(g, press)) return r.id;
    return std::string();
  };
  std::set<std::string> acted;
  for (const auto& [name, key] : names) {
    const std::string alone = decide(key, false, false);
    if (!passOn.count(alone)) acted.insert(name);
    for (const auto& [prefix, shift, ctrl] : {std::tuple{"Shift+", true, false}, std::tuple{"Ctrl+", false, true}}) {
      const std::string with = decide(key, shift, ctrl);
      if (!passOn.count(with) && with != alone) acted.insert(prefix + name);
    }
  }
  // The menus' shortcut keys.
  const EditorMenus menus = EditorMenuTree();
  std::vector<const MenuItem*> items;
  VisibleItems(menus.bar, items);
  for (const MenuItem* m : items)
    if (!m->shortcut.empty()) acted.insert(m->shortcut);

  EXPECT_EQ(ManualKeys(), acted);
}

// The HTML of a section of a page: from its heading to the next heading of
// its level.
std::string SectionHtml(const std::string& page, const std::string& heading) {
  const std::string html = ReadText(kManual / page);
  std::smatch m;
  if (!std::regex_search(html, m, std::regex("<h2[^>]*>" + heading + "</h2>"))) return {};
  const size_t from = size_t(m.position(0));
  return html.substr(from, html.find("<h2", from + 1) - from);
}

// A section of a page as the reader sees it: from its heading to the next.
std::string Section(const std::string& page, const std::string& heading) {
  return HelpPlainText(SectionHtml(page, heading));
}

// Where the manual places things, against the program: the ways down a level
// (F9, a row header, the tree; the toolbar's green down arrow is 自動改行下),
// where the recent estimates stand in the File menu, and what the master
// list's print dialog offers (no printer of its own).
TEST(HelpManual, SaysWhereThingsAreAsTheProgramHasThem) {
  const std::string down = Section("levels.html", "内訳へ降りる");
  ASSERT_FALSE(down.empty());
  EXPECT_NE(down.find("F9"), std::string::npos);
  const ToolButtonDef* arrow = FindToolButton(BasicToolbarTable(), "UNDER");
  ASSERT_NE(arrow, nullptr);
  EXPECT_NE(down.find(std::string(arrow->tooltip)), std::string::npos) << down;
  EXPECT_FALSE(std::regex_search(down, std::regex("ツールバー[^。]*降ります"))) << down;

  // The item the recent estimates stand above, as the File menu has it.
  const EditorMenus menus = EditorMenuTree();
  std::string below;
  for (const MenuItem& m : menus.At("Menu_1").items)
    if (m.index > 21 && !m.IsSeparator() && below.empty()) below = Spoken(m.caption);
  ASSERT_EQ(below, "Korvaneの終了");
  const std::string start = HelpPlainText(ReadText(kManual / "start.html"));
  const size_t recent = start.find("最近使った見積");
  ASSERT_NE(recent, std::string::npos);
  const std::string sentence = start.substr(start.rfind("。", recent) + 1, start.find("。", recent) - start.rfind("。", recent));
  EXPECT_NE(sentence.find(below), std::string::npos) << sentence;
  EXPECT_EQ(sentence.find("開く の下"), std::string::npos) << sentence;

  // The master list's print dialog: its controls, and no printer among them.
  const std::string classify = HelpPlainText(ReadText(kManual / "classify.html"));
  const size_t dialog = classify.find("仕訳マスタ印刷");
  ASSERT_NE(dialog, std::string::npos);
  const std::string print = classify.substr(dialog, classify.find("合計行はありません", dialog) - dialog);
  for (const char* control : {"用紙の種類", "ページ付き印刷", "印刷部数"})
    EXPECT_NE(print.find(control), std::string::npos) << control;
  EXPECT_NE(print.find("プリンタを選ぶ欄はありません"), std::string::npos) << print;
}

TEST(HelpManual, ThePagesAndTheContentsNameTheSameFiles) {
  const std::set<std::string> named = test::ContentsPages();
  std::set<std::string> pages;
  for (const auto& e : stdfs::directory_iterator(kManual))
    if (e.path().extension() == ".html") pages.insert(e.path().filename().string());
  EXPECT_EQ(named, pages);
  // Every link between pages and every picture points at a file that is there.
  static const std::regex link(R"((?:href|src)="([^"#:]+))");
  for (const std::string& page : pages) {
    const std::string html = ReadText(kManual / page);
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(stdfs::is_regular_file(kManual / (*it)[1].str())) << page << " -> " << (*it)[1];
  }
}

// ---- The menu paths, the hidden items and the menu table ----

// The editor's menus in every edition (system kinds 1 .. 4, the special
// print option off and on), as the load shows them.
struct EditionMenus {
  int kind;
  bool specialPrint;
  EditorMenus menus;
};
std::vector<EditionMenus> EveryEditionMenus() {
  std::vector<EditionMenus> all;
  for (bool special : {false, true})
    for (int kind = 1; kind <= 4; ++kind) {
      EditorMenus m = EditorMenuTree();
      ApplyEditionMenus(m, kind, special);
      all.push_back({kind, special, std::move(m)});
    }
  return all;
}

// What may stand on either side of a name in the manual's running text.
bool NameDelimiterAt(const std::string& text, size_t at, bool before) {
  static const std::vector<std::string> kMarks = {" ", "、", "。", "「", "」", "（", "）", "：", "・", "―", "(", ")"};
  if (before ? at == 0 : at >= text.size()) return true;
  for (const std::string& m : kMarks) {
    if (before ? at >= m.size() && text.compare(at - m.size(), m.size(), m) == 0 : text.compare(at, m.size(), m) == 0)
      return true;
  }
  return false;
}

// The item a path step names: the shown child of `items` whose caption the
// text at `at` begins with (the longest of them), ending where a name ends.
const MenuItem* MenuPathStep(const std::vector<MenuItem>& items, const std::string& text, size_t at) {
  const MenuItem* found = nullptr;
  size_t length = 0;
  for (const MenuItem& m : items) {
    if (!m.visible || m.IsSeparator()) continue;
    const std::string caption = Spoken(m.caption);
    if (caption.size() > length && text.compare(at, caption.size(), caption) == 0 &&
        NameDelimiterAt(text, at + caption.size(), false)) {
      found = &m;
      length = caption.size();
    }
  }
  return found;
}

// Whether the path that begins at `at` ("計算行 > 全階層再計算", "画面 >
// 階層表示設定 > 階層 (横) 表示") leads from a shown menu to a shown item.
bool PathLeadsToAnItem(const EditorMenus& menus, const std::string& text, size_t at) {
  const std::vector<MenuItem>* items = &menus.bar;
  const std::string arrow = " > ";
  bool first = true;
  for (;;) {
    const MenuItem* step = MenuPathStep(*items, text, at);
    if (step == nullptr) return false;
    at += Spoken(step->caption).size();
    if (text.compare(at, arrow.size(), arrow) != 0) return !first;
    at += arrow.size();
    items = &step->items;
    first = false;
  }
}

// The parts of a page that speak of another window, cut out of it: the
// window's name (its `data-window`) with the part's plain text; what is left
// speaks of the editor.
std::vector<std::pair<std::string, std::string>> WindowParts(std::string& html) {
  std::vector<std::pair<std::string, std::string>> parts;
  static const std::regex open(R"re(<div data-window="([^"]+)">)re");
  std::smatch m;
  while (std::regex_search(html, m, open)) {
    const size_t from = size_t(m.position(0));
    const size_t close = html.find("</div>", from);
    if (close == std::string::npos) break;
    parts.push_back({m[1], HelpPlainText(html.substr(from, close - from))});
    html.erase(from, close + 6 - from);
  }
  return parts;
}

// Every path "ﾌｧｲﾙ > 開く" a page writes leads to an item its window shows:
// for the editor in some edition, for another window in that window's
// menus. A menu title must be written as the menu bar shows it.
TEST(HelpManual, EveryMenuPathLeadsToAnItemTheProgramShows) {
  const std::vector<EditionMenus> editions = EveryEditionMenus();
  std::vector<const EditorMenus*> editor;
  for (const EditionMenus& e : editions) editor.push_back(&e.menus);
  const EditorMenus master = SiwaMenuTree(), reference = RefMenuTree();
  const std::map<std::string, std::vector<const EditorMenus*>> windows = {{"仕訳マスタ", {&master}},
                                                                          {"参考画面", {&reference}}};
  int paths = 0;
  for (const std::string& page : test::ManualPageFiles()) {
    std::string html = ReadText(kManual / page);
    std::vector<std::pair<std::string, std::string>> parts = WindowParts(html);
    parts.insert(parts.begin(), {"", HelpPlainText(html)});
    for (const auto& [window, text] : parts) {
      const auto known = windows.find(window);
      ASSERT_TRUE(window.empty() || known != windows.end()) << page << ": no menus known of the window " << window;
      const std::vector<const EditorMenus*>& trees = window.empty() ? editor : known->second;
      for (size_t at = text.find("ファイル > "); at != std::string::npos; at = text.find("ファイル > ", at + 1))
        EXPECT_FALSE(NameDelimiterAt(text, at, true)) << page << ": the menu bar reads ﾌｧｲﾙ: " << text.substr(at, 40);
      std::set<std::string> titles;
      for (const EditorMenus* t : trees)
        for (const MenuItem& top : t->bar) titles.insert(Spoken(top.caption));
      for (const std::string& title : titles) {
        for (size_t at = text.find(title + " > "); at != std::string::npos; at = text.find(title + " > ", at + 1)) {
          if (!NameDelimiterAt(text, at, true)) continue;
          ++paths;
          bool leads = false;
          for (const EditorMenus* t : trees) leads = leads || PathLeadsToAnItem(*t, text, at);
          EXPECT_TRUE(leads) << page << ": " << text.substr(at, 60);
        }
      }
    }
  }
  EXPECT_GT(paths, 0);
}

// The items the program never shows in any edition are no menu items to the
// reader: the manual names none of them (a name two characters long or in
// Latin letters and digits only is too common a word to look for).
TEST(HelpManual, NamesNoMenuItemTheProgramHides) {
  std::set<std::string> shown, hidden;
  std::function<void(const std::vector<MenuItem>&, bool)> walk = [&](const std::vector<MenuItem>& items, bool seen) {
    for (const MenuItem& m : items) {
      if (m.IsSeparator()) continue;
      const bool visible = seen && m.visible;
      (visible ? shown : hidden).insert(Spoken(m.caption));
      walk(m.items, visible);
    }
  };
  for (const EditionMenus& e : EveryEditionMenus()) walk(e.menus.bar, true);
  std::set<std::string> never;
  for (const std::string& c : hidden) {
    const bool latin = std::all_of(c.begin(), c.end(), [](char ch) { return (ch & 0x80) == 0; });
    const auto characters = std::count_if(c.begin(), c.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
    if (!shown.count(c) && !latin && characters > 2) never.insert(c);
  }
  ASSERT_TRUE(never.count("ｽﾞｰﾑ設定値"));
  for (const std::string& page : test::ManualPageFiles()) {
    const std::string text = HelpPlainText(ReadText(kManual / page));
    for (const std::string& c : never)
      for (size_t at = text.find(c); at != std::string::npos; at = text.find(c, at + 1))
        EXPECT_FALSE(NameDelimiterAt(text, at, true) && NameDelimiterAt(text, at + c.size(), false))
            << page << " names the hidden item " << c << ": " << text.substr(at >= 30 ? at - 30 : 0, 90);
  }
}

// The cells of each data row of the page's table of that class (HTML).
std::vector<std::vector<std::string>> ManualTableRows(const std::string& page, const std::string& cls) {
  const std::string html = ReadText(kManual / page);
  const size_t from = html.find("<table class=\"" + cls + "\">");
  if (from == std::string::npos) return {};
  const std::string table = html.substr(from, html.find("</table>", from) - from);
  std::vector<std::vector<std::string>> rows;
  static const std::regex tr(R"(<tr>([\s\S]*?)</tr>)"), td(R"(<td>([\s\S]*?)</td>)");
  for (auto r = std::sregex_iterator(table.begin(), table.end(), tr); r != std::sregex_iterator(); ++r) {
    const std::string row = (*r)[1];
    std::vector<std::string> cells;
    for (auto c = std::sregex_iterator(row.begin(), row.end(), td); c != std::sregex_iterator(); ++c)
      cells.push_back((*c)[1]);
    if (!cells.empty()) rows.push_back(cells);
  }
  return rows;
}

// The editions in which a menu's item shows: system kinds 1 .. 4 with the
// special print option off, or all of them only with it on.
struct ItemEditions {
  std::set<int> kinds;
  bool specialPrint = false;
  bool operator==(const ItemEditions&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ItemEditions& e) {
  for (int k : e.kinds) os << k << " ";
  return os << (e.specialPrint ? "(SpecialPrintSpec)" : "");
}

// The menu table gives every item of every menu the program shows, with the
// editions that show it ("すべて", the kinds "1、3", or the special print
// option), as the program shows them.
TEST(HelpManual, TheMenuTableGivesEachItemWithTheEditionsThatShowIt) {
  std::map<std::pair<std::string, std::string>, ItemEditions> program;
  for (const EditionMenus& e : EveryEditionMenus()) {
    for (const MenuItem& top : e.menus.bar) {
      if (!top.visible) continue;
      for (const MenuItem& item : top.items) {
        const std::string caption = Spoken(item.caption);
        if (!item.visible || item.IsSeparator() || std::regex_match(caption, std::regex("[0-9]+"))) continue;
        ItemEditions& editions = program[{Spoken(top.caption), caption}];
        if (!e.specialPrint) editions.kinds.insert(e.kind);
        if (e.specialPrint && editions.kinds.empty()) editions.specialPrint = true;
      }
    }
  }
  for (auto& [item, editions] : program)
    if (!editions.kinds.empty()) editions.specialPrint = false;
    else editions.kinds = {1, 2, 3, 4};

  std::map<std::pair<std::string, std::string>, ItemEditions> manual;
  for (const std::vector<std::string>& row : ManualTableRows("menus.html", "menus")) {
    ASSERT_GE(row.size(), 3u);
    std::string item = HelpPlainText(row[1]);
    item = item.substr(0, item.find("（"));
    if (std::regex_match(item, std::regex("[0-9]+〜[0-9]+"))) continue;  // the recent estimates
    const std::string editions = HelpPlainText(row[2]);
    ItemEditions e;
    e.specialPrint = editions.find("SpecialPrintSpec") != std::string::npos;
    for (char c : editions)
      if (c >= '1' && c <= '4' && !e.specialPrint) e.kinds.insert(c - '0');
    if (editions == "すべて" || e.specialPrint) e.kinds = {1, 2, 3, 4};
    EXPECT_FALSE(e.kinds.empty()) << item << ": " << editions;
    manual[{HelpPlainText(row[0]), item}] = e;
  }
  for (const auto& [item, editions] : program) {
    const auto m = manual.find(item);
    if (m == manual.end()) {
      ADD_FAILURE() << "the menu table leaves out " << item.first << " > " << item.second;
      continue;
    }
    EXPECT_EQ(m->second, editions) << item.first << " > " << item.second;
  }
  for (const auto& [item, editions] : manual)
    EXPECT_TRUE(program.count(item)) << "the program shows no " << item.first << " > " << item.second;
}

// ---- The program's texts the manual quotes ----

// A text as both sides are compared: line breaks left out (the manual writes
// a message on one line), the accelerator marks "&" of captions left out
// (the menus show "(A)" for "(&A)"), runs of blanks made one.
std::string ComparedText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') continue;
    if (c == '&' && i + 1 < text.size() && std::isalnum(static_cast<unsigned char>(text[i + 1]))) continue;
    if ((c == ' ' || c == '\t') && !out.empty() && out.back() == ' ') continue;
    out += c == '\t' ? ' ' : c;
  }
  return out;
}

// The string literals of a C++ source, run together (a message is often
// built of several around the names filled in), escapes decoded.
std::string StringLiterals(const std::string& code) {
  std::string out;
  size_t i = 0;
  while (i < code.size()) {
    const char c = code[i];
    if (code.compare(i, 2, "//") == 0) {
      i = code.find('\n', i);
    } else if (code.compare(i, 2, "/*") == 0) {
      i = code.find("*/", i);
      if (i != std::string::npos) i += 2;
    } else if (c == 'R' && code.compare(i, 2, "R\"") == 0 && (i == 0 || !std::isalnum(static_cast<unsigned char>(code[i - 1])) || code[i - 1] == '8')) {
      const size_t open = code.find('(', i);
      const std::string close = ")" + code.substr(i + 2, open - i - 2) + "\"";
      const size_t end = code.find(close, open);
      out += code.substr(open + 1, end - open - 1);
      i = end + close.size();
    } else if (c == '\'') {
      // A digit separator ("32'000") or a character literal.
      if (i > 0 && std::isalnum(static_cast<unsigned char>(code[i - 1]))) {
        ++i;
        continue;
      }
      ++i;
      while (i < code.size() && code[i] != '\'') i += code[i] == '\\' ? 2 : 1;
      ++i;
    } else if (c == '"') {
      for (++i; i < code.size() && code[i] != '"'; ++i) {
        if (code[i] != '\\') {
          out += code[i];
          continue;
        }
        const char e = code[++i];
        if (e == 'n' || e == 'r') out += '\n';
        else if (e == 't') out += '\t';
        else out += e;
      }
      ++i;
    } else {
      ++i;
    }
    if (i == std::string::npos) break;
  }
  return out;
}

// Every text of the program's sources, each file's run apart from the next.
const std::string& ProgramTexts() {
  static const std::string texts = [] {
    std::string all;
    for (const auto& e : stdfs::recursive_directory_iterator(stdfs::path(test::kSourceDir) / "src")) {
      const std::string ext = e.path().extension().string();
      if (ext == ".cpp" || ext == ".h") all += ComparedText(StringLiterals(ReadText(e.path()))) + '\x01';
    }
    return all;
  }();
  return texts;
}

// The pieces of a quoted text the program holds as they stand: what lies
// between the names it fills in (<var>) and the parts left out ("…").
std::vector<std::string> QuotedPieces(const std::string& html) {
  static const std::regex filled(R"(<var>[\s\S]*?</var>|…)");
  std::vector<std::string> pieces;
  for (std::sregex_token_iterator it(html.begin(), html.end(), filled, -1), end; it != end; ++it) {
    std::string piece = ComparedText(HelpPlainText(std::string(*it)));
    while (!piece.empty() && piece.back() == ' ') piece.pop_back();
    if (!piece.empty()) pieces.push_back(piece);
  }
  return pieces;
}

// Every text the manual quotes as the program's own (its messages, window
// titles and labels, marked class "msg") is in the program as it stands.
TEST(HelpManual, TheTextsItQuotesAreTheProgramsOwn) {
  const std::string& program = ProgramTexts();
  ASSERT_NE(program.find("記録しますか?"), std::string::npos);
  ASSERT_EQ(program.find("記録しますかね"), std::string::npos);
  static const std::regex quoted(R"(<span class="msg">([\s\S]*?)</span>)");
  int texts = 0;
  for (const std::string& page : test::ManualPageFiles()) {
    const std::string html = ReadText(kManual / page);
    for (auto it = std::sregex_iterator(html.begin(), html.end(), quoted); it != std::sregex_iterator(); ++it) {
      ++texts;
      for (const std::string& piece : QuotedPieces((*it)[1]))
        EXPECT_NE(program.find(piece), std::string::npos) << page << ": 「" << piece << "」";
    }
  }
  EXPECT_GT(texts, 0);
}

// ---- The formula page's examples ----

// The answer of a formula alone, as a cell of level 1 takes it.
std::string FormulaAnswer(const std::string& formula) {
  test::ScriptedUi ui;
  ProgramState st(ui);
  return FromSjis(FormulaEvaluate(st, LevelContext{1, {}, {}}, "", ToSjis(formula)));
}

// The texts of the <code> elements of a piece of a page, as written (a
// blank they begin with kept).
std::vector<std::string> CodeTexts(const std::string& html) {
  static const std::regex code(R"(<code>([^<]*)</code>)");
  std::vector<std::string> codes;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), code); it != std::sregex_iterator(); ++it) {
    std::string text = (*it)[1];
    for (const auto& [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
      text = std::regex_replace(text, std::regex(entity), c);
    codes.push_back(text);
  }
  return codes;
}

// Each example of the formula page computes as the page says: "式 → 答え"
// gives that answer, and each example of an error (the cell's text, or each
// of its <code> elements) gives that error (its names filled in, as <var>
// stands for them).
TEST(HelpManual, TheFormulaExamplesComputeAsThePageSays) {
  const auto evaluate = FormulaAnswer;
  int examples = 0;
  for (const std::vector<std::string>& row : ManualTableRows("typing.html", "formulas")) {
    const std::string example = HelpPlainText(row.back());
    const size_t arrow = example.find(" → ");
    ASSERT_NE(arrow, std::string::npos) << example;
    EXPECT_EQ(evaluate(example.substr(0, arrow)), example.substr(arrow + 5)) << example;
    ++examples;
  }
  for (const std::vector<std::string>& row : ManualTableRows("typing.html", "errors")) {
    ASSERT_EQ(row.size(), 3u);
    std::vector<std::string> formulas = CodeTexts(row[2]);
    if (formulas.empty()) formulas = {HelpPlainText(row[2])};
    if (formulas.front() == "—") continue;  // one that takes too long to write
    std::string shown = std::regex_replace(HelpPlainText(std::regex_replace(row[0], std::regex("<var>[^<]*</var>"), "\x01")),
                                           std::regex(R"([.^$|()\[\]{}*+?\\])"), "\\$&");
    shown = std::regex_replace(shown, std::regex("\x01"), ".+");
    for (const std::string& formula : formulas) {
      const std::string result = evaluate(formula);
      EXPECT_TRUE(std::regex_search(result, std::regex("^" + shown))) << formula << " gives " << result;
      ++examples;
    }
  }
  EXPECT_GE(examples, 2);
}

// The starts of an assignment the formula page says are refused with
// 「Err変数定義間違ｲ」 (each a <code> of one character in the row's meaning)
// are exactly those, of the characters a statement may begin with, that the
// evaluator refuses so: a blank before a statement is read past.
TEST(HelpManual, NamesTheStartsThatRefuseAnAssignment) {
  std::set<std::string> named;
  std::string shown;
  for (const std::vector<std::string>& row : ManualTableRows("typing.html", "errors")) {
    if (HelpPlainText(row[0]) != "Err変数定義間違ｲ") continue;
    shown = HelpPlainText(row[0]);
    for (const std::string& code : CodeTexts(row[1]))
      if (code.size() == 1) named.insert(code);
  }
  ASSERT_FALSE(shown.empty());
  std::set<std::string> refused;
  for (const char* start : {" ", "+", "-", "*", "/", ".", "(", "[", "#", "0", "A", "="})
    if (FormulaAnswer(std::string(start) + "A=1") == shown) refused.insert(start);
  EXPECT_EQ(named, refused);
}

// ---- The toolbar table and the record limit ----

// The toolbar table names every button of both toolbars by the name the
// program shows over it, and no other.
TEST(HelpManual, TheToolbarTableNamesEveryButton) {
  std::set<std::string> program;
  for (std::span<const ToolButtonDef> table : {BasicToolbarTable(), ExtendedToolbarTable()})
    for (const ToolButtonDef& d : table)
      if (d.style != ToolButtonStyle::Separator) program.insert(std::string(d.tooltip));
  std::set<std::string> manual;
  for (const std::vector<std::string>& row : ManualTableRows("start.html", "toolbar")) {
    ASSERT_GE(row.size(), 2u);
    manual.insert(HelpPlainText(row[1]));
  }
  EXPECT_EQ(manual, program);
}

// Where the manual gives the number of records a level file of level 3 or
// deeper takes, the number is the program's, and it names the refusal.
TEST(HelpManual, TheRecordLimitItGivesIsTheProgramsOwn) {
  const std::string source = ReadText(stdfs::path(test::kSourceDir) / "src" / "storage" / "level_record_limit.cpp");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(source, m, std::regex(R"(kHexRecordLimit = ([0-9]+);)")));
  std::string limit = m[1];
  for (int at = int(limit.size()) - 3; at > 0; at -= 3) limit.insert(size_t(at), ",");
  for (const char* page : {"limits.html", "levels.html", "files.html"}) {
    const std::string text = HelpPlainText(ReadText(kManual / page));
    const size_t refusal = text.find("記録できる最大行数を越えました。");
    ASSERT_NE(refusal, std::string::npos) << page;
    EXPECT_NE(text.find(limit + " レコード"), std::string::npos) << page << ": " << limit;
  }
  EXPECT_NE(Section("limits.html", "記録できる行の数").find(limit), std::string::npos);
}

// The examples the options page gives of 小数点以下の０を表示 unticked
// ("1.00 は 1") are what a 2-decimal column shows of those values.
TEST(HelpManual, TheDecimalZeroExamplesAreWhatTheSheetShows) {
  const std::string text = HelpPlainText(ReadText(kManual / "options.html"));
  const size_t option = text.find("小数点以下の０を表示（");
  ASSERT_NE(option, std::string::npos);
  const std::string said = text.substr(option, text.find("）", option) - option);
  static const std::regex example(R"(([0-9]+\.[0-9]+) は ([0-9.]+))");
  int examples = 0;
  for (auto it = std::sregex_iterator(said.begin(), said.end(), example); it != std::sregex_iterator(); ++it) {
    std::string shown = (*it)[1].str();
    NumCommaFormat(shown, NumColumnFor(8, "2", " "));
    EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), (*it)[2].str()) << (*it)[0].str();
    ++examples;
  }
  EXPECT_GE(examples, 1) << said;
}

// ---- Single commands, held to the program ----

// The plain text of each <li> of a piece of a page (lists not nested).
std::vector<std::string> ListItems(const std::string& html) {
  static const std::regex item(R"(<li>([\s\S]*?)</li>)");
  std::vector<std::string> items;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), item); it != std::sregex_iterator(); ++it)
    items.push_back(ComparedText(HelpPlainText((*it)[1].str())));
  return items;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The leaving section gives each way of leaving the question the program
// asks on it: the end of the program and the window's close box ask whether
// to save and end, the other ways whether to save.
TEST(HelpManual, GivesEachWayOfLeavingItsQuestion) {
  const std::string name = "見積名";  // as the page writes the name it fills in
  test::ScriptedUi ui;
  ProgramState st(ui);
  st.PackedExt = ".YZH";
  st.CurrentFilePath = "/data/" + name + ".YZH";
  const std::string onEnd = ComparedText(SaveOnCloseQuestion(name));
  const std::string onLeave = ComparedText(PendingChangesQuestion(st));
  ASSERT_NE(onEnd, onLeave);
  const std::vector<std::string> items = ListItems(SectionHtml("files.html", "見積を閉じるとき"));
  const std::pair<const char*, const std::string*> roads[] = {
      {"Korvaneの終了", &onEnd},  {"閉じるボタン", &onEnd},   {"開く", &onLeave},
      {"新規作成", &onLeave},     {"最近使った見積", &onLeave}, {"仕訳ﾌｧｲﾙ作成", &onLeave}};
  for (const auto& [road, question] : roads) {
    const auto item = std::find_if(items.begin(), items.end(), [&](const std::string& i) { return Has(i, road); });
    ASSERT_NE(item, items.end()) << road;
    EXPECT_TRUE(Has(*item, *question)) << road << ": " << *item;
    EXPECT_FALSE(Has(*item, question == &onEnd ? onLeave : onEnd)) << road << ": " << *item;
  }
}

// An estimate another machine took over by forced editing, with changes
// recorded here and not yet saved.
class HelpManualTakenOver : public test::FileCommandTest {
 protected:
  const std::string name = "見積名";  // as the page writes the name it fills in
  void SetUp() override {
    FileCommandTest::SetUp();
    test::SiwakeCodeColumns(st);
    a.StartNamed(data, name, {"X1", "X2"});
    a.SetTexts(1, {"X1", "X2", "X3"});
    ASSERT_TRUE(RecordSheet(st));
    st.PackPending = true;
    shared.Write("DATA/" + name + ".$$$", "MACHINE-B\r\n");
  }
};

// The section on estimates in use gives each way of saving such an estimate
// the message the program shows on it (its first line), and speaks of the
// name box exactly where the program opens it: a save, the ways to another
// estimate and the end of the program offer it, the classification file
// only tells; none of them leaves the estimate.
TEST_F(HelpManualTakenOver, GivesEachWayOfSavingItTheProgramsAnswer) {
  struct Road {
    const char* named;  // as the page names it
    bool leaves;        // asks first whether to save (Yes)
    int answer;         // to the message on the lock
    bool nameBox;       // then opens the name box of Save As (cancelled)
    std::function<void()> run;
  };
  const Road roads[] = {
      {"上書き保存", false, vbOK, true, [this] { FileSaveRun(st); }},
      {"開く", true, vbOK, true, [this] { FileOpen(st); }},
      {"新規作成", true, vbOK, true, [this] { FileNew(st); }},
      {"仕訳ﾌｧｲﾙ作成", true, vbOK, false, [this] { SiwakeFileCreate(st); }},
      {"Korvaneの終了", false, vbYes, true, [this] {
         bool ok = true;
         try {
           AppShutdown(st, ok, ShutdownSteps{});
         } catch (const ProgramEnded&) {
           ADD_FAILURE() << "the program ended";
         }
       }},
  };
  const std::vector<std::string> items = ListItems(SectionHtml("files.html", "使用中の見積"));
  for (const Road& road : roads) {
    SCOPED_TRACE(road.named);
    const size_t shown = ui.Prompts().size();
    if (road.leaves) ui.AnswerMsgBox(vbYes, "の内容は変更されています。");
    ui.AnswerMsgBox(road.answer, name);
    if (road.nameBox) ui.AnswerSaveDialog(std::nullopt);
    road.run();
    std::string message, nameBox;
    for (size_t i = shown; i < ui.Prompts().size(); ++i) {
      const test::Prompt& p = ui.Prompts()[i];
      if (p.kind == test::PromptKind::MsgBox) message = p.text.substr(0, p.text.find('\r'));
      if (p.kind == test::PromptKind::SaveDialog) nameBox = p.text;
    }
    ui.ExpectAllAnswered();
    EXPECT_EQ(st.CurrentFilePath, Data(name + ".YZH"));  // still the same estimate

    const auto item = std::find_if(items.begin(), items.end(), [&](const std::string& i) {
      return Has(i.substr(0, i.find("：")), road.named);
    });
    ASSERT_NE(item, items.end());
    EXPECT_TRUE(Has(*item, ComparedText(message))) << message << "\n" << *item;
    const std::string anyNameBox = "TheKorvaneのﾌｧｲﾙ名入力";
    EXPECT_EQ(Has(*item, anyNameBox), road.nameBox) << *item;
    if (road.nameBox) {
      EXPECT_TRUE(Has(*item, ComparedText(nameBox))) << nameBox;
    }
  }
}

class HelpManualGoingDown : public test::FileCommandTest {};

// The way down from a row never recorded, as the section on going down gives
// it: a row typed in makes the sheet changed, so the question to record comes
// first. Its はい records the row and asks nothing more; its いいえ brings the
// question the page names for such a row, whose はい records the sheet (the
// row with it) and goes down.
TEST_F(HelpManualGoingDown, AsksAboutARowNeverRecordedAsThePageSays) {
  const std::string changed = "記録後に下の階層に移動しますか?";
  const std::string never = "記録後に下の階層へ移動して下さい";
  const std::vector<std::string> items = ListItems(SectionHtml("levels.html", "内訳へ降りる"));
  const auto item = std::find_if(items.begin(), items.end(), [&](const std::string& i) { return Has(i, never); });
  ASSERT_NE(item, items.end());
  EXPECT_TRUE(Has(*item, "前の問いに いいえ と答えると")) << *item;
  EXPECT_TRUE(Has(*item, "前の問いに はい と答えたときは、その行も記録されるので、この問いは出ません")) << *item;

  for (const int first : {vbYes, vbNo}) {
    SCOPED_TRACE(first == vbYes ? "はい" : "いいえ");
    a.StartNamed(data, "見積名", {"工事"});
    std::string& row = st.SheetRows[2];
    const std::string text = ToSjis("新しい行");
    row.replace(static_cast<size_t>(st.ColStart[1][1] - 1), text.size(), text);
    st.UsedRows = 2;
    st.CurrentRow = 2;
    st.SheetModified = true;
    const size_t shown = ui.Prompts().size();
    ui.AnswerMsgBox(first, changed);
    if (first == vbNo) ui.AnswerMsgBox(vbYes, never);
    LevelDown(st, nullptr);
    ui.ExpectAllAnswered();
    std::vector<std::string> asked;
    for (size_t i = shown; i < ui.Prompts().size(); ++i)
      if (ui.Prompts()[i].kind == test::PromptKind::MsgBox) asked.push_back(ui.Prompts()[i].text);
    const std::vector<std::string> expected =
        first == vbYes ? std::vector<std::string>{changed} : std::vector<std::string>{changed, never};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(st.CurrentLevel, 2);
    EXPECT_EQ(a.Text(2, 1), "新しい行");  // the heading, copied from the row as recorded
  }
}

// The equipment edition's rounding of a negative amount and the overhead
// row's 「#」, each as the calculation page's example gives it, with the
// column layout and definitions that come with the program.
class HelpManualEquipment : public test::CalcFixture {
 protected:
  void SetUp() override {
    st.SystemKind = 1;
    ASSERT_TRUE(ColumnDefRead(st, std::string(test::kProgramDir) + "/KVSETUBI"));
    Build();
    SbClearDefinitions(st);
    SbLoadDefinitions(st, std::string(test::kProgramDir) + "/VEZ_SIKI.DAT");
  }
  // The column of level 1 with that heading.
  int Column(const std::string& heading) const {
    const std::string& caption = st.LevelCaption[1];
    for (int c = 1; c <= st.ColCount[1]; ++c) {
      const std::string field = FromSjis(caption.substr(size_t(st.ColStart[1][c] - 1), size_t(st.ColWidth[1][c])));
      if (field.substr(0, field.find_last_not_of(' ') + 1) == heading) return c;
    }
    ADD_FAILURE() << heading;
    return 1;
  }
  // A number as the page writes it: "−3,300" is -3300.
  static std::string Plain(std::string shown) {
    shown = std::regex_replace(shown, std::regex("−"), "-");
    return std::regex_replace(shown, std::regex(","), "");
  }
};

TEST_F(HelpManualEquipment, TheRoundingAndOverheadExamplesComputeAsThePageSays) {
  const std::string page = HelpPlainText(SectionHtml("calc.html", "設備版の計算（集計記号と丸め）"));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(page, m, std::regex("（([JHSMTO]) で (−[0-9,]+) は (−[0-9,]+)）"))) << page;
  EXPECT_EQ(UnitRounded(m[1].str(), Plain(m[2])), Plain(m[3]));

  ASSERT_TRUE(std::regex_search(page, m, std::regex("規格「#」、単位「([0-9]+)」の諸経費計算行は、.*?。ほかの行の金額が "
                                                    "([0-9,]+) 円、消耗品雑材行が ([0-9,]+) 円.*?なら、([0-9,]+) 円です")))
      << page;
  const int name = Column("名称"), spec = Column("規格"), unit = Column("単位"), amount = Column("金額");
  Sheet({Row(1, ' ', {{name, "工事"}, {amount, Plain(m[2])}}),
         Row(1, 'S', {{name, "消耗品雑材"}, {spec, "#"}, {amount, Plain(m[3])}}),
         Row(1, 'Z', {{name, "諸経費"}, {spec, "#"}, {unit, m[1].str()}})});
  ASSERT_TRUE(CalcExpenseRows(st, false));
  EXPECT_EQ(Cell(3, 1, amount), Plain(m[4]));
}

class HelpManualRecovery : public test::RecoveryFixture {};

// The recovery section gives the steps under the titles the recovery window
// shows them with, in their order, and calls the window by no other name.
TEST_F(HelpManualRecovery, NamesTheRecoveryStepsByTheirTitles) {
  SimpleJob("ABC");
  RecoverWizard wizard(st, ctx);
  ASSERT_TRUE(wizard.Form_Load());
  std::vector<std::string> titles{wizard.View().caption};
  ui.AnswerModal(std::string(kChangeWindow), [this] { RecoverProgressRun(st, ctx); });
  for (int step = 0; step < 3; ++step) {
    wizard.cmdNext_Click();
    titles.push_back(wizard.View().caption);
  }
  ui.ExpectAllAnswered();

  const std::string html = SectionHtml("files.html", "異常終了からの復旧");
  const std::vector<std::string> items = ListItems(html);
  ASSERT_EQ(items.size(), titles.size());
  for (size_t i = 0; i < titles.size(); ++i)
    EXPECT_TRUE(items[i].starts_with("「" + titles[i] + "」")) << items[i];
  // Each 「…」の画面 of the section.
  const std::string text = HelpPlainText(html);
  const std::string open = "「", close = "」の画面";
  for (size_t end = text.find(close); end != std::string::npos; end = text.find(close, end + 1)) {
    const size_t from = text.rfind(open, end) + open.size();
    std::string named = text.substr(from, end - from);
    named.erase(0, std::min(named.find_first_not_of(' '), named.size()));
    named.erase(named.find_last_not_of(' ') + 1);
    EXPECT_NE(std::find(titles.begin(), titles.end(), named), titles.end()) << named;
  }
}

// The cover tool the pages speak of comes with the program: the program
// folder the build makes holds it under the name the editor starts, the
// pages name it so, and the cover section gives the title, the fields and
// the buttons of its window.
TEST(HelpManual, DescribesTheCoverToolThatComesWithTheProgram) {
  const std::string tool(kCoverToolFile);
  EXPECT_TRUE(stdfs::is_regular_file(stdfs::path(test::kProgramDir) / tool));
  for (const char* page : {"files.html", "limits.html"})
    EXPECT_TRUE(Has(HelpPlainText(ReadText(kManual / page)), tool)) << page;
  const std::string source = ReadText(stdfs::path(test::kSourceDir) / "tools" / "vorlet" / "main.cpp");
  static const std::regex shown(R"re((?:setWindowTitle|addRow|QPushButton)\(QStringLiteral\("([^"]+)"\))re");
  const std::string cover = Section("files.html", "表紙");
  int parts = 0;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), shown); it != std::sregex_iterator(); ++it, ++parts)
    EXPECT_TRUE(Has(cover, (*it)[1])) << (*it)[1];
  EXPECT_GE(parts, 7);
}

// The print page names the page-number controls of the print dialog by
// their captions, the line widths of the print set-up by their labels with
// the number of steps of their sliders, and the length of its page-number
// format.
TEST(HelpManual, NamesThePrintDialogsPageNumbersAndLines) {
  test::ScriptedUi ui;
  ProgramState st(ui);
  const P1SetUpForm dialog(st);
  const std::string page = HelpPlainText(ReadText(kManual / "print.html"));
  for (const std::string* caption : {&dialog.chkPageFlag.caption, &dialog.Label3.caption, &dialog.Check2.caption})
    EXPECT_TRUE(Has(page, *caption)) << *caption;
  const std::string setUp = ReadText(stdfs::path(test::kSourceDir) / "src" / "print" / "windows" / "frm_p2_setup.cpp");
  static const std::regex slider(R"re(\{\d+, \d+, "([^"]+)", \d+, \d+\})re");
  int sliders = 0;
  for (auto it = std::sregex_iterator(setUp.begin(), setUp.end(), slider); it != std::sregex_iterator(); ++it, ++sliders)
    EXPECT_TRUE(Has(page, (*it)[1])) << (*it)[1];
  EXPECT_EQ(sliders, 4);
  EXPECT_TRUE(Has(page, std::to_string(kLineWidthMax - kLineWidthMin + 1) + " 段階"));
  EXPECT_TRUE(Has(page, std::to_string(kPageFormatMaxChars) + " 文字まで"));
}

// The key list's access keys: "Alt+F, S" opens the one menu whose caption
// marks F and runs the one item of it that marks S, the item the row names;
// saving, opening and printing are among them.
TEST(HelpManual, TheAccessKeysItGivesRunTheItemsItNames) {
  const EditorMenus menus = EditorMenuTree();
  std::set<std::string> named;
  for (const std::vector<std::string>& row : ManualTableRows("keys.html", "menukeys")) {
    ASSERT_EQ(row.size(), 2u);
    std::smatch keys;
    const std::string written = HelpPlainText(row[0]);
    ASSERT_TRUE(std::regex_match(written, keys, std::regex(R"(Alt\+([A-Z]), ([A-Z]))"))) << written;
    const auto marked = [](const std::vector<MenuItem>& items, const std::string& letter) {
      std::vector<const MenuItem*> found;
      for (const MenuItem& m : items)
        if (m.visible && Has(m.caption, "(&" + letter + ")")) found.push_back(&m);
      return found;
    };
    const std::vector<const MenuItem*> menu = marked(menus.bar, keys[1]);
    ASSERT_EQ(menu.size(), 1u) << written;
    const std::vector<const MenuItem*> item = marked(menu.front()->items, keys[2]);
    ASSERT_EQ(item.size(), 1u) << written;
    std::string name = HelpPlainText(row[1]);
    name = name.substr(0, name.find("（"));
    EXPECT_EQ(Spoken(item.front()->caption), name) << written;
    named.insert(name);
  }
  for (const char* command : {"上書き保存", "開く", "印刷"}) EXPECT_TRUE(named.count(command)) << command;
}

// Editing a sheet with the real calculation, for the commands that ask for
// a rate.
class HelpManualRates : public test::EditFixture {
 protected:
  // One item row of amount 1000, the cursor on the row below it.
  void ItemRow() {
    Sheet({Row(' ', {{test::kName, "a"}, {test::kQty, "1"}, {test::kPrice, "1000"}, {test::kAmount, "1000"}})});
    calc.LevelRecalcAndShow(st, st.SheetTotalRecord, 1, st.UsedRows);
    Cursor(test::kName, 2);
  }
};

// The calculation page says edition by edition what 経費行 does: it speaks
// of the editions whose menus show the item, and names the title of the
// rate box for those, and only those, that ask for a rate.
TEST_F(HelpManualRates, SaysWhichEditionsAskTheExpenseRate) {
  std::string rateTitle;
  ui.AnswerModal("Z_InputBox", [&] {
    rateTitle = st.InputTitle;
    st.InputOk = false;
  });
  std::string rate;
  AskExpenseRate(st, grid, rate);
  ASSERT_FALSE(rateTitle.empty());

  std::set<int> shown;
  for (const EditionMenus& e : EveryEditionMenus())
    if (!e.specialPrint && e.menus.At("Menu_3Sub", 19).visible) shown.insert(e.kind);
  const std::string html = ReadText(kManual / "calc.html");
  const size_t from = html.find("<li>経費行：");
  ASSERT_NE(from, std::string::npos);
  const size_t list = html.find("<ul>", from);
  std::map<int, std::string> editions;
  for (const std::string& item : ListItems(html.substr(list, html.find("</ul>", list) - list))) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(item, m, std::regex("^版 ([1-4])"))) << item;
    editions[std::stoi(m[1])] = item;
  }
  std::set<int> spoken;
  for (const auto& [kind, item] : editions) spoken.insert(kind);
  EXPECT_EQ(spoken, shown);

  st.SetubiRowNames = {"諸経費", "消耗品雑材", "経費"};
  st.FormulaColumn[1] = test::kFormula;
  for (const auto& [kind, item] : editions) {
    SCOPED_TRACE(item);
    st.SystemKind = kind;
    ItemRow();
    // A box the page does not speak of fails as unexpected; one it speaks
    // of that does not come is left unanswered.
    if (Has(item, rateTitle)) ui.AnswerModal("Z_InputBox", [this] { st.InputOk = false; });
    InsertSpecialRow(st, grid, 19);
    ui.ExpectAllAnswered();
  }
}

// Each rate the Ｙ計算 section gives as refused (the <code> elements of its
// paragraph on refusals) is refused with the message the section quotes,
// the cell left as it was.
TEST_F(HelpManualRates, RefusesTheYCalcRatesItSaysItRefuses) {
  const std::string html = SectionHtml("calc.html", "Ｙ計算");
  const size_t refusals = html.find("<p>率が");
  ASSERT_NE(refusals, std::string::npos);
  const std::vector<std::string> rates = CodeTexts(html.substr(refusals, html.find("</p>", refusals) - refusals));
  ASSERT_FALSE(rates.empty());
  const std::string section = HelpPlainText(html);
  for (const std::string& rate : rates) {
    SCOPED_TRACE(rate);
    ItemRow();
    grid.SetSelection(test::kPrice, 1, test::kPrice, 1);
    ui.AnswerModal("Z_InputBox", [this, rate] {
      st.InputText = rate;
      st.InputOk = true;
    });
    ui.AnswerMsgBox(vbOK);
    YKeisanRun(st);
    ui.ExpectAllAnswered();
    ASSERT_FALSE(ui.MessageTexts().empty());
    EXPECT_TRUE(Has(section, ui.MessageTexts().back())) << ui.MessageTexts().back();
    EXPECT_EQ(Cell(1, test::kPrice), "1000");
  }
}

}  // namespace
}  // namespace kv
