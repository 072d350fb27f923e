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

// The fitting of a whole-number column done straight into the column's
// `col.width` bytes at `field`: false, with the field left as it was, when
// the value takes the general way (a column with decimals or wider than 14
// bytes, a value of more than 15 significant digits).
// With `shown`, also the value the written text reads as (what the sums
// read back from the cell: the whole part with its sign, 0 for blanks); an
// overflow mark is no value (the sums read it as the mark), and `shown` is
// then 0.
bool FitValueInPlace(char* field, Currency value, const NumColumn& col, Currency* shown = nullptr);

}  // namespace kv
