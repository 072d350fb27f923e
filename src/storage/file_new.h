#pragma once
// File > New.
namespace kv {

struct ProgramState;

// Closes the estimate open now and starts a new untitled one with the system
// settings of DAVIROV.INI. An estimate with changes (its sheet modified, or
// recorded changes waiting to be packed) is asked about first
// (LeavingEstimate): Yes records a modified sheet and packs a named
// estimate, after the lock test (PackLockCheck); No leaves its file as it
// was last saved; Cancel keeps it open. A refused pack is
// reported and the estimate stays open and pending; a failed one, or one
// another user holds, is reported, stays pending and Save As is offered in
// its place. Otherwise the estimate's lock (when it is ours) and work files
// go, it heads the recent list, and level 1 of the untitled
// estimate is shown.
void FileNew(ProgramState& st);

}  // namespace kv
