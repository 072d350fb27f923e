/*
 * Connects the shared level-tree code to the reference window. RefTreeSource packs the reference's
 * tree, work-file base, file path, parent rows, shown flag, record length, hex flag and column
 * tables into a LevelTreeSource. Each wrapper, and each Expand or Collapse event routed by
 * RefTreeConnect, builds that source again from ProgramState at call time, so later changes to the
 * state reach the next call without any refresh.
 */
#include "reference/ref_tree.h"

#include "platform/tree/tree_model.h"
#include "reference/ref_record_form.h"
#include "state/program_state.h"

namespace kv {

LevelTreeSource RefTreeSource(const ProgramState& st) {
  LevelTreeSource src;
  src.tree = st.RefTree;
  src.workBase = st.RefWorkFileBase;
  src.filePath = st.RefFilePath;
  // The source keeps pointers into `st`, not copies, so it is valid only while that ProgramState
  // lives.
  src.parentRows = &st.RefParentRows;
  src.shown = st.RefTreeShown;
  // Only the rebuild checks RefTreeShown; expanding a node does not.
  src.expandNeedsShown = false;
  src.statusText = false;
  src.dataLen = st.RefDataLen;
  src.hex = RefHex(st);
  src.colStart = &st.RefColStart;
  src.colWidth = &st.RefColWidth;
  return src;
}

void RefTreeConnect(ProgramState& st, TreeModel& tree) {
  st.RefTree = &tree;
  // The lambdas capture `st` by reference, so the tree must not outlive the state it was connected
  // to.
  tree.events.Expand = [&st](const TreeNodeData& node) { LevelTreeNodeExpand(st, RefTreeSource(st), node); };
  tree.events.Collapse = [&st](const TreeNodeData& node) { LevelTreeNodeCollapse(st, RefTreeSource(st), node); };
}

void RefTreeBuild(ProgramState& st) { LevelTreeBuild(st, RefTreeSource(st)); }

void RefTreeAddChildren(ProgramState& st, int level, int first, std::string_view parentKey) {
  LevelTreeAddChildren(st, RefTreeSource(st), level, first, parentKey);
}

void RefTreeExpand(ProgramState& st, int level, std::string_view key, int first) {
  LevelTreeExpand(st, RefTreeSource(st), level, key, first);
}

void RefTreeCollapse(ProgramState& st, int level, std::string_view key, int first) {
  LevelTreeCollapse(st, RefTreeSource(st), level, key, first);
}

void RefTreeNodeFind(ProgramState& st, int level, bool& found, int record, int& row) {
  LevelTreeNodeFind(st, RefTreeSource(st), level, found, record, row);
}

}  // namespace kv
