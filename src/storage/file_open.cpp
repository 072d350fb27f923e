#include "core/settings_text.h"
#include "storage/file_open.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/ini_file.h"
#include "platform/fs.h"
#include "platform/packing.h"
#include "platform/packing_files.h"
#include "platform/ui.h"
#include "state/calc_services.h"
#include "state/data_ini.h"
#include "state/editor_services.h"
#include "state/float_windows.h"
#include "state/layout_file.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "state/warn_msg_box.h"
#include "storage/convert_classification_file.h"
#include "storage/estimate_file_names.h"
#include "storage/estimate_pack.h"
#include "storage/estimate_unpack.h"
#include "storage/file_command_steps.h"
#include "storage/file_commands.h"
#include "storage/file_save.h"
#include "storage/flush_levels.h"
#include "storage/kept_work_set.h"
#include "storage/lan_lock.h"
#include "storage/last_estimate_setting.h"
#include "storage/level_files.h"
#include "storage/level_read.h"
#include "storage/level_set_form.h"
#include "storage/layout_convert.h"
#include "storage/old_file_check.h"
#include "storage/opened_layout.h"
#include "storage/recent_files.h"
#include "storage/ref_in_use_check.h"
#include "storage/special_print_convert.h"
#include "storage/split_path.h"
#include "storage/top_level_check.h"
#include "storage/work_files.h"
#include "storage/work_folder_check.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

constexpr int kOpenDialogFlags = cdlOFNFileMustExist | cdlOFNHideReadOnly;  // 4100

std::string Joined(const std::string& folder, const std::string& file) {
  return folder.empty() ? file : folder + "/" + file;
}

// The file picked in the open dialog; "" when the user stops.
std::string PickEstimateFile(ProgramState& st) {
  for (;;) {
    FileDialogRequest req;
    req.title = "The Korvaneのﾌｧｲﾙを開く";
    req.defaultExt = st.LevelExt[1];
    req.filter = OpenDialogFilter(st);
    req.initDir = st.KVData;
    req.flags = kOpenDialogFlags;
    FloatWindowsTopMostSet(st, false);
    const std::string picked(TrimBlanks(st.ui.OpenFileDialog(req).value_or("")));
    FloatWindowsTopMostSet(st, true);

    std::string refusal;
    if (ContainsNoCase(picked, "基本TEXT"))
      refusal = "基本ＴＥＸＴは編集できません。";
    else if (!picked.empty() && (IsInWorkFolder(st, picked) || IsInRefWorkFolder(st, picked)))
      refusal = "Korvane用 作業フォルダ WORK からデータを開くことはできません。";
    else if (IsUntitledName(picked))
      // Such a path stands for the untitled estimate everywhere (it would be
      // neither read nor saved): said here, not shown as an empty sheet.
      refusal = "[無題] を含む場所のファイルは開けません。";
    if (refusal.empty()) return picked;
    if (AskUser(st, refusal, vbOKCancel) != vbOK) return {};
  }
}

// The DOS classification files name.S1 .. name.S<CompFileCount> copied into
// the work folder (the first must be there). Nothing stays on a failure.
UnpackResult CopyClassificationSources(ProgramState& st, const SplitPathResult& file) {
  const stdfs::path folder = file.folder.empty() ? stdfs::path(".") : stdfs::path(file.folder);
  const stdfs::path work(st.AppPath + st.WorkFolderName);
  std::vector<stdfs::path> made;
  std::error_code ec;
  const auto fail = [&](UnpackStatus status, const stdfs::path& p) {
    for (const stdfs::path& m : made) stdfs::remove(m, ec);
    return UnpackResult{status, p.string()};
  };
  const int count = std::max(1, std::min(st.CompFileCount, kMaxCompFiles));
  for (int i = 1; i <= count; ++i) {
    const std::string suffix = ".S" + std::to_string(i);
    const std::optional<stdfs::path> source = fs::FindNoCase(folder, file.name + suffix);
    if (!source) {
      if (i == 1) return fail(UnpackStatus::Missing, folder / (file.name + suffix));
      continue;
    }
    const stdfs::path target = work / (file.name + suffix);
    if (!stdfs::copy_file(*source, target, stdfs::copy_options::overwrite_existing, ec))
      return fail(UnpackStatus::IoError, *source);
    made.push_back(target);
  }
  return {};
}

