#pragma once
// The question a conversion rule's misfits raise before the rule converts a
// reference or is saved: every editor field whose feeding reference field is
// of the other type or wider, each named once, in one message.
#include <string>
#include <vector>

#include "reference/ref_field_conv.h"

namespace kv {

// One misfit of a rule: the editor field `field` (index of the editor's
// fields), fed by a reference field of the other type and/or a wider one.
struct RuleMisfit {
  int field = 0;
  bool typeDiffers = false;
  bool narrower = false;
};

// The misfits of the mapping, in the editor's field order.
std::vector<RuleMisfit> RuleMisfits(const std::vector<RefField>& m, const std::vector<RefField>& r,
                                    const std::vector<int>& map);

// The question for the misfits (none: ""), ending "<verb>しますか？". One
// misfit is asked as it always was; a text field feeding a numeric one adds
// that what is no number is left blank. Several are listed, one line each.
std::string RuleMisfitQuestion(const std::vector<RefField>& m, const std::vector<RefField>& r,
                               const std::vector<int>& map, const std::string& verb);

}  // namespace kv
