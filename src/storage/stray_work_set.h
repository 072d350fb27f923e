#pragma once
// Work files of a name that no open estimate owns, found in the work folder
// when an estimate comes to that name (an untitled one named on its first
// save, one saved under another name, one opened). A run of the program that
// did not end normally left them there, and the recovery was declined or
// restored another job. They are not the coming estimate's: taken up, its
// save would pack their settings (record length, link base, tax), deeper
// levels, project information and sheet objects as its own. Nor may a set the
// recovery offers (one with its level-1 file) be lost without the user's
// word: it is moved, all together, to a work name of its own, under which the
// recovery offers it after an abnormal end as it offered it before. A normal
// end of the program empties the work folder, as it does for every job the
// recovery was not asked to restore. Files the recovery never offers (no
// level-1 file, or an untitled work name) are dropped.
#include <string>
#include <utility>
#include <vector>

namespace kv {

struct ProgramState;

// The moves (file name in the work folder, new file name) that take the
// component and sheet object files of the work name `name` out of its way.
// A set the recovery offers goes to the same files under `name` + "(未復旧" +
// n + ")", for the first n from 1 under which the work folder holds nothing;
// the files of any other set have "" for a new name: they are dropped. None
// when the work folder holds no file of `name`, when `name` is untitled, or
// when it is the work name of the estimate open now (`WorkFileBase`): those
// files are its own.
std::vector<std::pair<std::string, std::string>> StrayWorkSetMoves(const ProgramState& st, const std::string& name);

// Makes the moves of StrayWorkSetMoves. True when no file of another estimate
// is left under `name`. False, after one message naming the work set and the
// file, when a file could not be moved: every move made is taken back,
// nothing is dropped, and the command must write nothing under `name`.
bool SetAsideStrayWorkSet(ProgramState& st, const std::string& name);

}  // namespace kv
