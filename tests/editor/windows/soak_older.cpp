// The random estimator opening the older forms the open dialog offers, each
// made from a sample whose layout is the installation's own, in the data
// folder:
//   dos       a DOS set (.Y1-.Y3): 256-byte records, decimal record numbers,
//             wide text columns at the width the DOS edition held, sheets
//             mostly without closing records, no settings files (so are
//             the DOS sets below);
//   previous  the same records with their closing records;
//   siwake    a DOS classification set (.S1-.S3), in the equipment edition;
//   unpacked  a packed estimate unzipped (.Y1-.Y3 with its .INI and .Y$),
//             now and then in 512-byte records or decimal links, now and
//             then with a copy of the packed file beside it;
//   case      a DOS set CASEEST.Y1-.Y3 beside caseest.YZH;
//   lower     a packed estimate named s.yzh, opened, edited and saved by
//             上書き保存 on the next step;
//   unreadable  a DOS set with a record number that cannot be read, mostly
//             with an estimate of its name beside it.
//
// Each open is held to its source (checks, each switched off by its name):
//   older-fields    the work files and the file the open wrote hold every
//                   field of the source, read by their own layout and form;
//   older-shown     the top sheet on screen shows them;
//   older-settings  a converted estimate's file carries the whole settings
//                   file it was converted with;
//   older-told      a sound set opens without a message of its own;
//   older-written   the file written is the file opened, or the one the
//                   overwrite question named; no two files of the folder
//                   differ only in case;
//   older-refused   a declined or refused open, and a conversion that told
//                   of unreadable records, writes over nothing, and leaves
//                   the estimate open before as it was.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/soak_layout.h"
#include "editor/windows/soak_session.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/qt/grid_view.h"
#include "reference/ref_window.h"
#include "state/float_windows.h"
#include "support/build_paths.h"

