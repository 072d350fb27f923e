#pragma once
// The base text file set (the default column definitions of every level),
// written from readable column tables: what make_base_text does, and what
// make_sample_estimate does in its scratch folder for an estimate laid out
// in columns of its own.
//
// The folder must already hold KVUTL.INI, DAVIROV.INI and KVSSYS.INI
// (Shift-JIS): the set's name is `setName`, or [Boot] KVtext without its
// level extension when none is given; its files take the extensions of
// levels 1 and 2, its records the item layout of KVSSYS.INI
// [システム設定用基本TEXT]. Levels without a table of their own take the last
// table given.
//
// A table (UTF-8) has one column per line, fields separated by one Tab:
// heading, type code, width in bytes, row definition, total definition, carry
// definition, default total text, and the masks of screens 0..5 as six
// characters ("M" hidden, "-" shown). Empty lines and lines beginning with "#"
// are skipped. Anything that would not be stored as written (a field longer
// than its item, a character without a Shift-JIS form, columns wider than the
// record) throws kv::tools::Failure naming the line; nothing is written then.
#include <filesystem>
#include <string>
#include <vector>

namespace kv::tools {

void WriteBaseText(const std::filesystem::path& dir, const std::vector<std::filesystem::path>& tables,
                   const std::string& setName = {});

}  // namespace kv::tools
