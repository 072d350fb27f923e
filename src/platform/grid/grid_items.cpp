// GridModel: the object layer. Items float over the cells: each is anchored
// in its first cell with an offset and has a size in twips; its second
// corner cell is the cell under its bottom-right corner. Item data is kept
// byte for byte; an item is changed only by a move, a resize or its deletion.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/grid/grid_model_parts.h"

namespace kv {

using gridimpl::CallHandler;

namespace {
// Rounds to the nearest whole unit for non-negative twips, so a remainder of half a unit or more
// rounds up; TwipsToPoints does the same for points.
int TwipsToUnits(int twips) { return (twips + kTwipsPerGridUnit / 2) / kTwipsPerGridUnit; }
int TwipsToPoints(int twips) { return (twips + kTwipsPerPoint / 2) / kTwipsPerPoint; }
}  // namespace

// Parses into locals first, so a failed read leaves the current items, header and selection
// untouched; each loaded item gets a fresh serial.
GridFileResult GridModel::LoadItems(const std::string& path) {
  std::vector<GridItem> read;
  std::string header;
  GridFileResult r = ReadItemFile(path, read, header);
  if (!r) return r;
  items_.clear();
  for (GridItem& it : read) items_.push_back({std::move(it), nextSerial_++});
  itemHeader_ = std::move(header);
  selectedItem_ = 0;
  Changed();
  return r;
}

// Serials are not written; the header kept from loading goes back out unchanged, and an empty one
// makes the writer use its own.
GridFileResult GridModel::SaveItems(const std::string& path) const {
  std::vector<GridItem> out;
  out.reserve(items_.size());
  for (const PlacedItem& p : items_) out.push_back(p.rec);
  return WriteItemFile(path, out, itemHeader_);
}

// Items are numbered from 1 in items_ order; an invalid number yields a shared default item, so a
// reference is returned in every case.
const GridItem& GridModel::Item(int item) const {
  static const GridItem kNone;
  return ValidItem(item) ? items_[size_t(item) - 1].rec : kNone;
}

uint64_t GridModel::ItemSerial(int item) const {
  return ValidItem(item) ? items_[size_t(item) - 1].serial : 0;
}

// Any invalid number, 0 included, clears the selection.
void GridModel::SelectItem(int item) {
  selectedItem_ = ValidItem(item) ? item : 0;
  Changed();
}

// Only this path raises ItemSelected, and only for an existing item.
void GridModel::UserSelectItem(int item) {
  if (!ValidItem(item)) return;
  SelectItem(item);
  CallHandler(eventDepth_, events.ItemSelected, item);
}

// The corners may be stored in either order; they are handed out as top-left and bottom-right.
int GridModel::ItemGeometry(int item, int& col1, int& row1, int& col2, int& row2) const {
  col1 = row1 = col2 = row2 = 0;
  if (!ValidItem(item)) return 0;
  const GridItem& it = items_[size_t(item) - 1].rec;
  col1 = std::min(it.col1, it.col2);
  col2 = std::max(it.col1, it.col2);
  row1 = std::min(it.row1, it.row2);
  row2 = std::max(it.row1, it.row2);
  return row2;
}

int GridModel::ItemCol(int item) const { return ValidItem(item) ? Item(item).col1 : 0; }

int GridModel::ItemRow(int item) const { return ValidItem(item) ? Item(item).row1 : 0; }

// A positive stored width wins. Otherwise the item covers whole columns from its lower to its
// higher corner column, measured as a difference of column starts: columns 2 and 3 of 10 and 15
// units give colXu[4]-colXu[2] = 25 units.
int GridModel::ItemWidthTwips(int item) const {
  if (!ValidItem(item)) return 0;
  const GridItem& it = Item(item);
  if (it.width > 0) return it.width;
  if (colCount_ < 1) return 0;
  const Layout& l = Lay();
  const int c1 = std::clamp(std::min(it.col1, it.col2), 1, colCount_);
  const int c2 = std::clamp(std::max(it.col1, it.col2), c1, colCount_);
  return (l.colXu[size_t(c2) + 1] - l.colXu[size_t(c1)]) * kTwipsPerGridUnit;
}

// The same for rows: a positive stored height wins, otherwise the covered rows' heights in units
// are converted to twips.
int GridModel::ItemHeightTwips(int item) const {
  if (!ValidItem(item)) return 0;
  const GridItem& it = Item(item);
  if (it.height > 0) return it.height;
  if (rowCount_ < 1) return 0;
  const Layout& l = Lay();
  const int r1 = std::clamp(std::min(it.row1, it.row2), 1, rowCount_);
  const int r2 = std::clamp(std::max(it.row1, it.row2), r1, rowCount_);
  return (l.rowYu[size_t(r2) + 1] - l.rowYu[size_t(r1)]) * kTwipsPerGridUnit;
}

// Sets the second corner to the cell under the item's bottom-right corner.
// Both corners lie in the body: the totals line is no cell to cover (an item
// reaching below the last row ends on that row).
void GridModel::PlaceItemCorners(GridItem& it) const {
  // With no columns or no rows the item is left as given.
  if (colCount_ < 1 || rowCount_ < 1) return;
  const Layout& l = Lay();
  const int lastRow = std::max(1, LastBodyRow());
  it.col1 = std::clamp(it.col1, 1, colCount_);
  it.row1 = std::clamp(it.row1, 1, lastRow);
  // right is the last grid unit the item covers, counted from the sheet's left edge. Example:
  // columns 1 to 3 start at 0, 10 and 25; an item in column 1 whose left plus width rounds to 12
  // units gives right = 11.
  const int right = l.colXu[size_t(it.col1)] + TwipsToUnits(it.left + it.width) - 1;
  const int bottom = l.rowYu[size_t(it.row1)] + TwipsToUnits(it.top + it.height) - 1;
  auto cb = l.colXu.begin() + 1, ce = l.colXu.begin() + colCount_ + 1;
  auto rb = l.rowYu.begin() + 1, re = l.rowYu.begin() + lastRow + 1;
  // upper_bound over the starts of columns 1 to colCount finds the first start beyond right, and
  // the column before it holds right. In the example 25 at index 3 is the first start above 11, so
  // col2 = 2. The clamp keeps col2 from lying before col1.
  it.col2 = std::clamp(int(std::upper_bound(cb, ce, right) - l.colXu.begin()) - 1, it.col1,
                       colCount_);
  // The same search over body rows only, so a second corner below the last body row ends on that
  // row.
  it.row2 = std::clamp(int(std::upper_bound(rb, re, bottom) - l.rowYu.begin()) - 1, it.row1,
                       lastRow);
}

void GridModel::MoveItem(int item, int col, int row) {
  if (!ValidItem(item)) return;
  GridItem& it = items_[size_t(item) - 1].rec;
  // The size is read before the anchor changes, because an item sized by its cells is measured
  // from its old corners; storing it keeps that size at the new place.
  const int w = ItemWidthTwips(item), h = ItemHeightTwips(item);
  it.width = w;
  it.height = h;
  it.col1 = col;
  it.row1 = row;
  PlaceItemCorners(it);
  Changed();
}

void GridModel::ResizeItem(int item, int widthTwips, int heightTwips) {
  if (!ValidItem(item)) return;
  GridItem& it = items_[size_t(item) - 1].rec;
  // The anchor becomes the top-left corner before the new size is measured from it; sizes under 1
  // twip become 1.
  it.col1 = std::min(it.col1, it.col2);
  it.row1 = std::min(it.row1, it.row2);
  it.width = std::max(1, widthTwips);
  it.height = std::max(1, heightTwips);
  PlaceItemCorners(it);
  Changed();
}

int GridModel::CreateItem(int col, int row, std::string data, int widthTwips, int heightTwips) {
  if (colCount_ < 1 || rowCount_ < 1) return 0;
  GridItem it;
  it.col1 = std::clamp(col, 1, colCount_);
  // The row is clamped to rowCount_ here and then to the last body row by PlaceItemCorners.
  it.row1 = std::clamp(row, 1, rowCount_);
  it.kind = LooksLikePicture(data) ? kItemKindPicture : kItemKindObject;
  // Without a given size, the item takes the size of its anchor cell.
  it.width = widthTwips > 0 ? widthTwips : ColWidth(it.col1) * kTwipsPerGridUnit;
  it.height = heightTwips > 0 ? heightTwips : RowHeight(it.row1) * kTwipsPerGridUnit;
  it.data = std::move(data);
  PlaceItemCorners(it);
  items_.push_back({std::move(it), nextSerial_++});
  Changed();
  // The new item is appended, so its number is the new item count.
  return int(items_.size());
}

int GridModel::CreateItemFromFile(const std::string& path, int col, int row, int widthTwips,
                                  int heightTwips) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened or read creates nothing and returns 0.
  if (!in) return 0;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return 0;
  return CreateItem(col, row, std::move(bytes), widthTwips, heightTwips);
}

