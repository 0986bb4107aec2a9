#pragma once

#include "data/numbered_columns_model.h"

#include <vector>

// The member grids' columns (field, title): the member page's list and the duplicate filter's.
const std::vector<NumberedColumnsModel::Column> &MemberGridColumns();
