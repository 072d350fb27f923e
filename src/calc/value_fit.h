#pragma once
// A computed value fitted to its numeric column: what `NumFitValue` stores,
// with the columns of whole numbers (no decimals, at most 14 bytes wide: the
// amounts the row definitions and sums fill) fitted straight from the value
// without its text being written and read back.
#include <string>

#include "core/currency.h"
#include "core/number_text.h"

namespace kv {

void FitValueToColumn(std::string& out, Currency value, const NumColumn& col);

}  // namespace kv