void GridModel::DeleteItem(int item) {
  if (!ValidItem(item)) return;
  // Later items move down one number; the selection is cleared if it named this item, or follows
  // its item otherwise.
  items_.erase(items_.begin() + (item - 1));
  if (selectedItem_ == item)
    selectedItem_ = 0;
  else if (selectedItem_ > item)
    --selectedItem_;
  Changed();
}

// Only the records and header are copied; serials are not part of a layer.
GridItemLayer GridModel::CopyItems() const {
  GridItemLayer layer;
  layer.items.reserve(items_.size());
  for (const PlacedItem& p : items_) layer.items.push_back(p.rec);
  layer.header = itemHeader_;
  return layer;
}

// Every item gets a fresh serial, so a serial taken before PutItems no longer matches any item.
void GridModel::PutItems(GridItemLayer layer) {
  items_.clear();
  for (GridItem& it : layer.items) items_.push_back({std::move(it), nextSerial_++});
  itemHeader_ = std::move(layer.header);
  selectedItem_ = 0;
  Changed();
}

void GridModel::ClearItems() {
  items_.clear();
  itemHeader_.clear();
  selectedItem_ = 0;
  Changed();
}

GridRect GridModel::ItemViewRect(int pane, int item) const {
  if (!ValidItem(item) || colCount_ < 1 || rowCount_ < 1) return {};
  const GridItem& it = Item(item);
  const int c1 = std::clamp(std::min(it.col1, it.col2), 1, colCount_);
  const int r1 = std::clamp(std::min(it.row1, it.row2), 1, rowCount_);
  GridRect r;
  // An item sized by its cells starts at the cell's edge: its stored offset counts only when it
  // has a stored size.
  r.left = ColX(pane, c1) + Scaled(TwipsToUnits(it.width > 0 ? it.left : 0));
  r.top = LinearRowY(r1) + Scaled(TwipsToUnits(it.height > 0 ? it.top : 0));
  r.right = r.left + Scaled(TwipsToUnits(ItemWidthTwips(item)));
  r.bottom = r.top + Scaled(TwipsToUnits(ItemHeightTwips(item)));
  return r;
}