namespace kv::soak {

namespace {

constexpr char kMemoByte = '\xD2';  // ﾒ: a memo row, its text from byte 20 whole

bool HasWide(const LevelColumns& cols) {
  return std::any_of(cols.begin(), cols.end(), [](const ColumnDef& d) { return !d.type.empty() && d.type[0] == 'W'; });
}

// The bytes a wide text column holds in a DOS record: (width - 2) / 2,
// halves to the even neighbour.
int DosWideBytes(int width) { return std::clamp(int(std::nearbyint((width - 2) / 2.0)), 0, width); }

int LevelOfExt(const std::string& ext) {
  return ext.size() == 3 && ext[0] == '.' && ext[1] == 'Y' && ext[2] >= '1' && ext[2] <= '8' ? ext[2] - '0' : 0;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The level files of a set (256-byte records) with each wide text field cut
// to what a DOS record holds of it, the rest of the field blank: the values
// a DOS set of the estimate carries.
std::map<std::string, std::string> WideCut(std::map<std::string, std::string> byExt,
                                           const std::vector<LevelColumns>& layout) {
  for (auto& [ext, bytes] : byExt) {
    const int level = LevelOfExt(ext);
    if (level == 0 || level >= int(layout.size()) || !HasWide(layout[size_t(level)])) continue;
    const LevelColumns& cols = layout[size_t(level)];
    for (size_t at = 0; at + kRecLen <= bytes.size(); at += kRecLen) {
      if (bytes[at + 2] == kMemoByte) continue;
      for (size_t c = 0; c < cols.size(); ++c) {
        if (cols[c].type.empty() || cols[c].type[0] != 'W') continue;
        std::string field(SjisHead(Field(bytes.substr(at, kRecLen), cols, int(c) + 1), size_t(DosWideBytes(cols[c].width))));
        field.resize(size_t(cols[c].width), ' ');
        bytes.replace(at + size_t(cols[c].start - 1), field.size(), field);
      }
    }
  }
  return byExt;
}

// The sheets of a set (256-byte records, hexadecimal links) as written
// before sheets had closing records: each sheet's last row ends its chain,
// its closing record left behind unreached. False when a sheet has no row.
bool WithoutClosingRecords(std::map<std::string, std::string>& byExt) {
  const EstimateFiles f = ReadEstimateFiles("", 8, RecordForm{}, &byExt);
  if (!f.faults.empty()) return false;
  for (size_t l = 1; l < f.sheets.size(); ++l)
    for (const FileSheet& sh : f.sheets[l]) {
      if (sh.rows.empty()) return false;
      std::string& bytes = byExt[".Y" + std::to_string(l)];
      bytes.replace(size_t(sh.recNos.back() - 1) * kRecLen + 7, 4, " -99");
      std::string dead(kRecLen, ' ');
      dead.replace(3, 4, bytes.substr(size_t(sh.closingNo - 1) * kRecLen + 3, 4));
      dead.replace(7, 8, " -99 -99");
      bytes.replace(size_t(sh.closingNo - 1) * kRecLen, kRecLen, dead);
    }
  return true;
}

// Level files of decimal links and 256-byte records laid out as a DOS
// record: bytes 1-19, then each column, a wide text column at its DOS
// width, blanks after; a memo row, and a level without a wide column, as
// they are. The equipment edition reads a print mark "I" as "U" and the
// reverse: a DOS file of its own holds them so.
std::map<std::string, std::string> DosRecords(const std::map<std::string, std::string>& byExt,
                                              const std::vector<LevelColumns>& layout, bool equipment) {
  std::map<std::string, std::string> out;
  for (const auto& [ext, bytes] : byExt) {
    const int level = LevelOfExt(ext);
    if (level == 0) continue;
    const bool wide = level < int(layout.size()) && HasWide(layout[size_t(level)]);
    std::string written;
    for (size_t at = 0; at + kRecLen <= bytes.size(); at += kRecLen) {
      const std::string rec = bytes.substr(at, kRecLen);
      std::string dos = rec;
      if (wide && rec[2] != kMemoByte) {
        dos = rec.substr(0, 19);
        for (const ColumnDef& d : layout[size_t(level)])
          dos += rec.substr(size_t(d.start - 1), size_t(!d.type.empty() && d.type[0] == 'W' ? DosWideBytes(d.width) : d.width));
        dos.resize(kRecLen, ' ');
      }
      if (equipment && (dos[1] == 'I' || dos[1] == 'U')) dos[1] = dos[1] == 'I' ? 'U' : 'I';
      written += dos;
    }
    out[ext] = std::move(written);
  }
  return out;
}

// The sections and keys of a settings file, by "section/key", as written.
std::map<std::string, std::string> IniEntries(const std::string& bytes) {
  std::map<std::string, std::string> out;
  std::istringstream in(bytes);
  std::string line, section;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    out[section + "/" + Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
  return out;
}

// Whether a file is of a name (any case), or of its classification file.
bool OfName(const fs::path& file, const std::string& stem) {
  const std::string own = Lower(file.stem().string());
  return own == Lower(stem) || own == Lower(stem) + "(仕訳)";
}

// The files of the data folder of a name (any case), by name.
std::map<std::string, std::string> FilesOf(const fs::path& folder, const std::vector<std::string>& stems) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.path().extension() == ".$$$") continue;  // the lock of an estimate open
    for (const std::string& s : stems)
      if (OfName(e.path(), s)) {
        bool ok = false;
        out[e.path().filename().string()] = ReadBytes(e.path(), ok);
      }
  }
  return out;
}

// Whether a lock of a name lies in the data folder while no estimate of the
// name is open: left by a program killed with one open.
bool LockLeft(const fs::path& folder, const std::string& stem) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".$$$" && OfName(e.path(), stem)) return true;
  return false;
}

