/*
 * Sets the visibility, enabled state, captions and check marks of EditorMenus items from the
 * edition, the busy state and the settings. Each change goes through EditorMenus::At by array name
 * and index, or Array for a whole array. The caption builders are plain functions that the setters
 * call and that can also be used alone.
 */
#include "state/menu_rules.h"

#include <algorithm>

#include "core/path_shorten.h"

namespace kv {

namespace {

// Only visibility is changed, and every other flag of the item stays as it was.
void Show(EditorMenus& m, std::string_view name, int index, bool visible) {
  m.At(name, index).visible = visible;
}

}  // namespace

void ApplyEditionMenus(EditorMenus& m, int systemKind, bool specialPrintSpec) {
  Show(m, "OutPutMenu", -1, systemKind == 3);
  Show(m, "OrderMenu", -1, systemKind == 3);
  Show(m, "ObjectMenu", -1, systemKind == 2 || systemKind == 4);
  if (systemKind == 1 || systemKind == 2 || systemKind == 4) {
    const bool equipment = systemKind == 1;
    Show(m, "Menu_3Sub", 17, equipment);
    Show(m, "Menu_3Sub", 18, equipment);
    // Item 19 is shown in kinds 1 and 4, unlike its neighbours, which follow kind 1 alone.
    Show(m, "Menu_3Sub", 19, systemKind != 2);
    Show(m, "Menu_3Sub", 20, equipment);
    // The Tokusyusub item 19 set here is overwritten below by specialPrintSpec, so only items 20
    // and 21 keep the kind's setting.
    Show(m, "Tokusyusub", 19, equipment);
    Show(m, "Tokusyusub", 20, equipment);
    Show(m, "Tokusyusub", 21, equipment);
  }
  // This decides the separator whatever the kind said.
  Show(m, "Tokusyusub", 19, specialPrintSpec);
  Show(m, "Tokusyusub", 22, specialPrintSpec);
}

void BusyLockMenus(EditorMenus& m, int systemKind, bool busy) {
  m.At("Menu_1").enabled = !busy;
  m.At("Menu_2").enabled = !busy;
  m.At("Menu_3", 3).enabled = !busy;
  // Insert is changed only in kinds 2 and 4. Elsewhere its enabled flag keeps its earlier value,
  // both when locking and when freeing.
  if (systemKind == 2 || systemKind == 4) m.At("ObjectMenu").enabled = !busy;
  m.At("Menu_7").enabled = !busy;
  m.At("Tokusyu").enabled = !busy;
  m.At("MenuHelp").enabled = !busy;
}

void CheckOnly(EditorMenus& m, std::string_view name, int index) {
  // An index that no item has leaves every item of the array unchecked.
  for (MenuItem* item : m.Array(name)) item->checked = item->index == index;
}

void MaskMenuCaptions(EditorMenus& m, const std::array<std::string, 6>& maskNames) {
  for (int i = 0; i < 6; ++i) m.At("MaskGamen", i).caption = maskNames[size_t(i)];
  CheckOnly(m, "MaskGamen", 0);
}

bool RecentEntryHasFile(std::string_view entry) {
  // Example: "2" and "5 " name no file, while "1 x" does. Something other than a blank must stand
  // from byte 2 on, after the number and its separator.
  return entry.size() > 2 && entry.find_first_not_of(' ', 2) != std::string_view::npos;
}

std::string RecentMenuCaption(std::string_view entry, int n) {
  if (entry.empty()) return std::to_string(n);
  // An entry without a file is returned unescaped; RecentMenuCaptions hides such items anyway.
  if (!RecentEntryHasFile(entry)) return PathShorten(entry, 32);
  // The leading & makes the entry's first character the access key, and each & of the shortened
  // text is doubled so it shows as itself: "1 a&b" becomes "&1 a&&b".
  std::string caption = "&";
  for (char c : PathShorten(entry, 32)) {
    if (c == '&') caption += '&';
    caption += c;
  }
  return caption;
}

void RecentMenuCaptions(EditorMenus& m, const std::array<std::string, 6>& recentFiles) {
  bool any = false;
  // Entry n goes to item 16 + n, so items 17..21 are used and entry 0 is never read.
  for (int i = 1; i <= 5; ++i) {
    const std::string& entry = recentFiles[size_t(i)];
    MenuItem& item = m.At("Menu_1Sub", 16 + i);
    item.caption = RecentMenuCaption(entry, i);
    item.visible = RecentEntryHasFile(entry);
    any = any || item.visible;
  }
  // The line under the list goes with it.
  m.At("Menu_1Sub", 22).visible = any;
}

std::string FontMenuCaption(std::string_view fontName) { return "ﾌｫﾝﾄ=" + std::string(fontName); }

void FontMenuCaptionSet(EditorMenus& m, std::string_view fontName) {
  m.At("Menu_7Sub", 2).caption = FontMenuCaption(fontName);
}

std::string ZoomMenuCaption(int zoom) {
  // A number's text carries a blank where a minus sign would stand.
  std::string number = zoom < 0 ? std::to_string(zoom) : " " + std::to_string(zoom);
  return "ｽﾞｰﾑ設定値=" + number + "%";
}

int LevelDisplayItem(std::string_view kvDisp) {
  if (kvDisp == "縦") return 1;
  if (kvDisp == "縦計") return 2;
  return 3;
}

FontChoiceResult FontChoiceFor(std::string_view fontName,
                               const std::vector<std::string>& screenFonts) {
  static constexpr std::string_view kFixed[] = {"標準明朝", "標準ゴシック", "ＭＳ 明朝",
                                                "ＭＳ ゴシック"};
  // The four fixed faces take 0..3 by their place in kFixed before the screen list is searched.
  for (int i = 0; i < 4; ++i)
    if (fontName == kFixed[i]) return {i, std::string(fontName)};
  int position = 0;
  for (const std::string& f : screenFonts) {
    // Vertical "@" fonts and the fixed faces are skipped without advancing the position. Example:
    // with screen fonts "@F", "F1", "標準明朝", "F2", the font "F2" gives 4 + 1 = 5.
    if (f.starts_with('@')) continue;
    if (std::find(std::begin(kFixed), std::end(kFixed), f) != std::end(kFixed)) continue;
    if (f == fontName) return {4 + position, std::string(fontName)};
    ++position;
  }
  return {2, "ＭＳ 明朝"};
}

}  // namespace kv