int GridModel::ItemAt(int x, int y) const {
  const GridHit h = HitTest(x, y);
  // Only body cells are searched; the caption, header column, totals row and blank area give 0.
  if (h.kind != GridHit::Cell || h.row < 1 || h.row == TotalsRow() || h.col < 1) return 0;
  // Searched from the highest number down, so where items overlap the later one wins.
  for (int i = ItemCount(); i >= 1; --i) {
    const GridRect r = ItemViewRect(h.pane, i);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return 0;
}

bool GridModel::UserMoveResizeItem(int item, int pane, const GridRect& viewRect) {
  const int p = ResolvePane(pane);
  if (!ValidItem(item) || p == 0 || colCount_ < 1 || rowCount_ < 1) return false;
  const Layout& l = Lay();
  // The cell under the new top-left corner, counted along the whole sheet.
  const int unitsX = (viewRect.left - CellsLeft(p)) * 100 / zoom_ + l.colXu[size_t(LeftCol(p))];
  const int unitsY = (viewRect.top - BodyTop()) * 100 / zoom_ + l.rowYu[size_t(topRow_)];
  auto cb = l.colXu.begin() + 1, ce = l.colXu.begin() + colCount_ + 1;
  auto rb = l.rowYu.begin() + 1, re = l.rowYu.begin() + LastBodyRow() + 1;
  // The column whose start is at or before unitsX, limited to the sheet's columns; the row
  // likewise, limited to body rows.
  const int col = std::clamp(int(std::upper_bound(cb, ce, unitsX) - l.colXu.begin()) - 1, 1,
                             colCount_);
  const int row = std::clamp(int(std::upper_bound(rb, re, unitsY) - l.rowYu.begin()) - 1, 1,
                             std::max(1, LastBodyRow()));
  // The old record and the serial are saved before any change, so a refusal can restore exactly
  // this item.
  const GridItem before = items_[size_t(item) - 1].rec;
  const uint64_t serial = items_[size_t(item) - 1].serial;
  GridItem& it = items_[size_t(item) - 1].rec;
  it.col1 = col;
  it.row1 = row;
  // The offset inside the new anchor cell is never negative, and width and height are at least one
  // unit.
  it.left = std::max(0, unitsX - l.colXu[size_t(col)]) * kTwipsPerGridUnit;
  it.top = std::max(0, unitsY - l.rowYu[size_t(row)]) * kTwipsPerGridUnit;
  it.width = std::max(1, (viewRect.right - viewRect.left) * 100 / zoom_) * kTwipsPerGridUnit;
  it.height = std::max(1, (viewRect.bottom - viewRect.top) * 100 / zoom_) * kTwipsPerGridUnit;
  PlaceItemCorners(it);
  Changed();
  const GridItem placed = it;
  // A true return from the handler refuses the change: the old record is put back and false is
  // returned.
  if (RaiseItemMoveResized(placed.col1, placed.row1, TwipsToPoints(placed.left),
                           TwipsToPoints(placed.top), TwipsToPoints(placed.width),
                           TwipsToPoints(placed.height))) {
    // The handler may have deleted or replaced items: put back only the same one.
    if (ValidItem(item) && items_[size_t(item) - 1].serial == serial) {
      items_[size_t(item) - 1].rec = before;
      Changed();
    }
    return false;
  }
  return true;
}

}  // namespace kv