// A sample estimate's packed entries by extension (empty when it does not read).
std::map<std::string, std::string> SampleSet(const std::string& name) {
  std::map<std::string, std::string> entries, byExt;
  std::string why;
  if (ReadArchive(std::string(kv::test::kProgramDir) + "/DATA/" + name + ".YZH", entries, why))
    for (auto& [n, bytes] : entries) byExt[fs::path(n).extension().string()] = std::move(bytes);
  return byExt;
}

std::string Names(const std::map<std::string, std::string>& files) {
  std::string s;
  for (const auto& [name, bytes] : files) s += (s.empty() ? "" : ", ") + name;
  return s.empty() ? "none" : s;
}

}  // namespace

void Session::ActOlderForm() {
  if (!ToLevelOne()) return;
  // The layout the conversion walks: the installation's, as an untitled
  // estimate has it. A sample of that layout is the source.
  std::string why;
  const std::vector<LevelColumns> installed = ReadLayout(ctx_.prog + "/WORK/無題.Y$", why);
  std::map<std::string, std::string> sample;
  std::string sampleName;
  for (const char* name : {"サンプル見積", "仕訳サンプル見積", "設備サンプル見積"}) {
    std::map<std::string, std::string> byExt = SampleSet(name);
    std::string w;
    if (byExt.count(".Y$") && SameColumns(ReadLayoutText(byExt[".Y$"], w), installed) && RecordFormOfSet(byExt) == RecordForm{}) {
      sample = byExt;
      sampleName = name;
      break;
    }
  }
  // KORVANE_SOAK_OLDER=form,form,... opens those forms alone.
  std::vector<std::string> forms;
  const char* only = std::getenv("KORVANE_SOAK_OLDER");
  for (const char* f : {"unpacked", "lower", "dos", "dos", "previous", "case", "siwake", "siwake", "unreadable"})
    if ((sample.empty() ? std::string(f) == "unpacked" || std::string(f) == "lower" : true) &&
        (!only || ("," + std::string(only) + ",").find("," + std::string(f) + ",") != std::string::npos))
      forms.push_back(f);
  // (Every session runs in the installation's edition with the editions off.)
  if (Off("editions") && ctx_.edition != 1) forms.erase(std::remove(forms.begin(), forms.end(), "siwake"), forms.end());
  if (forms.empty()) return;
  const std::string form = Pick(forms);
  if (form == "siwake" && ctx_.edition != 1) {
    // Classification sets open in the equipment edition: the program ended,
    // to start again in it on this estimate.
    nextEdition_ = 1;
    nextStart_ = CurrentEstimatePath();
    Act("the next start in edition 1, for a classification set");
    ActQuit();
    return;
  }
  const fs::path data = fs::path(ctx_.prog) / "DATA";
  const std::string open = CurrentEstimatePath();
  std::error_code ec;

  // The source and the files made of it; what its open must show and write.
  std::map<std::string, std::string> files;  // by name, into the data folder
  OwnReading expected;
  std::string opened, twin;  // the name opened; the estimate of its name beside it
  const std::string stem = form == "lower"      ? "s"
                           : form == "unpacked" ? "展開見積"
                           : form == "siwake"   ? "SIEST"
                           : form == "case"     ? "CASEEST"
                           : form == "previous" ? "旧Win見積"
                                                : "旧DOS見積";
  // (Not over the estimate open now: leaving it may save it.)
  const std::string openStem = Lower(fs::path(open).stem().string());
  if (!open.empty() && (openStem == Lower(stem) || openStem == Lower(stem) + "(仕訳)")) return;
  // Earlier files of the name (any case) go.
  for (const auto& [name, bytes] : FilesOf(data, {stem})) fs::remove(data / name, ec);
  bool converted = true, closingLeft = true, damaged = false;
  std::string settings;  // the settings file the estimate is converted with
  bool ok = false;
  const std::string installedIni = ReadBytes(ctx_.prog + "/DAVIROV.INI", ok);
  if (form == "unpacked" || form == "lower") {
    // Any sample, as it is packed (unpacked: now and then in another form).
    // (The equipment sample in its own edition alone: its amounts are that
    // edition's work, rounded up by its 丸め column, and another edition
    // shows them as stored, not as its quantity times its price.)
    const char* names[] = {"サンプル見積", "仕訳サンプル見積", "設備サンプル見積"};
    const std::string name = names[Rand(ctx_.edition == 1 ? 3 : 2)];
    std::map<std::string, std::string> byExt = SampleSet(name);
    if (byExt.empty()) return;
    if (form == "unpacked" && Chance(50)) byExt = InForm(byExt, RecordFormOfSet(byExt), RecordForm{Chance(50) ? 512 : kRecLen, Chance(50)});
    std::map<std::string, std::string> named;
    for (const auto& [ext, bytes] : byExt) named[stem + ext] = bytes;
    expected = ReadOwn(byExt);
    if (form == "lower") {
      opened = stem + ".yzh";
      converted = false;
    } else {
      files = named;
      opened = stem + ".Y1";
      settings = byExt[".INI"];
      if (Chance(50)) twin = stem + ".YZH";
    }
    if (!twin.empty() || form == "lower") {
      const fs::path packed = data / (form == "lower" ? opened : twin);
      if (!WriteArchive(packed, named)) return;
      bool read = false;
      files[packed.filename().string()] = ReadBytes(packed, read);
    }
    Act("older form " + form + " of " + name + " → " + opened + (twin.empty() ? "" : " beside " + twin));
  } else {
    // A DOS set of the sample: wide fields cut, decimal links, 256 bytes.
    std::map<std::string, std::string> cut = WideCut(sample, installed);
    std::map<std::string, std::string> stored = cut;
    closingLeft = form == "previous" || Chance(20) || !WithoutClosingRecords(stored);
    const std::map<std::string, std::string> dos =
        DosRecords(InForm(stored, RecordForm{}, RecordForm{kRecLen, false}), installed, ctx_.edition == 1);
    expected = ReadOwn(cut);
    settings = installedIni;
    const std::string prefix = form == "siwake" ? ".S" : ".Y";
    for (const auto& [ext, bytes] : dos)
      if (LevelOfExt(ext) <= 3 && LevelOfExt(ext) >= 1) files[stem + prefix + ext.substr(2)] = bytes;
    opened = stem + prefix + "1";
    if (form == "case") twin = "caseest.YZH";
    else if (Chance(30)) twin = (form == "siwake" ? stem + "(仕訳)" : stem) + ".YZH";
    // A record number no one can read.
    if (form == "unreadable" && files.count(stem + ".Y2")) {
      std::string& y2 = files[stem + ".Y2"];
      y2.replace(size_t(Rand(int(y2.size() / kRecLen))) * kRecLen + 7, 4, "  x1");
      damaged = true;
      if (twin.empty() && Chance(70)) twin = stem + ".YZH";
    }
    if (!twin.empty()) {
      // An estimate of the name beside it: another sample, packed.
      if (!fs::copy_file(std::string(kv::test::kProgramDir) + "/DATA/" + (sampleName == "サンプル見積" ? "仕訳サンプル見積" : "サンプル見積") + ".YZH",
                         data / twin, fs::copy_options::overwrite_existing, ec))
        return;
      bool read = false;
      files[twin] = ReadBytes(data / twin, read);
    }
    Act("older form " + form + " of " + sampleName + (closingLeft ? "" : " without closing records") +
        (damaged ? ", a record number unreadable" : "") + " → " + opened + (twin.empty() ? "" : " beside " + twin));
  }
  // The road's files written (a packed one is written above).
  for (const auto& [name, bytes] : files) {
    if (fs::exists(data / name, ec)) continue;
    std::FILE* out = std::fopen((data / name).c_str(), "wb");
    if (!out) return;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  const std::map<std::string, std::string> before = FilesOf(data, {stem});
  const bool lockLeft = LockLeft(data, stem);
  // (The reference window showing the estimate of the name: the open closes
  // it, and says so.)
  const bool inReference = Lower(fs::path(ShownReference(Loaded(kRefWindow))).stem().string()) == Lower(stem);
  const int level = ShownLevel();
  const ShownSheet shown = ReadShown();
  const bool entryOpen = View()->cellEditor() || W().MemoEditor().Visible();

  olderAsked_ = true;
  const size_t from = stepBoxes_.size();
  OpenByDialog((data / opened).string());
  Settle();
  olderAsked_ = false;
  if (!fileChosen_) return;  // the save question cancelled, or no open given

  // The answers, and what the open told besides its questions.
  std::string convAnswer, overAnswer, overNamed;
  std::vector<std::string> told;
  bool named = false, layoutNo = false, fitNo = false;
  for (size_t i = from; i < stepBoxes_.size(); ++i) {
    const size_t tab = stepBoxes_[i].rfind('\t');
    const std::string text = stepBoxes_[i].substr(0, tab), answer = stepBoxes_[i].substr(tab + 1);
    if (text == "open dialog") {
      named = true;
    } else if (!named) {
      continue;
    } else if (text.find("変換して読み込みます") != std::string::npos ||
               text.find("変換せずにそのまま読み込み") != std::string::npos) {
      // (The conversion's question, or for a set of the current form the
      // question of reading it as stored: Cancel to either declines.)
      convAnswer = answer;
    } else if (text.find("このファイルはすでに") != std::string::npos) {
      overAnswer = answer;
      overNamed = text.substr(0, text.find('\r'));
    } else if (IsLayoutQuestion(text) || text.find("現在のシステム設定の形式に入りきりません") != std::string::npos) {
      layoutNo = layoutNo || answer == "No";
      fitNo = fitNo || (answer == "No" && !IsLayoutQuestion(text));
    } else if (text.rfind(kUncomputedText, 0) == 0 || text.rfind("設備版の定義ファイル", 0) == 0 ||
               text == kRefLayoutDiffers ||
               (lockLeft && text.find("を編集していたプログラムは既に終了しています") != std::string::npos) ||
               (inReference && text.rfind("参考で使用中のﾌｧｲﾙです", 0) == 0)) {
      // (Rows this edition cannot compute, in this layout; the reference
      // window closed as the estimate's own layout is taken; the lock a
      // killed program left on the name, there before the open and taken
      // over; the reference window showing the file, closed: not of the form
      // opened.)
    } else {
      told.push_back(text);
    }
  }
  const std::string now = CurrentEstimatePath();
  const bool onIt = !now.empty() && Lower(fs::path(now).stem().string()).rfind(Lower(stem), 0) == 0;
  const std::map<std::string, std::string> after = FilesOf(data, {stem});
  const std::string what = form + " " + opened;
  std::string allTold;
  for (const std::string& t : told) allTold += " " + Show(t);

  // No two files of the folder whose names differ only in case.
  if (!Off("older-written")) {
    CheckCount("older-written");
    std::map<std::string, std::string> seen;
    for (const auto& [name, bytes] : after) {
      const auto [it, fresh] = seen.emplace(Lower(name), name);
      if (!fresh) Violation("older-written", what + ": the folder holds " + it->second + " and " + name + ", names differing only in case");
    }
  }
  const bool declined = convAnswer == "Cancel" || overAnswer == "No" || fitNo;
  olderNotOpened_ = !onIt;
  // Cancel to the form's question or No to the overwrite question ends the
  // open before it reads or closes anything, as a cancelled file dialog
  // does: the estimate before stays open, unread (its save question may
  // have packed it and rewritten its work files), and tells nothing again.
  if (convAnswer == "Cancel" || overAnswer == "No") fileChosen_ = false;
  // A conversion that told of records it could not read.
  bool unreadable = false, unsaved = false;
  for (const std::string& t : told) {
    unreadable = unreadable || t.find("読めません") != std::string::npos;
    unsaved = unsaved || t.find("保存しませんでした") != std::string::npos;
  }
  // A conversion runs once the estimate open before is closed (its save
  // question answered): one that told of unreadable records and was not
  // saved over the estimate there leaves the untitled estimate, and says it
  // saved nothing.
  const bool leftUnsaved = unreadable && now.empty();
  olderLeftUntitled_ = leftUnsaved && unsaved;
  if (declined || !onIt || unreadable) {
    if (!Off("older-refused")) {
      CheckCount("older-refused");
      // Nothing of the name written over: what lay there before still lies there.
      for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end() || it->second != bytes)
          Violation("older-refused", what + " (" + (declined ? "declined" : unreadable ? "unreadable records told" : "refused") +
                                         "; told:" + allTold + "): " + name + (it == after.end() ? " is gone" : " was written over"));
      }
      if (!unreadable || !onIt) {
        for (const auto& [name, bytes] : after)
          if (!before.count(name))
            Violation("older-refused", what + " (" + (declined ? "declined" : "refused") + "; told:" + allTold + "): " + name + " was written");
        if (leftUnsaved) {
          if (!unsaved && !Off("older-told"))
            Violation("older-told", what + " was neither opened nor said to be left unsaved; told:" + allTold);
        } else {
          const std::string was = savedAs_.empty() ? open : savedAs_;
          if (now != was)
            Violation("older-refused", what + ": the window shows " + Show(now) + " after the refusal, " + Show(was) + " before");
          if (ShownLevel() != level)
            Violation("older-refused", what + ": the window is on level " + std::to_string(ShownLevel()) + " after the refusal");
          if (const std::string d = entryOpen ? "" : ShownChange(shown, ReadShown(), Cols(level), !totalsOn_); !d.empty())
            Violation("older-refused", what + ": the sheet on screen changed with the refusal: " + d);
          // A refusal by the program is one message naming the file.
          if (!declined && !Off("older-told") && told.size() != 1)
            Violation("older-told", what + " refused with " + std::to_string(told.size()) + " messages, one expected:" + allTold);
        }
      }
    }
    // A sound set of an older form opens (the unpacked form may be refused).
    if (!declined && !onIt && form != "unpacked" && !(leftUnsaved && unsaved) && !Off("older-told")) {
      CheckCount("older-told");
      Violation("older-told", what + " was not opened; told:" + allTold);
    }
    return;
  }

  // Opened: held to its source.
  const std::string expectedName = form == "lower" ? opened
                                   : !twin.empty() && overAnswer == "Yes" ? twin
                                   : (form == "siwake" ? stem + "(仕訳)" : stem) + ".YZH";
  // (The file of that name the open wrote, or wrote again.)
  const bool written = after.count(expectedName) && (!before.count(expectedName) || before.at(expectedName) != after.at(expectedName));
  if (!Off("older-told") && !damaged) {
    CheckCount("older-told");
    if (!told.empty()) Violation("older-told", what + " opened with" + allTold);
  }
  if (!Off("older-written")) {
    CheckCount("older-written");
    if (fs::path(now).filename().string() != expectedName)
      Violation("older-written", what + ": the window shows " + Show(fs::path(now).filename().string()) + ", " + expectedName + " expected" +
                                     (overNamed.empty() ? "" : " (the question named " + Show(overNamed) + ")"));
  }
  if (damaged) return;  // (its source misses a link: its fields are not held)
  const std::string workBase = ctx_.prog + "/WORK/" + fs::path(now).stem().string();
  const OwnReading work = ReadOwnWork(workBase);
  const bool totals = !closingLeft || !(expected.tax == work.tax);
  if (!Off("older-fields")) {
    CheckCount("older-fields");
    if (const std::string d = ByHeadingDiff(expected, work, totals); !d.empty())
      Violation("older-fields", what + " opened: its work files " + d);
    // The file the open wrote (a conversion packs at once).
    if (converted && written) {
      const OwnReading packed = ReadOwnPacked(data / expectedName);
      if (const std::string d = ByHeadingDiff(expected, packed, totals || !(expected.tax == packed.tax)); !d.empty())
        Violation("older-fields", what + " opened: the file written, " + expectedName + ", " + d);
    } else if (converted && form != "unpacked") {
      Violation("older-fields", what + " converted: " + expectedName + " was not written (files of the name: " + Names(after) + ")");
    }
  }
  if (!Off("older-shown") && ShownLevel() == 1 && expected.files.sheets.size() > 1 && !expected.files.sheets[1].empty()) {
    CheckCount("older-shown");
    // (Laid out by the layout the open left in the work folder, which the
    // sheet shows: the one read before the step is the estimate's before.)
    const LevelColumns& cols = work.why.empty() && work.layout.size() > 1 ? work.layout[1] : Cols(1);
    LevelColumns wide;
    const FileSheet laid = SheetByHeading(expected.files.sheets[1][0], expected.layout[1], cols, wide);
    if (const std::string d = SheetDiff(ReadShown(), laid, wide, !totalsOn_, memoMax_, totals); !d.empty())
      Violation("older-shown", what + " opened: the top sheet " + d);
  }
  // The settings file it was converted with, whole in the file written.
  if (!Off("older-settings") && converted && !layoutNo && written) {
    CheckCount("older-settings");
    std::map<std::string, std::string> e;
    std::string w, ini;
    if (ReadArchive(data / expectedName, e, w))
      for (const auto& [n, bytes] : e)
        if (fs::path(n).extension() == ".INI") ini = bytes;
    const std::map<std::string, std::string> held = IniEntries(ini);
    std::map<std::string, std::string> whole = IniEntries(settings);
    // (A classification set of the equipment edition is marked as one.)
    if (form == "siwake") whole["VEZ_File/FileType"] = "SetubiSiwakeFile";
    for (const auto& [key, value] : whole) {
      if (key.rfind("OLE/", 0) == 0) continue;  // the count of object files, written at every pack
      const auto it = held.find(key);
      if (it == held.end() || it->second != value) {
        Violation("older-settings", what + ": the settings file of " + expectedName + " (" + std::to_string(ini.size()) + " bytes) " +
                                        (it == held.end() ? "lacks " + SjisToUtf8(key) : "holds " + SjisToUtf8(key) + "=" + SjisToUtf8(it->second)) +
                                        ", converted with " + SjisToUtf8(value));
        break;
      }
    }
  }
  if (form == "lower") olderSave_ = OlderSave{now, after.count(opened) ? after.at(opened) : std::string()};
}

