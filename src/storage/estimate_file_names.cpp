#include "storage/estimate_file_names.h"

#include <algorithm>
#include <filesystem>

#include "core/settings_text.h"
#include "platform/fs.h"
#include "platform/packing_files.h"
#include "state/file_set_def.h"
#include "storage/split_path.h"

namespace kv {

namespace {

std::string Joined(const std::string& folder, const std::string& file) {
  return folder.empty() ? file : folder + "/" + file;
}

// `ext` in the letter case of `model`: lower case when `model` has no capital
// letter, upper case when it has no small one, as written otherwise.
std::string SpelledLike(std::string ext, const std::string& model) {
  const bool capitals = std::any_of(model.begin(), model.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  const bool smalls = std::any_of(model.begin(), model.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  if (capitals == smalls) return ext;
  for (char& c : ext) {
    if (smalls && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (capitals && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return ext;
}

}  // namespace

std::string PackedPathOf(const FileSetDef& files, const std::string& path) {
  const SplitPathResult parts = SplitPath(files, path);
  const std::string packed =
      EqualsNoCase(parts.extension, files.PackedExt) ? path : Joined(parts.folder, parts.name + files.PackedExt);
  return fs::ResolveNoCase(packed).string();
}

std::string OleDataPathOf(const FileSetDef& files, const std::string& packedPath) {
  const SplitPathResult parts = SplitPath(files, packedPath);
  const std::string ext = SpelledLike(packing::DottedExt(files.OleDataExt), parts.extension);
  return fs::ResolveNoCase(Joined(parts.folder, parts.name + ext)).string();
}

PackFileSet PackFileSetOf(const FileSetDef& files, const std::string& packedPath) {
  PackFileSet set = PackFileSetFrom(files);
  const SplitPathResult packed = SplitPath(files, packedPath);
  if (EqualsNoCase(packed.extension, files.PackedExt)) set.PackedExt = packed.extension;
  // The object pack's name differs from name + extension in letter case
  // alone: its last bytes are the extension as spelled.
  const std::string objects = std::filesystem::path(OleDataPathOf(files, packedPath)).filename().string();
  set.OleDataExt = objects.substr(objects.size() - packing::DottedExt(files.OleDataExt).size());
  return set;
}

}  // namespace kv