// The prompts before a ".Y1" or ".S1" is opened: the conversion of a DOS or
// previous-format file, or the reading as stored of a set of the current form
// (`asStored`), each saved as a packed estimate beside it. Gives the packed
// file written to, "" when the user stopped. An estimate there under a name
// that differs in letter case alone is the one asked about and written: the
// file names then take its spelling (`file.name`), so that one estimate
// stays, not two whose names differ only in case.
std::string OlderFormTarget(ProgramState& st, SplitPathResult& file, bool classification, bool asStored) {
  const std::string suffix = classification ? std::string(kSiwakeSuffix) : std::string();
  const std::string target = PackedPathOf(st, Joined(file.folder, file.name + suffix + st.PackedExt));
  const std::string targetName = stdfs::path(target).filename().string();
  const bool accepted =
      asStored
          ? AskUser(st,
                    file.name + file.extension +
                        "\rこのファイルはTheKorvaneWindows版Ver3形式の見積データです。\r変換せずにそのまま読み込み、" +
                        targetName + " として保存します。",
                    vbOKCancel) == vbOK
          : AskUser(st,
                    "DOS版見積データまたはTheKorvaneWindows版Ver2形式を\rTheKorvaneWindows版Ver3形式に変換して読み"
                    "込みます。",
                    vbOKCancel, "TheKorvaneデータ変換の確認") == vbOK;
  if (!accepted) return {};
  std::error_code ec;
  if (!stdfs::is_regular_file(target, ec)) return target;
  if (AskUser(st, targetName + "\rこのファイルはすでにTheKorvaneWindows版Ver3形式が存在します。\r\r上書きしますか？",
              vbYesNo + vbExclamation) != vbYes)
    return {};
  const std::string stem = SplitPath(st, target).name;
  file.name = stem.substr(0, stem.size() - suffix.size());
  return target;
}

// True when the ".Y1" picked is the top level of a set of the current form,
// its settings file beside it: an estimate file unpacked by hand. Its records
// are read as they are stored; the DOS conversion would misread them.
bool IsCurrentFormSet(const ProgramState& st, const std::string& picked, const SplitPathResult& file) {
  const stdfs::path folder = file.folder.empty() ? stdfs::path(".") : stdfs::path(file.folder);
  const std::optional<stdfs::path> settings = fs::FindNoCase(folder, file.name + ".INI");
  return settings && IsCurrentFormLevelSet(picked, *settings, fs::ResolveNoCase(st.AppPath + "/DAVIROV.INI"));
}

// True when the packed estimate a conversion would be saved as, or its
// object pack, is there already.
bool PackedEstimateExists(ProgramState& st, const std::string& packedPath) {
  const SplitPathResult parts = SplitPath(st, packedPath);
  const stdfs::path folder = parts.folder.empty() ? stdfs::path(".") : stdfs::path(parts.folder);
  const PackFileSet set = PackFileSetFrom(st);
  std::error_code ec;
  for (const stdfs::path& p : {PackedFilePath(folder, parts.name, set), OleDataFilePath(folder, parts.name, set)})
    if (stdfs::exists(fs::ResolveNoCase(p), ec)) return true;
  return false;
}

// The copies "<name>(仕訳).S<i>" beside a DOS classification file.
void ClassificationCopies(ProgramState& st, const SplitPathResult& file, bool make) {
  std::error_code ec;
  for (int i = 1; i <= st.CompFileCount && i <= kMaxCompFiles; ++i) {
    const stdfs::path copy = Joined(file.folder, file.name + "(仕訳).S" + std::to_string(i));
    if (!make) {
      stdfs::remove(copy, ec);
      continue;
    }
    const std::optional<stdfs::path> source =
        fs::FindNoCase(file.folder.empty() ? "." : file.folder, file.name + ".S" + std::to_string(i));
    if (source) stdfs::copy_file(*source, copy, stdfs::copy_options::overwrite_existing, ec);
  }
}

// The work files a failed conversion leaves: the copied sources and
// whatever was converted of them.
void ConversionDebrisDelete(ProgramState& st, const std::string& name) {
  WorkFilesDelete(st, name);
  WorkFilesDelete(st, name + "(仕訳)");
  std::error_code ec;
  const stdfs::path work(st.AppPath + st.WorkFolderName);
  for (int i = 1; i <= kMaxCompFiles; ++i) {
    for (const char* kind : {".S", ".Y"}) {
      if (std::optional<stdfs::path> f = fs::FindNoCase(work, name + kind + std::to_string(i)))
        stdfs::remove(*f, ec);
      if (std::optional<stdfs::path> f = fs::FindNoCase(work, name + "TMP" + kind + std::to_string(i)))
        stdfs::remove(*f, ec);
    }
  }
}

