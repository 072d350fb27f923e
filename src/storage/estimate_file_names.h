#pragma once
// The names an estimate's files are written under. A file is found without
// regard to letter case, so the one found is the one written: an estimate
// opened as "s.yzh" is packed into "s.yzh" (not a new "s.YZH" beside it), and
// its object pack keeps the spelling it has, or takes the letter case of the
// estimate's own extension when it is made.
#include <string>

#include "platform/packing.h"

namespace kv {

struct FileSetDef;

// The packed estimate file of `path`: `path` itself when its extension is
// the packed one in any letter case, else its folder and name with the packed
// extension. Either way an existing file whose name differs only in letter
// case is taken in its place.
std::string PackedPathOf(const FileSetDef& files, const std::string& path);

// The object pack beside the packed estimate file `packedPath`: the existing
// one, found without letter case, else its name with the object extension in
// the letter case of `packedPath`'s extension.
std::string OleDataPathOf(const FileSetDef& files, const std::string& packedPath);

// The extensions of the file set, with the packed and object extensions
// spelled as the files of the packed estimate `packedPath` are (the packing
// calls build their names from these).
PackFileSet PackFileSetOf(const FileSetDef& files, const std::string& packedPath);

}  // namespace kv
