// The random estimator putting objects into a sheet (挿入 > ファイルから作成
// with a small picture or another file it writes, オブジェクトの作成 with a
// picture) on rows it marks, and running row commands around them: 行挿入,
// 行削除, 行コピー and 行貼り付け, a paste, 元に戻す, the object's own delete,
// then 上書き保存 and the estimate opened again.
//
// Each object and its row carry the same number: the row a mark «図<n>号»
// typed into a text column, the object's bytes "KVSOAK<n>". Held after every
// step: an object sits on a row that carries its mark; on the sheet the
// objects were put on, a mark whose object was put there still has it, and a
// row deleted takes its object with it. Once the estimate is saved or read
// anew (and after the sheet is left), the files hold every object in the
// object file its sheet's closing record names, on its marked row, and the
// sheet holds no record the commands did not make.
#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

#include "editor/object_menu.h"
#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/soak_session.h"
#include "platform/grid/grid_item_file.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/qt/grid_view.h"

namespace kv::soak {

namespace {

constexpr std::string_view kObjectTag = "KVSOAK";

std::string MarkOf(long serial) { return "図" + std::to_string(serial) + "号"; }

// The number an object's bytes carry (0 for an object the estimator did not
// put there this way).
long SerialOf(const std::string& data) {
  const size_t at = data.find(kObjectTag);
  if (at == std::string::npos) return 0;
  size_t i = at + kObjectTag.size();
  while (i < data.size() && (data[i] < '0' || data[i] > '9') && i < at + kObjectTag.size() + 2) ++i;
  long n = 0;
  for (; i < data.size() && data[i] >= '0' && data[i] <= '9'; ++i) n = n * 10 + (data[i] - '0');
  return n;
}

// The marks a text holds (blanks and line breaks aside).
std::set<long> MarksIn(const std::string& utf8) {
  std::set<long> marks;
  const std::string t = Plain(utf8);
  static const std::string open = "図", close = "号";
  for (size_t at = t.find(open); at != std::string::npos; at = t.find(open, at + 1)) {
    size_t i = at + open.size(), from = i;
    long n = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') n = n * 10 + (t[i++] - '0');
    if (i > from && t.compare(i, close.size(), close) == 0) marks.insert(n);
  }
  return marks;
}

std::set<long> RowMarks(const ShownRow& row) {
  std::string all;
  for (size_t c = 1; c < row.cells.size(); ++c) all += row.cells[c] + "\n";
  return MarksIn(all);
}

// The rows of a sheet on screen carrying each mark.
std::map<long, std::set<int>> MarkedRows(const ShownSheet& s) {
  std::map<long, std::set<int>> rows;
  for (int r = 1; r <= s.imax && r < int(s.rows.size()); ++r)
    for (long m : RowMarks(s.rows[size_t(r)])) rows[m].insert(r);
  return rows;
}

// The same of a sheet of the files.
std::map<long, std::set<int>> MarkedRows(const FileSheet& s) {
  std::map<long, std::set<int>> rows;
  for (size_t r = 0; r < s.rows.size(); ++r)
    for (long m : MarksIn(SjisToUtf8(s.rows[r].size() > 19 ? s.rows[r].substr(19) : std::string())))
      rows[m].insert(int(r) + 1);
  return rows;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The object file of a work set by its number, its name's letter case aside.
std::optional<fs::path> ObjectFileOf(const std::string& workBase, const std::string& number) {
  const fs::path want = workBase + "$" + number + ".MOD";
  std::error_code ec;
  if (fs::exists(want, ec)) return want;
  const std::string lower = Lower(want.filename().string());
  for (const auto& e : fs::directory_iterator(want.parent_path(), ec))
    if (Lower(e.path().filename().string()) == lower) return e.path();
  return std::nullopt;
}

}  // namespace

int Session::WideTextColumn() {
  GridModel& g = Grid();
  const LevelColumns& cols = Cols(ShownLevel());
  for (int c = 1; c <= int(cols.size()) && c < g.ColCount(); ++c) {
    const ColumnDef& d = cols[size_t(c - 1)];
    if ((d.type == "W" || d.type == "C") && d.width >= 12 && d.rowDef.empty()) return c;
  }
  return 0;
}

bool Session::TypeWithEnter(int col, int row, const std::string& text, const std::string& what) {
  GoToCell(col, row);
  Settle();
  if (QApplication::activeModalWidget()) return false;
  Act(what + " «" + text + "» typed at " + std::to_string(col) + "," + std::to_string(row));
  TypeText(text);
  Settle();
  QWidget* editor = View()->cellEditor();
  if (!editor) return false;
  Mean(Intent::Kind::Type);
  mayCopy_ = true;
  intent_.commit = "Enter";
  undoable_ = true;
  KeyTo(editor, Qt::Key_Return);
  Settle();
  return true;
}

// The objects parted from their marks, kept in the soak's folder for the
// sessions after (a saved estimate holds them).
bool Session::Detached(long serial) {
  if (!detachedRead_) {
    detachedRead_ = true;
    std::ifstream in(ctx_.soakDir + "/detached-objects");
    for (long n = 0; in >> n;) detachedObjects_.insert(n);
  }
  return detachedObjects_.count(serial) > 0;
}

void Session::Detach(long serial) {
  if (Detached(serial)) return;
  detachedObjects_.insert(serial);
  std::ofstream(ctx_.soakDir + "/detached-objects", std::ios::app) << serial << "\n";
}

bool Session::EquipmentEdited(const std::string& estimate) const {
  std::ifstream in(ctx_.soakDir + "/equipment-estimates");
  for (std::string line; std::getline(in, line);)
    if (Lower(line) == Lower(estimate)) return true;
  return false;
}

void Session::NoteEquipmentEdited(const std::string& estimate) {
  if (estimate.empty() || EquipmentEdited(estimate)) return;
  std::ofstream(ctx_.soakDir + "/equipment-estimates", std::ios::app) << estimate << "\n";
}

// The object menu given at random.
void Session::ActObjects() {
  const int i = Pick(std::vector<int>{0, 1, 2, 4});
  // 削除 takes the object the grid shows selected (a click that landed on
  // one selected it): the estimator meant it, and holds it no more.
  GridModel& g = Grid();
  const long selected = i == kObjectDeleteItem ? SerialOf(g.Item(g.SelectedItem()).data) : 0;
  Act("menu 挿入(" + std::to_string(i) + ")" + (selected ? " with " + MarkOf(selected) + " selected" : std::string()));
  mayCopy_ = true;
  Menu("ObjectMenuSub", i);
  if (selected && objectRoad_) objectRoad_->live.erase(selected);
}

void Session::ObjectGrabbedAt(int x, int y) {
  GridModel& g = Grid();
  if (const int item = g.ItemAt(x, y); item > 0)
    if (const long serial = SerialOf(g.Item(item).data); serial != 0) Detach(serial);
}

void Session::ActObjectRoad() {
  // (The Insert menu is there in the editions whose sheets hold objects.)
  if (Off("objects") || !MenuReachable("ObjectMenu", -1)) return;
  if (!objectRoad_ || Chance(20)) {
    PutObject();
    return;
  }
  CommandAroundObjects();
}

// A mark typed into a text column of an item row, and an object put on that
// cell: a picture by either item, another file by ファイルから作成.
void Session::PutObject() {
  const std::string estimate = CurrentEstimatePath();
  if (estimate.empty()) return;  // saved and opened again later: a named estimate
  const int col = WideTextColumn();
  if (col == 0) return;
  const ShownSheet before = ReadShown();
  std::vector<int> rows;
  for (int r = 1; r <= UsedRowsShown() && r <= before.imax; ++r) {
    const ShownRow& row = before.rows[size_t(r)];
    if (!row.memo && Trim(row.kind).empty() && RowMarks(row).empty()) rows.push_back(r);
  }
  if (rows.empty()) return;
  const int row = Pick(rows);
  const long serial = step_;
  const std::string mark = MarkOf(serial);
  if (!TypeWithEnter(col, row, mark, "objects: mark")) return;
  if (QApplication::activeModalWidget() || RowMarks(ReadShown().rows[size_t(row)]).count(serial) == 0) return;
  // The object's file, written in the soak's own folder.
  const bool picture = Chance(75);
  const fs::path file = fs::path(ctx_.soakDir) / ("object-" + std::to_string(serial) + (picture ? ".png" : ".txt"));
  const std::string tag = std::string(kObjectTag) + std::to_string(serial) + ";";
  if (picture) {
    QImage img(3 + Rand(20), 3 + Rand(12), QImage::Format_RGB32);
    img.fill(QColor(Rand(256), Rand(256), Rand(256)));
    img.setText(QString::fromLatin1(kObjectTag.data(), int(kObjectTag.size())), QString::fromStdString(std::to_string(serial) + ";"));
    if (!img.save(QString::fromStdString(file.string()), "PNG")) return;
    std::string bytes;
    bool read = false;
    bytes = ReadBytes(file.string(), read);
    if (!read || SerialOf(bytes) != serial) return;
  } else {
    std::ofstream(file, std::ios::binary) << "object of the estimator " << tag << "\r\n";
  }
  GoToCell(col, row);
  Settle();
  // (A click on a row the grid shows only in part may land on the next one:
  // the object goes on the marked cell or not at all.)
  GridModel& g = Grid();
  if (g.CurrentRow() != row || g.CurrentCol() != col) {
    GoToCell(col, row, true);
    Settle();
  }
  if (g.CurrentRow() != row || g.CurrentCol() != col) return;
  const int item = picture && Chance(30) ? kObjectCreateItem : kObjectFromFileItem;
  Act("objects: menu 挿入(" + std::to_string(item) + ") " + file.filename().string() + " at " + std::to_string(col) + "," +
      std::to_string(row));
  plannedOpen_ = file.string();
  Menu("ObjectMenuSub", item);
  Settle();
  plannedOpen_.clear();
  for (int i = 1; i <= g.ItemCount(); ++i)
    if (SerialOf(g.Item(i).data) == serial) {
      if (!objectRoad_ || objectRoad_->estimate != estimate || objectRoad_->bar != barBefore_)
        objectRoad_ = ObjectRoad{estimate, barBefore_, {}, 0, false};
      objectRoad_->live.insert(serial);
    }
}

// One command around the objects: a row command over a marked row mostly,
// an undo, a paste, the object's own delete, a save, the estimate opened
// again after a save.
void Session::CommandAroundObjects() {
  ObjectRoad& road = *objectRoad_;
  // After a while the estimator goes on with other work (the objects stay
  // held to their rows by the check of every step).
  if (++road.steps > 30) {
    objectRoad_.reset();
    return;
  }
  const ShownSheet shown = ReadShown();
  const std::map<long, std::set<int>> marked = MarkedRows(shown);
  std::vector<int> markedRows;
  for (const auto& [m, rows] : marked) markedRows.insert(markedRows.end(), rows.begin(), rows.end());
  // The selection: rows around a marked row, or any rows.
  const auto select = [&] {
    GridModel& g = Grid();
    const int used = std::max(1, UsedRowsShown());
    int top = !markedRows.empty() && Chance(75) ? Pick(markedRows) - Rand(2) : 1 + Rand(used);
    top = std::max(1, std::min(top, used));
    const int bottom = std::min(g.LastBodyRow(), top + (Chance(60) ? 0 : Rand(3)));
    const int col = 1 + Rand(std::max(1, g.ColCount() - 1));
    if (!ClickCell(col, top)) return;
    Settle();
    if (bottom > top) ClickCell(col, bottom, Qt::ShiftModifier);
    Act("objects: select rows " + std::to_string(top) + "-" + std::to_string(bottom));
    selectedOn_ = ReadShown();
  };
  const int r = Rand(100);
  if (r < 28) {
    select();
    RowCommand(7);  // 行挿入
  } else if (r < 48) {
    select();
    RowCommand(6);  // 行削除
  } else if (r < 58) {
    // 行コピー, then 行貼り付け at another row (the next step's undo and
    // the checks see the paste).
    select();
    RowCommand(9);
    Settle();
    if (QApplication::activeModalWidget()) return;
    select();
    RowCommand(10);
  } else if (r < 64) {
    // The cells copied, pasted over other rows.
    select();
    Act("objects: key Ctrl+C");
    Key(Qt::Key_C, Qt::ControlModifier);
    Settle();
    select();
    Act("objects: key Ctrl+V");
    if (!TextFieldHasKeys()) Mean(Intent::Kind::Paste);
    undoable_ = mayCopy_ = true;
    Key(Qt::Key_V, Qt::ControlModifier);
  } else if (r < 80) {
    Act("objects: menu 元に戻す");
    Mean(Intent::Kind::Undo);
    mayCopy_ = true;
    if (!Menu("Menu_2Sub", 0)) intent_ = Intent{};
  } else if (r < 84) {
    // The object's own delete: the object clicked, then 挿入 > 削除.
    GridModel& g = Grid();
    if (g.ItemCount() == 0) return;
    const int item = 1 + Rand(g.ItemCount());
    const long serial = SerialOf(g.Item(item).data);
    Act("objects: object " + std::to_string(item) + (serial ? " " + MarkOf(serial) : std::string()) + " selected, menu 挿入(" +
        std::to_string(kObjectDeleteItem) + ")");
    g.UserSelectItem(item);
    Settle();
    mayCopy_ = true;
    Menu("ObjectMenuSub", kObjectDeleteItem);
    Settle();
    // Its row keeps the mark: the object is no longer held to it.
    bool gone = true;
    for (int i = 1; i <= g.ItemCount(); ++i) gone = gone && SerialOf(g.Item(i).data) != serial;
    if (gone) road.live.erase(serial);
  } else if (r < 93 || !road.saved || ShownLevel() != 1) {
    // (開く runs on the top sheet alone.)
    Act("objects: 上書き保存");
    road.saved = true;
    ActSave();
  } else {
    Act("objects: the estimate opened again");
    OpenByDialog(CurrentEstimatePath());
  }
}

// The sheet an object was last shown on had it on the same row, that row
// carrying its mark, and no row has taken the mark since: the mark was typed
// over in the step that left the sheet (an entry left open when F9 or a
// level button records it), and the object stays on its row.
bool Session::MarkTypedOverAsLeft(const std::string& estimate, long serial, int row, const std::set<int>& marksNow) const {
  const ObjectSheetSeen* last = nullptr;
  for (const auto& [key, seen] : objectSheetsSeen_)
    if (key.rfind(estimate + "\n", 0) == 0 && seen.rows.count(serial) && (!last || seen.step > last->step)) last = &seen;
  if (!last || last->rows.at(serial) != row) return false;
  auto marks = last->marked.find(serial);
  return marks != last->marked.end() && marks->second.count(row) &&
         std::includes(marks->second.begin(), marks->second.end(), marksNow.begin(), marksNow.end());
}

void Session::CheckObjects(const ShownSheet& shown, const EstimateFiles& f, const std::string& workBase,
                           const std::string& bar, bool flushed) {
  GridModel& g = Grid();
  const std::string estimate = CurrentEstimatePath();
  if (ctx_.edition == 1) NoteEquipmentEdited(estimate);
  const bool equipmentEdited = ctx_.edition == 1 || EquipmentEdited(estimate);
  const std::map<long, std::set<int>> marked = MarkedRows(shown);
  // Each check may be switched off alone by its name (KORVANE_SOAK_OFF), to
  // run on to the others past a fault it finds.
  const auto fail = [this](const char* kind, const std::string& detail) {
    if (!Off(kind)) Violation(kind, detail);
  };
  std::set<long> onScreen;
  std::map<long, std::set<int>> markedBefore = MarkedRows(shownBefore_);
  std::map<long, int> rowsBefore = objectRowsBefore_;
  const std::string sheetKey = estimate + "\n" + std::to_string(ShownLevel()) + "\n" + bar;
  if (bar != barBefore_ || ShownLevel() != levelBefore_) {
    auto seen = objectSheetsSeen_.find(sheetKey);
    if (seen != objectSheetsSeen_.end()) {
      markedBefore = seen->second.marked;
      rowsBefore = seen->second.rows;
    }
  }
  std::map<long, int> objectRows;
  // Every object of the sheet on screen on a row carrying its mark, where
  // one does. A mark copied to another row and then cleared, cut or typed
  // over on the object's own row leaves the object where it was (no row
  // took the mark anew, or a cell edit, which moves no row): from then on
  // the object has no mark of its own to be held to.
  for (int i = 1; i <= g.ItemCount(); ++i) {
    const long serial = SerialOf(g.Item(i).data);
    if (serial == 0) continue;
    onScreen.insert(serial);
    const int row = g.ItemRow(i);
    objectRows[serial] = row;
    auto it = marked.find(serial);
    if (it == marked.end()) continue;
    CheckCount("object-row");
    if (it->second.count(row)) continue;
    auto was = rowsBefore.find(serial);
    const bool stayed = was != rowsBefore.end() && was->second == row;
    auto before = markedBefore.find(serial);
    const bool noRowMarkedAnew = before != markedBefore.end() && std::includes(before->second.begin(), before->second.end(),
                                                                                 it->second.begin(), it->second.end());
    const Intent::Kind k = intent_.kind;
    const bool cellEdit = k == Intent::Kind::Type || k == Intent::Kind::Paste || k == Intent::Kind::Fill ||
                          k == Intent::Kind::Clear || k == Intent::Kind::YCalc || k == Intent::Kind::CalcBox;
    // A mark the sheet did not show before the step (other than by an undo)
    // came from elsewhere: rows of the reference window or of an older copy
    // of the estimate, rows copied before the mark was cleared. The object,
    // moved with its row or not, is not held to it.
    const bool markFromElsewhere =
        before == markedBefore.end() && k != Intent::Kind::Undo && bar == barBefore_ && ShownLevel() == levelBefore_;
    // The object's row carried its mark, and the mark is on fewer rows with
    // no row deleted: the object's row lost it to an edit in the same step
    // as a row command moved the object (an entry left open when a row
    // command ran).
    const bool wasOnMark = was != rowsBefore.end() && before != markedBefore.end() &&
                           before->second.count(was->second) > 0;
    const bool markTypedOver = wasOnMark && it->second.size() < before->second.size() &&
                               k != Intent::Kind::DeleteRows && k != Intent::Kind::Undo;
    if (Detached(serial)) continue;
    // (An object first shown on a sheet the equipment edition may have
    // saved with rows moved: where that edition left it.)
    if (markFromElsewhere || markTypedOver || (stayed && (noRowMarkedAnew || cellEdit)) ||
        (equipmentEdited && was == rowsBefore.end())) {
      Detach(serial);
      continue;
    }
    fail("object-row", "the object " + MarkOf(serial) + " sits on row " + std::to_string(row) +
                           " while its mark is on row " + std::to_string(*it->second.begin()));
  }
  objectRowsBefore_ = objectRows;
  objectSheetsSeen_[sheetKey] = ObjectSheetSeen{marked, objectRows, int(step_)};
  // (The road ends on another estimate.)
  if (objectRoad_ && objectRoad_->estimate != estimate) objectRoad_.reset();
  const bool onRoad = objectRoad_.has_value();
  const bool sameSheet = onRoad && objectRoad_->bar == bar && ShownLevel() == levelBefore_;
  if (sameSheet) {
    ObjectRoad& road = *objectRoad_;
    for (auto it = road.live.begin(); it != road.live.end();) {
      const long serial = *it;
      // A row deleted among several carrying the same mark (a row copied)
      // may be the one holding the object; an object without a mark of its
      // own is held no more.
      // (Several keys pressed in one step leave no intent: F7 among them
      // deletes rows all the same.)
      const bool rowsDeleted = intent_.kind == Intent::Kind::DeleteRows ||
                               (intent_.kind == Intent::Kind::None && stepAction_ == "keys");
      const bool markedRowDeleted = rowsDeleted && marked.count(serial) &&
                                    markedBefore.count(serial) &&
                                    marked.at(serial).size() < markedBefore.at(serial).size();
      if (Detached(serial) || (markedRowDeleted && !onScreen.count(serial))) {
        it = road.live.erase(it);
        continue;
      }
      if (marked.count(serial)) {
        CheckCount("object-kept");
        if (!onScreen.count(serial))
          fail("object-kept", "the object " + MarkOf(serial) + " is gone while its row " +
                                       std::to_string(*marked.at(serial).begin()) + " is there");
        ++it;
        continue;
      }
      // Its row gone: a row delete takes its object with it. (Typed over,
      // pasted over, an undo: no longer held.)
      if (markedBefore.count(serial) && intent_.kind == Intent::Kind::DeleteRows && !declined_) {
        CheckCount("object-deleted");
        if (onScreen.count(serial))
          fail("object-deleted", "the row of the object " + MarkOf(serial) + " was deleted, the object stays");
      }
      it = road.live.erase(it);
    }
  }
  // Edits given up by a No: the files may hold a recording of the rows
  // without the objects put there since.
  if (declined_ || givenUp_) {
    objectRoad_.reset();
    return;
  }
  const bool left = onRoad && objectRoad_->bar != bar;
  if (!flushed && !left) return;
  // The files: every sheet's objects in the file its closing record names,
  // each on a row that carries its mark; every mark of the road whose row
  // the files hold has its object. The sheet on screen after a move is the
  // one being edited: its object file is written when it is left.
  std::optional<FileSheet> firstVisit;
  const FileSheet* current = flushed ? nullptr : PathSheet(f, firstVisit);
  std::set<long> inFiles, markedInFiles;
  for (int l = 1; l < int(f.sheets.size()); ++l)
    for (const FileSheet& sh : f.sheets[size_t(l)]) {
      if (&sh == current) continue;
      const std::map<long, std::set<int>> rows = MarkedRows(sh);
      for (const auto& [m, r] : rows) markedInFiles.insert(m);
      const std::string number = sh.closing.size() >= 19 ? Trim(sh.closing.substr(15, 4)) : "";
      if (number.empty()) continue;
      const std::optional<fs::path> file = ObjectFileOf(workBase, number);
      std::vector<GridItem> items;
      std::string header;
      CheckCount("object-file");
      if (!file || !ReadItemFile(file->string(), items, header))
        fail("object-file", "level " + std::to_string(l) + " sheet closing at record " + std::to_string(sh.closingNo) +
                                     " names the object file " + number + ", which " + (file ? "does not read" : "is not there"));
      for (const GridItem& it : items) {
        const long serial = SerialOf(it.data);
        if (serial == 0) continue;
        inFiles.insert(serial);
        auto m = rows.find(serial);
        if (m == rows.end() || Detached(serial)) continue;
        CheckCount("object-row");
        // The equipment edition neither loads nor saves sheet objects: rows
        // it moves leave the objects in their files where they were, held
        // to their marks no more.
        if (!m->second.count(it.row1) && equipmentEdited) {
          Detach(serial);
          continue;
        }
        if (!m->second.count(it.row1) && MarkTypedOverAsLeft(estimate, serial, it.row1, m->second)) {
          Detach(serial);
          continue;
        }
        if (!m->second.count(it.row1))
          fail("object-row", "in the files, the object " + MarkOf(serial) + " of level " + std::to_string(l) +
                                      " sheet closing at record " + std::to_string(sh.closingNo) + " sits on row " +
                                      std::to_string(it.row1) + " while its mark is on row " + std::to_string(*m->second.begin()));
      }
    }
  // The sheet the road put objects on, saved: it holds the records its rows
  // made, as many as the sheet shows used (no blank record left before its
  // closing record).
  if (flushed && sameSheet) {
    std::optional<FileSheet> visit;
    if (const FileSheet* sh = PathSheet(f, visit); sh && !visit) {
      CheckCount("object-records");
      // (Blank rows the cursor left below the last row written are no rows
      // to record.)
      int used = std::min(UsedRowsShown(), shown.imax);
      const auto blank = [](const ShownRow& row) {
        if (row.breakdown || row.memo || !Trim(row.kind).empty()) return false;
        return std::all_of(row.cells.begin(), row.cells.end(), [](const std::string& c) { return Trim(c).empty(); });
      };
      // The rows reach down to the last row an object covers, blank or not.
      int covered = 0;
      for (int i = 1; i <= g.ItemCount(); ++i) {
        int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
        covered = std::max(covered, g.ItemGeometry(i, c1, r1, c2, r2));
      }
      while (used > covered && blank(shown.rows[size_t(used)])) --used;
      if (int(sh->rows.size()) != used)
        fail("object-records", "the sheet holding the objects shows " + std::to_string(used) +
                                        " rows used, its level file holds " + std::to_string(sh->rows.size()) +
                                        " records before its closing record " + std::to_string(sh->closingNo));
      // (The estimator's row commands leave no blank row last: a row
      // deleted leaves none, a row inserted goes before a used one; an
      // object's rows are the sheet's.)
      const std::string& last = sh->rows.empty() ? std::string() : sh->rows.back();
      if (!last.empty() && int(sh->rows.size()) > covered && sh->children.back() < 0 && Trim(last.substr(0, 15)).empty() &&
          Trim(last.substr(19)).empty())
        fail("object-records", "the sheet holding the objects ends on a blank record " + std::to_string(sh->recNos.back()) +
                                   " before its closing record " + std::to_string(sh->closingNo));
    }
  }
  if (onRoad) {
    for (long serial : objectRoad_->live) {
      if (!markedInFiles.count(serial)) continue;
      CheckCount("object-saved");
      if (!inFiles.count(serial) && !(current && onScreen.count(serial)))
        fail("object-saved", std::string(flushed ? "after a save or an open" : "after the sheet was left") +
                                      ", the files hold the row of the object " + MarkOf(serial) +
                                      " and no object file holds the object" +
                                      (onScreen.count(serial) ? " (the sheet on screen shows it)" : ""));
    }
    if (left || !sameSheet) objectRoad_.reset();
  }
}

}  // namespace kv::soak