// The converted estimate packed under its new name. False when it could not
// be recorded or packed (it stays pending).
bool SaveConverted(ProgramState& st) {
  if (!FlushLevels(st)) return false;
  if (st.editor) st.editor->PageNumbersWrite(st);
  // A level 1 that cannot be read back is not packed: the user has been
  // told, and stays on the sheet recorded.
  const int shown = st.CurrentLevel;
  st.CurrentLevel = 1;
  if (!LevelRead(st, 1)) {
    st.CurrentLevel = shown;
    return false;
  }
  const int result = PackEstimate(st, st.CurrentFilePath);
  st.PackPending = false;
  if (result == kEstimatePacked) return true;
  st.PackPending = true;
  PackResultShow(st, result, NameOf(st, st.WorkFileBase));
  return false;
}

}  // namespace

std::string OpenDialogFilter(const ProgramState& st) {
  const std::string& packed = st.PackedExt;
  const std::string& level1 = st.LevelExt[1];
  std::string filter = "TheKorvaneWinFile (*" + packed + ")|*" + packed + "|TheKorvaneWin2(*" + level1 +
                       " ) &Dosﾌｧｲﾙ(*" + level1 + " )|*" + level1;
  if (st.SystemKind == 1) filter += "|TheKorvane Dos仕訳ﾌｧｲﾙ(*.S1)|*.S1";
  return filter;
}

