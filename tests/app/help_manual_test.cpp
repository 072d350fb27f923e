// The manual against the program: every menu item of the editor is named in
// it by its caption, and every menu path it writes leads to an item the
// program shows, none it hides; its menu table gives each item with the
// editions that show it; its keyboard table lists exactly the keys the sheet
// and the menus act on; the texts it quotes as the program's are the
// program's; its formula examples compute as it says; its toolbar table
// names every button; the record limit it gives is the program's; and its
// pages and its contents name the same files.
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

#include "app/help_manual_files.h"
#include "app/help_search.h"
#include "calc/formula_evaluate.h"
#include "classify/kv_siwa_frm.h"
#include "editor/editing_keys_fixture.h"
#include "editor/grid_key_table.h"
#include "editor/toolbars/toolbar_tables.h"
#include "platform/codepage.h"
#include "platform/grid/grid_keys.h"
#include "reference/ref_window.h"
#include "state/menu_model.h"
#include "state/menu_rules.h"
#include "state/program_state.h"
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

// A section of a page as the reader sees it: from its heading to the next.
std::string Section(const std::string& page, const std::string& heading) {
  const std::string html = ReadText(kManual / page);
  std::smatch m;
  if (!std::regex_search(html, m, std::regex("<h2[^>]*>" + heading + "</h2>"))) return {};
  const size_t from = size_t(m.position(0));
  return HelpPlainText(html.substr(from, html.find("<h2", from + 1) - from));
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

// Each example of the formula page computes as the page says: "式 → 答え"
// gives that answer, and the example of an error gives that error (its
// names filled in, as <var> stands for them).
TEST(HelpManual, TheFormulaExamplesComputeAsThePageSays) {
  const auto evaluate = [](const std::string& formula) {
    test::ScriptedUi ui;
    ProgramState st(ui);
    return FromSjis(FormulaEvaluate(st, LevelContext{1, {}, {}}, "", ToSjis(formula)));
  };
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
    const std::string formula = HelpPlainText(row[2]);
    if (formula == "—") continue;  // one that takes too long to write
    std::string shown = std::regex_replace(HelpPlainText(std::regex_replace(row[0], std::regex("<var>[^<]*</var>"), "\x01")),
                                           std::regex(R"([.^$|()\[\]{}*+?\\])"), "\\$&");
    shown = std::regex_replace(shown, std::regex("\x01"), ".+");
    const std::string result = evaluate(formula);
    EXPECT_TRUE(std::regex_search(result, std::regex("^" + shown))) << formula << " gives " << result;
    ++examples;
  }
  EXPECT_GE(examples, 2);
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
  const std::string source = ReadText(stdfs::path(test::kSourceDir) / "src" / "storage" / "level_write.cpp");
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

}  // namespace
}  // namespace kv
