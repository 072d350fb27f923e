#pragma once
// The layout of an estimate being opened, when it differs from the current
// one: the user's choice, asked while the estimate open before is still
// whole, and made current once that one is closed. Every road that opens an
// estimate asks it here: File > Open, a recent estimate, the command line
// and the recovery.
//
// Yes: the estimate's own layout and settings become current. No: its
// records are moved into the current form (storage/layout_convert.h): each
// column shows the stored value of the file's column of the same heading,
// read by the file's own layout, record length and link base. What the
// current form cannot hold whole is named first, and the user opens the
// estimate in its own layout or not at all.
#include <string>

#include "platform/file_set_replace.h"

namespace kv {

struct ProgramState;
struct LayoutPlan;

enum class OpenedLayout {
  Current,    // no question: the estimate has no layout file or the current one
  Own,        // Yes: its layout and its settings are to become current
  Converted,  // No: its level files, settings file and layout file are in the current form now
  Refused,    // the open stops (No to the losses, or the user has been told why)
};

// The road the estimate comes by: it words the questions and titles them.
enum class OpenedFrom { Open, Recovery };

// The choice for the work set `workBase` (unpacked, its top sheet readable)
// of the estimate `name`. Asked only when its layout file differs from the
// untitled one (LayoutsDiffer); reads the files of the work set and the
// program folder, never the tables of the estimate open now. Writes nothing
// but the work set `workBase` itself, and that only for Converted, all its
// files together (a kill at any instant leaves the old set or the new one).
// Own and Converted are sure to read: the estimate's own layout loads, or
// its records were converted. Refused leaves the work set as it was; the
// caller gives it up.
OpenedLayout ChooseOpenedLayout(ProgramState& st, const std::string& workBase, const std::string& name,
                                OpenedFrom from);

// Once the estimate open before is closed and the estimate's work base is
// `WorkFileBase`: `UsesCurrentSettings` is set for the choice, and for Own the
// estimate's settings file is loaded and its layout made current (its record
// length first, so that the heading and default totals lines of its layout
// are as long as its records).
void ApplyOpenedLayout(ProgramState& st, OpenedLayout layout);

// The questions: the first one of the recovery (the open's is
// LayoutDiffersQuestion), and the one that names what the current form cannot
// hold.
std::string RecoveredLayoutDiffersQuestion(const std::string& name);
std::string LayoutLossesQuestion(const std::string& name, const LayoutPlan& plan, OpenedFrom from);

// The conversion of the work set `workBase` into the current form, planned:
// its own layout file and the record length, link base and sheet size its
// settings file gives (DAVIROV.INI's where it gives none), the untitled
// layout file and DAVIROV.INI's. False after one message when a file cannot
// be read or a level file is damaged (naming the file and the record).
bool PlanOpenedLayout(ProgramState& st, const std::string& workBase, LayoutPlan& plan);

// Writes a plan into the work set `workBase`: its level files, its settings
// file (CurrentSettingsText) and its layout file (the untitled one) replace
// the old ones all together or not at all. `observer` sees the renames. False
// after a message when they could not be written.
bool CommitLayoutConversion(ProgramState& st, const std::string& workBase, const LayoutPlan& plan,
                            const fs::RenameObserver& observer = {});

}  // namespace kv