bool FileOpen(ProgramState& st) {
  CommandEnd end(st);
  CommandBusySet(st, true);
  SearchWindowUnload(st);

  LeavingEstimate leaving(st);
  if (leaving.Stays()) return false;
  if (st.CustomerVariant) SaveLastEstimateSetting(st, st.CurrentFilePath, st.WorkFileBase);

  if (leaving.Packs()) {
    if (!PackLockCheck(st)) {
      FileSaveAsRun(st, true);
      return true;
    }
    // A refused compaction has told the user; the pack stays pending.
    if (!CompactEstimate(st, st.WorkFileBase)) return false;
    const int result = PackEstimate(st, st.CurrentFilePath);
    st.PackPending = false;
    if (result == kEstimatePackRefused) {
      PackResultShow(st, result, NameOf(st, st.WorkFileBase));
      st.PackPending = true;
      return false;
    }
    if (result != kEstimatePacked) {
      st.PackPending = true;
      AskUser(st, ReadOnlyFileText(st.CurrentFilePath), vbOKOnly + vbExclamation);
      FileSaveAsRun(st, true);
      return true;
    }
  }

  // The file found is opened under its own name, and written under it.
  std::string picked = fs::ResolveNoCase(PickEstimateFile(st)).string();
  if (picked.empty()) return false;
  SplitPathResult file = SplitPath(st, picked);
  if (file.extension.empty() && file.name.size() > 3 &&
      EqualsNoCase(file.name.substr(file.name.size() - 3), ".S1")) {
    // A DOS classification file: its extension is none of the file set's.
    file.extension = file.name.substr(file.name.size() - 3);
    file.name.resize(file.name.size() - 3);
  }
  const bool classification = EqualsNoCase(file.extension, ".S1");
  const bool olderForm = classification || EqualsNoCase(file.extension, ".Y1");
  // A ".Y1" whose records are of the current form opens as the estimate file
  // it was unpacked from would, and is saved as one; the others are converted.
  const bool asStored = olderForm && !classification && IsCurrentFormSet(st, picked, file);
  const bool convert = olderForm && !asStored;
  const std::string target = olderForm ? OlderFormTarget(st, file, classification, asStored) : std::string();
  if (olderForm && target.empty()) return false;
  if (olderForm && !classification) picked = Joined(file.folder, file.name + file.extension);

  // The new file's lock first; the estimate open now keeps its own until the
  // new one is sure to open.
  const std::string lockPath = classification ? Joined(file.folder, file.name + "(仕訳)") : picked;
  const std::string oldPath = st.CurrentFilePath;
  const std::string oldBase = st.WorkFileBase;
  if (!LanLockAcquire(st, lockPath)) return false;
  const auto giveBackNewLock = [&] {
    if (!SameLock(st, lockPath, oldPath)) LanLockReleaseOf(st, lockPath);
  };
  // An estimate of the open one's work name is unpacked over its work files.
  KeptWorkSet kept(st, !IsUntitledName(oldBase) && SameWorkName(NameOf(st, oldBase), file.name) ? file.name : "");
  if (!IsUntitledName(picked)) {
    const UnpackResult unpacked =
        classification ? CopyClassificationSources(st, file) : UnpackEstimateFile(st, picked);
    if (!unpacked.ok()) {
      UnpackFailureShow(st, unpacked);
      giveBackNewLock();
      return false;
    }
  }
  // An estimate whose top sheet cannot be read is refused while the open one
  // is still whole, and so is one whose layout the user does not take or
  // that cannot be converted into the current one. (A converted file is read
  // as it is converted, in the current form.)
  OpenedLayout layout = OpenedLayout::Current;
  if (!convert) {
    const std::string base = WorkBaseOf(st, file.name);
    if (TopLevelReadable(st, base)) layout = ChooseOpenedLayout(st, base, file.name, OpenedFrom::Open);
    else layout = OpenedLayout::Refused;
  }
  if (layout == OpenedLayout::Refused) {
    WorkFilesDelete(st, file.name);
    kept.PutBack();
    giveBackNewLock();
    return false;
  }

  // From here on the old estimate is closed; changes the user chose not to
  // save go with its work files.
  leaving.Closed();
  if (!SameLock(st, lockPath, oldPath)) LanLockReleaseOf(st, oldPath);
  if (!IsUntitledName(oldBase) && !SameWorkName(NameOf(st, oldBase), file.name))
    WorkFilesDelete(st, NameOf(st, oldBase));
  st.PackDeclined = false;
  DataIniLoad(st, st.AppPath + "/DAVIROV.INI");
  LoadEditLayout(st, UntitledBase(st));

  st.KVData = file.folder;
  st.CurrentFilePath = asStored ? target : picked;
  st.WorkFileBase = WorkBaseOf(st, file.name);
  RefInUseChk(st);

  bool converted = true;
  if (convert) {
    ProgressMsgShow(st.ui, "ﾌｧｲﾙ変換", "TheKorvaneWindows版Ver3形式に変換中！");
    FileCommands* files = FileCommandsOf(st);
    const ConversionResult result = files && files->ConvertClassificationFile
                                        ? files->ConvertClassificationFile(st, st.WorkFileBase, file.extension)
                                        : ConversionResult{};
    bool ok = result.opened;
    if (classification) {
      st.WorkFileBase = WorkBaseOf(st, file.name + "(仕訳)");
      st.CurrentFilePath = target;
      ClassificationCopies(st, file, true);
    }
    // What could not be converted may have been misread: such a result is
    // not saved in the place of an estimate that is there.
    const std::string& packedPath = target;
    std::string failure = "見積データ [ " + picked + " ] を変換できませんでした。";
    if (ok && result.faultsReported && PackedEstimateExists(st, packedPath)) {
      ok = false;
      failure = "見積データ [ " + picked + " ] には変換できない部分があったため、すでにある見積データ [ " +
                packedPath + " ] には保存しませんでした。\rその見積データは変更していません。";
    }
    // Sheets the conversion ended at a link it could not follow get their
    // closing records and totals the way an estimate of the older form does.
    if (ok) ok = OldFileAndPageChk(st, st.WorkFileBase, result.sheetsCut);
    if (ok && classification && st.SystemKind == 1)
      ok = IniPutString("VEZ_File", "FileType", "SetubiSiwakeFile", st.WorkFileBase + ".INI");
    // Its records are in the current form now: so are its settings and
    // layout files, whatever the set brought (no question: its own layout
    // would read them wrong). Records without them are not saved: its own
    // settings, or the classification mark alone, would misread them.
    if (ok) ok = CommitLayoutConversion(st, st.WorkFileBase, {});
    st.ui.UnloadWindow(kBusyWindow);
    FloatWindowsRaise(st);
    if (!ok) {
      // The untitled estimate instead; nothing of the file stays behind.
      converted = false;
      LanLockReleaseOf(st, lockPath);
      ConversionDebrisDelete(st, file.name);
      if (classification) ClassificationCopies(st, file, false);
      st.WorkFileBase = UntitledBase(st);
      st.CurrentFilePath = st.WorkFileBase;
      WarnMsgBox(st, failure);
    } else {
      if (classification && st.SystemKind == 1) st.IsSetubiSiwakeFile = true;
      layout = OpenedLayout::Converted;
      st.CurrentFilePath = target;
    }
  }

  // The untitled estimate a failed conversion falls back to keeps the
  // system settings loaded above.
  if (!IsUntitledName(st.WorkFileBase)) OpenedEstimateSettings(st, layout);
  SettingsDependentsRefresh(st);
  if (!IsUntitledName(st.WorkFileBase)) {
    MakeNewFromTemplate(st, st.WorkFileBase);
    if (st.SpecialPrintSpec) SpecialPrintConvert(st, st.WorkFileBase);
  }
  ShowLevelOne(st);

  if ((convert && converted) || asStored) {
    const bool saved = SaveConverted(st);
    if (classification) ClassificationCopies(st, file, false);
    if (!saved) return true;
  }
  AddRecentEstimate(st, PackedPathOf(st, st.CurrentFilePath));
  if (st.SystemKind == 1 && st.calc)
    st.IsSetubiSiwakeFile = st.calc->IsEquipmentSiwakeFile(st, st.WorkFileBase);
  if (st.calc) st.calc->EditionRowsTell(st);
  if (st.sheetEngine) st.sheetEngine->UndoSave(st);
  return true;
}

}  // namespace kv