void Session::ActOlderSave() {
  // An edit, then 上書き保存: the file open is the file written.
  const OlderSave road = *olderSave_;
  olderSave_.reset();
  const fs::path data = fs::path(ctx_.prog) / "DATA";
  const std::string stem = fs::path(road.path).stem().string();
  const int row = std::max(1, UsedRowsShown() + 1);
  if (!TypeWithEnter(1, row, "保存確認", "older: an edit before the save") ||
      Plain(Grid().CellText(1, row)).find("保存確認") == std::string::npos)
    return;
  olderAsked_ = true;
  ActSave();
  Settle();
  olderAsked_ = false;
  if (Off("older-written") || declined_) return;
  CheckCount("older-written");
  const std::map<std::string, std::string> after = FilesOf(data, {stem});
  const std::string file = fs::path(road.path).filename().string();
  if (CurrentEstimatePath() != road.path)
    Violation("older-written", file + " saved: the window shows " + Show(CurrentEstimatePath()));
  if (!after.count(file) || after.at(file) == road.bytes)
    Violation("older-written", file + " saved by 上書き保存: it was not written (files of the name: " + Names(after) + ")");
  for (const auto& [name, bytes] : after)
    if (name != file && Lower(name) == Lower(file))
      Violation("older-written", file + " saved by 上書き保存: " + name + " was written beside it");
}

}  // namespace kv::soak
